// The default stitch parameters into the stitch parameter bars: each bar's block takes the user's
// defaults of the tables of its type (interfacetool/core/stibars.h), which say for each field which
// part and field of the set it takes (stitches/stiparams.h).
#include "interfacetool/core/stitchbardefaults.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/core/stibars.h"
#include "lettering/stiparams_font.h"
#include "lettering/tbfontvalues.h"
#include "stitches/defstipara.h"
#include "stitches/stiparams_fill.h"
#include "stitches/stiparams_line.h"
#include "stitches/stiparams_radial.h"
#include "stitches/tbvalues.h"

namespace
{
// The head of a group whose bar has a type id of no table: the family's shared values.
const StiParamTable* groupHead(int groupId)
{
    switch (groupId) {
    case ID_STITCH_GROUP_FILL:
        return &kFillParams;
    case ID_STITCH_GROUP_RADIAL:
        return &kRadialParams;
    case ID_STITCH_GROUP_LINE:
        return &kLineParams;
    default:
        return NULL;
    }
}

// Whether a lettering shape bar takes the defaults: the one along one object, and the typing
// command's while its edits take input.
bool shapeTakesDefaults(CTBValues* values)
{
    if (values->GetTypeId() == ID_STITCH_LETTERING_ALONG_ONE)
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
    if (const StiParamTable* const* tables = stiBarTables(values->GetTypeId())) {
        for (int t = 0; tables[t] != NULL; t++)
            stiParamsLoadDefaults(*tables[t], values, defaults);
        return;
    }
    if (const StiParamTable* head = groupHead(values->GetGroupId()))
        stiParamsLoadDefaults(*head, values, defaults);
}
