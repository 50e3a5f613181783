// The options dialog (template 1020): a working copy of the design options edited by the controls,
// committed and saved on OK.
#include "Zuvo/designoptions.h"
#include "Zuvo/stringload.h"
#include "interfacetool/dialogfont.h"
#include "machine/win32/mseriallink.h"
#include "platform/decimal.h"
#include "platform/mfc/winapp.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// The ids must match the controls of the template. kCursor0 to kCursor3 must stay consecutive,
// because init and command turn an id into a cursor style by subtracting kCursor0.
enum : int {
    kTemplate = 1020,
    kNewWidth = 1008,
    kNewHeight = 1009,
    kAutoSave = 1022,
    kUnitMm = 1025,
    kUnitInch = 1026,
    kGridDots = 1033,
    kGridLines = 1034,
    kGridShown = 1035,
    kGridSnap = 1036,
    kPortSetup = 1038,
    kCursor0 = 1060,
    kCursor3 = 1063,
    kBackup = 1067,
    kResetColours = 1068,
    kGridByLines = 1069,
    kGridByDistance = 1070,
    kGridLabelX = 1071,
    kGridLabelY = 1072,
    kTieOffInUse = 1080,
    kInterval = 1085,
    kGridX = 1086,
    kGridY = 1087,
    kPort = 1088,
    kScreenWidth = 1089,
    kScreenHeight = 1090,
    kTieOffs = 1091,
    kZoomPreset = 1092,
    kTrueType1 = 1094,
    kTrueType2 = 1095,
};

// Role swatches by display colour index, and the palette swatches in order.
const int roleSwatches[kOptColourCount] = {1056, 1050, 1054, 1052, 1058, 1065, 1083};
// Runs parallel to paletteColours by index. The ids jump from 1048 to 1073, so paletteOf searches
// the table instead of subtracting.
const int paletteSwatches[12] = {1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1073, 1074, 1075};
// COLORREF values hold red in the low byte, so 0x0000FF is red. A double click on a swatch
// overwrites its entry, and init does not restore it, so the change lasts until the program ends.
COLORREF paletteColours[12] = {0x000000, 0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x007F7F, 0x00A0FF, 0xFF00FF, 0x808080, 0xC0C0C0, 0xFFFFFF};
// The edits the OK button walks through while one of them has the focus.
const int enterOrder[9] = {kInterval, kNewWidth,   kNewHeight, kScreenWidth, kScreenHeight,
                           kTieOffs,  kZoomPreset, kGridX,     kGridY};

// Filled from the options in init, changed by the control handlers and committed only on OK.
// Cancel just abandons it, and the next init overwrites it. Lengths are held in millimetres
// whatever unit is shown.
DesignOptions working;
int selectedRole = 1;    // colour index of the selected role swatch (1050)
int selectedPalette = 0; // index of the selected palette swatch (1040)
// The procedure the first subclassed swatch had before. It serves every swatch, so all of them
// must be controls of one window class.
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

void setText(HWND dialog, int id, const char* format, double value)
{
    char text[64];
    // A value that is not finite is shown as 0, for example the infinity that showGrid gets in
    // line mode from a spacing of 0.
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
    // By distance the spacing itself is shown, otherwise the number of lines per inch or per
    // centimetre. A spacing of 2.5 mm reads 2.500 or 0.098 by distance, and 4.000 per centimetre
    // or 10.160 per inch by lines.
    double value;
    if (working.gridDistance)
        value = inch() ? mm / 25.4 : mm;
    else
        value = inch() ? 25.4 / mm : 10.0 / mm;
    setText(dialog, id, "%0.3f", value);
}

void showGridFields(HWND dialog)
{
    showGrid(dialog, kGridX, working.gridX);
    showGrid(dialog, kGridY, working.gridY);
    // The label follows the same two choices as the numbers, so it has to be set again whenever
    // the unit or the entry mode changes.
    UINT label = working.gridDistance ? (inch() ? 18091 : 18131) : (inch() ? 18130 : 18132);
    char text[260];
    LoadStringBuf(label, text, sizeof text);
    SetDlgItemTextA(dialog, kGridLabelX, text);
    SetDlgItemTextA(dialog, kGridLabelY, text);
}

// Rewrites each field from the stored millimetres, so a change of unit converts the exact value
// and not the rounded text on display.
void showLengths(HWND dialog)
{
    showLength(dialog, kNewWidth, working.newWidth);
    showLength(dialog, kNewHeight, working.newHeight);
    showLength(dialog, kScreenWidth, working.screenWidth);
    showLength(dialog, kScreenHeight, working.screenHeight);
    showGridFields(dialog);
}

void showTieOffs(HWND dialog)
{
    char text[200] = "";
    size_t used = 0;
    for (int i = 0; i < 6; i++) {
        // The list ends at the first entry smaller than 0.05 in size. The negated comparison makes
        // a NaN end it too. Entries after that one are neither shown nor changed.
        if (!(std::fabs(working.tieOffs[i]) >= 0.05f)) {
            working.tieOffs[i] = 0.0f;
            break;
        }
        int n = std::snprintf(text + used, sizeof text - used, "%0.2f; ", working.tieOffs[i]);
        // snprintf returns the length it needed, so a piece that did not fit ends the list without
        // being counted in used, and the cut below removes its remains.
        if (n < 0 || (size_t)n >= sizeof text - used)
            break;
        used += (size_t)n;
    }
    // Drops the separator after the last entry: -0.5 and 0.7 give "-0.50; 0.70".
    if (used >= 2)
        text[used - 2] = 0;
    SetDlgItemTextA(dialog, kTieOffs, text);
}

// Parses the list, keeps at most six usable values in their typed order and fills the rest with 0,
// which showTieOffs takes as the end. The edit is then rewritten, so rejected pieces vanish from
// it.
void readTieOffs(HWND dialog)
{
    // Room for the 200 characters that init allows in the edit, plus the terminator.
    char text[201];
    GetDlgItemTextA(dialog, kTieOffs, text, sizeof text);
    // A comma separates values just as a semicolon does, so it cannot serve as a decimal sign
    // here.
    for (char* p = text; *p != 0; p++)
        if (*p == ',')
            *p = ';';
    float kept[6] = {};
    int n = 0;
    for (char* piece = text; piece != NULL && n < 6;) {
        char* next = std::strchr(piece, ';');
        // Cuts the piece off at its separator and steps past it. The last piece has none, which
        // leaves next NULL and ends the loop.
        if (next != NULL)
            *next++ = 0;
        float v = (float)decimalValue(piece);
        if (optTieOffUsable(v))
            kept[n++] = v;
        piece = next;
    }
    // The list is never left empty: without a usable value it becomes the single entry -0.5.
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
    double mm = itemNumber(dialog, width ? kScreenWidth : kScreenHeight) * (inch() ? 25.4 : 1.0);
    int pixels = width ? m->horzRes : m->vertRes;
    // Pixels over inches: 1920 pixels on 508 mm, which is 20 inches, give 96. A width or height of
    // 0.5 mm or less gives 0, which avoids a division by zero and fails the range test below.
    double dpi = mm > 0.5 ? pixels / (mm / 25.4) : 0.0;
    if (!(dpi >= 50.0 && dpi <= 400.0))
        dpi = pixels / ((width ? m->horzSize : m->vertSize) / 25.4);
    // One resolution serves both directions, so typing one size also changes the other. At 96
    // pixels per inch a screen of 1920 by 1080 becomes 508 by 285.75 mm.
    working.screenWidth = (float)(m->horzRes * 25.4 / dpi);
    working.screenHeight = (float)(m->vertRes * 25.4 / dpi);
    showLength(dialog, kScreenWidth, working.screenWidth);
    showLength(dialog, kScreenHeight, working.screenHeight);
}

void readNewSize(HWND dialog, bool width)
{
    int id = width ? kNewWidth : kNewHeight;
    // The limits apply after the conversion to millimetres, so they are the same in both units. An
    // entry of 0.2 inch is 5.08 mm, is raised to 10 mm and reads 0.394 afterwards.
    float mm = optClamp((float)(itemNumber(dialog, id) * (inch() ? 25.4 : 1.0)), 10.0f, 5000.0f);
    (width ? working.newWidth : working.newHeight) = mm;
    showLength(dialog, id, mm);
}

// The reverse of showGrid, and the two must change together.
void readGrid(HWND dialog, bool x)
{
    int id = x ? kGridX : kGridY;
    double value = itemNumber(dialog, id);
    // Turns a line count into a spacing in inches or millimetres: 4 lines per centimetre give 2.5
    // mm, and 10 per inch give 0.1 inch, which the next step makes 2.54 mm. A typed 0 gives
    // infinity and relies on the clamp.
    if (!working.gridDistance)
        value = (inch() ? 1.0 : 10.0) / value;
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
    // Created without a size, because UDS_ALIGNRIGHT places the control at the edit's right edge
    // once UDM_SETBUDDY names the edit.
    HWND spin = CreateWindowExA(0, UPDOWN_CLASSA, "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 0,
                                0, dialog, NULL, (HINSTANCE)GetWindowLongPtrA(dialog, GWLP_HINSTANCE), NULL);
    if (spin == NULL)
        return;
    // The buddy has to be set before the position, since UDS_SETBUDDYINT writes the position into
    // the edit.
    SendMessageA(spin, UDM_SETBUDDY, (WPARAM)edit, 0);
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word.
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(hi, lo));
    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(position, 0));
}

// Runs on each EN_UPDATE, so while the user types. With limits 2 and 60, a typed 75 is stored as
// 60 and the edit is rewritten.
void clampedEdit(HWND dialog, int id, int lo, int hi, uint8_t* field)
{
    double v = itemNumber(dialog, id);
    int n = v < lo ? lo : v > hi ? hi : (int)v;
    *field = (uint8_t)n;
    // Also true for a fraction, which is cut to a whole number. Setting the text sends EN_UPDATE
    // again, but that time the number equals the text, so the rewriting stops after one round.
    // Selecting the text lets the next digit replace it.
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
    // With same false the string number advances with the id, so control 1025 takes string 15025.
    // With same true, controls 1040 to 1048 all take 15600.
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
            // A string that cannot be loaded leaves the control with the text of the template.
            if (LoadStringBuf(string, text, sizeof text) > 0)
                SetDlgItemTextA(dialog, id, text);
        }
    }
}

// Both swatches are repainted, the old one to lose its mark and the new one to gain it. The mark
// is not stored anywhere: swatchProc compares with selectedRole when it paints.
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

// The result indexes working.colours as well as roleSwatches. For a subclassed swatch, -1 means
// that it belongs to the palette.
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
    // Static, so the custom colours mixed in the chooser are still there the next time it opens.
    static COLORREF custom[16];
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetParent(swatch);
    cc.rgbResult = *colour;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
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
    // The mark is a square of 8 by 8 pixels in the middle, black on a light colour and white on a
    // dark one. Its brush is a stock object and is not deleted, unlike the one above.
    if (selected) {
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        RECT mark = {cx - 4, cy - 4, cx + 4, cy + 4};
        FillRect(dc, &mark, (HBRUSH)GetStockObject(optIsLightColour(colour) ? BLACK_BRUSH : WHITE_BRUSH));
    }
    EndPaint(swatch, &ps);
}

// Serves both kinds of swatch. An id outside both tables would index paletteColours with -1, so
// only ids from the two tables may be subclassed.
LRESULT CALLBACK swatchProc(HWND swatch, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(swatch);
    int id = GetDlgCtrlID(swatch);
    int role = roleOf(id);
    int palette = paletteOf(id);
    switch (message) {
    // Reports the background as erased, since painting fills the whole client area and erasing
    // first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        if (role >= 0)
            paintSwatch(swatch, working.colours[role], role == selectedRole);
        else
            paintSwatch(swatch, paletteColours[palette], palette == selectedPalette);
        return 0;
    // A click on a role swatch selects the role to edit, and a click on a palette swatch gives its
    // colour to the selected role.
    case WM_LBUTTONDOWN:
        if (role >= 0) {
            selectRole(dialog, role);
        } else {
            int old = selectedPalette;
            selectedPalette = palette;
            InvalidateRect(GetDlgItem(dialog, paletteSwatches[old]), NULL, TRUE);
            InvalidateRect(swatch, NULL, TRUE);
            setRoleColour(dialog, selectedRole, paletteColours[palette]);
        }
        return 0;
    // The first click of the pair has already arrived as WM_LBUTTONDOWN, so the role is selected
    // or the palette colour applied before the chooser opens, and cancelling the chooser does not
    // undo that.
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
    if (staticProc == NULL)
        staticProc = old;
}

void fillPorts(HWND dialog)
{
    comSetPortIndex(working.serialPort);
    comFillPortCombo(GetDlgItem(dialog, kPort));
}

BOOL init(HWND dialog)
{
    localise(dialog);
    uiSetChildFonts(dialog, uiGetDialogFont());
    optReadScreenMetrics();
    // Must come before the controls are filled: setting the number in kInterval or kZoomPreset
    // sends EN_UPDATE, and command then writes that number into working.
    working = *optGetOptions();
    selectedRole = 1;
    selectedPalette = 0;

    check(dialog, kAutoSave, working.autoSave);
    SendDlgItemMessageA(dialog, kInterval, EM_LIMITTEXT, 2, 0);
    SetDlgItemInt(dialog, kInterval, working.autoSaveMinutes, FALSE);
    addSpin(dialog, kInterval, 2, 60, working.autoSaveMinutes);
    EnableWindow(GetDlgItem(dialog, kInterval), working.autoSave);

    fillPorts(dialog);

    check(dialog, kUnitMm, !inch());
    check(dialog, kUnitInch, inch());
    SendDlgItemMessageA(dialog, kNewWidth, EM_LIMITTEXT, 6, 0);
    SendDlgItemMessageA(dialog, kNewHeight, EM_LIMITTEXT, 6, 0);
    showLengths(dialog);

    check(dialog, kBackup, working.backupOnSave);
    check(dialog, kTrueType1, working.trueType1);
    check(dialog, kTrueType2, working.trueType2);
    for (int id = kCursor0; id <= kCursor3; id++)
        check(dialog, id, id - kCursor0 == working.cursorStyle);

    check(dialog, kGridByLines, !working.gridDistance);
    check(dialog, kGridByDistance, working.gridDistance);
    SendDlgItemMessageA(dialog, kGridX, EM_LIMITTEXT, 6, 0);
    SendDlgItemMessageA(dialog, kGridY, EM_LIMITTEXT, 6, 0);
    showGridFields(dialog);
    check(dialog, working.gridStyle == 1 ? kGridDots : kGridLines, true);
    check(dialog, kGridShown, working.gridShown);
    check(dialog, kGridSnap, working.gridSnap);

    // The interval edit is disabled while automatic saving is off and could not take the focus, so
    // the new design's width gets it instead.
    int focus = working.autoSave ? kInterval : kNewWidth;
    SetFocus(GetDlgItem(dialog, focus));
    selectText(dialog, focus);

    for (int id : paletteSwatches)
        subclassSwatch(dialog, id);
    for (int id : roleSwatches)
        subclassSwatch(dialog, id);

    // The check box is hidden and its value forced to 1 whatever the options held, so the list of
    // tie-offs stays editable and OK commits the 1.
    ShowWindow(GetDlgItem(dialog, kTieOffInUse), SW_HIDE);
    working.tieOffInUse = 1;
    check(dialog, kTieOffInUse, true);
    EnableWindow(GetDlgItem(dialog, kTieOffs), TRUE);
    SendDlgItemMessageA(dialog, kTieOffs, EM_LIMITTEXT, 200, 0);
    showTieOffs(dialog);

    SetDlgItemInt(dialog, kZoomPreset, working.zoomPreset, FALSE);
    addSpin(dialog, kZoomPreset, 1, 16, working.zoomPreset);
    EnableWindow(GetDlgItem(dialog, kZoomPreset), TRUE);
    return FALSE; // the focus is set
}

// OK while an edit of the walk has the focus moves on to the next one (or to OK).
bool walkFocus(HWND dialog)
{
    HWND focus = GetFocus();
    for (int i = 0; i < 9; i++) {
        if (focus != GetDlgItem(dialog, enterOrder[i]))
            continue;
        int next = i + 1;
        // Skipping one edit is enough, because the two that can be disabled, kInterval and
        // kTieOffs, are not neighbours in enterOrder.
        if (next < 9 && !IsWindowEnabled(GetDlgItem(dialog, enterOrder[next])))
            next++;
        HWND target = next < 9 ? GetDlgItem(dialog, enterOrder[next]) : GetDlgItem(dialog, IDOK);
        // Moving the focus sends EN_KILLFOCUS to the edit being left, and command then reads its
        // text into working. A typed value is therefore stored before a later OK commits.
        SetFocus(target);
        if (next < 9)
            selectText(dialog, enterOrder[next]);
        return true;
    }
    return false;
}

// Handles each control's notification by updating working at once. The length, grid and tie-off
// edits are read only when they lose the focus, because their readers rewrite the text and would
// disturb half-typed input.
BOOL command(HWND dialog, int id, int code)
{
    switch (id) {
    case kBackup:
        working.backupOnSave = checked(dialog, id);
        break;
    case kTrueType1:
        working.trueType1 = checked(dialog, id);
        break;
    case kTrueType2:
        working.trueType2 = checked(dialog, id);
        break;
    case kAutoSave: {
        working.autoSave = checked(dialog, id);
        EnableWindow(GetDlgItem(dialog, kInterval), working.autoSave);
        int focus = working.autoSave ? kInterval : kNewWidth;
        SetFocus(GetDlgItem(dialog, focus));
        selectText(dialog, focus);
        break;
    }
    case kTieOffInUse:
        working.tieOffInUse = checked(dialog, id);
        EnableWindow(GetDlgItem(dialog, kTieOffs), working.tieOffInUse);
        break;
    case kInterval:
        if (code == EN_UPDATE)
            clampedEdit(dialog, id, 2, 60, &working.autoSaveMinutes);
        break;
    case kZoomPreset:
        if (code == EN_UPDATE)
            clampedEdit(dialog, id, 1, 16, &working.zoomPreset);
        break;
    case kPort:
        if (code == CBN_SELCHANGE) {
            LRESULT s = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 without a selection, and the stored port then stays as it was.
            if (s >= 0 && s <= 7)
                working.serialPort = (uint8_t)s;
        }
        break;
    case kPortSetup:
        comConfigureSelected(GetDlgItem(dialog, kPort));
        break;
    case kUnitMm:
    case kUnitInch:
        // The unit must change before the fields are shown again, since they are formatted through
        // inch().
        working.inchUnit = id == kUnitInch ? 1 : 0;
        showLengths(dialog);
        break;
    case kGridByLines:
    case kGridByDistance:
        working.gridDistance = id == kGridByDistance ? 1 : 0;
        showGridFields(dialog);
        break;
    case kResetColours:
        for (int i = 0; i < kOptColourCount; i++) {
            COLORREF factory = optGetFactoryOptions()->colours[i];
            // Only colours that differ are set and repainted. The palette and the selected role
            // stay as they are.
            if (working.colours[i] != factory)
                setRoleColour(dialog, i, factory);
        }
        break;
    case kGridDots:
    case kGridLines:
        working.gridStyle = id == kGridDots ? 1 : 0;
        break;
    case kGridShown:
        working.gridShown = checked(dialog, id);
        break;
    case kGridSnap:
        working.gridSnap = checked(dialog, id);
        break;
    case kNewWidth:
    case kNewHeight:
        if (code == EN_KILLFOCUS)
            readNewSize(dialog, id == kNewWidth);
        break;
    case kScreenWidth:
    case kScreenHeight:
        if (code == EN_KILLFOCUS)
            readScreenSize(dialog, id == kScreenWidth);
        break;
    case kTieOffs:
        if (code == EN_KILLFOCUS && working.tieOffInUse == 1)
            readTieOffs(dialog);
        break;
    case kGridX:
    case kGridY:
        if (code == EN_KILLFOCUS)
            readGrid(dialog, id == kGridX);
        break;
    case IDOK:
        // Enter in one of the walked edits arrives here as IDOK and only moves the focus. A mouse
        // click on OK has already taken the focus from the edit, so it goes straight on to the
        // commit.
        if (walkFocus(dialog))
            break;
        // The commit has to precede the save, because optSave is not given the working copy.
        optCommitDialog(&working);
        optSave();
        EndDialog(dialog, 0);
        break;
    case IDCANCEL:
        EndDialog(dialog, -1);
        break;
    default:
        // The cursor radio buttons have no case of their own: id 1062 stores style 2. Other ids
        // without a case end here and change nothing.
        if (id >= kCursor0 && id <= kCursor3)
            working.cursorStyle = (uint8_t)(id - kCursor0);
        break;
    }
    return TRUE;
}
} // namespace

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
    // DialogBoxParamA returns 0 for an invalid owner, which would look like OK, so the owner is
    // checked first. The caller gets 0 after OK and -1 after Cancel or when the dialog could not
    // be opened.
    if (!IsWindow(owner))
        return -1;
    INT_PTR r = DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kTemplate), owner, optDialogProc, 0);
    return r == 0 ? 0 : -1;
}
