// The design options in force: the program-wide user preferences (selection, auto-save, unit, new
// design size, cursor, grid, display colours, backup on save, tie-off distances, true-size screen
// calibration, zoom preset, serial port, TrueType lettering options) in one 125-byte block, and the
// accessors every part of the program reads them through. The factory values are in force from
// program start; the shell loads the stored block, edits it in its dialog and saves it
// (Zuvo/services/designoptions.h). Values that are not numbers fail every range test. One thread.
#pragma once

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

// Puts a block in force as it is (the shell's loader and its dialog's commit check it first).
void optSetOptions(const DesignOptions* block);
// Clamps every field of the block in force to its range and settles the tie-off list: the distances
// up to the first unusable one, or -0.5 alone when the first is not usable or the list is not in use.
void optNormalise();

// The block in force (the dialog and the tests read it whole), and the factory values.
const DesignOptions* optGetOptions();
const DesignOptions* optGetFactoryOptions();
int optIsAddToSelection();
int optSetAddToSelection(int flag); // stores and returns 0 or 1
// The auto-save interval in minutes; *on (optional) whether auto-save is on.
int optGetAutoSave(uint8_t* on);
// The auto-save interval in minutes; *on (optional) whether auto-save is on.
int optGetAutoSave(uint8_t* on);
int optIsInchUnit();
int optGetSerialPort();
void optGetNewDesignSize(float* width, float* height);
void optSetNewDesignSize(float width, float height); // each clamped to 10..5000
// The cursor style; *colour (optional) the cursor's display colour.
int optGetCursorStyle(COLORREF* colour);
// The cursor style; *colour (optional) the cursor's display colour.
int optGetCursorStyle(COLORREF* colour);
void optSetGridVisible(int flag);
// Every pointer is optional: shown, snap, style (1 dots), spacing x and y, origin x and y (mm).
void optGetGrid(int* shown, int* snap, int* style, float* spacingX, float* spacingY, float* originX,
                float* originY);
int optIsBackupOnSave();
void optGetTrueTypeFlags(uint8_t* option1, uint8_t* option2);
// Copies the usable tie-off distances into list (six floats): in order, while each one's magnitude
// lies within 0.05..20; none usable gives -0.5 alone. *inUse (optional) becomes 1, *count
// (optional) the number copied. 0, or -1 for a null list (the count stays 0).
int optGetTieOffList(int* inUse, float* list, int* count);
int optGetZoomPreset();
// A clamp to lo..hi that sends values below lo, and values that are not numbers, to lo.
float optClamp(float value, float lo, float hi);
// Whether a tie-off distance's magnitude lies within 0.05..20 (never for a non-number).
bool optTieOffUsable(float distance);
// The light-colour test of the swatches: r*r + g*g + b*b above 44999.
bool optIsLightColour(COLORREF colour);
