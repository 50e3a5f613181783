/*
 * Manages the memory and queries of stitch blocks and the compact patterns they hold. A block's
 * kind decides how its items are copied, freed and checked, so kind and list have to change
 * together. Adding stores a deep copy and fixes the kind of an empty block; from then on only
 * items of that kind are accepted until the block is cleared. The info queries run the validity
 * check first and write their outputs only on success. Functions that take a block or pattern
 * accept null and report it as failure, zero or nothing done.
 */
#include "engine/records/block.h"

#include <cstdlib>
#include <cstring>

#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

BlockPattern* blockPatternInit(BlockPattern* p)
{
    if (!p)
        return p;
    std::memset(p, 0, sizeof(*p));
    // Set after the zero fill, so a new pattern has a usable row pitch while width, row count and
    // arrays are still empty; such a pattern does not pass blockPatternIsValid.
    p->rowPitch = 2.5f;
    return p;
}

BlockPattern* blockPatternNew()
{
    BlockPattern* p = static_cast<BlockPattern*>(std::malloc(sizeof(BlockPattern)));
    // A failed malloc needs no test here, because blockPatternInit hands a null pointer straight
    // back.
    return blockPatternInit(p);
}

// Frees the three arrays but leaves the pattern itself and its width, rowCount and rowPitch as
// they were. The pointers are nulled so that a second clear, or blockPatternFree afterwards, does
// not free them twice.
void blockPatternClear(BlockPattern* p)
{
    if (!p)
        return;
    std::free(p->rowPoints);
    std::free(p->rowStart);
    std::free(p->needleX);
    p->rowPoints = nullptr;
    p->rowStart = nullptr;
    p->needleX = nullptr;
}

void blockPatternFree(BlockPattern* p)
{
    if (!p)
        return;
    blockPatternClear(p);
    std::free(p);
}

// Copies a pattern. Rows without needles are accepted (fill patterns made from
// pattern records may have them); the needle array then gets at least one slot.
BlockPattern* blockPatternCopy(const BlockPattern* p)
{
    if (!p || p->rowCount <= 0 || !p->rowPoints || !p->rowStart)
        return nullptr;
    // The needle total is the length of needleX, which the pattern does not store. Rows with 3, 0
    // and 2 needles give 5 floats to copy; a negative row count would spoil the sum, so it rejects
    // the pattern.
    long sum = 0;
    for (int i = 0; i < p->rowCount; ++i) {
        if (p->rowPoints[i] < 0)
            return nullptr;
        sum += p->rowPoints[i];
    }
    // A missing needle array is accepted only when no row has a needle.
    if (sum > 0 && !p->needleX)
        return nullptr;
    BlockPattern* c = blockPatternNew();
    if (!c)
        return nullptr;
    c->width = p->width;
    c->rowCount = p->rowCount;
    c->rowPitch = p->rowPitch;
    const size_t rows = static_cast<size_t>(p->rowCount);
    const size_t slots = sum > 0 ? static_cast<size_t>(sum) : 1;
    c->rowPoints = static_cast<int16_t*>(std::malloc(rows * sizeof(int16_t)));
    c->rowStart = static_cast<int16_t*>(std::malloc(rows * sizeof(int16_t)));
    c->needleX = static_cast<float*>(std::calloc(slots, sizeof(float)));
    // The copy started out zeroed, so blockPatternFree can release whichever of the arrays were
    // obtained.
    if (!c->rowPoints || !c->rowStart || !c->needleX) {
        blockPatternFree(c);
        return nullptr;
    }
    std::memcpy(c->rowPoints, p->rowPoints, rows * sizeof(int16_t));
    std::memcpy(c->rowStart, p->rowStart, rows * sizeof(int16_t));
    if (sum > 0)
        std::memcpy(c->needleX, p->needleX, static_cast<size_t>(sum) * sizeof(float));
    return c;
}

// Stricter than blockPatternCopy: here a single row without needles makes the pattern invalid, so
// a pattern can be copied and still fail this test. Writing the width test as a negated comparison
// also rejects a NaN width.
int blockPatternIsValid(const BlockPattern* p)
{
    if (!p || !(p->width > 0.01f) || p->rowCount <= 0 || !p->rowPoints || !p->rowStart || !p->needleX)
        return 0;
    for (int i = 0; i < p->rowCount; ++i)
        if (p->rowPoints[i] < 1)
            return 0;
    return 1;
}

int pathHasPoints(const Path* path)
{
    return path && path->points && path->count > 0 ? 1 : 0;
}

// Overwrites the fields without freeing anything, so it suits raw memory or a block whose list is
// already gone; a filled block goes through libBlockClear instead.
void libBlockInit(LibBlock* b)
{
    if (!b)
        return;
    b->kind = LIB_BLOCK_EMPTY;
    b->items = nullptr;
}

LibBlock* libBlockNew()
{
    LibBlock* b = static_cast<LibBlock*>(std::malloc(sizeof(LibBlock)));
    libBlockInit(b);
    return b;
}

static void freePatternItem(void* item)
{
    blockPatternFree(static_cast<BlockPattern*>(item));
}
static void freePathItem(void* item)
{
    pathFree(static_cast<Path*>(item));
}

void libBlockClear(LibBlock* b)
{
    if (!b)
        return;
    // The kind picks the function that frees the items, so it must still be the one they were
    // added under. The reset to empty comes last for that reason.
    if (b->items) {
        if (b->kind == LIB_BLOCK_PATTERNS)
            listDestroy(b->items, freePatternItem);
        else if (b->kind == LIB_BLOCK_PATH || b->kind == LIB_BLOCK_COLOUR_PATHS)
            listDestroy(b->items, freePathItem);
        else
            listDestroy(b->items, nullptr);
    }
    libBlockInit(b);
}

void libBlockFree(LibBlock* b)
{
    if (!b)
        return;
    libBlockClear(b);
    std::free(b);
}

int libBlockCount(LibBlock* b)
{
    if (!b || b->kind == LIB_BLOCK_EMPTY || !b->items)
        return 0;
    return listCountAll(b->items);
}

// The caller names the kind it expects, and a mismatch gives null, which makes the cast of the
// result to that kind's type sound. The item still belongs to the block.
void* libBlockItem(LibBlock* b, int kind, int index)
{
    if (!b || kind == LIB_BLOCK_EMPTY || b->kind != kind || !b->items)
        return nullptr;
    return listNth(b->items, nullptr, index);
}

// Judges a filled block by its first item only; later items are not looked at. An empty list
// yields a null item, which both item tests turn into 0.
int libBlockIsValid(int kind, LibBlock* b)
{
    if (!b || b->kind != kind)
        return 0;
    switch (kind) {
    case LIB_BLOCK_EMPTY:
        return 1;
    case LIB_BLOCK_PATTERNS:
        return blockPatternIsValid(static_cast<BlockPattern*>(libBlockItem(b, kind, 0)));
    case LIB_BLOCK_PATH:
    case LIB_BLOCK_COLOUR_PATHS:
        return pathHasPoints(static_cast<Path*>(libBlockItem(b, kind, 0)));
    default:
        return 0;
    }
}

// A copy of one block item of the given kind, or null.
static void* copyBlockItem(int kind, void* item)
{
    if (!item)
        return nullptr;
    if (kind == LIB_BLOCK_PATTERNS)
        return blockPatternCopy(static_cast<BlockPattern*>(item));
    if (kind == LIB_BLOCK_PATH || kind == LIB_BLOCK_COLOUR_PATHS)
        return pathCopy(static_cast<Path*>(item), nullptr);
    return nullptr;
}

static void freeBlockItem(int kind, void* item)
{
    if (kind == LIB_BLOCK_PATTERNS)
        blockPatternFree(static_cast<BlockPattern*>(item));
    else
        pathFree(static_cast<Path*>(item));
}

// Stores a copy, so the caller keeps ownership of item. On failure the block is left as it was:
// kind is written only after the append succeeded, and a list created for this call is removed
// again.
int libBlockAdd(LibBlock* b, int kind, void* item)
{
    if (!b || !item)
        return 0;
    if (kind != LIB_BLOCK_PATTERNS && kind != LIB_BLOCK_PATH && kind != LIB_BLOCK_COLOUR_PATHS)
        return 0;
    // A block counts as empty only when it has neither a kind nor a list; otherwise its kind must
    // equal the new one, so patterns and paths never mix in one list.
    const bool empty = b->kind == LIB_BLOCK_EMPTY && !b->items;
    if (!empty && b->kind != kind)
        return 0;
    void* copy = copyBlockItem(kind, item);
    if (!copy)
        return 0;
    bool madeList = false;
    if (!b->items) {
        b->items = listNew(nullptr);
        if (!b->items) {
            freeBlockItem(kind, copy);
            return 0;
        }
        madeList = true;
    }
    if (!listAppend(b->items, copy)) {
        freeBlockItem(kind, copy);
        if (madeList) {
            listDestroy(b->items, nullptr);
            b->items = nullptr;
        }
        return 0;
    }
    b->kind = kind;
    return 1;
}

// The target's old items are freed first, so a failed copy leaves the target empty rather than
// restored. An empty source, or one of a kind not handled here, gives an empty target and still
// returns 1.
int libBlockCopy(LibBlock* target, LibBlock* source)
{
    if (!target || !source)
        return 0;
    // Without this test the clear below would destroy the source as well.
    if (target == source)
        return 1;
    libBlockClear(target);
    if (source->kind == LIB_BLOCK_EMPTY || !source->items || libBlockCount(source) == 0)
        return 1;
    const int kind = source->kind;
    if (kind != LIB_BLOCK_PATTERNS && kind != LIB_BLOCK_PATH && kind != LIB_BLOCK_COLOUR_PATHS)
        return 1;
    const int n = libBlockCount(source);
    for (int i = 0; i < n; ++i) {
        void* item = listNth(source->items, nullptr, i);
        if (!libBlockAdd(target, kind, item)) {
            libBlockClear(target);
            return 0;
        }
    }
    return 1;
}

// Reports the first pattern of the block. Each output may be null when the caller does not need
// it.
int libBlockPatternInfo(LibBlock* b, float* width, int16_t* rowCount, float* rowPitch)
{
    if (!libBlockIsValid(LIB_BLOCK_PATTERNS, b))
        return 0;
    const BlockPattern* p = static_cast<BlockPattern*>(libBlockItem(b, LIB_BLOCK_PATTERNS, 0));
    if (width)
        *width = p->width;
    if (rowCount)
        *rowCount = p->rowCount;
    if (rowPitch)
        *rowPitch = p->rowPitch;
    return 1;
}

int libBlockPathSize(LibBlock* b, float* width, float* height)
{
    if (!libBlockIsValid(LIB_BLOCK_PATH, b))
        return 0;
    EngRect r;
    if (!rectOfPath(&r, static_cast<Path*>(libBlockItem(b, LIB_BLOCK_PATH, 0))))
        return 0;
    if (width)
        *width = static_cast<float>(r.right - r.left);
    if (height)
        *height = static_cast<float>(r.bottom - r.top);
    return 1;
}

int libBlockColourInfo(LibBlock* b, float* width, float* height, int* pointCount, int* colourCount)
{
    if (!libBlockIsValid(LIB_BLOCK_COLOUR_PATHS, b) || libBlockCount(b) < 1)
        return 0;
    // One flag for each value of a byte, so colours are counted once however many paths share
    // them: attributes 1, 1 and 4 give 2.
    bool used[256] = {};
    bool haveRect = false;
    EngRect all = rectEmpty();
    int points = 0;
    for (Path* p = static_cast<Path*>(listFirst(b->items, nullptr)); p;
         p = static_cast<Path*>(listNext(b->items, nullptr))) {
        EngRect r;
        // The validity check covered only the first path, so a later one may have no rectangle. It
        // is then left out of the size, the point total and the colours alike.
        if (!rectOfPath(&r, p))
            continue;
        // The first rectangle replaces the start value instead of being united with it, so the
        // result does not depend on how rectUnion treats an empty rectangle.
        if (haveRect)
            rectUnion(&all, all, r);
        else
            all = r;
        haveRect = true;
        points += p->count;
        // A negative attribute counts by its low byte, like any other.
        used[static_cast<unsigned>(p->attribute) & 0xFF] = true;
    }
    int colours = 0;
    for (bool u : used)
        colours += u ? 1 : 0;
    if (!haveRect || colours == 0)
        return 0;
    if (width)
        *width = static_cast<float>(all.right - all.left);
    if (height)
        *height = static_cast<float>(all.bottom - all.top);
    if (pointCount)
        *pointCount = points;
    if (colourCount)
        *colourCount = colours;
    return 1;
}

int32_t blockPatternRowCount(const BlockPattern* pattern)
{
    if (!pattern)
        return 0;
    // Read by value: the field is packed behind a float.
    const int16_t rows = pattern->rowCount;
    return rows;
}
