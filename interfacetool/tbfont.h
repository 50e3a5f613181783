// The lettering parameter bars (group ID_STITCH_GROUP_LETTERING, types ID_STITCH_LETTERING_RADIAL to
// ID_STITCH_LETTERING_COLUMN_BLEEDS). A lettering object makes each character like the plain type of the same
// kind, so these bars show their values with the control ids, label pictures and ranges of the fill and
// radial bars. Each bar holds its controls as members and makes their windows in CreateControls; its value
// block (lettering/tbfontvalues.h) is what the lettering stitch objects and the frame exchange with it.
#pragma once

#include "interfacetool/flatcombo.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"
#include "interfacetool/tbfields.h"

#include <vector>

// A lettering bar of value block V. The edits of its control groups (groups) show the values the
// rows of the block type's tables bind to their ids; its fields are those values with the bar's own
// (OwnFields: the unit pair's and the picture combos'). ShowValues runs the lettering base's
// exchange, reads the bar's own options when saving (ReadOptions) and, once its controls are made
// (ControlsMade), exchanges the fields and the unit pair (ExchangeUnit); ResetValues zeroes the
// values the fields clear and IsValid tells whether they are all zero.
template <class V> class CTBStitchFontOf : public CTBStitchOf<CTBStitch_Font, V>
{
public:
    typedef CTBStitchOf<CTBStitch_Font, V> Base;

    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;
    // The control groups; their edits show the values the rows of the bar's tables bind to their ids.
    virtual std::vector<TBControlGroup> groups() = 0;
    // The values of the block with their controls (none for the values shown by other means).
    std::vector<TBField> fields();

protected:
    // The groups' controls made, each edit set to the range of its row: 0 when the builder fails.
    int MakeGroups();
    virtual std::vector<TBField> OwnFields() { return {}; }
    virtual void ReadOptions() {}
    virtual bool ControlsMade() = 0;
    virtual void ExchangeUnit(bool) {}
};

class CTBStitch_Font_Radial : public CTBStitchFontOf<CTBValues_Font_Radial>
{
public:
    typedef CTBStitchFontOf<CTBValues_Font_Radial> Base;

    int CreateControls() override;
    std::vector<TBControlGroup> groups() override;

    CStaticCoverSep m_covers[5];
    CBitmapLabel m_labels[9];
    CTBStitchEdit m_eUnderlaySpacing, m_eUnderlayPercent, m_eUnderlayStitchLength, m_eStitchLength,
        m_eSpacing, m_eWidth, m_eMaxSpacing, m_eAdjust;
    CBitmapComboBox m_cUnderlay, m_cUnit;

protected:
    std::vector<TBField> OwnFields() override;
    void ReadOptions() override;
    bool ControlsMade() override;
    void ExchangeUnit(bool save) override;
    afx_msg void OnUnitPicked(UINT id);
    afx_msg void OnUnderlayPicked(UINT id);
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_Font_Fill : public CTBStitchFontOf<CTBValues_Font_Fill>
{
public:
    typedef CTBStitchFontOf<CTBValues_Font_Fill> Base;

    int CreateControls() override;
    std::vector<TBControlGroup> groups() override;

    CStaticCoverSep m_covers[8];
    CBitmapLabel m_labels[15];
    CTBStitchEdit m_eAdjust, m_eExtraPercent, m_eDivisions, m_eAuxLength, m_eWidth, m_eAngle,
        m_eUnderlaySpacing, m_eUnderlayPercent, m_eUnderlayStitchLength, m_eStitchLength, m_eSpacing,
        m_eBorderWidth, m_eBorderStitchLength, m_eBorderSpacing;
    CBitmapComboBox m_cUnit, m_cUnderlay, m_cBorderType;

protected:
    std::vector<TBField> OwnFields() override;
    bool ControlsMade() override;
    void ExchangeUnit(bool save) override;
    afx_msg void OnUnitPicked(UINT id);
    afx_msg void OnUnderlayPicked(UINT id);
    afx_msg void OnBorderTypePicked(UINT id);
    DECLARE_MESSAGE_MAP()
};

// Its tables set no range kinds: every edit, the angle too, takes decimals 0 to 10. ResetValues
// keeps the column flag of the option bar.
class CTBStitch_Font_Column : public CTBStitchFontOf<CTBValues_Font_Column>
{
public:
    typedef CTBStitchFontOf<CTBValues_Font_Column> Base;

    int CreateControls() override;
    std::vector<TBControlGroup> groups() override;

    CStaticCoverSep m_covers[6];
    CBitmapLabel m_labels[12];
    CTBStitchEdit m_eUnderlaySpacing, m_eUnderlayPercent, m_eUnderlayStitchLength, m_eStitchLength,
        m_eSpacing, m_eWidth, m_eAngle, m_eBorderWidth, m_eBorderStitchLength, m_eBorderSpacing;
    CBitmapComboBox m_cUnderlay, m_cBorderType;

protected:
    std::vector<TBField> OwnFields() override;
    void ReadOptions() override;
    bool ControlsMade() override;
    afx_msg void OnUnderlayPicked(UINT id);
    afx_msg void OnBorderTypePicked(UINT id);
    DECLARE_MESSAGE_MAP()
};

// ResetValues keeps the bleed mode of the option bar.
class CTBStitch_Font_FillBleeds : public CTBStitchFontOf<CTBValues_Font_FillBleeds>
{
public:
    typedef CTBStitchFontOf<CTBValues_Font_FillBleeds> Base;

    int CreateControls() override;
    std::vector<TBControlGroup> groups() override;

    CStaticCoverSep m_covers[5];
    CBitmapLabel m_labels[8];
    CTBStitchEdit m_eBleedsB, m_eBleedsA, m_eAdjust, m_eExtraPercent, m_eDivisions, m_eAuxLength, m_eAngle,
        m_eStitchLength, m_eSpacing;
    CBitmapComboBox m_cUnit;

protected:
    std::vector<TBField> OwnFields() override;
    void ReadOptions() override;
    bool ControlsMade() override;
    void ExchangeUnit(bool save) override;
    afx_msg void OnUnitPicked(UINT id);
    DECLARE_MESSAGE_MAP()
};

// Its tables set no range kinds: the bleeds take whole numbers 0 to 100, the others decimals 0 to 10.
// ResetValues keeps the bleed mode of the option bar.
class CTBStitch_Font_ColumnBleeds : public CTBStitchFontOf<CTBValues_Font_ColumnBleeds>
{
public:
    typedef CTBStitchFontOf<CTBValues_Font_ColumnBleeds> Base;

    int CreateControls() override;
    std::vector<TBControlGroup> groups() override;

    CStaticCoverSep m_covers[3];
    CBitmapLabel m_labels[5];
    CTBStitchEdit m_eBleedsB, m_eBleedsA, m_eAngle, m_eStitchLength, m_eSpacing;

protected:
    void ReadOptions() override;
    bool ControlsMade() override;
};
