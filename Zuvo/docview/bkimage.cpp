/*
 * Holds a background picture as indexed pixels with a palette and works out which part of it a
 * view shows. The placement goes from target pixels to design millimetres and on to device pixels,
 * is cut to the client area, and travels back to an offset and size in target pixels. The ratio of
 * source to target size then gives the source rectangle, which is either reported or scaled into a
 * new bitmap.
 */
#include "Zuvo/docview/bkimage.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "files/designdata.h"
#include "output/dibutil.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kMaxSide = 10000;
const int kMaxBitmapSide = 9999;

// The image part shown in a view, by the image's resolution and target placement.
struct VisiblePart {
    CRect client;         // client pixels covered
    int offsetX, offsetY; // into the target placement, pixels
    int width, height;    // target pixels
};

DesignData* designOf(CZuvoView* view)
{
    if (view == NULL)
        return NULL;
    CZuvoDoc* doc = view->GetDocument();
    return doc != NULL ? doc->GetDesignData() : NULL;
}

// The target rectangle of the placement in design millimetres, cut to the client area, and the
// target pixels it covers. False when nothing of it is visible.
bool visiblePart(CZuvoView* view, double designHeight, int rx, int ry, int px, int py, int pw, int ph,
                 VisiblePart* out)
{
    // Also protects the divisions by the resolution below and by pw and ph in the callers.
    if (rx <= 0 || ry <= 0 || pw < 1 || ph < 1)
        return false;
    // Resolutions count pixels per 1000 mm: at 4000, px 40 and pw 200 give left 10 and right 239 /
    // 4 = 59.75, the last pixel's own position. Placement y runs down from the design's top and
    // design y runs up, hence the subtractions.
    double left = px * 1000.0 / rx;
    double top = designHeight - py * 1000.0 / ry;
    double right = (px + pw - 1) * 1000.0 / rx;
    double bottom = designHeight - (py + ph - 1) * 1000.0 / ry;

    CViewMapping* mapping = view->GetMapping();
    CPoint p1 = mapping->DesignToDeviceOffset(CPointD(left, top));
    CPoint p2 = mapping->DesignToDeviceOffset(CPointD(right, bottom));
    CRect client;
    view->GetClientRect(&client);
    // A rectangle that only touches the client area's edge is not visible.
    if (!(p1.x < client.right && p1.y < client.bottom && client.left < p2.x && client.top < p2.y))
        return false;

    CPoint c1(std::max(p1.x, client.left), std::max(p1.y, client.top));
    CPoint c2(std::min(p2.x, client.right), std::min(p2.y, client.bottom));
    out->client = CRect(c1.x, c1.y, c2.x, c2.y);
    // An uncut rectangle keeps its exact millimetres, which a trip through whole device pixels
    // would round.
    if (c1 != p1 || c2 != p2) {
        // Back from the clipped corners to millimetres.
        CDC* dc = view->GetClientDC();
        POINT corners[2] = {{c1.x, c1.y}, {c2.x, c2.y}};
        if (dc != NULL) {
            // Has to come first, because DPtoLP converts by the mapping set in the context at that
            // moment.
            view->OnPrepareDC(dc);
            dc->DPtoLP(corners, 2);
        }
        CPointD d1 = mapping->DeviceToDesign(corners[0].x, corners[0].y);
        CPointD d2 = mapping->DeviceToDesign(corners[1].x, corners[1].y);
        left = d1.x;
        top = d1.y;
        right = d2.x;
        bottom = d2.y;
    }
    // Both ends lie inside the part, hence the + 1 below. With the example above cut at 20 mm on
    // the left, x0 is 80 and x1 is 239, so the offset is 40 and the width 160.
    int x0 = (int)(rx * left / 1000.0);
    int y0 = (int)((designHeight - top) * ry / 1000.0);
    int x1 = (int)(rx * right / 1000.0);
    int y1 = (int)((designHeight - bottom) * ry / 1000.0);
    out->offsetX = std::max(0, x0 - px);
    out->offsetY = std::max(0, y0 - py);
    out->width = std::min(pw, x1 - x0 + 1);
    out->height = std::min(ph, y1 - y0 + 1);
    return true;
}
} // namespace

CBkImage::CBkImage()
    : m_pPixels(NULL), m_nWidth(0), m_nHeight(0), m_nResX(5906), m_nResY(5906), m_nPlaceX(0), m_nPlaceY(0),
      m_nPlaceWidth(0), m_nPlaceHeight(0), m_pOwnerView(NULL)
{
    memset(m_palette, 0, sizeof m_palette);
}

// A size SetSize refuses leaves the image at 0 x 0; no pixels are allocated either way.
CBkImage::CBkImage(int width, int height, const BYTE* palette) : CBkImage()
{
    SetSize(width, height);
    SetPalette(palette);
}

CBkImage::~CBkImage()
{
    ReleasePixels();
}

// MEM_RELEASE needs the base address that VirtualAlloc returned. Clearing the pointer lets this be
// called again.
void CBkImage::ReleasePixels()
{
    if (m_pPixels != NULL)
        VirtualFree(m_pPixels, 0, MEM_RELEASE);
    m_pPixels = NULL;
}

void CBkImage::SetPalette(const BYTE* palette)
{
    if (palette != NULL)
        memcpy(m_palette, palette, sizeof m_palette);
}

// Drops the pixels, which no longer match the size, and allocates none. A refused size changes
// nothing.
int CBkImage::SetSize(int width, int height)
{
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
        return -1;
    ReleasePixels();
    m_nWidth = width;
    m_nHeight = height;
    return 0;
}

BYTE* CBkImage::GetPixels(int* width, int* height) const
{
    if (width != NULL)
        *width = m_nWidth;
    if (height != NULL)
        *height = m_nHeight;
    return m_pPixels;
}

// Takes ownership of a VirtualAlloc buffer. The old buffer is freed first, so the one already held
// must not be passed again. Refused input leaves the image empty and the buffer with the caller.
void CBkImage::AttachPixels(BYTE* pixels, int width, int height)
{
    ReleasePixels();
    m_nWidth = 0;
    m_nHeight = 0;
    if (pixels == NULL || width < 1 || height < 1)
        return;
    m_pPixels = pixels;
    m_nWidth = width;
    m_nHeight = height;
}

// Without a design the answer is still true, and the placement already held stays in use.
bool CBkImage::UpdateFromDesign()
{
    if (m_pPixels == NULL)
        return false;
    DesignData* design = designOf(m_pOwnerView);
    if (design == NULL)
        return true;
    int rx = 0, ry = 0, tx = 0, ty = 0, tw = 0, th = 0;
    dsgGetBackImageResolution(design, &rx, &ry);
    dsgGetBackImagePlacement(design, NULL, NULL, NULL, NULL, &tx, &ty, &tw, &th);
    SetResolution(rx, ry);
    SetPlacement(tx, ty, tw, th);
    return true;
}

// 400 pixels at 4000 give 100 mm.
double CBkImage::PlacementToMm(int value, int resolution)
{
    return resolution > 0 ? value * 1000.0 / resolution : 0.0;
}

int CBkImage::GetVisiblePart(CRect* client, int* sourceX, int* sourceY, int* sourceWidth, int* sourceHeight)
{
    DesignData* design = designOf(m_pOwnerView);
    if (design == NULL)
        return 0;
    int rx = 0, ry = 0;
    dsgGetBackImageResolution(design, &rx, &ry);
    int sx = 0, sy = 0, sw = 0, sh = 0, px = 0, py = 0, pw = 0, ph = 0;
    dsgGetBackImagePlacement(design, &sx, &sy, &sw, &sh, &px, &py, &pw, &ph);
    float width = 0, height = 0;
    dsgGetDesignSize(design, &width, &height);

    VisiblePart part;
    if (!visiblePart(m_pOwnerView, height, rx, ry, px, py, pw, ph, &part))
        return 0;
    // A source 400 wide placed on 200 pixels gives fx 2, so offset 40 and width 160 become 80 and
    // 320, plus sx for the offset; adding 0.5 rounds to the nearest pixel.
    double fx = (double)sw / pw;
    double fy = (double)sh / ph;
    if (client != NULL)
        *client = part.client;
    if (sourceX != NULL)
        *sourceX = (int)(sx + part.offsetX * fx + 0.5);
    if (sourceY != NULL)
        *sourceY = (int)(sy + part.offsetY * fy + 0.5);
    if (sourceWidth != NULL)
        *sourceWidth = (int)(part.width * fx + 0.5);
    if (sourceHeight != NULL)
        *sourceHeight = (int)(part.height * fy + 0.5);
    return 1;
}

// The caller owns the returned bitmap and has to delete it.
CBitmap* CBkImage::MakeVisibleBitmap(CRect* client)
{
    if (!UpdateFromDesign() || m_pOwnerView == NULL)
        return NULL;
    DesignData* design = designOf(m_pOwnerView);
    float width = 0, height = 0;
    dsgGetDesignSize(design, &width, &height);
    VisiblePart part;
    if (!visiblePart(m_pOwnerView, height, m_nResX, m_nResY, m_nPlaceX, m_nPlaceY, m_nPlaceWidth,
                     m_nPlaceHeight, &part))
        return NULL;
    // The pixels held count as the whole source, so no source offset is added as in
    // GetVisiblePart.
    double fx = (double)m_nWidth / m_nPlaceWidth;
    double fy = (double)m_nHeight / m_nPlaceHeight;
    // Only the bitmap is capped; the rectangle written to client keeps its full size.
    int w = std::min(part.client.Width(), kMaxBitmapSide);
    int h = std::min(part.client.Height(), kMaxBitmapSide);
    HBITMAP section = dibScaleIndexRect(m_pPixels, m_palette, m_nWidth, m_nHeight, w, h, 0, 0, w, h,
                                        (int)(part.offsetX * fx + 0.5), (int)(part.offsetY * fy + 0.5),
                                        (int)(part.width * fx + 0.5), (int)(part.height * fy + 0.5));
    if (section == NULL)
        return NULL;
    CBitmap* bitmap = new CBitmap;
    bitmap->Attach(section);
    if (client != NULL)
        *client = part.client;
    return bitmap;
}
