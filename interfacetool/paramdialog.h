// The plain parameter dialog: edits one family of the program-wide defaults copy (paramset.h,
// defStiGetCopy) per call, on the plain Win32 dialog interface. Its kind (0 to 16) picks the
// template, the title and the fields shown: 0 general, 1-4 fill, 5-7 satin, 8-11 line, 12 satin
// lettering, 13 fill lettering, 14-15 motif, 16 cross stitch. Nothing in the program opens it yet.
// One dialog at a time, UI thread.
#pragma once

// Runs the dialog of a kind over the main frame: 1 when it ended with OK (the values are in the
// defaults copy), -1 otherwise; 0 when there is no main frame window or no such kind.
int ShowParameterDialog(int kind);
