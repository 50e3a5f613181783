// The tables of the stitch bars' value blocks: for each bar type id the class levels whose values
// the block holds (stitches/stiparams.h), which the stitch bar's defaults fill from the user's
// default parameters and whose rows bind the bar's edits to the block's fields by their control
// ids, formats and range kinds.
//
// Constant data; nothing here keeps state.
#pragma once

#include "stitches/stiparams.h"

// The most tables a bar type has.
constexpr int kStiBarTableMax = 3;

// The tables of the bar of that type id (a null ends the list), null for a type id of none. The
// free-hand radial bar (ID_STITCH_RADIAL_FREE_HAND) has the two-line radial's.
const StiParamTable* const* stiBarTables(int typeId);

// A bar block's value that a row of its type's tables shows on a control (the head's own table
// standing for a first table that holds only the head's defaults of that type): its place in the
// block (null when no row shows the control) and kind as the block holds it, the row's format,
// the range kind of its edit (or the range of its own) and whether the bar's ResetValues keeps it.
struct StiBarValue {
    void* value;
    StiKind kind;
    StiShow show;
    int range;
    bool ownRange;
    bool rangeIsFloat;
    double rangeMinimum;
    double rangeMaximum;
    bool keptOnReset;
};
StiBarValue stiBarValueOf(CTBValues* block, int controlId);

// The unit pair's values of a bar block, from the rows of its type's tables that show the unit
// flag, the percent and the distance (the first table holding each): their places in the block,
// each null when no row shows it or the block holds it in another kind. A block shown under a type
// whose tables do not hold its level (a tatami block under the mixed settings) takes those of the
// first bar type holding its level.
struct StiBarUnitPair {
    BYTE* isPercent;
    double* percent;
    double* distance;
};
StiBarUnitPair stiBarUnitPairOf(CTBValues* block);
