#pragma once

#include "platform/gdi/DeviceContext.h"

#include <functional>
#include <string>
#include <vector>

// A device context that draws nothing and remembers every call, for layout
// tests. Text extents are deterministic: the cell height is the font's height
// (the default cell height for a zero height, a fifth more for a character
// height) and every code unit advances by half the cell height.
class CRecordingDC : public CDeviceContext {
public:
    enum class Op { StartDoc, EndDoc, AbortDoc, StartPage, EndPage, SelectFont, TextOut };

    struct Call {
        Op op;
        int x = 0;
        int y = 0;
        std::u16string text;  // the document name or the drawn text
        LOGFONT font;         // the font selected when the call was made
    };

    struct Page {
        std::vector<Call> texts;
    };

    struct Document {
        std::u16string name;
        std::vector<Page> pages;
        bool aborted = false;
        bool ended = false;
    };

    CRecordingDC(int pageWidth, int pageHeight, int defaultCellHeight = 100);

    int GetDeviceCaps(int index) const override;

    const std::vector<Call>& Calls() const { return m_calls; }
    const std::vector<Document>& Documents() const { return m_documents; }
    void SetRecordCalls(bool record) { m_bRecordCalls = record; }

    // Called after each page has ended, before the abort procedure runs.
    std::function<void(CRecordingDC&)> onEndPage;

    static int CellHeight(const LOGFONT& font, int defaultCellHeight);

protected:
    bool DoStartDoc(const std::u16string& docName) override;
    bool DoEndDoc() override;
    void DoAbortDoc() override;
    bool DoStartPage() override;
    bool DoEndPage() override;
    SIZE DoMeasure(std::u16string_view text) override;
    void DoSelectFont(const LOGFONT& font) override;
    bool DoTextOut(int x, int y, std::u16string_view text) override;

private:
    void Record(Op op, int x = 0, int y = 0, std::u16string_view text = {});

    int m_nPageWidth;
    int m_nPageHeight;
    int m_nDefaultCellHeight;
    bool m_bRecordCalls = true;
    std::vector<Call> m_calls;
    std::vector<Document> m_documents;
};
