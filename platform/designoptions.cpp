/*
 * Keeps one set of design options in memory, shared by all the functions here, beside a constant
 * factory set. A block from outside is stored as it comes by optSetOptions, and optNormalise then
 * brings it into range, so the two belong together in that order. The getters mostly hand out the
 * fields as they stand and rely on that step, while the setters for single values bring their own
 * input into range. There is no locking.
 */
#include "platform/designoptions.h"

#include <cmath>

namespace
{

// The factory values (the screen size is the platform's, set when the shell loads the options).
constexpr DesignOptions factory = {0,      // add to selection
                                   0,      // auto-save
                                   10,     // minutes
                                   0,      // millimetres
                                   0,      // COM1
                                   100.0f, // new design width
                                   100.0f, // height
                                   0,      // full cross hair
                                   1,      // grid entered as a distance
                                   0,      // grid hidden
                                   1.0f,   // grid spacing x
                                   1.0f,   // y
                                   0.0f,   // grid origin x
                                   0.0f,   // y
                                   0,      // grid lines
                                   0,      // no snap
                                   {0x0000FF, 0xFFFFFF, 0xFF0000, 0x000000, 0xC0C0C0, 0xE0E7E0, 0xFFFF00},
                                   {},
                                   0, // no backup
                                   1, // tie-off list in use
                                   {-0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.0f},
                                   0.0f, // screen width and height
                                   0.0f,
                                   6, // zoom preset
                                   1, // TrueType options
                                   0,
                                   {}};
// In force from program start, so callers that run before optLoad read the factory values.
DesignOptions options = factory;

uint8_t flag(uint8_t value)
{
    return value != 0 ? 1 : 0;
}

bool inRange(float value, float lo, float hi)
{
    return value >= lo && value <= hi; // false for a non-number
}

// Sizes, spacings and minutes outside their range move to the nearest limit, and a two-way choice
// with an unknown value falls back to 0.
void normaliseFields()
{
    options.addToSelection = flag(options.addToSelection);
    options.autoSave = flag(options.autoSave);
    options.autoSaveMinutes = options.autoSaveMinutes < 2    ? 2
                              : options.autoSaveMinutes > 60 ? 60
                                                             : options.autoSaveMinutes;
    options.inchUnit = options.inchUnit == 1 ? 1 : 0;
    // The mask wraps instead of clamping: 9 becomes 1, not 7.
    options.serialPort &= 7;
    options.newWidth = optClamp(options.newWidth, 10.0f, 5000.0f);
    options.newHeight = optClamp(options.newHeight, 10.0f, 5000.0f);
    options.cursorStyle &= 3;
    options.gridDistance = flag(options.gridDistance);
    options.gridShown = flag(options.gridShown);
    options.gridX = optClamp(options.gridX, 0.5f, 100.0f);
    options.gridY = optClamp(options.gridY, 0.5f, 100.0f);
    // A stored grid origin is not kept; whatever the block held, the grid starts at 0, 0.
    options.gridOriginX = 0.0f;
    options.gridOriginY = 0.0f;
    options.gridStyle = options.gridStyle == 1 ? 1 : 0;
    options.gridSnap = options.gridSnap == 1 ? 1 : 0;
    options.backupOnSave = flag(options.backupOnSave);
    // Valid presets are 1 to 16; anything else returns to the factory preset, not to the nearest
    // limit.
    if (options.zoomPreset == 0 || options.zoomPreset > 16)
        options.zoomPreset = 6;
    options.trueType1 = flag(options.trueType1);
    options.trueType2 = flag(options.trueType2);
}

// The list holds up to six distances and ends at the first unusable one; whatever follows that is
// cleared. For example {-0.5, 0.5, 30, 1, 0, 0} stops at index 2 and becomes {-0.5, 0.5, 0, 0, 0,
// 0}.
void normaliseTieOffs()
{
    float* t = options.tieOffs;
    int stop = 0;
    while (stop < 6 && optTieOffUsable(t[stop]))
        stop++;
    if (stop < 6)
        t[stop] = 0.0f;
    // The first entry is below 0.05 here only if it was itself unusable and has just been set to
    // 0, which means the list is empty.
    if (std::fabs(t[0]) >= 0.05f) {
        for (int i = stop; i < 6; i++)
            t[i] = 0.0f;
    } else {
        options.tieOffInUse = 0;
    }
    // Reached for an empty list and also for one stored as not in use: both are replaced by the
    // single distance -0.5, so afterwards the list is in use and has at least one entry.
    if (options.tieOffInUse == 0) {
        for (int i = 0; i < 6; i++)
            t[i] = i == 0 ? -0.5f : 0.0f;
        options.tieOffInUse = 1;
    }
}

} // namespace

// The block must not be null. It is copied whole and unchecked, so out-of-range values are in
// force until optNormalise runs.
void optSetOptions(const DesignOptions* block)
{
    options = *block;
}

void optNormalise()
{
    normaliseFields();
    normaliseTieOffs();
}

// Points at the live options, not at a copy: later changes show through it.
const DesignOptions* optGetOptions()
{
    return &options;
}

const DesignOptions* optGetFactoryOptions()
{
    return &factory;
}

int optIsAddToSelection()
{
    return options.addToSelection;
}

int optSetAddToSelection(int on)
{
    options.addToSelection = on != 0 ? 1 : 0;
    return options.addToSelection;
}

// The result is the interval in minutes even while auto-save is off; only *on tells whether it is
// active.
int optGetAutoSave(uint8_t* on)
{
    if (on != NULL)
        *on = options.autoSave;
    return options.autoSaveMinutes;
}

int optIsInchUnit()
{
    return options.inchUnit == 1;
}

int optGetSerialPort()
{
    return options.serialPort;
}

void optGetNewDesignSize(float* width, float* height)
{
    if (width != NULL)
        *width = options.newWidth;
    if (height != NULL)
        *height = options.newHeight;
}

void optSetNewDesignSize(float width, float height)
{
    options.newWidth = optClamp(width, 10.0f, 5000.0f);
    options.newHeight = optClamp(height, 10.0f, 5000.0f);
}

int optGetCursorStyle(COLORREF* colour)
{
    if (colour != NULL)
        *colour = options.colours[kOptCursorColour];
    return options.cursorStyle;
}

void optSetGridVisible(int on)
{
    options.gridShown = on != 0 ? 1 : 0;
}

void optGetGrid(int* shown, int* snap, int* style, float* spacingX, float* spacingY, float* originX,
                float* originY)
{
    if (shown != NULL)
        *shown = options.gridShown;
    if (snap != NULL)
        *snap = options.gridSnap;
    if (style != NULL)
        *style = options.gridStyle;
    if (spacingX != NULL)
        *spacingX = options.gridX;
    if (spacingY != NULL)
        *spacingY = options.gridY;
    if (originX != NULL)
        *originX = options.gridOriginX;
    if (originY != NULL)
        *originY = options.gridOriginY;
}

int optIsBackupOnSave()
{
    return options.backupOnSave != 0 ? 1 : 0;
}

// Reduced to 0 or 1 again on reading, so the answer holds even for a block that has not been
// normalised.
void optGetTrueTypeFlags(uint8_t* option1, uint8_t* option2)
{
    if (option1 != NULL)
        *option1 = flag(options.trueType1);
    if (option2 != NULL)
        *option2 = flag(options.trueType2);
}

// The list needs room for six floats. Without a list the result is -1, with *inUse and *count
// already set to 1 and 0.
int optGetTieOffList(int* inUse, float* list, int* count)
{
    if (inUse != NULL)
        *inUse = 1;
    if (count != NULL)
        *count = 0;
    if (list == NULL)
        return -1;
    list[0] = 0.0f;
    int n = 0;
    while (n < 6 && optTieOffUsable(options.tieOffs[n])) {
        list[n] = options.tieOffs[n];
        n++;
    }
    // Six usable distances leave no room for a closing 0, so callers must go by the count.
    if (n < 6)
        list[n] = 0.0f;
    // Mirrors the fallback in normaliseTieOffs, so a successful call reports at least one
    // distance.
    if (n == 0) {
        list[0] = -0.5f;
        n = 1;
    }
    if (count != NULL)
        *count = n;
    return 0;
}

int optGetZoomPreset()
{
    return options.zoomPreset;
}

// The negated test also catches a non-number, for which every comparison is false: it becomes lo
// instead of passing through.
float optClamp(float value, float lo, float hi)
{
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}

// The sign plays no part: -0.5 and 0.5 are both usable, while 0, 0.04 and 25 are not and so end a
// list.
bool optTieOffUsable(float distance)
{
    return inRange(std::fabs(distance), 0.05f, 20.0f);
}

// Compares the squared length of the colour, with all channels weighing the same. Greys are light
// from 123 up (3 * 123 * 123 = 45387), and one full channel is enough by itself (255 * 255 =
// 65025), so pure blue counts as light.
bool optIsLightColour(COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r * r + g * g + b * b > 44999;
}
