/*
 * Builds one engine object for a punched region and has the engine generate its stitches.
 * punchMakeObject lends the region's guide and points to the design record, creates the object
 * with punchNewObject, lets punchPrepareObject decide whether the underlay stays, and then
 * generates, with one retry for a suitable object. The hook slot is separate from this path:
 * punchMakeObject uses the hook it is passed, and the slot is read by punchForwardParams alone.
 */
#include "imaging/punchobject.h"

#include "engine/prepare/elemdispatch.h"
#include "engine/prepare/elemprep.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/records.h"

#include <cmath>
#include <cstdlib>

namespace
{

ObjectParamHook gParamHook = nullptr;

void dropSecondary(EngObject* object)
{
    partFree(object->secondary);
    object->secondary = nullptr;
}

} // namespace

int32_t punchRound(double value)
{
    // This test must come first: a value that is not a number fails both range comparisons and
    // would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double r = std::round(value);
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

void punchSetParamHook(ObjectParamHook hook)
{
    gParamHook = hook;
}

int32_t punchForwardParams(StitchParams* params, DesignRecord* design)
{
    if (gParamHook)
        return gParamHook(params, design);
    return params ? 1 : 0;
}

EngObject* punchNewObject(DesignRecord* design, int32_t kind, int16_t colour, const float* angle,
                          ObjectParamHook hook)
{
    const StitchParams* defaults = designParamsForType(design, kind);
    if (!defaults)
        return nullptr;
    // 2001 stands for no underlay. Otherwise the defaults of 2046 or 2044 are looked up, and their
    // extraOption3 names the kind the secondary part gets, while the same record supplies its
    // parameters. If extraOption3 is not a secondary kind, the choice falls back to 2001.
    int32_t underKind = objTypeIsRadial(kind) ? 2046 : objTypeIsFillFamily(kind) ? 2044 : 2001;
    const StitchParams* under = nullptr;
    if (underKind != 2001 && (under = designParamsForType(design, underKind))) {
        underKind = under->extraOption3;
        if (!objTypeIsSecondaryKind(underKind)) {
            under = nullptr;
            underKind = 2001;
        }
    }
    EngObject* object = objNew();
    ObjectPart* part = object ? partNew() : nullptr;
    if (!part) {
        objFree(object);
        return nullptr;
    }
    // The part is attached at once, so the failure exits below have just the object to release.
    object->primary = part;
    part->type = kind;
    part->colour = colour;
    part->attribute = colour;
    part->params = *defaults;
    // The angle is stored in whole units: 44.5 becomes 45.
    if (angle && objTypeIsFillFamily(kind))
        part->params.angle = static_cast<float>(punchRound(*angle));
    // The order matters: the hook may change the copied defaults, the forced settings after it
    // override the hook, and validation sees the final values.
    if (hook) {
        hook(&part->params, design);
        if (objTypeNeedsSplit(kind))
            part->params.splitLongStitches = 1;
    }
    if (kind == 2034)
        part->params.extraOption3 = 1;
    if (!paramsValidate(design, kind, &part->params)) {
        objFree(object);
        return nullptr;
    }
    // Both tests are needed: when the design has no defaults for 2046 or 2044, underKind keeps
    // that number and only the null pointer tells that there is no underlay.
    if (underKind == 2001 || !under)
        return object;
    ObjectPart* second = partNew();
    if (!second) {
        objFree(object);
        return nullptr;
    }
    object->secondary = second;
    second->type = underKind;
    second->colour = colour;
    second->attribute = colour;
    second->params = *under;
    if (!paramsValidate(design, underKind, &second->params)) {
        objFree(object);
        return nullptr;
    }
    return object;
}

// A result of 1 does not say that the underlay survived; callers must look at object->secondary.
int32_t punchPrepareObject(DesignRecord* design, EngObject* object)
{
    if (!design || !object || !object->primary)
        return 0;
    if (!object->secondary || !objTypeIsSecondaryKind(object->secondary->type))
        return 1;
    const int32_t kind = object->primary->type;
    // A kind outside these three groups leaves prepared at 0 and so loses its underlay.
    int prepared = 0;
    if (objTypeIsFillFamily(kind))
        prepared = columnPrepareElement(design, object);
    else if ((kind >= 2018 && kind <= 2026) || kind == 2085 || kind == 2086)
        prepared = fillPrepareElement(design, object);
    else if (objTypeIsRadial2027(kind))
        prepared = fillGroupPrepareElement(design, object);
    EngRect rect;
    if (!prepared || !objPathBounds(object, &rect)) {
        dropSecondary(object);
        return 1;
    }
    const double w = std::fabs(static_cast<double>(rect.left) - rect.right);
    const double h = std::fabs(static_cast<double>(rect.top) - rect.bottom);
    const double extent = w > h ? w : h;
    // The longer side decides. With a spacing of 2.0 the limit is 2.2, so a 3 x 0.5 box keeps its
    // underlay and a 2 x 2 box loses it.
    if (!(extent > 1.1 * object->secondary->params.spacing))
        dropSecondary(object);
    return 1;
}

int32_t punchCanDropUnderlay(EngObject* object)
{
    return object && object->primary && objTypeIsFillFamily(object->primary->type) && object->secondary &&
                   objTypeIsSecondaryKind(object->secondary->type) &&
                   listCount(object->outlines, nullptr) == 1
               ? 1
               : 0;
}

EngObject* punchMakeObject(DesignRecord* design, int32_t kind, const PathPoint* entry, const PathPoint* exit,
                           Path* guide, int16_t colour, const float* angle, ObjectParamHook hook)
{
    if (!design)
        return nullptr;
    // Guide and mode are put back on the single path below, so no return may be added between here
    // and the restoring lines.
    Path* savedGuide = design->guidePath;
    const int32_t savedMode = design->punchMode;
    design->guidePath = guide;
    design->punchMode = 1;
    if (entry)
        design->punchEntry = *entry;
    if (exit)
        design->punchExit = *exit;
    EngObject* object = punchNewObject(design, kind, colour, angle, hook);
    int generated = 0;
    if (object) {
        punchPrepareObject(design, object);
        generated = engineGenerateElement(design, object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr);
        // The test runs after punchPrepareObject, which may already have dropped the underlay;
        // then there is nothing left to leave out and no second attempt.
        if (!generated && punchCanDropUnderlay(object)) {
            dropSecondary(object);
            generated = engineGenerateElement(design, object, 1, 0, 0, nullptr, nullptr, nullptr, nullptr);
        }
    }
    design->guidePath = savedGuide;
    design->punchMode = savedMode;
    if (object && !generated) {
        objFree(object);
        object = nullptr;
    }
    return object;
}
