// The tables of the line family and of the manual stitches.
#include "stitches/stiparams_line.h"

#include "stitches/defstipara.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/tbvalues.h"

namespace
{
// The header expands the same field list into the struct LineFields, so a parameter added to that
// list reaches the struct and these rows together.
constexpr auto kLine = STI_ROWS(LineFields, STI_LINE_FIELDS);
constexpr auto kWalk = STI_ROWS(LineWalkFields, STI_LINE_WALK_FIELDS);
constexpr auto kDouble = STI_ROWS(LineDoubleFields, STI_LINE_DOUBLE_FIELDS);
constexpr auto kEType = STI_ROWS(LineETypeFields, STI_LINE_ETYPE_FIELDS);
constexpr auto kMotif = STI_ROWS(LineMotifFields, STI_LINE_MOTIF_FIELDS);
constexpr auto kManual = STI_ROWS(ManualFields, STI_MANUAL_FIELDS);

// Written by hand because StitchLength is a member of LineFields, not of LineWalkFields. The
// offset therefore counts from LineFields, and the table built on this row has to name that struct
// too.
constexpr std::array<StiParam, 1> kWalkHead = {
    stiParam("StitchLength", kStiDouble, offsetof(LineFields, StitchLength))
        .taken(kStiBarNone)
        .keeping(kStiNotStored)
        .unkeyed()
        .unrecorded() STI_FROM(Line, StitchLength)};
// Position 30 is also the one given to Width in the line's own rows, so both rows name the same
// place in a record. The write-only rule keeps this row from loading a stitch length out of it.
constexpr std::array<StiParam, 1> kMotifHeadRecord = {
    stiParam("StitchLength", kStiDouble, offsetof(LineFields, StitchLength)).recordAt(30, kStiRecWriteOnly)};
} // namespace

constexpr StiParamTable kLineParams = STI_TABLE(kLine, CStitch_Line, CTBValues_Line, LineFields);
constexpr StiParamTable kLineWalkParams =
    STI_TABLE(kWalk, CStitch_Line_Walk, CTBValues_Line_Walk, LineWalkFields);
constexpr StiParamTable kLineDoubleParams =
    STI_TABLE(kDouble, CStitch_Line_Double, CTBValues_Line_Double, LineDoubleFields);
constexpr StiParamTable kLineETypeParams =
    STI_TABLE(kEType, CStitch_Line_EType, CTBValues_Line_EType, LineETypeFields);
constexpr StiParamTable kLineMotifParams =
    STI_TABLE(kMotif, CStitch_Line_Motif, CTBValues_Line_Motif, LineMotifFields);
// Spelled out because the two sides use different structs: the object holds ManualFields, the bar
// LineFields. The row's onBar entry supplies the bar's own field, StitchLength.
constexpr StiParamTable kManualParams = {kManual.data(), int(kManual.size()),
                                         &stiObjectFields<CStitch_Manual, ManualFields>,
                                         &stiBarFields<CTBValues_Line, LineFields>};
constexpr StiParamTable kLineWalkHeadDefaults =
    STI_TABLE(kWalkHead, CStitch_Line_Walk, CTBValues_Line_Walk, LineFields);
constexpr StiParamTable kLineMotifHeadRecord =
    STI_TABLE(kMotifHeadRecord, CStitch_Line_Motif, CTBValues_Line_Motif, LineFields);
