/*
 * Shows the modal design information dialog and applies the size chosen in it. designInfoCommand
 * remembers the old size, runs the dialog through designInfoDialog, checks where needed that the
 * objects fit the new area, and leaves the change to ChangeDesignSize. The two pages and the main
 * dialog share one static record: it is filled before the dialog opens, and each page writes its
 * results back when it is destroyed, which happens before the modal call returns. The option flags
 * and the side proportion lie outside that record and carry over to the next run.
 */
#include "interfacetool/designinfodialog.h"

#include "Zuvo/docview/designsize.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/dialogtexts.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "elements/dudlist.h"
#include "elements/element.h"
#include "elements/rectd.h"
#include "files/designdata.h"
#include "interfacetool/filedialogs/gridctrl.h"
#include "platform/designoptions.h"
#include "platform/mfc/afxwin.h"
#include "platform/win32/appmessages.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum : int {
    kTabControl = 1549,
    kKeepProportions = 1535,
    kCentre = 1536,
    kScale = 1537,
    kSetDefault = 1538,
    // First of four consecutive radio buttons; the button for a mode is this id plus the mode, 0
    // to 3.
    kModeFirst = 1540,
    // The four size fields must stay consecutive and in this order. Adding 2 to a millimetre field
    // gives its inch field, loops run from the first to the last, and the distance from this id
    // indexes focusText.
    kWidthMm = 1544,
    kHeightMm = 1545,
    kWidthInch = 1546,
    kHeightInch = 1547,
    kGridPlaceholder = 1548,
    kHiddenControl = 1004,
};
const float kMinSide = 10, kMaxSide = 5000;
const UINT kStatusResizing = 18269, kStatusRefused = 18105;

// What one run edits; zero-filled at its start.
struct InfoRun {
    DesignData* design;
    char description[256];
    char keywords[256];
    float width, height;
    int mode;
    HWND general, info, tab;
    GridCtrl* grid;
};
// All the dialog procedures work on this one record, so only one such dialog can be open at a
// time.
InfoRun run;
// The proportions bit changes as soon as its box is clicked. The scale and centre bits are taken
// from their boxes when the General page is destroyed, whichever button closed the dialog.
int optionFlags = 0;
// Height divided by width, taken from the design when the General page opens: 200 x 100 gives 0.5.
float proportion = 1.0f;
int marginRight = -1024, marginBottom = -1024;
// Each size field's text when it last gained the focus.
char focusText[4][100];

float clampSide(double mm)
{
    return optClamp((float)std::fabs(mm), kMinSide, kMaxSide);
}

// The millimetres a size field holds: its number (decimalRead; no number is 0), made positive,
// inch fields converted, clamped to 10..5000.
float fieldMm(HWND page, int id)
{
    // An inch entry of 4 becomes 101.6 mm. One of 0.2 becomes 5.08 mm and is then raised to the
    // minimum of 10.
    double value = dialogGetNumber(page, id);
    if (id == kWidthInch || id == kHeightInch)
        value *= 25.4;
    return clampSide(value);
}

void showSide(HWND page, int mmId, float mm)
{
    // Both texts come from the same millimetre value, so the units cannot drift apart: 100 mm
    // shows as 100.00 and 3.937.
    dialogSetNumber(page, mmId, "%-6.2f", mm);
    dialogSetNumber(page, mmId + 2, "%-7.3f", mm / 25.4);
}

void selectField(HWND page, int id)
{
    SetFocus(GetDlgItem(page, id));
    // The range 0 to -1 selects the whole text, so typing replaces it.
    SendDlgItemMessageA(page, id, EM_SETSEL, 0, -1);
}

// --- General page ---------------------------------------------------------------------------

void generalInit(HWND page)
{
    DialogText texts[16];
    // Controls 1530 to 1543 take the texts 15151 to 15164 in step; the last two places are for the
    // buttons.
    for (int i = 0; i < 14; i++)
        texts[i] = {1530 + i, (UINT)(15151 + i)};
    texts[14] = {IDOK, 15601};
    texts[15] = {IDCANCEL, 15603};
    dialogSetTexts(page, 0, texts, 16);
    uiSetChildFonts(page, uiGetDialogFont());
    // The page starts hidden, and selectTab decides which page is seen.
    ShowWindow(page, SW_HIDE);
    uint8_t mode = 0;
    dsgGetStartEndMode(run.design, &mode);
    float width = 100, height = 100;
    dsgGetDesignSize(run.design, &width, &height);
    // A width of 0 or a quotient that is not finite keeps the earlier proportion, so later
    // divisions do not work with a useless number.
    if (width > 0 && std::isfinite(height / width))
        proportion = height / width;
    showSide(page, kWidthMm, width);
    showSide(page, kHeightMm, height);
    for (int id = kWidthMm; id <= kHeightInch; id++)
        SendDlgItemMessageA(page, id, EM_LIMITTEXT, 8, 0);
    CheckDlgButton(page, kKeepProportions,
                   optionFlags & kDesignInfoKeepProportions ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kScale, optionFlags & kDesignInfoScale ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kCentre, optionFlags & kDesignInfoCentre ? BST_CHECKED : BST_UNCHECKED);
    // A stored mode above 3 checks the last button, so there is always one selected at the start.
    CheckDlgButton(page, kModeFirst + (mode > 3 ? 3 : mode), BST_CHECKED);
    ShowWindow(GetDlgItem(page, kHiddenControl), SW_HIDE);
}

// A size field left: the side it edits is rewritten in both units; with proportions kept the other
// side follows.
void sizeFieldLeft(HWND page, int id)
{
    bool width = id == kWidthMm || id == kWidthInch;
    float mm = fieldMm(page, id);
    // Rewriting the edited side shows the clamped value in both units: 5 typed as millimetres
    // turns into 10.00.
    showSide(page, width ? kWidthMm : kHeightMm, mm);
    // A proportion of 0 or less cannot give the other side, and the width is found by dividing by
    // it.
    if (!(optionFlags & kDesignInfoKeepProportions) || proportion <= 0)
        return;
    // With a proportion of 0.5, a width of 300 sets the height to 150, and a height of 150 sets
    // the width to 300.
    if (width)
        showSide(page, kHeightMm, mm * proportion);
    else
        showSide(page, kWidthMm, mm / proportion);
}

void generalCommand(HWND page, int id, int code)
{
    if (id >= kWidthMm && id <= kHeightInch) {
        // A field left as it was keeps the side: the rounded inch text read back would move it.
        char text[100] = "";
        GetDlgItemTextA(page, id, text, sizeof text);
        // The text is remembered on entry and compared on leaving. Without that, tabbing through
        // could change a size: 100.01 mm shows as 3.937 inches, which reads back as 100.00 mm.
        if (code == EN_SETFOCUS)
            std::snprintf(focusText[id - kWidthMm], sizeof focusText[0], "%s", text);
        else if (code == EN_KILLFOCUS && std::strcmp(text, focusText[id - kWidthMm]) != 0)
            sizeFieldLeft(page, id);
        return;
    }
    if (id == kKeepProportions) {
        bool on = IsDlgButtonChecked(page, kKeepProportions) == BST_CHECKED;
        optionFlags =
            on ? optionFlags | kDesignInfoKeepProportions : optionFlags & ~kDesignInfoKeepProportions;
        if (on) {
            float width = fieldMm(page, kWidthMm), height = fieldMm(page, kHeightMm);
            // Switching the option on makes the height follow the width if the shape is off by
            // more than 0.005. With a proportion of 0.5, 200 x 120 has 0.6, so the height becomes
            // 100. The division is sound because fieldMm returns at least 10.
            if (std::fabs(height / width - proportion) > 0.005)
                showSide(page, kHeightMm, width * proportion);
        }
    } else if (id == kSetDefault) {
        // Moving the focus makes a size field that still has it send EN_KILLFOCUS, so its text is
        // taken over before both sides are read.
        SetFocus(GetDlgItem(page, kSetDefault));
        optSetNewDesignSize((float)std::fabs(dialogGetNumber(page, kWidthMm)),
                            (float)std::fabs(dialogGetNumber(page, kHeightMm)));
    }
}

// Enter outside the OK button: the focus goes through the size fields, then to OK.
void nextField(HWND page)
{
    static const int order[] = {kWidthMm, kWidthInch, kHeightMm, kHeightInch};
    HWND focus = GetFocus();
    // Three steps cover four fields: the last one has no successor and falls through to OK. That
    // button belongs to the main dialog, hence the parent.
    for (int i = 0; i < 3; i++)
        if (focus == GetDlgItem(page, order[i])) {
            selectField(page, order[i + 1]);
            return;
        }
    SetFocus(GetDlgItem(GetParent(page), IDOK));
}

void generalDestroy(HWND page)
{
    // WM_DESTROY reaches a window before its children are destroyed, so the controls can still be
    // read here. Both sides are taken from the millimetre fields.
    run.width = fieldMm(page, kWidthMm);
    run.height = fieldMm(page, kHeightMm);
    // Mode 3 stands unless one of the first three buttons is checked, so the fourth need not be
    // asked.
    run.mode = 3;
    for (int m = 0; m < 3; m++)
        if (IsDlgButtonChecked(page, kModeFirst + m) == BST_CHECKED) {
            run.mode = m;
            break;
        }
    // Only these two bits are read anew; the proportions bit is already current from its click.
    int flags = optionFlags & ~(kDesignInfoScale | kDesignInfoCentre);
    if (IsDlgButtonChecked(page, kScale) == BST_CHECKED)
        flags |= kDesignInfoScale;
    if (IsDlgButtonChecked(page, kCentre) == BST_CHECKED)
        flags |= kDesignInfoCentre;
    optionFlags = flags;
}

INT_PTR CALLBACK generalProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        generalInit(page);
        return TRUE;
    case WM_COMMAND:
        generalCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case kMsgInfoFocusWidth:
        // The main dialog sends this after showing a page, with a nonzero lParam to ask for the
        // focus.
        if (lParam != 0)
            selectField(page, kWidthMm);
        return TRUE;
    case kMsgInfoNextField:
        nextField(page);
        return TRUE;
    case WM_DESTROY:
        generalDestroy(page);
        return FALSE;
    default:
        return FALSE;
    }
}

// --- Design Information page ----------------------------------------------------------------

void infoInit(HWND page)
{
    RECT r = {0, 0, 0, 0};
    HWND placeholder = GetDlgItem(page, kGridPlaceholder);
    if (placeholder != NULL) {
        GetWindowRect(placeholder, &r);
        // A RECT is laid out as two points, so both corners are converted from screen to page
        // coordinates in one call.
        MapWindowPoints(NULL, page, (POINT*)&r, 2);
        // The placeholder only marks the grid's place. It goes before the grid is created, because
        // the grid takes over its id.
        DestroyWindow(placeholder);
    }
    // A missing or tiny placeholder leaves no usable rectangle; the grid then fills the page's
    // client area less 4 pixels on each side.
    if (r.right - r.left <= 10 || r.bottom - r.top <= 10) {
        GetClientRect(page, &r);
        InflateRect(&r, -4, -4);
    }
    run.grid = gridCreate(page, kGridPlaceholder, r.left, r.top, r.right, r.bottom, WS_CHILD | WS_VISIBLE, 2,
                          2, 0, 1);
    if (run.grid != NULL) {
        gridSetColumnWidth(run.grid, 0, 100);
        // The second column takes the width left by the first column's 100, less 5 pixels.
        gridSetColumnWidth(run.grid, 1, (r.right - r.left) - 105);
        gridSetCellText(run.grid, 0, 0, "Description");
        gridSetCellText(run.grid, 1, 0, "Keywords");
        if (run.description[0] != '\0')
            gridSetCellText(run.grid, 0, 1, run.description);
        if (run.keywords[0] != '\0')
            gridSetCellText(run.grid, 1, 1, run.keywords);
        gridEnableRowResize(run.grid, FALSE);
        gridEnableColumnResize(run.grid, TRUE);
    }
    uiSetChildFonts(page, uiGetDialogFont());
    ShowWindow(page, SW_HIDE);
}

// A cell's text without blanks or control characters at either end, at most 255 characters.
void readCell(int row, char* text)
{
    char buffer[GRID_TEXT_MAX + 1] = "";
    // Emptied first, so a missing grid or a failed read gives an empty text.
    text[0] = '\0';
    if (run.grid == NULL || gridGetCellText(run.grid, row, 1, buffer) < 0)
        return;
    const char* start = buffer;
    // The cast matters where char is signed: letters above 127 would be negative and be trimmed as
    // if they were control characters.
    while (*start != '\0' && (unsigned char)*start <= 32)
        start++;
    size_t length = std::strlen(start);
    while (length > 0 && (unsigned char)start[length - 1] <= 32)
        length--;
    // Leaves the last byte of the 256-byte fields in the run record for the closing zero.
    if (length > 255)
        length = 255;
    std::memcpy(text, start, length);
    text[length] = '\0';
}

INT_PTR CALLBACK infoProc(HWND page, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        infoInit(page);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // The texts have to be fetched now, while the grid still exists as the page's child. The
        // pointer is dropped afterwards so that nothing uses the grid once it is gone.
        readCell(0, run.description);
        readCell(1, run.keywords);
        run.grid = NULL;
    }
    return FALSE;
}

// --- Main dialog ----------------------------------------------------------------------------

// Places the tab control, the page and the buttons around the page, keeping the dialog's position.
void layout(HWND dialog, HWND page)
{
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    HWND ok = GetDlgItem(dialog, IDOK);
    RECT client, button, pageRect;
    GetClientRect(dialog, &client);
    GetWindowRect(cancel, &button);
    int bw = button.right - button.left, bh = button.bottom - button.top;
    // The button's size was taken from screen coordinates; its edges must be in client coordinates
    // to be compared with the client area.
    MapWindowPoints(NULL, dialog, (POINT*)&button, 2);
    if (marginRight < 1000)
        marginRight = client.right - button.right;
    if (marginBottom < 1000)
        marginBottom = client.bottom - button.bottom;
    int mr = marginRight > 0 ? marginRight : 6, mb = marginBottom > 0 ? marginBottom : 6;
    GetWindowRect(page, &pageRect);
    RECT tabRect = {0, 0, pageRect.right - pageRect.left, pageRect.bottom - pageRect.top};
    // With TRUE the control turns a wanted page area into the size of the whole tab window, tabs
    // and borders included.
    SendMessageA(run.tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&tabRect);
    int tw = tabRect.right - tabRect.left, th = tabRect.bottom - tabRect.top;
    SetWindowPos(run.tab, NULL, mr, mb, tw, th, SWP_NOZORDER);
    // The client area needed, from which the window's size is then worked out. With margins of 6,
    // a tab window of 400 x 300 and buttons 23 high it is 412 wide and 6 + 300 + 6 + 23 + 6 = 341
    // high.
    RECT outer = {0, 0, mr + tw + mr, mb + th + mb + bh + mb};
    AdjustWindowRectEx(&outer, (DWORD)GetWindowLongA(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongA(dialog, GWL_EXSTYLE));
    SetWindowPos(dialog, NULL, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOMOVE);
    RECT display = {mr, mb, mr + tw, mb + th};
    // FALSE is the reverse conversion, from the tab window to the area inside it where the page
    // goes.
    SendMessageA(run.tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    // Page and tab control are siblings in the dialog, so the page has to be raised to lie over
    // the tab control.
    SetWindowPos(page, HWND_TOP, display.left, display.top + 2, 0, 0, SWP_NOSIZE);
    int width = mr + tw + mr, height = mb + th + mb + bh + mb;
    SetWindowPos(cancel, NULL, width - mr - bw, height - mb - bh, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    // OK sits one margin to the left of Cancel and takes over its size.
    SetWindowPos(ok, NULL, width - mr - bw - mr - bw, height - mb - bh, bw, bh, SWP_NOZORDER);
}

void selectTab(HWND dialog)
{
    int tab = (int)SendMessageA(run.tab, TCM_GETCURSEL, 0, 0);
    // Any selection other than the second tab, including none, shows the General page.
    HWND shown = tab == 1 ? run.info : run.general;
    ShowWindow(tab == 1 ? run.general : run.info, SW_HIDE);
    ShowWindow(shown, SW_SHOW);
    // The dialog is fitted to the page being shown, so its size can change with each tab.
    layout(dialog, shown);
    SendMessageA(shown, kMsgInfoFocusWidth, 0, 1);
}

BOOL mainInit(HWND dialog)
{
    static const DialogText texts[] = {{IDOK, 15601}, {IDCANCEL, 15602}};
    dialogSetTexts(dialog, 15150, texts, 2);
    HINSTANCE resources = AfxGetResourceHandle();
    // The pages come first and each later window depends on the earlier ones, so a failure
    // anywhere leaves run.tab null and the single check below catches it.
    run.general = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_DESIGN_INFORMATION_GENERAL), dialog,
                                     generalProc, 0);
    run.info = run.general != NULL
                   ? CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_DESIGN_INFORMATION_INFO), dialog,
                                        infoProc, 0)
                   : NULL;
    if (run.general != NULL)
        ShowWindow(run.general, SW_HIDE);
    if (run.info != NULL)
        ShowWindow(run.info, SW_HIDE);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    if (run.info != NULL)
        run.tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                                  dialog, (HMENU)(INT_PTR)kTabControl, GetModuleHandleA(NULL), NULL);
    if (run.tab == NULL) {
        EndDialog(dialog, IDCANCEL);
        return (BOOL)-1;
    }
    const char* names[] = {"General", "Design Information"};
    for (int i = 0; i < 2; i++) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = (char*)names[i];
        SendMessageA(run.tab, TCM_INSERTITEMA, i, (LPARAM)&item);
    }
    SendMessageA(run.tab, TCM_SETCURSEL, 0, 0);
    uiSetChildFonts(dialog, uiGetDialogFont());
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notice is sent by hand. It makes selectTab show
    // the first page and lay out the dialog as for a user's click.
    NMHDR change = {run.tab, (UINT_PTR)kTabControl, (UINT)TCN_SELCHANGE};
    SendMessageA(dialog, WM_NOTIFY, kTabControl, (LPARAM)&change);
    // FALSE keeps the focus that selectTab has just given to the width field; TRUE would let the
    // system set it.
    return FALSE;
}

INT_PTR CALLBACK mainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return mainInit(dialog);
    case WM_NOTIFY: {
        const NMHDR* header = (const NMHDR*)lParam;
        if (header->hwndFrom == run.tab && header->code == (UINT)TCN_SELCHANGE)
            selectTab(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if (id == IDOK) {
            if (GetFocus() == GetDlgItem(dialog, IDOK) || code == 0) {
                // A size field that still has the focus commits its text as it loses it.
                SetFocus(GetDlgItem(dialog, IDOK));
                EndDialog(dialog, IDOK);
            } else if (SendMessageA(run.tab, TCM_GETCURSEL, 0, 0) == 0) {
                SendMessageA(run.general, kMsgInfoNextField, 0, 0);
            }
        }
        return TRUE;
    }
    case WM_DESTROY:
        // Destroying the pages here runs their WM_DESTROY handlers, which store sizes, mode and
        // texts in the run record. A page that was never created is skipped.
        if (run.general != NULL)
            DestroyWindow(run.general);
        if (run.info != NULL)
            DestroyWindow(run.info);
        run.general = run.info = run.tab = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}

HWND mainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != NULL ? main->m_hWnd : NULL;
}

// The box of a list's objects, or false when none has one.
bool listBox(CDudList* list, CRectD* out)
{
    // Separates the first box, which is copied, from later ones, which are joined to it. The
    // output is therefore not seeded, and it stays unchanged when nothing is found.
    bool any = false;
    if (list == NULL)
        return false;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)list->GetNext(pos);
        CRectD* box = e != NULL ? e->GetBoundingBox() : NULL;
        if (box == NULL)
            continue;
        // Works on a copy because the element hands out a pointer, and normalizing through it
        // would alter the element.
        CRectD copy;
        copy.CopyCoords(*box);
        copy.Normalize();
        if (!any)
            out->CopyCoords(copy);
        else
            out->Union(out, &copy);
        any = true;
    }
    return any;
}

bool nonEmpty(CDudList* list)
{
    return list != NULL && list->GetCount() > 0;
}

void refused()
{
    appMessageBeep(MB_ICONQUESTION);
    if (CMainFrameLink* frame = mainFrameLink())
        frame->SetStatusTextId(kStatusRefused);
}
} // namespace

int designListFitsShifted(CDudList* list, const CPointD& offset, const CRectD& rect)
{
    // A missing list counts as not fitting, but a list whose objects have no box counts as
    // fitting. Callers therefore test for a null list first.
    if (list == NULL)
        return 0;
    CRectD box;
    if (!listBox(list, &box))
        return 1;
    box.Offset(offset);
    CRectD area;
    area.CopyCoords(rect);
    area.Normalize();
    return area.Contains(&box) ? 1 : 0;
}

int designInfoDialog(CDocument* document, HWND owner, float* width, float* height, int* flags, int* mode)
{
    CZuvoDoc* doc = dynamic_cast<CZuvoDoc*>(document);
    if (doc == NULL || doc->GetDesignData() == NULL)
        return -1;
    // Clears the window handles and results of the run before, on which the null checks in
    // mainInit and WM_DESTROY depend.
    std::memset(&run, 0, sizeof run);
    std::memset(focusText, 0, sizeof focusText);
    run.design = doc->GetDesignData();
    dsgGetInfoTexts(run.design, 0x60, NULL, NULL, NULL, NULL, NULL, run.description, run.keywords);
    if (owner == NULL || !IsWindow(owner))
        owner = mainWindow();
    INT_PTR result =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_DESIGN_INFORMATION), owner, mainProc, 0);
    // Cancelling and a dialog that could not be created both end here, before any output or the
    // design's texts are touched.
    if (result != IDOK)
        return -1;
    dsgSetInfoTexts(run.design, 0x60, NULL, NULL, NULL, NULL, NULL, run.description, run.keywords);
    if (width != NULL)
        *width = run.width;
    if (height != NULL)
        *height = run.height;
    if (flags != NULL)
        *flags = optionFlags;
    if (mode != NULL)
        *mode = run.mode;
    // The document is marked even when the size stays the same, since the texts have been stored.
    // designInfoCommand depends on this when it stops early.
    doc->SetModified(1);
    return 0;
}

int designInfoCommand(CDocument* document)
{
    CZuvoDoc* doc = dynamic_cast<CZuvoDoc*>(document);
    if (doc == NULL || doc->GetDesignData() == NULL)
        return -1;
    float oldWidth = 100, oldHeight = 100;
    dsgGetDesignSize(doc->GetDesignData(), &oldWidth, &oldHeight);
    float width = 0, height = 0;
    int flags = 0, mode = 0;
    if (designInfoDialog(doc, mainWindow(), &width, &height, &flags, &mode) != 0)
        return -1;
    // Stored before the size is looked at, so the mode is kept even if the new size is refused
    // afterwards.
    dsgSetStartEndMode(doc->GetDesignData(), mode);
    // The fields show two decimals, so an untouched 123.456 comes back as 123.46. The tolerance
    // stops that rounding from counting as a resize. The result is -1 although texts and mode were
    // stored, so the title and view are updated here.
    if (std::fabs(width - oldWidth) <= 0.01f && std::fabs(height - oldHeight) <= 0.01f) {
        doc->UpdateTitle();
        if (CZuvoView* view = doc->GetFirstView())
            view->InvalidateDesignRect(NULL);
        return -1;
    }
    if (CMainFrameLink* frame = mainFrameLink())
        frame->SetStatusTextId(kStatusResizing);
    CDudList* elements = doc->GetEleList();
    CDudList* stitches = doc->GetStiList();
    CRectD area(0, 0, width, height);
    if (flags & kDesignInfoCentre) {
        // Centring moves the objects by half the growth: from 100 to 140 wide they shift by 20.
        // Both lists have to fit after the shift, before anything is changed.
        CPointD offset((width - oldWidth) / 2, (height - oldHeight) / 2);
        if ((nonEmpty(elements) && !designListFitsShifted(elements, offset, area)) ||
            (nonEmpty(stitches) && !designListFitsShifted(stitches, offset, area))) {
            refused();
            return -1;
        }
        // The last two arguments choose scaling and centring. Scaling is passed as the masked flag
        // bit, so it may be another nonzero value than 1.
        return ChangeDesignSize(doc, width, height, flags & kDesignInfoScale, 1);
    }
    if (flags & kDesignInfoScale)
        return ChangeDesignSize(doc, width, height, 1, 0);
    CRectD objects(0, 0, 0, 0), stitchBox(0, 0, 0, 0);
    if (!listBox(elements, &objects))
        objects.SetRect(0, 0, 0, 0);
    if (!listBox(stitches, &stitchBox))
        stitchBox.SetRect(0, 0, 0, 0);
    // With neither option the objects stay where they are, so elements and stitches together are
    // tested against the new area.
    objects.Union(&objects, &stitchBox);
    area.Normalize();
    // Refusing here leaves the old size in place, because ChangeDesignSize has not been called
    // yet.
    if (!area.Contains(&objects)) {
        refused();
        return -1;
    }
    return ChangeDesignSize(doc, width, height, 0, 0);
}
