// The window-free side of the stitch-edit tool windows: the One Touch window's swatch list (opening,
// marks, dragging, hit tests and the command's queries), the colour reduction window's list of
// colours picked by hand, the label colour rule both strips share, and the short-stitch window's
// length as typed. Plain records; no state of its own.
#pragma once

#include <cstdint>

const int kOneTouchMaxSwatches = 16;
// Assignment marks of a swatch; 0 and above are the numbers (shown n + 1).
const int kOneTouchBackground = -2;
const int kOneTouchExcluded = -1;
// The strip's cells: swatch i covers x = 2 + 20 i .. + 17, y = 2 .. 19.
const int kOneTouchCellStep = 20;
// The strip's popup menu items: background, exclude, then one per number.
const int kOneTouchMenuBackground = 256;
const int kOneTouchMenuExclude = 257;
const int kOneTouchMenuNumber = 258;

struct OneTouchEntry {
    uint32_t colour; // 0x00BBGGRR
    int colourIndex; // the image colour index it stands for, -1 for an unused slot
    int assignment;  // kOneTouchBackground, kOneTouchExcluded or a number from 0
};

struct OneTouchList {
    OneTouchEntry swatches[kOneTouchMaxSwatches]; // display order; the first count are used
    int count;
    int openingOrder[256]; // the colour indices as given at opening, -1 beyond the count or when taken out
};

// Drag states of the strip.
enum { kOneTouchIdle = 0, kOneTouchPressed = 1, kOneTouchDragging = 2 };
struct OneTouchDrag {
    int state;
    int source, target;
    int pressX, pressY;
};

// Fills the list from `count` colours (clamped to 16): swatch i stands for colour index i with the
// number i and the colour given at the first position whose index is i; the swatch of the index at
// position `background` (clamped into the list) is marked background and moved last. 0; -1 for a
// count below 1 or null arrays (the list is then empty).
int oneTouchListOpen(OneTouchList* list, const uint32_t* colours, const uint8_t* indices, int count,
                     int background);
// The swatch at client point (x, y) of the strip, -1 for none.
int oneTouchListHitTest(const OneTouchList& list, int x, int y);
// Moves swatch `source` to the place of swatch `target` (the list becomes the swatches before the
// target but the source, the source, then the target and the rest but the source). False when
// nothing moves.
bool oneTouchListMove(OneTouchList* list, int source, int target);
// A popup menu command on swatch `swatch` (kOneTouchMenu*): background, exclude or a number. False
// when it changes nothing. Taking the background mark away makes the last other swatch background.
bool oneTouchListCommand(OneTouchList* list, int swatch, int item);
// The swatch's label: "B", "X" or its number + 1.
void oneTouchListLabel(const OneTouchEntry& entry, char label[12]);
// The colour index of the background swatch, -1 when none.
int oneTouchListBackground(const OneTouchList& list);
// Entry i of table[0..size) is the assignment of the swatch of colour index i when that is 0..255,
// else i. size is cut to 256; -1 for a null table or a size below 1, else 0.
int oneTouchListAssignment(const OneTouchList& list, uint8_t* table, int size);
// Takes the colour indices of excluded and background swatches out of the opening order for good,
// then fills list[0..size) with its first min(count, size) entries and numbers the rest by their
// position. size is cut to 256; -1 for a null list or a size below 1, else 0.
int oneTouchListOrder(OneTouchList* list, int* order, int size);

// The strip's dragging: a press on a swatch (true when it is on one), a move (true when the strip
// is to be repainted: dragging started or the target changed; a move without the button acts as
// a release), a release (true when the list changed).
bool oneTouchDragPress(const OneTouchList& list, OneTouchDrag* drag, int x, int y);
bool oneTouchDragMove(OneTouchList* list, OneTouchDrag* drag, int x, int y, bool buttonDown);
bool oneTouchDragRelease(OneTouchList* list, OneTouchDrag* drag);

// Labels in black on colours whose squared channel sum is above 44999, in white otherwise.
bool colorIsLight(uint32_t colour);

// The colours picked by hand in the colour reduction window: up to 16 palette indices, ascending,
// empty slots -1.
const int kColorPickMax = 16;
struct ColorPickList {
    int index[kColorPickMax];
    int count;
};
void colorPickClear(ColorPickList* list);
// Toggles a palette index: 1 added, 0 removed, -1 refused (outside 0..255, or the list is full).
int colorPickToggle(ColorPickList* list, int index);
// The pick under client point (x, y) of a swatch strip of squares of `side` pixels from (2, 2),
// stepping side + 2, within `width` pixels; -1 for none.
int colorPickHitTest(const ColorPickList& list, int side, int width, int x, int y);
// The count typed into the automatic mode's field, kept to 1..16.
int colorReduceCount(int typed);

// The short-stitch length typed into its field: its absolute value kept to 0.01..12 mm; a text
// that holds no number reads 0.01.
float shortStiLengthRead(const char* text);
