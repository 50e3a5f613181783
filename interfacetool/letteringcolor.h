// The lettering border colour dialog: a modal window of 32 cells, one per thread colour of the
// view's colour table, with OK and Cancel. A click chooses a cell, a double click chooses it and
// closes the dialog with OK. The chosen cell shows a small square, the others their number 1-32,
// in black on a light colour and in white on a dark one.
#pragma once

#include "platform/mfc/afxwin.h"

class CWnd;

// Opens the dialog with the index chosen (the view's current colour when the index is above 31)
// and writes the choice back on OK; Cancel leaves it. -1 without an index, without a view or for a
// window that is no design view (nothing shown); 0 otherwise.
int ChooseLetteringColor(UINT* index, CWnd* view);

// Paints one cell into the rectangle: its colour, then the mark of the chosen cell or the cell's
// number (1-32) centred in the font. Marks and numbers are black on a light colour (the sum of
// the squared red, green and blue values above 44999) and white otherwise.
void PaintLetteringColorCell(HDC dc, const RECT& cell, COLORREF colour, int number, bool chosen, HFONT font);
