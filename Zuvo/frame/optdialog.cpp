// The options dialog: a working copy of the design options edited by the controls,
// committed and saved on OK.
#include "Zuvo/frame/optdialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "machinetool/mseriallink.h"
#include "platform/decimal.h"
#include "platform/mfc/winapp.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Role swatches by display colour index, and the palette swatches in order.
const int roleSwatches[kOptColourCount] = {
    IDC_OPT_CURSOR_SWATCH,  IDC_OPT_BACKGROUND_SWATCH, IDC_OPT_FEEDBACK_SWATCH, IDC_OPT_FRAME_SWATCH,
    IDC_OPT_HANDLES_SWATCH, IDC_OPT_GRID_SWATCH,       IDC_OPT_GUIDES_SWATCH};
// A swatch's position here is also its index into paletteColours, and paletteOf turns a control id
// back into that index, so the two arrays must keep the same order and length.
const int paletteSwatches[12] = {IDC_OPT_PALETTE_1,  IDC_OPT_PALETTE_2,  IDC_OPT_PALETTE_3,
                                 IDC_OPT_PALETTE_4,  IDC_OPT_PALETTE_5,  IDC_OPT_PALETTE_6,
                                 IDC_OPT_PALETTE_7,  IDC_OPT_PALETTE_8,  IDC_OPT_PALETTE_9,
                                 IDC_OPT_PALETTE_10, IDC_OPT_PALETTE_11, IDC_OPT_PALETTE_12};
// COLORREF holds blue in the high byte, then green, then red, so 0x0000FF is red and 0xFF0000 is
// blue. A double click on a palette swatch writes its entry here, and init does not reset the
// array, so a changed palette lasts until the program ends, even after Cancel.
COLORREF paletteColours[12] = {0x000000, 0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x007F7F, 0x00A0FF, 0xFF00FF, 0x808080, 0xC0C0C0, 0xFFFFFF};
// The edits the OK button walks through while one of them has the focus.
const int enterOrder[9] = {IDC_OPT_AUTO_SAVE_INTERVAL, IDC_OPT_NEW_WIDTH,     IDC_OPT_NEW_HEIGHT,
                           IDC_OPT_SCREEN_WIDTH,       IDC_OPT_SCREEN_HEIGHT, IDC_OPT_TIE_OFFS,
                           IDC_OPT_ZOOM_PRESET,        IDC_OPT_GRID_X,        IDC_OPT_GRID_Y};

// The controls read and write this copy, and the program's options change when OK hands it to
// optCommitDialog. It is a single static object, so two of these dialogs cannot be open at once.
// Lengths in it are millimetres whatever unit is displayed.
DesignOptions working;
int selectedRole = 1;    // colour index of the selected role swatch (background)
int selectedPalette = 0; // index of the selected palette swatch (the first)
// The window procedure the swatches had before subclassing; swatchProc passes on to it whatever it
// does not handle. One pointer serves all swatches, so they must all be controls of the same
// window class.
WNDPROC staticProc = NULL;

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void check(HWND dialog, int id, bool on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

double itemNumber(HWND dialog, int id)
{
    char text[320];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return decimalValue(text);
}

// The format must take exactly one double. An infinite or NaN value is shown as 0, which covers
// quotients such as the lines per inch of a zero spacing.
void setText(HWND dialog, int id, const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    SetDlgItemTextA(dialog, id, text);
}

void selectText(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
}

bool inch()
{
    return working.inchUnit == 1;
}

// A length in millimetres in the current unit.
void showLength(HWND dialog, int id, double mm)
{
    if (inch())
        setText(dialog, id, "%0.3f", mm / 25.4);
    else
        setText(dialog, id, "%0.2f", mm);
}

// A grid spacing in the current unit and entry mode.
void showGrid(HWND dialog, int id, double mm)
{
    // A stored spacing of 2.5 mm shows as 2.500 mm or 0.098 inch by distance, and as 4.000 lines
    // per centimetre or 10.160 lines per inch by lines. readGrid performs the inverse, so a change
    // to one needs the matching change in the other.
    double value;
    if (working.gridDistance)
        value = inch() ? mm / 25.4 : mm;
    else
        value = inch() ? 25.4 / mm : 10.0 / mm;
    setText(dialog, id, "%0.3f", value);
}

void showGridFields(HWND dialog)
{
    showGrid(dialog, IDC_OPT_GRID_X, working.gridX);
    showGrid(dialog, IDC_OPT_GRID_Y, working.gridY);
    // The label depends on both the entry mode and the unit, giving four strings; that is why a
    // change of either setting has to come through this function.
    UINT label = working.gridDistance ? (inch() ? 18091 : 18131) : (inch() ? 18130 : 18132);
    char text[260];
    LoadStringBuf(label, text, sizeof text);
    SetDlgItemTextA(dialog, IDC_OPT_GRID_LABEL_X, text);
    SetDlgItemTextA(dialog, IDC_OPT_GRID_LABEL_Y, text);
}

// Converts the stored millimetres afresh for display, so switching between units does not itself
// alter or round the stored sizes.
void showLengths(HWND dialog)
{
    showLength(dialog, IDC_OPT_NEW_WIDTH, working.newWidth);
    showLength(dialog, IDC_OPT_NEW_HEIGHT, working.newHeight);
    showLength(dialog, IDC_OPT_SCREEN_WIDTH, working.screenWidth);
    showLength(dialog, IDC_OPT_SCREEN_HEIGHT, working.screenHeight);
    showGridFields(dialog);
}

// Lists the offsets up to the first one nearer to zero than 0.05, which ends the list: -0.5, 1, 0
// is shown as "-0.50; 1.00". That end entry is also set to exactly 0 in the working copy, while
// entries after it are left alone.
void showTieOffs(HWND dialog)
{
    char text[200] = "";
    size_t used = 0;
    for (int i = 0; i < 6; i++) {
        // The negated comparison also stops at a NaN, which a plain "less than 0.05" test would
        // let through.
        if (!(std::fabs(working.tieOffs[i]) >= 0.05f)) {
            working.tieOffs[i] = 0.0f;
            break;
        }
        int n = std::snprintf(text + used, sizeof text - used, "%0.2f; ", working.tieOffs[i]);
        // snprintf returns the length it would have needed, so a piece that does not fit is not
        // counted in used, and the cut below removes its partial text too.
        if (n < 0 || (size_t)n >= sizeof text - used)
            break;
        used += (size_t)n;
    }
    // Drops the last "; " by ending the text at its semicolon; with nothing listed the text stays
    // empty.
    if (used >= 2)
        text[used - 2] = 0;
    SetDlgItemTextA(dialog, IDC_OPT_TIE_OFFS, text);
}

// Splits the text at semicolons or commas, keeps up to six usable values and shows the list again
// as it was understood. A comma is a separator here, not a decimal sign, so "0,5" is read as the
// two pieces 0 and 5.
void readTieOffs(HWND dialog)
{
    // One byte more than the 200 characters init allows in this edit, for the terminating zero.
    char text[201];
    GetDlgItemTextA(dialog, IDC_OPT_TIE_OFFS, text, sizeof text);
    for (char* p = text; *p != 0; p++)
        if (*p == ',')
            *p = ';';
    float kept[6] = {};
    int n = 0;
    for (char* piece = text; piece != NULL && n < 6;) {
        char* next = std::strchr(piece, ';');
        if (next != NULL)
            *next++ = 0;
        // Rejected pieces leave no gap: the kept values move together at the front, which matters
        // because showTieOffs treats a near-zero entry as the end of the list.
        float v = (float)decimalValue(piece);
        if (optTieOffUsable(v))
            kept[n++] = v;
        piece = next;
    }
    // With no usable piece, as after clearing the edit, the list falls back to the single offset
    // -0.5.
    if (n == 0)
        kept[0] = -0.5f;
    std::memcpy(working.tieOffs, kept, sizeof kept);
    showTieOffs(dialog);
}

// A typed screen width or height: the resolution it gives, or the platform's own size when that
// resolution is not 50..400 pixels per inch; both sizes then follow the one resolution.
void readScreenSize(HWND dialog, bool width)
{
    const OptScreenMetrics* m = optReadScreenMetrics();
    double mm =
        itemNumber(dialog, width ? IDC_OPT_SCREEN_WIDTH : IDC_OPT_SCREEN_HEIGHT) * (inch() ? 25.4 : 1.0);
    int pixels = width ? m->horzRes : m->vertRes;
    // With 1920 pixels across and 508 mm typed, the width is 20 inches and the resolution 96. An
    // entry of 0.5 mm or less gives 0, which avoids dividing by zero and fails the range test
    // below.
    double dpi = mm > 0.5 ? pixels / (mm / 25.4) : 0.0;
    if (!(dpi >= 50.0 && dpi <= 400.0))
        dpi = pixels / ((width ? m->horzSize : m->vertSize) / 25.4);
    // Both sizes come from the one resolution, so pixels count as square: at 96 per inch, 1920 by
    // 1080 pixels become 508 by 285.75 mm, and editing the width rewrites the height as well.
    working.screenWidth = (float)(m->horzRes * 25.4 / dpi);
    working.screenHeight = (float)(m->vertRes * 25.4 / dpi);
    showLength(dialog, IDC_OPT_SCREEN_WIDTH, working.screenWidth);
    showLength(dialog, IDC_OPT_SCREEN_HEIGHT, working.screenHeight);
}

void readNewSize(HWND dialog, bool width)
{
    int id = width ? IDC_OPT_NEW_WIDTH : IDC_OPT_NEW_HEIGHT;
    // The limits apply after conversion to millimetres, so they are the same in both units: 20
    // inches become 508 mm, and 300 inches, being 7620 mm, are held to 5000. Showing the result
    // again tells the user what was stored.
    float mm = optClamp((float)(itemNumber(dialog, id) * (inch() ? 25.4 : 1.0)), 10.0f, 5000.0f);
    (width ? working.newWidth : working.newHeight) = mm;
    showLength(dialog, id, mm);
}

void readGrid(HWND dialog, bool x)
{
    int id = x ? IDC_OPT_GRID_X : IDC_OPT_GRID_Y;
    double value = itemNumber(dialog, id);
    // Lines are turned into a distance first: 4 lines per centimetre give 10 / 4 = 2.5 mm, and
    // 10.16 lines per inch give about 0.0984 inch.
    if (!working.gridDistance)
        value = (inch() ? 1.0 : 10.0) / value;
    // By now the value is a distance in either entry mode, so one conversion serves both; 0.0984
    // inch becomes 2.5 mm.
    if (inch())
        value *= 25.4;
    float mm = optClamp((float)value, 0.5f, 100.0f);
    (x ? working.gridX : working.gridY) = mm;
    showGrid(dialog, id, mm);
}

// An up-down control made the buddy of an edit.
void addSpin(HWND dialog, int editId, int lo, int hi, int position)
{
    HWND edit = GetDlgItem(dialog, editId);
    HWND spin = CreateWindowExA(0, UPDOWN_CLASSA, "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 0,
                                0, dialog, NULL, (HINSTANCE)GetWindowLongPtrA(dialog, GWLP_HINSTANCE), NULL);
    if (spin == NULL)
        return;
    // The buddy is set before the position, because UDS_SETBUDDYINT makes the spin control write
    // its position into the edit. UDS_ALIGNRIGHT places it against the edit, so it can be created
    // without a size.
    SendMessageA(spin, UDM_SETBUDDY, (WPARAM)edit, 0);
    // UDM_SETRANGE takes the upper limit in the low word, hence hi before lo.
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(hi, lo));
    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(position, 0));
}

// Runs at each EN_UPDATE, so the field follows typing and the spin buttons alike. In a range of 2
// to 60, 99 becomes 60. The limits must fit a uint8_t, since the result is narrowed to one.
void clampedEdit(HWND dialog, int id, int lo, int hi, uint8_t* field)
{
    double v = itemNumber(dialog, id);
    int n = v < lo ? lo : v > hi ? hi : (int)v;
    *field = (uint8_t)n;
    // Rewriting the text raises EN_UPDATE again and re-enters this function, but the value is then
    // in range and whole, so the second pass changes nothing and the recursion ends. The new text
    // is selected so that the next key replaces it.
    if (n != v) {
        SetDlgItemInt(dialog, id, (UINT)n, FALSE);
        selectText(dialog, id);
    }
}

void localise(HWND dialog)
{
    char text[260];
    if (LoadStringBuf(15020, text, sizeof text) > 0)
        SetWindowTextA(dialog, text);
    struct Range {
        int first, last, string; // string 0: the first id's own string follows the range
        bool same;               // every control of the range takes the one string
    };
    // The range 1021 to 1029 takes strings 15021 to 15029 in step, while 1040 to 1048 all take
    // 15600. Renumbering controls or strings inside a range therefore breaks the pairing without
    // any compile error.
    const Range ranges[] = {
        {1021, 1029, 15021, false}, {1030, 1030, 15064, false}, {1031, 1039, 15030, false},
        {1040, 1048, 15600, true},  {1049, 1049, 15039, false}, {1051, 1051, 15040, false},
        {1053, 1053, 15041, false}, {1055, 1055, 15042, false}, {1057, 1057, 15043, false},
        {1050, 1050, 15600, false}, {1052, 1052, 15600, false}, {1054, 1054, 15600, false},
        {1056, 1056, 15600, false}, {1058, 1058, 15600, false}, {1059, 1059, 15044, false},
        {1060, 1060, 15047, false}, {1061, 1061, 15045, false}, {1062, 1062, 15046, false},
        {1063, 1063, 15048, false}, {1064, 1064, 15064, false}, {1065, 1065, 15600, false},
        {1066, 1072, 15049, false}, {1073, 1075, 15600, true},  {1076, 1080, 15056, false},
        {1093, 1093, 15065, false}, {1094, 1094, 15066, false}, {1095, 1095, 15067, false},
        {1081, 1081, 15061, false}, {1082, 1082, 15062, false}, {1083, 1083, 15600, false},
        {1084, 1084, 15063, false}, {IDOK, IDOK, 15601, false}, {IDCANCEL, IDCANCEL, 15602, false},
    };
    for (const Range& r : ranges) {
        for (int id = r.first; id <= r.last; id++) {
            UINT string = (UINT)(r.same ? r.string : r.string + (id - r.first));
            // A string that cannot be loaded leaves the control with the text from the dialog
            // template.
            if (LoadStringBuf(string, text, sizeof text) > 0)
                SetDlgItemTextA(dialog, id, text);
        }
    }
}

// The old and the new swatch both need repainting, one to lose the mark and one to gain it, since
// paintSwatch draws the mark from selectedRole.
void selectRole(HWND dialog, int role)
{
    int old = selectedRole;
    selectedRole = role;
    InvalidateRect(GetDlgItem(dialog, roleSwatches[old]), NULL, TRUE);
    InvalidateRect(GetDlgItem(dialog, roleSwatches[role]), NULL, TRUE);
}

void setRoleColour(HWND dialog, int role, COLORREF colour)
{
    working.colours[role] = colour;
    InvalidateRect(GetDlgItem(dialog, roleSwatches[role]), NULL, TRUE);
}

// Returns -1 for a control that is no role swatch, which swatchProc takes to mean a palette
// swatch.
int roleOf(int id)
{
    for (int i = 0; i < kOptColourCount; i++)
        if (roleSwatches[i] == id)
            return i;
    return -1;
}

int paletteOf(int id)
{
    for (int i = 0; i < 12; i++)
        if (paletteSwatches[i] == id)
            return i;
    return -1;
}

// The colour chooser over the swatch; true with a colour different from the one given.
bool chooseColour(HWND swatch, COLORREF* colour)
{
    // Static so that the chooser's sixteen custom colours survive from one call to the next.
    static COLORREF custom[16];
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetParent(swatch);
    cc.rgbResult = *colour;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    // Cancelling and confirming the same colour both count as no change, so the caller leaves its
    // colours alone.
    if (!ChooseColorA(&cc) || cc.rgbResult == *colour)
        return false;
    *colour = cc.rgbResult;
    return true;
}

void paintSwatch(HWND swatch, COLORREF colour, bool selected)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(swatch, &ps);
    RECT r;
    GetClientRect(swatch, &r);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    if (selected) {
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // The mark is an 8 by 8 square around the centre, black on a light colour and white on a
        // dark one so that it stays visible. In a swatch 20 pixels wide it spans 6 to 14.
        RECT mark = {cx - 4, cy - 4, cx + 4, cy + 4};
        FillRect(dc, &mark, (HBRUSH)GetStockObject(optIsLightColour(colour) ? BLACK_BRUSH : WHITE_BRUSH));
    }
    EndPaint(swatch, &ps);
}

// Serves both kinds of swatch, telling them apart by control id. It must be installed only on
// controls listed in roleSwatches or paletteSwatches: for another id both indexes are -1 and the
// palette branch would read outside its array.
LRESULT CALLBACK swatchProc(HWND swatch, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(swatch);
    int id = GetDlgCtrlID(swatch);
    int role = roleOf(id);
    int palette = paletteOf(id);
    switch (message) {
    // Claims the background as erased, because painting fills the whole client area; erasing first
    // would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        if (role >= 0)
            paintSwatch(swatch, working.colours[role], role == selectedRole);
        else
            paintSwatch(swatch, paletteColours[palette], palette == selectedPalette);
        return 0;
    case WM_LBUTTONDOWN:
        if (role >= 0) {
            selectRole(dialog, role);
        } else {
            int old = selectedPalette;
            selectedPalette = palette;
            InvalidateRect(GetDlgItem(dialog, paletteSwatches[old]), NULL, TRUE);
            InvalidateRect(swatch, NULL, TRUE);
            // Clicking a palette colour gives it to the selected role at once, so the role has to
            // be chosen first.
            setRoleColour(dialog, selectedRole, paletteColours[palette]);
        }
        return 0;
    // Windows sends the first press as WM_LBUTTONDOWN before this message. The swatch is therefore
    // already selected, and a palette colour already given to the selected role, even if the
    // chooser is then cancelled.
    case WM_LBUTTONDBLCLK: {
        COLORREF colour = role >= 0 ? working.colours[role] : paletteColours[palette];
        if (!chooseColour(swatch, &colour))
            return 0;
        if (role >= 0) {
            setRoleColour(dialog, role, colour);
        } else {
            paletteColours[palette] = colour;
            InvalidateRect(swatch, NULL, TRUE);
            setRoleColour(dialog, selectedRole, colour);
        }
        return 0;
    }
    default:
        return CallWindowProcA(staticProc, swatch, message, wParam, lParam);
    }
}

void subclassSwatch(HWND dialog, int id)
{
    HWND swatch = GetDlgItem(dialog, id);
    if (swatch == NULL)
        return;
    WNDPROC old = (WNDPROC)SetWindowLongPtrA(swatch, GWLP_WNDPROC, (LONG_PTR)swatchProc);
    // Keeps the first procedure found and reuses it for the other swatches and for later openings
    // of the dialog.
    if (staticProc == NULL)
        staticProc = old;
}

void fillPorts(HWND dialog)
{
    comSetPortIndex(working.serialPort);
    comFillPortCombo(GetDlgItem(dialog, IDC_OPT_PORT));
}

// Loads the working copy before filling the controls, since writing to an edit can send
// notifications that command answers by updating that copy.
BOOL init(HWND dialog)
{
    localise(dialog);
    uiSetChildFonts(dialog, uiGetDialogFont());
    optReadScreenMetrics();
    // A fresh copy at each opening is what discards the edits of an earlier, cancelled run.
    working = *optGetOptions();
    selectedRole = 1;
    selectedPalette = 0;

    check(dialog, IDC_OPT_AUTO_SAVE, working.autoSave);
    SendDlgItemMessageA(dialog, IDC_OPT_AUTO_SAVE_INTERVAL, EM_LIMITTEXT, 2, 0);
    SetDlgItemInt(dialog, IDC_OPT_AUTO_SAVE_INTERVAL, working.autoSaveMinutes, FALSE);
    addSpin(dialog, IDC_OPT_AUTO_SAVE_INTERVAL, 2, 60, working.autoSaveMinutes);
    EnableWindow(GetDlgItem(dialog, IDC_OPT_AUTO_SAVE_INTERVAL), working.autoSave);

    fillPorts(dialog);

    check(dialog, IDC_OPT_UNIT_MM, !inch());
    check(dialog, IDC_OPT_UNIT_INCH, inch());
    SendDlgItemMessageA(dialog, IDC_OPT_NEW_WIDTH, EM_LIMITTEXT, 6, 0);
    SendDlgItemMessageA(dialog, IDC_OPT_NEW_HEIGHT, EM_LIMITTEXT, 6, 0);
    showLengths(dialog);

    check(dialog, IDC_OPT_BACKUP, working.backupOnSave);
    check(dialog, IDC_OPT_TRUETYPE_CONVERT, working.trueType1);
    check(dialog, IDC_OPT_TRUETYPE_KEEP_HOLES, working.trueType2);
    // The cursor style is the button's offset from the first cursor id, so these ids must stay
    // consecutive and in style order; command uses the same offset in reverse.
    for (int id = IDC_OPT_CURSOR_CROSS_HAIR; id <= IDC_OPT_CURSOR_NONE; id++)
        check(dialog, id, id - IDC_OPT_CURSOR_CROSS_HAIR == working.cursorStyle);

    check(dialog, IDC_OPT_GRID_BY_LINES, !working.gridDistance);
    check(dialog, IDC_OPT_GRID_BY_DISTANCE, working.gridDistance);
    SendDlgItemMessageA(dialog, IDC_OPT_GRID_X, EM_LIMITTEXT, 6, 0);
    SendDlgItemMessageA(dialog, IDC_OPT_GRID_Y, EM_LIMITTEXT, 6, 0);
    showGridFields(dialog);
    check(dialog, working.gridStyle == 1 ? IDC_OPT_GRID_DOTS : IDC_OPT_GRID_LINES, true);
    check(dialog, IDC_OPT_GRID_SHOWN, working.gridShown);
    check(dialog, IDC_OPT_GRID_SNAP, working.gridSnap);

    // A disabled edit cannot take the focus, so without auto save the dialog starts at the new
    // width instead.
    int focus = working.autoSave ? IDC_OPT_AUTO_SAVE_INTERVAL : IDC_OPT_NEW_WIDTH;
    SetFocus(GetDlgItem(dialog, focus));
    selectText(dialog, focus);

    for (int id : paletteSwatches)
        subclassSwatch(dialog, id);
    for (int id : roleSwatches)
        subclassSwatch(dialog, id);

    ShowWindow(GetDlgItem(dialog, IDC_OPT_TIE_OFF_IN_USE), SW_HIDE);
    // The hidden check box is forced on. The value must be 1, because command reads the typed
    // tie-offs only when this field equals 1.
    working.tieOffInUse = 1;
    check(dialog, IDC_OPT_TIE_OFF_IN_USE, true);
    EnableWindow(GetDlgItem(dialog, IDC_OPT_TIE_OFFS), TRUE);
    SendDlgItemMessageA(dialog, IDC_OPT_TIE_OFFS, EM_LIMITTEXT, 200, 0);
    showTieOffs(dialog);

    SetDlgItemInt(dialog, IDC_OPT_ZOOM_PRESET, working.zoomPreset, FALSE);
    addSpin(dialog, IDC_OPT_ZOOM_PRESET, 1, 16, working.zoomPreset);
    EnableWindow(GetDlgItem(dialog, IDC_OPT_ZOOM_PRESET), TRUE);
    return FALSE; // the focus is set
}

// OK while an edit of the walk has the focus moves on to the next one (or to OK).
bool walkFocus(HWND dialog)
{
    // Enter in an edit arrives as IDOK while that edit still has the focus. A mouse click on OK
    // has moved the focus to the button, so no entry matches and the dialog closes.
    HWND focus = GetFocus();
    for (int i = 0; i < 9; i++) {
        if (focus != GetDlgItem(dialog, enterOrder[i]))
            continue;
        int next = i + 1;
        // Steps over one disabled edit: from the screen height with the tie-offs disabled, it goes
        // to the zoom preset. Two disabled neighbours in enterOrder would need a loop.
        if (next < 9 && !IsWindowEnabled(GetDlgItem(dialog, enterOrder[next])))
            next++;
        HWND target = next < 9 ? GetDlgItem(dialog, enterOrder[next]) : GetDlgItem(dialog, IDOK);
        // Moving the focus sends EN_KILLFOCUS to the edit being left, so its text is read into the
        // working copy before a later OK commits it.
        SetFocus(target);
        if (next < 9)
            selectText(dialog, enterOrder[next]);
        return true;
    }
    return false;
}

BOOL command(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_OPT_BACKUP:
        working.backupOnSave = checked(dialog, id);
        break;
    case IDC_OPT_TRUETYPE_CONVERT:
        working.trueType1 = checked(dialog, id);
        break;
    case IDC_OPT_TRUETYPE_KEEP_HOLES:
        working.trueType2 = checked(dialog, id);
        break;
    case IDC_OPT_AUTO_SAVE: {
        working.autoSave = checked(dialog, id);
        EnableWindow(GetDlgItem(dialog, IDC_OPT_AUTO_SAVE_INTERVAL), working.autoSave);
        int focus = working.autoSave ? IDC_OPT_AUTO_SAVE_INTERVAL : IDC_OPT_NEW_WIDTH;
        SetFocus(GetDlgItem(dialog, focus));
        selectText(dialog, focus);
        break;
    }
    case IDC_OPT_TIE_OFF_IN_USE:
        working.tieOffInUse = checked(dialog, id);
        EnableWindow(GetDlgItem(dialog, IDC_OPT_TIE_OFFS), working.tieOffInUse);
        break;
    case IDC_OPT_AUTO_SAVE_INTERVAL:
        // The two small whole numbers are limited while typing; the lengths, grid and tie-offs
        // wait for EN_KILLFOCUS, since a half-typed decimal would otherwise be clamped and
        // rewritten.
        if (code == EN_UPDATE)
            clampedEdit(dialog, id, 2, 60, &working.autoSaveMinutes);
        break;
    case IDC_OPT_ZOOM_PRESET:
        if (code == EN_UPDATE)
            clampedEdit(dialog, id, 1, 16, &working.zoomPreset);
        break;
    case IDC_OPT_PORT:
        if (code == CBN_SELCHANGE) {
            LRESULT s = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL returns -1 with nothing selected; the stored port then stays as it was.
            if (s >= 0 && s <= 7)
                working.serialPort = (uint8_t)s;
        }
        break;
    case IDC_OPT_PORT_SETUP:
        comConfigureSelected(GetDlgItem(dialog, IDC_OPT_PORT));
        break;
    case IDC_OPT_UNIT_MM:
    case IDC_OPT_UNIT_INCH:
        // An edit loses the focus before the unit button reports its click, so a length just typed
        // has already been read in the old unit.
        working.inchUnit = id == IDC_OPT_UNIT_INCH ? 1 : 0;
        showLengths(dialog);
        break;
    case IDC_OPT_GRID_BY_LINES:
    case IDC_OPT_GRID_BY_DISTANCE:
        working.gridDistance = id == IDC_OPT_GRID_BY_DISTANCE ? 1 : 0;
        showGridFields(dialog);
        break;
    case IDC_OPT_RESET_COLORS:
        for (int i = 0; i < kOptColourCount; i++) {
            // Changes the working copy alone, so Cancel still brings the former colours back.
            COLORREF factory = optGetFactoryOptions()->colours[i];
            if (working.colours[i] != factory)
                setRoleColour(dialog, i, factory);
        }
        break;
    case IDC_OPT_GRID_DOTS:
    case IDC_OPT_GRID_LINES:
        working.gridStyle = id == IDC_OPT_GRID_DOTS ? 1 : 0;
        break;
    case IDC_OPT_GRID_SHOWN:
        working.gridShown = checked(dialog, id);
        break;
    case IDC_OPT_GRID_SNAP:
        working.gridSnap = checked(dialog, id);
        break;
    case IDC_OPT_NEW_WIDTH:
    case IDC_OPT_NEW_HEIGHT:
        if (code == EN_KILLFOCUS)
            readNewSize(dialog, id == IDC_OPT_NEW_WIDTH);
        break;
    case IDC_OPT_SCREEN_WIDTH:
    case IDC_OPT_SCREEN_HEIGHT:
        if (code == EN_KILLFOCUS)
            readScreenSize(dialog, id == IDC_OPT_SCREEN_WIDTH);
        break;
    case IDC_OPT_TIE_OFFS:
        if (code == EN_KILLFOCUS && working.tieOffInUse == 1)
            readTieOffs(dialog);
        break;
    case IDC_OPT_GRID_X:
    case IDC_OPT_GRID_Y:
        if (code == EN_KILLFOCUS)
            readGrid(dialog, id == IDC_OPT_GRID_X);
        break;
    case IDOK:
        if (walkFocus(dialog))
            break;
        // Commits before saving and closing. The edits are not read here: their notifications have
        // already brought the working copy up to date.
        optCommitDialog(&working);
        optSave();
        EndDialog(dialog, 0);
        break;
    case IDCANCEL:
        EndDialog(dialog, -1);
        break;
    default:
        if (id >= IDC_OPT_CURSOR_CROSS_HAIR && id <= IDC_OPT_CURSOR_NONE)
            working.cursorStyle = (uint8_t)(id - IDC_OPT_CURSOR_CROSS_HAIR);
        break;
    }
    return TRUE;
}
} // namespace

// The FALSE that init returns tells Windows to keep the focus it has set, instead of giving it to
// the first control.
INT_PTR CALLBACK optDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return init(dialog);
    case WM_COMMAND:
        return command(dialog, LOWORD(wParam), HIWORD(wParam));
    default:
        return 0;
    }
}

int optRunDialog(HWND owner)
{
    // DialogBoxParam returns 0 for an invalid owner, the same value as OK here, so the owner is
    // checked beforehand.
    if (!IsWindow(owner))
        return -1;
    INT_PTR r = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_DESIGN_OPTIONS), owner,
                                optDialogProc, 0);
    // Yields 0 for OK and -1 for Cancel or a dialog that could not be created.
    return r == 0 ? 0 : -1;
}
