// Byte level of the element data block: the one stored form of a design's element list and
// stitch-object list (design files, auto-save copies, the clipboard). An 86-byte header, then the
// element records back to back, then the stitch-object records. This module knows only bytes:
// the header, the checks of a whole block, the walks over records and nested records, the link
// index lists, the path and compound bodies as byte layouts, and little-endian floats. The
// object side (making and reading elements and stitch objects) builds on it.
//
// Every reader here is given the number of bytes it may read and never reads past it; sizes,
// counts and offsets from the data are summed in 64 bits and compared with what is left.
//
// Process-wide state (one thread builds and parses at a time):
// - the build error word: the result of the last block build (bits 1, 2, 4, 8 below);
// - the read context: the version and reserved word of the block being parsed, which the record
//   readers use to keep older layouts readable. It is 272 before any parse and is set back to
//   272 once a parse ends, so that later readers (pattern files) never see an old block's rules.
//
// Buffers handed out are malloc'd; the caller frees them with free().
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    kEblkMagic = 5656,
    kEblkHeaderSize = 86,
    kEblkVersion = 272,
    kEblkVersionMin = 256,

    // Record kinds and their fixed header sizes.
    kEblkElementKind = 70,
    kEblkElementHeader = 124,
    kEblkStitchKind = 72,
    kEblkStitchHeader = 129,
    kEblkLinkSlots = 32,

    // Element body types and their fixed header sizes.
    kEblkPathBody = 24,
    kEblkPathHeader = 16,
    kEblkCompoundBody = 25,
    kEblkCompoundHeader = 15,
    kEblkLetteringBody = 52,
    kEblkLetteringHeader = 416,

    // Nested records of a lettering body.
    kEblkRowRecord = 51,
    kEblkRowHeader = 110,
    kEblkOldRowHeader = 54,
    kEblkCharRecord = 50,
    kEblkCharHeader = 96,
    kEblkGlyphRecord = 49,
    kEblkGlyphHeader = 95,
    kEblkStrikeRecord = 48,
    kEblkStrikeHeader = 45,

    // Path body shapes.
    kEblkShapeLine = 1,
    kEblkShapeCurve = 2,
    kEblkShapeCurveAlt = 3,
    kEblkShapeArc = 4,
    kEblkShapeEllipse = 5,
};

// Bits of the build error word.
enum : uint32_t {
    kEblkErrElement = 1, // an element could not be made into a record
    kEblkErrStitch = 2,  // a stitch object could not be made into a record
    kEblkErrMemory = 4,  // no memory for the block
    kEblkErrNothing = 8, // nothing to write
};

// Byte offsets of the block header's fields.
enum {
    kEblkAtMagic = 0,
    kEblkAtHeaderSize = 2,
    kEblkAtVersion = 4,
    kEblkAtTotalSize = 6,
    kEblkAtCrc = 10,
    kEblkAtElementCount = 14,
    kEblkAtElementBytes = 18,
    kEblkAtFirstElement = 22,
    kEblkAtLastElement = 26,
    kEblkAtStitchCount = 30,
    kEblkAtStitchBytes = 34,
    kEblkAtFirstStitch = 38,
    kEblkAtLastStitch = 42,
    kEblkAtReserved = 46,
};

// The header's fields as numbers.
struct EblkHeader {
    int16_t magic;
    int16_t headerSize;
    int16_t version;
    uint32_t totalSize;
    uint32_t crc;
    int32_t elementCount;
    uint32_t elementBytes;
    uint32_t firstElement;
    uint32_t lastElement;
    int32_t stitchCount;
    uint32_t stitchBytes;
    uint32_t firstStitch;
    uint32_t lastStitch;
    int32_t reserved;
};

// Little-endian fields. eblkGetFloat gives 0 for a stored NaN or infinity, so that no value
// that is not a number reaches the geometry; eblkPutFloat stores the value as a float.
int16_t eblkGet16(const uint8_t* p);
uint32_t eblkGet32(const uint8_t* p);
float eblkGetFloat(const uint8_t* p);
void eblkPutFloat(uint8_t* p, double value);
// A float read where an integer is kept: truncated, saturated to the 32-bit range, NaN as 0.
int32_t eblkFloatToInt(float value);

// The header of a block of `length` bytes; 0 when fewer than 86 bytes are given.
int eblkReadHeader(const uint8_t* block, size_t length, EblkHeader* header);
void eblkWriteHeader(uint8_t* block, const EblkHeader* header);

// 1 when the block of a buffer of `length` bytes has a valid header: magic, version 256..272,
// total size no larger than the buffer and no smaller than header + both byte totals, and each
// count/byte pair in agreement (bytes zero exactly when the count is not positive). Else 0.
int eblkValidate(const uint8_t* block, size_t length);
// The total size from the header; 0 for a null block, fewer than 86 bytes or a wrong magic.
uint32_t eblkGetSize(const uint8_t* block, size_t length);
// 1 when the stored CRC-32 of the block matches or is 0; 0 for a wrong magic or version, a total
// size beyond `length`, or a mismatch. The CRC field is read as zero; the block is not changed.
int eblkCheckCrc(const uint8_t* block, size_t length);
// The version that builders write (272).
int eblkGetFormatVersion();

// The read context.
void eblkSetReadContext(int16_t version, int32_t reserved);
// The read version; the reserved word through `reserved` when it is given.
int eblkGetReadVersion(int32_t* reserved);
// Back to the state before any parse: version 272, reserved word 0.
void eblkResetReadContext();

// The build error word.
uint32_t eblkGetBuildError();
// Sets each of bits 1, 2, 4, 8 present in `mask`, clears all others.
void eblkSetBuildError(uint32_t mask);

// A walk over `count` records of one kind lying back to back in bytes [begin, end) of `base`.
// Each record starts with its signed 16-bit kind; its unsigned 32-bit size (own header included)
// lies at `sizeAt`. The walk ends at the count, at a record of another kind, at one smaller than
// its fixed header `minSize` or larger than the bytes left, so every record it gives lies whole
// inside the range, and every step advances.
struct EblkWalk {
    const uint8_t* base;
    uint64_t at;
    uint64_t end;
    int64_t left;
    int kind;
    unsigned sizeAt;
    uint32_t minSize;
};

void eblkWalkBegin(EblkWalk* walk, const uint8_t* base, uint64_t begin, uint64_t end, int64_t count, int kind,
                   unsigned sizeAt, uint32_t minSize);
// 1 with the next record's offset (from `base`) and size, or 0 when the walk has ended.
int eblkWalkNext(EblkWalk* walk, uint64_t* offset, uint32_t* size);
// 1 when the walk gave all `count` records.
int eblkWalkComplete(const EblkWalk* walk);

// Link indices of a record: `count` of them, the first 32 in `slots` (32 signed 16-bit values),
// the rest in `extra` (count - 32 values). Negative ones are skipped, repeated ones dropped; the
// rest go to `out` (room for count values) in the order first met. Returns how many went there.
int eblkCollectLinks(const uint8_t* slots, int count, const uint8_t* extra, int16_t* out);
// Extra link bytes of a record with `count` links: 2 x (count - 32) when count > 32, else 0.
uint64_t eblkExtraLinkBytes(int64_t count);

// A path body seen through its header.
struct EblkPathBody {
    int shape;
    int closed;
    int32_t count;
    uint32_t size;
    const uint8_t* points; // count pairs of floats
};

// Checks a path body at `body` with `available` bytes from it: type 24, size 16 + 8 x count
// within the bytes given, a positive count, shape 1..5. 1 with the fields, else 0.
int eblkCheckPathBody(const uint8_t* body, uint64_t available, EblkPathBody* path);
// Point `index` of a checked body, non-numbers as 0.
void eblkPathPoint(const EblkPathBody* path, int index, double* x, double* y);
// A new path body of `count` (> 0) points given as x, y pairs; null when there is no memory or
// too many points for a 32-bit size. *size is the body's size.
uint8_t* eblkMakePathBytes(int shape, int closed, const double* xy, int count, uint32_t* size);

// A compound body seen through its header: its members are path bodies back to back from
// offset 15, each checked by eblkCheckPathBody and larger than 16 bytes.
struct EblkCompoundBody {
    int closed;
    int32_t count;
    uint32_t size;
};

// Checks a compound body at `body` with `available` bytes: type 25, a positive count, a non-zero
// members offset, size above 15 within the bytes given, and `count` member path bodies that lie
// inside it. 1 with the fields, else 0.
int eblkCheckCompoundBody(const uint8_t* body, uint64_t available, EblkCompoundBody* compound);
// A new compound body from `count` path bodies (as made by eblkMakePathBytes); null when there is
// no member or no memory. *size is the body's size.
uint8_t* eblkMakeCompoundBytes(int closed, const uint8_t* const* members, const uint32_t* sizes, int count,
                               uint32_t* size);
