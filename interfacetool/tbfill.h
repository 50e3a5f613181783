// The fill-group parameter bars.
#pragma once

#include "interfacetool/tbfamilies.h"

class CTBStitch_Fill_Fill : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_Fill>
{
};

class CTBStitch_Fill_FillBleeds : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_FillBleeds>
{
};

class CTBStitch_Fill_ColumnBleeds : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_ColumnBleeds>
{
};

class CTBStitch_Fill_Column : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_Column>
{
};

class CTBStitch_Fill_PatternFill : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_PatternFill>
{
};
