// The line-group parameter bars.
#pragma once

#include "interfacetool/tbfamilies.h"

class CTBStitch_Line_Walk : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_Walk>
{
};

class CTBStitch_Line_Double : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_Double>
{
};

class CTBStitch_Line_Bean : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_Bean>
{
};

class CTBStitch_Line_EType : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_EType>
{
};
