// The radial-group parameter bars (group 17427): radial line, two lines, bleeds fill, bleeds satin
// and pattern fill. Every one shows the row-end adjustment as a unit pair (combo 16500 of percent
// and millimetres with edit 16502, both carrying 16500 plus the unit's index), the stitch length
// and the row spacing, and values of its own; the underlay picture combos hold an index value.
// The bars always show millimetres, whatever the measurement unit.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"

class CTBStitch_Radial_Line : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_Line>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Zeroes the unit pair and every value shown; the option bytes stay.
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[5];
    CBitmapLabel m_labels[9];
    CTBStitchEdit m_edits[9];
    CBitmapComboBox m_combos[2]; // the underlay picture, the unit

protected:
    afx_msg void OnUnitSelEndOk(UINT id);
    afx_msg void OnUnderlaySelEndOk(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Radial_2Lines : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_2Lines>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[6];
    CBitmapLabel m_labels[9];
    CTBStitchEdit m_edits[9];
    CBitmapComboBox m_combos[2]; // the unit, the underlay picture

protected:
    afx_msg void OnUnitSelEndOk(UINT id);
    afx_msg void OnUnderlaySelEndOk(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Radial_BleedsFill : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_BleedsFill>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[4];
    CBitmapLabel m_labels[7];
    CTBStitchEdit m_edits[8];
    CBitmapComboBox m_combos[1]; // the unit

protected:
    afx_msg void OnUnitSelEndOk(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Radial_BleedsSatin : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_BleedsSatin>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[3];
    CBitmapLabel m_labels[5];
    CTBStitchEdit m_edits[6];
    CBitmapComboBox m_combos[1]; // the unit

protected:
    afx_msg void OnUnitSelEndOk(UINT id);
    DECLARE_MESSAGE_MAP()
};

// The pattern fill's underlay combo holds two pictures while its value is the radial underlay
// index of the defaults (5 there): shown without a selection, such a value reads back unchanged.
class CTBStitch_Radial_PatternFill : public CTBStitchOf<CTBStitch_Radial, CTBValues_Radial_PatternFill>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[4];
    CBitmapLabel m_labels[7];
    CTBStitchEdit m_edits[6];
    CBitmapComboBox m_combos[2]; // the unit, the underlay picture

protected:
    afx_msg void OnUnitSelEndOk(UINT id);
    afx_msg void OnUnderlaySelEndOk(UINT id);
    DECLARE_MESSAGE_MAP()
};
