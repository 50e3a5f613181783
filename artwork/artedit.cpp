#include "artwork/artedit.h"

#include "artwork/artring.h"
#include "imaging/palette.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// ---- Cut ----

// A new record holding the fields of the given one without children or siblings; null when memory
// is short.
template <class P> static P* emptyCopy(const P* record)
{
    P* copy = static_cast<P*>(malloc(sizeof(P)));
    if (!copy)
        return nullptr;
    *copy = *record;
    copy->link = CircNode{nullptr, nullptr};
    copy->parent = nullptr;
    copy->count = 0;
    copy->first = copy->current = nullptr;
    return copy;
}
static ArtDesign* emptyCopy(const ArtDesign* design)
{
    ArtDesign* copy = static_cast<ArtDesign*>(malloc(sizeof(ArtDesign)));
    if (!copy)
        return nullptr;
    *copy = *design;
    copy->count = 0;
    copy->first = copy->current = nullptr;
    return copy;
}

// The cut ends alike on every level: a new record without children is freed (3), the old record's
// current child is validated and its box updated while it has children.
template <class P> static int32_t finishCut(P* record, P* cut, P** out)
{
    int32_t result = 0;
    if (cut->count > 0)
        artUpdateRecordBox(cut);
    else {
        free(cut);
        cut = nullptr;
        result = 3;
    }
    if (record->count > 0) {
        artValidateCurrent(record);
        artUpdateRecordBox(record);
    }
    *out = cut;
    return result;
}

int32_t artContourCutMarked(ArtContour* contour, ArtContour** out)
{
    ArtContour* ignored;
    if (!out)
        out = &ignored;
    *out = nullptr;
    if (!contour || contour->count == 0 || !contour->first)
        return 1;
    ArtContour* cut = emptyCopy(contour);
    if (!cut)
        return 2;
    artEachChild(contour, false, [&](ArtStroke* stroke) {
        if (stroke->mark && artRemoveKeepingCurrent(contour, stroke) == 0)
            artContourAppend(cut, stroke);
        return false;
    });
    return finishCut(contour, cut, out);
}

static int32_t cutChild(ArtContour* c, ArtContour** out)
{
    return artContourCutMarked(c, out);
}
static int32_t cutChild(ArtObject* o, ArtObject** out)
{
    return artObjectCutMarked(o, out);
}
static int32_t cutChild(ArtGroup* g, ArtGroup** out)
{
    return artGroupCutMarked(g, out);
}

template <class P> static int32_t cutContainer(P* record, P** out)
{
    P* ignored;
    if (!out)
        out = &ignored;
    *out = nullptr;
    if (!record || record->count == 0 || !record->first)
        return 1;
    P* cut = emptyCopy(record);
    if (!cut)
        return 2;
    artEachChild(record, false, [&](ArtChild<P>* child) {
        ArtChild<P>* childCut = nullptr;
        cutChild(child, &childCut);
        if (childCut && artAppendChild(cut, childCut))
            artFreeRecord(childCut);
        if (child->count == 0 && artRemoveKeepingCurrent(record, child) == 0)
            artFreeRecord(child);
        return false;
    });
    return finishCut(record, cut, out);
}

int32_t artObjectCutMarked(ArtObject* object, ArtObject** out)
{
    return cutContainer(object, out);
}

int32_t artGroupCutMarked(ArtGroup* group, ArtGroup** out)
{
    return cutContainer(group, out);
}

int32_t artDesignCutMarked(ArtDesign* design, ArtDesign** out)
{
    return cutContainer(design, out);
}

// ---- Prune ----

static void pruneChild(ArtContour*) {}
static void pruneChild(ArtObject* o)
{
    artObjectPrune(o);
}
static void pruneChild(ArtGroup* g)
{
    artGroupPrune(g);
}

// Prunes each child, then removes and frees the children left without children of their own.
template <class P> static void pruneContainer(P* record)
{
    artEachChild(record, false, [&](ArtChild<P>* child) {
        pruneChild(child);
        if (child->count == 0 && artRemoveKeepingCurrent(record, child) == 0)
            artFreeRecord(child);
        return false;
    });
    if (record->count > 0) {
        artValidateCurrent(record);
        artUpdateRecordBox(record);
    }
}

int32_t artObjectPrune(ArtObject* object)
{
    if (object)
        pruneContainer(object);
    return 0;
}

int32_t artGroupPrune(ArtGroup* group)
{
    if (group)
        pruneContainer(group);
    return 0;
}

int32_t artDesignPrune(ArtDesign** design)
{
    if (!design || !*design)
        return 0;
    pruneContainer(*design);
    if ((*design)->count == 0) {
        artDesignFree(*design);
        *design = nullptr;
    }
    return 0;
}

// ---- Strokes ----

// Gives the stroke exactly count control points (the first ones kept); false when it cannot.
static bool resizePoints(ArtStroke* stroke, int32_t count)
{
    if (!stroke->points) {
        stroke->points = artStrokePointsNew(stroke->type, ART_POINTS_FLOAT, 0);
        if (!stroke->points)
            return false;
    }
    if (artStrokePointsResize(stroke->points, stroke->type, ART_POINTS_FLOAT, count) != 0)
        return false;
    return artControlCount(stroke) == count;
}

int32_t artStrokeJoin(ArtStroke* a, int32_t indexA, const ArtStroke* b, int32_t indexB)
{
    if (!a || !b)
        return 1;
    const int32_t countA = artControlCount(a);
    const int32_t countB = artControlCount(b);
    if (indexA < -1 || indexA >= countA || indexB < 0 || indexB > countB)
        return 2;
    const int32_t kept = (indexA == -1 ? countA - 1 : indexA) + 1;
    const int32_t taken = countB - indexB;
    // B's points are copied first: when B is A, growing A moves them.
    std::vector<PointF> tail(artControlPoints(b) + indexB, artControlPoints(b) + countB);
    if (static_cast<int64_t>(kept) + taken > INT32_MAX)
        return 3;
    if (kept + taken == 0) {
        artStrokePointsResize(a->points, a->type, ART_POINTS_FLOAT, 0);
        return 0;
    }
    if (!resizePoints(a, kept + taken))
        return 3;
    if (taken > 0)
        memcpy(artControlPoints(a) + kept, tail.data(), static_cast<size_t>(taken) * sizeof(PointF));
    return 0;
}

int32_t artStrokeReverse(ArtStroke* stroke)
{
    if (!stroke)
        return 1;
    PointF* p = artControlPoints(stroke);
    for (int32_t i = 0, j = artControlCount(stroke) - 1; i < j; ++i, --j) {
        const PointF t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    return 0;
}

int32_t artStrokeSplit(ArtStroke* stroke, int32_t index, ArtStroke** out)
{
    if (out)
        *out = nullptr;
    if (!stroke || index <= 0)
        return 1;
    const int32_t count = artControlCount(stroke);
    if (index >= count - 1)
        return 2;
    ArtStroke* copy = artStrokeCopy(stroke, 0);
    if (!copy)
        return 3;
    PointF* p = artControlPoints(copy);
    memmove(p, p + index, static_cast<size_t>(count - index) * sizeof(PointF));
    if (!resizePoints(copy, count - index) || !resizePoints(stroke, index + 1)) {
        artStrokeFree(copy);
        return 4;
    }
    if (out)
        *out = copy;
    else
        artStrokeFree(copy);
    return 0;
}

// ---- Contours and designs ----

static void adoptStrokes(ArtContour* contour)
{
    CircNode* head = artLinkOf(contour->first);
    CircNode* node = head;
    const int32_t count = clistCount(&head);
    for (int32_t i = 0; i < count; ++i, node = node->next)
        artRecordOf<ArtStroke>(node)->parent = contour;
}

int32_t artContourMerge(ArtContour* a, ArtContour* b)
{
    if (!a || !b || a == b)
        return 1;
    if (!b->first)
        return 0;
    ArtStroke* anchorA = artHasChild(a, a->current) ? a->current : nullptr;
    ArtStroke* startB = artHasChild(b, b->current) ? b->current : b->first;
    CircNode* headA = artLinkOf(a->first);
    CircNode* headB = artLinkOf(b->first);
    clistSplice(&headA, artLinkOf(anchorA), &headB, artLinkOf(startB));
    a->first = artRecordOf<ArtStroke>(headA);
    a->count = clistCount(&headA);
    geomRectUnionF(&a->box, &a->box, &b->box);
    b->count = 0;
    b->first = b->current = nullptr;
    adoptStrokes(a);
    return 0;
}

int32_t artContourReverse(ArtContour* contour)
{
    if (!contour || !contour->first)
        return 0;
    std::vector<ArtStroke*> strokes;
    CircNode* head = artLinkOf(contour->first);
    const int32_t count = clistCount(&head);
    CircNode* node = head->prev;
    for (int32_t i = 0; i < count; ++i, node = node->prev)
        strokes.push_back(artRecordOf<ArtStroke>(node));
    contour->first = nullptr;
    contour->count = 0;
    for (ArtStroke* stroke : strokes) {
        artStrokeReverse(stroke);
        stroke->parent = nullptr;
        artContourAppend(contour, stroke);
    }
    return 0;
}

int32_t artContourSplit(ArtContour* a, ArtStroke* stroke, ArtContour* b)
{
    if (!a || !stroke || !b || a == b || stroke->parent != a || b->first || b->count != 0)
        return 1;
    CircNode* headA = artLinkOf(a->first);
    CircNode* headB = nullptr;
    if (clistSplit(&headA, artLinkOf(stroke), &headB) != 0)
        return 1;
    a->first = artRecordOf<ArtStroke>(headA);
    a->count = clistCount(&headA);
    a->current = a->first;
    b->first = artRecordOf<ArtStroke>(headB);
    b->count = clistCount(&headB);
    b->current = b->first;
    adoptStrokes(b);
    return 0;
}

int32_t artDesignMerge(ArtDesign* a, ArtDesign** b)
{
    if (!a || !b || !*b || a == *b)
        return 1;
    ArtDesign* other = *b;
    CircNode* headA = artLinkOf(a->first);
    CircNode* headB = artLinkOf(other->first);
    clistAppendList(&headA, &headB);
    a->first = artRecordOf<ArtGroup>(headA);
    a->count = clistCount(&headA);
    geomRectUnionF(&a->box, &a->box, &other->box);
    artEachChild(a, false, [&](ArtGroup* group) {
        group->parent = a;
        return false;
    });
    other->first = other->current = nullptr;
    other->count = 0;
    artDesignFree(other);
    *b = nullptr;
    return 0;
}

// ---- Colours ----

int32_t artStrokeSetColor(ArtStroke* stroke, uint8_t colour)
{
    if (stroke)
        stroke->colour = colour;
    return 0;
}

static void setColour(ArtStroke* stroke, uint8_t colour)
{
    stroke->colour = colour;
}
template <class P> static void setColour(P* record, uint8_t colour)
{
    if (!record->first)
        return;
    record->colour = colour;
    artEachChild(record, false, [&](ArtChild<P>* child) {
        setColour(child, colour);
        return false;
    });
}

int32_t artContourSetColor(ArtContour* contour, uint8_t colour)
{
    if (contour)
        setColour(contour, colour);
    return 0;
}

int32_t artObjectSetColor(ArtObject* object, uint8_t colour)
{
    if (object)
        setColour(object, colour);
    return 0;
}

int32_t artGroupSetColor(ArtGroup* group, uint8_t colour)
{
    if (group)
        setColour(group, colour);
    return 0;
}

int32_t artDesignSetColor(ArtDesign* design, uint8_t colour)
{
    if (design)
        artEachChild(design, false, [&](ArtGroup* group) {
            setColour(group, colour);
            return false;
        });
    return 0;
}

struct Remap {
    uint16_t table[256];
    const uint8_t* rgb; // where the strokes take their RGB from
};

static int remapVisitor(ArtStroke* stroke, void* user)
{
    Remap* remap = static_cast<Remap*>(user);
    const uint8_t colour = static_cast<uint8_t>(remap->table[stroke->colour] & 0xFF);
    stroke->colour = colour;
    remap->table[colour] |= 0x8000;
    stroke->red = remap->rgb[3 * colour];
    stroke->green = remap->rgb[3 * colour + 1];
    stroke->blue = remap->rgb[3 * colour + 2];
    return 0;
}

int32_t artDesignRemapPalette(ArtDesign* design, int32_t mode, uint8_t* palette)
{
    if (!design || !design->first || !palette || mode < 0 || mode > 2)
        return 0;
    if (mode == 0) {
        memcpy(palette, design->palette, sizeof(design->palette));
        return 0;
    }
    Remap remap;
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t* rgb = design->palette + 3 * i;
        remap.table[i] =
            static_cast<uint16_t>(mode == 1 ? palNearestColor(palette, 256, rgb[0], rgb[1], rgb[2]) : i);
    }
    remap.rgb = mode == 1 ? palette : design->palette;
    artDesignForEachStroke(design, remapVisitor, &remap);
    int16_t used = 0;
    for (uint16_t entry : remap.table)
        used += (entry & 0x8000) ? 1 : 0;
    design->colourCount = used;
    if (mode == 1)
        memcpy(design->palette, palette, sizeof(design->palette));
    return 0;
}
