// CTBStitch_ChgSettgs: the bar the change-settings command shows for a selection of stitch objects
// of different types. Its fixed leading buttons (ID_STITCH_GROUP_MIXED, ID_STITCH_MIXED_SETTINGS) open no
// popup; its eleven edits and two picture combos start empty (zero), and whatever the user enters is applied
// to every selected object that has the parameter. Radial objects in the selection change the underlay
// pictures.
#pragma once

#include "elements/stitchtypeids.h"
#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbstitch.h"

class CTBStitch_ChgSettgs : public CTBStitch
{
    DECLARE_DYNAMIC(CTBStitch_ChgSettgs)
public:
    CTBStitch_ChgSettgs();
    ~CTBStitch_ChgSettgs() override;

    CTBValues_ChgSettgs* GetValues() override { return &Values; }
    // The fixed group and type buttons (375 / ID_STITCH_GROUP_MIXED, 376 / ID_STITCH_MIXED_SETTINGS).
    int SetFixedButtons()
    {
        return SetGroupTypeButtons(375, ID_STITCH_GROUP_MIXED, 376, ID_STITCH_MIXED_SETTINGS);
    }

    // Six control groups; the underlay combo offers three pictures (ids 16514-16516) when the
    // radial flag is 1, else nine (16535-16543). 0 when the groups cannot be made.
    int CreateControls() override;
    int ShowValues(bool save) override;
    // Zero for everything but the radial flag.
    void ResetValues() override;
    // True while nothing was entered: every value that ResetValues clears is zero.
    bool IsValid() override;

    CTBValues_ChgSettgs Values;
    CStaticCoverSep m_covers[6];
    CBitmapComboBox m_unitCombo;     // 16500 percent, 16501 millimetres
    CBitmapComboBox m_underlayCombo; // 16514 + index, or 16535 + index
    // 16502, 16504, 16506, 16508, 16530, 16510, 16512, 16518, 16520, 16522, 16524
    CTBStitchEdit m_edits[11];
    CBitmapLabel m_labels[11];

protected:
    // The first control id of the underlay combo's pictures, by the radial flag.
    UINT underlayFirstId() const { return Values.RadialFlag ? 16514 : 16535; }

    afx_msg void OnUnitSelEndOk(UINT id);
    afx_msg void OnUnderlaySelEndOk(UINT id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
