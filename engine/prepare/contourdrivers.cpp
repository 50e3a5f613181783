#include "engine/prepare/contourdrivers.h"

#include "engine/areas/contourmodulated.h"
#include "engine/areas/contourshape.h"
#include "engine/areas/contourteeth.h"
#include "engine/areas/contourzigzag.h"
#include "engine/geometry/pathutil.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

#include <cstdlib>

namespace
{

constexpr int32_t kTransparentNone = -1;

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
    ObjectPart* part = object && design ? object->primary : nullptr;
    if (!part || part->type != kind)
        return nullptr;
    *params = contourReadParams(part);
    *ready = contourSetup(design, params->followOutline, picture);
    return *ready == 1 ? part : nullptr;
}

// Step 6: the points become the part's stitch path.
int contourStore(ObjectPart* part, PointF* points, int32_t count)
{
    if (!points || count < 1) {
        std::free(points);
        return 0;
    }
    const int added = partAddPath(&part, points, count, 1004, part->colour);
    std::free(points);
    if (!added)
        return 0;
    pathListThin(part->paths, nullptr, 0.01f);
    return 1;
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
    return contourStore(part, points, count);
}

int contourDriveModulated(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                          ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    ContourParams c{};
    Picture picture;
    int ready = 0;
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
    ObjectPart* part = object && design ? object->primary : nullptr;
    if (!part || objIs2039Mode45(object))
        return 0;
    const ContourBandParams c = contourReadBandParams(part);
    Picture picture;
    const int ready = contourSetup(design, c.followOutline, &picture);
    if (ready != 1)
        return ready;
    int32_t count = 0;
    PointF* points = nullptr;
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
