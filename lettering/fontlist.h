// The Font folder's embroidery font libraries listed by name into a combo box, for the font
// option bar's lists of outline and stroke fonts.
#pragma once

#include <windows.h>

// Empties the combo box and adds, in the order the folder search returns them, the bare names of
// the ".qfl" libraries (extension in any case) of the Font folder whose font type is `fontType`
// (2 outline fonts; any other value counts as 1, stroke fonts). A library is listed only when its
// listed name opens that same file. True when the combo box then holds at least one name; false
// for no window, no Font folder or no library found.
bool fontFillCombo(HWND combo, int fontType);
