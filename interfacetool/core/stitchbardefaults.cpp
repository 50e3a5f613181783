// The default stitch parameters into the stitch parameter bars: each bar's block takes the user's
// defaults of the tables of its type, which say for each field which part and field of the set it
// takes (stitches/stiparams.h).
#include "interfacetool/core/stitchbardefaults.h"

#include "lettering/stiparams_font.h"
#include "lettering/tbfontvalues.h"
#include "stitches/defstipara.h"
#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_line.h"
#include "stitches/stiparams_radial.h"
#include "stitches/stiparams_special.h"
#include "stitches/tbvalues.h"

namespace
{
// The tables whose user's defaults a bar of that type id takes (the first null ends the list).
struct BarDefaults {
    int typeId;
    const StiParamTable* tables[3];
};

const BarDefaults kBars[] = {
    {17421, {&kFillParams, &kFillFillParams}},
    {17422, {&kFillParams, &kFillBleedsParams, &kFillBleedsBleedsParams}},
    {17423, {&kFillParams, &kColumnBleedsParams}},
    {17424, {&kFillParams, &kFillColumnParams}},
    {17425, {&kFillParams, &kFillPatternParams}},
    {17474, {&kFillParams}},
    {17458, {&kGradualHeadDefaults, &kGradualParams}},
    {17428, {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams}},
    {17429, {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}},
    {17461, {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}},
    {17430, {&kRadialParams, &kRadialBleedsFillParams}},
    {17431, {&kRadialParams, &kRadialBleedsSatinParams}},
    {17432, {&kRadialParams, &kRadialPatternUnderlay}},
    {17434, {&kLineWalkHeadDefaults}},
    {17435, {&kLineParams, &kLineDoubleParams}},
    {17436, {&kLineParams, &kLineDoubleParams}},
    {17437, {&kLineParams, &kLineETypeParams}},
    {17438, {&kLineMotifParams}},
    {17426, {&kFillMotifHeadDefaults, &kFillMotifParams}},
    {17455, {&kCrossHeadDefaults, &kCrossParams}},
    {17457, {&kContourHeadDefaults, &kContourParams}},
    {17459, {&kParallelHeadDefaults, &kParallelParams}},
    {17456, {&kMultiPatternHeadDefaults, &kMultiPatternParams}},
    {17460, {&kOverlapHeadDefaults, &kOverlapParams}},
    {17441, {&kFontFillParams, &kFontFillBorder}},
    {17442, {&kFontColumnParams, &kFontColumnBorder}},
    {17443, {&kFontFillBleedsParams}},
    {17444, {&kFontColumnBleedsParams}},
    {17440, {&kFontRadialParams}},
};

// The head of a group whose bar has a type id of no table: the family's shared values.
const StiParamTable* groupHead(int groupId)
{
    switch (groupId) {
    case 17420:
        return &kFillParams;
    case 17427:
        return &kRadialParams;
    case 17433:
        return &kLineParams;
    default:
        return NULL;
    }
}

// Whether a lettering shape bar takes the defaults: the one along one object, and the typing
// command's while its edits take input.
bool shapeTakesDefaults(CTBValues* values)
{
    if (values->GetTypeId() == 17472)
        return true;
    CTBValues_FontShape_Typing* typing = dynamic_cast<CTBValues_FontShape_Typing*>(values);
    return typing != NULL && typing->ControlsEnabled != 0;
}
} // namespace

void stitchBarLoadDefaults(CTBValues* values, const CDefStiPara& defaults, bool fontRadial)
{
    if (values == NULL)
        return;
    if (dynamic_cast<CTBValues_FontShape*>(values) != NULL) {
        if (shapeTakesDefaults(values))
            stiParamsLoadDefaults(fontRadial ? kFontShapeRadialParams : kFontShapeParams, values, defaults);
        return;
    }
    for (const BarDefaults& bar : kBars)
        if (bar.typeId == values->GetTypeId()) {
            for (const StiParamTable* table : bar.tables)
                if (table != NULL)
                    stiParamsLoadDefaults(*table, values, defaults);
            return;
        }
    if (const StiParamTable* head = groupHead(values->GetGroupId()))
        stiParamsLoadDefaults(*head, values, defaults);
}
