#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"

#include <string>
#include <string_view>

class CDeviceContext;

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// Device capabilities that GetDeviceCaps answers, in device units (dots).
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;

// Mapping modes: only device units are supported.
inline constexpr int MM_TEXT = 1;

// Results of the document and page calls.
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;

// Called while a document spools; returning FALSE ends the job.
using ABORTPROC = BOOL (*)(CDeviceContext* hdc, int error);

// A printing device context. Coordinates are device units with the origin at
// the top-left corner of the page and y growing downwards; text is drawn with
// the top of its character cell at the given y. After a document has been
// aborted every document, page and drawing call fails until the next StartDoc.
class CDeviceContext {
public:
    CDeviceContext();
    virtual ~CDeviceContext();

    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    // A positive job number, or SP_ERROR.
    int StartDoc(const std::u16string& docName);
    int EndDoc();
    int AbortDoc();
    int StartPage();
    // Calls the abort procedure after the page; SP_APPABORT when it ends the job.
    int EndPage();
    int SetAbortProc(ABORTPROC proc);

    virtual int GetDeviceCaps(int index) const = 0;
    // Only MM_TEXT is accepted; returns the previous mode, 0 for another mode.
    int SetMapMode(int mode);

    // Width and cell height of `text` in the selected font; tabs are not expanded.
    BOOL GetTextExtentPoint(std::u16string_view text, SIZE* size);
    // Returns the font that was selected, or null (and selects nothing) for a null font.
    HFONT SelectObject(HFONT font);
    BOOL TextOut(int x, int y, std::u16string_view text);

    // The font the device starts with, selected while no other is.
    HFONT GetStockFont() const { return &m_stockFont; }
    bool InDocument() const { return m_bInDoc; }

protected:
    virtual bool DoStartDoc(const std::u16string& docName) = 0;
    virtual bool DoEndDoc() = 0;
    virtual void DoAbortDoc() = 0;
    virtual bool DoStartPage() = 0;
    virtual bool DoEndPage() = 0;
    virtual SIZE DoMeasure(std::u16string_view text) = 0;
    virtual void DoSelectFont(const LOGFONT& font) = 0;
    virtual bool DoTextOut(int x, int y, std::u16string_view text) = 0;

    // Lets a backend give the job's last chance to stop before it is handed on.
    bool ContinueJob();
    const LOGFONT& SelectedFont() const { return m_selectedFont; }

private:
    LOGFONT m_stockFont;
    HFONT m_hSelected;
    LOGFONT m_selectedFont;
    ABORTPROC m_pAbortProc = nullptr;
    bool m_bInDoc = false;
    int m_nJob = 0;
};
