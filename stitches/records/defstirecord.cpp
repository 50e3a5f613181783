// Byte checks, bounded copies and sealing of the stitch settings record.
#include "stitches/records/defstirecord.h"

#include "files/crc.h"
#include "platform/pathfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every part at its stored offset.
static_assert(offsetof(DefStiRecord, crc) == 12, "CRC field");
// defStiCheckRecord copies stored bytes straight into the structure, so a member that moves,
// through a new field or padding, would silently read another field's data. These checks turn that
// into a build error.
static_assert(offsetof(DefStiRecord, general) == 32, "general part");
static_assert(offsetof(DefStiRecord, fill) == 64, "fill part");
// The two offsets add up to a position in the whole record: fill starts at 64 and MaxSpacing lies
// 46 bytes into it, giving 110.
static_assert(offsetof(DefStiRecord, fill) + offsetof(DefStiRecFill, MaxSpacing) == 110,
              "fill spacing bound");
static_assert(offsetof(DefStiRecord, radial) == 144, "radial part");
static_assert(offsetof(DefStiRecord, radial) + offsetof(DefStiRecRadial, ReservedDistance) == 198,
              "reserved distance");
static_assert(offsetof(DefStiRecord, line) == 230, "line part");
static_assert(offsetof(DefStiRecord, fontFill) == 260, "fill lettering part");
static_assert(offsetof(DefStiRecord, fontFill) + offsetof(DefStiRecFontFill, MaxSpacing) == 338,
              "fill lettering spacing bound");
static_assert(offsetof(DefStiRecord, fontRadial) == 366, "radial lettering part");
static_assert(offsetof(DefStiRecord, fontRadial) + offsetof(DefStiRecFontRadial, RatioPercent) == 419,
              "radial lettering ratio");
static_assert(offsetof(DefStiRecord, cross) == 450, "cross part");
static_assert(offsetof(DefStiRecord, contour) == 476, "contour part");
static_assert(offsetof(DefStiRecord, motif) == 512, "motif part");
static_assert(offsetof(DefStiRecord, parallel) == 546, "parallel part");
static_assert(offsetof(DefStiRecord, overlap) == 570, "overlap part");
static_assert(offsetof(DefStiRecord, fontLine) == 642, "line lettering part");
static_assert(offsetof(DefStiRecord, fontMotif) == 672, "motif lettering part");
static_assert(offsetof(DefStiRecord, flow) == 732, "flow part");
// Offsets in the older layout count from the start of the body, because its header is skipped when
// the body is copied.
static_assert(offsetof(DefStiOldBody, fillUnderlayMode) == 156, "older fill underlay");
static_assert(offsetof(DefStiOldBody, lineEWidth) == 292, "older line part");
static_assert(offsetof(DefStiOldBody, fontFillHeight) == 404, "older fill lettering height");
static_assert(offsetof(DefStiOldBody, fontRadialHeight) == 524, "older radial lettering height");
static_assert(offsetof(DefStiOldBody, fillMaxSpacing) == 652, "older fill spacing bound");
static_assert(offsetof(DefStiOldBody, overlapBleedsPercentA) == 772, "older overlap part");

namespace
{

int16_t readInt16(const unsigned char* p)
{
    // Assembles the value from its low byte first, whatever the buffer's alignment. Bytes 34 12
    // (hex) give 0x1234, and FF FF gives -1 through the signed cast.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

uint32_t readUint32(const unsigned char* p)
{
    // Each byte is widened before it is shifted; as a plain int, a top byte of 0x80 or more would
    // run into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

bool defStiIsOldRecord(const void* buffer, long size)
{
    // Looks at the tag alone, so true does not mean the record is intact; defStiCheckOldRecord
    // tests that.
    return buffer && size >= 2 && readInt16(static_cast<const unsigned char*>(buffer)) == kDefStiOldTag;
}

DefStiRecord* defStiCheckRecord(const void* buffer, long size)
{
    if (!buffer || size < kDefStiHeaderSize)
        return nullptr;
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    int16_t tag = readInt16(bytes);
    int16_t version = readInt16(bytes + 2);
    // A stored size above the int32 range turns negative here and is then refused by the lower
    // bounds below.
    int32_t headerSize = static_cast<int32_t>(readUint32(bytes + 4));
    int32_t bodySize = static_cast<int32_t>(readUint32(bytes + 8));
    uint32_t stored = readUint32(bytes + 12);
    if (tag != kDefStiTag || version < kDefStiVersionMin || version > kDefStiVersion)
        return nullptr;
    // Sizes come from the data: each is bounded on its own and their sum is taken in 64 bits.
    if (headerSize < kDefStiHeaderSize || headerSize > size || bodySize < 0 || bodySize > kDefStiBodySize)
        return nullptr;
    int64_t covered = static_cast<int64_t>(headerSize) + bodySize;
    if (covered > size)
        return nullptr;
    // The CRC runs over the covered bytes with its own field read as zero.
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    // The CRC is chained over three pieces: bytes 0..11, four zeros in place of bytes 12..15, and
    // the rest from 16. This matches defStiSealRecord, which clears the field before computing.
    uint32_t crc = crcUpdate(0, bytes, 12);
    crc = crcUpdate(crc, zeros, sizeof zeros);
    crc = crcUpdate(crc, bytes + 16, static_cast<size_t>(covered - 16));
    if (crc != stored)
        return nullptr;
    // Zeroed memory matters because a body shorter than kDefStiBodySize is accepted; the fields it
    // does not reach read as 0. The caller frees the record with free().
    DefStiRecord* record = static_cast<DefStiRecord*>(calloc(1, sizeof(DefStiRecord)));
    if (!record)
        return nullptr;
    unsigned char* out = reinterpret_cast<unsigned char*>(record);
    memcpy(out, bytes, kDefStiHeaderSize);
    // The body is taken from the stored header size, so a longer header is covered by the CRC
    // while its extra bytes are not copied.
    memcpy(out + kDefStiHeaderSize, bytes + headerSize, static_cast<size_t>(bodySize));
    return record;
}

DefStiOldBody* defStiCheckOldRecord(const void* buffer, long size)
{
    if (!buffer || size < kDefStiOldHeaderSize + kDefStiOldBodySize)
        return nullptr;
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    if (readInt16(bytes) != kDefStiOldTag)
        return nullptr;
    uint32_t total = readUint32(bytes + 2);
    if (total > static_cast<unsigned long>(size) || total < kDefStiOldBodySize)
        return nullptr;
    // A larger stored total is cut down, not refused, so the sum stops at kDefStiOldTotalMax.
    if (total > kDefStiOldTotalMax)
        total = kDefStiOldTotalMax;
    // total is counted from the start of the buffer, header included, which is why the index
    // starts after the header.
    uint32_t sum = 0;
    for (uint32_t i = kDefStiOldHeaderSize; i < total; ++i)
        sum += bytes[i];
    if (sum != readUint32(bytes + 6))
        return nullptr;
    DefStiOldBody* body = static_cast<DefStiOldBody*>(calloc(1, sizeof(DefStiOldBody)));
    if (!body)
        return nullptr;
    // The copy has a fixed size whatever total says; the size test at the top keeps it inside the
    // buffer.
    memcpy(body, bytes + kDefStiOldHeaderSize, sizeof(DefStiOldBody));
    return body;
}

void defStiSealRecord(DefStiRecord* record)
{
    // Every header field must be final before the CRC is taken, and changing any field afterwards
    // means sealing again.
    record->tag = kDefStiTag;
    record->version = kDefStiVersion;
    record->headerSize = kDefStiHeaderSize;
    record->bodySize = kDefStiBodySize;
    record->crc = 0;
    memset(record->reserved, 0, sizeof record->reserved);
    // This covers the whole structure, while the reader covers header size plus body size, so the
    // two constants must add up to sizeof(DefStiRecord).
    uint32_t crc = crcUpdate(0, record, sizeof(DefStiRecord));
    record->crc = crc;
}

double defStiRound4(float value)
{
    if (!std::isfinite(value))
        return value;
    // The largest float needs 39 digits before the point: the text always fits.
    char text[64];
    // Rounding through decimal text gives the double nearest to the four-digit value: 0.1f, about
    // 0.10000000149, prints as 0.1000 and comes back as 0.1. strtod skips the padding spaces.
    snprintf(text, sizeof text, "%10.4f", static_cast<double>(value));
    return strtod(text, nullptr);
}

unsigned char* defStiReadFile(const char* path, long* size)
{
    *size = 0;
    if (!path || !*path)
        return nullptr;
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return nullptr;
    unsigned char* buffer = static_cast<unsigned char*>(malloc(kDefStiFileReadMax));
    // A file longer than kDefStiFileReadMax is not an error; only its first part is returned.
    // ferror tells a failed read from an ordinary short one.
    size_t got = buffer ? fread(buffer, 1, kDefStiFileReadMax, file) : 0;
    bool failed = buffer && ferror(file);
    fclose(file);
    // Only the bytes actually read count: a file that shrinks or fails while it is read never
    // leaves uninitialised bytes behind its data.
    if (!buffer || failed || got <= static_cast<size_t>(kDefStiHeaderSize)) {
        // A file no longer than the header is refused as well. free() accepts the null buffer of a
        // failed allocation.
        free(buffer);
        return nullptr;
    }
    *size = static_cast<long>(got);
    // The buffer now belongs to the caller, who releases it with free().
    return buffer;
}
