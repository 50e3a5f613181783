// Jump and colour-change marks, colour compaction.
#include "engine/records/colormarks.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/records/objaccess.h"
#include "engine/records/params.h"
#include "engine/records/stitchkind.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

// Appends to the path a copy of its last point with the given code (flag bits of the kind byte
// kept). 0 when memory runs out (the path unchanged).
int appendMarkedCopy(Path* path, int code)
{
    // This is a value copy, so it outlives the array it came from, which is freed below. The path
    // must hold at least one point.
    PathPoint marked = path->points[path->count - 1];
    ptSetKind(&marked, code);
    int32_t n = 0;
    PathPoint* joined = geomConcatPoints10(path->points, path->count, &marked, 1, nullptr, 0, &n);
    if (!joined)
        return 0;
    free(path->points);
    path->points = joined;
    path->count = n;
    path->capacity = n;
    return 1;
}

// Each stitch run becomes prev for the next one, so a path gets its marks only once its successor
// is known. Other paths are passed over without breaking the chain: the colours on either side of
// them are still compared.
Path* walkPart(Path* prev, ObjectPart* part)
{
    if (!part || !part->paths)
        return prev;
    for (void* it = listFirst(part->paths, nullptr); it; it = listNext(part->paths, nullptr)) {
        Path* cur = (Path*)it;
        if (!pathIsStitchRun(cur))
            continue;
        if (prev && pathIsStitchRun(prev)) {
            // Old needle marks go first, so a second walk replaces them instead of piling up more.
            pathStripTrailingMarks(prev, isNeedleCode);
            // Stripping can leave no points, and the marked copy needs a last one. Attributes are
            // compared, not needles: from colour 1 to colour 33 a mark is appended although both
            // give needle 2.
            if (prev->attribute != cur->attribute && prev->count > 0)
                appendMarkedCopy(prev, colorNeedleNumber(cur->attribute));
        }
        prev = cur;
    }
    return prev;
}

void remapColourWord(int16_t* word, const int* permutation)
{
    // Values outside the table, such as -1, stay as they are.
    if (*word >= 0 && *word <= 255)
        *word = (int16_t)permutation[*word];
}

} // namespace

int colorNeedleNumber(int colour)
{
    return colour % 32 + 1;
}

int pathIsStitchRun(const Path* path)
{
    return path && path->type == 1004 && path->points && path->count >= 1 ? 1 : 0;
}

void designMarkJumps(DesignRecord* design)
{
    if (!design || !design->objects)
        return;
    // Held by value, so rebuilding an object's point arrays does not affect it.
    PathPoint previous = design->startPoint;
    ItemList* objects = design->objects;
    for (void* it = listFirst(objects, nullptr); it; it = listNext(objects, nullptr)) {
        EngObject* object = (EngObject*)it;
        PathPoint* first = nullptr;
        PathPoint* last = nullptr;
        // An object without stitch ends leaves previous alone, so the next move is measured from
        // the last object that had some.
        if (!objFindStitchEnds(object, nullptr, &first, nullptr, &last))
            continue;
        // A first point that is already a jump gets no second one in front of it.
        if (ptKind(*first) != KIND_JUMP && paramsMoveCount(design, previous, *first) > 1) {
            objPrependMarked(object, KIND_JUMP);
            // The point arrays may have been rebuilt.
            objFindStitchEnds(object, nullptr, &first, nullptr, &last);
        }
        previous = *last;
    }
}

Path* objMarkColorChanges(Path* prev, EngObject* object)
{
    if (!pathIsStitchRun(prev))
        prev = nullptr;
    if (!object)
        return prev;
    prev = walkPart(prev, object->secondary);
    return walkPart(prev, object->primary);
}

Path* objListMarkColorChanges(Path* prev, ItemList* objects, ListPredicate predicate)
{
    if (!pathIsStitchRun(prev))
        prev = nullptr;
    if (!objects)
        return prev;
    for (void* it = listFirst(objects, predicate); it; it = listNext(objects, predicate))
        prev = objMarkColorChanges(prev, (EngObject*)it);
    return prev;
}

Path* objMarkColorChangesFromPrevious(DesignRecord* design, EngObject* object)
{
    if (!design || !design->objects || !object)
        return nullptr;
    int32_t index = listIndexOf(design->objects, nullptr, object);
    // Index 0 has no object before it. Here, and when the object before has no stitches, the
    // object itself is not walked either.
    if (index < 1)
        return nullptr;
    EngObject* before = (EngObject*)listNth(design->objects, nullptr, index - 1);
    Path* lastPath = nullptr;
    if (!objFindStitchEnds(before, nullptr, nullptr, &lastPath, nullptr))
        return nullptr;
    return objMarkColorChanges(lastPath, object);
}

int designMarkJumpsAndColors(DesignRecord* design)
{
    if (!design || !design->objects)
        return 0;
    designMarkJumps(design);
    // The last stitch path of the design has no successor, so its trailing marks are left as they
    // are.
    return objListMarkColorChanges(nullptr, design->objects, nullptr) ? 1 : 0;
}

int designCompactColors(DesignRecord* design)
{
    if (!design || !design->objects)
        return 0;
    bool used[256] = {};
    ItemList* objects = design->objects;
    for (void* it = listFirst(objects, nullptr); it; it = listNext(objects, nullptr)) {
        EngObject* object = (EngObject*)it;
        int colours[256];
        int n = 0;
        if (objPrimaryColors(object, colours, &n))
            for (int i = 0; i < n; ++i)
                if (colours[i] >= 0 && colours[i] <= 255)
                    used[colours[i]] = true;
        if (objSecondaryColors(object, colours, &n))
            for (int i = 0; i < n; ++i)
                if (colours[i] >= 0 && colours[i] <= 255)
                    used[colours[i]] = true;
    }
    // order[k] is the old number of new colour k: used colours first, then the others, each in
    // ascending order; permutation is its inverse. For the used colours this is the numbering
    // 0..n-1, and palette, thread entries, parts and outlines all follow the same one.
    int order[256];
    // With colours 2 and 5 in use, order begins 2, 5, 0, 1, 3, 4, 6, so permutation sends 2 to 0,
    // 5 to 1, 0 to 2 and 4 to 5; from 6 on the numbers stay.
    int permutation[256];
    int k = 0;
    for (int c = 0; c < 256; ++c)
        if (used[c])
            order[k++] = c;
    if (k == 0)
        return 0;
    // With the unused colours added, order holds each number once: no palette entry or thread is
    // lost, and permutation has no unset element.
    for (int c = 0; c < 256; ++c)
        if (!used[c])
            order[k++] = c;
    for (int i = 0; i < 256; ++i)
        permutation[order[i]] = i;

    for (void* it = listFirst(objects, nullptr); it; it = listNext(objects, nullptr)) {
        EngObject* object = (EngObject*)it;
        objPrimaryRemapColors(object, permutation);
        objSecondaryRemapColors(object, permutation);
        for (ObjectPart* part : {object->primary, object->secondary}) {
            if (!part)
                continue;
            remapColourWord(&part->colour, permutation);
            remapColourWord(&part->attribute, permutation);
        }
    }

    // The reordered palette is built aside, because writing in place would overwrite entries still
    // to be read. If old colour 2 becomes 0, its bytes 6 to 8 move to 0 to 2.
    uint8_t palette[768];
    for (int i = 0; i < 256; ++i)
        memcpy(palette + 3 * i, design->palette + 3 * order[i], 3);
    memcpy(design->palette, palette, sizeof palette);
    ThreadEntry threads[256];
    for (int i = 0; i < 256; ++i)
        threads[i] = design->threads[order[i]];
    memcpy(design->threads, threads, sizeof threads);

    ItemList* outlines = design->outlines;
    for (void* it = listFirst(outlines, nullptr); it; it = listNext(outlines, nullptr)) {
        PathNode* node = (PathNode*)it;
        // Outline colours were not counted as used, but they are renumbered too, so an outline
        // keeps pointing at the same palette entry after the move.
        if (node->path)
            remapColourWord(&node->path->attribute, permutation);
    }
    return 1;
}
