// Element data block bytes: header, block checks, record walks, link lists, path and compound
// bodies, and the process-wide build error word and read context.
#include "files/eblkbytes.h"

#include "files/crc.h"
#include "machine/mbytes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

uint32_t gBuildError = 0;
// Starts at the newest version, so a reader that runs before eblkSetReadContext is called takes
// its data as the current layout.
int16_t gReadVersion = kEblkVersion;
int32_t gReadReserved = 0;

// Offsets of the path and compound body fields.
enum {
    // The fields lie without padding: a path's last field at 12 ends at 16, which is
    // kEblkPathHeader, and a compound's at 11 ends at 15, which is kEblkCompoundHeader. Many are
    // unaligned, so they are read and written through the byte helpers and not through a struct.
    kPathAtSize = 2,
    kPathAtShape = 6,
    kPathAtClosed = 7,
    kPathAtCount = 8,
    kPathAtPoints = 12,
    kCompoundAtSize = 2,
    kCompoundAtClosed = 6,
    kCompoundAtCount = 7,
    kCompoundAtMembers = 11,
};

// The count/byte pair of a section agrees: bytes are zero exactly when the count is not positive.
bool pairAgrees(int32_t count, uint32_t bytes)
{
    // A count of 3 with 0 bytes fails, and so does a count of 0 with 12 bytes; a count of -1 with
    // 0 bytes passes as an empty section.
    return (count > 0) == (bytes != 0);
}

} // namespace

int16_t eblkGet16(const uint8_t* p)
{
    return static_cast<int16_t>(mbytesGet16(p));
}

uint32_t eblkGet32(const uint8_t* p)
{
    return mbytesGet32(p);
}

float eblkGetFloat(const uint8_t* p)
{
    uint32_t bits = mbytesGet32(p);
    float value;
    // The bits are copied because reading the integer through a float pointer would break the
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

void eblkPutFloat(uint8_t* p, double value)
{
    float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mbytesPut32(p, bits);
}

int32_t eblkFloatToInt(float value)
{
    // NaN needs its own test: both comparisons below are false for it, and casting it to an
    // integer is undefined.
    if (std::isnan(value))
        return 0;
    // The constant rounds to 2147483648 as a float, so this catches 2^31, the first value that
    // does not fit. The next float below it, 2147483520, casts exactly.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int eblkReadHeader(const uint8_t* block, size_t length, EblkHeader* h)
{
    // Length is the sole condition here. Magic, version and sizes are stored as found, so a caller
    // has to check them before using the fields.
    if (!block || length < kEblkHeaderSize)
        return 0;
    h->magic = eblkGet16(block + kEblkAtMagic);
    h->headerSize = eblkGet16(block + kEblkAtHeaderSize);
    h->version = eblkGet16(block + kEblkAtVersion);
    h->totalSize = eblkGet32(block + kEblkAtTotalSize);
    h->crc = eblkGet32(block + kEblkAtCrc);
    // Counts are taken as signed: a stored 0xFFFFFFFF becomes -1, which later code treats as no
    // records.
    h->elementCount = static_cast<int32_t>(eblkGet32(block + kEblkAtElementCount));
    h->elementBytes = eblkGet32(block + kEblkAtElementBytes);
    h->firstElement = eblkGet32(block + kEblkAtFirstElement);
    h->lastElement = eblkGet32(block + kEblkAtLastElement);
    h->stitchCount = static_cast<int32_t>(eblkGet32(block + kEblkAtStitchCount));
    h->stitchBytes = eblkGet32(block + kEblkAtStitchBytes);
    h->firstStitch = eblkGet32(block + kEblkAtFirstStitch);
    h->lastStitch = eblkGet32(block + kEblkAtLastStitch);
    h->reserved = static_cast<int32_t>(eblkGet32(block + kEblkAtReserved));
    return 1;
}

void eblkWriteHeader(uint8_t* block, const EblkHeader* h)
{
    mbytesPut16(block + kEblkAtMagic, h->magic);
    mbytesPut16(block + kEblkAtHeaderSize, h->headerSize);
    mbytesPut16(block + kEblkAtVersion, h->version);
    mbytesPut32(block + kEblkAtTotalSize, h->totalSize);
    mbytesPut32(block + kEblkAtCrc, h->crc);
    mbytesPut32(block + kEblkAtElementCount, h->elementCount);
    mbytesPut32(block + kEblkAtElementBytes, h->elementBytes);
    mbytesPut32(block + kEblkAtFirstElement, h->firstElement);
    mbytesPut32(block + kEblkAtLastElement, h->lastElement);
    mbytesPut32(block + kEblkAtStitchCount, h->stitchCount);
    mbytesPut32(block + kEblkAtStitchBytes, h->stitchBytes);
    mbytesPut32(block + kEblkAtFirstStitch, h->firstStitch);
    mbytesPut32(block + kEblkAtLastStitch, h->lastStitch);
    mbytesPut32(block + kEblkAtReserved, h->reserved);
    // Clears the 36 bytes from 50 to 85. The CRC covers them too, so they must not keep whatever
    // the buffer held before.
    std::memset(block + kEblkAtReserved + 4, 0, kEblkHeaderSize - kEblkAtReserved - 4);
}

int eblkValidate(const uint8_t* block, size_t length)
{
    EblkHeader h;
    // A block of exactly 86 bytes is refused although eblkReadHeader accepts it, because it would
    // hold no record.
    if (length <= kEblkHeaderSize || !eblkReadHeader(block, length, &h))
        return 0;
    if (h.magic != kEblkMagic || h.version < kEblkVersionMin || h.version > kEblkVersion)
        return 0;
    // The header size is taken as unsigned so that a negative one cannot lower the sum, and the
    // 64-bit sum cannot wrap. With 86 + 100 + 0 = 186 needed, a total of 180 fails, while 200
    // passes if the buffer is that long: spare bytes are allowed.
    uint64_t needed = uint64_t(static_cast<uint16_t>(h.headerSize)) + h.elementBytes + h.stitchBytes;
    if (h.totalSize < needed || h.totalSize > length)
        return 0;
    return pairAgrees(h.elementCount, h.elementBytes) && pairAgrees(h.stitchCount, h.stitchBytes) ? 1 : 0;
}

uint32_t eblkGetSize(const uint8_t* block, size_t length)
{
    EblkHeader h;
    // The size is returned as stored, without comparing it with `length`; it may be larger than
    // the buffer until eblkValidate has accepted the block.
    if (!eblkReadHeader(block, length, &h) || h.magic != kEblkMagic)
        return 0;
    return h.totalSize;
}

int eblkCheckCrc(const uint8_t* block, size_t length)
{
    EblkHeader h;
    // The lower bound on the total size also protects the subtraction in the last CRC step, which
    // would wrap for a total below 14.
    if (!eblkReadHeader(block, length, &h) || h.magic != kEblkMagic || h.version < kEblkVersionMin ||
        h.version > kEblkVersion || h.totalSize < kEblkHeaderSize || h.totalSize > length)
        return 0;
    if (h.crc == 0)
        return 1;
    static const uint8_t zero[4] = {0, 0, 0, 0};
    // The sum runs in three pieces, each continuing from the last: bytes 0 to 9, four zeros in
    // place of the CRC field, then byte 14 to the total size. This gives the CRC of the block with
    // its field zeroed without writing to it. Bytes past the total size do not count.
    uint32_t crc = crcUpdate(0, block, kEblkAtCrc);
    crc = crcUpdate(crc, zero, sizeof zero);
    crc = crcUpdate(crc, block + kEblkAtCrc + 4, h.totalSize - kEblkAtCrc - 4);
    return crc == h.crc ? 1 : 0;
}

int eblkGetFormatVersion()
{
    return kEblkVersion;
}

void eblkSetReadContext(int16_t version, int32_t reserved)
{
    gReadVersion = version;
    gReadReserved = reserved;
}

int eblkGetReadVersion(int32_t* reserved)
{
    if (reserved)
        *reserved = gReadReserved;
    return gReadVersion;
}

void eblkResetReadContext()
{
    eblkSetReadContext(kEblkVersion, 0);
}

uint32_t eblkGetBuildError()
{
    return gBuildError;
}

void eblkSetBuildError(uint32_t mask)
{
    // Replaces the word and does not add to it: setting 1 and then 4 leaves 4, so a caller with
    // two errors to report must pass both bits at once.
    gBuildError = mask & (kEblkErrElement | kEblkErrStitch | kEblkErrMemory | kEblkErrNothing);
}

void eblkWalkBegin(EblkWalk* walk, const uint8_t* base, uint64_t begin, uint64_t end, int64_t count, int kind,
                   unsigned sizeAt, uint32_t minSize)
{
    walk->base = base;
    walk->at = begin;
    walk->end = end;
    // A negative count becomes 0, so such a walk gives no record and still counts as complete.
    walk->left = count > 0 ? count : 0;
    walk->kind = kind;
    walk->sizeAt = sizeAt;
    walk->minSize = minSize;
}

int eblkWalkNext(EblkWalk* walk, uint64_t* offset, uint32_t* size)
{
    // The position is compared with the end first, because the unsigned subtraction would wrap
    // otherwise. The next test makes sure that the size field can be read before it is.
    if (walk->left <= 0 || walk->at > walk->end || walk->end - walk->at < uint64_t(walk->sizeAt) + 4 ||
        walk->end - walk->at < walk->minSize)
        return 0;
    const uint8_t* record = walk->base + walk->at;
    uint32_t n = eblkGet32(record + walk->sizeAt);
    // Zero is tested on its own because `minSize` may be 0, and a record of size 0 would leave the
    // walk standing in place.
    if (eblkGet16(record) != walk->kind || n < walk->minSize || n == 0 || n > walk->end - walk->at)
        return 0;
    *offset = walk->at;
    *size = n;
    // The position moves on success alone. After a refusal it still marks the end of the last good
    // record, and calling again gives 0 again.
    walk->at += n;
    walk->left--;
    return 1;
}

int eblkWalkComplete(const EblkWalk* walk)
{
    // Tells a walk that used up its count from one stopped early by a bad record; eblkWalkNext
    // returns 0 for both.
    return walk->left == 0;
}

int eblkCollectLinks(const uint8_t* slots, int count, const uint8_t* extra, int16_t* out)
{
    int taken = 0;
    for (int i = 0; i < count; i++) {
        // Link 31 is the last in `slots` and link 32 the first in `extra`. With 32 links or fewer
        // `extra` is not read, so it may be null.
        const uint8_t* p = i < kEblkLinkSlots ? slots + 2 * i : extra + 2 * (i - kEblkLinkSlots);
        int16_t index = eblkGet16(p);
        if (index < 0)
            continue;
        bool seen = false;
        // Searches the links already taken, so the first occurrence keeps its place: 5, -1, 5, 3
        // gives 5, 3 and returns 2.
        for (int k = 0; k < taken && !seen; k++)
            seen = out[k] == index;
        if (!seen)
            out[taken++] = index;
    }
    return taken;
}

uint64_t eblkExtraLinkBytes(int64_t count)
{
    return count > kEblkLinkSlots ? uint64_t(count - kEblkLinkSlots) * 2 : 0;
}

int eblkCheckPathBody(const uint8_t* body, uint64_t available, EblkPathBody* path)
{
    if (!body || available < kEblkPathHeader || eblkGet16(body) != kEblkPathBody)
        return 0;
    uint32_t size = eblkGet32(body + kPathAtSize);
    int32_t count = static_cast<int32_t>(eblkGet32(body + kPathAtCount));
    int shape = body[kPathAtShape];
    // The count is tested first because a negative one would turn huge in the unsigned product.
    // The size must fit exactly: 3 points need 16 + 24 = 40 bytes, and 41 is refused.
    if (count <= 0 || size > available || uint64_t(size) != kEblkPathHeader + 8 * uint64_t(count) ||
        shape < kEblkShapeLine || shape > kEblkShapeEllipse)
        return 0;
    path->shape = shape;
    path->closed = body[kPathAtClosed];
    path->count = count;
    path->size = size;
    // Points into the caller's bytes, so the view holds for as long as the body does. The points
    // are taken right after the header; the stored points offset is not used.
    path->points = body + kEblkPathHeader;
    return 1;
}

void eblkPathPoint(const EblkPathBody* path, int index, double* x, double* y)
{
    *x = eblkGetFloat(path->points + 8 * index);
    *y = eblkGetFloat(path->points + 8 * index + 4);
}

uint8_t* eblkMakePathBytes(int shape, int closed, const double* xy, int count, uint32_t* size)
{
    *size = 0;
    // Keeps the size within its 32-bit field: the largest count accepted is 536870909.
    if (count <= 0 || uint64_t(count) > (0xFFFFFFFFull - kEblkPathHeader) / 8)
        return nullptr;
    uint64_t n = kEblkPathHeader + 8 * uint64_t(count);
    uint8_t* body = static_cast<uint8_t*>(std::calloc(1, n));
    if (!body)
        return nullptr;
    mbytesPut16(body, kEblkPathBody);
    mbytesPut32(body + kPathAtSize, n);
    body[kPathAtShape] = static_cast<uint8_t>(shape);
    body[kPathAtClosed] = closed ? 1 : 0;
    mbytesPut32(body + kPathAtCount, count);
    mbytesPut32(body + kPathAtPoints, kEblkPathHeader);
    // x and y alternate as 4-byte floats, so point i starts at 16 + 8 * i, where eblkPathPoint
    // looks for it.
    for (int i = 0; i < 2 * count; i++)
        eblkPutFloat(body + kEblkPathHeader + 4 * i, xy[i]);
    *size = static_cast<uint32_t>(n);
    return body;
}

int eblkCheckCompoundBody(const uint8_t* body, uint64_t available, EblkCompoundBody* compound)
{
    if (!body || available < kEblkCompoundHeader || eblkGet16(body) != kEblkCompoundBody)
        return 0;
    uint32_t size = eblkGet32(body + kCompoundAtSize);
    int32_t count = static_cast<int32_t>(eblkGet32(body + kCompoundAtCount));
    if (count <= 0 || eblkGet32(body + kCompoundAtMembers) == 0 || size <= kEblkCompoundHeader ||
        size > available)
        return 0;
    // `at` never passes `size`, since each member is checked against the bytes left before it is
    // added. That keeps `size - at` from wrapping.
    uint64_t at = kEblkCompoundHeader;
    for (int32_t i = 0; i < count; i++) {
        EblkPathBody member;
        if (!eblkCheckPathBody(body + at, size - at, &member) || member.size <= kEblkPathHeader)
            return 0;
        at += member.size;
    }
    compound->closed = body[kCompoundAtClosed];
    compound->count = count;
    compound->size = size;
    return 1;
}

uint8_t* eblkMakeCompoundBytes(int closed, const uint8_t* const* members, const uint32_t* sizes, int count,
                               uint32_t* size)
{
    *size = 0;
    // Summed in 64 bits so that the limit below sees the true total. Members of 32 and 40 bytes
    // give 15 + 72 = 87, with the second one starting at 47.
    uint64_t n = kEblkCompoundHeader;
    for (int i = 0; i < count; i++)
        n += sizes[i];
    if (count <= 0 || n > 0xFFFFFFFFull)
        return nullptr;
    uint8_t* body = static_cast<uint8_t*>(std::calloc(1, n));
    if (!body)
        return nullptr;
    mbytesPut16(body, kEblkCompoundBody);
    mbytesPut32(body + kCompoundAtSize, n);
    body[kCompoundAtClosed] = closed ? 1 : 0;
    mbytesPut32(body + kCompoundAtCount, count);
    mbytesPut32(body + kCompoundAtMembers, kEblkCompoundHeader);
    uint64_t at = kEblkCompoundHeader;
    for (int i = 0; i < count; i++) {
        // Members are copied as they are, without a check; each must hold at least the number of
        // bytes given in `sizes`.
        std::memcpy(body + at, members[i], sizes[i]);
        at += sizes[i];
    }
    *size = static_cast<uint32_t>(n);
    return body;
}
