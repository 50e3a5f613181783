/*
 * Converts the clipboard's picture and passes the resulting bitmap either to the application as a
 * new design or, after a modal dialog, to a document as its background. Both commands convert
 * first and close the clipboard before anything else happens, so other programs can use it while
 * the dialog is open. The dialog borrows the bitmap for its preview and writes the user's choices
 * straight into the shared paste settings. Whoever holds the bitmap when a command stops early
 * deletes it.
 */
#include "Zuvo/docview/clippaste.h"

#include "Zuvo/docview/clipplace.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"

#include <cstdlib>

namespace
{
// Set through pasteSetConverter; while it is null, convertClipboardPicture still opens and closes
// the clipboard but returns null.
PasteConverter converter = NULL;

// These ids must match the controls in the paste image dialog's template.
enum : int {
    kFitButton = 1341,
    kActualSizeButton = 1342,
    kProportionsBox = 1343,
    kCentreBox = 1344,
    kPreview = 1345,
};

// The clipboard's picture converted, or null when the clipboard cannot be opened, holds no
// picture or the conversion fails. The data belongs to the clipboard and may be freed by another
// program once the clipboard is closed, so it is converted before closing.
HBITMAP convertClipboardPicture(int* resolutionX, int* resolutionY)
{
    // Only one program can have the clipboard open at a time, so this can fail at any moment. Once
    // it succeeds, CloseClipboard must be reached.
    if (!OpenClipboard(NULL))
        return NULL;
    HBITMAP bitmap = NULL;
    // Windows also derives CF_DIB from CF_BITMAP and CF_DIBV5, so pictures offered in those
    // formats are found here too.
    HANDLE data = GetClipboardData(CF_DIB);
    if (data != NULL) {
        SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
        if (converter != NULL)
            bitmap = converter((HGLOBAL)data, resolutionX, resolutionY);
        SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    }
    CloseClipboard();
    return bitmap;
}

// Does nothing for a null window, so a control absent from the template is skipped.
void setTextFromString(HWND window, UINT id)
{
    char text[256];
    if (window != NULL && LoadStringBuf(id, text, sizeof text) > 0 && text[0] != '\0')
        SetWindowTextA(window, text);
}
} // namespace

void pasteSetConverter(PasteConverter c)
{
    converter = c;
}

int pasteImageAsDesign()
{
    int rx = 0, ry = 0;
    HBITMAP bitmap = convertClipboardPicture(&rx, &ry);
    if (bitmap == NULL)
        return 0;
    CAppLink* app = appLink();
    if (app == NULL) {
        // The bitmap has no taker yet on this path, so it is deleted here; after the hand-over
        // below it must not be touched.
        DeleteObject(bitmap);
        return 0;
    }
    app->NewDocumentFromBitmap(bitmap);
    return 1;
}

int pasteImageAsBackground(CZuvoDoc* doc)
{
    if (doc == NULL)
        return 0;
    int rx = 0, ry = 0;
    HBITMAP bitmap = convertClipboardPicture(&rx, &ry);
    if (bitmap == NULL)
        return 0;
    CWnd* main = AfxGetMainWnd();
    if (pasteImageDialog(main != NULL ? main->m_hWnd : NULL, bitmap) != 0) {
        DeleteObject(bitmap);
        return 0;
    }
    return doc->PasteBackImage(bitmap, rx, ry);
}

int pasteImageDialog(HWND owner, HBITMAP bitmap)
{
    // The call returns only once the dialog has closed, so the preview can borrow the bitmap
    // without a copy.
    INT_PTR result = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_PASTE_IMAGE), owner,
                                     pasteImageDlgProc, (LPARAM)bitmap);
    // IDCANCEL and the failure results 0 and -1 all become -1, so a dialog that could not be shown
    // counts as cancelled.
    return result == IDOK ? 0 : -1;
}

int pasteImageDlgTexts(HWND dialog)
{
    setTextFromString(dialog, 15300);
    const UINT texts[][2] = {{kFitButton, 15301}, {kActualSizeButton, 15302}, {kProportionsBox, 15303},
                             {kCentreBox, 15304}, {kPreview, 15600},          {IDOK, 15601},
                             {IDCANCEL, 15602}};
    for (const auto& t : texts)
        setTextFromString(GetDlgItem(dialog, t[0]), t[1]);
    return 0;
}

INT_PTR CALLBACK pasteImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    PasteSettings* settings = pasteSettings();
    if (message == WM_INITDIALOG) {
        pasteImageDlgTexts(dialog);
        if (HWND preview = GetDlgItem(dialog, kPreview)) {
            // The bitmap is stored before the procedure is swapped, because pastePreviewWndProc
            // takes it from the user data when painting.
            SetWindowLongPtrA(preview, GWLP_USERDATA, lParam);
            SetWindowLongPtrA(preview, GWLP_WNDPROC, (LONG_PTR)pastePreviewWndProc);
        }
        bool fit = settings->mode == kPasteFit;
        CheckDlgButton(dialog, kFitButton, fit ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kActualSizeButton, fit ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(dialog, kProportionsBox, settings->keepProportions ? BST_CHECKED : BST_UNCHECKED);
        // pastePlace reads keepProportions only when fitting, so the box is greyed for actual
        // size.
        EnableWindow(GetDlgItem(dialog, kProportionsBox), fit);
        CheckDlgButton(dialog, kCentreBox, settings->centre ? BST_CHECKED : BST_UNCHECKED);
    } else if (message == WM_COMMAND) {
        int id = LOWORD(wParam);
        int code = HIWORD(wParam);
        // The settings change as the user clicks, so they stay changed when the dialog is
        // cancelled.
        if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
            if (id == kFitButton || id == kActualSizeButton) {
                settings->mode = id == kActualSizeButton ? kPasteActualSize : kPasteFit;
                EnableWindow(GetDlgItem(dialog, kProportionsBox), id != kActualSizeButton);
            } else if (id == kProportionsBox) {
                // The box has to toggle itself; this only reads the state it has after the click.
                settings->keepProportions = IsDlgButtonChecked(dialog, kProportionsBox) == BST_CHECKED;
            } else if (id == kCentreBox) {
                settings->centre = IsDlgButtonChecked(dialog, kCentreBox) == BST_CHECKED;
            }
        }
        // The notification code is not checked: Enter and Escape also arrive as IDOK and IDCANCEL
        // commands and close the dialog like the buttons.
        if (id == IDOK || id == IDCANCEL)
            EndDialog(dialog, id);
    }
    return 0;
}

LRESULT CALLBACK pastePreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBITMAP bitmap = (HBITMAP)GetWindowLongPtrA(window, GWLP_USERDATA);
        BITMAP info;
        PasteRect place;
        // The tests run left to right: GetObjectA must fill info before pastePreviewRect uses its
        // sides.
        if (bitmap == NULL || GetObjectA(bitmap, sizeof info, &info) == 0 ||
            pastePreviewRect(info.bmWidth, std::abs(info.bmHeight), client.right, client.bottom, &place) !=
                0) {
            PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
        } else {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, bitmap);
            StretchBlt(dc, place.x, place.y, place.width, place.height, memory, 0, 0, info.bmWidth,
                       std::abs(info.bmHeight), SRCCOPY);
            // The bitmap is taken out of the memory context before that is deleted; GDI will not
            // delete a bitmap still selected into a context.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &paint);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
