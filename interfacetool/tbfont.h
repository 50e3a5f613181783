// The lettering parameter bars.
#pragma once

#include "interfacetool/tbfamilies.h"

class CTBStitch_Font_Radial : public CTBStitchOf<CTBStitch_Font, CTBValues_Font_Radial>
{
};

class CTBStitch_Font_Fill : public CTBStitchOf<CTBStitch_Font, CTBValues_Font_Fill>
{
};

class CTBStitch_Font_Column : public CTBStitchOf<CTBStitch_Font, CTBValues_Font_Column>
{
};

class CTBStitch_Font_FillBleeds : public CTBStitchOf<CTBStitch_Font, CTBValues_Font_FillBleeds>
{
};

class CTBStitch_Font_ColumnBleeds : public CTBStitchOf<CTBStitch_Font, CTBValues_Font_ColumnBleeds>
{
};
