// The view's realistic image: the overlay it keeps while it shows the design as shaded thread,
// drawn from the composition bitmap into the design buffer, and the print and realistic image
// commands.
#include "Zuvo/docview/zuvoview.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoviewreal.h"
#include "elements/dudlist.h"
#include "output/dibutil.h"
#include "outputtool/printdialog.h"

#include <algorithm>
#include <cstdlib>

// The pointer is stored as it is. An overlay already held is not freed here, so a caller that
// replaces one has to deal with the old one first.
void CZuvoView::SetRealisticImage(RealisticOverlay* record)
{
    m_pRealistic = record;
}

// Returns 0 once a new overlay is in place and -1 otherwise. The old overlay is freed before
// anything can fail, so after -1 the view holds none.
int CZuvoView::ShowRealisticImage()
{
    if (m_pRealistic != NULL) {
        FreeRealisticOverlay((RealisticOverlay*)m_pRealistic);
        m_pRealistic = NULL;
    }
    BITMAP info;
    if (m_pCompositionBitmap == NULL ||
        ::GetObjectA((HBITMAP)m_pCompositionBitmap->m_hObject, sizeof info, &info) != sizeof info)
        return -1;
    double width = 0, height = 0;
    GetDesignSize(&width, &height);
    CPoint a = GetMapping()->DesignToClient(CPointD(0, 0));
    CPoint b = GetMapping()->DesignToClient(CPointD(width, height));
    // Both corners are mapped and then sorted, so the rectangle comes out right whichever way the
    // mapping runs its axes.
    CRect area(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    if (area.left < 1)
        area.left = 0;
    if (area.top < 1)
        area.top = 0;
    // The last usable pixel is one less than the size: in a bitmap 800 wide, right stops at 799
    // and, with left at 0, w comes to 800.
    area.right = std::min<LONG>(area.right, info.bmWidth - 1);
    area.bottom = std::min<LONG>(area.bottom, std::abs(info.bmHeight) - 1);
    // Corners inclusive: the overlay covers the frame line too.
    int w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    // A design lying wholly outside the bitmap ends here: left 900 with right clipped to 799 gives
    // w = -100.
    if (w < 1 || h < 1)
        return -1;
    RealisticOverlay* record = CreateRealisticOverlay(this, w, h, area.left, area.top);
    if (record == NULL)
        return -1;
    m_pRealistic = record;
    const COLORREF* table = GetColorTable();
    // The top 16 colours come from the view's table, three bytes to an entry in the order red,
    // green, blue: entry 240 fills bytes 720 to 722. Both buffers then receive this palette before
    // the image is copied.
    for (int i = 240; i < 256; i++) {
        record->palette[3 * i] = GetRValue(table[i]);
        record->palette[3 * i + 1] = GetGValue(table[i]);
        record->palette[3 * i + 2] = GetBValue(table[i]);
    }
    if (m_pCompositionDC->m_hDC != NULL)
        dibSetDcColorTable(m_pCompositionDC->m_hDC, 0, 256, record->palette);
    if (m_pDesignDC->m_hDC != NULL)
        dibSetDcColorTable(m_pDesignDC->m_hDC, 0, 256, record->palette);
    fillBuffer(m_pDesignBitmap);
    // The composition DC lends itself as the source: its own bitmap goes back afterwards.
    if (m_pDesignDC->m_hDC != NULL && m_pCompositionDC->m_hDC != NULL) {
        HGDIOBJ old = ::SelectObject(m_pCompositionDC->m_hDC, record->bitmap);
        // A null result means the overlay's bitmap was not selected; nothing is copied and there
        // is nothing to put back.
        if (old != NULL) {
            ::BitBlt(m_pDesignDC->m_hDC, area.left, area.top, w, h, m_pCompositionDC->m_hDC, 0, 0, SRCCOPY);
            ::SelectObject(m_pCompositionDC->m_hDC, old);
        }
    }
    return 0;
}

void CZuvoView::OnPrintDesign()
{
    CZuvoDoc* doc = GetDocument();
    if (doc == NULL || doc->GetStiList() == NULL || doc->GetStiList()->IsEmpty())
        return;
    CWnd* frame = AfxGetMainWnd();
    printDesign(frame != NULL ? frame->GetSafeHwnd() : NULL, doc);
}

void CZuvoView::OnUpdatePrintDesign(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    pCmdUI->Enable(doc != NULL && doc->GetStiList() != NULL && !doc->GetStiList()->IsEmpty());
}

void CZuvoView::OnRealisticImage() {}

void CZuvoView::OnUpdateRealisticImage(CCmdUI* pCmdUI)
{
    CZuvoDoc* doc = GetDocument();
    pCmdUI->Enable(doc != NULL && doc->GetStiList() != NULL && !doc->GetStiList()->IsEmpty());
}
