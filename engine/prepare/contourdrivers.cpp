/*
 * Turns a part into stitch paths that follow the background picture. Each driver checks its input,
 * reads the part's options into a parameter struct, calls a generator and passes the points to
 * contourStore, which takes ownership of the array. The setup helpers pair a null part with the
 * result to return, so a driver has one exit for all refusals. The split route starts at
 * engineGenerateContourSplit, which clears old results, lets contourDriveSplit claim colours, copy
 * the object and store four layers, then finishes each object. Palette entries claimed on the way
 * stay changed if a later step fails.
 */
#include "engine/prepare/contourdrivers.h"

#include "engine/areas/contourcolour.h"
#include "engine/areas/contourmodulated.h"
#include "engine/areas/contourshape.h"
#include "engine/areas/contourteeth.h"
#include "engine/areas/contourzigzag.h"
#include "engine/geometry/pathutil.h"
#include "engine/prepare/driveframe.h"
#include "engine/prepare/elemdispatch.h"
#include "engine/prepare/elemprep.h"
#include "engine/records/design.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/stitchorder.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int32_t kTransparentNone = -1;

// A borrowed view of the design's own pixels: the drivers pass the pointer on and do not free it,
// so the design must outlive its use.
struct Picture {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// Steps 1-4 shared by the drivers: the part, the picture and the outline condition. 1 to go on, 0 or
// kContourNoOutline to return.
int contourSetup(DesignRecord* design, int32_t followOutline, Picture* picture)
{
    picture->pixels = designBackgroundPicture(design, &picture->width, &picture->height);
    if (!picture->pixels || picture->width <= 0 || picture->height <= 0)
        return 0;
    // Checked after the picture, so a design lacking both the picture and the outline gives 0 and
    // not kContourNoOutline.
    if (followOutline && !designHasOneSelectedClosed(design->outlines))
        return kContourNoOutline;
    return 1;
}

// The same for the two drivers that read the common parameters, for a primary part of the kind.
// The part, or null with *ready the result to return.
ObjectPart* contourSetupPart(DesignRecord* design, EngObject* object, int kind, ContourParams* params,
                             Picture* picture, int* ready)
{
    *ready = 0;
    // A null design also makes the part null, so the single test below covers both arguments
    // before contourSetup dereferences the design.
    ObjectPart* part = object && design ? object->primary : nullptr;
    if (!part || part->type != kind)
        return nullptr;
    *params = contourReadParams(part);
    *ready = contourSetup(design, params->followOutline, picture);
    // When this gives null, ready holds 0 or kContourNoOutline, and the drivers return that value
    // unchanged.
    return *ready == 1 ? part : nullptr;
}

// The same for the band drivers: the split modes 4 and 5 (split set) or every other mode.
ObjectPart* contourSetupBands(DesignRecord* design, EngObject* object, bool split, ContourBandParams* params,
                              Picture* picture, int* ready)
{
    *ready = 0;
    ObjectPart* part = object && design ? object->primary : nullptr;
    // The helper's result is reduced to a bool before comparing, as it may be any nonzero number.
    // With split set, modes 4 and 5 pass; without it they are the ones refused.
    if (!part || (objIs2039Mode45(object) != 0) != split)
        return nullptr;
    *params = contourReadBandParams(part);
    *ready = contourSetup(design, params->followOutline, picture);
    return *ready == 1 ? part : nullptr;
}

// Step 6: the points become the part's stitch path.
int contourStore(ObjectPart* part, PointF* points, int32_t count)
{
    // Generators report failure through a null array or a zero count, so the drivers pass their
    // output here untested. An array with a count of 0 is still freed.
    if (!points || count < 1) {
        std::free(points);
        return 0;
    }
    const int added = partAddPath(&part, points, count, 1004, part->colour);
    // Freed whether or not the path was added; the caller must not touch the array after this
    // call.
    std::free(points);
    if (!added)
        return 0;
    // Works on the part's whole path list, not just on the path added above.
    pathListThin(part->paths, nullptr, 0.01f);
    return 1;
}

// The layer colours in the order they are looked for: cyan, magenta, yellow, black, white.
const uint8_t kLayerRgb[5][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}, {255, 255, 255}};

// Marks the colours that the design's outline paths and its objects' stitches use.
void markUsedColours(DesignRecord* design, bool used[256])
{
    // Path attributes serve as colour indices here. Values outside 0..255, such as -1, are dropped
    // because they would index past the table.
    auto mark = [used](int colour) {
        if (colour >= 0 && colour < 256)
            used[colour] = true;
    };
    for (void* item : itemListItems(design->outlines)) {
        const Path* path = static_cast<PathNode*>(item)->path;
        if (path)
            mark(path->attribute);
    }
    for (void* item : itemListItems(design->objects)) {
        const EngObject* o = static_cast<EngObject*>(item);
        for (const ObjectPart* part : {o->primary, o->secondary})
            if (part)
                for (void* path : itemListItems(part->paths))
                    mark(static_cast<Path*>(path)->attribute);
    }
}

// The four layers of the split generators, in their output order: black, cyan, magenta, yellow.
struct Layers {
    // The index is fixed by the generator calls: 0 black, 1 cyan, 2 magenta, 3 yellow. The colour
    // table starts at cyan instead, so layer i + 1 goes with colour i.
    PointF* points[4] = {};
    int32_t counts[4] = {};

    void release()
    {
        for (PointF*& p : points) {
            std::free(p);
            p = nullptr;
        }
    }
};

// Stores one layer as the part's stitch path and frees it. 1 stored, 0 the layer is empty, -1 no
// memory.
int storeLayer(ObjectPart* part, PointF*& points, int32_t count)
{
    // The caller's pointer is cleared before contourStore frees the array, so a later
    // Layers::release cannot free it a second time.
    PointF* layer = points;
    points = nullptr;
    if (!layer || count < 1) {
        std::free(layer);
        return 0;
    }
    return contourStore(part, layer, count) ? 1 : -1;
}

// Entries already handed to the extras list or freed must be null by now, or they would be freed
// twice. It may run on a partly filled array, in which case objFree is called with null.
void freeCopies(EngObject* copies[3])
{
    for (int i = 0; i < 3; ++i) {
        objFree(copies[i]);
        copies[i] = nullptr;
    }
}

} // namespace

const uint8_t* designBackgroundPicture(DesignRecord* design, int32_t* width, int32_t* height)
{
    *width = design ? design->imageWidth : 0;
    *height = design ? design->imageHeight : 0;
    return design ? design->image : nullptr;
}

int designHasOneSelectedClosed(ItemList* list)
{
    // The count comes first because fetching selected node 0 alone would also accept a list with
    // two or more selected nodes.
    if (nodeListCountSelected(list) != 1)
        return 0;
    PathNode* node = nodeListNthSelected(list, 0);
    return node && pathIsClosed(node->path) ? 1 : 0;
}

ContourParams contourReadParams(const ObjectPart* part)
{
    const StitchParams p = part->params;
    ContourParams c{};
    c.colour = part->colour;
    c.attribute = part->attribute;
    c.image = p.mode == 1 || p.mode == 9 ? 1 : 0;
    c.variant = p.extraOption1;
    c.followOutline = p.extraOption2;
    // The variant picks which of the two insets applies: with extraValue1 = 2 and extraValue2 =
    // 3.5, variant 0 gives 2 and any other variant gives 3.5.
    c.inset = p.extraOption1 ? p.extraValue2 : p.extraValue1;
    c.rowSpacing = p.spacing;
    c.longStitch = p.maxStitchLength;
    c.shortStitch = p.minStitchLength;
    return c;
}

ContourBandParams contourReadBandParams(const ObjectPart* part)
{
    const StitchParams p = part->params;
    ContourBandParams c{};
    c.colour = part->colour;
    c.attribute = part->attribute;
    // The two flags are independent and together choose the generator and its band argument: mode
    // 2 gives band 0, figures 0; mode 4 gives 1, 0; mode 5 gives 1, 1; mode 6 gives 0, 1.
    c.band = p.mode == 2 || p.mode == 6 ? 0 : 1;
    c.figures = p.mode == 5 || p.mode == 6 || p.mode == 7 ? 1 : 0;
    c.variant = p.extraOption1;
    c.followOutline = p.extraOption2;
    c.insetA = p.extraValue1;
    c.insetB = p.extraValue2;
    c.rowSpacing = p.spacing;
    c.longStitch = p.maxStitchLength;
    c.travel = 90.0f;
    return c;
}

int contourDriveBasic(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    ContourParams c{};
    Picture picture;
    int ready = 0;
    ObjectPart* part = contourSetupPart(design, object, 2038, &c, &picture, &ready);
    if (!part)
        return ready;
    int32_t count = 0;
    PointF* points = contourGenerateA(design->outlines, design->imagePalette, picture.pixels, picture.width,
                                      picture.height, design->width, design->height, c.rowSpacing,
                                      c.longStitch, c.shortStitch, c.inset, c.variant, kTransparentNone,
                                      c.image, c.followOutline, 0, 0, &count, begin, advance, end, user);
    // A null result from the generator ends here as 0, the same value as a failure to store the
    // path.
    return contourStore(part, points, count);
}

int contourDriveModulated(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                          ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    ContourParams c{};
    Picture picture;
    int ready = 0;
    // Only the kind is tested, not the mode, so choosing this driver for the right modes is up to
    // the caller.
    ObjectPart* part = contourSetupPart(design, object, 2039, &c, &picture, &ready);
    if (!part)
        return ready;
    int32_t count = 0;
    PointF* points = contourGenerateModulated(
        design->outlines, design->imagePalette, picture.pixels, picture.width, picture.height, design->width,
        design->height, c.rowSpacing, c.longStitch, c.inset, static_cast<int16_t>(c.variant),
        kTransparentNone, static_cast<int16_t>(c.image), c.followOutline, 0, 0, &count, begin, advance, end,
        user);
    return contourStore(part, points, count);
}

int contourDriveBands(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    ContourBandParams c{};
    Picture picture;
    int ready = 0;
    ObjectPart* part = contourSetupBands(design, object, false, &c, &picture, &ready);
    if (!part)
        return ready;
    int32_t count = 0;
    PointF* points = nullptr;
    // The figure generator takes no row spacing; the tooth generator in the other branch does.
    // Both return their array through points, which stays null if nothing is made.
    if (c.figures)
        contourGenerateC(design->outlines, design->imagePalette, picture.pixels, picture.width,
                         picture.height, design->width, design->height, c.longStitch, c.travel, c.insetA,
                         c.insetB, c.variant, kTransparentNone, c.band, c.followOutline, 0, 0, &points,
                         &count, begin, advance, end, user);
    else
        contourGenerateB(design->outlines, design->imagePalette, picture.pixels, picture.width,
                         picture.height, design->width, design->height, c.rowSpacing, c.longStitch, c.travel,
                         c.insetA, c.insetB, c.variant, kTransparentNone, c.band, c.followOutline, 0, 0,
                         &points, &count, begin, advance, end, user);
    return contourStore(part, points, count);
}

int contourSplitObjects(DesignRecord* design, ContourColourFn colourFn, int16_t colours[5])
{
    // Preset before any return, so after a failure the colours without a slot read -1.
    for (int c = 0; c < 5; ++c)
        colours[c] = -1;
    if (!design)
        return kContourNoColour;
    bool used[256] = {};
    markUsedColours(design, used);
    // A slot given to one layer colour is not free for the next, though nothing uses it yet.
    bool taken[256] = {};
    // Clamped to 0..256 because the used and taken tables have 256 entries.
    const int32_t count =
        design->colourCount < 0 ? 0 : (design->colourCount > 256 ? 256 : design->colourCount);
    for (int c = 0; c < 5; ++c) {
        int slot = -1;
        // An exact match may be shared with other stitches, so the used table is not consulted. If
        // slot 0 is already black and in use, black gets slot 0 and the palette stays as it is.
        for (int j = 0; j < 16 && slot < 0; ++j)
            if (!taken[j] && std::memcmp(&design->palette[3 * j], kLayerRgb[c], 3) == 0)
                slot = j;
        if (slot < 0) {
            // Example: with 10 colours, slots 0 to 2 in use and neither cyan nor magenta present,
            // cyan claims slot 3 and magenta, finding 3 taken, claims slot 4.
            for (int j = 0; j < count && slot < 0; ++j)
                if (!used[j] && !taken[j])
                    slot = j;
            if (slot < 0)
                return kContourNoColour;
            // The RGB is written and the thread entry cleared before the callback, so colourFn
            // sees the slot in its new state.
            std::memcpy(&design->palette[3 * slot], kLayerRgb[c], 3);
            threadEntryClear(designThread(design, slot));
            if (colourFn)
                colourFn(design, slot);
        }
        taken[slot] = true;
        colours[c] = static_cast<int16_t>(slot);
    }
    return 1;
}

int contourDriveSplit(DesignRecord* design, EngObject* object, ContourColourFn colourFn,
                      ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    ContourBandParams c{};
    Picture picture;
    int ready = 0;
    ObjectPart* part = contourSetupBands(design, object, true, &c, &picture, &ready);
    if (!part)
        return ready;
    int16_t colours[5];
    // Comes after the setup checks, so a refused object or a missing picture leaves the palette
    // untouched.
    if (contourSplitObjects(design, colourFn, colours) != 1)
        return kContourNoColour;
    // Copied before any layer is stored, so no copy can carry the black stitches. A copy without a
    // primary part is refused because its colour is set through that part later.
    EngObject* copies[3] = {};
    for (EngObject*& copy : copies)
        if (!(copy = objCopy(object)) || !copy->primary) {
            freeCopies(copies);
            return 0;
        }

    Layers layers;
    int made = 0;
    if (c.figures) {
        made = contourGenerateE(design->outlines, design->imagePalette, picture.pixels, picture.width,
                                picture.height, design->width, design->height, c.longStitch, c.travel,
                                c.insetA, c.insetB, c.variant, kTransparentNone, c.band, c.followOutline, 0,
                                0, &layers.points[0], &layers.counts[0], &layers.points[1], &layers.counts[1],
                                &layers.points[2], &layers.counts[2], &layers.points[3], &layers.counts[3],
                                begin, advance, end, user);
    } else {
        // Once it has traced its layers the tooth generator ends one phase more than it begins: the
        // driver opens that phase for it and closes it itself when the layers were not traced.
        const DriveProgress progress{begin, advance, end, user};
        progress.open();
        made = contourGenerateD(design->outlines, design->imagePalette, picture.pixels, picture.width,
                                picture.height, design->width, design->height, c.rowSpacing, c.longStitch,
                                c.travel, c.insetA, c.insetB, c.variant, kTransparentNone, c.band,
                                c.followOutline, 0, 0, &layers.points[0], &layers.counts[0],
                                &layers.points[1], &layers.counts[1], &layers.points[2], &layers.counts[2],
                                &layers.points[3], &layers.counts[3], begin, advance, end, user);
        if (!made || !layers.points[0])
            progress.close();
    }
    bool any = false;
    for (int32_t n : layers.counts)
        any = any || n > 0;
    // A generator may fail after filling some layers, so all four arrays are released here, not
    // just the unused ones.
    if (!made || !any) {
        layers.release();
        freeCopies(copies);
        return 0;
    }

    // The object keeps the black layer, the copies take cyan, magenta and yellow.
    part->colour = colours[c.variant ? 3 : 4];
    // An empty black layer (0) is accepted, because another layer has points; only a failed store
    // (-1) stops the work.
    bool ok = storeLayer(part, layers.points[0], layers.counts[0]) >= 0;
    ItemList* extras = nullptr;
    for (int i = 0; i < 3 && ok; ++i) {
        EngObject* copy = copies[i];
        copy->primary->colour = colours[i];
        // Three outcomes follow: 0 drops the copy, 1 moves it into the list, -1 ends the loop
        // through ok.
        const int stored = storeLayer(copy->primary, layers.points[i + 1], layers.counts[i + 1]);
        if (stored == 0) {
            objFree(copy); // an empty layer makes no object
            copies[i] = nullptr;
            continue;
        }
        // The list is created with the first stitched copy and stays null if all three layers are
        // empty. If adding fails, the copy remains in copies and is freed below.
        ok = stored == 1 && (extras ? listAppend(extras, copy) != 0 : (extras = objListNew(copy)) != nullptr);
        if (ok)
            copies[i] = nullptr; // owned by the list
    }
    if (!ok) {
        // Each item has one owner at this point: unstored arrays are in layers, unlisted copies in
        // copies and listed ones in extras. Clearing the object's stitches also removes a black
        // layer already stored.
        layers.release();
        freeCopies(copies);
        listDestroy(extras, [](void* item) { objFree(static_cast<EngObject*>(item)); });
        objClearStitches(object);
        return 0;
    }
    // Earlier extras are replaced only on success; a null list then simply means that no copy
    // received stitches.
    objFreeExtraObjects(object);
    object->extraObjects = extras;
    return 1;
}

int engineGenerateContourSplit(DesignRecord* design, EngObject* object, ContourColourFn colourFn,
                               ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                               void* user)
{
    const DriveProgress cb = driveChooseProgress(begin, advance, end, user);
    if (!design || !object || !object->primary)
        return 0;
    if (object->primary->type == 2001 || !objIs2039Mode45(object))
        return 0;
    // The extra objects are the layers of the last generation: they go with the object's stitches.
    objClearStitches(object);
    // With the old stitches gone, markUsedColours no longer counts this object's former colours as
    // used, so contourSplitObjects can claim their slots again.
    objFreeExtraObjects(object);
    // The old stitches are already cleared, so a failed check leaves the object without any.
    if (!designCheckObjectBounds(design, object, 1, 0))
        return 0;
    int result = contourDriveSplit(design, object, colourFn, cb.begin, cb.advance, cb.end, cb.user);
    if (result != 1) {
        // Driver results become stored errors here: -1 gives 270, -1000 gives 279 and 0 gives 254.
        // The caller of this function sees just 0.
        designSetError(design, result == kContourNoColour ? 270 : result == kContourNoOutline ? 279 : 254);
        result = 0;
    } else {
        for (void* item : itemListItems(object->extraObjects)) {
            EngObject* extra = static_cast<EngObject*>(item);
            if (!objFinishGenerated(design, extra)) {
                // Frees the very list being walked, so the return must follow at once.
                objFreeExtraObjects(object);
                return 0;
            }
            objRefreshStitchOrder(extra);
        }
        if (!objFinishGenerated(design, object)) {
            objFreeExtraObjects(object);
            return 0;
        }
    }
    // Also reached when the driver failed, so the order is refreshed for the emptied object too.
    objRefreshStitchOrder(object);
    return result;
}
