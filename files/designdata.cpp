// The design data record's functions and the module's last error.
#include "files/designdata.h"

#include "platform/pathfile.h"
#include "platform/screendpi.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/statvfs.h>
#endif

namespace
{

// One value for the whole process, not one per record. The record functions in here report failure
// by their return value alone; this code changes only through dsgSetLastError and
// dsgClearLastError.
int lastError = kDsgErrNone;

// Empties an owned block and its size together, so that no stale size is left beside a null
// pointer. free() accepts null, so a field that was never filled can be passed too.
void freeBlock(uint8_t** block, uint32_t* size)
{
    std::free(*block);
    *block = nullptr;
    *size = 0;
}

// A malloc'd copy of size bytes, or null (also for size 0).
uint8_t* copyBytes(const void* data, size_t size)
{
    // malloc(0) may give a non-null pointer, so size 0 is settled here and a null result has one
    // meaning for callers that have already ruled out empty data.
    if (size == 0)
        return nullptr;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, data, size);
    return copy;
}

// Stores the first 255 characters of text in a 256-character field, the rest cleared.
void storeText(char* field, const char* text)
{
    // Clearing all 256 bytes first supplies the terminator, since at most 255 are copied, and
    // leaves nothing of a longer earlier text behind the new one.
    std::memset(field, 0, kDsgTextSize);
    std::memcpy(field, text, strnlen(text, kDsgTextSize - 1));
}

// Copies a field's text (at most 255 characters) and its terminator into a 256-character buffer.
void copyText(char* buffer, const char* field)
{
    // The length is bounded by the field and not by the buffer, so the caller's buffer must have
    // room for 256 characters.
    size_t n = strnlen(field, kDsgTextSize - 1);
    std::memcpy(buffer, field, n);
    buffer[n] = '\0';
}

// Copies at most length characters of a field and terminates at position length - 1.
int copyTextCut(const char* field, char* buffer, int length)
{
    if (buffer == nullptr || length < 1)
        return 0;
    // The read is bounded by the smaller of the caller's length and the field's 256 characters.
    size_t limit =
        static_cast<size_t>(length) < kDsgTextSize ? static_cast<size_t>(length) : size_t{kDsgTextSize};
    size_t n = strnlen(field, limit);
    std::memcpy(buffer, field, n);
    if (n < limit)
        buffer[n] = '\0';
    // Cuts a text that filled the buffer. With length 4 and "ABCDEF", four characters are copied
    // and the fourth is then replaced, leaving "ABC". For a shorter text the terminator at n
    // already ends it.
    buffer[length - 1] = '\0';
    return 1;
}

// Zero and negative values fail, so a side that passes can be cast to size_t and multiplied into a
// byte count without a sign problem.
bool sideOk(int side, int max)
{
    return side >= 1 && side <= max;
}

// The default of a resolution that is not given: the screen's, in pixels per metre.
uint32_t screenResolution(float dpi)
{
    // An inch is 25.4 mm, so 96 dpi gives 96 * 1000 / 25.4 = 3779.5, stored as 3779 because the
    // cast drops the fraction.
    return static_cast<uint32_t>(static_cast<double>(dpi) * 1000.0 / 25.4);
}

// Bounds the value before narrowing it; a bare cast would wrap, turning 70000 into 4464 instead of
// 65535.
uint16_t to16(int64_t value)
{
    return static_cast<uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

// One axis of the placement: a position and length kept inside 0..limit.
void clampSpan(int64_t limit, int64_t* position, int64_t* length)
{
    // Without pixels there is no last position to fall back on: limit - 1 would be negative.
    if (limit <= 0) {
        *position = 0;
        *length = 0;
        return;
    }
    // The position is settled first because the length is cut against it. With limit 100, position
    // 80 and length 50 become 80 and 20; position 120 becomes 99, which leaves a length of at most
    // 1.
    if (*position < 0)
        *position = 0;
    else if (*position >= limit)
        *position = limit - 1;
    if (*length < 0)
        *length = 0;
    else if (*position + *length > limit)
        *length = limit - *position;
}

// Gives two float fields of a valid record through optional out-pointers.
void getPair(const DesignData* record, float DesignData::*a, float DesignData::*b, float* x, float* y)
{
    // The fields are chosen by member pointer, so one routine serves the size, the margins and
    // both points. Callers check the record first, as it is read here unchecked.
    if (x != nullptr)
        *x = record->*a;
    if (y != nullptr)
        *y = record->*b;
}

// The one test for whether an image is present. The drawing and placement functions rely on it
// before they divide the image into rows or subtract 1 from a side.
bool hasBackImage(const DesignData* record)
{
    return record->backPixels != nullptr && record->backWidth != 0 && record->backHeight != 0;
}

// Replaces one of the opaque blocks, named by its pointer and size members. Passing size 0 or null
// data empties the block and returns 0, so here 0 does not mean that the old block was kept.
int setBlob(DesignData* record, uint8_t* DesignData::*block, uint32_t DesignData::*blockSize, uint32_t size,
            const void* data)
{
    if (!dsgIsValid(record))
        return 0;
    // The old block goes before the new one is copied, so data must not point into the block being
    // replaced. If memory runs out, the record ends up with an empty block.
    freeBlock(&(record->*block), &(record->*blockSize));
    if (size == 0 || data == nullptr)
        return 0;
    record->*block = copyBytes(data, size);
    if (record->*block == nullptr)
        return 0;
    record->*blockSize = size;
    return 1;
}

// Hands out a malloc'd copy that the caller frees. A valid record with no block returns 1 with
// size 0 and a null copy; 0 is left for an invalid record or lack of memory. Either output may be
// null, so the size can be asked for alone.
int getBlob(const DesignData* record, uint8_t* DesignData::*block, uint32_t DesignData::*blockSize,
            uint32_t* size, void** copy)
{
    if (size != nullptr)
        *size = 0;
    if (copy != nullptr)
        *copy = nullptr;
    if (!dsgIsValid(record))
        return 0;
    if (record->*block == nullptr || record->*blockSize == 0)
        return 1;
    if (size != nullptr)
        *size = record->*blockSize;
    if (copy != nullptr) {
        *copy = copyBytes(record->*block, record->*blockSize);
        if (*copy == nullptr) {
            // The size was already given out above; it is taken back so that it never accompanies
            // a null copy.
            if (size != nullptr)
                *size = 0;
            return 0;
        }
    }
    return 1;
}

} // namespace

// --- Life cycle ---------------------------------------------------------------------------

int dsgCreate(DesignData** record)
{
    if (record == nullptr)
        return -1;
    // calloc leaves the block pointers null and the sizes 0, which is the empty state that the
    // setters and dsgDestroy expect. Only the magic and the size need a value, and dsgIsValid
    // tests both.
    DesignData* made = static_cast<DesignData*>(std::calloc(1, sizeof(DesignData)));
    if (made == nullptr)
        return -1;
    made->magic = kDsgMagic;
    made->size = kDsgRecordSize;
    *record = made;
    // Success is 0 and failure -1 here, while most functions on an existing record return 1 for
    // success. On failure the caller's pointer is left untouched.
    return 0;
}

// Frees the record with the seven blocks it owns and clears the caller's pointer. A null or
// unrecognised record is left alone and gives 0. Pointers into the record, such as the one from
// dsgGetThreadColors, end with it.
int dsgDestroy(DesignData** record)
{
    if (record == nullptr || !dsgIsValid(*record))
        return 0;
    DesignData* d = *record;
    d->magic = 0;
    // A new owned pointer in the record needs its own free here, before the record itself is
    // released.
    std::free(d->backPixels);
    std::free(d->thumbnail);
    std::free(d->elements);
    std::free(d->aux);
    std::free(d->params);
    std::free(d->summary);
    std::free(d->comment);
    std::free(d);
    *record = nullptr;
    return 1;
}

// Each public function that takes a record goes through this test before using its fields.
// Comparing the size as well as the magic rejects a record laid out with a different size.
bool dsgIsValid(const DesignData* record)
{
    return record != nullptr && record->magic == kDsgMagic && record->size == kDsgRecordSize;
}

// --- Size, margins, start and end points ---------------------------------------------------

int dsgGetDesignSize(const DesignData* record, float* width, float* height)
{
    if (!dsgIsValid(record))
        return 0;
    getPair(record, &DesignData::width, &DesignData::height, width, height);
    return 1;
}

// Each side is judged alone: one that is not positive, is too large or is not a number gets its
// default while the other is kept. The start and end points are not refitted here;
// dsgApplyStartEndMode does that against the new size.
int dsgSetDesignSize(DesignData* record, float width, float height)
{
    if (!dsgIsValid(record))
        return 0;
    record->width = width > 0.0f && width <= kDsgMaxDesignSide ? width : 2500.0f;
    record->height = height > 0.0f && height <= kDsgMaxDesignSide ? height : 5000.0f;
    return 1;
}

int dsgGetMargins(const DesignData* record, float* x, float* y)
{
    if (!dsgIsValid(record))
        return 0;
    getPair(record, &DesignData::marginX, &DesignData::marginY, x, y);
    return 0;
}

// A value that is zero, negative or not a number leaves that margin as it was, so one axis can be
// changed by passing 0 for the other. It also means that a margin cannot be set back to 0 this
// way.
int dsgSetMargins(DesignData* record, float x, float y)
{
    if (!dsgIsValid(record))
        return 0;
    if (x > 0.0f)
        record->marginX = x;
    if (y > 0.0f)
        record->marginY = y;
    return 0;
}

int dsgGetStartEndMode(const DesignData* record, uint8_t* mode)
{
    if (!dsgIsValid(record) || mode == nullptr)
        return 0;
    *mode = record->startEndMode;
    return 1;
}

int dsgSetStartEndMode(DesignData* record, int mode)
{
    if (!dsgIsValid(record))
        return 0;
    // Only the low byte counts, and what exceeds 3 becomes 3: 256 is stored as 0, and -1, whose
    // low byte is 255, as 3.
    uint8_t low = static_cast<uint8_t>(mode & 0xFF);
    record->startEndMode = low > 3 ? 3 : low;
    // The points must agree with the new mode at once, since the getters return them as stored.
    dsgApplyStartEndMode(record);
    return 1;
}

// Makes the start and end points fit the mode and the design size. It runs after a change of mode
// or point, and changes nothing when called a second time with the same data.
void dsgApplyStartEndMode(DesignData* record)
{
    if (!dsgIsValid(record))
        return;
    // Mode 1 puts both points at the centre of the design and discards what was stored, so going
    // back to another mode does not bring the earlier points back.
    if (record->startEndMode == 1) {
        record->startX = record->endX = record->width / 2.0f;
        record->startY = record->endY = record->height / 2.0f;
        return;
    }
    // Written as a negated comparison so that a value that is not a number also becomes 0; a plain
    // "less than 0" would let it through.
    auto keep = [](float* value, float limit) {
        if (!(*value >= 0.0f))
            *value = 0.0f;
        else if (*value > limit)
            *value = limit;
    };
    keep(&record->startX, record->width);
    keep(&record->startY, record->height);
    keep(&record->endX, record->width);
    keep(&record->endY, record->height);
}

int dsgGetStartPoint(const DesignData* record, float* x, float* y)
{
    if (!dsgIsValid(record))
        return 0;
    getPair(record, &DesignData::startX, &DesignData::startY, x, y);
    return 1;
}

int dsgGetEndPoint(const DesignData* record, float* x, float* y)
{
    if (!dsgIsValid(record))
        return 0;
    getPair(record, &DesignData::endX, &DesignData::endY, x, y);
    return 1;
}

namespace
{
// Shared by both point setters. A coordinate outside the design, or exactly 0, keeps its old value
// without an error, and the result is still 1.
int setPoint(DesignData* record, float DesignData::*px, float DesignData::*py, float x, float y)
{
    if (!dsgIsValid(record))
        return 0;
    if (x > 0.0f && x <= record->width)
        record->*px = x;
    if (y > 0.0f && y <= record->height)
        record->*py = y;
    // In mode 1 this overwrites the coordinates just stored with the centre, so setting a point
    // has a lasting effect only in the other modes.
    dsgApplyStartEndMode(record);
    return 1;
}
} // namespace

int dsgSetStartPoint(DesignData* record, float x, float y)
{
    return setPoint(record, &DesignData::startX, &DesignData::startY, x, y);
}

int dsgSetEndPoint(DesignData* record, float x, float y)
{
    return setPoint(record, &DesignData::endX, &DesignData::endY, x, y);
}

int dsgGetTimes(const DesignData* record, DesignTime* created, DesignTime* modified)
{
    if (!dsgIsValid(record))
        return 0;
    if (created != nullptr)
        *created = record->created;
    if (modified != nullptr)
        *modified = record->modified;
    return 1;
}

// A null time leaves its field unchanged, so either one can be set alone.
int dsgSetTimes(DesignData* record, const DesignTime* created, const DesignTime* modified)
{
    if (!dsgIsValid(record))
        return 0;
    if (created != nullptr)
        record->created = *created;
    if (modified != nullptr)
        record->modified = *modified;
    return 1;
}

// --- Thread colours and palette ------------------------------------------------------------

ThreadColor* dsgGetThreadColors(DesignData* record)
{
    return dsgIsValid(record) ? record->threadColors : nullptr;
}

void dsgSetThreadColor(DesignData* record, int index, const ThreadColor* color)
{
    if (!dsgIsValid(record) || color == nullptr || index < 0 || index >= kDsgThreadColorCount)
        return;
    ThreadColor* entry = &record->threadColors[index];
    entry->rgb = color->rgb;
    // An empty name means that only the colour changes, and the entry keeps its earlier name.
    if (color->name[0] != '\0') {
        std::memcpy(entry->name, color->name, sizeof entry->name);
        // The whole name array is copied, whatever it holds, so the terminator is forced in case
        // the source filled it to the end.
        entry->name[sizeof entry->name - 1] = '\0';
    }
}

namespace
{
// The entries first .. first + count - 1 that lie inside the palette, as a byte range; false when
// the arguments fail.
bool paletteRange(int first, int count, const void* rgb, size_t* offset, size_t* bytes)
{
    if (rgb == nullptr || count <= 0 || first < 0 || first >= 256)
        return false;
    // Cuts the count at the end of the 256 entries, at three bytes each: first 250 with count 20
    // gives 6 entries, offset 750 and 18 bytes. Written as a subtraction, so a huge count cannot
    // overflow.
    int n = count < 256 - first ? count : 256 - first;
    *offset = static_cast<size_t>(first) * 3;
    *bytes = static_cast<size_t>(n) * 3;
    return true;
}
} // namespace

// A range that runs past the palette is shortened and still returns 1; the caller is not told how
// many entries were taken.
int dsgSetPalette(DesignData* record, int first, int count, const uint8_t* rgb)
{
    size_t offset, bytes;
    if (!dsgIsValid(record) || !paletteRange(first, count, rgb, &offset, &bytes))
        return 0;
    std::memcpy(record->palette + offset, rgb, bytes);
    return 1;
}

// Shortened in the same way as in dsgSetPalette. Entries beyond the palette are not written, so
// the caller's buffer keeps its old bytes there.
int dsgGetPalette(const DesignData* record, int first, int count, uint8_t* rgb)
{
    size_t offset, bytes;
    if (!dsgIsValid(record) || !paletteRange(first, count, rgb, &offset, &bytes))
        return 0;
    std::memcpy(rgb, record->palette + offset, bytes);
    return 1;
}

// --- Thumbnail and background image --------------------------------------------------------

int dsgSetThumbnail(DesignData* record, int width, int height, const uint8_t* pixels)
{
    if (!dsgIsValid(record))
        return 0;
    // The old thumbnail is dropped before the new arguments are checked: null pixels are the way
    // to remove it, and a bad size or lack of memory also leaves the record without one. The
    // pixels passed in must not be the record's own.
    std::free(record->thumbnail);
    record->thumbnail = nullptr;
    record->thumbnailWidth = record->thumbnailHeight = 0;
    if (pixels == nullptr)
        return 1;
    if (!sideOk(width, kDsgMaxThumbnailSide) || !sideOk(height, kDsgMaxThumbnailSide))
        return 0;
    // One byte per pixel, with rows following each other without padding. The cast makes the
    // product a size_t one.
    record->thumbnail = copyBytes(pixels, static_cast<size_t>(width) * height);
    if (record->thumbnail == nullptr)
        return 0;
    record->thumbnailWidth = width;
    record->thumbnailHeight = height;
    return 1;
}

int dsgGetThumbnail(const DesignData* record, int* width, int* height, uint8_t** pixels)
{
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
    if (pixels != nullptr)
        *pixels = nullptr;
    if (!dsgIsValid(record))
        return 0;
    // Having no thumbnail is not an error: the result is 1 with sizes 0 and null pixels.
    if (record->thumbnail == nullptr || record->thumbnailWidth == 0 || record->thumbnailHeight == 0)
        return 1;
    if (pixels != nullptr) {
        *pixels = copyBytes(record->thumbnail,
                            static_cast<size_t>(record->thumbnailWidth) * record->thumbnailHeight);
        if (*pixels == nullptr)
            return 0;
    }
    // The sizes are given only after the copy has succeeded, so a failure for lack of memory
    // leaves them 0.
    if (width != nullptr)
        *width = record->thumbnailWidth;
    if (height != nullptr)
        *height = record->thumbnailHeight;
    return 1;
}

int dsgSetBackImage(DesignData* record, int width, int height, int resolutionX, int resolutionY,
                    const uint8_t* pixels)
{
    if (!dsgIsValid(record))
        return 0;
    // As with the thumbnail, the old image goes first, and null pixels just remove it. The
    // placement is not reset, so it may still describe an earlier image; the functions that use it
    // bound it again.
    std::free(record->backPixels);
    record->backPixels = nullptr;
    record->backWidth = record->backHeight = 0;
    record->backResolutionX = record->backResolutionY = 0;
    if (pixels == nullptr)
        return 1;
    if (!sideOk(width, kDsgMaxBackSide) || !sideOk(height, kDsgMaxBackSide))
        return 0;
    record->backPixels = copyBytes(pixels, static_cast<size_t>(width) * height);
    if (record->backPixels == nullptr)
        return 0;
    record->backWidth = width;
    record->backHeight = height;
    float dpiX, dpiY;
    optGetScreenDpi(&dpiX, &dpiY);
    // Each axis falls back to the screen's resolution on its own when the given value is outside
    // 1..kDsgMaxResolution. The resolution also decides how many pixels the design area has for
    // the placement.
    record->backResolutionX = sideOk(resolutionX, kDsgMaxResolution) ? resolutionX : screenResolution(dpiX);
    record->backResolutionY = sideOk(resolutionY, kDsgMaxResolution) ? resolutionY : screenResolution(dpiY);
    return 1;
}

int dsgGetBackImage(const DesignData* record, int* width, int* height, int* resolutionX, int* resolutionY,
                    uint8_t** pixels)
{
    // The order here must match that of the values array below, as the two are paired by index.
    int* outs[] = {width, height, resolutionX, resolutionY};
    for (int* out : outs)
        if (out != nullptr)
            *out = 0;
    if (pixels != nullptr)
        *pixels = nullptr;
    if (!dsgIsValid(record))
        return 0;
    if (!hasBackImage(record))
        return 1;
    if (pixels != nullptr) {
        *pixels = copyBytes(record->backPixels, static_cast<size_t>(record->backWidth) * record->backHeight);
        if (*pixels == nullptr)
            return 0;
    }
    uint32_t values[] = {record->backWidth, record->backHeight, record->backResolutionX,
                         record->backResolutionY};
    for (int i = 0; i < 4; i++)
        if (outs[i] != nullptr)
            *outs[i] = static_cast<int>(values[i]);
    return 1;
}

// Without an image both values are 0 and the result is still 1; only an invalid record gives 0.
int dsgGetBackImageResolution(const DesignData* record, int* resolutionX, int* resolutionY)
{
    if (!dsgIsValid(record))
        return 0;
    bool image = hasBackImage(record);
    if (resolutionX != nullptr)
        *resolutionX = image ? static_cast<int>(record->backResolutionX) : 0;
    if (resolutionY != nullptr)
        *resolutionY = image ? static_cast<int>(record->backResolutionY) : 0;
    return 1;
}

// Converts a length to whole pixels at a resolution in pixels per metre: 100 mm at 3780 gives 378.
// Less than one pixel, or a value that is not a number, gives 0; the upper bound keeps the cast to
// an integer in range.
int64_t dsgAreaPixels(float millimetres, uint32_t resolution)
{
    double pixels = static_cast<double>(millimetres) * resolution / 1000.0;
    if (!(pixels >= 1.0))
        return 0;
    return pixels < 1e9 ? static_cast<int64_t>(pixels) : 1000000000;
}

int dsgSetBackImagePlacement(DesignData* record, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             int targetX, int targetY, int targetWidth, int targetHeight)
{
    if (!dsgIsValid(record) || !hasBackImage(record))
        return 0;
    // Worked in 64 bits so that position plus length cannot overflow when the caller passes values
    // near the limits of int.
    int64_t sx = sourceX, sy = sourceY, sw = sourceWidth, sh = sourceHeight;
    int64_t tx = targetX, ty = targetY, tw = targetWidth, th = targetHeight;
    // The source rectangle is bounded by the image, the target by the design area measured in
    // pixels of the image's resolution. The image and the design size must therefore be set before
    // the placement.
    clampSpan(record->backWidth, &sx, &sw);
    clampSpan(record->backHeight, &sy, &sh);
    // A design area of no pixels takes no target rather than the position -1.
    clampSpan(dsgAreaPixels(record->width, record->backResolutionX), &tx, &tw);
    clampSpan(dsgAreaPixels(record->height, record->backResolutionY), &ty, &th);
    DsgPlacement& p = record->placement;
    p.sourceX = to16(sx);
    p.sourceY = to16(sy);
    p.sourceWidth = to16(sw);
    p.sourceHeight = to16(sh);
    p.targetX = to16(tx);
    p.targetY = to16(ty);
    p.targetWidth = to16(tw);
    p.targetHeight = to16(th);
    return 1;
}

int dsgGetBackImagePlacement(const DesignData* record, int* sourceX, int* sourceY, int* sourceWidth,
                             int* sourceHeight, int* targetX, int* targetY, int* targetWidth,
                             int* targetHeight)
{
    // Paired by index with the values array below, so both must list the eight fields in the same
    // order.
    int* outs[] = {sourceX, sourceY, sourceWidth, sourceHeight, targetX, targetY, targetWidth, targetHeight};
    bool image = dsgIsValid(record) && hasBackImage(record);
    if (image) {
        const DsgPlacement p = record->placement;
        int values[] = {p.sourceX, p.sourceY, p.sourceWidth, p.sourceHeight,
                        p.targetX, p.targetY, p.targetWidth, p.targetHeight};
        for (int i = 0; i < 8; i++)
            if (outs[i] != nullptr)
                *outs[i] = values[i];
        return 1;
    }
    // With no image the outputs are cleared and the result is 0, whereas dsgGetBackImage returns 1
    // in that case.
    for (int* out : outs)
        if (out != nullptr)
            *out = 0;
    return 0;
}

// Overwrites part of the image with the caller's rows, starting at the placement's source corner.
// The source width and height of the placement do not limit the copy; only the image's edges do.
int dsgPutBackImageRows(DesignData* record, int rowWidth, int rowCount, const uint8_t* source)
{
    if (!dsgIsValid(record) || !hasBackImage(record) || rowWidth <= 0 || rowCount <= 0 || source == nullptr)
        return 0;
    DsgPlacement& p = record->placement;
    // The corner may date from a larger image. Moving it inside, which also changes the stored
    // placement, keeps the unsigned subtractions below from wrapping.
    if (p.sourceX >= record->backWidth)
        p.sourceX = static_cast<uint16_t>(record->backWidth - 1);
    if (p.sourceY >= record->backHeight)
        p.sourceY = static_cast<uint16_t>(record->backHeight - 1);
    size_t bytes = static_cast<size_t>(rowWidth);
    if (bytes > record->backWidth - p.sourceX)
        bytes = record->backWidth - p.sourceX;
    size_t rows = static_cast<size_t>(rowCount);
    if (rows > record->backHeight - p.sourceY)
        rows = record->backHeight - p.sourceY;
    // What lies beyond the right edge is dropped, yet the source still advances by the full
    // rowWidth. In an image 100 wide with the corner at 90 and rows of 30, 10 bytes of each row
    // are used.
    for (size_t k = 0; k < rows; k++)
        std::memcpy(record->backPixels + (p.sourceY + k) * record->backWidth + p.sourceX,
                    source + k * static_cast<size_t>(rowWidth), bytes);
    return 1;
}

namespace
{
// Moves a span of the given length back inside 0..limit; false when it cannot fit.
bool fitSpan(int64_t limit, int64_t length, int64_t* position)
{
    if (*position < 0)
        *position = 0;
    // With limit 100 and length 30, position 90 moves to 70. A length of 120 gives -20, which the
    // last test refuses: a span is moved, never shortened.
    if (*position + length > limit)
        *position = limit - length;
    return *position >= 0;
}

// Keeps a source span inside the placement's span (start, length) and the image (0..limit);
// false when nothing of the image is left.
bool keepSource(int64_t limit, int64_t start, int64_t span, int64_t* position, int64_t* length)
{
    if (*position < start)
        *position = start;
    if (*length > span)
        *length = span;
    // The length is cut at the image's edge before the span is moved back, so the move uses the
    // final length.
    if (*position + *length > limit)
        *length = limit - *position;
    // Moves the span back rather than shortening it: with the placement at 10 for 50 pixels,
    // position 40 and length 30 would end at 70, so the position becomes 30 and the end 60.
    if (*position + *length > start + span)
        *position = start + span - *length;
    return *position >= 0 && *position < limit && *length >= 1 && *position + *length <= limit;
}
} // namespace

// Scales a part of the image into an 8-bit bitmap by picking the nearest lower pixel. The target
// is moved to fit the bitmap, the source is kept inside both placement and image, and the scaled
// rows are written bottom-up. Until those checks and the row buffer have succeeded, nothing is
// drawn.
int dsgDrawBackImage(const DesignData* record, const DsgBitmap* bitmap, int targetX, int targetY,
                     int targetWidth, int targetHeight, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight)
{
    if (!dsgIsValid(record) || !hasBackImage(record) || bitmap == nullptr || bitmap->bits == nullptr)
        return 0;
    if (targetWidth <= 0 || targetHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    // A row must be at least as long as the bitmap is wide, since the copy below writes up to the
    // width.
    if (bitmap->width <= 0 || bitmap->height <= 0 || bitmap->bytesPerRow < bitmap->width)
        return 0;
    int64_t tx = targetX, ty = targetY, tw = targetWidth, th = targetHeight;
    if (!fitSpan(bitmap->width, tw, &tx) || !fitSpan(bitmap->height, th, &ty))
        return 0;
    const DsgPlacement p = record->placement;
    int64_t sx = sourceX, sy = sourceY, sw = sourceWidth, sh = sourceHeight;
    if (!keepSource(record->backWidth, p.sourceX, p.sourceWidth, &sx, &sw) ||
        !keepSource(record->backHeight, p.sourceY, p.sourceHeight, &sy, &sh))
        return 0;
    uint8_t* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(tw)));
    if (row == nullptr)
        return 0;
    float columnStep = static_cast<float>(sw) / static_cast<float>(tw);
    float rowStep = static_cast<float>(sh) / static_cast<float>(th);
    // The source row held in the buffer; -1 matches no row, so the first pass always fills it.
    int64_t built = -1;
    for (int64_t i = 0; i < th; i++) {
        int64_t r = static_cast<int64_t>(static_cast<float>(i) * rowStep);
        // The float product can be rounded up to the span's end, so the index is held to its last
        // row. The columns below are bounded for the same reason.
        r = r < 0 ? 0 : r >= sh ? sh - 1 : r;
        // When enlarging, neighbouring target rows share a source row, which is scaled once: 2
        // source rows over 4 target rows give 0, 0, 1, 1, so the buffer is built twice.
        if (r != built) {
            const uint8_t* source = record->backPixels + static_cast<size_t>(sy + r) * record->backWidth + sx;
            for (int64_t j = 0; j < tw; j++) {
                int64_t c = static_cast<int64_t>(static_cast<float>(j) * columnStep);
                c = c < 0 ? 0 : c >= sw ? sw - 1 : c;
                // Each pixel value is raised by 32 on its way to the bitmap and kept to 8 bits;
                // the image itself is unchanged.
                row[j] = static_cast<uint8_t>(source[c] + 32);
            }
            built = r;
        }
        // The bitmap's last row in memory is its top line. With height 10 and ty 2, the first
        // target row goes to memory row 7 and the next to row 6.
        size_t memoryRow = static_cast<size_t>(bitmap->height - 1 - ty - i);
        std::memcpy(bitmap->bits + memoryRow * bitmap->bytesPerRow + tx, row, static_cast<size_t>(tw));
    }
    std::free(row);
    return 1;
}

int dsgCopyBackImageScaled(const DesignData*, uint8_t*, int, int)
{
    return 1;
}

// --- Texts ---------------------------------------------------------------------------------

int dsgGetPathName(const DesignData* record, char* buffer, int length)
{
    if (!dsgIsValid(record))
        return 0;
    return copyTextCut(record->name, buffer, length);
}

int dsgSetPathName(DesignData* record, const char* text)
{
    if (!dsgIsValid(record) || text == nullptr)
        return 0;
    storeText(record->name, text);
    return 1;
}

namespace
{
// Copies (or stores) the texts of one group whose request bit is set and whose buffer (or text)
// is given; true when at least one was.
bool getTexts(const char (*fields)[kDsgTextSize], unsigned bits, char* const* buffers, int count)
{
    bool any = false;
    for (int i = 0; i < count; i++) {
        // Bit 0 stands for the first text, bit 1 for the second, and so on. A requested text
        // without a buffer is passed over and does not count.
        if ((bits & (1u << i)) != 0 && buffers[i] != nullptr) {
            copyText(buffers[i], fields[i]);
            any = true;
        }
    }
    return any;
}

// Unlike setInfoText, this accepts an empty string, which clears the field. A null text leaves its
// field alone even when its bit is set.
bool setTexts(char (*fields)[kDsgTextSize], unsigned bits, const char* const* texts, int count)
{
    bool any = false;
    for (int i = 0; i < count; i++) {
        if ((bits & (1u << i)) != 0 && texts[i] != nullptr) {
            storeText(fields[i], texts[i]);
            any = true;
        }
    }
    return any;
}

// Refuses an empty text, so the single setters cannot clear a field; dsgSetInfoTexts can. The
// index is not checked and must come from a caller that fixes it.
int setInfoText(DesignData* record, int index, const char* text)
{
    if (!dsgIsValid(record) || text == nullptr || text[0] == '\0')
        return 0;
    storeText(record->infoTexts[index], text);
    return 1;
}

int getInfoText(const DesignData* record, int index, char* buffer, int length)
{
    if (!dsgIsValid(record))
        return 0;
    return copyTextCut(record->infoTexts[index], buffer, length);
}
} // namespace

// Each buffer given must hold 256 characters, as no lengths are passed. False means that nothing
// was copied, whether the record was invalid or no requested text had a buffer.
bool dsgGetInfoTexts(const DesignData* record, unsigned bits, char* text1, char* text2, char* text3,
                     char* text4, char* text5, char* text6, char* text7)
{
    if (!dsgIsValid(record))
        return false;
    char* const buffers[] = {text1, text2, text3, text4, text5, text6, text7};
    return getTexts(record->infoTexts, bits, buffers, kDsgInfoTextCount);
}

bool dsgSetInfoTexts(DesignData* record, unsigned bits, const char* text1, const char* text2,
                     const char* text3, const char* text4, const char* text5, const char* text6,
                     const char* text7)
{
    if (!dsgIsValid(record))
        return false;
    const char* const texts[] = {text1, text2, text3, text4, text5, text6, text7};
    return setTexts(record->infoTexts, bits, texts, kDsgInfoTextCount);
}

// The function names count texts from 1 and the array from 0, hence index 5 here and 6 for the
// seventh.
int dsgGetInfoText6(const DesignData* record, char* buffer, int length)
{
    return getInfoText(record, 5, buffer, length);
}

int dsgGetInfoText7(const DesignData* record, char* buffer, int length)
{
    return getInfoText(record, 6, buffer, length);
}

int dsgSetInfoText6(DesignData* record, const char* text)
{
    return setInfoText(record, 5, text);
}

int dsgSetInfoText7(DesignData* record, const char* text)
{
    return setInfoText(record, 6, text);
}

// The comment has no length limit of its own here: its buffer must hold the size that
// dsgGetCommentSize gives, and at least one character for the terminator when there is no comment.
bool dsgGetNoteTexts(const DesignData* record, unsigned bits, char* text1, char* text2, char* text3,
                     char* text4, char* text5, char* comment)
{
    if (!dsgIsValid(record))
        return false;
    char* const buffers[] = {text1, text2, text3, text4, text5};
    bool any = getTexts(record->noteTexts, bits, buffers, kDsgNoteTextCount);
    if ((bits & kDsgCommentBit) != 0 && comment != nullptr) {
        comment[0] = '\0';
        // commentLength leaves out the terminator, so one more byte is copied to include it.
        if (record->comment != nullptr)
            std::memcpy(comment, record->comment, static_cast<size_t>(record->commentLength) + 1);
        any = true;
    }
    return any;
}

bool dsgSetNoteTexts(DesignData* record, unsigned bits, const char* text1, const char* text2,
                     const char* text3, const char* text4, const char* text5, const char* comment)
{
    if (!dsgIsValid(record))
        return false;
    const char* const texts[] = {text1, text2, text3, text4, text5};
    bool any = setTexts(record->noteTexts, bits, texts, kDsgNoteTextCount);
    if ((bits & kDsgCommentBit) != 0 && comment != nullptr) {
        // The old comment is freed before the new text is read, so the text passed in must not be
        // the record's own comment.
        std::free(record->comment);
        record->comment = nullptr;
        record->commentLength = 0;
        // The design file stores the length as a signed 16-bit count with the terminator.
        size_t n = strnlen(comment, kDsgMaxComment);
        // An empty comment is kept as a null pointer with length 0, not as a block holding only a
        // terminator.
        char* copy = n > 0 ? static_cast<char*>(std::malloc(n + 1)) : nullptr;
        if (copy != nullptr) {
            std::memcpy(copy, comment, n);
            copy[n] = '\0';
            record->comment = copy;
            record->commentLength = static_cast<int32_t>(n);
        }
        // Clearing with an empty text counts as a change made. Running out of memory does not,
        // though the old comment is gone by then.
        any = any || n == 0 || copy != nullptr;
    }
    return any;
}

// The size includes the terminator, so it can be used directly for the buffer: a comment of 10
// characters gives 11, and no comment gives 0.
int dsgGetCommentSize(const DesignData* record, int* size)
{
    if (!dsgIsValid(record) || size == nullptr)
        return 0;
    *size = record->comment != nullptr ? record->commentLength + 1 : 0;
    return 1;
}

// --- Opaque blocks -------------------------------------------------------------------------

int dsgSetParamBlob(DesignData* record, uint32_t size, const void* data)
{
    return setBlob(record, &DesignData::params, &DesignData::paramSize, size, data);
}

int dsgGetParamBlob(const DesignData* record, uint32_t* size, void** copy)
{
    return getBlob(record, &DesignData::params, &DesignData::paramSize, size, copy);
}

int dsgSetElementBlob(DesignData* record, uint32_t size, const void* data)
{
    return setBlob(record, &DesignData::elements, &DesignData::elementSize, size, data);
}

int dsgGetElementBlob(const DesignData* record, uint32_t* size, void** copy)
{
    return getBlob(record, &DesignData::elements, &DesignData::elementSize, size, copy);
}

int dsgSetAuxBlob(DesignData* record, uint32_t size, const void* data)
{
    return setBlob(record, &DesignData::aux, &DesignData::auxSize, size, data);
}

int dsgGetAuxBlob(const DesignData* record, uint32_t* size, void** copy)
{
    return getBlob(record, &DesignData::aux, &DesignData::auxSize, size, copy);
}

// Here removing the block with null data or a size of 0 or less returns 1, whereas setBlob returns
// 0 for the same request.
int dsgSetSummaryBlob(DesignData* record, const void* data, int size)
{
    if (!dsgIsValid(record))
        return 0;
    freeBlock(&record->summary, &record->summarySize);
    if (data == nullptr || size <= 0)
        return 1;
    record->summary = copyBytes(data, static_cast<size_t>(size));
    if (record->summary == nullptr)
        return 0;
    record->summarySize = static_cast<uint32_t>(size);
    return 1;
}

// Returns the size itself rather than 1. A result of 0 covers an invalid record, no summary and
// lack of memory alike, and the copy is null in each case; otherwise the caller frees it.
int dsgGetSummaryBlob(const DesignData* record, void** copy)
{
    if (copy == nullptr)
        return 0;
    *copy = nullptr;
    if (!dsgIsValid(record) || record->summary == nullptr || record->summarySize == 0)
        return 0;
    *copy = copyBytes(record->summary, record->summarySize);
    return *copy != nullptr ? static_cast<int>(record->summarySize) : 0;
}

// --- Last error and disk space -------------------------------------------------------------

int dsgGetLastError()
{
    return lastError;
}

void dsgSetLastError(int code)
{
    lastError = code;
}

void dsgClearLastError()
{
    lastError = kDsgErrNone;
}

// Finds the free space for the folder of a path that may carry a drive letter. The file name is
// dropped, so the file need not exist. 0 means a full disk as well as a path or query that failed.
uint64_t dsgGetFreeDiskSpace(const char* path)
{
    if (path == nullptr)
        return 0;
    std::string p(path);
    std::string drive;
    // The cast is needed because isalpha is undefined for negative values, which a plain char
    // above 127 can have.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0])))
        drive = p.substr(0, 2);
    size_t cut = p.find_last_of("\\/");
    // The folder keeps its last separator: "C:\a\b.x" gives drive "C:" and folder "\a\".
    std::string folder = cut == std::string::npos || cut < drive.size()
                             ? std::string()
                             : p.substr(drive.size(), cut + 1 - drive.size());
    if (drive.empty() && folder.empty())
        return 0;
    // A path such as "C:b.x" names no folder, so the root of its drive is asked for.
    if (folder.empty())
        folder = "\\";
    char* host = pathfileHostPath((drive + folder).c_str());
    if (host == nullptr)
        return 0;
#ifdef _WIN32
    ULARGE_INTEGER available;
    // The first output is the space available to the calling user, which can be less than the
    // disk's total when quotas apply.
    const BOOL ok = GetDiskFreeSpaceExA(host, &available, nullptr, nullptr);
    std::free(host);
    return ok ? static_cast<uint64_t>(available.QuadPart) : 0;
#else
    struct statvfs fs;
    int r = statvfs(host, &fs);
    std::free(host);
    if (r != 0)
        return 0;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize; the cast makes
    // the product 64 bits wide even where the field is narrower.
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
#endif
}
