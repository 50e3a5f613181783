// Byte level of the stitch-object records of the element data block: the record's 129-byte
// header, the points blocks (needle points, guide pairs, character link), the 103-byte stitch
// parameter block with its typed slots, the stitch sub-record (45-byte header, pattern or outline
// payload, rail entries), the fill part records, and the stored form of a fill pattern's needle
// rows. This module knows only bytes; the stitch classes build on it (stitches/stitchrec.h).
//
// Every reader is given the bytes it may read and never reads past them: sizes, counts and offsets
// from the data are summed in 64 bits and compared with what is left. Views point into the bytes
// given and live as long as they do.
//
// Buffers handed out are malloc'd; the caller frees them with free(). No state is kept.
#pragma once

#include <cstddef>
#include <cstdint>

struct PatternRecord;

enum {
    kStiPartKind = 73,
    kStiPartHeader = 119,
    kStiPointsKind = 80,
    kStiPointsHeader = 49,
    kStiPointSize = 9,
    kStiGuidePairSize = 8,
    kStiCharLinkSize = 16,
    kStiParamsKind = 82,
    kStiParamsSize = 103,
    kStiSubKind = 83,
    kStiSubHeader = 45,
    kStiPatternImage = 274,
    kStiRailEntrySize = 24,
    kStiRailEntries = 4,
    kStiMaxRowNeedles = 10000,
    // Part record types.
    kStiPartBleeds = 1086,
    kStiPartMultiPattern = 1082,
};

// Offsets of the stitch-object record header's fields.
enum {
    kStiAtSize = 2,
    kStiAtFlags = 6,
    kStiAtKindWord = 8,
    kStiAtFamily = 10,
    kStiAtType = 14,
    kStiAtLayer = 18,
    kStiAtParamsSize = 19,
    kStiAtParamsAt = 23,
    kStiAtSubSize = 27,
    kStiAtSubAt = 31,
    kStiAtPointsBytes = 35,
    kStiAtPointsCount = 39,
    kStiAtPointsAt = 43,
    kStiAtLinkCount = 47,
    kStiAtLinks = 49,
};

// Offsets of the stitch sub-record header's fields.
enum {
    kSubAtSize = 2,
    kSubAtHeaderSize = 6,
    kSubAtFlags = 10,
    kSubAtByte14 = 14,
    kSubAtPayloadSize = 31,
    kSubAtPayloadAt = 35,
    kSubAtItems = 39,
    kSubAtLastItem = 41,
};

// A growing byte buffer: room is added in steps of 1024 bytes.
struct StiBytes {
    uint8_t* data;
    uint64_t size;
    uint64_t capacity;
};

// Starts a buffer of `size` zero bytes; 0 without memory.
int stiBytesBegin(StiBytes* bytes, uint64_t size);
// Appends `size` bytes (zeros for null); 0 without memory or beyond 32-bit sizes (the buffer kept).
int stiBytesAppend(StiBytes* bytes, const void* data, uint64_t size);
void stiBytesFree(StiBytes* bytes);

// The stitch-object record as its header tells it, checked against the record's own bytes.
struct StiRecView {
    uint32_t size;
    uint16_t flags;
    uint16_t kindWord;
    int32_t family;
    int32_t type;
    uint8_t layer;
    const uint8_t* params; // the 103-byte parameter block, or null
    const uint8_t* sub;    // the sub-record when it is valid, else null
    uint32_t subSize;      // its size
    uint64_t pointsAt;     // the points area: offset within the record
    uint64_t pointsBytes;  // and its size, cut to the record
    int32_t pointsCount;   // blocks and part records the header counts
    int16_t linkCount;     // source links, the extra ones cut to the bytes present
    const uint8_t* links;  // the 32 link slots
    const uint8_t* extra;  // the links beyond 32
};

// Checks the record of `available` bytes: kind 72, a size of at least 129 within the bytes given,
// a parameter block of at least 103 bytes inside the record. The sub-record counts when its kind
// is 83 and its own size equals the header's and lies inside the record. 1 with the view, else 0
// (placeholder records, family or type 0, are refused too).
int stiRecCheck(const uint8_t* record, uint64_t available, StiRecView* view);

// A walk over the points blocks and part records of a record's points area: each gives its kind,
// offset (from the record) and size. The walk ends at the header's count, at a block smaller than
// the 6 bytes of kind and size (or, for points blocks and part records, their fixed headers) or one
// reaching beyond the area.
struct StiBlockWalk {
    const uint8_t* record;
    uint64_t at;
    uint64_t end;
    int32_t left;
};
void stiBlockWalkBegin(StiBlockWalk* walk, const uint8_t* record, const StiRecView* view);
int stiBlockWalkNext(StiBlockWalk* walk, int* kind, uint64_t* offset, uint32_t* size);

// A points block seen through its header.
struct StiPointsView {
    uint8_t colour;
    double entryX, entryY, exitX, exitY;
    int32_t count;         // needle points (at least 1)
    int32_t leadRun;       // leading-run length, clamped to 0..count
    const uint8_t* points; // count 9-byte entries
    int16_t guideCount;    // guide pairs present (0 when they do not fit)
    const uint8_t* guides;
    const uint8_t* charLink; // the 16-byte character link, or null
};

// Checks a points block of `available` bytes: kind 80, at least one point, size of at least
// 49 + 9 n within the bytes given. Guide pairs and the character link are taken directly behind
// the points when they fit. 1 with the view, else 0.
int stiPointsCheck(const uint8_t* block, uint64_t available, StiPointsView* view);
// Point i of a checked block: the stored attribute byte, x and y (non-numbers as 0).
void stiPointAt(const uint8_t* points, int i, uint8_t* attribute, double* x, double* y);

// The character link of a lettering member.
struct StiCharLink {
    int32_t family;
    int32_t type;
    uint16_t kindWord;
    int16_t character;
    int16_t piece;
    int16_t outline;
};
void stiCharLinkRead(const uint8_t* link, StiCharLink* out);

// What a points block holds, for the writer.
struct StiPointsData {
    uint8_t colour;
    double entryX, entryY, exitX, exitY;
    int32_t count;
    const double* xy;           // count x, y pairs
    const uint32_t* attributes; // count attribute words
    int32_t guideCount;
    const double* guides;        // guideCount parameter pairs
    const StiCharLink* charLink; // or null
};
// Bit of an attribute word that marks the leading run of points.
const uint32_t kStiLeadRunBit = 0x10000000u;
// A new points block; null for no points or no memory. *size is its size.
uint8_t* stiPointsBytes(const StiPointsData* data, uint32_t* size);

// The parameter block: a new zeroed block with its kind and size, or null.
uint8_t* stiParamsNew();
// A slot by its offset: f32 slots as doubles (non-numbers as 0), i16 slots (22, 24, 67, 69, 71,
// 73) sign-extended, the u8 slot 54 zero-extended. Writing narrows to the slot's width: floats,
// the low 16 bits or the low 8 bits of the truncated value.
double stiSlotGet(const uint8_t* params, int at);
void stiSlotPut(uint8_t* params, int at, double value);
// 1 for the i16 and u8 slots, 0 for the float ones.
int stiSlotIsInt(int at);
uint32_t stiParamsFlags(const uint8_t* params);
void stiParamsSetFlags(uint8_t* params, uint32_t flags);

// The sub-record header: a new 45-byte sub-record followed by `payload` (may be null for none).
// Its payload fields are set when the payload is not empty. Null without memory.
uint8_t* stiSubNew(const uint8_t* payload, uint32_t payloadSize, int16_t items, uint32_t lastItemAt);
// An outline-list payload of a checked sub-record: the records from `*at` up to `*end` (offsets in
// the sub-record), at most `*items` of them. 1 when the header's payload fields agree (non-zero
// header size below the total, a positive count, payload offset + size equal to the total).
int stiOutlinesArea(const uint8_t* sub, uint64_t available, uint64_t* at, uint64_t* end, int* items);

// The needle rows of a pattern as the payload of a pattern sub-record: the 274-byte image, one i16
// count per row (0 for a missing row or one outside 1..10000), then the points of every counted row
// (f32 x, the row's first y). Null without memory. *size is its size.
uint8_t* stiPatternPayload(const PatternRecord* pattern, uint32_t* size);
// The needle rows of a pattern sub-record of `available` bytes, or null: kind 83, a payload of at
// least 274 bytes inside the sub-record, |row pitch| and |width| of at least 0.05, more than one
// row, and the row counts and needles inside the payload. The guide element bodies lie from
// *guidesAt up to *guidesEnd (offsets in the sub-record), *guideCount of them at most. The name
// holds at most 255 characters.
PatternRecord* stiPatternReadRows(const uint8_t* sub, uint64_t available, uint64_t* guidesAt,
                                  uint64_t* guidesEnd, int* guideCount);

// A part record seen through its header.
struct StiPartView {
    uint32_t size;
    int32_t type;
    uint8_t colour;
    int16_t bodyCount;
    const uint8_t* bodies;  // from field 19
    uint64_t bodiesBytes;   // bytes from there to the record's end
    const uint8_t* pattern; // the pattern sub-record (type 1082), or null
    uint64_t patternBytes;
    const uint8_t* params; // the parameter block (type 1086), or null
    int32_t pointCount;    // type 1086
    const uint8_t* points;
};
// Checks a part record of `available` bytes: kind 73, a size of at least 119 within the bytes
// given and no smaller than the sum of its body, pattern, parameter and zero fields; for type 1086
// a positive point count whose points and parameter block lie inside the record and at least one
// body; for type 1082 a body count, bodies and a pattern inside the record. 1 with the view.
int stiPartCheck(const uint8_t* record, uint64_t available, StiPartView* view);

// What a part record holds, for the writer.
struct StiPartData {
    int32_t type;
    uint8_t colour;
    // Type 1086: the member's points, bleed percentages and mode.
    int32_t count;
    const double* xy;
    const uint32_t* attributes;
    int lower, upper, bleedMode;
    // The element bodies, and for type 1082 the pattern sub-record.
    int bodyCount;
    const uint8_t* const* bodies;
    const uint32_t* bodySizes;
    const uint8_t* pattern;
    uint32_t patternSize;
};
// A new part record, or null without memory or for another type. *size is its size.
uint8_t* stiPartBytes(const StiPartData* data, uint32_t* size);

// Bleed mode flags of the parameter block: 0x20000 for 1, 0x10000 for 0, none for -1.
uint32_t stiBleedFlags(int mode);
int stiBleedMode(uint32_t flags);
