// Design options: the program-wide user preferences (selection, auto-save, unit, new design size,
// cursor, grid, display colours, backup on save, tie-off distances, true-size screen calibration,
// zoom preset, serial port, TrueType lettering options) in one 125-byte block, stored whole as the
// default value of HKEY_LOCAL_MACHINE "Software\Zaravaz\Dravok8\DesignOption".
//
// The block is loaded once per process (optLoad, during the application object's static
// construction), read through the accessors, edited in the options dialog (optdialog.h, on a
// working copy until OK) and saved after the dialog's OK and at exit. Loading clamps every field
// and derives the display scale, the screen resolution in pixels per millimetre for true-size
// display. Values that are not numbers fail every range test. Failures are never reported to the
// user: defaults replace unusable values. One thread.
#pragma once

#include "platform/designoptions.h"
#include "platform/screendpi.h"

#include <windows.h>

#include <cstdint>

// The program-wide display scale: pixels per millimetre for true-size display (96 / 25.4 until the
// options are loaded from a usable value).
double optDisplayPixelsPerMm();

// Loads the block once per process (later calls return 0 at once). 0, or -1 when the key could
// not be created or the stored value was unusable (the defaults are then in force).
int optLoad();
// The work of optLoad, every time.
int optReload();
// Writes the block. 0, or -1 when the key can neither be opened nor created.
int optSave();

// Writes display colours 1..6 into the program palette (entries 255, 247, 240, 251, 254-252, 249).
void optApplyDisplayColours();

// Used by the dialog: the screen's metrics, read again; the clamps of the typed values; the commit.
struct OptScreenMetrics {
    int horzRes, vertRes;   // pixels
    int horzSize, vertSize; // mm
    int logPixelsX, logPixelsY;
};
const OptScreenMetrics* optReadScreenMetrics();
void optCommitDialog(const DesignOptions* working);
