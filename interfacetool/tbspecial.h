// The special parameter bars.
#pragma once

#include "interfacetool/tbfamilies.h"

class CTBStitch_Special_Cross : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Cross>
{
};

class CTBStitch_Special_MultiPattern : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_MultiPattern>
{
};

class CTBStitch_Special_Contour : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Contour>
{
};

class CTBStitch_Special_Parallel : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Parallel>
{
};
