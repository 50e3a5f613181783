// The tables of the stitch bars' value blocks.
#include "interfacetool/core/stibars.h"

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
    {17421, {&kFillParams, &kFillFillParams}},
    {17422, {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams}},
    {17423, {&kFillParams, &kColumnBleedsParams}},
    {17424, {&kFillParams, &kFillColumnParams}},
    {17425, {&kFillParams, &kFillPatternParams}},
    {17474, {&kFillParams}},
    {17458, {&kGradualHeadDefaults, &kGradualParams}, &kSpecialParams},
    {17428, {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams}},
    {17429, {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}},
    {17461, {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}},
    {17430, {&kRadialParams, &kRadialBleedsFillParams}},
    {17431, {&kRadialParams, &kRadialBleedsSatinParams}},
    {17432, {&kRadialParams, &kRadialPatternUnderlay}},
    {17434, {&kLineWalkHeadDefaults}, &kLineParams},
    {17435, {&kLineParams, &kLineDoubleParams}},
    {17436, {&kLineParams, &kLineDoubleParams}},
    {17437, {&kLineParams, &kLineETypeParams}},
    {17438, {&kLineMotifParams}},
    {17426, {&kFillMotifHeadDefaults, &kFillMotifParams}, &kFillParams},
    {17455, {&kCrossHeadDefaults, &kCrossParams}, &kSpecialParams},
    {17457, {&kContourHeadDefaults, &kContourParams}, &kSpecialParams},
    {17459, {&kParallelHeadDefaults, &kParallelParams}, &kSpecialParams},
    {17456, {&kMultiPatternHeadDefaults, &kMultiPatternParams}, &kSpecialParams},
    {17460, {&kOverlapHeadDefaults, &kOverlapParams}, &kSpecialParams},
    {17441, {&kFontFillParams, &kFontFillBorder}},
    {17442, {&kFontColumnParams, &kFontColumnBorder}},
    {17443, {&kFontFillBleedsParams}},
    {17444, {&kFontColumnBleedsParams}},
    {17440, {&kFontRadialParams}},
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
    StiBarValue none = {nullptr, kStiDouble, kStiShowNone, -1};
    const BarTables* bar = block != nullptr ? barOf(block->GetTypeId()) : nullptr;
    for (int t = 0; bar != nullptr && bar->tables[t] != nullptr; t++) {
        const StiParamTable& table = t == 0 && bar->shownHead != nullptr ? *bar->shownHead : *bar->tables[t];
        void* fields = table.bar != nullptr ? table.bar(block) : nullptr;
        for (int i = 0; fields != nullptr && i < table.count; i++) {
            const StiParam& p = table.rows[i];
            if (p.control != controlId || p.bar == kStiBarNone)
                continue;
            const bool own = p.barOffset < 0;
            return {static_cast<char*>(fields) + (own ? p.offset : p.barOffset), own ? p.kind : p.barKind,
                    p.show, p.range};
        }
    }
    return none;
}
