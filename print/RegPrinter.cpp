/*
 * Prints a list of report lines as one document on a device context. Print opens the document and
 * its first page and passes each item to PrintItem, which selects the item's font and splits its
 * text into lines; PrintLine breaks pages and places the columns. One PageState goes by reference
 * through them, so each item continues where the last one stopped. Failures are only noted in
 * m_bFailed, which a later Print does not reset.
 */
#include "print/RegPrinter.h"

#include "print/PrintAbort.h"
#include "print/StringTokenizer.h"
#include "res/Resource.h"
#include "res/StringTable.h"

#include <climits>
#include <cstdint>

// The height still free on the page is `remaining`; it drops below zero after a line taller than
// the page, which makes the next line start a new one.
struct CRegPrinter::PageState {
    CDeviceContext* hdc;
    int width;
    int height;
    int remaining;
};

CRegPrinter::CRegPrinter() : m_pDC(std::make_unique<CDC>()) {}

CRegPrinter::~CRegPrinter() = default;

void CRegPrinter::PrepareDC(CDC* dc, CDeviceContext*)
{
    dc->SetMapMode(MM_TEXT);
}

// The returned font is the shared member m_lineFont, so it must be deleted before the next item
// asks for one. A font that cannot be created also gives null, and the item prints in the current
// font.
CFont* CRegPrinter::CreateLineFont(const CReportLine* item)
{
    // One font at a time; Print deletes it after its item.
    if (item == nullptr || !item->HasOwnFont())
        return nullptr;
    const BOOL created = m_lineFont.CreateFont(item->height, item->bold != 0 ? FW_BOLD : FW_NORMAL,
                                               static_cast<unsigned char>(item->italic & 0xFF),
                                               static_cast<unsigned char>(item->underline & 0xFF));
    return created ? &m_lineFont : nullptr;
}

CDC* CRegPrinter::GetPrinterDC()
{
    return m_pDC.get();
}

void CRegPrinter::SetAbortState(int* pAbortFlag, CDialog* pCancelWindow)
{
    // Outside a CPrintJobScope there is no job record to fill in.
    if (g_pPrintJob == nullptr)
        return;
    g_pPrintJob->pAbortFlag = pAbortFlag;
    g_pPrintJob->pCancelWindow = pCancelWindow;
}

void CRegPrinter::Print(const CReportLineList& list, CDeviceContext* hdc)
{
    if (hdc == nullptr)
        return;
    // Both ways out below detach it again, so m_pDC does not hold on to the caller's context after
    // the call.
    m_pDC->Attach(hdc);
    hdc->SetAbortProc(PrintAbortProc);
    if (hdc->StartDoc(LoadResourceString(IDS_REPORT_TITLE)) <= 0) {
        m_bFailed = true;
        m_pDC->Detach();
        return;
    }
    PrepareDC(m_pDC.get(), hdc);
    PageState page{hdc, hdc->GetDeviceCaps(PHYSICALWIDTH), hdc->GetDeviceCaps(PHYSICALHEIGHT), 0};
    page.remaining = page.height;
    hdc->StartPage();
    for (UINT i = 0; i < list.entries(); ++i)
        PrintItem(*list[i], page);
    hdc->EndPage();
    // A document that was not handed on is lost; after a cancel that is what was asked.
    if (hdc->EndDoc() == SP_ERROR)
        m_bFailed = true;
    m_pDC->Detach();
}

void CRegPrinter::PrintItem(const CReportLine& item, PageState& page)
{
    CFont* font = CreateLineFont(&item);
    HFONT kept = font != nullptr ? page.hdc->SelectObject(font->GetSafeHandle()) : nullptr;
    // Puts the previous font back before deleting the item's, since a font should not be deleted
    // while selected. Clearing `font` makes the call at the end harmless after an early drop.
    auto dropItemFont = [&] {
        if (font == nullptr)
            return;
        page.hdc->SelectObject(kept);
        font->DeleteObject();
        font = nullptr;
    };

    CStringTokenizer lines(item.text.c_str(), u"\n");
    for (const char16_t* line = lines.NextToken(); line != nullptr; line = lines.NextToken()) {
        SIZE extent;
        page.hdc->GetTextExtentPoint(line, &extent);
        if (extent.cy > page.height && font != nullptr) {
            // Too tall for any page: the rest of the item prints in the kept font.
            dropItemFont();
            page.hdc->GetTextExtentPoint(line, &extent);
        }
        PrintLine(line, item.columns, extent.cy, page);
    }
    dropItemFont();
}

void CRegPrinter::PrintLine(const char16_t* line, LONG columns, LONG height, PageState& page)
{
    // A fresh page takes any line, even one taller than the page, so the job always moves on.
    if (height > page.remaining && page.remaining < page.height) {
        page.hdc->EndPage();
        page.hdc->StartPage();
        page.remaining = page.height;
    }
    // A column count of zero or less counts as one, which avoids dividing by zero. A width of 2400
    // with 3 columns puts the pieces at 0, 800 and 1600.
    const std::int64_t columnWidth = page.width / (columns > 0 ? columns : 1);
    // On a page 3000 high, two lines of 60 leave 2880, so the next one starts at y = 120.
    const int y = page.height - page.remaining;
    CStringTokenizer pieces(line, u"\t");
    // Kept in 64 bits so that many tabs cannot overflow it; the loop stops once x no longer fits
    // the int that TextOut takes.
    std::int64_t x = 0;
    for (const char16_t* piece = pieces.NextToken(); piece != nullptr && x <= INT_MAX; piece = pieces.NextToken()) {
        // An empty piece draws nothing but still moves on by one column.
        if (*piece != u'\0')
            page.hdc->TextOut(static_cast<int>(x), y, piece);
        x += columnWidth;
    }
    page.remaining -= height;
}
