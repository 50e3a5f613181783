// The tables of the stitch bars' value blocks.
#include "interfacetool/core/stibars.h"

#include "Zuvo/res/toolids.h"
#include "lettering/stiparams_font.h"
#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_line.h"
#include "stitches/stiparams_radial.h"
#include "stitches/stiparams_effects.h"
#include "stitches/tbvalues.h"

namespace
{
struct BarTables {
    int typeId;
    const StiParamTable* tables[kStiBarTableMax + 1];
    // The table whose rows the bar's edits show in place of the first, when the first holds only
    // the head's defaults of a type of its own (its rows exchange nothing); null: the first.
    const StiParamTable* shownHead = nullptr;
};

const BarTables kBars[] = {
    {ID_STITCH_TATAMI_FILL, {&kFillParams, &kFillFillParams}},
    {ID_STITCH_FILL_BLEEDS, {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams}},
    {ID_STITCH_COLUMN_BLEEDS, {&kFillParams, &kColumnBleedsParams}},
    {ID_STITCH_COLUMN, {&kFillParams, &kFillColumnParams}},
    {ID_STITCH_PATTERN_FILL, {&kFillParams, &kFillPatternParams}},
    {ID_STITCH_MELCO_FILL, {&kFillParams}},
    {ID_STITCH_GRADUAL_FILL, {&kGradualHeadDefaults, &kGradualParams}, &kSpecialParams},
    {ID_STITCH_RADIAL_LINE, {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams}},
    {ID_STITCH_RADIAL_TWO_LINES, {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}},
    {ID_STITCH_RADIAL_FREE_HAND, {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}},
    {ID_STITCH_RADIAL_FILL_BLEEDS, {&kRadialParams, &kRadialBleedsFillParams}},
    {ID_STITCH_RADIAL_SATIN_BLEEDS, {&kRadialParams, &kRadialBleedsSatinParams}},
    {ID_STITCH_RADIAL_PATTERN_FILL, {&kRadialParams, &kRadialPatternUnderlay}},
    {ID_STITCH_WALK, {&kLineWalkHeadDefaults}, &kLineParams},
    {ID_STITCH_DOUBLE, {&kLineParams, &kLineDoubleParams}},
    {ID_STITCH_BEAN, {&kLineParams, &kLineDoubleParams}},
    {ID_STITCH_ETYPE, {&kLineParams, &kLineETypeParams}},
    {ID_STITCH_MOTIF_LINE, {&kLineMotifParams}},
    {ID_STITCH_MOTIF_FILL, {&kFillMotifHeadDefaults, &kFillMotifParams}, &kFillMotifHeadShown},
    {ID_STITCH_CROSS, {&kCrossHeadDefaults, &kCrossParams}, &kSpecialHeadUnranged},
    {ID_STITCH_CONTOUR, {&kContourHeadDefaults, &kContourParams}, &kSpecialParams},
    {ID_STITCH_PARALLEL, {&kParallelHeadDefaults, &kParallelParams}, &kSpecialHeadUnranged},
    {ID_STITCH_MULTI_PATTERN, {&kMultiPatternHeadDefaults, &kMultiPatternParams}, &kSpecialParams},
    {ID_STITCH_OVERLAP, {&kOverlapHeadDefaults, &kOverlapParams}, &kSpecialParams},
    {ID_STITCH_LETTERING_FILL, {&kFontFillParams, &kFontFillBorder}},
    {ID_STITCH_LETTERING_COLUMN, {&kFontColumnParams, &kFontColumnBorder}},
    {ID_STITCH_LETTERING_FILL_BLEEDS, {&kFontFillBleedsParams}},
    {ID_STITCH_LETTERING_COLUMN_BLEEDS, {&kFontColumnBleedsParams}},
    {ID_STITCH_LETTERING_RADIAL, {&kFontRadialParams}},
    {ID_STITCH_MIXED_SETTINGS, {&kChgSettgsParams}},
};
} // namespace

namespace
{
const BarTables* barOf(int typeId)
{
    for (const BarTables& bar : kBars)
        if (bar.typeId == typeId)
            return &bar;
    return nullptr;
}
} // namespace

const StiParamTable* const* stiBarTables(int typeId)
{
    const BarTables* bar = barOf(typeId);
    return bar != nullptr ? bar->tables : nullptr;
}

namespace
{
// The first row of the bar type's tables that the bar holds and `match` takes (the head's own
// table standing for a first table that holds only the head's defaults), with the place of its
// value in the block; null when none does or the block is of none of the tables' levels.
template <class Match>
const StiParam* barRowOf(CTBValues* block, const BarTables* bar, Match match, void** value)
{
    for (int t = 0; bar != nullptr && bar->tables[t] != nullptr; t++) {
        const StiParamTable& table = t == 0 && bar->shownHead != nullptr ? *bar->shownHead : *bar->tables[t];
        void* fields = table.bar != nullptr ? table.bar(block) : nullptr;
        for (int i = 0; fields != nullptr && i < table.count; i++) {
            const StiParam& p = table.rows[i];
            if (p.bar == kStiBarNone || !match(p))
                continue;
            *value = static_cast<char*>(fields) + (p.barOffset < 0 ? p.offset : p.barOffset);
            return &p;
        }
    }
    return nullptr;
}

StiKind barKindOf(const StiParam& p)
{
    return p.barOffset < 0 ? p.kind : p.barKind;
}

// The block's value that the first row showing it that way holds, when it is of that kind.
void* shownValueOf(CTBValues* block, StiShow show, StiKind kind)
{
    if (block == nullptr)
        return nullptr;
    auto shows = [show](const StiParam& row) { return row.show == show; };
    void* value = nullptr;
    const StiParam* p = barRowOf(block, barOf(block->GetTypeId()), shows, &value);
    // A block shown under a type whose tables do not hold its level (a tatami block under the mixed
    // settings): the first tables of a bar type that hold the block's level.
    for (const BarTables& bar : kBars)
        if (p == nullptr)
            p = barRowOf(block, &bar, shows, &value);
    return p != nullptr && barKindOf(*p) == kind ? value : nullptr;
}
} // namespace

StiBarValue stiBarValueOf(CTBValues* block, int controlId)
{
    auto shows = [controlId](const StiParam& row) { return row.control == controlId; };
    void* value = nullptr;
    const StiParam* p =
        barRowOf(block, block != nullptr ? barOf(block->GetTypeId()) : nullptr, shows, &value);
    if (p == nullptr)
        return {nullptr, kStiDouble, kStiShowNone, -1, false, false, 0, 0, false};
    return {value,           barKindOf(*p),   p->show,         p->range,      p->ownRange,
            p->rangeIsFloat, p->rangeMinimum, p->rangeMaximum, p->keptOnReset};
}

StiBarUnitPair stiBarUnitPairOf(CTBValues* block)
{
    return {static_cast<BYTE*>(shownValueOf(block, kStiShowUnitFlag, kStiByte)),
            static_cast<double*>(shownValueOf(block, kStiShowUnitPercent, kStiDouble)),
            static_cast<double*>(shownValueOf(block, kStiShowUnitDistance, kStiDouble))};
}
