// The radial-group parameter bars (group ID_STITCH_GROUP_RADIAL): radial line, two lines, bleeds fill, bleeds
// satin and pattern fill. Every one shows the row-end adjustment as a unit pair (combo IDC_UNIT_PERCENT of
// percent and millimetres with edit IDC_ROW_END_ADJUSTMENT, both carrying IDC_UNIT_PERCENT plus the unit's
// index), the stitch length and the row spacing, and values of its own; the underlay picture combos hold an
// index value. The bars always show millimetres, whatever the measurement unit.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"

// A radial bar of value block V with G control groups, L labels, E edits and C picture combos,
// made, shown, read back, emptied and tested from its tables.
template <class V, int G, int L, int E, int C>
class CTBStitch_RadialOf : public CTBStitchOf<CTBStitch_Radial, V>
{
public:
    // Leaves the unit pair at percent, the unit combo's first picture.
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Zeroes the unit pair and every value the bar shows; the option values stay.
    void ResetValues() override;
    bool IsValid() override;

    CStaticCoverSep m_covers[G];
    CBitmapLabel m_labels[L];
    CTBStitchEdit m_edits[E];
    CBitmapComboBox m_combos[C];

protected:
    // A unit picked: the number typed goes into the unit shown so far, the edit shows the picked
    // unit's value.
    afx_msg void OnUnitSelEndOk(UINT id);
    // An underlay picture picked: the combo's id names it.
    afx_msg void OnUnderlaySelEndOk(UINT id);
};

class CTBStitch_Radial_Line : public CTBStitch_RadialOf<CTBValues_Radial_Line, 5, 9, 9, 2>
{
    DECLARE_MESSAGE_MAP()
};

// Also the bar of the free-hand radial command, whose frame shows type ID_STITCH_RADIAL_FREE_HAND on it.
class CTBStitch_Radial_2Lines : public CTBStitch_RadialOf<CTBValues_Radial_2Lines, 6, 9, 9, 2>
{
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Radial_BleedsFill : public CTBStitch_RadialOf<CTBValues_Radial_BleedsFill, 4, 7, 8, 1>
{
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Radial_BleedsSatin : public CTBStitch_RadialOf<CTBValues_Radial_BleedsSatin, 3, 5, 6, 1>
{
    DECLARE_MESSAGE_MAP()
};

// The pattern fill's underlay combo holds two pictures while its value is the radial underlay
// index of the defaults (5 there): shown without a selection, such a value reads back unchanged.
class CTBStitch_Radial_PatternFill : public CTBStitch_RadialOf<CTBValues_Radial_PatternFill, 4, 7, 6, 2>
{
    DECLARE_MESSAGE_MAP()
};
