// CTBStitch_ChgSettgs: the bar the change-settings command shows for a selection of stitch objects
// of different types. Its fixed leading buttons (ID_STITCH_GROUP_MIXED, ID_STITCH_MIXED_SETTINGS) open no
// popup; its eleven edits and two picture combos start empty (zero), and whatever the user enters is applied
// to every selected object that has the parameter. Radial objects in the selection change the underlay
// pictures.
#pragma once

#include "Zuvo/res/toolids.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tbstitch.h"

struct TBChgSettgsParts;

class CTBStitch_ChgSettgs : public CTBStitch
{
    DECLARE_DYNAMIC(CTBStitch_ChgSettgs)
public:
    CTBStitch_ChgSettgs();
    ~CTBStitch_ChgSettgs() override;

    CTBValues_ChgSettgs* GetValues() override { return &Values; }
    // The fixed group and type buttons (IDB_FIXED_GROUP / ID_STITCH_GROUP_MIXED, IDB_FIXED_TYPE /
    // ID_STITCH_MIXED_SETTINGS).
    int SetFixedButtons()
    {
        return SetGroupTypeButtons(IDB_FIXED_GROUP, ID_STITCH_GROUP_MIXED, IDB_FIXED_TYPE,
                                   ID_STITCH_MIXED_SETTINGS);
    }

    // Six control groups; the underlay combo offers three pictures (ids IDC_UNDERLAY_FIRST to
    // IDC_UNDERLAY_LAST) when the radial flag is 1, else nine (IDC_RADIAL_UNDERLAY_FIRST to
    // IDC_RADIAL_UNDERLAY_LAST). 0 when the groups cannot be made.
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Zero for everything but the radial flag.
    void ResetValues() override;
    // True while nothing was entered: every value that ResetValues clears is zero.
    bool IsValid() override;

    CTBValues_ChgSettgs Values;
    CStaticCoverSep m_covers[6];
    CBitmapComboBox m_unitCombo;     // IDC_UNIT_PERCENT percent, IDC_UNIT_MM millimetres
    CBitmapComboBox m_underlayCombo; // IDC_UNDERLAY_FIRST + index, or IDC_RADIAL_UNDERLAY_FIRST + index
    // The unit pair's edit IDC_ROW_END_ADJUSTMENT, then the edits the change-settings table binds to their
    // ids: IDC_ROW_END_SETTING, IDC_OFFSET_CYCLE, IDC_ROW_SHIFT, IDC_LENGTH, IDC_ANGLE,
    // IDC_UNDERLAY_SPACING, IDC_UNDERLAY_INSET, IDC_UNDERLAY_STITCH_LENGTH, IDC_STITCH_LENGTH,
    // IDC_ROW_SPACING
    CTBStitchEdit m_edits[11];
    CBitmapLabel m_labels[11];

protected:
    // The groups of the controls, the unit pair and the values bound to the controls.
    void Describe(TBChgSettgsParts& parts);
    // The first control id of the underlay combo's pictures, by the radial flag.
    UINT underlayFirstId() const
    {
        return Values.RadialFlag ? IDC_UNDERLAY_FIRST : IDC_RADIAL_UNDERLAY_FIRST;
    }

    afx_msg void OnUnitSelEndOk(UINT id);
    afx_msg void OnUnderlaySelEndOk(UINT id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
