// The tables of the stitch bars' value blocks.
#include "interfacetool/core/stibars.h"

#include "Zuvo/res/toolids.h"
#include "lettering/stiparams_font.h"
#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_line.h"
#include "stitches/stiparams_radial.h"
#include "stitches/stiparams_special.h"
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

StiBarValue stiBarValueOf(CTBValues* block, int controlId)
{
    StiBarValue none = {nullptr, kStiDouble, kStiShowNone, -1, false, false, 0, 0, false};
    const BarTables* bar = block != nullptr ? barOf(block->GetTypeId()) : nullptr;
    for (int t = 0; bar != nullptr && bar->tables[t] != nullptr; t++) {
        const StiParamTable& table = t == 0 && bar->shownHead != nullptr ? *bar->shownHead : *bar->tables[t];
        void* fields = table.bar != nullptr ? table.bar(block) : nullptr;
        for (int i = 0; fields != nullptr && i < table.count; i++) {
            const StiParam& p = table.rows[i];
            if (p.control != controlId || p.bar == kStiBarNone)
                continue;
            const bool own = p.barOffset < 0;
            return {static_cast<char*>(fields) + (own ? p.offset : p.barOffset),
                    own ? p.kind : p.barKind,
                    p.show,
                    p.range,
                    p.ownRange,
                    p.rangeIsFloat,
                    p.rangeMinimum,
                    p.rangeMaximum,
                    p.keptOnReset};
        }
    }
    return none;
}
