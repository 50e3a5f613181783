// The tables of the parallel and contour stitches, the overlap part and the change-settings bar.
#include "stitches/stiparams_effects.h"

#include "stitches/defstipara.h"
#include "stitches/effects.h"
#include "stitches/tbvalues.h"

namespace
{
// Turns the header's field lists into constant row arrays and pairs each with functions that reach
// its field struct inside an object or a bar. The row spacing sits in SpecialFields, so its
// defaults need one-row arrays and tables apart. The overlap and change-settings tables leave the
// object side null.
constexpr auto kParallel = STI_ROWS(ParallelFields, STI_PARALLEL_FIELDS);
constexpr auto kContour = STI_ROWS(ContourFields, STI_CONTOUR_FIELDS);
constexpr auto kOverlap = STI_ROWS(OverlapFields, STI_OVERLAP_FIELDS);
constexpr auto kChgSettgs = STI_ROWS(ChgSettgsFields, STI_CHGSETTGS_FIELDS);

// Leaves only the defaults for the caller to chain on. Taking, keeping, keys and records are
// switched off because the special head's own table covers Spacing for those.
constexpr StiParam headSpacing()
{
    return stiParam("Spacing", kStiDouble, offsetof(SpecialFields, Spacing))
        .taken(kStiBarNone)
        .keeping(kStiNotStored)
        .unkeyed()
        .unrecorded();
}
constexpr std::array<StiParam, 1> kParallelHead = {headSpacing() STI_FROM(Parallel, Spacing)};
constexpr std::array<StiParam, 1> kContourHead = {headSpacing() STI_FROM(Contour, Spacing)};
constexpr std::array<StiParam, 1> kOverlapHead = {
    headSpacing().starting(0.2).userDefault(STI_DEFAULT(Overlap, Spacing))};
} // namespace

// The header's extern declaration has to be seen first: it gives this constexpr object external
// linkage, which would otherwise be internal to the file.
constexpr StiParamTable kParallelParams =
    STI_TABLE(kParallel, CStitch_Special_Parallel, CTBValues_Special_Parallel, ParallelFields);
constexpr StiParamTable kContourParams =
    STI_TABLE(kContour, CStitch_Special_Contour, CTBValues_Special_Contour, ContourFields);
constexpr StiParamTable kOverlapParams = {kOverlap.data(), int(kOverlap.size()), nullptr,
                                          &stiBarFields<CTBValues_Special_Overlap, OverlapFields>};
constexpr StiParamTable kChgSettgsParams = {kChgSettgs.data(), int(kChgSettgs.size()), nullptr,
                                            &stiBarFields<CTBValues_ChgSettgs, ChgSettgsFields>};
// Paired with SpecialFields, not ParallelFields, since the row's offset was taken in that struct.
constexpr StiParamTable kParallelHeadDefaults =
    STI_TABLE(kParallelHead, CStitch_Special_Parallel, CTBValues_Special_Parallel, SpecialFields);
constexpr StiParamTable kContourHeadDefaults =
    STI_TABLE(kContourHead, CStitch_Special_Contour, CTBValues_Special_Contour, SpecialFields);
constexpr StiParamTable kOverlapHeadDefaults = {kOverlapHead.data(), int(kOverlapHead.size()), nullptr,
                                                &stiBarFields<CTBValues_Special_Overlap, SpecialFields>};
