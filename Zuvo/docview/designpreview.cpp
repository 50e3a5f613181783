/*
 * Paints a design into an 8-bit picture from back to front: background, optional background image,
 * copies of the elements, then stitches as thin lines. previewRenderDesign builds one 256-entry
 * palette and passes it to the bitmap, the element drawer and the stitch drawing, so that they
 * agree on colours. Elements are drawn from temporary clones, while stitch objects are only
 * borrowed from the document. A bitmap can be selected into one DC at a time, so the element and
 * stitch steps each put the previous bitmap back before they return.
 */
#include "Zuvo/docview/designpreview.h"

#include "Zuvo/docview/designdrawer.h"
#include "Zuvo/docview/zuvodoc.h"
#include "elements/elegroup.h"
#include "files/designdata.h"
#include "output/dibutil.h"
#include "stitches/collectstitches.h"
#include "stitches/stitch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
const DWORD kJumpCode = 0x2A;

CZuvoDoc* designDocument(CDocument* doc)
{
    CZuvoDoc* design = DYNAMIC_DOWNCAST(CZuvoDoc, doc);
    return design != NULL && design->GetDesignData() != NULL ? design : NULL;
}

// Entries that are not elements, or whose Clone gives null, are skipped, so the list can end up
// shorter than its source.
void appendClone(CDudList* list, CObject* object)
{
    CElement* element = DYNAMIC_DOWNCAST(CElement, object);
    CElement* clone = element != NULL ? element->Clone(NULL) : NULL;
    if (clone == NULL)
        return;
    clone->SetSelected(FALSE);
    clone->ComputeBoundingBox();
    list->AddTail(clone);
}

// The placed part of the background image, each pixel value plus 32.
void drawBackImage(HBITMAP bitmap, const DesignData* design, int width, int height, float designWidth,
                   float designHeight)
{
    int imageWidth = 0, imageHeight = 0, resX = 0, resY = 0;
    uint8_t* pixels = NULL;
    dsgGetBackImage(design, &imageWidth, &imageHeight, &resX, &resY, &pixels);
    if (pixels == NULL)
        return;
    int sx = 0, sy = 0, sw = 0, sh = 0, tx = 0, ty = 0, tw = 0, th = 0;
    dsgGetBackImagePlacement(design, &sx, &sy, &sw, &sh, &tx, &ty, &tw, &th);
    // Size of the whole design in image pixels. With resX 4000 and a design width of 100, areaW is
    // 400; in a picture 200 wide, tx 100 then lands at x 50 and tw 201 gives w 101.
    double areaW = std::trunc(resX * (double)designWidth / 1000);
    double areaH = std::trunc(resY * (double)designHeight / 1000);
    // The areas divide below, and truncation can make them 0: resX 4 at width 100 gives 0.4, hence
    // 0.
    if (tw > 0 && th > 0 && areaW > 0 && areaH > 0) {
        int x = (int)std::trunc(width / areaW * tx);
        int y = (int)std::trunc(height / areaH * ty);
        int w = (int)std::trunc(width / areaW * tw + 0.5);
        int h = (int)std::trunc(height / areaH * th + 0.5);
        dibDrawIndexRect(bitmap, pixels, imageWidth, imageHeight, sx, sy, sw, sh, x, y, w, h, 32);
    }
    // Reached with or without drawing, as the pixel buffer belongs to this function.
    free(pixels);
}

void drawElements(HBITMAP bitmap, CZuvoDoc* doc, const BYTE* palette, int width, int height,
                  double designWidth, double designHeight)
{
    CDudList* clones = previewCloneElements(doc);
    if (clones == NULL)
        return;
    CDC dc;
    if (dc.CreateCompatibleDC(NULL)) {
        HGDIOBJ previousBitmap = SelectObject(dc.m_hDC, bitmap);
        CDesignDrawer drawer;
        drawer.DrawElementsInPicture(dc.m_hDC, clones, palette, width, height, designWidth, designHeight);
        SelectObject(dc.m_hDC, previousBitmap);
        dc.DeleteDC();
    }
    // The clones belong to this list, so they are deleted with it, even when no DC could be made.
    clones->DeleteAll();
    delete clones;
}
} // namespace

HBITMAP previewRenderDesign(CDocument* document, int width, int height, int backgroundIndex,
                            COLORREF background, BOOL includeBackground)
{
    CZuvoDoc* doc = designDocument(document);
    if (doc == NULL)
        return NULL;
    const DesignData* design = doc->GetDesignData();
    float designWidth = 0, designHeight = 0;
    dsgGetDesignSize(design, &designWidth, &designHeight);
    // The index addresses palette bytes directly: 255 reaches byte 767, the last one, and a
    // negative index would write before the array.
    if (backgroundIndex >= 256)
        backgroundIndex = 255;
    if (backgroundIndex < 0)
        backgroundIndex = 0;

    BYTE palette[768];
    // Entries stay black when the document has no thread table.
    memset(palette, 0, sizeof palette);
    const ThreadColor* threads = doc->GetColorTable();
    for (int i = 0; i < kDsgThreadColorCount && threads != NULL; i++) {
        palette[3 * i] = GetRValue(threads[i].rgb);
        palette[3 * i + 1] = GetGValue(threads[i].rgb);
        palette[3 * i + 2] = GetBValue(threads[i].rgb);
    }
    // 224 entries starting at 32 end exactly at entry 255.
    dsgGetPalette(design, 0, 224, palette + 3 * 32);
    // Written last, so the background colour replaces whatever thread or design colour held this
    // entry.
    palette[3 * backgroundIndex] = GetRValue(background);
    palette[3 * backgroundIndex + 1] = GetGValue(background);
    palette[3 * backgroundIndex + 2] = GetBValue(background);

    HBITMAP bitmap = dibCreate8Bit(width, height, palette, 256, backgroundIndex);
    if (bitmap == NULL)
        return NULL;
    if (includeBackground)
        drawBackImage(bitmap, design, width, height, designWidth, designHeight);
    drawElements(bitmap, doc, palette, width, height, designWidth, designHeight);
    // The result is ignored: a design without stitches still yields a picture.
    previewDrawStitches(bitmap, doc, palette, 256, designWidth, designHeight);
    return bitmap;
}

CDudList* previewCloneElements(CDocument* document)
{
    CZuvoDoc* doc = DYNAMIC_DOWNCAST(CZuvoDoc, document);
    if (doc == NULL)
        return NULL;
    CDudList* list = new CDudList;
    if (CDudList* elements = doc->GetEleList())
        for (POSITION pos = elements->GetHeadPosition(); pos != NULL;)
            appendClone(list, elements->GetNext(pos));
    if (CEleGroup* selection = doc->GetSelection()) {
        // A CSelectedGroup contributes its members one by one; another kind of group is cloned
        // whole.
        if (selection->IsKindOf(RUNTIME_CLASS(CSelectedGroup))) {
            CDudList* members = selection->GetMemberList();
            for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
                appendClone(list, members->GetNext(pos));
        } else {
            appendClone(list, selection);
        }
    }
    if (list->IsEmpty()) {
        delete list;
        return NULL;
    }
    return list;
}

int previewDrawStitches(HBITMAP bitmap, CDocument* document, const BYTE* palette, int count,
                        double designWidth, double designHeight)
{
    CZuvoDoc* doc = DYNAMIC_DOWNCAST(CZuvoDoc, document);
    BITMAP info;
    // GetObjectA must succeed before info is read, and count must be positive because it is the
    // modulus below.
    if (bitmap == NULL || doc == NULL || palette == NULL || count < 1 ||
        GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || std::abs(info.bmHeight) <= 0)
        return -1;
    float scaleX = (float)(info.bmWidth / designWidth);
    float scaleY = (float)(std::abs(info.bmHeight) / designHeight);
    // The list only borrows the document's stitch objects, so both exits below empty it with
    // RemoveAll, not DeleteAll, before deleting it.
    CDudList* stitches = CollectStitchObjects(doc->GetStiList(), FALSE);
    if (stitches == NULL)
        return -1;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ previousBitmap = dc != NULL ? SelectObject(dc, bitmap) : NULL;
    if (previousBitmap == NULL) {
        if (dc != NULL)
            DeleteDC(dc);
        stitches->RemoveAll();
        delete stitches;
        return -1;
    }
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = (CStitch*)stitches->GetNext(pos);
        int knots = 0;
        // One knot makes no segment, and the path drawing reads an attribute per segment.
        if (stitch->CPly::GetKnots(&knots) == NULL || knots < 2 || stitch->GetAttributes() == NULL)
            continue;
        // With count 256, colour 300 wraps to entry 44.
        int entry = (int)(stitch->GetColor() % (UINT)count);
        HPEN pen =
            CreatePen(PS_SOLID, 1, RGB(palette[3 * entry], palette[3 * entry + 1], palette[3 * entry + 2]));
        HGDIOBJ previousPen = SelectObject(dc, pen);
        previewDrawStitchPath(dc, stitch, scaleX, scaleY, designWidth, designHeight);
        // GDI does not delete a pen that is still selected into a DC.
        SelectObject(dc, previousPen);
        DeleteObject(pen);
    }
    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    stitches->RemoveAll();
    delete stitches;
    return 0;
}

int previewDrawStitchPath(HDC dc, CStitch* stitch, float scaleX, float scaleY, double designWidth,
                          double designHeight)
{
    (void)designWidth;
    int n = 0;
    const CPointD* points = stitch->CPly::GetKnots(&n);
    if (points == NULL)
        return 0;
    // Design y grows upwards and picture y downwards, hence the flip: with height 100 and scaleY
    // 2, y 30 becomes (100 - 30) * 2 = 140.
    auto pixel = [&](const CPointD& p) {
        return CPoint((int)std::trunc(scaleX * p.x + 0.5),
                      (int)std::trunc((designHeight - p.y) * scaleY + 0.5));
    };
    for (int i = 0; i + 1 < n; i++) {
        // The attribute of the starting knot decides; bit 0x80 is masked off, so 0xAA counts as a
        // jump as well.
        if ((stitch->GetAttribute(i) & 0x7F) == kJumpCode)
            continue;
        CPoint a = pixel(points[i]), b = pixel(points[i + 1]);
        // Each segment sets its own start, so a skipped one leaves a gap instead of being bridged
        // by the next line.
        MoveToEx(dc, a.x, a.y, NULL);
        LineTo(dc, b.x, b.y);
    }
    return 0;
}
