// The radial-group parameter bars.
#pragma once

#include "interfacetool/tbfamilies.h"

class CTBStitch_Radial_Line : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_Line>
{
};

class CTBStitch_Radial_2Lines : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_2Lines>
{
};

class CTBStitch_Radial_BleedsFill : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_BleedsFill>
{
};

class CTBStitch_Radial_BleedsSatin : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_BleedsSatin>
{
};

class CTBStitch_Radial_PatternFill : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_PatternFill>
{
};
