/*
 * Keeps one block of preferences in memory and moves it between the registry, its callers and the
 * options dialog. A load puts the factory values in force first, then copies in a stored block of
 * the exact size and repairs its numeric fields and tie-off list. The display scale comes last,
 * because it is computed from the resolution the calibration has just set. Setters change only the
 * block in memory until optSave writes it out.
 */
#include "Zuvo/designoptions.h"

#include "Zuvo/datafolders.h"
#include "elements/stitypes.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

// The factory values (the screen size is the platform's, read when the options are loaded).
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
// Stand-by values until optReadScreenMetrics gets a device context; when GetDC fails, the last
// ones stay.
OptScreenMetrics screen = {1024, 768, 320, 240, 96, 96};
double pixelsPerMm = 96.0 / 25.4;
// Set by optReload even when it fails, so optLoad does not try a second time.
bool loaded = false;

std::string keyPath()
{
    std::string key = pathGetAppKey();
    if (key.empty() || key.back() != '\\')
        key += '\\';
    return key + "DesignOption";
}

void resetScreenCalibration()
{
    options.screenWidth = (float)screen.horzSize;
    options.screenHeight = (float)screen.vertSize;
    optSetScreenDpi((float)screen.logPixelsX, (float)screen.logPixelsY);
}

// The factory block holds a zero screen size, so the system's size and resolution have to be
// filled in after the copy.
void setDefaults()
{
    options = factory;
    resetScreenCalibration();
}

uint8_t flag(uint8_t value)
{
    return value != 0 ? 1 : 0;
}

bool inRange(float value, float lo, float hi)
{
    return value >= lo && value <= hi; // false for a non-number
}

// Quantities are clamped to the nearest limit, so 1 minute becomes 2 and 90 become 60, while codes
// are masked or fall back to a default. Colours and tie-offs are not touched here.
void normalise()
{
    options.addToSelection = flag(options.addToSelection);
    options.autoSave = flag(options.autoSave);
    options.autoSaveMinutes = options.autoSaveMinutes < 2    ? 2
                              : options.autoSaveMinutes > 60 ? 60
                                                             : options.autoSaveMinutes;
    options.inchUnit = options.inchUnit == 1 ? 1 : 0;
    // The mask keeps the low three bits, so 9 becomes 1.
    options.serialPort &= 7;
    options.newWidth = optClamp(options.newWidth, 10.0f, 5000.0f);
    options.newHeight = optClamp(options.newHeight, 10.0f, 5000.0f);
    options.cursorStyle &= 3;
    options.gridDistance = flag(options.gridDistance);
    options.gridShown = flag(options.gridShown);
    options.gridX = optClamp(options.gridX, 0.5f, 100.0f);
    options.gridY = optClamp(options.gridY, 0.5f, 100.0f);
    options.gridOriginX = 0.0f;
    options.gridOriginY = 0.0f;
    options.gridStyle = options.gridStyle == 1 ? 1 : 0;
    options.gridSnap = options.gridSnap == 1 ? 1 : 0;
    options.backupOnSave = flag(options.backupOnSave);
    // A preset outside 1..16 is replaced, not clamped: 20 becomes 6.
    if (options.zoomPreset == 0 || options.zoomPreset > 16)
        options.zoomPreset = 6;
    options.trueType1 = flag(options.trueType1);
    options.trueType2 = flag(options.trueType2);
}

void normaliseTieOffs()
{
    float* t = options.tieOffs;
    int stop = 0;
    while (stop < 6 && optTieOffUsable(t[stop]))
        stop++;
    // Has to come before the test of t[0] below: a first distance of 25 is unusable, yet its
    // magnitude would pass that test.
    if (stop < 6)
        t[stop] = 0.0f;
    if (std::fabs(t[0]) >= 0.05f) {
        for (int i = stop; i < 6; i++)
            t[i] = 0.0f;
    } else {
        options.tieOffInUse = 0;
    }
    if (options.tieOffInUse == 0) {
        for (int i = 0; i < 6; i++)
            t[i] = i == 0 ? -0.5f : 0.0f;
        options.tieOffInUse = 1;
    }
}

// Both resolutions become the smaller one; the display scale and the screen size follow.
void settleResolution()
{
    float dpiX, dpiY;
    optGetScreenDpi(&dpiX, &dpiY);
    float dpi = dpiX < dpiY ? dpiX : dpiY;
    // A resolution that cannot serve as a divisor gives way to the one the system reports.
    if (!std::isfinite(dpi) || dpi <= 0.0f) {
        resetScreenCalibration();
        optGetScreenDpi(&dpiX, &dpiY);
        dpi = dpiX < dpiY ? dpiX : dpiY;
    }
    optSetScreenDpi(dpi, dpi);
    pixelsPerMm = dpi / 25.4;
    // 1920 pixels at 96 per inch give 1920 * 25.4 / 96 = 508 mm.
    options.screenWidth = (float)(screen.horzRes * 25.4 / dpi);
    options.screenHeight = (float)(screen.vertRes * 25.4 / dpi);
}

// Turns the stored screen size into resolutions: 1920 pixels over 508 mm give 1920 / 20 = 96 per
// inch. One side outside 50..400 discards the calibration of both, and so does a size of 1 mm or
// less, such as the factory's zero.
void calibrate()
{
    if (options.screenWidth > 1.0f && options.screenHeight > 1.0f) {
        float dpiX = (float)(screen.horzRes / (options.screenWidth / 25.4));
        float dpiY = (float)(screen.vertRes / (options.screenHeight / 25.4));
        optSetScreenDpi(dpiX, dpiY);
        if (inRange(dpiX, 50.0f, 400.0f) && inRange(dpiY, 50.0f, 400.0f))
            return;
    }
    resetScreenCalibration();
}

// Each channel has to be at least as large as its difference, because RGB keeps only the low byte
// and a negative result would wrap round to a bright value.
COLORREF channelsLessThan(COLORREF c, int dr, int dg, int db)
{
    return RGB(GetRValue(c) - dr, GetGValue(c) - dg, GetBValue(c) - db);
}

// The null name addresses the key's default value. The structure goes out byte for byte, so its
// packed layout is the stored format.
bool writeBlock(HKEY key)
{
    return RegSetValueExA(key, NULL, 0, REG_BINARY, (const BYTE*)&options, sizeof options) == ERROR_SUCCESS;
}
} // namespace

double optDisplayPixelsPerMm()
{
    return pixelsPerMm;
}

float optClamp(float value, float lo, float hi)
{
    // Written as a negation so that a non-number, which fails every comparison, is caught here;
    // value < lo would let it through to be returned.
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}

bool optTieOffUsable(float distance)
{
    return inRange(std::fabs(distance), 0.05f, 20.0f);
}

const OptScreenMetrics* optReadScreenMetrics()
{
    HDC dc = GetDC(NULL);
    if (dc != NULL) {
        screen.horzRes = GetDeviceCaps(dc, HORZRES);
        screen.vertRes = GetDeviceCaps(dc, VERTRES);
        screen.horzSize = GetDeviceCaps(dc, HORZSIZE);
        screen.vertSize = GetDeviceCaps(dc, VERTSIZE);
        screen.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        screen.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(NULL, dc);
    }
    return &screen;
}

int optLoad()
{
    if (loaded)
        return 0;
    return optReload();
}

int optReload()
{
    loaded = true;
    optReadScreenMetrics();
    // Done before the registry is touched, so that the early returns below leave a complete block
    // in force; it uses the metrics just read.
    setDefaults();
    std::string path = keyPath();
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                      &key) != ERROR_SUCCESS) {
        // A key that does not open is created and given the defaults, which counts as success.
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) !=
            ERROR_SUCCESS)
            return -1;
        writeBlock(key);
        RegCloseKey(key);
        return 0;
    }
    DesignOptions stored;
    DWORD size = sizeof stored;
    DWORD type = 0;
    LONG r = RegQueryValueExA(key, NULL, NULL, &type, (BYTE*)&stored, &size);
    RegCloseKey(key);
    // A longer value makes the query fail and a shorter one changes size, so only a value of
    // exactly the block's size goes on.
    if (r != ERROR_SUCCESS || size != sizeof stored) {
        setDefaults();
        return -1;
    }
    options = stored;
    normalise();
    normaliseTieOffs();
    // Has to run before settleResolution, which reads back the resolution set here.
    calibrate();
    optApplyDisplayColours();
    settleResolution();
    return 0;
}

int optSave()
{
    std::string path = keyPath();
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                      &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) !=
            ERROR_SUCCESS)
        return -1;
    writeBlock(key);
    RegCloseKey(key);
    return 0;
}

// Points at the live block, so later loads, setters and commits show through it; edits that may be
// cancelled need a copy.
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

void optGetTrueTypeFlags(uint8_t* option1, uint8_t* option2)
{
    if (option1 != NULL)
        *option1 = flag(options.trueType1);
    if (option2 != NULL)
        *option2 = flag(options.trueType2);
}

// Entries 254, 253 and 252 are shades derived from colour 5: the factory's (224, 231, 224) gives
// itself, (208, 215, 208) and (207, 200, 207).
void optApplyDisplayColours()
{
    uint32_t* palette = palGetImagePalette();
    palette[255] = options.colours[1];
    palette[247] = options.colours[2];
    palette[240] = options.colours[3];
    palette[251] = options.colours[4];
    palette[249] = options.colours[6];
    COLORREF c = options.colours[5];
    // The floors equal the largest amounts subtracted below, so no channel drops under zero: black
    // becomes (17, 31, 17), then (1, 15, 1) and (0, 0, 0).
    int r = GetRValue(c) < 18 ? 17 : GetRValue(c);
    int g = GetGValue(c) < 32 ? 31 : GetGValue(c);
    int b = GetBValue(c) < 18 ? 17 : GetBValue(c);
    COLORREF base = RGB(r, g, b);
    palette[254] = base;
    palette[253] = channelsLessThan(base, 16, 16, 16);
    palette[252] = channelsLessThan(base, 17, 31, 17);
}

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
    // A full list of six gets no closing zero, so its end is known only from the count.
    if (n < 6)
        list[n] = 0.0f;
    // Needed here as well as in loading, because optCommitDialog can leave the list empty.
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

// Does not run normalise, so the dialog has to hand over fields already in range. An empty tie-off
// list is only marked as not in use; loading the saved block later turns it into -0.5.
void optCommitDialog(const DesignOptions* working)
{
    options = *working;
    float* t = options.tieOffs;
    int stop = 0;
    while (stop < 6 && optTieOffUsable(t[stop]))
        stop++;
    for (int i = stop; i < 6; i++)
        t[i] = 0.0f;
    if (!(std::fabs(t[0]) >= 0.05f))
        options.tieOffInUse = 0;
    // On 1920 x 1080 pixels a typed 480 x 285.75 mm gives 101.6 and 96 per inch; settleResolution
    // then takes 96 for both, and the width becomes 508 mm.
    optSetScreenDpi((float)(screen.horzRes / (options.screenWidth / 25.4)),
                    (float)(screen.vertRes / (options.screenHeight / 25.4)));
    settleResolution();
}

// Grey 122 sums to 44652 and is dark, grey 123 to 45387 and is light. The channels are unweighted,
// so pure blue, at 65025, also counts as light.
bool optIsLightColour(COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r * r + g * g + b * b > 44999;
}
