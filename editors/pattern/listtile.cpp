/*
 * Draws the tile lists off screen and serves their scroll bar, tooltip and file removal. One small
 * bitmap is painted by the caller's callback for each tile in sight and copied into the back
 * buffer; painting the window later only copies that buffer. A changed tile therefore shows only
 * after the buffer has been drawn again and the window repainted.
 */
#include "editors/pattern/listtile.h"

#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/uicontrols.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patlistmath.h"
#include "platform/debuglog.h"
#include "platform/mfc/afxexception.h"
#include "platform/mfc/afxfile.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

namespace
{
void frameRect(HDC dc, const RECT& r, COLORREF first, COLORREF second)
{
    HPEN a = CreatePen(PS_SOLID, 1, first), b = CreatePen(PS_SOLID, 1, second);
    HGDIOBJ old = SelectObject(dc, a);
    // Polyline leaves out its last point, so the end points lie one pixel beyond the frame. For
    // (0, 0)-(10, 10) the first colour covers column 0 and row 0 up to x = 9; the second then
    // covers row 9 and column 9, taking the corners (0, 9) and (9, 0).
    POINT p1[3] = {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top}};
    Polyline(dc, p1, 3);
    SelectObject(dc, b);
    POINT p2[3] = {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}};
    Polyline(dc, p2, 3);
    // GDI does not delete a pen that is still selected, so the old one goes back first.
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
    // Selection and pressing win over hot: a selected tile under the mouse stays sunken.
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

CScrollBar* listCreateBarAndTip(CWnd* list, CToolTipCtrl* tip)
{
    RECT client;
    list->GetClientRect(&client);
    // listUsableWidth subtracts this same metric; the two must change together or tiles would run
    // under the bar or leave a gap.
    const int s = GetSystemMetrics(SM_CYVSCROLL);
    CScrollBar* bar = new CScrollBar;
    const RECT at = {client.right - s, 0, client.right, client.bottom};
    bar->Create(WS_CHILD | SBS_VERT | SBS_RIGHTALIGN, at, list, 0);
    tip->Create(list);
    tip->Activate(TRUE);
    tip->AddTool(list, "test");
    return bar;
}

int listUsableWidth(HWND list, BOOL barShown)
{
    RECT c = {0, 0, 0, 0};
    if (list != NULL)
        ::GetClientRect(list, &c);
    return c.right - c.left - (barShown ? GetSystemMetrics(SM_CYVSCROLL) : 0);
}

void listDrawTiles(HWND list, HBITMAP back, HBITMAP tile, int width, int height, int count, long long scroll,
                   const std::function<void(HDC dc, int i)>& drawTile)
{
    HDC client = ::GetDC(list);
    // The window's DC serves only as the model for the two memory DCs and is released at once.
    HDC backDc = CreateCompatibleDC(client), tileDc = CreateCompatibleDC(client);
    ::ReleaseDC(list, client);
    HGDIOBJ oldBack = SelectObject(backDc, back), oldTile = SelectObject(tileDc, tile);
    SetBkMode(tileDc, TRANSPARENT);
    SetTextColor(tileDc, RGB(0, 0, 0));
    HGDIOBJ oldFont = SelectObject(tileDc, uiGetDialogFont());
    patFillRect(backDc, GetSysColor(COLOR_BTNFACE), RECT{0, 0, width, height});
    const int x0 = patListTileLeft(width);
    long long y = kPatListGap;
    for (int i = 0; i < count; i++, y += kPatListPitch) {
        // The position stays 64-bit until the test below has held it between minus one tile and
        // the height; only then is it narrowed to int.
        const long long top = y - scroll;
        if (top + kPatListTile < 0 || top > height)
            continue; // out of sight
        // The one tile bitmap is reused without being cleared, so drawTile must cover the whole
        // tile or pixels of the previous one show through.
        drawTile(tileDc, i);
        BitBlt(backDc, x0, (int)top, kPatListTile, kPatListTile, tileDc, 0, 0, SRCCOPY);
    }
    SelectObject(tileDc, oldFont);
    // A bitmap can be selected into only one DC at a time, so both are released here;
    // listPaintBackBuffer selects the back buffer again.
    SelectObject(tileDc, oldTile);
    SelectObject(backDc, oldBack);
    DeleteDC(tileDc);
    DeleteDC(backDc);
}

void listPaintBackBuffer(HWND list, HBITMAP back, int usableWidth)
{
    PAINTSTRUCT ps;
    // BeginPaint runs even without a back buffer, because it validates the update region;
    // otherwise WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(list, &ps);
    if (back != NULL) {
        RECT c;
        ::GetClientRect(list, &c);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, back);
        BitBlt(dc, 0, 0, usableWidth, c.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    ::EndPaint(list, &ps);
}

void listSetTipText(CToolTipCtrl* tip, CWnd* list, const char* text)
{
    // The tip holds 79 characters and its terminator.
    char cut[80];
    lstrcpynA(cut, text, sizeof cut);
    tip->Pop();
    tip->UpdateTipText(cut, list);
    tip->SetMaxTipWidth(1000);
}

int listRemoveFileAsked(const char* path, const char* failureTrace)
{
    char question[300];
    LoadStringDefault(18089, question, sizeof question, "Remove the selected file from the disk?");
    // The program's message boxes carry its own caption (string 18090 is not shown).
    if (AfxMessageBox(question, MB_ICONWARNING | MB_YESNO) != IDYES)
        return 0;
    // CFile::Remove reports failure by throwing, and a caught MFC exception has to be freed with
    // its own Delete.
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        e->Delete();
        appMessageBeep((UINT)-1);
        debugLogTrace3("%s", failureTrace);
        return 0;
    }
    return 1;
}
