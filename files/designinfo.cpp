// The design information record: filling from a design data record or a file, and the getters.
#include "files/designinfo.h"

#include "files/designfile.h"
#include "files/oldfile.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

// The design summary's header and its first colour-run entry; shorter summaries give no counts.
constexpr int kSummaryHeader = 100;
// The counts section of dinfoFillFromDesign tests for more than this size, so a summary of exactly
// 108 bytes leaves the counts at 0 and 109 bytes is the least that is read.
constexpr int kSummaryWithRun = 108;
// Byte offsets into the summary, each the start of a 32-bit value read through mbytesGet32.
constexpr int kSummaryAtStitches = 0;
constexpr int kSummaryAtColorsUsed = 8;
constexpr int kSummaryAtColorBlocks = 56;

// The gate in front of the section getters. The record is checked before its flags are touched, so
// a null record gives false.
bool has(const DesignInfo* info, uint32_t flag)
{
    return dinfoIsValid(info) && (info->flags & flag) != 0;
}

// All pointers are null until hooks are installed, so each use tests its own pointer first.
DinfoPictureHooks gHooks = {};

// Releases a picture handle and clears it; false when the platform refused to release it.
bool releaseHandle(void** handle)
{
    // The field is emptied before the release is tried, so a refused handle does not stay in the
    // record to be released a second time.
    void* h = *handle;
    *handle = nullptr;
    if (h == nullptr || gHooks.release == nullptr)
        return true;
    return gHooks.release(h) == 0;
}

bool releasePictures(DesignInfo* info)
{
    // Both results are taken before they are combined. Joining the two calls directly with &&
    // would skip the palette whenever the thumbnail was refused.
    const bool thumbnail = releaseHandle(&info->thumbnail);
    const bool palette = releaseHandle(&info->palette);
    return thumbnail && palette;
}

// Leaves commentLength and summarySize as they were, so a caller must follow up by freeing or
// zero-filling the whole record, as dinfoFree and dinfoClear do.
bool releaseParts(DesignInfo* info)
{
    std::free(info->comment);
    std::free(info->summary);
    info->comment = nullptr;
    info->summary = nullptr;
    return releasePictures(info);
}

// Makes the thumbnail and its palette object from pixels and a 256-entry palette.
void makePictures(DesignInfo* info, const uint8_t* pixels, int width, int height, const uint8_t* rgb)
{
    // The handle fields are overwritten without a release, so earlier pictures must be gone by
    // now. Either hook may be missing without affecting the other.
    if (gHooks.makeThumbnail != nullptr)
        info->thumbnail = gHooks.makeThumbnail(pixels, width, height, rgb);
    if (gHooks.makePalette != nullptr)
        info->palette = gHooks.makePalette(rgb);
}

// Writes the low byte first: 0x00332211 becomes the bytes 0x11, 0x22, 0x33.
void putRgb(uint8_t* entry, uint32_t color)
{
    entry[0] = static_cast<uint8_t>(color);
    entry[1] = static_cast<uint8_t>(color >> 8);
    entry[2] = static_cast<uint8_t>(color >> 16);
}

// The design's thumbnail as the record's picture, drawn with the palette of design pictures: the
// thread colours, the design palette from entry 32 on, the application workspace at 255. An old
// picture is released even when the design has none, so a refilled record never shows the
// previous design.
void fillThumbnail(DesignInfo* info, const DesignData* design)
{
    releasePictures(info);
    int width = 0, height = 0;
    uint8_t* pixels = nullptr;
    if (dsgGetThumbnail(design, &width, &height, &pixels) != 1 || pixels == nullptr)
        return;
    // Starts zeroed, so an entry that nothing below writes stays black.
    uint8_t rgb[256 * 3] = {};
    for (int i = 0; i < kDsgThreadColorCount; i++)
        putRgb(rgb + 3 * i, design->threadColors[i].rgb);
    // Entry 32 begins at byte 96. The 223 entries fill 32 to 254 and leave 255 free for the
    // workspace colour.
    dsgGetPalette(design, 0, 223, rgb + 3 * 32);
    putRgb(rgb + 3 * 255, gHooks.workspaceColor != nullptr ? gHooks.workspaceColor() : 0);
    makePictures(info, pixels, width, height, rgb);
    // The pixels belong to this function and end here, so the thumbnail hook has to take its own
    // copy of whatever it keeps.
    std::free(pixels);
}

// The flags must survive because the fill functions consult them to decide on the optional
// sections and the getters refuse without them. The record must be valid, since its flags are read
// before dinfoClear checks it.
void clearKeepingFlags(DesignInfo* info)
{
    const uint32_t flags = info->flags;
    dinfoClear(info);
    info->flags = flags;
}

// Copies at most 255 characters of text into a 256-character field.
void copyText(char* field, const char* text)
{
    // The field is zeroed first and at most 255 characters are copied, so the last byte stays 0 as
    // terminator. A text of 300 characters keeps its first 255.
    std::memset(field, 0, 256);
    std::memcpy(field, text, strnlen(text, 255));
}

// Copies text into buffer cut to length characters with the terminator; skipped when buffer is null
// or length is not positive.
void copyCut(char* buffer, int length, const char* text)
{
    if (buffer == nullptr || length <= 0)
        return;
    // strncpy adds no terminator when the text fills the length, so the last byte is forced to 0:
    // "abcdef" with length 4 gives "abc". A shorter text is padded with zeros up to length.
    std::strncpy(buffer, text, static_cast<size_t>(length));
    buffer[length - 1] = 0;
}

// Values with the top bit set count as negative and become 0: 0xFFFFFFFF reads as -1 and gives 0.
int32_t notNegative(uint32_t value)
{
    const int32_t v = static_cast<int32_t>(value);
    return v < 0 ? 0 : v;
}

} // namespace

void dinfoSetPictureHooks(const DinfoPictureHooks* hooks)
{
    gHooks = hooks != nullptr ? *hooks : DinfoPictureHooks{};
}

DesignInfo* dinfoNew()
{
    // The zero fill makes the owned pointers null, so a new record can be cleared or freed before
    // anything was filled in.
    DesignInfo* info = static_cast<DesignInfo*>(std::calloc(1, sizeof(DesignInfo)));
    if (info != nullptr)
        info->magic = kDinfoMagic;
    return info;
}

int dinfoFree(DesignInfo* info)
{
    if (!dinfoIsValid(info))
        return -1;
    const bool released = releaseParts(info);
    info->magic = 0;
    std::free(info);
    return released ? 0 : -1;
}

int dinfoIsValid(const DesignInfo* info)
{
    // Only null and the magic are tested, so a pointer to memory that was already freed must not
    // be passed in.
    return info != nullptr && info->magic == kDinfoMagic ? 1 : 0;
}

uint32_t dinfoGetFlags(const DesignInfo* info)
{
    return dinfoIsValid(info) ? info->flags : 0;
}

int dinfoSetFlags(DesignInfo* info, uint32_t flags)
{
    if (!dinfoIsValid(info))
        return -1;
    // Changes only the word: nothing is loaded or dropped. Thumbnail, summary and counts depend on
    // flags set before the design is read, and setting them later does not fetch the data.
    info->flags = flags;
    return 0;
}

int dinfoClear(DesignInfo* info)
{
    if (!dinfoIsValid(info))
        return -1;
    // The owned parts go first, as the zero fill would otherwise lose the only pointers to them.
    const bool released = releaseParts(info);
    std::memset(info, 0, sizeof *info);
    // The fill wiped the magic too, and without it every later call would reject the record.
    info->magic = kDinfoMagic;
    return released ? 0 : -1;
}

int dinfoFillFromDesign(DesignInfo* info, const DesignData* design)
{
    if (!dinfoIsValid(info) || !dsgIsValid(design))
        return -1;
    // From here to the comment, the sections are filled whatever the flags say; only thumbnail,
    // summary and counts further down depend on their flag.
    for (int i = 0; i < kDinfoColorCount; i++)
        info->colors[i] = design->threadColors[i].rgb;
    dsgGetPathName(design, info->name, sizeof info->name);
    dsgGetDesignSize(design, &info->width, &info->height);
    dsgGetMargins(design, &info->marginX, &info->marginY);
    dsgGetStartPoint(design, &info->startX, &info->startY);
    dsgGetEndPoint(design, &info->endX, &info->endY);
    dsgGetTimes(design, &info->created, &info->saved);

    std::free(info->comment);
    info->comment = nullptr;
    info->commentLength = 0;
    // Also empties the extra text at index 7, which a design does not supply and which could
    // otherwise remain from an older file.
    std::memset(info->texts, 0, sizeof info->texts);
    char(*t)[256] = info->texts;
    dsgGetInfoTexts(design, 0x7F, t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
    // The mask 0x1F asks for the five texts at indices 8 to 12 and leaves the long comment out,
    // because its buffer can only be made once the size is known.
    dsgGetNoteTexts(design, 0x1F, t[8], t[9], t[10], t[11], t[12], nullptr);
    int length = 0;
    dsgGetCommentSize(design, &length);
    if (length > 0) {
        // One zeroed byte more than the reported size keeps the buffer terminated even if the
        // copied text fills all of that size.
        info->comment = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
        // Without memory the record simply has no comment, and the fill still succeeds.
        if (info->comment != nullptr) {
            dsgGetNoteTexts(design, kDsgCommentBit, nullptr, nullptr, nullptr, nullptr, nullptr,
                            info->comment);
            info->commentLength = length;
        }
    }

    if (info->flags & kDinfoThumbnail)
        fillThumbnail(info, design);
    if (info->flags & kDinfoSummary) {
        std::free(info->summary);
        info->summary = nullptr;
        info->summarySize = 0;
        void* copy = nullptr;
        const int size = dsgGetSummaryBlob(design, &copy);
        if (copy != nullptr && size > 0) {
            // The record takes over the blob itself, and releaseParts frees it later.
            info->summary = static_cast<uint8_t*>(copy);
            info->summarySize = static_cast<uint32_t>(size);
        }
    }
    if (info->flags & kDinfoCounts) {
        // Reset first, so a summary that is missing or too short gives zeros and not the previous
        // design's counts.
        info->stitches = info->colorsUsed = info->colorBlocks = 0;
        void* copy = nullptr;
        const int size = dsgGetSummaryBlob(design, &copy);
        if (copy != nullptr && size > kSummaryWithRun) {
            const uint8_t* header = static_cast<const uint8_t*>(copy);
            info->stitches = notNegative(mbytesGet32(header + kSummaryAtStitches));
            info->colorsUsed = notNegative(mbytesGet32(header + kSummaryAtColorsUsed));
            info->colorBlocks = notNegative(mbytesGet32(header + kSummaryAtColorBlocks));
        }
        // Here the blob was only needed for reading three numbers, so it is freed at once; free
        // accepts null.
        std::free(copy);
    }
    static_assert(kSummaryAtColorBlocks + 4 <= kSummaryHeader, "counts lie in the summary header");
    return 0;
}

DesignTime dinfoLocalTime(int64_t seconds)
{
    DesignTime out{};
    if (seconds < 0)
        return out;
    const time_t when = static_cast<time_t>(seconds);
    struct tm parts;
#ifdef _WIN32
    // The cast back detects a time_t too narrow for the value: with 32 bits, 4294967296 would turn
    // into 0 and pass for 1970.
    if (static_cast<int64_t>(when) != seconds || localtime_s(&parts, &when) != 0)
        return out;
#else
    if (static_cast<int64_t>(when) != seconds || localtime_r(&when, &parts) == nullptr)
        return out;
#endif
    // The upper bound also keeps the year within the 16-bit field it is stored in.
    if (parts.tm_year + 1900 < 1601 || parts.tm_year + 1900 > 30827)
        return out;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become year 2024, month 1.
    out.year = static_cast<uint16_t>(parts.tm_year + 1900);
    out.month = static_cast<uint16_t>(parts.tm_mon + 1);
    out.dayOfWeek = static_cast<uint16_t>(parts.tm_wday);
    out.day = static_cast<uint16_t>(parts.tm_mday);
    out.hour = static_cast<uint16_t>(parts.tm_hour);
    out.minute = static_cast<uint16_t>(parts.tm_min);
    out.second = static_cast<uint16_t>(parts.tm_sec);
    return out;
}

int dinfoReadNativeFile(DesignInfo* info, const char* path)
{
    DesignData* design = nullptr;
    if (dsgReadDesignFile(path, &design, nullptr, nullptr) != 1 || design == nullptr)
        return -1;
    // The temporary design is destroyed whether or not the fill worked. An invalid record is
    // caught inside the fill.
    const int result = dinfoFillFromDesign(info, design);
    dsgDestroy(&design);
    return result;
}

// Does not check or clear the record itself. It relies on dinfoReadFile having done both, since
// texts it does not set and old owned parts would otherwise stay behind.
int dinfoReadOlderFile(DesignInfo* info, const char* path)
{
    OldFileSummary* summary = static_cast<OldFileSummary*>(std::calloc(1, sizeof(OldFileSummary)));
    if (summary == nullptr)
        return -1;
    summary->size = kOldFileSummarySize;
    if (oldFileReadSummary(path, summary) != 0) {
        // The reader may have stored pixels before it failed; the zeroed allocation makes this a
        // harmless free of null if it did not.
        std::free(summary->pixels);
        std::free(summary);
        return -1;
    }
    // The first 32 entries of the file's palette serve as the thread colours, packed the opposite
    // way to putRgb: bytes 0x11, 0x22, 0x33 become 0x00332211.
    for (int i = 0; i < kDinfoColorCount; i++) {
        const uint8_t* rgb = summary->palette + 3 * i;
        info->colors[i] = rgb[0] | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]) << 16;
    }
    copyText(info->name, summary->designName);
    info->width = summary->width;
    info->height = summary->height;
    info->marginX = summary->marginX;
    info->marginY = summary->marginY;
    info->startX = summary->startX;
    info->startY = summary->startY;
    info->endX = summary->endX;
    info->endY = summary->endY;
    // The counts come straight from the file summary, so unlike in dinfoFillFromDesign they are
    // stored even without the counts flag.
    info->stitches = summary->stitches;
    info->colorsUsed = summary->colours;
    info->colorBlocks = summary->colourChanges;
    info->created = dinfoLocalTime(summary->created);
    info->saved = dinfoLocalTime(summary->saved);
    copyText(info->texts[5], summary->name);
    copyText(info->texts[6], summary->description);
    copyText(info->texts[kDinfoExtraText], summary->firstText);
    // The hook has no separate row stride, so the bytes per row are passed as the width, one byte
    // to a pixel.
    if ((info->flags & kDinfoThumbnail) && summary->pixels != nullptr)
        makePictures(info, summary->pixels, summary->bytesPerRow, summary->rows, summary->palette);
    std::free(summary->pixels);
    std::free(summary);
    return 0;
}

int dinfoReadFile(DesignInfo* info, const char* path, int kind)
{
    if (!dinfoIsValid(info) || path == nullptr || path[0] == 0)
        return -1;
    // Both readers start from an empty record, so nothing of an earlier design shows through where
    // a file has no data.
    clearKeepingFlags(info);
    // An unknown kind matches no branch and keeps this failure value.
    int result = -1;
    if (kind == kDinfoNativeFile)
        result = dinfoReadNativeFile(info, path);
    else if (kind == kDinfoOlderStitchFile || kind == kDinfoOlderPackedFile)
        result = dinfoReadOlderFile(info, path);
    if (result != 0) {
        // A reader may fail after filling some fields, so the partial data is dropped again.
        clearKeepingFlags(info);
        return -1;
    }
    return 0;
}

int dinfoGetName(const DesignInfo* info, char* buffer, int length)
{
    if (!has(info, kDinfoName) || buffer == nullptr || length <= 0)
        return -1;
    // The limit is the size of the name field. With a 300-byte buffer only the first 256 bytes are
    // written.
    copyCut(buffer, length < 256 ? length : 256, info->name);
    return 0;
}

int dinfoGetSize(const DesignInfo* info, float* width, float* height)
{
    if (!has(info, kDinfoSize))
        return -1;
    if (width)
        *width = info->width;
    if (height)
        *height = info->height;
    return 0;
}

int dinfoGetMargins(const DesignInfo* info, float* x, float* y)
{
    if (!has(info, kDinfoMargins))
        return -1;
    if (x)
        *x = info->marginX;
    if (y)
        *y = info->marginY;
    return 0;
}

int dinfoGetStartPoint(const DesignInfo* info, float* x, float* y)
{
    if (!has(info, kDinfoStart))
        return -1;
    if (x)
        *x = info->startX;
    if (y)
        *y = info->startY;
    return 0;
}

int dinfoGetEndPoint(const DesignInfo* info, float* x, float* y)
{
    if (!has(info, kDinfoEnd))
        return -1;
    if (x)
        *x = info->endX;
    if (y)
        *y = info->endY;
    return 0;
}

int dinfoGetCounts(const DesignInfo* info, int32_t* stitches, int32_t* colorsUsed, int32_t* colorBlocks)
{
    // Zeros returned with success can also mean that the design's summary was too short to hold
    // counts.
    if (!has(info, kDinfoCounts))
        return -1;
    if (stitches)
        *stitches = info->stitches;
    if (colorsUsed)
        *colorsUsed = info->colorsUsed;
    if (colorBlocks)
        *colorBlocks = info->colorBlocks;
    return 0;
}

int dinfoGetDates(const DesignInfo* info, DesignTime* created, DesignTime* saved)
{
    if (!has(info, kDinfoDates))
        return -1;
    if (created)
        *created = info->created;
    if (saved)
        *saved = info->saved;
    return 0;
}

int dinfoGetColors(const DesignInfo* info, uint32_t* buffer, int count)
{
    // A count of 0 succeeds and copies nothing, but the buffer must still not be null.
    if (!has(info, kDinfoColors) || buffer == nullptr || count < 0 || count > kDinfoColorCount)
        return -1;
    std::memcpy(buffer, info->colors, sizeof(uint32_t) * static_cast<size_t>(count));
    return 0;
}

int dinfoGetSummary(const DesignInfo* info, uint8_t** copy)
{
    // Cleared before any other check, so the caller can pass the pointer to free after a failure
    // as well.
    if (copy != nullptr)
        *copy = nullptr;
    if (!has(info, kDinfoSummary) || copy == nullptr || info->summary == nullptr || info->summarySize == 0)
        return -1;
    *copy = static_cast<uint8_t*>(std::malloc(info->summarySize));
    if (*copy == nullptr)
        return -1;
    std::memcpy(*copy, info->summary, info->summarySize);
    return static_cast<int>(info->summarySize);
}

int dinfoGetTextsA(const DesignInfo* info, unsigned selector, char* t1, char* t2, char* t3, char* t4,
                   char* t5, char* t6, char* t7)
{
    if (!has(info, kDinfoTexts))
        return -1;
    char* buffers[] = {t1, t2, t3, t4, t5, t6, t7};
    bool copied = false;
    for (int i = 0; i < 7; i++) {
        // Bit i selects text i, so selector 0x21 copies the first and sixth texts. Each chosen
        // buffer needs room for 256 bytes, however short the text is.
        if ((selector & (1u << i)) && buffers[i] != nullptr) {
            std::memcpy(buffers[i], info->texts[i], 256);
            copied = true;
        }
    }
    return copied ? 0 : -1;
}

int dinfoGetTextsB(const DesignInfo* info, unsigned selector, char* t1, char* t2, char* t3, char* t4,
                   char* t5, char* comment)
{
    if (!has(info, kDinfoTexts))
        return -1;
    char* buffers[] = {t1, t2, t3, t4, t5};
    for (int i = 0; i < 5; i++) {
        // The offset 8 steps over the first group and the extra text: bit 0x10 copies index 12.
        // Unlike dinfoGetTextsA, the call succeeds even when nothing was selected.
        if ((selector & (1u << i)) && buffers[i] != nullptr)
            std::memcpy(buffers[i], info->texts[8 + i], 256);
    }
    if ((selector & kDsgCommentBit) && comment != nullptr) {
        if (info->comment != nullptr)
            std::memcpy(comment, info->comment, static_cast<size_t>(info->commentLength));
        else
            comment[0] = 0;
    }
    return 0;
}

int dinfoGetCommentLength(const DesignInfo* info, int32_t* length)
{
    if (!has(info, kDinfoTexts) || length == nullptr)
        return -1;
    if (info->comment == nullptr) {
        *length = 0;
        return 1;
    }
    *length = info->commentLength;
    return 0;
}

int dinfoGetComments(const DesignInfo* info, char* sixth, int sixthLength, char* extra, int extraLength,
                     char* seventh, int seventhLength)
{
    if (!has(info, kDinfoTexts))
        return -1;
    // These three slots are the ones dinfoReadOlderFile fills from the file's name, first text and
    // description.
    copyCut(sixth, sixthLength, info->texts[5]);
    copyCut(extra, extraLength, info->texts[kDinfoExtraText]);
    copyCut(seventh, seventhLength, info->texts[6]);
    return 0;
}
