// The engine's parameter table filled from the application's default stitch parameters: before
// one-touch and automatic punching, the engine takes the parameters of the stitch objects it makes
// from the design's table of twenty StitchParams records. designParamsFromDefaults fills five of
// them (the fill underlay, fill, radial underlay, radial and line records), one converter each;
// the other fifteen stay as they are. Lengths go to the engine in its unit (stiEngineLength), percentages /
// 100.
//
// Also the rails of a column around a centre-line element (railsFromCentreLine), which the
// stitch-creation command that shows them uses.
//
// Stateless; nothing is allocated that outlives a call.
#pragma once

struct ParamTable;
struct StitchParams;
class CDefStiPara;
class CElement;

// Fills the records at byte positions 212, 318, 0, 530 and 636, in this order. 0 when the table
// or the set is missing, else 1.
int designParamsFromDefaults(ParamTable* table, CDefStiPara* set);

// The converters: each resets the record to the engine's defaults, then writes its fields. A null
// argument leaves the record untouched.
void paramsFromFillUnderlay(StitchParams* p, CDefStiPara* set);
void paramsFromFill(StitchParams* p, CDefStiPara* set);
void paramsFromRadialUnderlay(StitchParams* p, CDefStiPara* set);
void paramsFromRadial(StitchParams* p, CDefStiPara* set);
void paramsFromLine(StitchParams* p, CDefStiPara* set);

// The row-end adjustment: percent / 100 when the low byte of isPercent is set, else -10 x the
// distance.
float paramsAdjustValue(double percent, double distance, int isPercent);

// Sets the knots of railA and railB (point-list elements) to the two rails of width (mm) around
// the centre element, ratio percent of the width on the first side. When the rails cannot be
// built (a width × 10 outside 0..2000, a centre without points) both rails are left without
// knots.
void railsFromCentreLine(CElement* centre, double width, double ratioPercent, CElement* railA,
                         CElement* railB);
