// CBkImage: the document's handle on its background image. The pixels, palette, resolution and
// placement live in the design data record; the record here carries the image's size and
// palette, mirrors the resolution and placement, and computes which part of the image a view
// shows and where.
//
// Placement values are image pixels at the image's resolution (pixels per metre) from the design
// area's left and top edges: value x 1000 / resolution gives millimetres, and a y value is taken
// from the design height since placement y runs downward.
//
// Ownership: an own pixel block (rare: the document's image keeps its pixels in the design data)
// is the record's and is released with VirtualFree; the owner view is referenced only.
#pragma once

#include "platform/mfc/afxwin.h"

class CZuvoView;

class CBkImage
{
public:
    CBkImage();
    // SetSize(width, height), then the palette (768 bytes) when one is given.
    CBkImage(int width, int height, const BYTE* palette);
    ~CBkImage();
    CBkImage(const CBkImage&) = delete;
    CBkImage& operator=(const CBkImage&) = delete;

    void ReleasePixels();
    // Copies 768 bytes; a null palette changes nothing.
    void SetPalette(const BYTE* palette);
    const BYTE* GetPalette() const { return m_palette; }
    // -1 unless both sides lie in 1..10000; otherwise releases the pixel block and stores the
    // size: 0.
    int SetSize(int width, int height);
    // The size through the non-null outputs; the pixel block or null.
    BYTE* GetPixels(int* width, int* height) const;
    // Releases the current block and sets the size 0 x 0; takes over a non-null block (allocated
    // with VirtualAlloc) of positive sides.
    void AttachPixels(BYTE* pixels, int width, int height);
    // false without pixels; true without an owner view; otherwise reads the resolution and the
    // target placement from the owner view's design data.
    bool UpdateFromDesign();
    // The part of the image visible in the owner view: the client rectangle it covers and the
    // source rectangle in image pixels. 1 when a part is visible, else 0.
    int GetVisiblePart(CRect* client, int* sourceX, int* sourceY, int* sourceWidth, int* sourceHeight);
    // A new 8-bit bitmap of the visible part from the record's own pixels and palette, or null.
    CBitmap* MakeVisibleBitmap(CRect* client);

    void SetOwnerView(CZuvoView* view) { m_pOwnerView = view; }
    CZuvoView* GetOwnerView() const { return m_pOwnerView; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetResolutionX() const { return m_nResX; }
    int GetResolutionY() const { return m_nResY; }
    void SetResolution(int x, int y)
    {
        m_nResX = x;
        m_nResY = y;
    }
    void SetPlacement(int x, int y, int width, int height)
    {
        m_nPlaceX = x;
        m_nPlaceY = y;
        m_nPlaceWidth = width;
        m_nPlaceHeight = height;
    }
    CRect GetPlacement() const { return CRect(m_nPlaceX, m_nPlaceY, m_nPlaceWidth, m_nPlaceHeight); }

    // Millimetres of a placement value at a resolution in pixels per metre (0 for a resolution
    // of 0 or below).
    static double PlacementToMm(int value, int resolution);

private:
    BYTE* m_pPixels;
    BYTE m_palette[768];
    int m_nWidth;
    int m_nHeight;
    int m_nResX;
    int m_nResY;
    int m_nPlaceX;
    int m_nPlaceY;
    int m_nPlaceWidth;
    int m_nPlaceHeight;
    CZuvoView* m_pOwnerView;
};
