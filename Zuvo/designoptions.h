// Design options: the program-wide user preferences (selection, auto-save, unit, new design size,
// cursor, grid, display colours, backup on save, tie-off distances, true-size screen calibration,
// zoom preset, serial port, TrueType lettering options) in one 125-byte block, stored whole as the
// default value of HKEY_LOCAL_MACHINE "Software\Zaravaz\Dravok8\DesignOption".
//
// The block is loaded once per process (optLoad, during the application object's static
// construction), read through the accessors, edited in the options dialog (optRunDialog, on a
// working copy until OK) and saved after the dialog's OK and at exit. Loading clamps every field
// and derives the display scale, the screen resolution in pixels per millimetre for true-size
// display. Values that are not numbers fail every range test. Failures are never reported to the
// user: defaults replace unusable values. One thread.
#pragma once

#include "Zuvo/screendpi.h"

#include <windows.h>

#include <cstdint>

#pragma pack(push, 1)
// The stored block (little-endian, floats IEEE single precision).
struct DesignOptions {
    uint8_t addToSelection; // selection commands keep the current selection
    uint8_t autoSave;
    uint8_t autoSaveMinutes; // 2..60
    uint8_t inchUnit;        // 1 inch, 0 millimetre
    uint8_t serialPort;      // 0..7 for COM1..COM8
    float newWidth;          // mm, 10..5000
    float newHeight;
    uint8_t cursorStyle;  // 0 full cross hair, 1 small upright cross, 2 small diagonal cross, 3 none
    uint8_t gridDistance; // grid spacing entered as a distance (1) or as lines per unit (0)
    uint8_t gridShown;
    float gridX; // mm, 0.5..100
    float gridY;
    float gridOriginX; // always 0 after loading
    float gridOriginY;
    uint8_t gridStyle; // 1 dots, 0 lines
    uint8_t gridSnap;
    uint32_t colours[7]; // display colours, red in the low byte
    uint8_t reserved1[12];
    uint8_t backupOnSave;
    uint8_t tieOffInUse;
    float tieOffs[6];  // mm; magnitudes 0.05..20, the list ends at the first zero
    float screenWidth; // mm, true-size calibration
    float screenHeight;
    uint8_t zoomPreset; // 1..16
    uint8_t trueType1;  // TrueType lettering options
    uint8_t trueType2;
    uint8_t reserved2[14];
};
#pragma pack(pop)
static_assert(sizeof(DesignOptions) == 125, "the stored design options are 125 bytes");

// The display colours: index 0 the design cursor; 1..6 set program palette entries.
enum { kOptCursorColour = 0, kOptColourCount = 7 };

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
// The block in force (the dialog and the tests read it whole), and the factory values.
const DesignOptions* optGetOptions();
const DesignOptions* optGetFactoryOptions();

int optIsAddToSelection();
int optSetAddToSelection(int flag); // stores and returns 0 or 1
// The auto-save interval in minutes; *on (optional) whether auto-save is on.
int optGetAutoSave(uint8_t* on);
int optIsInchUnit();
int optGetSerialPort();
void optGetNewDesignSize(float* width, float* height);
void optSetNewDesignSize(float width, float height); // each clamped to 10..5000
// The cursor style; *colour (optional) the cursor's display colour.
int optGetCursorStyle(COLORREF* colour);
void optSetGridVisible(int flag);
// Every pointer is optional: shown, snap, style (1 dots), spacing x and y, origin x and y (mm).
void optGetGrid(int* shown, int* snap, int* style, float* spacingX, float* spacingY, float* originX,
                float* originY);
int optIsBackupOnSave();
void optGetTrueTypeFlags(uint8_t* option1, uint8_t* option2);
// Writes display colours 1..6 into the program palette (entries 255, 247, 240, 251, 254-252, 249).
void optApplyDisplayColours();
// Copies the usable tie-off distances into list (six floats): in order, while each one's magnitude
// lies within 0.05..20; none usable gives -0.5 alone. *inUse (optional) becomes 1, *count
// (optional) the number copied. 0, or -1 for a null list (the count stays 0).
int optGetTieOffList(int* inUse, float* list, int* count);
int optGetZoomPreset();

// Runs the options dialog (template 1020) modally over the owner: 0 after OK (the options are
// committed and saved), -1 after Cancel (nothing changes) or when the owner is not a window.
int optRunDialog(HWND owner);
INT_PTR CALLBACK optDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Used by the dialog: the screen's metrics, read again; the clamps of the typed values; the commit.
struct OptScreenMetrics {
    int horzRes, vertRes;   // pixels
    int horzSize, vertSize; // mm
    int logPixelsX, logPixelsY;
};
const OptScreenMetrics* optReadScreenMetrics();
// A clamp to lo..hi that sends values below lo, and values that are not numbers, to lo.
float optClamp(float value, float lo, float hi);
// Whether a tie-off distance's magnitude lies within 0.05..20 (never for a non-number).
bool optTieOffUsable(float distance);
void optCommitDialog(const DesignOptions* working);
// The light-colour test of the swatches: r*r + g*g + b*b above 44999.
bool optIsLightColour(COLORREF colour);
