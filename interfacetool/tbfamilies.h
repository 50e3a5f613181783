// The five family bases of the stitch parameter bars. Each opens its bars' value blocks with the
// values every type of the family shares (the head of the block); the lettering base also reads
// its lettering options from the option bar.
#pragma once

#include "interfacetool/tbstitch.h"
#include "lettering/tbfontvalues.h"

class CTBStitch_Fill : public CTBStitch
{
    DECLARE_DYNAMIC(CTBStitch_Fill)
public:
    CTBValues_Fill* GetValues() override = 0;
};

class CTBStitch_Line : public CTBStitch
{
public:
    CTBValues_Line* GetValues() override = 0;
};

class CTBStitch_Radial : public CTBStitch
{
public:
    CTBValues_Radial* GetValues() override = 0;
};

class CTBStitch_Font : public CTBStitch
{
public:
    CTBValues_Font* GetValues() override = 0;
    // Base part, then (save true) the lettering options from the main frame's option bar.
    int ShowValues(bool save) override;
};

class CTBStitch_Special : public CTBStitch
{
public:
    CTBValues_Special* GetValues() override = 0;
};
