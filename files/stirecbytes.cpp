// Stitch-object records, points blocks, parameter blocks, sub-records and part records as bytes.
#include "files/stirecbytes.h"

#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "files/eblkbytes.h"
#include "machine/mbytes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Buffers grow in steps of this many bytes.
const uint64_t kStep = 1024;
// Block sizes are stored in 32-bit fields, so nothing larger could be described.
const uint64_t kMaxSize = 0xFFFFFFFFull;

// Offsets of the points block's fields.
enum {
    // Bytes 0 to 5 hold the 16-bit kind and the 32-bit size. The part record starts the same way,
    // and stiBlockWalkNext relies on that to step over either.
    kPtAtColour = 6,
    kPtAtEntry = 7,
    kPtAtExit = 15,
    kPtAtGuideCount = 23,
    kPtAtGuidesAt = 25,
    kPtAtCount = 29,
    kPtAtLeadRun = 33,
    kPtAtPointsAt = 37,
    kPtAtLinkSize = 41,
    kPtAtLinkAt = 45,
};

// Offsets of the part record's fields.
enum {
    kPaAtPointsBegin = 6,
    kPaAtType = 10,
    kPaAtColour = 14,
    kPaAtBodiesSize = 15,
    kPaAtBodiesAt = 19,
    kPaAtBodyCount = 23,
    // stiPartBytes leaves this field zero, but stiPartCheck still adds its value to the sizes that
    // have to fit into the record.
    kPaAtZero = 25,
    kPaAtPatternSize = 35,
    kPaAtPatternAt = 39,
    kPaAtParamsSize = 43,
    kPaAtParamsAt = 47,
    kPaAtPointCount = 67,
    kPaAtPointsAt = 75,
};

// The integer an integer slot keeps: truncated, non-numbers as 0, saturated to 64 bits.
int64_t slotInteger(double value)
{
    // Infinities also become 0 here and are not saturated.
    if (!std::isfinite(value))
        return 0;
    // The limit lies a little below INT64_MAX (about 9.223e18), so the cast at the end stays in
    // range; casting a double outside the range is undefined.
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

void putPoint(uint8_t* at, uint32_t attribute, double x, double y)
{
    // Only the low byte of the attribute is kept. The coordinates follow unaligned at 1 and 5,
    // where stiPointAt reads them.
    at[0] = static_cast<uint8_t>(attribute);
    eblkPutFloat(at + 1, x);
    eblkPutFloat(at + 5, y);
}

} // namespace

// The first `size` bytes count as used from the start and are zero, so a header can be filled in
// later, in place. A size of 100 gets a capacity of 1024, a size of 3000 gets 3000.
int stiBytesBegin(StiBytes* bytes, uint64_t size)
{
    bytes->size = 0;
    bytes->capacity = size > kStep ? size : kStep;
    bytes->data = static_cast<uint8_t*>(std::calloc(1, bytes->capacity));
    if (!bytes->data)
        return 0;
    bytes->size = size;
    return 1;
}

// Appends a copy of `data`, or `size` zero bytes when `data` is null. Growing may move the buffer,
// so places in it should be kept as offsets and not as pointers. When 0 is returned the buffer is
// as it was.
int stiBytesAppend(StiBytes* bytes, const void* data, uint64_t size)
{
    if (bytes->size + size > kMaxSize)
        return 0;
    if (bytes->size + size > bytes->capacity) {
        // With 1000 bytes used of 1024 and 2000 to add, 3000 are needed and the capacity goes over
        // 2048 to 3072.
        uint64_t grown = bytes->capacity;
        while (bytes->size + size > grown)
            grown += kStep;
        uint8_t* larger = static_cast<uint8_t*>(std::realloc(bytes->data, grown));
        // A failed realloc leaves the old block alive and still owned by `bytes`, so the caller
        // has to free it as usual.
        if (!larger)
            return 0;
        // realloc does not clear what it adds. Without this, bytes reserved with null data would
        // hold leftovers.
        std::memset(larger + bytes->capacity, 0, grown - bytes->capacity);
        bytes->data = larger;
        bytes->capacity = grown;
    }
    if (data)
        std::memcpy(bytes->data + bytes->size, data, size);
    bytes->size += size;
    return 1;
}

// The reset fields make a second call harmless.
void stiBytesFree(StiBytes* bytes)
{
    std::free(bytes->data);
    bytes->data = nullptr;
    bytes->size = bytes->capacity = 0;
}

// Checks a record and works out where its areas lie: header, parameter block, sub-record, points
// area, further links, each found from the sizes of those before it. The view points into `record`
// and copies none of it, and it may be half filled when 0 is returned, so use it only after a 1.
int stiRecCheck(const uint8_t* record, uint64_t available, StiRecView* view)
{
    if (!record || available < kEblkStitchHeader || eblkGet16(record) != kEblkStitchKind)
        return 0;
    uint64_t size = eblkGet32(record + kStiAtSize);
    // Once the size fits the available bytes, the later tests need to compare with the size only.
    if (size < kEblkStitchHeader || size > available)
        return 0;
    std::memset(view, 0, sizeof(*view));
    view->size = static_cast<uint32_t>(size);
    view->flags = mbytesGet16(record + kStiAtFlags);
    view->kindWord = mbytesGet16(record + kStiAtKindWord);
    view->family = static_cast<int32_t>(eblkGet32(record + kStiAtFamily));
    view->type = static_cast<int32_t>(eblkGet32(record + kStiAtType));
    view->layer = record[kStiAtLayer];
    if (view->family == 0 || view->type == 0)
        return 0;
    uint64_t paramsSize = eblkGet32(record + kStiAtParamsSize);
    // A block longer than the known parameters is accepted, a shorter one is not, so `params` has
    // a whole parameter block behind it.
    if (paramsSize < kStiParamsSize || kEblkStitchHeader + paramsSize > size)
        return 0;
    view->params = record + kEblkStitchHeader;

    uint64_t subAt = kEblkStitchHeader + paramsSize;
    uint64_t subSize = eblkGet32(record + kStiAtSubSize);
    // A sub-record that fails these tests does not fail the whole record: `sub` stays null, but
    // its stated size still counts in finding the points area.
    if (subSize != 0 && subSize >= kStiSubHeader && subAt + subSize <= size &&
        eblkGet16(record + subAt) == kStiSubKind && eblkGet32(record + subAt + kSubAtSize) == subSize) {
        view->sub = record + subAt;
        view->subSize = static_cast<uint32_t>(subSize);
    }
    uint64_t pointsAt = subAt + subSize;
    // A stated size that leads past the end gives an empty points area. In a record of 1000 bytes,
    // a sub-record at 300 stating 900 bytes puts the area at 1200, which is drawn back to 1000
    // with no bytes left.
    if (pointsAt > size)
        pointsAt = size;
    uint64_t pointsBytes = eblkGet32(record + kStiAtPointsBytes);
    // The area is cut to the record: at 600 of 1000 bytes, a stated 500 becomes 400.
    view->pointsAt = pointsAt;
    view->pointsBytes = pointsBytes < size - pointsAt ? pointsBytes : size - pointsAt;
    view->pointsCount = static_cast<int32_t>(eblkGet32(record + kStiAtPointsCount));

    // Links beyond the 32 of the header lie behind the points area; only those present count.
    int64_t links = eblkGet16(record + kStiAtLinkCount);
    if (links < 0)
        links = 0;
    // Uses the points size as stated, not as cut. A points area that runs past the end thus leaves
    // no room for further links.
    uint64_t extraAt = pointsAt + pointsBytes;
    uint64_t extraRoom = extraAt < size ? (size - extraAt) / 2 : 0;
    // A link takes two bytes. With 10 bytes behind the points area there is room for 5, so a
    // stated count of 40 becomes 37.
    if (links > kEblkLinkSlots + int64_t(extraRoom))
        links = kEblkLinkSlots + int64_t(extraRoom);
    view->linkCount = static_cast<int16_t>(links);
    // The first 32 links are read from here and the rest from `extra`, which is null when the
    // record ends before them.
    view->links = record + kStiAtLinks;
    view->extra = extraAt < size ? record + extraAt : nullptr;
    return 1;
}

// The view has to come from a successful stiRecCheck on the same record; its cut points area is
// what keeps the walk inside the record.
void stiBlockWalkBegin(StiBlockWalk* walk, const uint8_t* record, const StiRecView* view)
{
    walk->record = record;
    walk->at = view->pointsAt;
    walk->end = view->pointsAt + view->pointsBytes;
    walk->left = view->pointsCount;
}

int stiBlockWalkNext(StiBlockWalk* walk, int* kind, uint64_t* offset, uint32_t* size)
{
    // Six bytes are the kind and the size. `at` does not pass `end`, so the unsigned difference
    // cannot wrap.
    if (walk->left <= 0 || walk->end - walk->at < 6)
        return 0;
    int k = eblkGet16(walk->record + walk->at);
    uint32_t s = eblkGet32(walk->record + walk->at + 2);
    // A kind other than these two needs only the six bytes and is handed out like the others, so
    // the caller can pass over it. The least size also makes sure that the walk moves forward.
    uint32_t least = k == kStiPointsKind ? kStiPointsHeader : k == kStiPartKind ? kStiPartHeader : 6;
    if (s < least || s > walk->end - walk->at) {
        // Without a usable size the next block cannot be found, so the walk ends for good and
        // later calls return 0 as well.
        walk->left = 0;
        return 0;
    }
    *kind = k;
    *offset = walk->at;
    *size = s;
    walk->at += s;
    walk->left--;
    return 1;
}

// Accepts a block when its header and points fit. Guides and the character link are optional: when
// they do not fit they are left out of the view and the block still passes. The view points into
// the block.
int stiPointsCheck(const uint8_t* block, uint64_t available, StiPointsView* view)
{
    if (!block || available < kStiPointsHeader || eblkGet16(block) != kStiPointsKind)
        return 0;
    uint64_t size = eblkGet32(block + 2);
    int32_t count = static_cast<int32_t>(eblkGet32(block + kPtAtCount));
    // The count is tested for being positive before it is made unsigned, where a negative one
    // would turn huge; the product is then formed in 64 bits.
    if (size < kStiPointsHeader || size > available || count < 1 ||
        kStiPointsHeader + uint64_t(kStiPointSize) * uint64_t(count) > size)
        return 0;
    std::memset(view, 0, sizeof(*view));
    view->colour = block[kPtAtColour];
    view->entryX = eblkGetFloat(block + kPtAtEntry);
    view->entryY = eblkGetFloat(block + kPtAtEntry + 4);
    view->exitX = eblkGetFloat(block + kPtAtExit);
    view->exitY = eblkGetFloat(block + kPtAtExit + 4);
    view->count = count;
    int32_t run = static_cast<int32_t>(eblkGet32(block + kPtAtLeadRun));
    // Limited to 0 to `count`, so a loop over the leading run stays inside the points.
    view->leadRun = run < 0 ? 0 : run > count ? count : run;
    view->points = block + kStiPointsHeader;
    uint64_t behind = kStiPointsHeader + uint64_t(kStiPointSize) * uint64_t(count);
    int16_t guides = eblkGet16(block + kPtAtGuideCount);
    uint64_t guideBytes = guides > 0 ? uint64_t(kStiGuidePairSize) * uint64_t(guides) : 0;
    // Guides are looked for directly behind the points, where stiPointsBytes puts them; the stored
    // offset is not used.
    if (guides > 0 && behind + guideBytes <= size) {
        view->guideCount = guides;
        view->guides = block + behind;
    }
    // The link lies behind the guides. When the guides do not fit, the link's place is past the
    // end too and it is dropped with them.
    if (eblkGet32(block + kPtAtLinkSize) != 0 && behind + guideBytes + kStiCharLinkSize <= size)
        view->charLink = block + behind + guideBytes;
    return 1;
}

// Makes no range check: `i` has to lie from 0 to below the count that stiPointsCheck gave.
void stiPointAt(const uint8_t* points, int i, uint8_t* attribute, double* x, double* y)
{
    const uint8_t* at = points + uint64_t(kStiPointSize) * uint64_t(i);
    *attribute = at[0];
    *x = eblkGetFloat(at + 1);
    *y = eblkGetFloat(at + 5);
}

// Reads the offsets that stiPointsBytes writes. The link needs kStiCharLinkSize bytes, which
// stiPointsCheck has made sure of for the `charLink` of its view.
void stiCharLinkRead(const uint8_t* link, StiCharLink* out)
{
    out->family = static_cast<int32_t>(eblkGet32(link));
    out->type = static_cast<int32_t>(eblkGet32(link + 4));
    out->kindWord = mbytesGet16(link + 8);
    out->character = eblkGet16(link + 10);
    out->piece = eblkGet16(link + 12);
    out->outline = eblkGet16(link + 14);
}

// Builds the block in one allocation in the order header, points, guides, character link, which
// stiPointsCheck relies on. The caller owns the result and releases it with free. Null, with a
// size of 0, for missing points or lack of memory.
uint8_t* stiPointsBytes(const StiPointsData* data, uint32_t* size)
{
    *size = 0;
    if (!data || data->count < 1 || !data->xy || !data->attributes)
        return nullptr;
    int32_t guides = data->guides && data->guideCount > 0 ? data->guideCount : 0;
    // The count field has 16 bits and is read back as signed, so guides beyond 32767 are dropped.
    if (guides > INT16_MAX)
        guides = INT16_MAX;
    uint64_t total = kStiPointsHeader + uint64_t(kStiPointSize) * uint64_t(data->count) +
                     uint64_t(kStiGuidePairSize) * uint64_t(guides) + (data->charLink ? kStiCharLinkSize : 0);
    if (total > kMaxSize)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(std::calloc(1, total));
    if (!block)
        return nullptr;
    mbytesPut16(block, kStiPointsKind);
    mbytesPut32(block + 2, total);
    block[kPtAtColour] = data->colour;
    eblkPutFloat(block + kPtAtEntry, data->entryX);
    eblkPutFloat(block + kPtAtEntry + 4, data->entryY);
    eblkPutFloat(block + kPtAtExit, data->exitX);
    eblkPutFloat(block + kPtAtExit + 4, data->exitY);
    mbytesPut32(block + kPtAtCount, data->count);
    mbytesPut32(block + kPtAtPointsAt, kStiPointsHeader);
    // The leading run ends at the last point that carries its bit; one that is only point 0 is
    // not kept.
    int32_t last = data->count - 1;
    while (last >= 0 && !(data->attributes[last] & kStiLeadRunBit))
        last--;
    // If the last point with the bit is number 4, the run is stored as 5. With the bit on point 0
    // alone, or on no point, it is stored as 0.
    mbytesPut32(block + kPtAtLeadRun, last > 0 ? last + 1 : 0);
    uint8_t* at = block + kStiPointsHeader;
    for (int32_t i = 0; i < data->count; i++, at += kStiPointSize)
        putPoint(at, data->attributes[i], data->xy[2 * i], data->xy[2 * i + 1]);
    if (guides > 0) {
        // Count and offset are written only when there are guides; otherwise both stay zero from
        // calloc. The link's fields below work the same way.
        mbytesPut16(block + kPtAtGuideCount, guides);
        mbytesPut32(block + kPtAtGuidesAt, at - block);
        for (int32_t i = 0; i < guides; i++, at += kStiGuidePairSize) {
            eblkPutFloat(at, data->guides[2 * i]);
            eblkPutFloat(at + 4, data->guides[2 * i + 1]);
        }
    }
    if (data->charLink) {
        mbytesPut32(block + kPtAtLinkSize, kStiCharLinkSize);
        mbytesPut32(block + kPtAtLinkAt, at - block);
        const StiCharLink& link = *data->charLink;
        mbytesPut32(at, link.family);
        mbytesPut32(at + 4, link.type);
        mbytesPut16(at + 8, link.kindWord);
        mbytesPut16(at + 10, link.character);
        mbytesPut16(at + 12, link.piece);
        mbytesPut16(at + 14, link.outline);
    }
    *size = static_cast<uint32_t>(total);
    return block;
}

// Apart from kind and size the block is zero, so its slots read as 0 and no flag is set. The
// caller frees it.
uint8_t* stiParamsNew()
{
    uint8_t* params = static_cast<uint8_t*>(std::calloc(1, kStiParamsSize));
    if (params) {
        mbytesPut16(params, kStiParamsKind);
        mbytesPut32(params + 2, kStiParamsSize);
    }
    return params;
}

// Decides how a slot is stored: 54 as one byte, the others listed as 16 bits, anything else as a
// float. stiSlotGet and stiSlotPut both ask here, so a change alters reading and writing together,
// and with them the meaning of blocks already stored.
int stiSlotIsInt(int at)
{
    switch (at) {
    case 22:
    case 24:
    case 54:
    case 67:
    case 69:
    case 71:
    case 73:
        return 1;
    default:
        return 0;
    }
}

double stiSlotGet(const uint8_t* params, int at)
{
    // Has to come before the general integer case, which would read the byte at 55 along with it.
    if (at == 54)
        return params[54];
    if (stiSlotIsInt(at))
        return eblkGet16(params + at);
    return eblkGetFloat(params + at);
}

void stiSlotPut(uint8_t* params, int at, double value)
{
    // Fractions are cut and only the low byte is kept: 2.9 is stored as 2, 300 as 44 and -1 as
    // 255.
    if (at == 54)
        params[54] = static_cast<uint8_t>(slotInteger(value));
    else if (stiSlotIsInt(at))
        mbytesPut16(params + at, slotInteger(value));
    else
        eblkPutFloat(params + at, value);
}

uint32_t stiParamsFlags(const uint8_t* params)
{
    // The flags follow directly behind the kind and the size.
    return eblkGet32(params + 6);
}

void stiParamsSetFlags(uint8_t* params, uint32_t flags)
{
    mbytesPut32(params + 6, flags);
}

// Wraps a copy of the payload in a sub-record header; the caller keeps the payload and owns the
// result. Item count and last item are stored only along with a payload. A null payload gives a
// bare header, which stiOutlinesArea refuses.
uint8_t* stiSubNew(const uint8_t* payload, uint32_t payloadSize, int16_t items, uint32_t lastItemAt)
{
    uint64_t total = uint64_t(kStiSubHeader) + (payload ? payloadSize : 0);
    if (total > kMaxSize)
        return nullptr;
    uint8_t* sub = static_cast<uint8_t*>(std::calloc(1, total));
    if (!sub)
        return nullptr;
    mbytesPut16(sub, kStiSubKind);
    mbytesPut32(sub + kSubAtSize, total);
    mbytesPut32(sub + kSubAtHeaderSize, kStiSubHeader);
    if (payload && payloadSize) {
        std::memcpy(sub + kStiSubHeader, payload, payloadSize);
        mbytesPut32(sub + kSubAtPayloadSize, payloadSize);
        mbytesPut32(sub + kSubAtPayloadAt, kStiSubHeader);
        mbytesPut16(sub + kSubAtItems, items);
        mbytesPut32(sub + kSubAtLastItem, lastItemAt);
    }
    return sub;
}

// Gives the payload's range as offsets from `sub`. The outputs are set only when 1 is returned.
int stiOutlinesArea(const uint8_t* sub, uint64_t available, uint64_t* at, uint64_t* end, int* items)
{
    if (!sub || available < kStiSubHeader || eblkGet16(sub) != kStiSubKind)
        return 0;
    uint64_t total = eblkGet32(sub + kSubAtSize);
    uint64_t header = eblkGet32(sub + kSubAtHeaderSize);
    uint64_t payloadSize = eblkGet32(sub + kSubAtPayloadSize);
    uint64_t payloadAt = eblkGet32(sub + kSubAtPayloadAt);
    int count = eblkGet16(sub + kSubAtItems);
    // The payload has to end exactly where the record ends. stiPatternReadRows is less strict and
    // allows bytes behind it.
    if (total > available || header == 0 || header >= total || payloadSize == 0 || count <= 0 ||
        payloadAt + payloadSize != total || payloadAt < kStiSubHeader)
        return 0;
    *at = payloadAt;
    *end = total;
    *items = count;
    return 1;
}

// Lays a pattern out as the fixed image, then the needle counts of all rows, then the needles row
// by row as pairs of floats. The caller frees the result; stiPatternReadRows reads it back once it
// is wrapped in a sub-record.
uint8_t* stiPatternPayload(const PatternRecord* pattern, uint32_t* size)
{
    *size = 0;
    if (!pattern)
        return nullptr;
    int rows = pattern->rowCount > 0 ? pattern->rowCount : 0;
    // A missing, empty or overlong row counts as having no needles. Sizing and writing both use
    // this function, so the bytes written match the bytes allocated.
    auto counted = [&](int i) -> int32_t {
        const Path* row = pattern->rows ? pattern->rows[i] : nullptr;
        if (!row || !row->points || row->count < 1 || row->count > kStiMaxRowNeedles)
            return 0;
        return row->count;
    };
    uint64_t needles = 0;
    for (int i = 0; i < rows; i++)
        needles += uint64_t(counted(i));
    // Rows of 4, 0 and 2 needles take 6 bytes of counts and 48 bytes of needles behind the image.
    uint64_t total = kStiPatternImage + 2ull * uint64_t(rows) + 8ull * needles;
    uint8_t* payload = static_cast<uint8_t*>(std::calloc(1, total));
    if (!payload)
        return nullptr;
    // The image field by field: the four bytes at 270 stood for a pointer and stay zero.
    mbytesPut32(payload, pattern->id);
    std::memcpy(payload + 4, pattern->name, sizeof(pattern->name));
    eblkPutFloat(payload + 260, pattern->rowPitch);
    eblkPutFloat(payload + 264, pattern->width);
    mbytesPut16(payload + 268, pattern->rowCount);
    uint8_t* counts = payload + kStiPatternImage;
    uint8_t* at = counts + 2 * rows;
    for (int i = 0; i < rows; i++) {
        int32_t n = counted(i);
        mbytesPut16(counts + 2 * i, n);
        const Path* row = n ? pattern->rows[i] : nullptr;
        for (int32_t k = 0; k < n; k++, at += 8) {
            eblkPutFloat(at, row->points[k].x);
            // The y of the row's first needle is written for all of them, as the reader gives a
            // whole row one y.
            eblkPutFloat(at + 4, row->points[0].y);
        }
    }
    *size = static_cast<uint32_t>(total);
    return payload;
}

// Rebuilds the pattern from a sub-record's payload and reports the range behind the rows, where
// guides may follow. The counts are added up and held against the payload before anything is
// allocated. The caller owns the pattern; after a null result the range and the guide count are 0.
PatternRecord* stiPatternReadRows(const uint8_t* sub, uint64_t available, uint64_t* guidesAt,
                                  uint64_t* guidesEnd, int* guideCount)
{
    *guidesAt = *guidesEnd = 0;
    *guideCount = 0;
    if (!sub || available < kStiSubHeader || eblkGet16(sub) != kStiSubKind)
        return nullptr;
    uint64_t total = eblkGet32(sub + kSubAtSize);
    uint64_t header = eblkGet32(sub + kSubAtHeaderSize);
    uint64_t payloadSize = eblkGet32(sub + kSubAtPayloadSize);
    uint64_t payloadAt = eblkGet32(sub + kSubAtPayloadAt);
    if (total > available || total <= header || payloadSize < kStiPatternImage ||
        payloadAt + payloadSize > total)
        return nullptr;
    const uint8_t* image = sub + payloadAt;
    char name[256];
    // The name field has 256 bytes; the last is not taken, so a name that fills the field still
    // ends in a zero.
    std::memcpy(name, image + 4, 255);
    name[255] = 0;
    float pitch = eblkGetFloat(image + 260);
    float width = eblkGetFloat(image + 264);
    int rows = eblkGet16(image + 268);
    // Written as "not at least", so that a NaN is refused as well, which a plain "less than" would
    // let through. Negative values of sufficient size pass, and two rows are the minimum.
    if (!(std::fabs(pitch) >= 0.05f) || !(std::fabs(width) >= 0.05f) || rows <= 1 ||
        kStiPatternImage + 2ull * uint64_t(rows) > payloadSize)
        return nullptr;
    const uint8_t* counts = image + kStiPatternImage;
    uint64_t needles = 0;
    for (int i = 0; i < rows; i++) {
        int16_t n = eblkGet16(counts + 2 * i);
        // A negative count is taken as no needles, both here and in the loop below. The two have
        // to agree, or rows would be read from the wrong place.
        needles += n > 0 ? uint64_t(n) : 0;
    }
    uint64_t used = kStiPatternImage + 2ull * uint64_t(rows) + 8ull * needles;
    if (needles == 0 || used > payloadSize)
        return nullptr;
    PatternRecord* pattern = patternNew(name, 0, pitch, width, rows);
    if (!pattern)
        return nullptr;
    const uint8_t* at = counts + 2 * rows;
    for (int i = 0; i < rows; i++) {
        int16_t n = eblkGet16(counts + 2 * i);
        Path* old = pattern->rows[i];
        // A replacement row takes over the type and attribute of the row that patternNew made.
        int32_t type = old ? old->type : 0;
        int16_t attribute = old ? old->attribute : 0;
        Path* row = nullptr;
        if (n > 0) {
            PathPoint* points = static_cast<PathPoint*>(std::calloc(size_t(n), sizeof(PathPoint)));
            if (points) {
                // The y of the first needle serves the whole row; the others' are skipped.
                float y = eblkGetFloat(at + 4);
                for (int k = 0; k < n; k++) {
                    points[k].x = eblkGetFloat(at + 8 * k);
                    points[k].y = y;
                }
                row = pathFromPoints(points, n, type, attribute);
                std::free(points);
            }
            // Stands outside the allocation test on purpose: even when a row could not be built,
            // the next one has to start at its own needles.
            at += 8 * n;
        }
        // A row without needles, or whose needles could not be had, stays empty.
        if (!row && old) {
            pathDeletePoints(old, 0, old->count);
            continue;
        }
        if (row) {
            // The old row is released only once its replacement exists.
            pathFree(old);
            pattern->rows[i] = row;
        }
    }
    *guidesAt = payloadAt + used;
    *guidesEnd = payloadAt + payloadSize;
    *guideCount = eblkGet16(sub + kSubAtItems);
    // The guide range is what the payload holds behind the last needle and may be empty. The count
    // is passed on as stored, without being compared with that range.
    return pattern;
}

// Checks a part record of one of two types: multi-pattern parts carry a pattern, bleeds carry
// points and a parameter block, and both carry bodies. The view points into the record and may be
// half filled when 0 is returned.
int stiPartCheck(const uint8_t* record, uint64_t available, StiPartView* view)
{
    if (!record || available < kStiPartHeader || eblkGet16(record) != kStiPartKind)
        return 0;
    uint64_t size = eblkGet32(record + 2);
    if (size < kStiPartHeader || size > available)
        return 0;
    uint64_t bodiesSize = eblkGet32(record + kPaAtBodiesSize);
    uint64_t patternSize = eblkGet32(record + kPaAtPatternSize);
    uint64_t paramsSize = eblkGet32(record + kPaAtParamsSize);
    // Summed in 64 bits, so four large 32-bit values cannot wrap round to a small total.
    if (bodiesSize + patternSize + paramsSize + eblkGet32(record + kPaAtZero) > size)
        return 0;
    std::memset(view, 0, sizeof(*view));
    view->size = static_cast<uint32_t>(size);
    view->type = static_cast<int32_t>(eblkGet32(record + kPaAtType));
    view->colour = record[kPaAtColour];
    view->bodyCount = eblkGet16(record + kPaAtBodyCount);
    uint64_t bodiesAt = eblkGet32(record + kPaAtBodiesAt);
    if (view->bodyCount < 1 || bodiesAt < kStiPartHeader || bodiesAt >= size)
        return 0;
    view->bodies = record + bodiesAt;
    // Reaches to the end of the record and not just over the stated bodies, so in a record from
    // stiPartBytes it takes in the pattern that follows them. A reader has to stop after
    // `bodyCount` bodies.
    view->bodiesBytes = size - bodiesAt;
    if (view->type == kStiPartMultiPattern) {
        uint64_t patternAt = eblkGet32(record + kPaAtPatternAt);
        if (bodiesSize == 0 || patternSize == 0 || patternAt < kStiPartHeader ||
            patternAt + patternSize > size)
            return 0;
        view->pattern = record + patternAt;
        view->patternBytes = patternSize;
        return 1;
    }
    if (view->type == kStiPartBleeds) {
        int32_t count = static_cast<int32_t>(eblkGet32(record + kPaAtPointCount));
        uint64_t pointsAt = eblkGet32(record + kPaAtPointsBegin);
        uint64_t paramsAt = eblkGet32(record + kPaAtParamsAt);
        // The points are found through the field at 6, not the one at 75; stiPartBytes sets both
        // to the same place.
        if (count < 1 || pointsAt < kStiPartHeader ||
            pointsAt + uint64_t(kStiPointSize) * uint64_t(count) > size || paramsAt < kStiPartHeader ||
            paramsAt + kStiParamsSize > size)
            return 0;
        view->pointCount = count;
        view->points = record + pointsAt;
        view->params = record + paramsAt;
        return 1;
    }
    return 0;
}

// Writes the record in one allocation. Bleeds are laid out as header, points, parameter block,
// bodies; multi-pattern parts as header, bodies, pattern. Bodies and pattern are copied, and the
// caller frees the result.
uint8_t* stiPartBytes(const StiPartData* data, uint32_t* size)
{
    *size = 0;
    if (!data || data->bodyCount < 1 || !data->bodies || !data->bodySizes)
        return nullptr;
    bool bleeds = data->type == kStiPartBleeds;
    // Each type needs its own data: bleeds need at least one point with coordinates and
    // attributes, a multi-pattern part needs a pattern that is not empty. Any other type is
    // refused.
    if (bleeds ? data->count < 1 || !data->xy || !data->attributes
               : data->type != kStiPartMultiPattern || !data->pattern || !data->patternSize)
        return nullptr;
    uint64_t bodies = 0;
    for (int i = 0; i < data->bodyCount; i++)
        bodies += data->bodySizes[i];
    uint64_t points = bleeds ? uint64_t(kStiPointSize) * uint64_t(data->count) : 0;
    uint64_t params = bleeds ? kStiParamsSize : 0;
    uint64_t total = kStiPartHeader + points + params + bodies + (bleeds ? 0 : data->patternSize);
    if (total > kMaxSize)
        return nullptr;
    uint8_t* record = static_cast<uint8_t*>(std::calloc(1, total));
    if (!record)
        return nullptr;
    mbytesPut16(record, kStiPartKind);
    mbytesPut32(record + 2, total);
    mbytesPut32(record + kPaAtPointsBegin, kStiPartHeader);
    mbytesPut32(record + kPaAtType, data->type);
    record[kPaAtColour] = data->colour;
    uint8_t* at = record + kStiPartHeader;
    if (bleeds) {
        mbytesPut32(record + kPaAtPointCount, data->count);
        mbytesPut32(record + kPaAtPointsAt, kStiPartHeader);
        for (int32_t i = 0; i < data->count; i++, at += kStiPointSize)
            putPoint(at, data->attributes[i], data->xy[2 * i], data->xy[2 * i + 1]);
        // The parameter block is built in place, in memory that calloc has zeroed; only the two
        // limits and the mode flags are set.
        mbytesPut16(at, kStiParamsKind);
        mbytesPut32(at + 2, kStiParamsSize);
        stiSlotPut(at, 67, data->lower);
        stiSlotPut(at, 69, data->upper);
        stiParamsSetFlags(at, stiBleedFlags(data->bleedMode));
        mbytesPut32(record + kPaAtParamsSize, kStiParamsSize);
        mbytesPut32(record + kPaAtParamsAt, at - record);
        at += kStiParamsSize;
    }
    // `at` stands behind the parameter block for bleeds and directly behind the header for a
    // multi-pattern part.
    mbytesPut32(record + kPaAtBodiesAt, at - record);
    mbytesPut32(record + kPaAtBodiesSize, bodies);
    mbytesPut16(record + kPaAtBodyCount, data->bodyCount);
    for (int i = 0; i < data->bodyCount; i++) {
        std::memcpy(at, data->bodies[i], data->bodySizes[i]);
        at += data->bodySizes[i];
    }
    if (!bleeds) {
        mbytesPut32(record + kPaAtPatternAt, at - record);
        mbytesPut32(record + kPaAtPatternSize, data->patternSize);
        std::memcpy(at, data->pattern, data->patternSize);
    }
    *size = static_cast<uint32_t>(total);
    return record;
}

// Modes other than 0 and 1 set no flag and come back from stiBleedMode as -1.
uint32_t stiBleedFlags(int mode)
{
    return mode == 1 ? 0x20000u : mode == 0 ? 0x10000u : 0;
}

// The bit of mode 1 is tested first, so it wins when both are set.
int stiBleedMode(uint32_t flags)
{
    return flags & 0x20000u ? 1 : flags & 0x10000u ? 0 : -1;
}
