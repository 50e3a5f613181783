/*
 * Runs the platform's open and save dialogs for designs and extends them through hook procedures
 * with a preview square, a panel of design values and a list of machine-disk entries. For opening,
 * openHook builds the extra controls in two steps, then swaps panels and views on a type change
 * and refills preview and values on a selection change. Both hooks work on file-level variables,
 * so one dialog can run at a time; a few of these, such as the panel state and the machine key,
 * outlive the dialog. A disk choice comes back through selectedName and selectedEntry, a normal
 * file through the path buffer.
 */
#include "interfacetool/filedialogs/designfiledialog.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/uicontrols.h"
#include "files/designdata.h"
#include "files/designinfo.h"
#include "files/win32/dinfopicture.h"
#include "interfacetool/core/designfiletypes.h"
#include "interfacetool/filedialogs/iconlist.h"
#include "interfacetool/filedialogs/previewcache.h"
#include "machine/mdiskfdr.h"
#include "machine/mdiskfmc.h"
#include "machine/mdiskmelco.h"
#include "machine/mdiskzsk.h"
#include "platform/designoptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/appmessages.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Controls of the platform dialog.
enum {
    kFileList = 1120,
    kShellView = 1121,
    kTypeBox = 1136,
    kLookIn = 1137,
    kLookInLabel = 1091,
    kTypeLabel = 1089,
    kNameEdit = 1152,
    kNameCombo = 1148,
};
// Controls the hooks add.
enum {
    kOpenButton = 16,
    kRereadButton = 17,
    kDriveBox = 18,
    kToggle = 19,
    kPreview = 20,
    // Browse is a child of the native panel, so its click arrives in nativePanelProc and not in
    // openCommand.
    kBrowse = 6272,
};
// Templates and their controls.
enum {
    kNativePanel = 1100,
    kMachinePanel = 1205,
    kSaveChild = 1280,
    kImportBox = 1206,
    kMachineHidden = 1207,
    kKeepBackground = 1299,
};
// The save template's labels (the last two hidden) and the design's values beside them.
enum {
    kSaveWidthLabel = 1281,
    kSaveHeightLabel = 1282,
    kSaveStitchesLabel = 1283,
    kSaveColoursLabel = 1284,
    kSaveChangesLabel = 1285,
    kSaveCreatedLabel = 1286,
    kSaveSavedLabel = 1287,
    kSaveHiddenLabel1 = 1288,
    kSaveHiddenLabel2 = 1289,
    kSaveStitches = 1290,
    kSaveWidth = 1291,
    kSaveHeight = 1292,
    kSaveColours = 1293,
    kSaveChanges = 1294,
    kSaveCreated = 1295,
    kSaveSaved = 1296,
};

// readDisk reserves 1024 names of 256 bytes as one block of 262144 bytes; a name, its terminator
// included, has to fit its slot.
constexpr int kDiskSlots = 1024;
constexpr int kDiskNameSize = 256;

// ---- Process-wide state ----
int currentKey = 1;
// Index of the chosen entry in the disk listing, -1 for none. It is kept after the dialog ends so
// that openDlgGetMachineFormat can report it.
int selectedEntry = -1;
// A non-empty name means that a disk entry is chosen: designOpenDialog then returns it in place of
// a file path. It must therefore be cleared whenever the shell view comes back.
char selectedName[256] = "";
// One-based filter index. Values up to kOpenDesignRows are design types with the native panel,
// larger ones are machine types with the machine panel.
int lastType = 1;
// Kept between dialogs, so the next open dialog starts with the panel as the user left it.
bool panelShown = true;
// Measured in openInit before applyDialogFont uses it; the 20 is just the starting value.
int nameEditHeight = 20;
bool importOption = true;
bool keepBackground = true;
// Zero-based row of the save filter, one less than the platform's nFilterIndex.
int saveType = 0;
// Outer size of the dialog with its panel shown, computed by setExpandedSize and applied by
// showOrParkPanel.
SIZE expandedSize = {0, 0};
// In client coordinates of the dialog. Both panels share it, which works because one is destroyed
// before the other is created.
RECT panelRect = {0, 0, 0, 0};
// Lives for the length of one designOpenDialog call, which creates and frees it; openSelChange
// reads files into it.
DesignInfo* sharedInfo = nullptr;
// Owned here. Replace it through clearPreview, which deletes the old bitmap; the preview square
// deletes the last one when it is destroyed.
HBITMAP preview = NULL;
bool endedByBrowse = false; // the running open dialog was ended by Browse
DesignBrowserHook browserHook = nullptr;
// When set, it answers in place of the platform dialogs, and none of the hook procedures run.
DesignDialogAnswer answerHook = nullptr;

// ---- What one open dialog holds while it runs ----
HWND previewSquare = NULL;
// The static control's own procedure, to which previewProc passes whatever it does not handle.
WNDPROC previewOldProc = NULL;
HWND nativePanel = NULL;
HWND machinePanel = NULL;
IconList* diskList = nullptr;
// Points at the structure on designOpenDialog's stack, so it is valid from WM_INITDIALOG until
// WM_DESTROY sets it back to null.
OPENFILENAMEA* runningOfn = nullptr;

// The file-name field: the edit 1152 where the dialog has one, else the combo box 1148.
int nameBoxId(HWND dialog)
{
    return GetDlgItem(dialog, kNameEdit) != NULL ? kNameEdit : kNameCombo;
}
HWND nameBox(HWND dialog)
{
    return GetDlgItem(dialog, nameBoxId(dialog));
}
void setNameText(HWND dialog, const char* text)
{
    SendMessageA(dialog, CDM_SETCONTROLTEXT, nameBoxId(dialog), (LPARAM)text);
}

// A control's rectangle in the dialog's client coordinates (empty without the control).
RECT rectIn(HWND dialog, HWND control)
{
    RECT r = {0, 0, 0, 0};
    if (control == NULL)
        return r;
    GetWindowRect(control, &r);
    // Maps both corners in one call, the rectangle being read as two points, from screen to client
    // coordinates.
    MapWindowPoints(NULL, dialog, (POINT*)&r, 2);
    return r;
}
RECT itemRect(HWND dialog, int id)
{
    return rectIn(dialog, GetDlgItem(dialog, id));
}

// The rectangle is in client coordinates of the window's parent; MoveWindow wants a width and
// height, hence the differences.
void moveTo(HWND window, const RECT& r, BOOL repaint = TRUE)
{
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

// Sets each (control, string) pair's text, only when the string is not empty.
void setTexts(HWND window, const int (*pairs)[2], int count)
{
    char text[256];
    for (int i = 0; i < count; i++)
        if (LoadStringBuf(pairs[i][1], text, sizeof text) > 0)
            SetDlgItemTextA(window, pairs[i][0], text);
}
void setTitle(HWND window, UINT id)
{
    char text[256];
    if (LoadStringBuf(id, text, sizeof text) > 0)
        SetWindowTextA(window, text);
}

// The dialog's own font for the children of `window`, without redraw; single-line edits take the
// height of the dialog's file-name field + 2.
void applyDialogFont(HWND window, HWND dialog)
{
    HFONT font = (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0);
    for (HWND child = GetWindow(window, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageA(child, WM_SETFONT, (WPARAM)font, FALSE);
        char cls[32] = "";
        GetClassNameA(child, cls, sizeof cls);
        // Multi-line edits keep the height of their template. A single-line one becomes 22 pixels
        // high when the name field measures 20.
        if (lstrcmpiA(cls, "Edit") == 0 && !(GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE)) {
            RECT r = rectIn(window, child);
            MoveWindow(child, r.left, r.top, r.right - r.left, nameEditHeight + 2, FALSE);
        }
    }
}

void clearPreview()
{
    if (preview != NULL)
        DeleteObject(preview);
    // Setting the handle to null keeps a later call, or the square's WM_DESTROY, from deleting the
    // same bitmap twice.
    preview = NULL;
    if (previewSquare != NULL)
        InvalidateRect(previewSquare, NULL, TRUE);
}

// ---- Preview square ----

LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The square has a sizing frame; reporting every point as client area keeps the user from
    // dragging that frame.
    case WM_NCHITTEST:
        return HTCLIENT;
    // WM_PAINT fills the whole client area itself, so erasing first would add nothing but flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        BITMAP info;
        // The size test also guards the divisions by w and h below.
        if (preview != NULL && GetObjectA(preview, sizeof info, &info) != 0 && info.bmWidth > 0 &&
            info.bmHeight > 0) {
            const int cw = client.right, ch = client.bottom;
            const int w = info.bmWidth, h = info.bmHeight;
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, preview);
            // Comparing the smaller client side with the larger bitmap side means that an unscaled
            // bitmap fits in both directions.
            const int smaller = cw < ch ? cw : ch, larger = w > h ? w : h;
            if (smaller < larger) {
                SetStretchBltMode(dc, COLORONCOLOR);
                if (w > h) {
                    // Scales to the full width and keeps the proportions: a 200 x 100 bitmap in a
                    // 100 x 100 square becomes 100 x 50, drawn 25 pixels down. The product is
                    // formed in 64 bits so that large bitmaps cannot overflow it.
                    const int fitted = (int)((long long)cw * h / w);
                    StretchBlt(dc, 0, (ch - fitted) / 2, cw, fitted, memory, 0, 0, w, h, SRCCOPY);
                } else {
                    const int fitted = (int)((long long)ch * w / h);
                    StretchBlt(dc, (cw - fitted) / 2, 0, fitted, ch, memory, 0, 0, w, h, SRCCOPY);
                }
            } else {
                // The bitmap fits as it is and is centred: 60 pixels wide in a client of 100, it
                // starts at 20.
                BitBlt(dc, (cw - w) / 2, (ch - h) / 2, w, h, memory, 0, 0, SRCCOPY);
            }
            // The bitmap must leave the memory context before clearPreview can delete it, as a
            // selected bitmap cannot be deleted.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY: {
        if (preview != NULL)
            DeleteObject(preview);
        preview = NULL;
        // previewOldProc itself keeps its value, because WM_NCDESTROY still arrives after this
        // message and is passed on through it. previewSquare is cleared so that clearPreview no
        // longer invalidates a dead window.
        WNDPROC old = previewOldProc;
        previewSquare = NULL;
        return CallWindowProcA(old, window, message, wParam, lParam);
    }
    }
    return CallWindowProcA(previewOldProc, window, message, wParam, lParam);
}

// Ends a label two pixels before the control it names, where the platform's layout or ours
// put the control over the label's box (the label's text is short enough for what is left).
void endLabelBefore(HWND parent, HWND label, HWND control)
{
    if (label == NULL || control == NULL)
        return;
    RECT l = rectIn(parent, label);
    const RECT c = rectIn(parent, control);
    // The two boxes share a row when their vertical ranges overlap; a label above or below the
    // control is left alone.
    const bool sameRow = l.top < c.bottom && c.top < l.bottom;
    // A label from 10 to 80 before a control starting at 70 is cut to end at 68; one ending at 68
    // or earlier stays as it is.
    if (sameRow && l.left < c.left && l.right > c.left - 2) {
        l.right = c.left - 2;
        moveTo(label, l, FALSE);
    }
}

// Gap between the file list and the preview square.
constexpr int kPreviewGap = 8;

// Narrows the file list placeholder and puts the preview square beside it, at the list's right
// edge: the list keeps all the width left of the square (its left edge stays where the platform
// put it, right of the places bar when there is one).
void makePreviewSquare(HWND dialog)
{
    // Created with a dummy size of 10 x 10, since its real place follows from the file list's
    // rectangle read below.
    previewSquare =
        CreateWindowExA(WS_EX_CLIENTEDGE, "static", "", WS_CHILD | WS_VISIBLE | WS_THICKFRAME, 0, 0, 10, 10,
                        dialog, (HMENU)(INT_PTR)kPreview, GetModuleHandleA(NULL), NULL);
    // Takes over the static control's messages and keeps the old procedure for those that
    // previewProc passes on.
    if (previewSquare != NULL)
        previewOldProc = (WNDPROC)SetWindowLongPtrA(previewSquare, GWLP_WNDPROC, (LONG_PTR)previewProc);
    HWND list = GetDlgItem(dialog, kFileList);
    if (list == NULL)
        return;
    const RECT r = rectIn(dialog, list);
    const int h = r.bottom - r.top;
    // The square's side is the list's height. For a list from 10 to 410 that is 150 high, the list
    // becomes 242 wide and ends at 252, and the square covers 260 to 410.
    MoveWindow(list, r.left, r.top, r.right - h - kPreviewGap - r.left, h, TRUE);
    if (previewSquare != NULL)
        MoveWindow(previewSquare, r.right - h, r.top, h, h, TRUE);
    endLabelBefore(dialog, GetDlgItem(dialog, kLookInLabel), GetDlgItem(dialog, kLookIn));
    // The type's label, two lines high, would reach into the panel under the type box.
    HWND typeLabel = GetDlgItem(dialog, kTypeLabel);
    const RECT type = itemRect(dialog, kTypeBox);
    RECT label = rectIn(dialog, typeLabel);
    if (typeLabel != NULL && label.bottom > type.bottom) {
        label.bottom = type.bottom;
        moveTo(typeLabel, label, FALSE);
    }
}

// ---- Panels ----

void setValue(HWND panel, int id, const char* text)
{
    // Tolerates a missing panel, so callers may blank or fill values while the machine panel is up
    // or when the native one could not be created.
    if (panel != NULL)
        SetDlgItemTextA(panel, id, text);
}

// The ids 1110 to 1118 are the value fields of the native panel, which fillNativePanel writes;
// both have to change together when a field is added.
void blankNativeValues()
{
    for (int id = 1110; id <= 1118; id++)
        setValue(nativePanel, id, "");
}

void fillNativePanel(DesignInfo* info)
{
    char text[400];
    float width = 0, height = 0;
    dinfoGetSize(info, &width, &height);
    // The size is divided by 25.4 for inches, so 50.8 is shown as 2.00. The format pads on the
    // right to seven characters.
    if (optIsInchUnit()) {
        width = width / 25.4f;
        height = height / 25.4f;
    }
    snprintf(text, sizeof text, "%-7.2f", width);
    setValue(nativePanel, 1110, text);
    snprintf(text, sizeof text, "%-7.2f", height);
    setValue(nativePanel, 1111, text);
    int32_t counts[3] = {0, 0, 0};
    dinfoGetCounts(info, &counts[0], &counts[1], &counts[2]);
    // The third count goes to 1118, because 1114 to 1117 hold the dates and comments.
    const int countIds[3] = {1112, 1113, 1118};
    for (int i = 0; i < 3; i++) {
        snprintf(text, sizeof text, "%ld", (long)counts[i]);
        setValue(nativePanel, countIds[i], text);
    }
    DesignTime created = {}, saved = {};
    dinfoGetDates(info, &created, &saved);
    snprintf(text, sizeof text, "%04d-%02d-%02d", created.year, created.month, created.day);
    setValue(nativePanel, 1114, text);
    snprintf(text, sizeof text, "%04d-%02d-%02d", saved.year, saved.month, saved.day);
    setValue(nativePanel, 1115, text);
    char first[400] = "", third[400] = "";
    // The second comment is not shown on the panel, so no buffer is passed for it.
    dinfoGetComments(info, first, sizeof first, NULL, 0, third, sizeof third);
    setValue(nativePanel, 1116, first);
    setValue(nativePanel, 1117, third);
    // Frees the bitmap of the previous file before its handle is overwritten by the new thumbnail.
    clearPreview();
    preview = dinfoGetThumbnail(info);
    if (previewSquare != NULL)
        InvalidateRect(previewSquare, NULL, TRUE);
}

// Shows the panel at its rectangle with the dialog at its expanded size, or parks it.
void showOrParkPanel(HWND dialog, HWND panel)
{
    if (panel == NULL)
        return;
    // With the panel parked, the dialog's size is left alone here; the toggle in openCommand does
    // the shrinking itself.
    if (panelShown) {
        moveTo(panel, panelRect);
        SetWindowPos(dialog, NULL, 0, 0, expandedSize.cx, expandedSize.cy, SWP_NOMOVE | SWP_NOZORDER);
    } else {
        // Parking moves the panel out of view at zero size instead of hiding it, so the SW_SHOW
        // that follows in the create functions does not bring it up against the user's choice.
        MoveWindow(panel, -100, -100, 0, 0, TRUE);
    }
}

// The dialog's size with the panel shown: its bottom edge 8 pixels below the panel's last control.
// The frame and caption come from the dialog's styles: while the platform lays its dialog out,
// the window and client rectangles may not differ by them yet.
void setExpandedSize(HWND dialog, HWND panel, int lastId)
{
    RECT window;
    GetWindowRect(dialog, &window);
    const RECT last = rectIn(dialog, GetDlgItem(panel, lastId));
    // Uses the lower of the panel's bottom and its last control's bottom: with 400 and 390, the
    // client area becomes 408 high. AdjustWindowRectEx then adds frame and caption, and FALSE
    // stands for a dialog without a menu.
    RECT wanted = {0, 0, 0, std::max(last.bottom, rectIn(dialog, panel).bottom) + 8};
    AdjustWindowRectEx(&wanted, (DWORD)GetWindowLongA(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(dialog, GWL_EXSTYLE));
    // The width stays as the platform made it. The adjusted top is negative by the caption's
    // height, so the height must be taken as a difference.
    expandedSize.cx = window.right - window.left;
    expandedSize.cy = wanted.bottom - wanted.top;
}

// Moves a panel value to the name field's left or right edge (or both), keeping its top.
void alignValue(HWND panel, HWND dialog, int id, int side)
{
    HWND value = GetDlgItem(panel, id);
    if (value == NULL)
        return;
    RECT field = rectIn(dialog, nameBox(dialog));
    // The name field belongs to the dialog and the value to the panel, so the field is brought
    // into panel coordinates before the edges are compared.
    MapWindowPoints(dialog, panel, (POINT*)&field, 2);
    RECT r = rectIn(panel, value);
    const int width = r.right - r.left;
    // With the field from 100 to 300 and a value 60 wide, a negative side gives 100 to 160, a
    // positive one 240 to 300, and zero stretches it over 100 to 300.
    if (side < 0) {
        r.left = field.left;
        r.right = field.left + width;
    } else if (side > 0) {
        r.right = field.right;
        r.left = field.right - width;
    } else {
        r.left = field.left;
        r.right = field.right;
    }
    moveTo(value, r, FALSE);
}

INT_PTR CALLBACK nativePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == kBrowse) {
        HWND dialog = GetParent(panel);
        // Read by designOpenDialog once the platform call has returned, to treat this end as no
        // choice.
        endedByBrowse = true;
        // EndDialog merely marks the dialog for closing, so the browser hook below runs before
        // designOpenDialog returns to its caller.
        EndDialog(dialog, IDCANCEL);
        char folder[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof folder, folder);
        if (browserHook != nullptr)
            browserHook(lastType, folder);
        return TRUE;
    }
    return FALSE;
}

// Copies the box into importOption at every click, so the setting holds even when the dialog is
// then cancelled, and openDlgGetImportOption can report it after the panel is gone.
INT_PTR CALLBACK machinePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == kImportBox && HIWORD(wParam) == BN_CLICKED) {
        importOption = IsDlgButtonChecked(panel, kImportBox) == BST_CHECKED;
        return TRUE;
    }
    return FALSE;
}

// The panels sit below the file-type box, from the file list's left edge - 4.
POINT panelOrigin(HWND dialog)
{
    const RECT list = itemRect(dialog, kFileList);
    const RECT type = itemRect(dialog, kTypeBox);
    // A list starting at 12 and a type box ending at 300 put the panel at (8, 304).
    return {list.left - 4, type.bottom + 4};
}

// Builds the native panel under the type box. It needs the toggle button from openInit, whose
// column fixes the panel's right edge and the place of Browse. When the template cannot be created
// the dialog goes on without a panel.
void createNativePanel(HWND dialog)
{
    // openInitDone and openTypeChange may both ask for the panel; the second request keeps the
    // existing one.
    if (nativePanel != NULL)
        return;
    nativePanel = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kNativePanel), dialog,
                                     nativePanelProc, 0);
    if (nativePanel == NULL)
        return;
    static const int texts[][2] = {{1101, 15101}, {1102, 15102}, {1103, 15103}, {1104, 15104}, {1105, 15105},
                                   {1106, 15106}, {1107, 15107}, {1108, 15108}, {1109, 15109}};
    setTexts(nativePanel, texts, 9);
    const POINT origin = panelOrigin(dialog);
    const RECT toggle = itemRect(dialog, kToggle);
    const RECT ok = itemRect(dialog, IDOK);
    RECT own;
    GetWindowRect(nativePanel, &own);
    // The panel is widened to 8 pixels right of the toggle and keeps the height of its template.
    panelRect = {origin.x, origin.y, toggle.right + 8, origin.y + (own.bottom - own.top)};
    moveTo(nativePanel, panelRect, FALSE);
    // Browse sits in the toggle's column, one step below it.
    CreateWindowExA(0, "Button", "Browse", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                    toggle.left - panelRect.left, toggle.bottom - panelRect.top + (toggle.top - ok.bottom),
                    toggle.right - toggle.left, toggle.bottom - toggle.top, nativePanel,
                    (HMENU)(INT_PTR)kBrowse, GetModuleHandleA(NULL), NULL);
    // The values line up with the file-name field: one group at its left edge, one at its right,
    // and the two comments across its full width.
    for (int id : {1110, 1112, 1118, 1114})
        alignValue(nativePanel, dialog, id, -1);
    for (int id : {1111, 1113, 1115})
        alignValue(nativePanel, dialog, id, 1);
    for (int id : {1116, 1117})
        alignValue(nativePanel, dialog, id, 0);
    // Pairs of label and value. The labels are cut after the values have moved, since the values'
    // final left edges decide where a label has to end.
    static const int labels[][2] = {{1101, 1110}, {1102, 1111}, {1103, 1112}, {1104, 1113}, {1105, 1118},
                                    {1106, 1114}, {1107, 1115}, {1108, 1116}, {1109, 1117}};
    for (const auto& pair : labels)
        endLabelBefore(nativePanel, GetDlgItem(nativePanel, pair[0]), GetDlgItem(nativePanel, pair[1]));
    // 1117 is the control taken as the lowest one; change it here when the template gets another
    // below it.
    setExpandedSize(dialog, nativePanel, 1117);
    showOrParkPanel(dialog, nativePanel);
    applyDialogFont(nativePanel, dialog);
    ShowWindow(nativePanel, SW_SHOW);
}

// Builds the machine panel at the same origin as the native one, but with the width of its own
// template. The caller destroys the native panel first, because panelRect is overwritten here.
void createMachinePanel(HWND dialog)
{
    if (machinePanel != NULL)
        return;
    machinePanel = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMachinePanel), dialog,
                                      machinePanelProc, 0);
    if (machinePanel == NULL)
        return;
    applyDialogFont(machinePanel, dialog);
    static const int texts[][2] = {{kImportBox, 15175}, {IDOK, 15601}, {IDCANCEL, 15602}};
    setTexts(machinePanel, texts, 3);
    const POINT origin = panelOrigin(dialog);
    RECT own;
    GetWindowRect(machinePanel, &own);
    panelRect = {origin.x, origin.y, origin.x + (own.right - own.left), origin.y + (own.bottom - own.top)};
    moveTo(machinePanel, panelRect, FALSE);
    HWND box = GetDlgItem(machinePanel, kImportBox);
    if (box != NULL) {
        RECT field = rectIn(dialog, nameBox(dialog));
        MapWindowPoints(dialog, machinePanel, (POINT*)&field, 2);
        RECT r = rectIn(machinePanel, box);
        // Shifts the box sideways so that its left edge meets the name field's; its size and top
        // stay.
        OffsetRect(&r, field.left - r.left, 0);
        moveTo(box, r, FALSE);
    }
    // Restores the choice of the previous dialog, as the control itself is new each time.
    CheckDlgButton(machinePanel, kImportBox, importOption ? BST_CHECKED : BST_UNCHECKED);
    setExpandedSize(dialog, machinePanel, kImportBox);
    showOrParkPanel(dialog, machinePanel);
    ShowWindow(GetDlgItem(machinePanel, kMachineHidden), SW_HIDE);
    ShowWindow(machinePanel, SW_SHOW);
}

// The handles must go back to null, since the create functions take a non-null handle for a living
// panel and would build nothing in the next dialog.
void destroyPanels()
{
    if (nativePanel != NULL)
        DestroyWindow(nativePanel);
    if (machinePanel != NULL)
        DestroyWindow(machinePanel);
    nativePanel = machinePanel = NULL;
}

// ---- Disk view ----

void readDisk(HWND dialog)
{
    // The old choice is dropped before reading, so a failed or empty read leaves no entry that the
    // Open button could accept.
    selectedEntry = -1;
    selectedName[0] = 0;
    if (diskList == nullptr)
        return;
    // One zeroed block is cut into slots, slot 3 starting at byte 768. The zeros matter: the first
    // empty name ends the listing below.
    char* block = (char*)calloc(kDiskSlots, kDiskNameSize);
    char** names = (char**)calloc(kDiskSlots, sizeof(char*));
    if (block != nullptr && names != nullptr) {
        for (int i = 0; i < kDiskSlots; i++)
            names[i] = block + i * kDiskNameSize;
        // Picks the disk reader by machine key. A key without a case leaves the names empty and so
        // gives an empty list.
        switch (currentKey) {
        case 1:
            fmcDiskList(names, kDiskSlots);
            break;
        case 2:
            fdrDiskList(names, kDiskSlots);
            break;
        case 3:
            zskDiskList(names, kDiskSlots);
            break;
        case 5:
            melcoDiskList(names, 1, kDiskSlots);
            break;
        case 8:
            melcoDiskList(names, 0, kDiskSlots);
            break;
        }
        names[kDiskSlots - 1][kDiskNameSize - 1] = 0;
        iconListLockUpdate(diskList);
        for (int i = 0; i < kDiskSlots && names[i][0] != 0; i++) {
            // Cuts a name that fills its whole slot, so that the text handed to the list is
            // terminated.
            names[i][kDiskNameSize - 1] = 0;
            IconListItem item = {};
            item.index = (UINT)i;
            item.mask = kIconListText | kIconListState;
            item.text = names[i];
            // The first entry is shown as selected, which has to agree with selectedEntry being
            // set to 0 below.
            item.state = i == 0 ? kIconListSelected : 0;
            iconListAddItem(diskList, &item);
        }
        iconListUnlockUpdate(diskList);
        iconListUpdate(diskList);
        if (names[0][0] != 0) {
            lstrcpynA(selectedName, names[0], sizeof selectedName);
            selectedEntry = 0;
        }
    }
    free(names);
    free(block);
    // Shows the first entry's name, or clears the field when nothing was read.
    setNameText(dialog, selectedName);
}

void showItem(HWND dialog, int id, bool show)
{
    ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

// Finds the dialog's tool bar by its window class, as it is looked up without a control id.
HWND toolBar(HWND dialog)
{
    return FindWindowExA(dialog, NULL, "ToolbarWindow32", NULL);
}

// Switches between the shell's file view and the list of a machine disk.
void switchView(HWND dialog, int i, bool normal)
{
    // Design types pass a negative index and keep the machine key of the last machine type.
    if (i >= 0)
        currentKey = kOpenMachineKeys[i];
    // A name left over from a disk would make designOpenDialog return it instead of the file
    // picked in the shell view.
    selectedName[0] = 0;
    if (normal) {
        if (diskList != nullptr)
            iconListShow(diskList, SW_HIDE);
        for (int id : {kDriveBox, kOpenButton, kRereadButton})
            showItem(dialog, id, false);
        for (int id : {(int)kShellView, (int)IDOK, (int)kLookIn})
            showItem(dialog, id, true);
        EnableWindow(GetDlgItem(dialog, kLookIn), TRUE);
        EnableWindow(nameBox(dialog), TRUE);
        setNameText(dialog, "");
        EnableWindow(toolBar(dialog), TRUE);
        return;
    }
    showItem(dialog, kShellView, false);
    showItem(dialog, IDOK, false);
    setNameText(dialog, "");
    // In the disk view the name comes from the list alone, so typing is blocked; the normal branch
    // enables the field again.
    EnableWindow(nameBox(dialog), FALSE);
    EnableWindow(GetDlgItem(dialog, kLookIn), FALSE);
    showItem(dialog, kLookIn, false);
    EnableWindow(toolBar(dialog), FALSE);
    for (int id : {kDriveBox, kOpenButton, kRereadButton})
        showItem(dialog, id, true);
    if (diskList != nullptr) {
        iconListShow(diskList, SW_SHOW);
        // readDisk just appends, so entries of the previously shown disk have to be removed first.
        iconListDeleteAll(diskList);
    }
    readDisk(dialog);
}

// The one-based type shown; the platform reports 0 until a type is chosen (the first one).
int currentType()
{
    const int n = runningOfn != nullptr ? (int)runningOfn->nFilterIndex : lastType;
    return n < 1 ? 1 : n;
}

// ---- The open hook ----

void openInit(HWND hook, HWND dialog)
{
    // Takes the height of the name field, 20 for a field from 100 to 120, before applyDialogFont
    // at the end of this function relies on it.
    nameEditHeight = itemRect(dialog, nameBoxId(dialog)).bottom - itemRect(dialog, nameBoxId(dialog)).top;
    setTitle(dialog, 15100);
    const RECT lookIn = itemRect(dialog, kLookIn);
    // The drive box lies exactly over the look-in box; switchView shows one of the two at a time.
    HWND drive = uiCreateDriveCombo(dialog, 0, WS_BORDER | CBS_DROPDOWNLIST, lookIn, kDriveBox);
    if (drive != NULL)
        ShowWindow(drive, SW_HIDE);
    // Cancel's rectangle is read before the button is destroyed, because the panel toggle takes
    // over its place.
    const RECT cancel = itemRect(dialog, IDCANCEL);
    DestroyWindow(GetDlgItem(dialog, IDCANCEL));
    char caption[256] = "";
    // 18118 is the caption while the panel is shown and 18119 while it is hidden; the toggle
    // command must use the same pair.
    LoadStringBuf(panelShown ? 18118 : 18119, caption, sizeof caption);
    uiCreatePaintedButton(dialog, caption, 0, WS_VISIBLE, cancel, kToggle, hook);
    makePreviewSquare(dialog);
    applyDialogFont(hook, dialog);
}

void openInitDone(HWND hook, HWND dialog)
{
    // The disk list covers the file list's area, which makePreviewSquare has narrowed, and stays
    // hidden until a disk type is chosen.
    const RECT list = itemRect(dialog, kFileList);
    diskList = iconListCreate(dialog, WS_BORDER, 0, &list, 0);
    if (diskList != nullptr) {
        // Its notifications go to the hook window, where openHook recognises them by the sending
        // window.
        iconListSetNotifyWindow(diskList, hook);
        iconListShow(diskList, SW_HIDE);
    }
    char text[100] = "", caption[100] = "";
    GetDlgItemTextA(dialog, IDOK, text, sizeof text);
    int n = 0;
    // Takes the platform's own caption without the accelerator mark and anything from a bracket
    // on: "&Open" and "Open(&O)" both give "Open". The limit of 99 leaves room for the terminator.
    for (const char* p = text; *p != 0 && *p != '(' && n < 99; p++)
        if (*p != '&')
            caption[n++] = *p;
    caption[n] = 0;
    const RECT ok = itemRect(dialog, IDOK);
    // Lies over the platform's OK button, created without WS_VISIBLE; in the disk view it takes
    // OK's place.
    uiCreatePaintedButton(dialog, caption, 0, 0, ok, kOpenButton, hook);
    const RECT toggle = itemRect(dialog, kToggle);
    RECT reread = toggle;
    // Repeats the step from OK to the toggle: with tops at 300 and 330, this button starts at 360.
    // Browse sits in the same column, but on the panel.
    reread.top = toggle.top + (toggle.top - ok.top);
    reread.bottom = reread.top + (toggle.bottom - toggle.top);
    LoadStringBuf(18120, text, sizeof text);
    uiCreatePaintedButton(dialog, text, 0, 0, reread, kRereadButton, hook);
    // The panel goes in once the platform has laid its dialog out: sizes taken earlier are not
    // the final ones.
    createNativePanel(dialog);
}

void openTypeChange(HWND dialog, int n)
{
    lastType = n;
    // The old panel is destroyed before the other is created, as both use panelRect and share the
    // area under the type box.
    if (n <= kOpenDesignRows) {
        if (machinePanel != NULL)
            DestroyWindow(machinePanel);
        machinePanel = NULL;
        createNativePanel(dialog);
    } else {
        if (nativePanel != NULL)
            DestroyWindow(nativePanel);
        nativePanel = NULL;
        createMachinePanel(dialog);
    }
    clearPreview();
    if (n <= kOpenDesignRows)
        blankNativeValues();
    // Index into the machine keys: the first type after the design rows gives 0, while design
    // types give a negative number.
    const int i = n - kOpenDesignRows - 1;
    // The shell view serves design types and machine types read from files; the disk list appears
    // just for disk types.
    switchView(dialog, i, i < 0 || !openTypeIsDisk(n));
}

void openSelChange(HWND dialog)
{
    char path[270] = "";
    // The buffer starts zeroed and its last byte is withheld, so the path stays terminated even
    // when it is cut.
    SendMessageA(dialog, CDM_GETFILEPATH, sizeof path - 1, (LPARAM)path);
    path[sizeof path - 1] = 0;
    const int n = currentType();
    // Cleared before the file is looked at, so the early returns below leave an empty preview and
    // no values of the former file.
    clearPreview();
    if (n <= kOpenDesignRows)
        blankNativeValues();
    if (path[0] == 0)
        return;
    // A negative kind means that the type has no design information to read. A file that cannot be
    // read as such falls through to the machine formats.
    const int kind = openTypeInfoKind(n);
    if (kind >= 0 && sharedInfo != nullptr && dinfoReadFile(sharedInfo, path, kind) == 0) {
        fillNativePanel(sharedInfo);
        return;
    }
    // A machine file: the format its extension names, else the file type's.
    int key = openFileMachineKey(path);
    // A disk type gives no fallback key, so there the extension alone decides.
    if (key < 0 && !openTypeIsDisk(n))
        key = openTypeMachineKey(n);
    // Folders can be selected too; they and paths that do not exist get no preview.
    const DWORD attributes = GetFileAttributesA(path);
    if (key < 0 || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    HCURSOR old = SetCursor(LoadCursor(NULL, IDC_WAIT));
    preview = previewGetBitmap(path, key, 0);
    SetCursor(old);
    if (previewSquare != NULL)
        InvalidateRect(previewSquare, NULL, TRUE);
}

// The first of the typed name's candidates (as typed, then with the type's extensions) that
// exists, joined into out (size bytes). 1 found and written, 0 none exists, -1 found but too long.
int findTyped(const char* typed, char* out, size_t size, DWORD* error)
{
    const char* slash = strrchr(typed, '\\');
    // An empty name, or one ending in a backslash, names no file, so it is refused before
    // extensions are tried.
    if (typed[0] == 0 || (slash != nullptr && slash[1] == 0))
        return 0;
    if (GetFileAttributesA(typed) != INVALID_FILE_ATTRIBUTES) {
        if (strlen(typed) >= size)
            return -1;
        // memmove allows the typed name and the output to overlap, and nothing is copied when they
        // are the same buffer.
        if (out != typed)
            memmove(out, typed, strlen(typed) + 1);
        return 1;
    }
    *error = GetLastError();
    char exts[2][16];
    const int count = openTypeExtensions(currentType(), exts);
    for (int i = 0; i < count; i++) {
        char joined[MAX_PATH * 2];
        // A name that cannot be joined with this extension is skipped, and the next extension
        // still gets its turn.
        if (designJoinTypedName(typed, exts[i], joined, sizeof joined) != 0)
            continue;
        if (GetFileAttributesA(joined) == INVALID_FILE_ATTRIBUTES) {
            *error = GetLastError();
            continue;
        }
        // Joins again straight into the caller's buffer, whose size may be smaller than the local
        // one; a failure here therefore means too long, not missing.
        return designJoinTypedName(typed, exts[i], out, size) == 0 ? 1 : -1;
    }
    return 0;
}

// A name that is no file is tried with the type's extensions; the first that exists is returned
// when it fits the caller's buffer. False refuses the name (with the system's text, but for an
// empty name).
bool openFileOk(HWND dialog)
{
    // Without a result buffer there is nothing to check or correct, so the platform's own decision
    // stands.
    if (runningOfn == nullptr || runningOfn->lpstrFile == nullptr)
        return true;
    // The platform has put its own reading of the name into the result buffer by now; the
    // dialog's path query gives the name as typed, joined to the current folder.
    char sources[2][MAX_PATH * 2] = {"", ""};
    // A copy is needed because findTyped writes its result into lpstrFile, the very buffer this
    // name comes from.
    lstrcpynA(sources[0], runningOfn->lpstrFile, sizeof sources[0]);
    SendMessageA(dialog, CDM_GETFILEPATH, sizeof sources[1] - 1, (LPARAM)sources[1]);
    if (sources[0][0] == 0 && sources[1][0] == 0)
        return false;
    DWORD error = ERROR_FILE_NOT_FOUND;
    bool tooLong = false;
    // The platform's reading is tried first and the typed path second; the first one found ends
    // the search.
    for (const char* typed : sources) {
        const int found = findTyped(typed, runningOfn->lpstrFile, runningOfn->nMaxFile, &error);
        if (found > 0)
            return true;
        // Remembered over both sources, so a name that is too long is reported only when neither
        // source could be returned.
        tooLong = tooLong || found < 0;
    }
    if (tooLong)
        error = ERROR_FILENAME_EXCED_RANGE;
    char text[512] = "";
    // Inserts are ignored because system messages may contain placeholders and no arguments are
    // passed for them.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text,
                   sizeof text, NULL);
    if (text[0] == 0)
        snprintf(text, sizeof text, "%.400s", sources[0]);
    AfxMessageBox(text, MB_ICONERROR | MB_OK);
    return false;
}

// Handles the buttons added to the open dialog: taking the chosen disk entry, reading the disk
// again, and showing or hiding the panel.
void openCommand(HWND hook, HWND dialog, int id, int code)
{
    switch (id) {
    case kOpenButton:
        // Ends the dialog directly, so no CDN_FILEOK check takes place; the result travels in
        // selectedName.
        if (selectedEntry >= 0 && selectedName[0] != 0)
            EndDialog(dialog, IDOK);
        else
            MessageBeep(0xFFFFFFFF);
        break;
    case kRereadButton: {
        if (mfmtIsDosFile(currentKey) || diskList == nullptr)
            break;
        // Empties and updates the list before the read, so the old entries do not stand there
        // while the disk is being read.
        iconListDeleteAll(diskList);
        iconListUpdate(diskList);
        HCURSOR old = SetCursor(LoadCursor(NULL, IDC_WAIT));
        readDisk(dialog);
        SetCursor(old);
        break;
    }
    case kToggle: {
        panelShown = !panelShown;
        char caption[256] = "";
        LoadStringBuf(panelShown ? 18118 : 18119, caption, sizeof caption);
        HWND toggle = GetDlgItem(dialog, kToggle);
        SetWindowTextA(toggle, caption);
        InvalidateRect(toggle, NULL, TRUE);
        // At most one panel exists at a time, so whichever handle is set is the one to move.
        HWND panel = nativePanel != NULL ? nativePanel : machinePanel;
        if (panelShown) {
            showOrParkPanel(dialog, panel);
        } else {
            if (panel != NULL)
                MoveWindow(panel, -100, -100, 0, 0, TRUE);
            RECT window, button;
            GetWindowRect(dialog, &window);
            GetWindowRect(toggle, &button);
            // Shrinks the dialog to end 6 pixels below the toggle: with the window's top at 100
            // and the button's bottom at 450, it becomes 356 high. Both values are screen
            // coordinates, and the width is kept.
            SetWindowPos(dialog, NULL, 0, 0, window.right - window.left, button.bottom + 6 - window.top,
                         SWP_NOMOVE | SWP_NOZORDER);
        }
        break;
    }
    }
    (void)hook;
    (void)code;
}

UINT_PTR CALLBACK openHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The hook gets a child window of the platform's dialog; the standard controls and the added
    // buttons sit on its parent.
    HWND dialog = GetParent(hook);
    switch (message) {
    case WM_INITDIALOG:
        runningOfn = (OPENFILENAMEA*)lParam;
        openInit(hook, dialog);
        return TRUE;
    case WM_COMMAND:
        openCommand(hook, dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = (const NMHDR*)lParam;
        // Checked before the codes below, because the disk list's codes are its own and must not
        // be read as dialog notifications.
        if (diskList != nullptr && header->hwndFrom == diskList->window) {
            if (header->code == kIconListSelChanged) {
                const IconListEntry* item = ((const IconListNotify*)lParam)->item;
                // ICONLIST_NOTEXT is a marker pointer and not a string, so it is compared by
                // address and never copied.
                if (item != nullptr && item->text != nullptr && item->text != ICONLIST_NOTEXT) {
                    lstrcpynA(selectedName, item->text, sizeof selectedName);
                    selectedEntry = item->index;
                    setNameText(dialog, selectedName);
                }
            }
            return TRUE;
        }
        switch (header->code) {
        case CDN_INITDONE:
            openInitDone(hook, dialog);
            // Posted rather than sent, so the focus moves to the name field after the platform has
            // finished its own start-up.
            PostMessageA(hook, kMsgFileDialogFocusName, 0, 0);
            break;
        case CDN_TYPECHANGE:
            openTypeChange(dialog, ((const OFNOTIFYA*)lParam)->lpOFN->nFilterIndex);
            break;
        case CDN_SELCHANGE:
            openSelChange(dialog);
            break;
        case CDN_FILEOK: {
            const bool accepted = openFileOk(dialog);
            // A refused name needs both a non-zero message result and a TRUE return for the dialog
            // to stay open.
            SetWindowLongPtrA(hook, DWLP_MSGRESULT, accepted ? 0 : 1);
            return accepted ? FALSE : TRUE;
        }
        }
        return FALSE;
    }
    case kMsgFileDialogFocusName:
        SetFocus(nameBox(dialog));
        return TRUE;
    // The variables of one run are reset here, so that the next dialog builds its panels and list
    // anew and nothing refers to the finished OPENFILENAME.
    case WM_DESTROY:
        destroyPanels();
        diskList = nullptr;
        runningOfn = nullptr;
        return FALSE;
    }
    return FALSE;
}

// ---- The save hook ----

const DesignData* savedDesign = nullptr;

// Fills the save template from savedDesign, which designSaveAsDialog sets before the dialog
// starts. The title, preview and font belong to the platform's dialog, while labels and values sit
// on the hook's child window.
void saveInit(HWND hook, HWND dialog)
{
    setTitle(dialog, 15250);
    static const int texts[][2] = {{kSaveWidthLabel, 15251},
                                   {kSaveHeightLabel, 15252},
                                   {kSaveStitchesLabel, 15253},
                                   {kSaveColoursLabel, 15254},
                                   {kSaveChangesLabel, 15255},
                                   {kSaveCreatedLabel, 15256},
                                   {kSaveSavedLabel, 15257},
                                   {kSaveHiddenLabel1, 15258},
                                   {kSaveHiddenLabel2, 15259},
                                   {IDOK, 15601},
                                   {IDCANCEL, 15602}};
    setTexts(hook, texts, 11);
    makePreviewSquare(dialog);
    uiSetChildFonts(hook, (HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0));
    // The background box is offered only for a design that has a background image.
    EnableWindow(GetDlgItem(hook, kKeepBackground), FALSE);
    CheckDlgButton(hook, kKeepBackground, BST_UNCHECKED);
    // Without a design the values stay as the template has them and the background box stays
    // disabled.
    if (savedDesign == nullptr)
        return;
    DesignInfo* info = dinfoNew();
    if (info != nullptr) {
        dinfoSetFlags(info, kDinfoAll);
        // A return of 0 means success; otherwise the fields stay untouched and the information is
        // still freed below.
        if (dinfoFillFromDesign(info, savedDesign) == 0) {
            char text[64];
            DesignTime created = {}, saved = {};
            dinfoGetDates(info, &created, &saved);
            snprintf(text, sizeof text, "%04ld-%02d-%02d", (long)created.year, created.month, created.day);
            SetDlgItemTextA(hook, kSaveCreated, text);
            snprintf(text, sizeof text, "%04ld-%02d-%02d", (long)saved.year, saved.month, saved.day);
            SetDlgItemTextA(hook, kSaveSaved, text);
            float width = 0, height = 0;
            dinfoGetSize(info, &width, &height);
            // The same conversion as on the open panel, 25.4 becoming 1.00, but without padding.
            if (optIsInchUnit()) {
                width = width / 25.4f;
                height = height / 25.4f;
            }
            snprintf(text, sizeof text, "%0.2f", width);
            SetDlgItemTextA(hook, kSaveWidth, text);
            snprintf(text, sizeof text, "%0.2f", height);
            SetDlgItemTextA(hook, kSaveHeight, text);
            int32_t stitches = 0, colours = 0, changes = 0;
            dinfoGetCounts(info, &stitches, &colours, &changes);
            snprintf(text, sizeof text, "%ld", (long)stitches);
            SetDlgItemTextA(hook, kSaveStitches, text);
            snprintf(text, sizeof text, "%d", (int)colours);
            SetDlgItemTextA(hook, kSaveColours, text);
            snprintf(text, sizeof text, "%d", (int)changes);
            SetDlgItemTextA(hook, kSaveChanges, text);
            // This also invalidates the square, so the thumbnail set next appears at its first
            // paint.
            clearPreview();
            preview = dinfoGetThumbnail(info);
        }
        dinfoFree(info);
    }
    int width = 0, height = 0;
    dsgGetBackImage(savedDesign, &width, &height, nullptr, nullptr, nullptr);
    // Both dimensions must be non-zero for an image to count. The box then starts enabled and
    // checked.
    const bool hasImage = width != 0 && height != 0;
    EnableWindow(GetDlgItem(hook, kKeepBackground), hasImage);
    CheckDlgButton(hook, kKeepBackground, hasImage ? BST_CHECKED : BST_UNCHECKED);
}

UINT_PTR CALLBACK saveHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    HWND dialog = GetParent(hook);
    switch (message) {
    case kMsgFileDialogFocusName:
        SetFocus(nameBox(dialog));
        return TRUE;
    case WM_INITDIALOG:
        saveInit(hook, dialog);
        return TRUE;
    case WM_NOTIFY: {
        const OFNOTIFYA* note = (const OFNOTIFYA*)lParam;
        // The type is stored less one, filter index 1 becoming row 0. The background box is read
        // at CDN_FILEOK, while its control still exists.
        if (note->hdr.code == CDN_INITDONE)
            PostMessageA(hook, kMsgFileDialogFocusName, 0, 0);
        else if (note->hdr.code == CDN_TYPECHANGE)
            saveType = (int)note->lpOFN->nFilterIndex - 1;
        else if (note->hdr.code == CDN_FILEOK)
            keepBackground = IsDlgButtonChecked(hook, kKeepBackground) == BST_CHECKED;
        return FALSE;
    }
    }
    return FALSE;
}

// Tells whether the whole buffer lies in committed, writable memory, so that the save dialog can
// refuse a bad pointer before it writes to it.
bool writable(void* buffer, size_t size)
{
    MEMORY_BASIC_INFORMATION info;
    if (buffer == nullptr || VirtualQuery(buffer, &info, sizeof info) == 0)
        return false;
    const DWORD rights = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if (info.State != MEM_COMMIT || !(info.Protect & rights))
        return false;
    // VirtualQuery describes one run of pages with equal attributes, so a buffer reaching into the
    // next run is refused even when that run is writable too.
    return (char*)buffer + size <= (char*)info.BaseAddress + info.RegionSize;
}
} // namespace

// Returns 0 with the choice in path, or -1 for a cancelled dialog, a Browse or a failed
// preparation. For a disk entry, path receives the bare entry name, and openDlgGetMachineFormat
// tells its machine key and index.
int designOpenDialog(HWND owner, char* path, int size)
{
    char folder[kDataPathSize] = "";
    pathGetDesignFolder(folder);
    selectedName[0] = 0;
    if (path == nullptr || size < 1)
        return -1;
    char* filter = (char*)calloc(1, kOpenFilterSize);
    if (filter == nullptr)
        return -1;
    // Allocates the shared information only if none exists; when either step fails, the filter is
    // the one thing left to free.
    if (designOpenFilter(filter, kOpenFilterSize) != 0 ||
        (sharedInfo == nullptr && (sharedInfo = dinfoNew()) == nullptr)) {
        free(filter);
        return -1;
    }
    dinfoSetFlags(sharedInfo, kDinfoAll);
    BOOL chosen = FALSE;
    endedByBrowse = false;
    if (answerHook != nullptr) {
        // The answer is the one-based type, with 0 or less standing for a cancel; its first
        // argument is 0 for open and 1 for save.
        const int type = answerHook(0, filter, path, size);
        chosen = type > 0;
        if (chosen) {
            lastType = type;
            // A design type has no machine key and leaves the current one unchanged.
            if (openTypeMachineKey(type) >= 0)
                currentKey = openTypeMachineKey(type);
        }
    } else {
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = path;
        ofn.nMaxFile = (DWORD)size;
        ofn.lpstrInitialDir = folder;
        // No type is preselected; until the user picks one the index stays 0, which currentType
        // reads as type 1.
        ofn.nFilterIndex = 0;
        ofn.lpfnHook = openHook;
        ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES;
        chosen = GetOpenFileNameA(&ofn);
    }
    // The clean-up comes before the result is examined, so cancelled runs pass through it as well.
    free(filter);
    dinfoFree(sharedInfo);
    sharedInfo = nullptr;
    uiFreeControlObjects();
    // The platform counts any end but Cancel's own as a choice: Browse's end is none.
    if (!chosen || endedByBrowse)
        return -1;
    if (selectedName[0] != 0) {
        lstrcpynA(path, selectedName, size);
    } else {
        char chosenFolder[kDataPathSize] = "";
        const char* slash = strrchr(path, '\\');
        // Remembers the folder with its backslash for the next dialog: "C:\designs\rose.dud"
        // copies 11 characters, "C:\designs\". The strict comparison leaves one zero byte of the
        // cleared buffer as terminator.
        if (slash != nullptr && (size_t)(slash - path + 1) < sizeof chosenFolder) {
            memcpy(chosenFolder, path, slash - path + 1);
            pathSetDesignFolder(chosenFolder);
        }
    }
    return 0;
}

int designSaveAsDialog(HWND owner, const DesignData* design, char* path, char* text1, char* text2,
                       int machines, int* keepBackgroundOut, int* machineKey)
{
    // path must offer MAX_PATH bytes whatever its present text, as the result is copied back with
    // that limit.
    if (!writable(path, MAX_PATH))
        return -1;
    char* filter = (char*)calloc(1, kSaveFilterSize);
    if (filter == nullptr)
        return -1;
    designSaveFilter(filter, kSaveFilterSize, machines != 0);
    saveType = 0;
    // The given path's drive and folder, else the design folder; its base name without extension.
    char folder[kDataPathSize] = "", name[MAX_PATH] = "";
    pathGetDesignFolder(folder);
    const char* slash = strrchr(path, '\\');
    const char* colon = strchr(path, ':');
    const char* base = path;
    if (slash != nullptr || colon != nullptr) {
        const char* end = slash != nullptr ? slash + 1 : colon + 1;
        // The two spare bytes are for a backslash that may be added and for the terminator. A
        // longer folder is ignored in favour of the design folder.
        if ((size_t)(end - path) + 2 < sizeof folder) {
            memcpy(folder, path, end - path);
            folder[end - path] = 0;
            // "C:\work\rose.dud" splits into "C:\work\" and "rose.dud"; "C:rose.dud" has just a
            // colon, so its folder "C:" gets a backslash.
            if (folder[end - path - 1] != '\\')
                lstrcatA(folder, "\\");
        }
        base = end;
    }
    lstrcpynA(name, base, sizeof name);
    // Cuts at the last dot, so "rose.v2.dud" is offered as "rose.v2".
    if (char* dot = strrchr(name, '.'))
        *dot = 0;
    // Emptied after folder and name have been taken from it; a cancelled dialog thus leaves the
    // caller an empty path.
    path[0] = 0;
    savedDesign = design;
    int width = 0, height = 0;
    if (design != nullptr)
        dsgGetBackImage(design, &width, &height, nullptr, nullptr, nullptr);
    // Set here as well because saveHook does not run when the answer hook replies; the image then
    // decides by itself.
    keepBackground = width != 0 && height != 0;
    BOOL chosen = FALSE;
    char file[MAX_PATH];
    lstrcpynA(file, name, sizeof file);
    if (answerHook != nullptr) {
        const int type = answerHook(1, filter, file, sizeof file);
        chosen = type > 0;
        if (chosen)
            saveType = type - 1;
    } else {
        OPENFILENAMEA ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.hInstance = AfxGetResourceHandle();
        ofn.lpTemplateName = MAKEINTRESOURCEA(kSaveChild);
        ofn.lpstrFilter = filter;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = folder;
        ofn.lpstrDefExt = "dud";
        ofn.lpfnHook = saveHook;
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                    OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES;
        chosen = GetSaveFileNameA(&ofn);
    }
    // The design belongs to the caller, so the pointer is dropped as soon as the dialog has ended.
    savedDesign = nullptr;
    free(filter);
    if (!chosen)
        return -1;
    lstrcpynA(path, file, MAX_PATH);
    if (text1 != nullptr)
        text1[0] = 0;
    if (text2 != nullptr)
        text2[0] = 0;
    // A negative result from saveTypeMachineOut is reported as key 0.
    if (machineKey != nullptr) {
        const int out = saveTypeMachineOut(saveType, machines != 0);
        *machineKey = out < 0 ? 0 : out;
    }
    if (keepBackgroundOut != nullptr)
        *keepBackgroundOut = keepBackground ? 1 : 0;
    return 0;
}

// Presets the machine key and entry that openDlgGetMachineFormat reports. A later disk read or
// type change in the open dialog overwrites them.
int openDlgSetMachineFormat(int key, int entry)
{
    currentKey = key;
    selectedEntry = entry;
    return key;
}

// Returns the machine key, and the entry index as well when a pointer is given; the index is -1
// when no disk entry is chosen.
int openDlgGetMachineFormat(int* entry)
{
    if (entry != nullptr)
        *entry = selectedEntry;
    return currentKey;
}

int openDlgGetImportOption()
{
    return importOption ? 1 : 0;
}

// The hook receives the last file type and the current folder when Browse is pressed; with null,
// Browse just closes the dialog.
void openDlgSetBrowserHook(DesignBrowserHook hook)
{
    browserHook = hook;
}

// Applies to both the open and the save dialog and stays in force until it is set to null again.
void designDialogSetAnswer(DesignDialogAnswer answer)
{
    answerHook = answer;
}
