// What the editors' lists of open patterns and motifs share: an 85 x 85 pixel tile with a picture
// part above a name strip, on the button face, whose picture part shows the tile's state; the
// hidden vertical scroll bar and the one-tool tooltip a list makes when it is created; the column
// of tiles drawn into its back buffer and the copy of that buffer to the screen; its tip texts;
// and the removal of a listed file after asking.
#pragma once

#include <windows.h>

#include <functional>

class CScrollBar;
class CToolTipCtrl;
class CWnd;

// A one-pixel frame: the shadow colour left and top, the highlight right and bottom.
void listTileSunken(HDC dc, const RECT& r);
// The same frame the other way round.
void listTileRaised(HDC dc, const RECT& r);
// The tile's face: the button face over the whole tile; when selected or pressed, the picture
// rectangle's inside (1 pixel in) in the half-tone brush and a sunken frame around it; otherwise,
// when hot, a raised frame.
void listTileFace(HDC dc, const RECT& tile, const RECT& picture, BOOL selected, BOOL pressed, BOOL hot);

// A new hidden vertical scroll bar (id 0) along the right edge of the list (the caller's), and the
// tooltip created and activated with one tool for the whole list, whose text is "test".
CScrollBar* listCreateBarAndTip(CWnd* list, CToolTipCtrl* tip);
// The list's client width less the scroll bar's when it is shown.
int listUsableWidth(HWND list, BOOL barShown);
// The list's column of count tiles drawn into its back buffer (width x height): the button face,
// then each tile in sight, drawn by drawTile(dc, i) into the tile bitmap (a tile's side square;
// the dialog font, black text on a transparent background) and copied to its place, the column
// scrolled up by scroll pixels.
void listDrawTiles(HWND list, HBITMAP back, HBITMAP tile, int width, int height, int count, long long scroll,
                   const std::function<void(HDC dc, int i)>& drawTile);
// WM_PAINT: the back buffer's usable width (client height high) copied to the list.
void listPaintBackBuffer(HWND list, HBITMAP back, int usableWidth);
// Gives the tooltip a new text: the tip is hidden, the text cut to 79 characters, and tips up to
// 1000 pixels wide allowed.
void listSetTipText(CToolTipCtrl* tip, CWnd* list, const char* text);
// Asks whether to remove the file (string 18089) and removes it on Yes. 1 when it was removed; 0
// for No, or, with a beep and the developer trace, when it could not be removed.
int listRemoveFileAsked(const char* path, const char* failureTrace);
