#include "editors/pattern/listtile.h"

#include "editors/pattern/pateditwnd.h"
#include "interfacetool/uicontrols.h"

namespace
{
void frameRect(HDC dc, const RECT& r, COLORREF first, COLORREF second)
{
    HPEN a = CreatePen(PS_SOLID, 1, first), b = CreatePen(PS_SOLID, 1, second);
    HGDIOBJ old = SelectObject(dc, a);
    POINT p1[3] = {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top}};
    Polyline(dc, p1, 3);
    SelectObject(dc, b);
    POINT p2[3] = {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}};
    Polyline(dc, p2, 3);
    SelectObject(dc, old);
    DeleteObject(a);
    DeleteObject(b);
}
} // namespace

void listTileSunken(HDC dc, const RECT& r)
{
    frameRect(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
}

void listTileRaised(HDC dc, const RECT& r)
{
    frameRect(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void listTileFace(HDC dc, const RECT& tile, const RECT& picture, BOOL selected, BOOL pressed, BOOL hot)
{
    patFillRect(dc, GetSysColor(COLOR_BTNFACE), tile);
    if (selected || pressed) {
        RECT band = picture;
        InflateRect(&band, -1, -1);
        HBRUSH halftone = uiCreateHalftoneBrush();
        HGDIOBJ old = SelectObject(dc, halftone);
        PatBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, PATCOPY);
        SelectObject(dc, old);
        DeleteObject(halftone);
        listTileSunken(dc, picture);
    } else if (hot) {
        listTileRaised(dc, picture);
    }
}
