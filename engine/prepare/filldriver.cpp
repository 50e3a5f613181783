/*
 * Turns the outlines and parameters of a fill object into stored stitches. fillDriveElement clamps
 * the parameters, works out options, underlay and pattern, asks objFillRails for the rails and the
 * entry and exit points, and passes everything to one of two row generators. Both generators take
 * the same set of trailing arguments, which RowArguments collects once and copies into either
 * parameter record. The order matters: parameters must be settled before the rails are built, and
 * the old stitches are dropped only after a generator has run.
 */
#include "engine/prepare/filldriver.h"

#include "engine/geometry/pathutil.h"
#include "engine/kernels/radialgen.h"
#include "engine/prepare/driveframe.h"
#include "engine/prepare/railfill.h"
#include "engine/records/block.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

#include <cstdlib>
#include <initializer_list>

namespace
{

struct KindOptions {
    int32_t bleed;
    int32_t outline;
    int32_t bleedSide;
};

// Kinds 2019 to 2021 set bleed alone, 2022 sets outline alone and 2023 to 2025 set both, each trio
// going through the sides 1, 0 and 2 in that order. Every other kind gets zeros.
KindOptions optionsOfKind(int kind)
{
    switch (kind) {
    case 2019:
        return {1, 0, 1};
    case 2020:
        return {1, 0, 0};
    case 2021:
        return {1, 0, 2};
    case 2022:
        return {0, 1, 0};
    case 2023:
        return {1, 1, 1};
    case 2024:
        return {1, 1, 0};
    case 2025:
        return {1, 1, 2};
    default:
        return {0, 0, 0};
    }
}

// The caller takes 0 as the sign to discard the secondary part, so a new underlay kind has to be
// mapped here before it can be used.
int underlayTypeOf(int kind)
{
    if (kind >= 2046 && kind <= 2053)
        return kind - 2045;
    return kind == 2043 ? 9 : 0;
}

// The five lists of objFillRails, freed with the holder.
struct RailLists {
    PointF *a = nullptr, *b = nullptr, *cap1 = nullptr, *cap2 = nullptr, *rows = nullptr;
    int nA = 0, nB = 0, nCap1 = 0, nCap2 = 0, nRows = 0;
    // Each pointer is cleared after its free, so the driver can release the lists early and the
    // destructor can run again without freeing twice.
    void release()
    {
        for (PointF** p : {&a, &b, &cap1, &cap2, &rows}) {
            std::free(*p);
            *p = nullptr;
        }
    }
    ~RailLists() { release(); }
};

// With splitting switched off the paths are only thinned by the minimum length, and length is
// ignored.
void resampleOrClean(ObjectPart* part, int followOutline, float minimum, float length)
{
    if (!part->params.splitLongStitches)
        pathListThin(part->paths, nullptr, minimum);
    else if (followOutline)
        partResampleStitchesB(part, minimum, length);
    else
        partResampleStitches(part, minimum, length);
}

// The generator arguments that follow the rails or the centre line, the same for both generators.
struct RowArguments {
    PointF entry, exit;
    // Points into the live part, so applyTo sees the clamped values, and the part must outlive
    // this record.
    const StitchParams* p;
    float compensation;
    int32_t rowVariant;
    KindOptions options;
    BlockPattern* pattern;
    int32_t* count;
    int32_t underlayType;
    float underlayLength, underlayInset, underlaySpacing;
    PointF** underlay;
    int32_t* underlayCount;
    ProgressAdvanceFn advance;

    template <class R> void applyTo(R& r) const
    {
        r.entryX = entry.x;
        r.entryY = entry.y;
        r.exitX = exit.x;
        r.exitY = exit.y;
        r.stitchLength = p->stitchLength;
        r.compensation = compensation;
        r.spanMode = rowVariant;
        r.spanValue = p->extraValue1;
        r.bleeds = options.bleed;
        r.bleedDirection = options.bleedSide;
        r.bleedStart = p->randomLow;
        r.bleedEnd = p->randomHigh;
        r.splitStitches = options.outline;
        r.splitLength = p->stitchLength;
        r.phasesPerLength = static_cast<float>(p->staggerCount);
        r.returnOffset = p->extraLength2;
        r.midReturns = 1;
        // Bits 0 and 1 of mode are handed over as two flags: mode 3 sets both, mode 2 only
        // rowFinish.
        r.useSpacingTable = p->mode & 1;
        r.innerSpacing = 2.0f * p->extraValue5;
        r.tableWidth = p->extraValue2;
        r.pattern = pattern;
        r.rowFinish = (p->mode >> 1) & 1;
        r.outCount = count;
        r.underlayMode = underlayType;
        r.underlayStitchLength = underlayLength;
        r.underlayInset = underlayInset;
        r.underlaySpacing = underlaySpacing;
        r.outUnderlay = underlay;
        r.outUnderlayCount = underlayCount;
        r.progress = advance;
    }
};

} // namespace

BlockPattern* fillPatternBlock(EngObject* object)
{
    return object ? static_cast<BlockPattern*>(libBlockItem(&object->block, LIB_BLOCK_PATTERNS, 0)) : nullptr;
}

int fillDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                     void* user)
{
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part)
        return 0;
    StitchParams& p = part->params;
    const int kind = part->type;

    // Option values 0 and 1 trade places for the generator, while others such as 2 go through
    // unchanged.
    const int16_t variant16 = static_cast<int16_t>(p.extraOption1);
    int32_t rowVariant = variant16 == 0 ? 1 : variant16 == 1 ? 0 : p.extraOption1;
    // Values from -0.01 up are shifted by one, so 0.2 becomes 1.2 and 0 becomes 1; lower ones such
    // as -0.5 are passed as they are.
    const float compensation = p.compensation >= -0.01f ? p.compensation + 1.0f : p.compensation;
    float spacing = p.spacing;
    // With the spacing table in use, extraValue5 is held within 1 to 20 and also caps the spacing.
    // With spacing 3, extraValue3 0.05 and extraValue5 2, the too small 0.05 falls back to 3,
    // which is then cut to 2.
    if (p.mode & 1) {
        if (p.extraValue5 < 1.0f)
            p.extraValue5 = 1.0f;
        if (p.extraValue5 > 20.0f)
            p.extraValue5 = 20.0f;
        spacing = p.extraValue3;
        if (spacing < 0.1f)
            spacing = p.spacing;
        if (spacing > p.extraValue5)
            spacing = p.extraValue5;
    }
    if (p.extraValue1 < 0.0f)
        p.extraValue1 = 0.0f;
    if (p.extraValue1 > p.maxStitchLength)
        p.extraValue1 = p.maxStitchLength;
    if (p.extraValue2 < 0.0f)
        p.extraValue2 = 0.0f;
    if (p.extraValue2 > 999.0f)
        p.extraValue2 = 999.0f;
    // Clearing the option makes resampleOrClean use the plain resampling for these kinds.
    if (((kind >= 2022 && kind <= 2026) || kind == 2032) && p.extraOption2)
        p.extraOption2 = 0;
    if (p.mode & 2)
        p.splitLongStitches = 0;

    int32_t underlayType = 0;
    float underlayLength = 12.0f, underlayInset = 1.0f, underlaySpacing = 2.0f;
    if (object->secondary) {
        underlayType = underlayTypeOf(object->secondary->type);
        if (underlayType == 0) {
            partDiscard(&object->secondary);
        } else {
            underlayLength = object->secondary->params.stitchLength;
            underlaySpacing = object->secondary->params.spacing;
            underlayInset = object->secondary->params.extraValue1;
        }
    }
    const KindOptions options = optionsOfKind(kind);
    // Writing 0 back keeps the stored option in step with rowVariant, since 0 is the value that
    // maps to 1 above.
    if (options.bleed) {
        rowVariant = 1;
        p.extraOption1 = 0;
    }
    BlockPattern* pattern = nullptr;
    if (kind == 2026 || kind == 2032) {
        pattern = fillPatternBlock(object);
        rowVariant = 1;
        p.extraOption1 = 0;
    }

    RailLists rails;
    PointF entry{}, exit{};
    if (!objFillRails(kind, object, p.extraLength1, p.extraValue4, p.extraOption3 & 2, &rails.a, &rails.nA,
                      &rails.b, &rails.nB, &rails.cap1, &rails.nCap1, &rails.cap2, &rails.nCap2, &rails.rows,
                      &rails.nRows, &entry, &exit))
        return 0;

    const DriveProgress progress{begin, advance, end, user};
    int32_t count = 0, underlayCount = 0;
    PointF* underlay = nullptr;
    PointF* points = nullptr;
    const RowArguments rows{
        entry,     exit,           &p,           compensation,   rowVariant,    options,
        pattern,   &count,         underlayType, underlayLength, underlayInset, underlaySpacing,
        &underlay, &underlayCount, advance};
    // The centre-line generator takes the flattened first outline, not the rails, yet objFillRails
    // has to run first because it supplies entry and exit.
    if (objTypeIsRadial2027(kind)) {
        rails.release();
        PathNode* node = nodeListFirstLive(object->outlines);
        Path* flat = node ? pathFlatten(node->path) : nullptr;
        int32_t type = 0, lineCount = 0;
        PointF* line = flat ? pathToPointsF(flat, &type, nullptr, &lineCount) : nullptr;
        pathFree(flat);
        // This exit comes before progress.open, so no progress run is left unclosed.
        if (!line || lineCount < 1) {
            std::free(line);
            return 0;
        }
        progress.open();
        RadialLineParams r{};
        r.closed = pathTypeIsClosed(type);
        r.line = line;
        r.lineCount = lineCount;
        r.width = p.extraLength1;
        r.ratio = p.extraValue4;
        r.railOption = p.extraOption3 & 2;
        r.rungSpacing = 2.0f * spacing;
        rows.applyTo(r);
        points = radialGenerateFromLine(r);
        std::free(line);
    } else {
        progress.open();
        RadialParams r{};
        r.railA = rails.a;
        r.countA = rails.nA;
        r.railB = rails.b;
        r.countB = rails.nB;
        r.guideC = rails.cap1;
        r.countC = rails.nCap1;
        r.guideD = rails.cap2;
        r.countD = rails.nCap2;
        r.spokes = rails.rows;
        r.spokeCount = rails.nRows;
        r.rungSpacing = 2.0f * spacing;
        r.pinned = p.extraOption3 & 1;
        rows.applyTo(r);
        points = radialGenerate(r);
    }
    progress.close();
    rails.release();
    pathListFree(part->paths, pathFree);
    part->paths = nullptr;

    const bool haveUnderlay = underlay && underlayCount > 0;
    // The top layer starts where the underlay ended, or at the entry point when there is none.
    const PointF start = haveUnderlay ? underlay[underlayCount - 1] : entry;
    const int top = points && count > 0
                        ? partSetStitchRun(part, &start, &exit, p.stitchLength, points, count, part->colour)
                        : 0;
    std::free(points);
    if (!top) {
        std::free(underlay);
        return 0;
    }
    // Kinds with the outline option are resampled at the maximum stitch length, the rest at the
    // normal one; the underlay below uses the same choice.
    const float length = options.outline ? p.maxStitchLength : p.stitchLength;
    resampleOrClean(part, p.extraOption2, p.minStitchLength, length);

    int last = top;
    ObjectPart* under = object->secondary;
    // The old underlay is cleared even when the generator made none, so stale stitches do not stay
    // beneath a new top layer. With nothing to store, last keeps the value of top, which makes a
    // run without underlay a success.
    if (under) {
        pathListFree(under->paths, pathFree);
        under->paths = nullptr;
        under->rect = rectEmpty();
        if (haveUnderlay) {
            last = partSetStitchRun(under, &entry, nullptr, p.stitchLength, underlay, underlayCount,
                                    part->colour);
            if (last) {
                if (part->params.splitLongStitches)
                    partResampleStitches(under, p.minStitchLength, length);
                else
                    pathListThin(under->paths, nullptr, p.minStitchLength);
            }
        }
    }
    std::free(underlay);
    return last ? 1 : 0;
}
