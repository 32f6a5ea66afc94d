/*
 * Keeps two records of what is drawn: a tree of documents, pages and texts, and a flat log of
 * calls in order. The overrides work on the last document in the tree, so a document must have
 * been started before pages, texts or an ending reach them. Switching off call recording stops
 * only the flat log.
 */
#include "platform/gdi/RecordingDC.h"

CRecordingDC::CRecordingDC(int pageWidth, int pageHeight, int defaultCellHeight)
    : m_nPageWidth(pageWidth), m_nPageHeight(pageHeight), m_nDefaultCellHeight(defaultCellHeight)
{
}

int CRecordingDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case PHYSICALWIDTH:
    case HORZRES: return m_nPageWidth;
    case PHYSICALHEIGHT:
    case VERTRES: return m_nPageHeight;
    case LOGPIXELSX:
    case LOGPIXELSY: return 600;
    default: return 0;
    }
}

int CRecordingDC::CellHeight(const LOGFONT& font, int defaultCellHeight)
{
    if (font.lfHeight > 0)
        return font.lfHeight;
    if (font.lfHeight < 0)
        return -font.lfHeight + -font.lfHeight / 5;
    return defaultCellHeight;
}

bool CRecordingDC::DoStartDoc(const std::u16string& docName)
{
    m_documents.push_back(Document{docName, {}, false, false});
    Record(Op::StartDoc, 0, 0, docName);
    return true;
}

bool CRecordingDC::DoEndDoc()
{
    m_documents.back().ended = true;
    Record(Op::EndDoc);
    return true;
}

void CRecordingDC::DoAbortDoc()
{
    m_documents.back().aborted = true;
    Record(Op::AbortDoc);
}

bool CRecordingDC::DoStartPage()
{
    m_documents.back().pages.emplace_back();
    Record(Op::StartPage);
    return true;
}

bool CRecordingDC::DoEndPage()
{
    // Logged before the hook runs, so a hook that reads the log finds this page's end already in
    // it.
    Record(Op::EndPage);
    if (onEndPage)
        onEndPage(*this);
    return true;
}

SIZE CRecordingDC::DoMeasure(std::u16string_view text)
{
    const LONG cell = CellHeight(SelectedFont(), m_nDefaultCellHeight);
    // The halving drops a remainder: a cell of 25 advances 12 per code unit, so four units measure
    // 48 by 25.
    return SIZE{static_cast<LONG>(text.size()) * (cell / 2), cell};
}

void CRecordingDC::DoSelectFont(const LOGFONT&)
{
    Record(Op::SelectFont);
}

bool CRecordingDC::DoTextOut(int x, int y, std::u16string_view text)
{
    Document& document = m_documents.back();
    // Text drawn before the first page has started is refused and enters neither record.
    if (document.pages.empty())
        return false;
    document.pages.back().texts.push_back(Call{Op::TextOut, x, y, std::u16string(text), SelectedFont()});
    Record(Op::TextOut, x, y, text);
    return true;
}

void CRecordingDC::Record(Op op, int x, int y, std::u16string_view text)
{
    if (m_bRecordCalls)
        m_calls.push_back(Call{op, x, y, std::u16string(text), SelectedFont()});
}
