/*
 * Shows the design as a realistic thread image by taking over the view's display mode and the
 * 256-entry colour tables of its two buffers. The constructor saves the display mode, then
 * StartSimulation saves the design buffer's table; both must happen before the first
 * DrawSimulation, which replaces the tables. A draw fetches the current buffers, renders the
 * visible part of the frame, installs the image's palette and copies the image over a background
 * fill. The destructor puts the saved state back.
 */
#include "stitchtool/cmdstisim.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/docview/zuvoviewreal.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "output/dibutil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CCmdStiViewSimulation, CCmd3, 1)

namespace
{
const WORD kSimulationFlags = 11;
const int kBackgroundIndex = 255;

bool hasDC(CDC* dc)
{
    return dc != NULL && dc->m_hDC != NULL;
}

// Gives a buffer's bitmap the palette. The bitmap is selected into its DC, so the DC lends itself
// to the image meanwhile: a bitmap can be selected into one DC only.
void giveBufferPalette(CDC* dc, CBitmap* bitmap, HBITMAP image, const BYTE* palette)
{
    HGDIOBJ own = ::SelectObject(dc->m_hDC, image);
    // Null means the image did not go into the DC and the buffer's bitmap is still selected there,
    // so its table is left alone.
    if (own == NULL)
        return;
    dibSetColorTable((HBITMAP)bitmap->m_hObject, 256, palette);
    ::SelectObject(dc->m_hDC, own);
}
} // namespace

CCmdStiViewSimulation::CCmdStiViewSimulation()
    : savedDisplayMode(6), active(0), stitches(NULL), designBitmap(NULL), compositionBitmap(NULL),
      compositionDC(NULL), designDC(NULL)
{
    memset(savedTable, 0, sizeof savedTable);
}

CCmdStiViewSimulation::CCmdStiViewSimulation(CZuvoView* owner)
    : CCmd3(owner), savedDisplayMode(6), active(0), stitches(NULL), designBitmap(NULL),
      compositionBitmap(NULL), compositionDC(NULL), designDC(NULL)
{
    memset(savedTable, 0, sizeof savedTable);
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kSimulationFlags);
    // The mode has to be read before StartSimulation, which sets the simulation mode at once; read
    // later, the destructor would restore the simulation itself.
    savedDisplayMode = (short)view->GetDisplayMode();
    active = StartSimulation() ? 1 : 0;
}

CCmdStiViewSimulation::~CCmdStiViewSimulation()
{
    if (view == NULL || !view->IsKindOf(RUNTIME_CLASS(CZuvoView)))
        return;
    // The mode is restored even when the start failed, since StartSimulation changes it before it
    // can return FALSE. The tables are written back only if active says that savedTable was
    // filled.
    view->SetDisplayMode((WORD)savedDisplayMode);
    view->SetViewMode(0);
    // The view's DCs as they are now: a resize meanwhile has made new ones.
    if (active) {
        if (hasDC(view->GetDesignDC()))
            dibSetDcColorTable(view->GetDesignDC()->m_hDC, 0, 256, savedTable);
        if (hasDC(view->GetCompositionDC()))
            dibSetDcColorTable(view->GetCompositionDC()->m_hDC, 0, 256, savedTable);
    }
    view->InvalidateDesignRect(NULL);
}

BOOL CCmdStiViewSimulation::StartSimulation()
{
    if (view == NULL)
        return FALSE;
    view->SetDisplayMode(kViewSimulation);
    CZuvoDoc* doc = view->GetDocument();
    stitches = doc != NULL ? doc->GetStiList() : NULL;
    RGBQUAD quads[256] = {};
    // Fewer than 256 entries counts as failure, because the destructor writes back a full table.
    if (!hasDC(view->GetDesignDC()) || GetDIBColorTable(view->GetDesignDC()->m_hDC, 0, 256, quads) != 256)
        return FALSE;
    for (int i = 0; i < 256; i++) {
        // Three bytes per entry, red first, while RGBQUAD stores blue first. Entry 2 goes to bytes
        // 6, 7 and 8.
        savedTable[3 * i] = quads[i].rgbRed;
        savedTable[3 * i + 1] = quads[i].rgbGreen;
        savedTable[3 * i + 2] = quads[i].rgbBlue;
    }
    return TRUE;
}

void CCmdStiViewSimulation::DrawSimulation()
{
    if (view == NULL)
        return;
    designBitmap = view->GetDesignBitmap();
    compositionBitmap = view->GetCompositionBitmap();
    compositionDC = view->GetCompositionDC();
    designDC = view->GetDesignDC();
    if (designBitmap == NULL || compositionBitmap == NULL || !hasDC(compositionDC) || !hasDC(designDC))
        return;
    CZuvoDoc* doc = view->GetDocument();
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    CRectD* frame =
        guides != NULL && !guides->IsEmpty() ? DYNAMIC_DOWNCAST(CRectD, (CObject*)guides->GetHead()) : NULL;
    if (frame == NULL)
        return;

    // The frame in client pixels, cut to the buffers.
    CPoint topRight = view->GetMapping()->DesignToDeviceOffset(frame->TopRight());
    CPoint bottomLeft = view->GetMapping()->DesignToDeviceOffset(frame->BottomLeft());
    frameRect = CRect(bottomLeft.x, topRight.y, topRight.x, bottomLeft.y);
    BITMAP info;
    if (::GetObjectA((HBITMAP)compositionBitmap->m_hObject, sizeof info, &info) != sizeof info)
        return;
    int width = info.bmWidth, height = std::abs(info.bmHeight);
    // The cut is made on a copy, so frameRect keeps the whole frame even where it reaches beyond
    // the window.
    CRect area = frameRect;
    area.right = std::min<LONG>(area.right, width - 1);
    area.bottom = std::min<LONG>(area.bottom, height - 1);
    if (area.left < 1)
        area.left = 0;
    if (area.top < 1)
        area.top = 0;
    // The edges are inclusive, hence the + 1. In a buffer 800 wide, a frame from -50 to 900 is cut
    // to 0 and 799, so w is 800. A frame from 900 to 1000 gives 799 - 900 + 1 = -100 and the draw
    // ends here.
    int w = area.right - area.left + 1, h = area.bottom - area.top + 1;
    if (w < 1 || h < 1)
        return;

    BYTE palette[768] = {};
    HBITMAP image = RenderRealisticImage(view, w, h, area.left, area.top, palette);
    if (image == NULL)
        return;
    // The program's fixed colours at the top of the table, for the frame and the markers.
    const uint32_t* fixed = palGetImagePalette();
    // An entry keeps its index in both tables, and its lowest byte goes first: 0x00336699 becomes
    // 0x99, 0x66, 0x33. The two counts together may not exceed 256, the number of entries palette
    // holds.
    for (int i = palFreeColorCount(); i < palFreeColorCount() + palFixedColorCount(); i++) {
        palette[3 * i] = (BYTE)(fixed[i] & 0xFF);
        palette[3 * i + 1] = (BYTE)((fixed[i] >> 8) & 0xFF);
        palette[3 * i + 2] = (BYTE)((fixed[i] >> 16) & 0xFF);
    }
    // Both calls must come before the image is selected for the copy below: each one selects it
    // into its own DC for a moment, which fails while another DC holds it.
    giveBufferPalette(compositionDC, compositionBitmap, image, palette);
    giveBufferPalette(designDC, designBitmap, image, palette);

    // The background everywhere, then the threads over the visible frame. The brush names the
    // table entry itself: a colour would take the first entry that has it.
    HGDIOBJ own = ::SelectObject(compositionDC->m_hDC, image);
    HBRUSH brush = ::CreateSolidBrush(DIBINDEX(kBackgroundIndex));
    HGDIOBJ oldBrush = ::SelectObject(designDC->m_hDC, brush);
    ::PatBlt(designDC->m_hDC, 0, 0, width, height, PATCOPY);
    ::SelectObject(designDC->m_hDC, oldBrush);
    ::DeleteObject(brush);
    // The composition buffer gets its own bitmap back before the image is deleted, as GDI does not
    // delete a bitmap that is still selected into a DC. If the image could not be selected, only
    // the background is painted.
    if (own != NULL) {
        ::BitBlt(designDC->m_hDC, area.left, area.top, w, h, compositionDC->m_hDC, 0, 0, SRCCOPY);
        ::SelectObject(compositionDC->m_hDC, own);
    }
    ::DeleteObject(image);
}
