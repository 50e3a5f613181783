/*
 * Runs a modal dialog whose grid shows one row per entry of the hoop table, and turns the row
 * current at OK into a width and height. hoopSizeDialogShow starts the modal loop, init builds and
 * fills the grid, and hoopProc writes the choice into the shared hoop record before it ends the
 * dialog. The outputs are copied from that record after DialogBoxParamA has returned IDOK, so a
 * cancel changes neither them nor the remembered row.
 */
#include "interfacetool/filedialogs/hoopsizedialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "interfacetool/core/hooptable.h"
#include "interfacetool/filedialogs/gridctrl.h"
#include "platform/mfc/afxwin.h"

namespace
{
const int kGridId = 1641;

struct HoopDialog {
    GridCtrl* grid;
    int chosen; // 1..kHoopCount, kept for the next opening
    float width, height;
};
HoopDialog hoop = {NULL, 1, 0, 0};

// A string of the resource library into a cell; an empty one is not written.
void setStringCell(int row, int column, unsigned id)
{
    char text[256] = "";
    if (LoadStringBuf(id, text, sizeof text) > 0)
        gridSetCellText(hoop.grid, row, column, text);
}

BOOL init(HWND dialog)
{
    HWND placeholder = GetDlgItem(dialog, kGridId);
    RECT r = {0, 0, 0, 0};
    if (placeholder != NULL) {
        GetWindowRect(placeholder, &r);
        // A child window is placed in client coordinates, while GetWindowRect gives screen ones;
        // the count 2 converts the RECT as its two corner points.
        MapWindowPoints(NULL, dialog, (POINT*)&r, 2);
    }
    // A missing placeholder ends here too, because r is then still all zeros.
    if (r.right - r.left <= 2 || r.bottom - r.top <= 2) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    DestroyWindow(placeholder);
    // One row more than there are hoops, since row 0 carries the column titles: grid row n shows
    // kHoopSizes[n - 1].
    hoop.grid =
        gridCreate(dialog, kGridId, r.left, r.top, r.right - 1, r.bottom - 1, 0, kHoopCount + 1, 4, 1, 0);
    if (hoop.grid == NULL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    gridEnableSelection(hoop.grid, TRUE);
    gridSetSingleRow(hoop.grid, TRUE);
    gridSetRowMode(hoop.grid, TRUE);
    gridEnableRowResize(hoop.grid, FALSE);
    const int widths[] = {100, 170, 140, 100};
    for (int c = 0; c < 4; c++) {
        setStringCell(0, c, kHoopColumnTitles[c]);
        gridSetColumnWidth(hoop.grid, c, widths[c]);
    }
    for (int row = 1; row <= kHoopCount; row++) {
        const HoopSize& entry = kHoopSizes[row - 1];
        setStringCell(row, 0, entry.maker);
        setStringCell(row, 1, entry.model);
        gridSetCellText(hoop.grid, row, 2, entry.size);
        setStringCell(row, 3, entry.hoop);
    }
    gridEnableEditing(hoop.grid, FALSE);
    int oldRow = 0, oldColumn = 0;
    gridSetCurrentCell(hoop.grid, hoop.chosen, 0, &oldRow, &oldColumn);
    gridSelectRow(hoop.grid, hoop.chosen);
    gridEnsureVisible(hoop.grid, hoop.chosen, 0);
    uiSetChildFonts(dialog, uiGetDialogFont());
    gridUpdateScrollBars(hoop.grid);
    return TRUE;
}

INT_PTR CALLBACK hoopProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return init(dialog);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            int row = gridGetCurrentRow(hoop.grid);
            // With the title row or no valid row current, OK does nothing and the dialog stays
            // open.
            if (row >= 1 && row <= kHoopCount) {
                hoop.chosen = row;
                hoop.width = kHoopSizes[row - 1].width;
                hoop.height = kHoopSizes[row - 1].height;
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_DESTROY:
        // The sizes and the chosen row stay, as hoopSizeDialogShow reads the sizes after the
        // window is gone.
        hoop.grid = NULL;
        return FALSE;
    default:
        return FALSE;
    }
}
} // namespace

int hoopSizeDialogShow(HWND parent, float* width, float* height)
{
    if (width == NULL || height == NULL)
        return -1;
    if (DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_HOOP_SIZE), parent, hoopProc, 0) != IDOK)
        return -1;
    *width = hoop.width;
    *height = hoop.height;
    return 0;
}
