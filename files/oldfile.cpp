// Older design files: headers, creator fields, summary and preview picture.
#include "files/oldfile.h"

#include "engine/records/fileutil.h"
#include "engine/records/trace.h"
#include "machine/mbytes.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

const char kStitchTag[12] = "WVESK95_STI";
const char kPackedTag[12] = "WVESK99_QDP";
// Any number serves: no reader looks at it.
const uint32_t kReservedWord = 0;

// Holds up to kOldProgramNameMax characters plus an ending zero; oldFileSetProgramName clears the
// whole array first, so the last byte stays zero even for a cut name.
char gProgramName[kOldProgramNameMax + 1] = "";
// While this is empty, oldFileFillCreator writes a build time of 0.
char gProgramFile[kFilePathMax] = "";

// Compares 12 bytes, the tag's ending zero included, so a longer text that merely starts with the
// tag is refused. Versions below kOldVersion pass too; those headers then select the short summary
// layout.
bool tagIs(const uint8_t* header, const char* tag)
{
    return header && std::memcmp(header + kOldAtTag, tag, sizeof kStitchTag) == 0 &&
           mbytesGet16(header + kOldAtVersion) <= kOldVersion;
}

// Copies at most `limit` characters of a text field into a 256-byte record text.
void copyText(char* out, const uint8_t* field, size_t limit)
{
    // The field need not end in a zero: the count stops at the first zero, at the limit or at 255,
    // which leaves room for the ending zero in the 256-byte target.
    size_t n = 0;
    while (n < limit && n < 255 && field[n])
        ++n;
    std::memcpy(out, field, n);
    out[n] = 0;
}

// Size of the open file (the stream is left at its start).
bool streamSize(FILE* file, uint64_t* size)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    const off_t end = ftello(file);
    if (end < 0 || fseeko(file, 0, SEEK_SET) != 0)
        return false;
    *size = static_cast<uint64_t>(end);
    return true;
}

// The header and table of an open file: 0 ok; 1 short header (unless a short one is taken as
// zero-filled); 2 not accepted; 3 short table.
int readHeaderAndTable(FILE* file, uint8_t* header, uint8_t* table, bool shortHeaderZeroed)
{
    // Both buffers are cleared before the first read, so callers may look at the tag or a section
    // after a failure and find zeros instead of stray memory.
    std::memset(header, 0, kOldHeaderSize);
    std::memset(table, 0, kOldTableSize);
    if (fread(header, 1, kOldHeaderSize, file) != kOldHeaderSize && !shortHeaderZeroed)
        return 1;
    if (!oldFileHeaderAccepted(header))
        return 2;
    if (fread(table, 1, kOldTableSize, file) != kOldTableSize)
        return 3;
    return 0;
}

} // namespace

bool oldFileHeaderAccepted(const uint8_t* header)
{
    return tagIs(header, kStitchTag) || tagIs(header, kPackedTag);
}

bool oldFileIsStitch(const uint8_t* header)
{
    return tagIs(header, kStitchTag);
}

bool oldFileIsPacked(const uint8_t* header)
{
    return tagIs(header, kPackedTag);
}

// Asks for the exact version and sub-version, where the tag test accepts older versions as well.
bool oldSummaryIsFull(const uint8_t* header)
{
    return header && mbytesGet16(header + kOldAtVersion) == kOldVersion &&
           mbytesGet16(header + kOldAtSubVersion) == kOldSubVersion;
}

bool oldSummaryIsMedium(const uint8_t* header)
{
    return header && mbytesGet16(header + kOldAtVersion) == kOldVersion &&
           mbytesGet16(header + kOldAtSubVersion) == 0;
}

// Any accepted header that is neither full nor medium counts as short, for example one with a
// lower version or an unknown sub-version.
uint32_t oldSummaryLength(const uint8_t* header)
{
    return oldSummaryIsFull(header)     ? kOldSummaryFull
           : oldSummaryIsMedium(header) ? kOldSummaryMedium
                                        : kOldSummaryShort;
}

void oldFileMakeHeader(uint8_t* header, int kind)
{
    // Bytes that no later step sets go into the file as zeros.
    std::memset(header, 0, kOldHeaderSize);
    // Any kind other than kOldKindPacked gets the stitch tag.
    std::memcpy(header + kOldAtTag, kind == kOldKindPacked ? kPackedTag : kStitchTag, sizeof kStitchTag);
    mbytesPut16(header + kOldAtVersion, kOldVersion);
    mbytesPut16(header + kOldAtSubVersion, kOldSubVersion);
    oldFileFillCreator(header);
}

void oldFileFillCreator(uint8_t* header)
{
    std::memset(header + kOldAtReserved, 0, 24);
    mbytesPut32(header + kOldAtReserved, kReservedWord);
    uint32_t built = 0;
    // A program file that cannot be read is no error for the writer: the time falls back to 0,
    // which oldFileTraceCreator shows as an empty text.
    if (gProgramFile[0] && oldFileExeBuildTime(gProgramFile, &built) != 0)
        built = 0;
    mbytesPut32(header + kOldAtBuildTime, built);
    // Copies the characters without the ending zero, so a name of full length leaves the field
    // unterminated and readers must add the zero themselves.
    std::memcpy(header + kOldAtProgramName, gProgramName, std::strlen(gProgramName));
}

// A null or empty text keeps the name set before, unlike oldFileSetProgramFile, which forgets its
// path.
void oldFileSetProgramName(const char* text)
{
    if (!text || !text[0])
        return;
    std::memset(gProgramName, 0, sizeof gProgramName);
    std::strncpy(gProgramName, text, kOldProgramNameMax);
}

// A path that does not fit is dropped whole, since a cut path could name another file.
void oldFileSetProgramFile(const char* path)
{
    gProgramFile[0] = 0;
    if (path && std::strlen(path) < sizeof gProgramFile)
        std::strcpy(gProgramFile, path);
}

// Returns 0 on success, otherwise the code of the step that failed, mapping or time stamp lookup.
// The mapping must stay open until the lookup is done, and it is closed whether or not that
// succeeds.
int oldFileExeBuildTime(const char* path, uint32_t* time)
{
    MappedFile mapped{};
    const int opened = mapfileOpenRead(path, nullptr, &mapped);
    if (opened != 0)
        return opened;
    const int result = fileImageTimeStamp(static_cast<const unsigned char*>(mapped.view), mapped.size, time);
    mapfileClose(&mapped);
    return result;
}

void oldFileTraceCreator(const uint8_t* header)
{
    // Stays empty when the stored time is 0 or cannot be converted. Times are shown in UTC: 86400
    // gives "Fri Jan 02 00:00:00 1970".
    char when[65] = "";
    const time_t built = static_cast<time_t>(mbytesGet32(header + kOldAtBuildTime));
    struct tm parts;
#ifdef _WIN32
    if (built != 0 && gmtime_s(&parts, &built) == 0)
#else
    if (built != 0 && gmtime_r(&built, &parts))
#endif
        strftime(when, sizeof when, "%a %b %d %H:%M:%S %Y", &parts);
    char name[kOldProgramNameMax + 1];
    std::memcpy(name, header + kOldAtProgramName, kOldProgramNameMax);
    name[kOldProgramNameMax] = 0;
    traceMessage(0, kTraceRight, "%s %s", when, name);
}

// An entry is 8 bytes, offset then size, so entry 2 takes its offset from bytes 16 to 19 and its
// size from bytes 20 to 23. Both are raw file values that the caller must check against the file
// size, and n must lie inside the table.
OldSection oldFileSection(const uint8_t* table, int n)
{
    return OldSection{mbytesGet32(table + 8 * n), mbytesGet32(table + 8 * n + 4)};
}

// Reads a u16 palette count, 3 bytes per entry, u16 bytes per row, u16 rows and then one block of
// pixels. Returns 0, or 1 with the picture left empty. On success the pixels come from malloc and
// belong to the caller. Pixels already held by the picture are not freed here.
int oldFileReadPreviewAt(FILE* file, uint64_t fileSize, OldSection section, OldPreviewPicture* picture)
{
    picture->bytesPerRow = 0;
    picture->rows = 0;
    picture->pixels = nullptr;
    std::memset(picture->palette, 0, sizeof picture->palette);
    // Only the part of the section that lies inside the file counts.
    const uint64_t start = section.offset;
    if (start >= fileSize)
        return 1;
    // With offset 1000, size 5000 and a file of 4000 bytes, 3000 bytes count. The 6 bytes required
    // next are the palette count and the two dimensions, the least a section can hold.
    const uint64_t length = std::min<uint64_t>(section.size, fileSize - start);
    if (length < 6 || fseeko(file, static_cast<off_t>(start), SEEK_SET) != 0)
        return 1;
    uint8_t word[4];
    if (fread(word, 1, 2, file) != 2)
        return 1;
    const uint64_t entries = mbytesGet16(word);
    if (6 + 3 * entries > length)
        return 1;
    // A palette of more than 256 entries keeps its first 256; the rest is skipped.
    const uint64_t kept = std::min<uint64_t>(entries, 256);
    uint8_t palette[kOldPaletteBytes] = {};
    if (fread(palette, 1, 3 * kept, file) != 3 * kept ||
        (entries > kept && fseeko(file, static_cast<off_t>(3 * (entries - kept)), SEEK_CUR) != 0) ||
        fread(word, 1, 4, file) != 4)
        return 1;
    // The product is formed in 64 bits because 65535 by 65535 would overflow a signed 32-bit int.
    const uint64_t w = mbytesGet16(word), h = mbytesGet16(word + 2);
    const uint64_t pixels = w * h;
    // Tested before the allocation, so a damaged header cannot ask for more memory than the
    // section has bytes.
    if (pixels == 0 || 6 + 3 * entries + pixels > length)
        return 1;
    uint8_t* rows = static_cast<uint8_t*>(std::malloc(pixels));
    if (!rows)
        return 1;
    if (fread(rows, 1, pixels, file) != pixels) {
        std::free(rows);
        return 1;
    }
    // The picture is filled only after every read has succeeded; the failure exits above therefore
    // leave it empty.
    picture->bytesPerRow = static_cast<int32_t>(w);
    picture->rows = static_cast<int32_t>(h);
    picture->pixels = rows;
    std::memcpy(picture->palette, palette, sizeof palette);
    return 0;
}

// Call it with a null target to learn the size, then with a buffer of that size. A picture of 100
// bytes per row and 80 rows takes 6 + 768 + 8000 = 8774 bytes. The result 0 means there is nothing
// to write.
uint64_t oldFilePreviewBytes(const OldPreviewPicture* picture, uint8_t* out)
{
    // The dimensions are stored as 16-bit words, so larger ones are refused rather than cut.
    if (!picture || !picture->pixels || picture->bytesPerRow <= 0 || picture->rows <= 0 ||
        picture->bytesPerRow > 0xFFFF || picture->rows > 0xFFFF)
        return 0;
    const uint64_t pixels =
        static_cast<uint64_t>(picture->bytesPerRow) * static_cast<uint64_t>(picture->rows);
    if (out) {
        mbytesPut16(out, 256);
        std::memcpy(out + 2, picture->palette, kOldPaletteBytes);
        mbytesPut16(out + 2 + kOldPaletteBytes, picture->bytesPerRow);
        mbytesPut16(out + 4 + kOldPaletteBytes, picture->rows);
        std::memcpy(out + 6 + kOldPaletteBytes, picture->pixels, pixels);
    }
    return 6 + kOldPaletteBytes + pixels;
}

// Returns 0; -1 for a bad argument; 1 when the file does not open; 2 for a header that is not
// accepted; 3 for a failed read; 4 without a summary section. The caller frees the pixels.
int oldFileReadSummary(const char* path, OldFileSummary* summary)
{
    if (!summary || summary->size != kOldFileSummarySize)
        return -1;
    // This also clears the size field just checked and any old pixel pointer, so a caller reusing
    // the record must free the pixels and set the size again first.
    std::memset(summary, 0, sizeof *summary);
    if (!path || !path[0])
        return -1;
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return 1;
    uint64_t fileSize = 0;
    uint8_t header[kOldHeaderSize], table[kOldTableSize];
    if (!streamSize(file, &fileSize)) {
        fclose(file);
        return 3;
    }
    // A file shorter than the header leaves the rest zero, which the tag test refuses.
    const int read = readHeaderAndTable(file, header, table, true);
    if (read != 0) {
        fclose(file);
        return read;
    }
    const OldSection sum = oldFileSection(table, kOldSectionSummary);
    if (sum.size == 0) {
        fclose(file);
        return 4;
    }
    // The layout's length, read as far as the section and the file hold it; the rest stays zero.
    uint8_t bytes[kOldSummaryFull] = {};
    // An offset at or past the end gives 0 instead of wrapping around; nothing is then read and
    // the summary values stay zero.
    const uint64_t inFile = sum.offset < fileSize ? fileSize - sum.offset : 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>({oldSummaryLength(header), sum.size, inFile}));
    if (want > 0 && (fseeko(file, static_cast<off_t>(sum.offset), SEEK_SET) != 0 ||
                     fread(bytes, 1, want, file) != want)) {
        fclose(file);
        return 3;
    }
    const bool full = oldSummaryIsFull(header);
    const bool medium = full || oldSummaryIsMedium(header);
    // Lengths and positions are stored in tenths of the unit reported here: a stored 1234 becomes
    // 123.4. oldFileInfoFromSummary passes them on undivided.
    summary->width = mbytesGetFloat(bytes + kOldSumWidth) / 10;
    summary->height = mbytesGetFloat(bytes + kOldSumHeight) / 10;
    if (full) {
        summary->marginX = mbytesGetFloat(bytes + kOldSumMarginX) / 10;
        summary->marginY = mbytesGetFloat(bytes + kOldSumMarginY) / 10;
    }
    summary->startX = mbytesGetFloat(bytes + kOldSumStart) / 10;
    summary->startY = mbytesGetFloat(bytes + kOldSumStart + 4) / 10;
    summary->endX = mbytesGetFloat(bytes + kOldSumEnd) / 10;
    summary->endY = mbytesGetFloat(bytes + kOldSumEnd + 4) / 10;
    summary->stitches = static_cast<int32_t>(mbytesGet32(bytes + kOldSumStitches));
    summary->colours = mbytesGet16(bytes + kOldSumColours);
    // Shorter layouts lack these fields, which keep the zeros set at the start.
    if (medium) {
        summary->colourChanges = mbytesGet16(bytes + kOldSumColourChanges);
        summary->created = static_cast<int32_t>(mbytesGet32(bytes + kOldSumCreated));
        summary->saved = static_cast<int32_t>(mbytesGet32(bytes + kOldSumSaved));
        copyText(summary->name, bytes + kOldSumName, 64);
        copyText(summary->description, bytes + kOldSumDescription, 128);
        copyText(summary->firstText, bytes + kOldSumText1, 32);
    }
    const OldSection preview = oldFileSection(table, kOldSectionPreview);
    if (preview.size != 0) {
        OldPreviewPicture picture;
        // An unreadable preview does not fail the call: the summary is returned with null pixels.
        // On success ownership of the pixels passes to the summary.
        if (oldFileReadPreviewAt(file, fileSize, preview, &picture) == 0) {
            summary->pixels = picture.pixels;
            summary->bytesPerRow = picture.bytesPerRow;
            summary->rows = picture.rows;
            std::memcpy(summary->palette, picture.palette, sizeof picture.palette);
        }
    }
    fclose(file);
    return 0;
}

// Returns 0; 1 when the file does not open or its header is short; 2 for a refused header or short
// table; 3 when the file size cannot be found; 4 without a preview section; 5 for an unreadable
// preview or a null picture.
int oldFileReadPicture(const char* path, OldPreviewPicture* picture)
{
    if (!picture)
        return 5;
    picture->bytesPerRow = 0;
    picture->rows = 0;
    picture->pixels = nullptr;
    FILE* file = path && path[0] ? pathfileOpen(path, "rb") : nullptr;
    if (!file)
        return 1;
    uint64_t fileSize = 0;
    uint8_t header[kOldHeaderSize], table[kOldTableSize];
    int result = 3;
    if (streamSize(file, &fileSize)) {
        result = readHeaderAndTable(file, header, table, false);
        // The helper's 3 means a short table, while 3 in this method's results stands for the file
        // size, so it is moved to 2.
        if (result == 3)
            result = 2;
    }
    if (result == 0) {
        const OldSection preview = oldFileSection(table, kOldSectionPreview);
        if (preview.size == 0)
            result = 4;
        else if (oldFileReadPreviewAt(file, fileSize, preview, picture) != 0)
            result = 5;
    }
    fclose(file);
    return result;
}

// Answers 1 only for a complete header and table, the tag of the asked kind and a payload section
// of nonzero size. The payload itself is not read, so 1 does not vouch for its content.
int oldFileProbe(const char* path, int kind)
{
    FILE* file = path && path[0] ? pathfileOpen(path, "rb") : nullptr;
    if (!file)
        return 0;
    uint8_t header[kOldHeaderSize], table[kOldTableSize];
    const bool whole = readHeaderAndTable(file, header, table, false) == 0;
    fclose(file);
    const bool tagged = kind == kOldKindPacked ? oldFileIsPacked(header) : oldFileIsStitch(header);
    return whole && tagged && oldFileSection(table, kOldSectionPayload).size != 0 ? 1 : 0;
}

void oldFileInfoClear(OldFileInfo* info)
{
    std::memset(info, 0, sizeof *info);
    // The value -1 marks a count as unknown, so it can be told from a real 0; a short summary
    // leaves colourChanges this way.
    info->stitches = -1;
    info->colours = -1;
    info->colourChanges = -1;
    // The size fields give the capacity of each text buffer, not the length of its text.
    info->firstTextSize = sizeof info->firstText;
    info->nameSize = sizeof info->name;
    info->descriptionSize = sizeof info->description;
    info->fourthTextSize = sizeof info->fourthText;
}

void oldFileInfoFromSummary(OldFileInfo* info, const uint8_t* header, const uint8_t* s)
{
    info->width = mbytesGetFloat(s + kOldSumWidth);
    info->height = mbytesGetFloat(s + kOldSumHeight);
    info->stitches = static_cast<int32_t>(mbytesGet32(s + kOldSumStitches));
    // Read as signed, so a stored 65535 becomes -1, the same value as an unknown count.
    info->colours = static_cast<int16_t>(mbytesGet16(s + kOldSumColours));
    if (!oldSummaryIsFull(header) && !oldSummaryIsMedium(header))
        return;
    info->colourChanges = mbytesGet16(s + kOldSumColourChanges);
    info->created = static_cast<int32_t>(mbytesGet32(s + kOldSumCreated));
    info->saved = static_cast<int32_t>(mbytesGet32(s + kOldSumSaved));
    // Copies the whole capacity, including bytes after the text's end, then forces the last byte
    // to zero. A text that fills its field loses its last character.
    auto copy = [](char* out, const uint8_t* field, size_t capacity) {
        std::memcpy(out, field, capacity);
        out[capacity - 1] = 0;
    };
    copy(info->firstText, s + kOldSumText1, sizeof info->firstText);
    copy(info->name, s + kOldSumName, sizeof info->name);
    copy(info->description, s + kOldSumDescription, sizeof info->description);
    copy(info->fourthText, s + kOldSumText4, sizeof info->fourthText);
}

// The record is cleared first and filled only when every step succeeded, so after a failure it
// holds the cleared values.
int oldFileReadInfo(const char* path, OldFileInfo* info)
{
    if (!info)
        return 7;
    oldFileInfoClear(info);
    FILE* file = path && path[0] ? pathfileOpen(path, "rb") : nullptr;
    if (!file)
        return 1;
    uint8_t header[kOldHeaderSize], table[kOldTableSize];
    int result = readHeaderAndTable(file, header, table, false);
    if (result == 3)
        result = 2;
    const OldSection sum = oldFileSection(table, kOldSectionSummary);
    if (result == 0 && sum.size == 0)
        result = 4;
    uint8_t bytes[kOldSummaryFull] = {};
    const size_t length = oldSummaryLength(header);
    if (result == 0 && fseeko(file, static_cast<off_t>(sum.offset), SEEK_SET) != 0)
        result = 3;
    // The whole layout must be present in the file, whereas oldFileReadSummary accepts a shorter
    // one. The result tells which layout was cut short: 7 full, 5 medium, 6 short.
    if (result == 0 && fread(bytes, 1, length, file) != length)
        result = oldSummaryIsFull(header) ? 7 : oldSummaryIsMedium(header) ? 5 : 6;
    if (result == 0)
        oldFileInfoFromSummary(info, header, bytes);
    fclose(file);
    return result;
}
