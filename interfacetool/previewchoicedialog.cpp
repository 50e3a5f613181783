/*
 * Runs a modal dialog that offers seven preview choices and keeps the last accepted one in a
 * static record. On opening, init replaces two template placeholders with a status bar and a
 * subclassed static control that serves as the preview area, with a scroll bar beside it. The area
 * owns an off-screen bitmap, created when first asked for or painted and freed when the area is
 * destroyed. Painting only copies that bitmap to the screen, so anything to be shown has to be
 * drawn into the bitmap, which PREVIEW_GET_BITMAP hands out.
 */
#include "interfacetool/previewchoicedialog.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "platform/mfc/afxwin.h"

#include <commctrl.h>

namespace
{
// The button and the bitmap resource share the number 1571 without conflict, since control ids and
// resource ids are looked up separately.
const int kPictureButton = 1571, kPicture = 1571, kChoices = 1573, kPreview = 1493, kStatus = 1494;
const int kChoiceCount = 7;

// Only the choice outlives a dialog. Both bitmaps belong to this record and are deleted and reset
// to NULL as their windows are destroyed.
struct PreviewChoice {
    int choice; // 0..6, kept for the next opening
    HBITMAP image;
    HBITMAP picture;
    WNDPROC staticProc;
};
PreviewChoice preview = {0, NULL, NULL, NULL};

// Creates the bitmap on first use and returns the same one afterwards. The caller gets a borrowed
// handle that must not be deleted and is valid until the area is destroyed.
HBITMAP previewImage(HWND area)
{
    if (preview.image == NULL) {
        RECT client;
        GetClientRect(area, &client);
        HDC screen = GetDC(area);
        // Made compatible with the window's DC, because a new memory DC holds a monochrome bitmap
        // and would yield another. An empty client area is raised to 1 by 1 pixel.
        preview.image = CreateCompatibleBitmap(screen, client.right > 0 ? client.right : 1,
                                               client.bottom > 0 ? client.bottom : 1);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, preview.image);
        FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // A bitmap can be selected into only one DC at a time, so it is released here for
        // previewChoicePaint and other users.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(area, screen);
    }
    return preview.image;
}

LRESULT CALLBACK previewAreaProc(HWND area, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PREVIEW_GET_BITMAP:
        return (LRESULT)previewImage(area);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(area, &ps);
        RECT client;
        GetClientRect(area, &client);
        previewChoicePaint(dc, client, previewImage(area));
        EndPaint(area, &ps);
        return 0;
    }
    case WM_DESTROY:
        if (preview.image != NULL)
            DeleteObject(preview.image);
        preview.image = NULL;
        break;
    }
    return CallWindowProcA(preview.staticProc, area, message, wParam, lParam);
}

// Returns the placeholder's position in the dialog's client coordinates and destroys it, which
// frees its id for the window that takes its place. A missing placeholder gives an empty
// rectangle.
RECT placeholderRect(HWND dialog, int id)
{
    RECT r = {0, 0, 0, 0};
    HWND placeholder = GetDlgItem(dialog, id);
    if (placeholder != NULL) {
        GetWindowRect(placeholder, &r);
        MapWindowPoints(NULL, dialog, (POINT*)&r, 2);
        DestroyWindow(placeholder);
    }
    return r;
}

BOOL init(HWND dialog)
{
    HINSTANCE resources = AfxGetResourceHandle();
    for (int i = 0; i < kChoiceCount; i++) {
        char text[256] = "";
        // The seven strings must have consecutive ids in list order, since the list index is the
        // choice that is remembered.
        LoadStringBuf(IDS_SEQ_MODE_BLOCKS + i, text, sizeof text);
        SendDlgItemMessageA(dialog, kChoices, CB_ADDSTRING, 0, (LPARAM)text);
    }
    preview.picture = LoadBitmapA(resources, MAKEINTRESOURCEA(kPicture));
    // The button only displays the bitmap and does not take ownership, so the dialog deletes it in
    // WM_DESTROY.
    SendDlgItemMessageA(dialog, kPictureButton, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)preview.picture);

    RECT status = placeholderRect(dialog, kStatus);
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | WS_BORDER, status.left,
                               status.top, status.right - status.left, status.bottom - status.top, dialog,
                               (HMENU)(INT_PTR)kStatus, GetModuleHandleA(NULL), NULL);
    // A right edge of -1 makes the single part reach to the end of the bar.
    int parts[1] = {-1};
    SendMessageA(bar, SB_SETPARTS, 1, (LPARAM)parts);

    RECT area = placeholderRect(dialog, kPreview);
    int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    // The placeholder's width is shared with the scroll bar: with 300 pixels and a scroll bar 17
    // wide, the picture gets 283 and the bar the rest.
    HWND picture = CreateWindowExA(WS_EX_CLIENTEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE, area.left, area.top,
                                   area.right - area.left - scrollWidth, area.bottom - area.top, dialog,
                                   (HMENU)(INT_PTR)kPreview, GetModuleHandleA(NULL), NULL);
    preview.staticProc = (WNDPROC)SetWindowLongPtrA(picture, GWLP_WNDPROC, (LONG_PTR)previewAreaProc);
    CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, area.right - scrollWidth, area.top,
                    scrollWidth, area.bottom - area.top, dialog, NULL, GetModuleHandleA(NULL), NULL);

    if (preview.choice < 0 || preview.choice >= kChoiceCount)
        preview.choice = 0;
    SendDlgItemMessageA(dialog, kChoices, CB_SETCURSEL, (WPARAM)preview.choice, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kChoices, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, kChoices));
    // Done after the new windows exist, so that they are among the dialog's children by then.
    uiSetChildFonts(dialog, uiGetDialogFont());
    return TRUE;
}

INT_PTR CALLBACK previewChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return init(dialog);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            LRESULT chosen = SendDlgItemMessageA(dialog, kChoices, CB_GETCURSEL, 0, 0);
            // With nothing selected the index is -1, and the earlier choice is kept. Cancel does
            // not reach this at all.
            if (chosen >= 0 && chosen < kChoiceCount)
                preview.choice = (int)chosen;
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    case WM_DESTROY:
        if (preview.picture != NULL)
            DeleteObject(preview.picture);
        preview.picture = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}
} // namespace

// Copies pixels one to one from the bitmap's top left corner, without scaling, so the bitmap
// should be as large as client.
void previewChoicePaint(HDC dc, const RECT& client, HBITMAP image)
{
    if (image == NULL) {
        FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image);
    BitBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, source, 0, 0,
           SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

int previewChoiceDialogShow(HWND parent, CDocument* document)
{
    // The class is checked before the cast below, which itself checks nothing.
    if (!IsWindow(parent) || document == NULL || !document->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
        return -1;
    CDudList* stitches = ((CZuvoDoc*)document)->GetStiList();
    if (stitches == NULL || stitches->GetSize() < 1)
        return -1;
    return (int)DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_PREVIEW), parent,
                                previewChoiceProc, 0);
}
