/*
 * Builds a modal palette of 32 small child windows in code and hands the picked index back to the
 * caller. One ColourChoice holds the colours, the selection and the cell handles; its address
 * travels as the dialog's creation parameter into GWLP_USERDATA, where each cell's window
 * procedure finds it through its parent. Clicks change only that structure. The dialog procedure
 * merely ends the dialog with the button's id, so ChooseLetteringColor reads the selection after
 * the modal loop and copies it out on OK alone.
 */
#include "interfacetool/letteringcolor.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/dialogfont.h"

#include <cstdio>
#include <vector>

namespace
{
const int kColumns = 8, kRows = 4, kCells = kColumns * kRows;
const int kCellSize = 20, kGap = 3, kMargin = 4;
const int kFirstCellId = 1100;
const int kButtonWidth = 70, kButtonInset = 16;
// The buttons' height when the dialog font's metrics give none.
const int kDefaultRowHeight = 20;
const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
const char kCaption[] = "Select Font Border Color";

// Lives on ChooseLetteringColor's stack for the whole modal loop. With chosen outside 0..31 no
// cell shows the mark and nothing is written back.
struct ColourChoice {
    COLORREF palette[kCells];
    int chosen;
    HWND cells[kCells];
    HFONT font;
};

ColourChoice* choiceOf(HWND dialog)
{
    return (ColourChoice*)GetWindowLongPtrA(dialog, GWLP_USERDATA);
}

bool isLight(COLORREF c)
{
    long r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // Compares squared length with no weighting of the channels: grey 123 gives 3 * 15129 = 45387
    // and is light, grey 122 gives 44652 and is dark. Pure red (65025) counts as light.
    return r * r + g * g + b * b > 44999;
}

LRESULT CALLBACK cellProc(HWND cell, UINT message, WPARAM wParam, LPARAM lParam)
{
    ColourChoice* choice = choiceOf(GetParent(cell));
    int index = GetDlgCtrlID(cell) - kFirstCellId;
    // Whatever is not handled goes to DefWindowProcA, not to the static control's own procedure,
    // which without SS_NOTIFY would let the mouse pass through to the dialog.
    if (choice == NULL || index < 0 || index >= kCells)
        return DefWindowProcA(cell, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(cell, &paint);
        RECT client;
        GetClientRect(cell, &client);
        PaintLetteringColorCell(dc, client, choice->palette[index], index + 1, index == choice->chosen,
                                choice->font);
        EndPaint(cell, &paint);
        return 0;
    }
    // Painting fills the whole cell, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        SetFocus(cell);
        // The mark moves between two cells, so both are repainted; a click on the chosen cell
        // changes nothing.
        if (index != choice->chosen) {
            int previous = choice->chosen;
            choice->chosen = index;
            InvalidateRect(cell, NULL, FALSE);
            if (previous >= 0 && previous < kCells)
                InvalidateRect(choice->cells[previous], NULL, FALSE);
        }
        return 0;
    // The first press of the double click has already chosen the cell, so this only has to act as
    // the OK button.
    case WM_LBUTTONDBLCLK:
        SendMessageA(GetParent(cell), WM_COMMAND, IDOK, 0);
        return 0;
    }
    return DefWindowProcA(cell, message, wParam, lParam);
}

void layOut(HWND dialog, ColourChoice* choice)
{
    // 8 * 23 - 3 + 8 = 189 pixels wide, the last gap dropped; the height below is 4 * 23 + 12 =
    // 104.
    const int clientWidth = (kCellSize + kGap) * kColumns - kGap + 2 * kMargin;
    const int clientHeight = (kCellSize + kGap) * kRows + 12;
    RECT r = {0, 0, clientWidth, clientHeight};
    // TRUE adds the height of a menu bar though the template has none. The client area comes out
    // taller than 104 by that much, which gives the buttons their room below the cells (these end
    // at 4 + 3 * 23 + 20 = 93).
    AdjustWindowRectEx(&r, kDialogStyle, TRUE, 0);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = 100, y = 100;
    if (HWND owner = GetWindow(dialog, GW_OWNER)) {
        RECT o;
        GetWindowRect(owner, &o);
        x = o.left + (o.right - o.left - width) / 2;
        y = o.top + (o.bottom - o.top - height) / 2;
        // A position off the left or top of the primary screen falls back to 100.
        if (x < 0)
            x = 100;
        if (y < 0)
            y = 100;
    }
    SetWindowPos(dialog, NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    RECT client;
    GetClientRect(dialog, &client);
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(dialog, GWLP_HINSTANCE);
    for (int i = 0; i < kCells; i++) {
        // Row by row: cell 10 is column 2 of row 1, at x = 4 + 2 * 23 = 50 and y = 4 + 23 = 27.
        int cx = kMargin + (kCellSize + kGap) * (i % kColumns);
        int cy = kMargin + (kCellSize + kGap) * (i / kColumns);
        HWND cell =
            CreateWindowExA(WS_EX_STATICEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT, cx, cy,
                            kCellSize, kCellSize, dialog, (HMENU)(INT_PTR)(kFirstCellId + i), instance, NULL);
        choice->cells[i] = cell;
        if (cell != NULL)
            SetWindowLongPtrA(cell, GWLP_WNDPROC, (LONG_PTR)cellProc);
    }
    int rowHeight = 0;
    uiGetDialogFontMetrics(NULL, &rowHeight);
    if (rowHeight == 0)
        rowHeight = kDefaultRowHeight;
    int buttonY = client.bottom - (rowHeight + 4);
    CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, kButtonInset,
                    buttonY, kButtonWidth, rowHeight, dialog, (HMENU)(INT_PTR)IDOK, instance, NULL);
    CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                    client.right - kButtonWidth - kButtonInset, buttonY, kButtonWidth, rowHeight, dialog,
                    (HMENU)(INT_PTR)IDCANCEL, instance, NULL);
    SetWindowTextA(dialog, kCaption);
    uiSetChildFonts(dialog, choice->font);
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Stored before the cells exist, so that cellProc finds the choice from its first message
        // on.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        layOut(dialog, (ColourChoice*)lParam);
        return TRUE;
    case WM_COMMAND:
        // Escape and the close box arrive here too, as IDCANCEL.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// A template without controls: the cells and buttons are made at WM_INITDIALOG.
std::vector<WORD> dialogTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    DLGTEMPLATE* head = (DLGTEMPLATE*)words.data();
    // With DS_SETFONT set, the system would expect font data after the title, which this template
    // does not carry.
    head->style = kDialogStyle & ~(DS_SETFONT | WS_CHILD);
    head->cdit = 0;
    // Placeholder size: layOut sets the real one in pixels.
    head->cx = 100;
    head->cy = 100;
    // No menu, the standard class and an empty title follow the header.
    return words;
}
} // namespace

void PaintLetteringColorCell(HDC dc, const RECT& cell, COLORREF colour, int number, bool chosen, HFONT font)
{
    HBRUSH fill = CreateSolidBrush(colour);
    FillRect(dc, &cell, fill);
    DeleteObject(fill);
    COLORREF mark = isLight(colour) ? RGB(0, 0, 0) : RGB(255, 255, 255);
    if (chosen) {
        int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
        RECT square = {cx - 4, cy - 4, cx + 4, cy + 4};
        HBRUSH brush = CreateSolidBrush(mark);
        FillRect(dc, &square, brush);
        DeleteObject(brush);
        return;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    // The DC belongs to the caller, so font, background mode and text colour are all put back
    // after drawing.
    HGDIOBJ previousFont = font != NULL ? SelectObject(dc, font) : NULL;
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColour = SetTextColor(dc, mark);
    RECT area = cell;
    DrawTextA(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    if (previousFont != NULL)
        SelectObject(dc, previousFont);
}

int ChooseLetteringColor(UINT* index, CWnd* view)
{
    CZuvoView* design = view != NULL ? DYNAMIC_DOWNCAST(CZuvoView, view) : NULL;
    if (index == NULL || design == NULL)
        return -1;
    ColourChoice choice = {};
    const COLORREF* table = design->GetColorTable();
    for (int i = 0; i < kCells; i++)
        choice.palette[i] = table != NULL ? table[i] : RGB(255, 255, 255);
    // The index is unsigned, so a caller's -1 also lands above 31 and selects the view's current
    // colour.
    choice.chosen = *index > 31 ? design->GetCurrentColor() : (int)*index;
    choice.font = uiGetDialogFont();
    std::vector<WORD> words = dialogTemplate();
    CWnd* main = AfxGetMainWnd();
    HWND owner = main != NULL ? main->m_hWnd : NULL;
    INT_PTR result = DialogBoxIndirectParamA(AfxGetInstanceHandle(), (LPCDLGTEMPLATEA)words.data(), owner,
                                             dialogProc, (LPARAM)&choice);
    // Any result but IDOK, a dialog that could not be created included, leaves the caller's index
    // as it was.
    if (result == IDOK && choice.chosen >= 0 && choice.chosen < kCells)
        *index = (UINT)choice.chosen;
    return 0;
}
