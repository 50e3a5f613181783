/*
 * Turns picture, area and client sizes into rectangles, and holds the one changeable set of paste
 * settings. pasteSettings gives out its address, so a change made through it is seen by the next
 * caller. pastePlace works from the settings passed to it, not from the stored set.
 */
#include "Zuvo/docview/clipplace.h"

namespace
{
PasteSettings settings = {kPasteActualSize, 1, 1};

int halfOrZero(int difference)
{
    return difference > 0 ? difference / 2 : 0;
}
} // namespace

PasteSettings* pasteSettings()
{
    return &settings;
}

int pastePlace(const PasteSettings* settings, int imageWidth, int imageHeight, int areaWidth, int areaHeight,
               PasteRect* source, PasteRect* target)
{
    if (settings == nullptr || source == nullptr || target == nullptr || imageWidth < 1 || imageHeight < 1 ||
        areaWidth < 0 || areaHeight < 0)
        return -1;
    // An image of 1000 x 300 in an area of 600 x 400 gives w = 600 and h = 300: source (200, 0,
    // 600, 300), target (0, 50, 600, 300).
    if (settings->mode == kPasteActualSize) {
        int w = imageWidth < areaWidth ? imageWidth : areaWidth;
        int h = imageHeight < areaHeight ? imageHeight : areaHeight;
        *source = {halfOrZero(imageWidth - w), halfOrZero(imageHeight - h), w, h};
        *target = {halfOrZero(areaWidth - w), halfOrZero(areaHeight - h), w, h};
        return 0;
    }
    *source = {0, 0, imageWidth, imageHeight};
    if (!settings->keepProportions) {
        *target = {0, 0, areaWidth, areaHeight};
        return 0;
    }
    // An image of 400 x 200 in an area of 300 x 300 has ratios 0.75 and 1.5; the smaller gives 300
    // x 150.
    float scaleX = static_cast<float>(areaWidth) / static_cast<float>(imageWidth);
    float scaleY = static_cast<float>(areaHeight) / static_cast<float>(imageHeight);
    float scale = scaleX < scaleY ? scaleX : scaleY;
    int w = static_cast<int>(static_cast<float>(imageWidth) * scale);
    int h = static_cast<int>(static_cast<float>(imageHeight) * scale);
    *target = {0, 0, w, h};
    if (settings->centre) {
        // The added 1 rounds half pixels up: 151 spare pixels give 76.
        target->x = halfOrZero(areaWidth - w + 1);
        target->y = halfOrZero(areaHeight - h + 1);
    }
    return 0;
}

int pastePreviewRect(int bitmapWidth, int bitmapHeight, int clientWidth, int clientHeight, PasteRect* out)
{
    if (out == nullptr || bitmapWidth < 1 || bitmapHeight < 1 || clientWidth < 1 || clientHeight < 1)
        return -1;
    // Products in 64 bits: sides of a few thousand pixels each would overflow an int.
    if (bitmapHeight < bitmapWidth) {
        int h = static_cast<int>(static_cast<long long>(clientHeight) * bitmapHeight / bitmapWidth);
        *out = {0, (clientHeight - h) / 2, clientWidth, h};
    } else {
        int w = static_cast<int>(static_cast<long long>(clientWidth) * bitmapWidth / bitmapHeight);
        *out = {(clientWidth - w) / 2, 0, w, clientHeight};
    }
    return 0;
}
