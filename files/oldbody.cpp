// The body of an older stitch file: section readers and writers, linking, the whole-design reader
// and writer.
#include "files/oldbody.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/fileutil.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/stitchkind.h"
#include "files/oldfile.h"
#include "files/oldpack.h"
#include "library/libentryblock.h"
#include "machine/mbytes.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

namespace
{

// Shared by the readers and writers here rather than kept per call. Both places that use it test
// for null first, so without a hook the warnings are skipped.
OldWarningFn gWarning = nullptr;

// Stands in when no trace hook is set, so gTrace3 and gTrace4 can be called without a null test.
int traceNone(const char*, ...)
{
    return 0;
}
OldTraceFn gTrace3 = traceNone;
OldTraceFn gTrace4 = traceNone;

// Record and block sizes.
enum {
    // Shared by node and object records. The last field used ends at byte 38 in a node and at byte
    // 50 in an object; the rest is written as zeros.
    kRecordHead = 64,
    // The path fields end at byte 16, but the points start at 26, so the ten bytes between are
    // written as zeros and ignored on reading.
    kPathHead = 26,
    // x and y as 4-byte floats, the kind byte and one byte that is written as zero: 4 + 4 + 1 + 1.
    kPointBytes = 10,
    kPartHead = 38,
    kParamRecord = 128,
    // Only the version word at the start of this head is used.
    kParamHead = 64,
    // One more than the 20 table entries they fill: records 0 and 1 both go to entry 0, so on
    // reading record 1 wins.
    kParamRecords = 21,
    kFontBlock = 22,
    kBackgroundHead = 30,
    // The item count sits at byte 4. The first link word follows at byte 8 and is not part of this
    // size.
    kListHead = 8,
    // Written into font blocks, and also the lowest version whose values readFont accepts.
    kFontVersion = 10,
    kParamVersion = 11,
};

// Table entries that the 21 parameter records fill, in file order.
const int kParamEntries[kParamRecords] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8, 9,
                                          10, 11, 12, 13, 14, 15, 18, 19, 16, 17};

// Truncation toward zero that saturates, NaN as 0.
int32_t truncInt(float value)
{
    // NaN fails both comparisons below and would reach the cast, where converting it to an integer
    // is undefined.
    if (std::isnan(value))
        return 0;
    // As a float this constant is 2147483648, one more than INT32_MAX. The largest float below it
    // is 2147483520, which the cast can hold.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A coordinate clamped to 0..limit, NaN as 0.
float clampTo(float value, float limit)
{
    // Infinity passes this test and is cut to the limit below.
    if (std::isnan(value) || value < 0)
        return 0;
    return value > limit ? limit : value;
}

// Keeps the kind and holds x to 0..width and y to 0..height: with a width of 100, x = 130 becomes
// 100 and x = -4 becomes 0.
PathPoint clampPoint(PathPoint p, float width, float height)
{
    PathPoint out = p;
    out.x = clampTo(p.x, width);
    out.y = clampTo(p.y, height);
    // The file's point records have no place for the flags, so a point that came from one starts
    // with them at 0.
    out.flags = 0;
    return out;
}

// Both the progress block and its step callback may be null. Callers pass a text when a section
// starts and null for the percentages that follow.
void step(const OldProgress* progress, const char* text, int percent)
{
    if (progress && progress->step)
        progress->step(text, percent);
}

// ---------------------------------------------------------------- reading

// Absolute byte range of one section, cut to the file.
struct Window {
    // The range is half open and start is never beyond end, so a section that begins after the
    // file's end becomes an empty window at the end.
    uint64_t start;
    uint64_t end;
};

// A node whose users are still positions in the object list, because the objects are read after
// the nodes. linkItems turns the positions into pointers.
struct RawNode {
    PathNode* node;
    // Set only when an index block was read, which keeps a missing or damaged block apart from one
    // with no entries.
    bool hasUsers;
    std::vector<int16_t> users;
};

// An object whose outlines and reference nodes are still positions in the node list. The flags
// tell whether each index block could be read.
struct RawObject {
    EngObject* object;
    bool hasOutlines, hasRefs;
    std::vector<int16_t> outlines, refs;
};

// The state of one read. It owns the nodes and objects collected so far, until linkItems hands
// them on or freeReadItems frees them.
struct Body {
    const uint8_t* data;
    uint64_t size;
    // Lenient reading mostly goes on with zeros where a strict one fails: short heads decode as
    // zeros and a broken list simply ends.
    bool lenient;
    const OldProgress* progress;
    // Off while a part's own path list is read, so that percentages come from the outer node and
    // object lists only.
    bool perItem = true;
    // Starts at the file size. Offsets may point several records at the same bytes, so this caps
    // the total: in a 1000-byte file, a second use of the same 600-byte block is refused.
    uint64_t budget; // bytes that blocks may still decode to
    std::vector<RawNode> nodes;
    std::vector<RawObject> objects;

    // The sum is made in 64 bits so that a large offset and size cannot wrap. In a 1000-byte file,
    // offset 900 with size 300 gives 900..1000.
    Window window(OldSection s) const
    {
        const uint64_t start = std::min<uint64_t>(s.offset, size);
        return Window{start, std::min<uint64_t>(uint64_t(s.offset) + s.size, size)};
    }
    // Copies n bytes at `at` into out as far as they lie in the window, zeros for the rest; true
    // when all were there.
    bool take(const Window& w, uint64_t at, void* out, uint64_t n) const
    {
        // A position outside the window copies nothing. With a window of 100..120, asking for 8
        // bytes at 116 copies 4 and zeros the other 4.
        const uint64_t have = at >= w.start && at < w.end ? std::min<uint64_t>(n, w.end - at) : 0;
        if (have)
            std::memcpy(out, data + at, have);
        // The zeroed tail is what lets lenient callers decode a short head without touching
        // uninitialised bytes.
        std::memset(static_cast<uint8_t*>(out) + have, 0, n - have);
        return have == n;
    }
    bool inside(const Window& w, uint64_t at, uint64_t n) const
    {
        // Subtracting from the end instead of adding n to the position keeps a huge n from
        // wrapping past the test. A position at the very end passes only with n = 0.
        return at >= w.start && at <= w.end && n <= w.end - at;
    }
    bool spend(uint64_t n)
    {
        // A refused request leaves the budget as it was, so a smaller block later may still fit.
        if (n > budget)
            return false;
        budget -= n;
        return true;
    }
};

// Reads a list frame at `start`, calling item(position) for each item until it answers false.
// -1 when the frame is malformed (a link word that cannot be read, or that does not move forward);
// the lenient reading ends the list there instead.
template <class ItemFn> int readList(Body& b, const Window& w, uint64_t start, const char* text, ItemFn item)
{
    uint8_t head[kListHead + 4];
    if (!b.take(w, start, head, kListHead) && !b.lenient)
        return -1;
    // Without the first link word there is nothing to follow, so a lenient reading takes the list
    // as empty.
    if (!b.take(w, start + kListHead, head + kListHead, 4))
        return b.lenient ? 0 : -1;
    // Used for percentages alone. The links decide how many items are read, whatever this count
    // says.
    const uint64_t count = mbytesGet32(head + 4);
    // Link positions are relative to the start of the frame, and the item belonging to a link word
    // begins 4 bytes after that word.
    uint64_t linkAt = kListHead;
    uint64_t link = mbytesGet32(head + kListHead);
    uint64_t done = 0;
    if (text)
        step(b.progress, text, 0);
    // A nonzero word means that an item follows it, and its value is the position of the next link
    // word. The word after the last item is 0.
    while (link != 0) {
        // An item that cannot be read ends the list without an error: the items before it stay and
        // the result is still 0.
        if (!item(start + linkAt + 4))
            break;
        ++done;
        // Held to 100 because the links may lead to more items than the count states.
        if (text && b.perItem && count > 0)
            step(b.progress, nullptr, static_cast<int>(std::min<uint64_t>(done * 100 / count, 100)));
        // A link must pass at least its own word. This makes each round move forward, so links
        // that form a loop cannot keep the reader here for ever.
        if (link < linkAt + 4)
            return b.lenient ? 0 : -1;
        linkAt = link;
        uint8_t word[4];
        if (!b.take(w, start + linkAt, word, 4))
            return b.lenient ? 0 : -1;
        link = mbytesGet32(word);
    }
    return 0;
}

// A path block; null for a short head, no points, points beyond the window or no memory.
Path* readPath(Body& b, const Window& w, uint64_t at)
{
    uint8_t h[kPathHead];
    // Strict in both modes: a path with a short head is dropped even in a lenient reading.
    if (!b.take(w, at, h, kPathHead))
        return nullptr;
    const uint64_t count = mbytesGet32(h + 12);
    const uint64_t bytes = count * kPointBytes;
    // The order matters: the range is checked before the budget is charged, and the product is in
    // 64 bits, so a count near the 32-bit limit cannot wrap to a small size.
    if (count == 0 || count > INT32_MAX || !b.inside(w, at + kPathHead, bytes) || !b.spend(bytes))
        return nullptr;
    Path* path = pathNewWithCount(static_cast<int32_t>(count), mbytesGet16(h + 4),
                                  static_cast<int16_t>(mbytesGet16(h + 6)));
    if (!path)
        return nullptr;
    path->shapeParam = static_cast<int32_t>(mbytesGet32(h + 8));
    // The points are read straight from the file bytes, which is allowed only because the test
    // above proved that the whole block lies in the window.
    const uint8_t* p = b.data + at + kPathHead;
    for (uint64_t i = 0; i < count; ++i, p += kPointBytes)
        path->points[i] = PathPoint{mbytesGetFloat(p), mbytesGetFloat(p + 4), p[8], 0};
    return path;
}

// An index block; false (no block) for a stated length below 8 or one beyond the window.
bool readIndex(Body& b, const Window& w, uint64_t at, std::vector<int16_t>* out)
{
    uint8_t word[6];
    if (!b.take(w, at, word, 4))
        return false;
    // The length counts the whole block: 4 bytes for itself, 2 for the count and 2 per entry. So 8
    // is a block with a single entry.
    const uint64_t length = mbytesGet32(word);
    if (length < 8 || !b.inside(w, at, length) || !b.take(w, at, word, 6))
        return false;
    // The smaller of the stated count and what the length has room for: length 10 with a count of
    // 5 gives (10 - 6) / 2 = 2 entries.
    const uint64_t count = std::min<uint64_t>(mbytesGet16(word + 4), (length - 6) / 2);
    if (!b.spend(2 * count))
        return false;
    out->resize(count);
    // Entries are signed, so 0xFFFF becomes -1, the mark writeIndex leaves for an item without a
    // position. resolve skips negative entries.
    for (uint64_t i = 0; i < count; ++i)
        (*out)[i] = static_cast<int16_t>(mbytesGet16(b.data + at + 6 + 2 * i));
    return true;
}

// A parameter record into the parameters; the bytes it spans. A short read zeroes them.
uint64_t readParams(Body& b, const Window& w, uint64_t at, StitchParams* p)
{
    uint8_t r[kParamRecord];
    // With not even the length word there, the result is 0 and the caller's position stays where
    // it is.
    if (!b.take(w, at, r, 4)) {
        std::memset(p, 0, sizeof *p);
        return 0;
    }
    // Caps the copy and also the step to the next record: a stated length of 200 moves the caller
    // by 128 bytes.
    const uint64_t length = std::min<uint64_t>(mbytesGet32(r), kParamRecord);
    if (!b.take(w, at, r, length)) {
        std::memset(p, 0, sizeof *p);
        return length;
    }
    // Fields beyond a shorter record read as zero. With a length of 64, for example, the floats up
    // to runStitchLength are taken and everything from staggerCount on is 0.
    std::memset(r + length, 0, kParamRecord - length);
    p->maxStitchLength = mbytesGetFloat(r + 8);
    p->minStitchLength = mbytesGetFloat(r + 12);
    p->stitchLength = mbytesGetFloat(r + 16);
    p->randomLow = mbytesGetFloat(r + 20);
    p->randomHigh = mbytesGetFloat(r + 24);
    p->angle = mbytesGetFloat(r + 28);
    p->spacing = mbytesGetFloat(r + 32);
    p->extraLength1 = mbytesGetFloat(r + 36);
    p->extraLength2 = mbytesGetFloat(r + 40);
    p->extraValue1 = mbytesGetFloat(r + 44);
    p->extraValue2 = mbytesGetFloat(r + 48);
    p->compensation = mbytesGetFloat(r + 52);
    p->extraValue3 = mbytesGetFloat(r + 56);
    p->runStitchLength = mbytesGetFloat(r + 60);
    p->staggerCount = static_cast<int16_t>(mbytesGet16(r + 64));
    p->splitLongStitches = mbytesGet16(r + 66);
    p->extraValue4 = mbytesGetFloat(r + 68);
    p->extraValue5 = mbytesGetFloat(r + 72);
    p->extraOption1 = static_cast<int32_t>(mbytesGet32(r + 76));
    p->mode = static_cast<int32_t>(mbytesGet32(r + 80));
    p->extraOption2 = static_cast<int32_t>(mbytesGet32(r + 84));
    p->extraOption3 = static_cast<int32_t>(mbytesGet32(r + 88));
    // Bytes 92 to 107 are skipped here and left zero by writeParams. The version word at byte 4 is
    // not looked at either.
    p->extraFlag = mbytesGet16(r + 108);
    return length;
}

// A font block into one group of four values; the position after it. A block without its tag
// leaves the group and the position as they are.
uint64_t readFont(Body& b, const Window& w, uint64_t at, int32_t* group)
{
    uint8_t f[kFontBlock];
    if (!b.take(w, at, f, 6)) {
        // In a lenient reading the group keeps its earlier values when the block is missing.
        if (!b.lenient)
            std::fill(group, group + 4, 0);
        return at;
    }
    if (std::memcmp(f, "TSNF", 4) != 0)
        return at;
    // The position moves by this full length even when it exceeds the 22 bytes decoded, so a
    // longer block is stepped over correctly.
    const uint64_t length = mbytesGet16(f + 4);
    const uint64_t n = std::min<uint64_t>(length, kFontBlock);
    if (!b.take(w, at, f, n)) {
        // The tag was there but the block is cut off. The values are cleared in both modes, and
        // the position still moves on.
        std::fill(group, group + 4, 0);
        return at + length;
    }
    std::memset(f + n, 0, kFontBlock - n);
    // A lower version leaves the group untouched. A block of 16 bytes has room for just the first
    // value, so the other three come out as 0 from the cleared buffer.
    if (mbytesGet32(f + 6) >= kFontVersion)
        for (int i = 0; i < 4; ++i)
            group[i] = mbytesGet16(f + 14 + 2 * i);
    return at + length;
}

// A part block; null for a short head, a malformed path list or no memory.
ObjectPart* readPart(Body& b, const Window& w, uint64_t at)
{
    uint8_t h[kPartHead];
    // A lenient reading turns a short head into zeros for the missing fields, so it may end up
    // with an empty part instead of none.
    if (!b.take(w, at, h, kPartHead) && !b.lenient)
        return nullptr;
    ObjectPart* part = partNew();
    if (!part)
        return nullptr;
    part->type = mbytesGet16(h + 4);
    // The file holds left, right, top, bottom, while the rectangle takes top before right; hence
    // offset 14 is read before offset 10.
    part->rect = EngRect{truncInt(mbytesGetFloat(h + 6)), truncInt(mbytesGetFloat(h + 14)),
                         truncInt(mbytesGetFloat(h + 10)), truncInt(mbytesGetFloat(h + 18))};
    // Offsets count from the start of the part. The sizes only tell whether a block is present,
    // since the list and the parameter record carry their own extent.
    const uint32_t pathsAt = mbytesGet32(h + 22), pathsSize = mbytesGet32(h + 26);
    const uint32_t paramsAt = mbytesGet32(h + 30), paramsSize = mbytesGet32(h + 34);
    if (pathsSize != 0) {
        ItemList* paths = nullptr;
        const bool perItem = b.perItem;
        b.perItem = false;
        // The list is made with the first readable path, so a part without one keeps a null list.
        // A bad path ends the list but keeps those before it.
        const int read = readList(b, w, at + pathsAt, nullptr, [&](uint64_t pos) {
            Path* path = readPath(b, w, pos);
            if (!path)
                return false;
            if (!paths)
                paths = pathListNew(nullptr);
            if (!paths || !pathListAppend(paths, path)) {
                // The list did not take the path, so it is still ours to free.
                pathFree(path);
                return false;
            }
            return true;
        });
        b.perItem = perItem;
        // Reached in strict reading only, since readList never answers -1 to a lenient one. The
        // paths collected so far go with the part.
        if (read < 0) {
            pathListFree(paths, pathFree);
            partFree(part);
            return nullptr;
        }
        part->paths = paths;
    }
    // With size 0 the part keeps the values that partNew gave it. A record that is present but cut
    // short zeroes them instead.
    if (paramsSize != 0)
        readParams(b, w, at + paramsAt, &part->params);
    return part;
}

// Collects one node record, with its blocks at offsets from the record's start. A node whose path
// cannot be read is still added: index blocks name nodes by position, so leaving one out would
// shift all later ones.
bool readNode(Body& b, const Window& w, uint64_t at)
{
    uint8_t h[kRecordHead];
    if (!b.take(w, at, h, kRecordHead) && !b.lenient)
        return false;
    PathNode* node = nodeNew();
    if (!node)
        return false;
    node->state = static_cast<int16_t>(mbytesGet16(h + 4));
    node->rect = EngRect{truncInt(mbytesGetFloat(h + 6)), truncInt(mbytesGetFloat(h + 14)),
                         truncInt(mbytesGetFloat(h + 10)), truncInt(mbytesGetFloat(h + 18))};
    if (mbytesGet32(h + 22) > 0)
        node->path = readPath(b, w, at + mbytesGet32(h + 26));
    RawNode raw{node, false, {}};
    if (mbytesGet32(h + 30) > 0) {
        // Only the positions are kept for now; the objects they name have not been read yet.
        raw.hasUsers = readIndex(b, w, at + mbytesGet32(h + 34), &raw.users);
        if (!raw.hasUsers && b.lenient)
            gTrace4("STI_INDEXES Damaged, i = %d, pObj = 0x%08x; pObj->hStiInfo = 0x%08x\n",
                    static_cast<int>(b.nodes.size()),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(node)),
                    static_cast<unsigned>(at + mbytesGet32(h + 34)));
    }
    // From here b owns the node, and freeReadItems is what releases it if the read fails.
    b.nodes.push_back(std::move(raw));
    return true;
}

// The library block: its stated length read whole, made into the object's block.
void readLibrary(Body& b, const Window& w, uint64_t at, EngObject* object)
{
    uint8_t word[4];
    if (!b.take(w, at, word, 4))
        return;
    const uint64_t length = mbytesGet32(word);
    // The length counts from the length word itself, so the range test and the budget cover the
    // word too.
    if (!b.inside(w, at, length) || !b.spend(length))
        return;
    LibBlock* block = libEntryToBlock(b.data + at, static_cast<size_t>(length));
    if (!block)
        return;
    // The old contents go first, because the assignment below overwrites the only pointers to
    // them.
    libBlockClear(&object->block);
    object->block = *block;
    // The struct copy took over whatever the block points to, so only the shell is freed. Clearing
    // it as well would release what the object now holds.
    std::free(block);
}

// Collects one object record. Five (size, offset) pairs say which blocks it has; a block that
// fails to decode is left out without dropping the object, so that object positions stay in step.
bool readObject(Body& b, const Window& w, uint64_t at)
{
    uint8_t h[kRecordHead];
    if (!b.take(w, at, h, kRecordHead) && !b.lenient)
        return false;
    const uint32_t primary = mbytesGet32(h + 8), secondary = mbytesGet32(h + 16);
    const uint32_t outlines = mbytesGet32(h + 26), refs = mbytesGet32(h + 34), library = mbytesGet32(h + 42);
    // An object with no blocks at all ends the object list here. The objects before it are kept,
    // and readList still reports success.
    if (primary == 0 && secondary == 0 && outlines == 0 && refs == 0 && library == 0) {
        if (gWarning)
            gWarning(b.progress ? b.progress->strings : nullptr, kOldWarnCaption,
                     b.lenient ? 0 : kOldWarnNoBlocks);
        return false;
    }
    EngObject* object = objNew();
    if (!object)
        return false;
    object->state = static_cast<int16_t>(mbytesGet16(h + 4));
    object->flags = static_cast<int16_t>(mbytesGet16(h + 6));
    // Only 1 means the object owns its outlines; any other value shares them.
    object->ownsOutlines = mbytesGet16(h + 24) == 1 ? 1 : 0;
    if (primary > 0)
        object->primary = readPart(b, w, at + mbytesGet32(h + 12));
    if (secondary > 0)
        object->secondary = readPart(b, w, at + mbytesGet32(h + 20));
    RawObject raw{object, false, false, {}, {}};
    if (outlines > 0)
        raw.hasOutlines = readIndex(b, w, at + mbytesGet32(h + 30), &raw.outlines);
    if (refs > 0)
        raw.hasRefs = readIndex(b, w, at + mbytesGet32(h + 38), &raw.refs);
    if (b.lenient && ((outlines > 0 && !raw.hasOutlines) || (refs > 0 && !raw.hasRefs)))
        gTrace3("I Found An Error\n");
    if (library > 0)
        readLibrary(b, w, at + mbytesGet32(h + 46), object);
    objSyncPartColors(object);
    b.objects.push_back(std::move(raw));
    return true;
}

// Appends the item unless the list holds it; the list is made on demand. False when memory fails.
bool appendOnce(ItemList** list, void* item, std::unordered_set<void*>* seen)
{
    // An item already seen counts as success, since the list holds it.
    if (!seen->insert(item).second)
        return true;
    if (!*list && !(*list = listNew(nullptr)))
        return false;
    return listAppend(*list, item) != 0;
}

// The list of the items at the positions (each once); null when none resolves.
ItemList* resolve(const std::vector<int16_t>& positions, const std::vector<void*>& items)
{
    ItemList* list = nullptr;
    std::unordered_set<void*> seen;
    // Positions that are negative or beyond the items are skipped. With 5 items, the positions 2,
    // -1, 2, 9 give a list holding item 2 once.
    for (int16_t at : positions)
        if (at >= 0 && static_cast<size_t>(at) < items.size())
            appendOnce(&list, items[static_cast<size_t>(at)], &seen);
    return list;
}

// Frees every item read, before ownership is settled: the links are dropped first, so each node
// goes once, with the read list.
void freeReadItems(Body& b)
{
    // With a null callback only the list itself goes; the nodes and objects in it are left for the
    // loops below.
    for (RawNode& n : b.nodes) {
        listDestroy(n.node->users, nullptr);
        n.node->users = nullptr;
    }
    for (RawObject& o : b.objects) {
        listDestroy(o.object->outlines, nullptr);
        listDestroy(o.object->refNodes, nullptr);
        o.object->outlines = nullptr;
        o.object->refNodes = nullptr;
        // The lists were cut off above because at this stage several objects may list the same
        // node, and b.nodes still holds each of them.
        objFree(o.object);
    }
    for (RawNode& n : b.nodes)
        nodeFree(n.node);
    b.objects.clear();
    b.nodes.clear();
}

// Keeps the first claim of each node in the list: entries that another owner holds, or that
// stand twice, are dropped; an empty list goes (null).
ItemList* claimNodes(ItemList* list, std::unordered_set<PathNode*>* owned)
{
    if (!list)
        return nullptr;
    // insert answers false for a node that is already owned, whether by an earlier owner or by an
    // earlier place in this same list.
    for (void* it : itemListItems(list))
        if (!owned->insert(static_cast<PathNode*>(it)).second)
            itemListRemoveItem(list, it);
    if (listCountAll(list) == 0) {
        listDestroy(list, nullptr);
        return nullptr;
    }
    return list;
}

// Drops repeated entries of a shared outline list.
void dropRepeats(ItemList* list)
{
    // Unlike claimNodes this leaves nodes that someone else owns in the list, since outlines that
    // are not owned may be shared.
    std::unordered_set<void*> seen;
    for (void* it : itemListItems(list))
        if (!seen.insert(it).second)
            itemListRemoveItem(list, it);
}

// Links the read items, cuts the lists to the summary's counts and gives every node one owner:
// the design's list (designNodes), or the one object that lists it among its reference nodes or
// its own outlines. Nodes and objects that nothing keeps are freed; b.objects holds the objects
// kept. The users of shared nodes are not listed yet (objLinkPaths). False when memory failed,
// with everything freed.
bool linkItems(Body& b, size_t nodeCount, size_t objectCount, std::vector<PathNode*>* designNodes)
{
    // These vectors follow the order of the records in the file, because the index blocks name
    // items by that position.
    std::vector<void*> nodeItems, objectItems;
    for (RawNode& n : b.nodes)
        nodeItems.push_back(n.node);
    for (RawObject& o : b.objects)
        objectItems.push_back(o.object);
    for (RawNode& n : b.nodes)
        if (n.hasUsers)
            n.node->users = resolve(n.users, objectItems);
    for (RawObject& o : b.objects) {
        if (o.hasOutlines)
            o.object->outlines = resolve(o.outlines, nodeItems);
        if (o.hasRefs)
            o.object->refNodes = resolve(o.refs, nodeItems);
    }
    // A node's users that share it list it among their outlines.
    for (RawNode& n : b.nodes) {
        for (void* it : itemListItems(n.node->users)) {
            EngObject* user = static_cast<EngObject*>(it);
            // Objects that own their outlines are passed over: a node's list of users must not add
            // to what such an object would free.
            if (user->ownsOutlines == 1 || itemListHolds(user->outlines, n.node))
                continue;
            if ((!user->outlines && !(user->outlines = listNew(nullptr))) ||
                !listAppend(user->outlines, n.node)) {
                freeReadItems(b);
                return false;
            }
        }
    }
    // Users are listed again later from the objects that are kept.
    for (RawNode& n : b.nodes) {
        // They must go before the cut below, which frees objects that these lists may still name.
        listDestroy(n.node->users, nullptr);
        n.node->users = nullptr;
    }
    // The counts come from the summary and are held to what was read. Without a summary both are
    // 0, so no object or node survives the linking.
    nodeCount = std::min(nodeCount, b.nodes.size());
    objectCount = std::min(objectCount, b.objects.size());
    // Objects cut from the list go without the nodes they list.
    for (size_t i = objectCount; i < b.objects.size(); ++i) {
        EngObject* object = b.objects[i].object;
        // Detached first, so that freeing the object cannot take along nodes that the design or
        // another object still lists.
        listDestroy(object->outlines, nullptr);
        listDestroy(object->refNodes, nullptr);
        object->outlines = nullptr;
        object->refNodes = nullptr;
        objFree(object);
    }
    b.objects.resize(objectCount);
    // Owners in turn: the design's list, then each object's own outlines and reference nodes.
    std::unordered_set<PathNode*> owned;
    // The design claims first. A node within nodeCount is therefore taken out of the reference
    // lists, and out of the outlines that objects own, further down.
    for (size_t i = 0; i < nodeCount; ++i) {
        owned.insert(b.nodes[i].node);
        designNodes->push_back(b.nodes[i].node);
    }
    for (RawObject& o : b.objects) {
        // Own outlines come before reference nodes, and earlier objects before later ones. A node
        // that objects 3 and 5 both list as their own stays with object 3.
        if (o.object->ownsOutlines == 1)
            o.object->outlines = claimNodes(o.object->outlines, &owned);
        o.object->refNodes = claimNodes(o.object->refNodes, &owned);
    }
    // A shared node that no one owns joins the design's list.
    for (RawObject& o : b.objects) {
        // This has to be a second pass over all objects. Done in the first, it could give a shared
        // node to the design although a later object owns it.
        if (o.object->ownsOutlines == 1)
            continue;
        dropRepeats(o.object->outlines);
        for (void* it : itemListItems(o.object->outlines))
            if (owned.insert(static_cast<PathNode*>(it)).second)
                designNodes->push_back(static_cast<PathNode*>(it));
    }
    // Nodes that nothing lists any more.
    for (RawNode& n : b.nodes)
        if (!owned.count(n.node))
            nodeFree(n.node);
    b.nodes.clear();
    return true;
}

// The colour table into the design: 5 when it cannot be read.
int readColours(Body& b, const Window& w, DesignRecord* d)
{
    uint8_t word[2];
    if (!b.take(w, w.start, word, 2) && !b.lenient)
        return kOldReadColours;
    // The copy is held to 256 colours whatever the count word says.
    const uint64_t kept = std::min<uint64_t>(mbytesGet16(word), 256);
    uint8_t palette[kOldPaletteBytes] = {};
    if (!b.take(w, w.start + 2, palette, 3 * kept) && !b.lenient)
        return kOldReadColours;
    // Copied only after the read succeeded, so a strict failure leaves the design's palette as it
    // was. Entries beyond the count keep their old values.
    std::memcpy(d->palette, palette, 3 * kept);
    d->colourCount = static_cast<int32_t>(kept);
    return 0;
}

// Walks the records and font blocks one after another. They have no offsets, so each position
// comes from the lengths of the blocks before it.
int readParamSection(Body& b, const Window& w, DesignRecord* d)
{
    uint8_t head[kParamHead];
    if (!b.take(w, w.start, head, kParamHead) && !b.lenient)
        return kOldReadParams;
    const unsigned version = mbytesGet16(head);
    if (!d->params)
        d->params = paramTableNew();
    if (!d->groups)
        d->groups = paramGroupsNew();
    uint64_t at = w.start + kParamHead;
    for (int r = 0; r < kParamRecords; ++r) {
        // The version decides how many records precede the font blocks: 17 below version 10, 19
        // for version 10, and 21 from version 11 on. Reading too many would swallow the font
        // blocks.
        if ((r >= 17 && version < 10) || (r >= 19 && version < 11))
            break;
        StitchParams scratch;
        // Without a table the records are decoded into a scratch copy, because their lengths are
        // still needed to find the font blocks.
        StitchParams* target = d->params ? &d->params->records[kParamEntries[r]] : &scratch;
        at += readParams(b, w, at, target);
    }
    for (int g = 0; g < 3; ++g) {
        int32_t scratch[4];
        at = readFont(b, w, at, d->groups ? d->groups->groups[g] : scratch);
    }
    return 0;
}

// Checks and copies everything into locals first; the design's picture is replaced only after the
// last possible failure.
int readBackground(Body& b, const Window& w, DesignRecord* d)
{
    uint8_t h[kBackgroundHead];
    if (!b.take(w, w.start, h, kBackgroundHead) && !b.lenient)
        return kOldReadBackground;
    // Both come from 16-bit words, so their product is at most 65535 * 65535 and cannot overflow
    // 64 bits.
    const uint64_t bytesPerRow = mbytesGet16(h), rows = mbytesGet16(h + 2);
    const uint64_t entries = mbytesGet16(h + 20), kept = std::min<uint64_t>(entries, 256);
    const uint64_t paletteAt = w.start + mbytesGet32(h + 22), rowsAt = w.start + mbytesGet32(h + 26);
    uint8_t palette[kOldPaletteBytes] = {};
    if (!b.take(w, paletteAt, palette, 3 * kept) && !b.lenient)
        return kOldReadBackground;
    const uint64_t pixels = bytesPerRow * rows;
    uint8_t* image = nullptr;
    // With no pixels the function still goes on: the old picture is freed and the design ends up
    // with a null one.
    if (pixels > 0) {
        // Rows that do not lie in the section give no picture.
        if (!b.inside(w, rowsAt, pixels))
            return b.lenient ? 0 : kOldReadBackground;
        image = static_cast<uint8_t*>(std::malloc(pixels));
        if (!image)
            return kOldReadBackground;
        step(b.progress, b.lenient || !b.progress ? nullptr : b.progress->backgroundText, 0);
        for (uint64_t row = 0; row < rows; ++row) {
            std::memcpy(image + row * bytesPerRow, b.data + rowsAt + row * bytesPerRow, bytesPerRow);
            if (!b.lenient)
                step(b.progress, nullptr, static_cast<int>((row + 1) * 100 / rows));
        }
    }
    // The design owns its picture as malloc memory, so any code that replaces it has to free the
    // old one in the same way.
    std::free(d->image);
    d->image = image;
    d->imageWidth = static_cast<int32_t>(bytesPerRow);
    d->imageHeight = static_cast<int32_t>(rows);
    d->imageResX = truncInt(mbytesGetFloat(h + 4));
    d->imageResY = truncInt(mbytesGetFloat(h + 8));
    d->imageScaleX = mbytesGetFloat(h + 12);
    d->imageScaleY = mbytesGetFloat(h + 16);
    d->imagePaletteCount = static_cast<int32_t>(kept);
    // The whole table is copied, so entries beyond the count become zero instead of keeping
    // colours of the previous picture.
    std::memcpy(d->imagePalette, palette, sizeof palette);
    return 0;
}

// Copies a text field of `capacity` bytes with its last byte NUL.
void copyField(char* out, const uint8_t* field, size_t capacity)
{
    // The capacity must be the size of the field in the file as well as of the target. A 32-byte
    // field without a NUL keeps its first 31 characters.
    std::memcpy(out, field, capacity);
    out[capacity - 1] = 0;
}

// Copies at most capacity - 1 characters and writes no NUL, so the target must already be zeroed,
// as oldSummaryBuild does.
void putText(uint8_t* out, const char* text, size_t capacity)
{
    size_t n = 0;
    while (n + 1 < capacity && text[n])
        ++n;
    std::memcpy(out, text, n);
}

// Reads the same 10-byte layout as a path point and ignores the last byte.
PathPoint getPoint(const uint8_t* p)
{
    return PathPoint{mbytesGetFloat(p), mbytesGetFloat(p + 4), p[8], 0};
}

// ---------------------------------------------------------------- writing

class Out
{
public:
    // Growing the vector can move its bytes, so the writers keep positions, not pointers, and
    // patch their heads through those.
    std::vector<uint8_t>& bytes;
    explicit Out(std::vector<uint8_t>& b) : bytes(b) {}
    uint64_t at() const { return bytes.size(); }
    // Appends the gap and answers its position. Fields that are never filled in stay zero, which
    // the readers take as absent.
    uint64_t zeros(size_t n)
    {
        const uint64_t start = bytes.size();
        bytes.resize(bytes.size() + n, 0);
        return start;
    }
    // The put functions overwrite and never grow: the position must lie in bytes that were
    // appended before.
    void put16(uint64_t at, int64_t v) { mbytesPut16(&bytes[at], v); }
    void put32(uint64_t at, int64_t v) { mbytesPut32(&bytes[at], v); }
    void putFloat(uint64_t at, float v) { mbytesPutFloat(&bytes[at], v); }
    void append(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
};

// Writes a list frame with item(i) writing item i; percentages when text is given.
template <class ItemFn>
void writeList(Out& out, size_t count, const OldProgress* progress, const char* text, ItemFn item)
{
    const uint64_t start = out.zeros(kListHead);
    out.put32(start + 4, static_cast<int64_t>(count));
    uint64_t link = out.zeros(4);
    if (text)
        step(progress, text, 0);
    for (size_t i = 0; i < count; ++i) {
        item(i);
        // An item's length is known only after it is written, so the link before it is patched
        // now. A first item of 46 bytes fills 12..57: the word at 8 gets 58, and the word at 58
        // stays 0 if the list ends there.
        const uint64_t next = out.zeros(4);
        out.put32(link, static_cast<int64_t>(next - start));
        link = next;
        if (text)
            step(progress, nullptr, static_cast<int>((i + 1) * 100 / count));
    }
}

// Writes the head and the points in the layout readPath expects. A path without points gets a
// count of 0, and a negative count is treated the same way.
void writePath(Out& out, const Path* path)
{
    const uint64_t h = out.zeros(kPathHead);
    out.put16(h + 4, path->type);
    out.put16(h + 6, path->attribute);
    out.put32(h + 8, path->shapeParam);
    const int32_t count = path->points ? std::max(path->count, 0) : 0;
    out.put32(h + 12, count);
    for (int32_t i = 0; i < count; ++i) {
        // The flags are not stored. The tenth byte of the record stays zero.
        const PathPoint p = path->points[i];
        const uint64_t at = out.zeros(kPointBytes);
        out.putFloat(at, p.x);
        out.putFloat(at + 4, p.y);
        out.bytes[at + 8] = p.kind;
    }
}

// An index block of the items' positions (-1 for one not in the index); its size.
uint64_t writeIndex(Out& out, const ItemList* list, const std::unordered_map<const void*, int>& index)
{
    const std::vector<void*> items = itemListItems(list);
    const uint64_t start = out.zeros(6);
    // The length counts its own word and the count word: three items give 6 + 2 * 3 = 12.
    out.put32(start, static_cast<int64_t>(6 + 2 * items.size()));
    out.put16(start + 4, static_cast<int64_t>(items.size()));
    for (void* it : items) {
        const auto found = index.find(it);
        // An unknown item still takes its slot, so that the count and the length stay true.
        out.put16(out.zeros(2), found == index.end() ? -1 : found->second);
    }
    return out.at() - start;
}

// Writes a record of the full 128 bytes; the bytes between the known fields stay zero.
void writeParams(Out& out, const StitchParams* source)
{
    const StitchParams p = *source;
    const uint64_t r = out.zeros(kParamRecord);
    out.put32(r, kParamRecord);
    out.put16(r + 4, kParamVersion);
    // These 14 floats fill bytes 8 to 63 in the order that readParams takes them. Moving one here
    // without the other side would swap values in files.
    const float floats[] = {p.maxStitchLength, p.minStitchLength, p.stitchLength, p.randomLow,
                            p.randomHigh,      p.angle,           p.spacing,      p.extraLength1,
                            p.extraLength2,    p.extraValue1,     p.extraValue2,  p.compensation,
                            p.extraValue3,     p.runStitchLength};
    for (size_t i = 0; i < sizeof floats / sizeof floats[0]; ++i)
        out.putFloat(r + 8 + 4 * i, floats[i]);
    out.put16(r + 64, p.staggerCount);
    out.put16(r + 66, p.splitLongStitches);
    out.putFloat(r + 68, p.extraValue4);
    out.putFloat(r + 72, p.extraValue5);
    out.put32(r + 76, p.extraOption1);
    out.put32(r + 80, p.mode);
    out.put32(r + 84, p.extraOption2);
    out.put32(r + 88, p.extraOption3);
    out.put16(r + 108, p.extraFlag);
}

// Writes the head first and patches its sizes and offsets as the path list and the parameter
// record are added behind it.
void writePart(Out& out, const ObjectPart* part)
{
    const uint64_t h = out.zeros(kPartHead);
    out.put16(h + 4, part->type);
    const EngRect rect = part->rect;
    out.putFloat(h + 6, static_cast<float>(rect.left));
    out.putFloat(h + 10, static_cast<float>(rect.right));
    out.putFloat(h + 14, static_cast<float>(rect.top));
    out.putFloat(h + 18, static_cast<float>(rect.bottom));
    // The path list, if any, follows the head directly. Without paths its size stays 0, and
    // readPart then ignores this offset.
    out.put32(h + 22, kPartHead);
    const std::vector<void*> paths = itemListItems(part->paths);
    if (!paths.empty()) {
        writeList(out, paths.size(), nullptr, nullptr,
                  [&](size_t i) { writePath(out, static_cast<const Path*>(paths[i])); });
        out.put32(h + 26, static_cast<int64_t>(out.at() - h - kPartHead));
    }
    // Taken after the paths were written, because their length decides where the parameters begin.
    out.put32(h + 30, static_cast<int64_t>(out.at() - h));
    writeParams(out, &part->params);
    out.put32(h + 34, kParamRecord);
}

// A block written at the end and recorded at the head's (size, offset) words.
template <class Fn> void writeBlock(Out& out, uint64_t head, size_t sizeAt, size_t offsetAt, Fn write)
{
    const uint64_t start = out.at();
    write();
    // A block that wrote nothing leaves both words at zero, and the readers take a size of 0 as no
    // block.
    if (out.at() == start)
        return;
    out.put32(head + sizeAt, static_cast<int64_t>(out.at() - start));
    // Offsets are relative to the record's head, which is how readNode and readObject add them up.
    out.put32(head + offsetAt, static_cast<int64_t>(start - head));
}

// Writes the node's head, then its path and its users as positions in the object list. A node
// without points gets no path block, so readNode gives it a null path.
void writeNode(Out& out, const PathNode* node, const std::unordered_map<const void*, int>& objectIndex)
{
    const uint64_t h = out.zeros(kRecordHead);
    out.put16(h + 4, node->state);
    const EngRect rect = node->rect;
    out.putFloat(h + 6, static_cast<float>(rect.left));
    out.putFloat(h + 10, static_cast<float>(rect.right));
    out.putFloat(h + 14, static_cast<float>(rect.top));
    out.putFloat(h + 18, static_cast<float>(rect.bottom));
    const Path* path = node->path;
    writeBlock(out, h, 22, 26, [&] {
        if (path && path->points && path->count > 0)
            writePath(out, path);
    });
    writeBlock(out, h, 30, 34, [&] {
        if (listCountAll(node->users) > 0)
            writeIndex(out, node->users, objectIndex);
    });
}

// Writes the head and then up to five blocks in the order of their size words. Outlines and
// reference nodes are stored as positions in the node list, so nodeIndex must match the order in
// which the nodes are written.
void writeObject(Out& out, EngObject* object, const std::unordered_map<const void*, int>& nodeIndex)
{
    const uint64_t h = out.zeros(kRecordHead);
    out.put16(h + 4, object->state);
    out.put16(h + 6, object->flags);
    out.put16(h + 24, object->ownsOutlines);
    writeBlock(out, h, 8, 12, [&] {
        if (object->primary)
            writePart(out, object->primary);
    });
    writeBlock(out, h, 16, 20, [&] {
        if (object->secondary)
            writePart(out, object->secondary);
    });
    writeBlock(out, h, 26, 30, [&] {
        if (listCountAll(object->outlines) > 0)
            writeIndex(out, object->outlines, nodeIndex);
    });
    writeBlock(out, h, 34, 38, [&] {
        if (listCountAll(object->refNodes) > 0)
            writeIndex(out, object->refNodes, nodeIndex);
    });
    writeBlock(out, h, 42, 46, [&] {
        // The entry belongs to the caller and is freed below. A null one appends nothing, so the
        // object gets no library block.
        uint8_t* entry = libEntryFromBlock(&object->block);
        if (entry)
            out.append(entry, libEntrySize(entry));
        std::free(entry);
    });
}

// Writes a complete block even for a null group, with four zeros, because the reader finds the
// next block by this one's length.
void writeFont(Out& out, const int32_t* group)
{
    const uint64_t f = out.zeros(kFontBlock);
    std::memcpy(&out.bytes[f], "TSNF", 4);
    out.put16(f + 4, kFontBlock);
    out.put32(f + 6, kFontVersion);
    for (int i = 0; i < 4; ++i)
        out.put16(f + 14 + 2 * i, group ? group[i] : 0);
}

// Needs a picture whose two sizes are 1 to 65535, which oldFileDesignBytes checks before calling.
void writeBackground(Out& out, const DesignRecord* d)
{
    const uint64_t h = out.zeros(kBackgroundHead);
    const uint64_t entries = static_cast<uint64_t>(std::clamp(int32_t{d->imagePaletteCount}, 0, 256));
    out.put16(h, d->imageWidth);
    out.put16(h + 2, d->imageHeight);
    out.putFloat(h + 4, static_cast<float>(d->imageResX));
    out.putFloat(h + 8, static_cast<float>(d->imageResY));
    out.putFloat(h + 12, d->imageScaleX);
    out.putFloat(h + 16, d->imageScaleY);
    out.put16(h + 20, static_cast<int64_t>(entries));
    out.put32(h + 22, kBackgroundHead);
    // The rows follow the palette: with 256 entries they start at 30 + 768 = 798 from the start of
    // the section.
    out.put32(h + 26, static_cast<int64_t>(kBackgroundHead + 3 * entries));
    out.append(d->imagePalette, 3 * entries);
    out.append(d->image, static_cast<size_t>(d->imageWidth) * static_cast<size_t>(d->imageHeight));
}

} // namespace

void oldFileSetWarningHook(OldWarningFn hook)
{
    // Null turns the warnings off.
    gWarning = hook;
}

void oldFileSetTraceHooks(OldTraceFn level3, OldTraceFn level4)
{
    // Null restores the silent default, which keeps both pointers callable.
    gTrace3 = level3 ? level3 : traceNone;
    gTrace4 = level4 ? level4 : traceNone;
}

// Applies as much as the layout holds: sizes and points in each case, dates and texts in the
// medium and full ones, and margins, the current point, colour words and threads in the full one.
void oldSummaryApply(DesignRecord* d, const uint8_t* header, const uint8_t* s)
{
    // The sizes have to be set first, since the points below are clamped to them.
    d->width = mbytesGetFloat(s + kOldSumWidth);
    d->height = mbytesGetFloat(s + kOldSumHeight);
    d->startPoint = clampPoint(getPoint(s + kOldSumStart), d->width, d->height);
    d->endPoint = clampPoint(getPoint(s + kOldSumEnd), d->width, d->height);
    // Cleared for each layout, so threads of an earlier design do not remain when the file brings
    // none.
    for (ThreadEntry& e : d->threads)
        threadEntryClear(&e);
    const bool full = oldSummaryIsFull(header);
    if (!full && !oldSummaryIsMedium(header)) {
        designInfoClear(d);
        return;
    }
    d->created = static_cast<int32_t>(mbytesGet32(s + kOldSumCreated));
    d->modified = static_cast<int32_t>(mbytesGet32(s + kOldSumSaved));
    copyField(d->info1, s + kOldSumText1, sizeof d->info1);
    copyField(d->info2, s + kOldSumName, sizeof d->info2);
    copyField(d->info3, s + kOldSumDescription, sizeof d->info3);
    copyField(d->info4, s + kOldSumText4, sizeof d->info4);
    if (!full)
        return;
    d->marginX = mbytesGetFloat(s + kOldSumMarginX);
    d->marginY = mbytesGetFloat(s + kOldSumMarginY);
    d->currentPoint = clampPoint(getPoint(s + kOldSumCurrent), d->width, d->height);
    for (int i = 0; i < 3; ++i)
        d->colourWords[i] = static_cast<int16_t>(mbytesGet16(s + kOldSumColourSettings + 2 * i));
    for (int i = 0; i < 64; ++i) {
        // The step is the size of the struct in memory, here and in oldSummaryBuild, so a change
        // to ThreadEntry changes the file layout too.
        const uint8_t* e = s + kOldSumThreads + i * sizeof(ThreadEntry);
        ThreadEntry& t = d->threads[i];
        copyField(t.name, e, 32);
        copyField(t.number, e + 32, 32);
        copyField(t.partNumber, e + 64, 32);
        copyField(t.price, e + 96, 16);
        copyField(t.code1, e + 112, 16);
        copyField(t.code2, e + 128, 16);
    }
}

// Fills a full summary of kOldSummaryFull bytes from the design. It also changes the design: the
// modified time becomes now, and a created time of 0 is set as well.
void oldSummaryBuild(DesignRecord* d, uint8_t* s)
{
    // putText copies no terminator and relies on these zeros.
    std::memset(s, 0, kOldSummaryFull);
    auto putF = [&](size_t at, float v) { mbytesPutFloat(s + at, v); };
    auto putPoint = [&](size_t at, PathPoint p) {
        // Only the stored copy is clamped; the design keeps its points as they are.
        const PathPoint c = clampPoint(p, d->width, d->height);
        putF(at, c.x);
        putF(at + 4, c.y);
        s[at + 8] = c.kind;
    };
    putF(kOldSumWidth, d->width);
    putF(kOldSumHeight, d->height);
    int colours = 0, changes = 0;
    const int stitches = objListStats(d->objects, nullptr, &colours, &changes);
    mbytesPut32(s + kOldSumStitches, stitches);
    mbytesPut16(s + kOldSumColours, colours);
    // Counts the design's own nodes, not those that only objects list. With 7 of its own and 3
    // others the node section holds 10 records and this says 7, which is how linkItems knows that
    // the first 7 are the design's.
    mbytesPut16(s + kOldSumNodes, listCountAll(d->outlines));
    mbytesPut16(s + kOldSumObjects, listCountAll(d->objects));
    putPoint(kOldSumStart, d->startPoint);
    putPoint(kOldSumEnd, d->endPoint);
    mbytesPut16(s + kOldSumColourChanges, changes);
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    d->modified = now;
    if (d->created == 0)
        d->created = now;
    mbytesPut32(s + kOldSumCreated, d->created);
    mbytesPut32(s + kOldSumSaved, d->modified);
    putText(s + kOldSumText1, d->info1, 32);
    putText(s + kOldSumName, d->info2, 64);
    putText(s + kOldSumDescription, d->info3, 128);
    putText(s + kOldSumText4, d->info4, 64);
    putF(kOldSumMarginX, d->marginX);
    putF(kOldSumMarginY, d->marginY);
    putPoint(kOldSumCurrent, d->currentPoint);
    for (int i = 0; i < 3; ++i)
        mbytesPut16(s + kOldSumColourSettings + 2 * i, d->colourWords[i]);
    for (int i = 0; i < 64; ++i) {
        uint8_t* e = s + kOldSumThreads + i * sizeof(ThreadEntry);
        const ThreadEntry& t = d->threads[i];
        putText(e, t.name, 32);
        putText(e + 32, t.number, 32);
        putText(e + 64, t.partNumber, 32);
        putText(e + 96, t.price, 16);
        putText(e + 112, t.code1, 16);
        putText(e + 128, t.code2, 16);
    }
}

// Builds a summary in memory and decodes it like one from a file. Because it goes through
// oldSummaryBuild, the call also sets the design's modified time.
int oldFileFillInfo(DesignRecord* design, OldFileInfo* info)
{
    if (!design || !info)
        return 0;
    uint8_t summary[kOldSummaryFull];
    oldSummaryBuild(design, summary);
    uint8_t header[kOldHeaderSize] = {};
    mbytesPut16(header + kOldAtVersion, kOldVersion); // the medium layout
    // Saved because the call below fills in info; a design with a negative width or height gets
    // the caller's value back.
    const float width = info->width, height = info->height;
    oldFileInfoFromSummary(info, header, summary);
    if (design->width < 0)
        info->width = width;
    if (design->height < 0)
        info->height = height;
    return 1;
}

// Reads the sections through the table. Colours, parameters and background go straight into the
// design, while nodes and objects are collected in b, linked, and swapped in at the end.
int oldBodyRead(const uint8_t* file, uint64_t size, DesignRecord* design, bool lenient,
                const OldProgress* progress)
{
    // This minimum size is what lets the header and the section table be read below without
    // further checks.
    if (!file || size < kOldHeaderSize + kOldTableSize || !design)
        return kOldReadEnd;
    Body b;
    b.data = file;
    b.size = size;
    b.lenient = lenient;
    // A lenient reading reports no progress: step does nothing with a null block, even when a text
    // is passed.
    b.progress = lenient ? nullptr : progress;
    b.budget = size;
    const uint8_t* header = file;
    const uint8_t* table = file + kOldTableAt;

    // The summary, read in its layout; counts 0 without one.
    uint8_t summary[kOldSummaryFull] = {};
    const OldSection sum = oldFileSection(table, kOldSectionSummary);
    size_t nodeCount = 0, objectCount = 0;
    if (sum.size != 0) {
        // The summary is read against the whole file, with the length that its layout has, so the
        // size in the table only tells whether there is one.
        const Window whole{0, size};
        if (!b.take(whole, sum.offset, summary, oldSummaryLength(header)) && !lenient)
            return kOldReadSummary;
        nodeCount = mbytesGet16(summary + kOldSumNodes);
        objectCount = mbytesGet16(summary + kOldSumObjects);
    }
    const OldSection colours = oldFileSection(table, kOldSectionColours);
    if (colours.size != 0) {
        const int r = readColours(b, b.window(colours), design);
        if (r != 0)
            return r;
    }
    const OldSection params = oldFileSection(table, kOldSectionParams);
    if (params.size != 0) {
        const int r = readParamSection(b, b.window(params), design);
        if (r != 0)
            return r;
    }
    const OldSection background = oldFileSection(table, kOldSectionBackground);
    if (background.size != 0) {
        const int r = readBackground(b, b.window(background), design);
        if (r != 0)
            return r;
    }
    const OldSection nodes = oldFileSection(table, kOldSectionNodes);
    if (nodes.size != 0) {
        const Window w = b.window(nodes);
        if (readList(b, w, w.start, progress ? progress->nodeText : nullptr,
                     [&](uint64_t at) { return readNode(b, w, at); }) < 0) {
            freeReadItems(b);
            return kOldReadNodes;
        }
    }
    const OldSection objects = oldFileSection(table, kOldSectionObjects);
    if (objects.size != 0) {
        const Window w = b.window(objects);
        if (readList(b, w, w.start, progress ? progress->objectText : nullptr,
                     [&](uint64_t at) { return readObject(b, w, at); }) < 0) {
            freeReadItems(b);
            return kOldReadObjects;
        }
    }
    std::vector<PathNode*> designNodes;
    // After success the nodes belong to designNodes or to one object each, and the objects kept
    // are those in b.objects.
    if (!linkItems(b, nodeCount, objectCount, &designNodes))
        return kOldReadObjects;
    ItemList* nodeList = listNew(nullptr);
    ItemList* objectList = listNew(nullptr);
    bool listed = nodeList && objectList;
    // Once one append fails the rest are skipped, and the single test below handles all failures.
    for (PathNode* node : designNodes)
        listed = listed && listAppend(nodeList, node);
    for (RawObject& o : b.objects)
        listed = listed && listAppend(objectList, o.object);
    if (!listed) {
        // Nothing is linked yet: objects first, each with what it owns, then the design's nodes.
        listDestroy(objectList, nullptr);
        listDestroy(nodeList, nullptr);
        for (RawObject& o : b.objects)
            objFree(o.object);
        for (PathNode* node : designNodes)
            nodeFree(node);
        return kOldReadObjects;
    }
    // Done only when all objects are in the list, since the users dropped in linkItems are listed
    // again here, from the objects that stayed.
    for (RawObject& o : b.objects)
        objLinkPaths(o.object);
    // Nodes without points had to stay until now to keep the positions in the index blocks valid.
    // A lenient reading keeps them in the design.
    if (!lenient)
        for (void* it : itemListItems(nodeList)) {
            PathNode* node = static_cast<PathNode*>(it);
            if (!node->path || node->path->count <= 0) {
                itemListRemoveItem(nodeList, node);
                nodeFree(node);
            }
        }
    // The new lists are in place before the old contents are freed, objects first and then nodes.
    ItemList* oldObjects = design->objects;
    ItemList* oldNodes = design->outlines;
    design->objects = objectList;
    design->outlines = nodeList;
    listDestroy(oldObjects, [](void* it) { objFree(static_cast<EngObject*>(it)); });
    listDestroy(oldNodes, [](void* it) { nodeFree(static_cast<PathNode*>(it)); });
    // Comes after the last failure exit, so a read that fails leaves the design's size, texts and
    // threads unchanged.
    oldSummaryApply(design, header, summary);
    designSetStartPoint(design);
    return kOldReadOk;
}

// Copies through memory: the source has been read in full before the target is written.
bool oldFileCopy(const char* source, const char* target)
{
    if (!source || !target)
        return false;
    char* data = nullptr;
    long size = 0;
    const int read = fileReadAll(source, &data, &size);
    if (read != 0 && read != 2) // 2: an empty file, copied as such
        return false;
    const bool written = fileWriteAll(target, data, size) == 0;
    std::free(data);
    return written;
}

// True only for paths on drives A: and B:, with a new temporary folder and a file name in it; the
// caller must then remove the folder. Otherwise, or when no folder can be made, the caller works
// on the path itself. Both buffers have the same size.
bool oldFileRemovableTemp(const char* path, char* folder, char* name, size_t size)
{
    // The first character is tested before the second is read, so an empty path stops at its
    // terminator.
    if (!path || !((path[0] >= 'a' && path[0] <= 'b') || (path[0] >= 'A' && path[0] <= 'B')) ||
        path[1] != ':')
        return false;
    if (tempfileFolderNew(folder, size, "zuvo-old-") != 0)
        return false;
    if (mpathJoin(name, size, folder, "design", ".sti") != 0) {
        // The answer is false here, so the caller will not clean up and the folder must go now.
        tempfileFolderRemove(folder);
        return false;
    }
    return true;
}

// Loads the file, from a temporary copy for drives A: and B:, checks its header and passes the
// bytes to a strict oldBodyRead. After loading starts, failures only set result, so that the
// clean-up at the end runs on each path.
int oldFileReadDesign(const char* path, DesignRecord* design, const OldProgress* progress)
{
    if (!path || !path[0] || !design)
        return kOldReadOpen;
    char folder[kFilePathMax], work[kFilePathMax];
    const bool removable = oldFileRemovableTemp(path, folder, work, sizeof folder);
    const char* source = path;
    if (removable) {
        if (!oldFileCopy(path, work)) {
            tempfileFolderRemove(folder);
            return kOldReadOpen;
        }
        source = work;
    }
    char* data = nullptr;
    long size = 0;
    const long long onDisk = pathfileSize(source);
    int result = kOldReadOk;
    // The size is checked before loading, so a file over the limit is not brought into memory.
    if (onDisk < 0 || onDisk > static_cast<long long>(kOldUnpackedMax) ||
        fileReadAll(source, &data, &size) != 0)
        result = kOldReadOpen;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    // Must come before the header tests, which read these bytes. A file shorter than the header
    // counts as not opened; one that lacks only the table counts as a bad header.
    if (result == 0 && size < kOldHeaderSize)
        result = kOldReadOpen;
    if (result == 0 && (!oldFileHeaderAccepted(bytes) || !oldFileIsStitch(bytes)))
        result = kOldReadHeader;
    if (result == 0) {
        oldFileTraceCreator(bytes);
        if (size < kOldHeaderSize + kOldTableSize)
            result = kOldReadHeader;
    }
    if (result == 0) {
        if (progress && progress->title)
            progress->title(" ", 0, 100);
        result = oldBodyRead(bytes, static_cast<uint64_t>(size), design, false, progress);
        // Also called when the read failed, so that the title set above gets its matching end.
        if (progress && progress->finish)
            progress->finish();
    }
    std::free(data);
    if (removable)
        tempfileFolderRemove(folder);
    return result;
}

// Builds the complete file in memory: header, section table, then the sections, each entered in
// the table once its length is known. It changes the design's times through oldSummaryBuild.
bool oldFileDesignBytes(DesignRecord* d, const OldPreviewPicture* preview, std::vector<uint8_t>* bytes,
                        const OldProgress* progress)
{
    if (!d || !bytes || !designIsValid(d))
        return false;
    bytes->clear();
    try {
        // The node list: the design's nodes, then those that only objects list.
        std::vector<void*> nodes = itemListItems(d->outlines);
        const std::vector<void*> objects = itemListItems(d->objects);
        std::unordered_map<const void*, int> nodeIndex, objectIndex;
        for (void* it : nodes)
            nodeIndex.emplace(it, static_cast<int>(nodeIndex.size()));
        for (void* it : objects) {
            const EngObject* object = static_cast<const EngObject*>(it);
            for (const ItemList* list : {object->outlines, object->refNodes})
                for (void* n : itemListItems(list))
                    if (nodeIndex.emplace(n, static_cast<int>(nodes.size())).second)
                        nodes.push_back(n);
        }
        for (void* it : objects)
            objectIndex.emplace(it, static_cast<int>(objectIndex.size()));

        Out out(*bytes);
        // zeros grows the vector before at() takes the address, so the pointer is valid for this
        // call. It must not be kept across a later append.
        oldFileMakeHeader(&bytes->at(out.zeros(kOldHeaderSize)), kOldKindStitch);
        const uint64_t table = out.zeros(kOldTableSize);
        auto section = [&](int pair, auto write) {
            const uint64_t start = out.at();
            write();
            // Each table entry is a size and an offset from the start of the file: for pair 2 they
            // lie at table + 16 and table + 20. A section that is not written keeps size 0 and is
            // skipped on reading.
            out.put32(table + 8 * pair, static_cast<int64_t>(out.at() - start));
            out.put32(table + 8 * pair + 4, static_cast<int64_t>(start));
        };
        section(kOldSectionSummary, [&] { oldSummaryBuild(d, &bytes->at(out.zeros(kOldSummaryFull))); });
        section(kOldSectionColours, [&] {
            const uint64_t n = static_cast<uint64_t>(std::clamp(int32_t{d->colourCount}, 0, 256));
            out.put16(out.zeros(2), static_cast<int64_t>(n));
            out.append(d->palette, 3 * n);
        });
        section(kOldSectionParams, [&] {
            out.put16(out.zeros(kParamHead), kParamVersion);
            for (int r = 0; r < kParamRecords; ++r) {
                // A design without a table gets default records, because the reader expects all 21
                // for this version before the font blocks.
                StitchParams none;
                paramsInit(&none);
                writeParams(out, d->params ? &d->params->records[kParamEntries[r]] : &none);
            }
            for (int g = 0; g < 3; ++g)
                writeFont(out, d->groups ? d->groups->groups[g] : nullptr);
        });
        // Called twice: with a null target it only answers the length, then it fills a gap of that
        // size.
        const uint64_t previewLength = oldFilePreviewBytes(preview, nullptr);
        if (previewLength > 0)
            section(kOldSectionPreview,
                    [&] { oldFilePreviewBytes(preview, &bytes->at(out.zeros(previewLength))); });
        // Both sizes are stored in 16-bit words, so a picture too large for them is left out of
        // the file.
        if (d->image && d->imageWidth > 0 && d->imageHeight > 0 && d->imageWidth <= 0xFFFF &&
            d->imageHeight <= 0xFFFF)
            section(kOldSectionBackground, [&] { writeBackground(out, d); });
        section(kOldSectionNodes, [&] {
            writeList(out, nodes.size(), progress, progress ? progress->nodeText : nullptr,
                      [&](size_t i) { writeNode(out, static_cast<const PathNode*>(nodes[i]), objectIndex); });
        });
        section(kOldSectionObjects, [&] {
            writeList(out, objects.size(), progress, progress ? progress->objectText : nullptr,
                      [&](size_t i) { writeObject(out, static_cast<EngObject*>(objects[i]), nodeIndex); });
        });
    } catch (const std::bad_alloc&) {
        // Emptied so that the caller cannot take a half-built file for a whole one.
        bytes->clear();
        return false;
    }
    return true;
}

// Builds all bytes before touching the target, so a design that cannot be built leaves an existing
// file alone. Answers 0 when written, else 1; an unusable path or design returns early, without a
// warning or progress calls.
int oldFileWriteDesign(const char* path, DesignRecord* design, const OldPreviewPicture* preview,
                       const OldProgress* progress)
{
    if (!path || !path[0] || !design || !designIsValid(design))
        return 1;
    if (progress && progress->title)
        progress->title(" ", 0, 100);
    std::vector<uint8_t> bytes;
    bool ok = oldFileDesignBytes(design, preview, &bytes, progress);
    if (ok) {
        char folder[kFilePathMax], work[kFilePathMax];
        // For drives A: and B: the file is written to a temporary folder first and then copied
        // over. The folder is removed whether or not that worked.
        if (oldFileRemovableTemp(path, folder, work, sizeof folder)) {
            ok = fileWriteAll(work, bytes.data(), static_cast<long>(bytes.size())) == 0 &&
                 oldFileCopy(work, path);
            tempfileFolderRemove(folder);
        } else {
            ok = fileWriteAll(path, bytes.data(), static_cast<long>(bytes.size())) == 0;
        }
    }
    if (progress && progress->finish)
        progress->finish();
    if (!ok && gWarning)
        gWarning(progress ? progress->strings : nullptr, kOldWarnCaption, kOldWarnWrite);
    return ok ? 0 : 1;
}
