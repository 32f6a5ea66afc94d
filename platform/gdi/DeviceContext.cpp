/*
 * Guards a printing backend with the state of one job. The document, page and text calls check
 * whether a document is open before they forward to the Do methods that a backend supplies.
 * StartDoc opens the job; EndDoc, AbortDoc or an abort procedure that refuses to go on closes it.
 */
#include "platform/gdi/DeviceContext.h"

CDeviceContext::CDeviceContext() : m_hSelected(&m_stockFont) {}

CDeviceContext::~CDeviceContext() = default;

int CDeviceContext::StartDoc(const std::u16string& docName)
{
    if (m_bInDoc || !DoStartDoc(docName))
        return SP_ERROR;
    m_bInDoc = true;
    // A font may have been selected before the document was started, so the backend is given it
    // again.
    DoSelectFont(m_selectedFont);
    return ++m_nJob;
}

int CDeviceContext::EndDoc()
{
    if (!m_bInDoc)
        return SP_ERROR;
    if (!ContinueJob()) {
        // If the procedure has already aborted the job, this call finds no open document and
        // DoAbortDoc is not run twice.
        AbortDoc();
        return SP_APPABORT;
    }
    m_bInDoc = false;
    return DoEndDoc() ? 1 : SP_ERROR;
}

int CDeviceContext::AbortDoc()
{
    if (!m_bInDoc)
        return SP_ERROR;
    m_bInDoc = false;
    DoAbortDoc();
    return 1;
}

int CDeviceContext::StartPage()
{
    if (!m_bInDoc)
        return SP_ERROR;
    return DoStartPage() ? 1 : SP_ERROR;
}

int CDeviceContext::EndPage()
{
    if (!m_bInDoc)
        return SP_ERROR;
    if (!DoEndPage())
        return SP_ERROR;
    if (!ContinueJob()) {
        AbortDoc();
        return SP_APPABORT;
    }
    return 1;
}

int CDeviceContext::SetAbortProc(ABORTPROC proc)
{
    m_pAbortProc = proc;
    return 1;
}

int CDeviceContext::SetMapMode(int mode)
{
    return mode == MM_TEXT ? MM_TEXT : 0;
}

BOOL CDeviceContext::GetTextExtentPoint(std::u16string_view text, SIZE* size)
{
    if (size == nullptr)
        return FALSE;
    *size = DoMeasure(text);
    return TRUE;
}

HFONT CDeviceContext::SelectObject(HFONT font)
{
    if (font == nullptr)
        return nullptr;
    const HFONT previous = m_hSelected;
    m_hSelected = font;
    // The description is copied so that StartDoc can reapply it; the handle is kept only to be
    // returned by the next selection.
    m_selectedFont = *font;
    DoSelectFont(m_selectedFont);
    return previous;
}

BOOL CDeviceContext::TextOut(int x, int y, std::u16string_view text)
{
    if (!m_bInDoc)
        return FALSE;
    return DoTextOut(x, y, text) ? TRUE : FALSE;
}

bool CDeviceContext::ContinueJob()
{
    // The procedure may abort the document itself (a cancel window does).
    const bool goOn = m_pAbortProc == nullptr || m_pAbortProc(this, 0) != FALSE;
    return goOn && m_bInDoc;
}
