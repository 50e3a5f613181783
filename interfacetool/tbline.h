// The line-group parameter bars (group ID_STITCH_GROUP_LINE): the walking, double, bean and E-type lines.
// Each shows its stitch length and, but for the walking line, the line spacing and line percentage in one or
// two control groups; the option bytes come from the stitch option bar. None has message handlers of its own.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"

// A line bar of value block V with G control groups, L labels and E edits, made, shown, read back,
// emptied and tested from its tables.
template <class V, int G, int L, int E> class CTBStitch_LineOf : public CTBStitchOf<CTBStitch_Line, V>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Zeroes the values the bar shows; the option bytes stay (and the walking line's spacing,
    // which it never shows).
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[G];
    CBitmapLabel m_labels[L];
    CTBStitchEdit m_edits[E];
};

// The stitch length alone; the option only from a bar of three buttons, as the manual stitches
// share this bar with option bars of their own.
class CTBStitch_Line_Walk : public CTBStitch_LineOf<CTBValues_Line_Walk, 1, 1, 1>
{
};

// The double and bean lines' bars are alike.
class CTBStitch_Line_Double : public CTBStitch_LineOf<CTBValues_Line_Double, 2, 3, 3>
{
};

class CTBStitch_Line_Bean : public CTBStitch_LineOf<CTBValues_Line_Bean, 2, 3, 3>
{
};

class CTBStitch_Line_EType : public CTBStitch_LineOf<CTBValues_Line_EType, 2, 4, 4>
{
};
