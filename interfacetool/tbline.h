// The line-group parameter bars (group 17433): the walking, double, bean and E-type lines. Each
// shows its stitch length and, but for the walking line, the line spacing and line percentage in
// one or two control groups; the option bytes come from the stitch option bar. None has message
// handlers of its own.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"

class CTBStitch_Line_Walk : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_Walk>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    // The stitch length; the line spacing the bar never shows stays.
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[1];
    CBitmapLabel m_labels[1];
    CTBStitchEdit m_edits[1];
};

// The double and bean lines' bars, alike but for their value blocks.
template <class V> class CTBStitch_Line_DoubleOf : public CTBStitchOf<CTBStitch_Line, V>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Stitch length, line spacing and line percentage; the option byte stays.
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[2];
    CBitmapLabel m_labels[3];
    CTBStitchEdit m_edits[3];
};

class CTBStitch_Line_Double : public CTBStitch_Line_DoubleOf<CTBValues_Line_Double>
{
};

class CTBStitch_Line_Bean : public CTBStitch_Line_DoubleOf<CTBValues_Line_Bean>
{
};

class CTBStitch_Line_EType : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_EType>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Stitch length, line spacing, prong length and line percentage; the option bytes stay.
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[2];
    CBitmapLabel m_labels[4];
    CTBStitchEdit m_edits[4];
};

class CTBStitch_Line_Motif : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_Motif>
{
};
