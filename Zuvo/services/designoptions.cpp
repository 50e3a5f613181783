/*
 * Moves the design options between the registry and the block in force, and derives the screen
 * resolution, the display scale and the palette's display colours from them. A load reads the
 * device metrics and sets defaults first, so that an early return leaves usable values, then puts
 * the stored block in their place. Loading a stored block and committing the dialog both end in
 * settleResolution, which makes resolution, scale and screen size agree.
 */
#include "Zuvo/services/designoptions.h"

#include "Zuvo/services/datafolders.h"
#include "elements/stitypes.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

OptScreenMetrics screen = {1024, 768, 320, 240, 96, 96};
const double kInitialPixelsPerMm = 96.0 / 25.4;
double pixelsPerMm = kInitialPixelsPerMm;
bool loaded = false;

std::string keyPath()
{
    std::string key = pathGetAppKey();
    if (key.empty() || key.back() != '\\')
        key += '\\';
    return key + "DesignOption";
}

// The block in force, changed through a copy.
void setScreenSize(float width, float height)
{
    DesignOptions options = *optGetOptions();
    options.screenWidth = width;
    options.screenHeight = height;
    optSetOptions(&options);
}

void resetScreenCalibration()
{
    setScreenSize((float)screen.horzSize, (float)screen.vertSize);
    optSetScreenDpi((float)screen.logPixelsX, (float)screen.logPixelsY);
}

// The factory block, the platform's calibration and the initial display scale: a reload that
// finds no stored block starts from these, whatever an earlier load settled.
void setDefaults()
{
    optSetOptions(optGetFactoryOptions());
    resetScreenCalibration();
    pixelsPerMm = kInitialPixelsPerMm;
}

// Both resolutions become the smaller one; the display scale and the screen size follow.
void settleResolution()
{
    float dpiX, dpiY;
    optGetScreenDpi(&dpiX, &dpiY);
    float dpi = dpiX < dpiY ? dpiX : dpiY;
    // The smaller resolution is a divisor below, so it must be finite and above 0; otherwise the
    // platform's figures replace it. With 1920 x 1080 pixels and resolutions of 96 and 100, 96
    // wins: the scale is about 3.78 pixels per mm and the screen size 508 x 285.75 mm.
    if (!std::isfinite(dpi) || dpi <= 0.0f) {
        resetScreenCalibration();
        optGetScreenDpi(&dpiX, &dpiY);
        dpi = dpiX < dpiY ? dpiX : dpiY;
    }
    optSetScreenDpi(dpi, dpi);
    pixelsPerMm = dpi / 25.4;
    setScreenSize((float)(screen.horzRes * 25.4 / dpi), (float)(screen.vertRes * 25.4 / dpi));
}

bool inRange(float value, float lo, float hi)
{
    return value >= lo && value <= hi; // false for a non-number
}

void calibrate()
{
    const DesignOptions& options = *optGetOptions();
    // A stored width of 508 mm is 20 inches, so 1920 pixels give 96 per inch. A size of 1 mm or
    // less, or a result outside 50 to 400 on either axis, falls through to the platform's
    // calibration.
    if (options.screenWidth > 1.0f && options.screenHeight > 1.0f) {
        float dpiX = (float)(screen.horzRes / (options.screenWidth / 25.4));
        float dpiY = (float)(screen.vertRes / (options.screenHeight / 25.4));
        optSetScreenDpi(dpiX, dpiY);
        if (inRange(dpiX, 50.0f, 400.0f) && inRange(dpiY, 50.0f, 400.0f))
            return;
    }
    resetScreenCalibration();
}

// RGB keeps only the low byte of each channel, so a difference below 0 would wrap to a bright
// value. The caller's lower limits on the channels prevent that.
COLORREF channelsLessThan(COLORREF c, int dr, int dg, int db)
{
    return RGB(GetRValue(c) - dr, GetGValue(c) - dg, GetBValue(c) - db);
}

bool writeBlock(HKEY key)
{
    const DesignOptions options = *optGetOptions();
    return RegSetValueExA(key, NULL, 0, REG_BINARY, (const BYTE*)&options, sizeof options) == ERROR_SUCCESS;
}
} // namespace

double optDisplayPixelsPerMm()
{
    return pixelsPerMm;
}

const OptScreenMetrics* optReadScreenMetrics()
{
    HDC dc = GetDC(NULL);
    // Without a device context the figures from the last reading stay, or the initial 1024 x 768
    // set.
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
    // Set before the outcome is known: it marks an attempt, so optLoad does not try again after a
    // failure.
    loaded = true;
    optReadScreenMetrics();
    setDefaults();
    std::string path = keyPath();
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                      &key) != ERROR_SUCCESS) {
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
    // Only a value of exactly the block's size is taken. A longer one fails the query itself, and
    // a shorter one is caught by the size.
    if (r != ERROR_SUCCESS || size != sizeof stored) {
        setDefaults();
        return -1;
    }
    // The order matters: calibrate needs the block's screen size, and settleResolution needs the
    // resolution calibrate leaves.
    optSetOptions(&stored);
    optNormalise();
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

void optApplyDisplayColours()
{
    const DesignOptions& options = *optGetOptions();
    uint32_t* palette = palGetImagePalette();
    palette[255] = options.colours[1];
    palette[247] = options.colours[2];
    palette[240] = options.colours[3];
    palette[251] = options.colours[4];
    palette[249] = options.colours[6];
    COLORREF c = options.colours[5];
    // The floors 17, 31 and 17 leave room for the two darker shades. Black becomes (17, 31, 17),
    // whose shades are (1, 15, 1) and (0, 0, 0).
    int r = GetRValue(c) < 18 ? 17 : GetRValue(c);
    int g = GetGValue(c) < 32 ? 31 : GetGValue(c);
    int b = GetBValue(c) < 18 ? 17 : GetBValue(c);
    COLORREF base = RGB(r, g, b);
    palette[254] = base;
    palette[253] = channelsLessThan(base, 16, 16, 16);
    palette[252] = channelsLessThan(base, 17, 31, 17);
}

void optCommitDialog(const DesignOptions* working)
{
    DesignOptions options = *working;
    float* t = options.tieOffs;
    // The distances form an unbroken run from the first. If the third is not usable, it and the
    // three after it become 0, even where a later one was usable.
    int stop = 0;
    while (stop < 6 && optTieOffUsable(t[stop]))
        stop++;
    for (int i = stop; i < 6; i++)
        t[i] = 0.0f;
    // Written as a negated test so that a value that is not a number also switches the tie-off
    // off.
    if (!(std::fabs(t[0]) >= 0.05f))
        options.tieOffInUse = 0;
    // The block goes in first, because settleResolution changes the screen size in the block in
    // force.
    optSetOptions(&options);
    optSetScreenDpi((float)(screen.horzRes / (options.screenWidth / 25.4)),
                    (float)(screen.vertRes / (options.screenHeight / 25.4)));
    settleResolution();
}
