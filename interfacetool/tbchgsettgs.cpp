// The change-settings bar.
#include "interfacetool/tbchgsettgs.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbids.h"
#include "interfacetool/unitbox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Edits in member order: control id, range kind.
const struct {
    UINT id;
    int kind;
} kEdits[11] = {{IDC_ROW_END_ADJUSTMENT, 3}, {IDC_ROW_END_SETTING, 2}, {IDC_OFFSET_CYCLE, 6},
                {IDC_ROW_SHIFT, 5},          {IDC_LENGTH, 24},         {IDC_ANGLE, 7},
                {IDC_UNDERLAY_SPACING, 18},  {IDC_UNDERLAY_INSET, 19}, {IDC_UNDERLAY_STITCH_LENGTH, 20},
                {IDC_STITCH_LENGTH, 17},     {IDC_ROW_SPACING, 16}};
enum {
    kAdjust,
    kExtra,
    kDivisions,
    kAuxLength,
    kWidth,
    kAngle,
    kUnderlaySpacing,
    kUnderlayPercent,
    kUnderlayLength,
    kStitchLength,
    kSpacing
};
const UINT kUnitId = IDC_UNIT_PERCENT;

bool isZero(double value)
{
    return std::fabs(value) <= 0.0001;
}

CString editText(CWnd& edit)
{
    CString text;
    edit.GetWindowText(text);
    return text;
}

void showInt(CWnd& edit, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    edit.SetWindowText(text);
}

void showDouble(CWnd& edit, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    edit.SetWindowText(text);
}
} // namespace

IMPLEMENT_DYNAMIC(CTBStitch_ChgSettgs, CTBStitch)

BEGIN_MESSAGE_MAP(CTBStitch_ChgSettgs, CTBStitch)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNIT_PERCENT, IDC_UNIT_MM, OnUnitSelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_UNDERLAY_FIRST, IDC_UNDERLAY_LAST, OnUnderlaySelEndOk)
ON_CONTROL_RANGE(CBN_SELENDOK, IDC_RADIAL_UNDERLAY_FIRST, IDC_RADIAL_UNDERLAY_LAST, OnUnderlaySelEndOk)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CTBStitch_ChgSettgs::CTBStitch_ChgSettgs()
{
    Values.SetControls(this);
}

CTBStitch_ChgSettgs::~CTBStitch_ChgSettgs()
{
    Values.SetControls(NULL);
}

int CTBStitch_ChgSettgs::CreateControls()
{
    CTBStitchEdit* e = m_edits;
    CBitmapLabel* l = m_labels;
    TBControlGroup groups[6] = {
        {&m_covers[0],
         77,
         {&m_unitCombo, &e[kAdjust], &l[0], &e[kExtra]},
         {3, 2, 1, 2},
         {kUnitId, IDC_ROW_END_ADJUSTMENT, MAKELONG(IDS_ROW_END_SETTING, IDB_LABEL_FILL_SETTING),
          IDC_ROW_END_SETTING}},
        {&m_covers[1],
         59,
         {&l[1], &e[kDivisions], &l[2], &e[kAuxLength]},
         {1, 2, 1, 2},
         {MAKELONG(IDS_OFFSET_CYCLE, IDB_LABEL_OFFSET_ROWS), IDC_OFFSET_CYCLE,
          MAKELONG(IDS_ROW_SHIFT, IDB_LABEL_ROW_SHIFT), IDC_ROW_SHIFT}},
        {&m_covers[2],
         59,
         {&l[3], &e[kWidth], &l[4], &e[kAngle]},
         {1, 2, 1, 2},
         {MAKELONG(IDS_LENGTH, IDB_LABEL_LENGTH_SETTING), IDC_LENGTH, MAKELONG(IDS_ANGLE, IDB_LABEL_ANGLE),
          IDC_ANGLE}},
        {&m_covers[3],
         59,
         {&l[5], &e[kUnderlaySpacing], &l[6], &m_underlayCombo},
         {1, 2, 1, 3},
         {MAKELONG(IDS_UNDERLAY_SPACING, IDB_LABEL_UNDERLAY_SPACING), IDC_UNDERLAY_SPACING,
          MAKELONG(IDS_UNDERLAY, IDB_LABEL_UNDERLAY), underlayFirstId()}},
        {&m_covers[4],
         59,
         {&l[7], &e[kUnderlayPercent], &l[8], &e[kUnderlayLength]},
         {1, 2, 1, 2},
         {MAKELONG(IDS_UNDERLAY_INSET, IDB_LABEL_UNDERLAY_INSET), IDC_UNDERLAY_INSET,
          MAKELONG(IDS_UNDERLAY_STITCH_LENGTH, IDB_LABEL_UNDERLAY_LENGTH), IDC_UNDERLAY_STITCH_LENGTH}},
        {&m_covers[5],
         59,
         {&l[9], &e[kStitchLength], &l[10], &e[kSpacing]},
         {1, 2, 1, 2},
         {MAKELONG(IDS_STITCH_LENGTH, IDB_LABEL_STITCH_LENGTH), IDC_STITCH_LENGTH,
          MAKELONG(IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING), IDC_ROW_SPACING}},
    };
    if (!CreateControlGroups(groups, 6))
        return 0;
    for (int i = 0; i < 11; i++)
        m_edits[i].SetRangeKind(kEdits[i].kind);
    for (int picture : {166, 183})
        m_unitCombo.AddBitmap(MAKEINTRESOURCEA(picture));
    m_unitCombo.SetCurSel(0);
    static const int kRadialPictures[] = {IDB_PICK_UNDERLAY_NONE, IDB_PICK_UNDERLAY_ONE,
                                          IDB_PICK_UNDERLAY_TWO};
    static const int kOtherPictures[] = {
        IDB_PICK_UNDERLAY_NONE,     IDB_PICK_RADIAL_UNDERLAY_1, IDB_PICK_RADIAL_UNDERLAY_2,
        IDB_PICK_RADIAL_UNDERLAY_3, IDB_PICK_RADIAL_UNDERLAY_4, IDB_PICK_RADIAL_UNDERLAY_5,
        IDB_PICK_RADIAL_UNDERLAY_6, IDB_PICK_RADIAL_UNDERLAY_7, IDB_PICK_RADIAL_UNDERLAY_8};
    if (Values.RadialFlag) {
        for (int picture : kRadialPictures)
            m_underlayCombo.AddBitmap(MAKEINTRESOURCEA(picture));
    } else {
        for (int picture : kOtherPictures)
            m_underlayCombo.AddBitmap(MAKEINTRESOURCEA(picture));
    }
    m_underlayCombo.SetCurSel(0);
    return 1;
}

int CTBStitch_ChgSettgs::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (m_edits[0].m_hWnd == NULL)
        return 1;
    CTBValues_ChgSettgs& v = Values;
    if (save) {
        const double adjust = std::atof(editText(m_edits[kAdjust]));
        if (m_unitCombo.GetCurSel() == 0) {
            v.AdjustIsPercent = 1;
            v.AdjustPercent = adjust;
        } else {
            v.AdjustIsPercent = 0;
            v.AdjustDistance = adjust;
        }
        v.ExtraPercent = std::atof(editText(m_edits[kExtra]));
        v.Divisions = std::atoi(editText(m_edits[kDivisions]));
        v.AuxLength = std::atof(editText(m_edits[kAuxLength]));
        v.Width = std::atof(editText(m_edits[kWidth]));
        v.Angle = std::atoi(editText(m_edits[kAngle]));
        v.UnderlaySpacing = std::atof(editText(m_edits[kUnderlaySpacing]));
        v.UnderlayMode = ReadPictureIndex(&m_underlayCombo, v.UnderlayMode);
        v.UnderlayPercent = std::atof(editText(m_edits[kUnderlayPercent]));
        v.UnderlayStitchLength = std::atof(editText(m_edits[kUnderlayLength]));
        v.StitchLength = std::atof(editText(m_edits[kStitchLength]));
        v.Spacing = std::atof(editText(m_edits[kSpacing]));
        return 1;
    }
    SetUnitEditValue(&m_unitCombo, &m_edits[kAdjust], v.AdjustPercent, v.AdjustDistance, v.AdjustIsPercent,
                     kUnitId);
    showInt(m_edits[kExtra], "%d", (int)std::lround(v.ExtraPercent));
    showInt(m_edits[kDivisions], "%d", v.Divisions);
    showDouble(m_edits[kAuxLength], v.AuxLength);
    showDouble(m_edits[kWidth], v.Width);
    showInt(m_edits[kAngle], "%2d", v.Angle);
    showDouble(m_edits[kUnderlaySpacing], v.UnderlaySpacing);
    ShowPictureIndex(&m_underlayCombo, underlayFirstId(), v.UnderlayMode);
    showInt(m_edits[kUnderlayPercent], "%d", (int)std::lround(v.UnderlayPercent));
    showDouble(m_edits[kUnderlayLength], v.UnderlayStitchLength);
    showDouble(m_edits[kStitchLength], v.StitchLength);
    showDouble(m_edits[kSpacing], v.Spacing);
    return 1;
}

void CTBStitch_ChgSettgs::ResetValues()
{
    const BYTE radial = Values.RadialFlag;
    CTBValues_ChgSettgs cleared;
    cleared.RadialFlag = radial;
    // Only the values: the bar's identity, flags and binding stay.
    Values.AdjustIsPercent = cleared.AdjustIsPercent;
    Values.AdjustPercent = cleared.AdjustPercent;
    Values.AdjustDistance = cleared.AdjustDistance;
    Values.ExtraPercent = cleared.ExtraPercent;
    Values.Divisions = cleared.Divisions;
    Values.AuxLength = cleared.AuxLength;
    Values.Width = cleared.Width;
    Values.Angle = cleared.Angle;
    Values.UnderlaySpacing = cleared.UnderlaySpacing;
    Values.UnderlayMode = cleared.UnderlayMode;
    Values.UnderlayPercent = cleared.UnderlayPercent;
    Values.UnderlayStitchLength = cleared.UnderlayStitchLength;
    Values.StitchLength = cleared.StitchLength;
    Values.Spacing = cleared.Spacing;
}

bool CTBStitch_ChgSettgs::IsValid()
{
    const CTBValues_ChgSettgs& v = Values;
    if (!CTBStitch::IsValid() || v.AdjustIsPercent != 0 || v.Divisions != 0 || v.Angle != 0 ||
        v.UnderlayMode != 0)
        return false;
    for (double d : {v.AdjustPercent, v.AdjustDistance, v.ExtraPercent, v.AuxLength, v.Width,
                     v.UnderlaySpacing, v.UnderlayPercent, v.UnderlayStitchLength, v.StitchLength, v.Spacing})
        if (!isZero(d))
            return false;
    return true;
}

void CTBStitch_ChgSettgs::OnUnitSelEndOk(UINT)
{
    int percent = Values.AdjustIsPercent;
    UnitComboSelEndOk(&m_unitCombo, &m_edits[kAdjust], &Values.AdjustPercent, &Values.AdjustDistance,
                      &percent, kUnitId);
    Values.AdjustIsPercent = (BYTE)percent;
}

void CTBStitch_ChgSettgs::OnUnderlaySelEndOk(UINT)
{
    const int selection = m_underlayCombo.GetCurSel();
    if (selection < 0)
        return;
    const UINT id = underlayFirstId() + (UINT)selection;
    m_underlayCombo.SetDlgCtrlID((int)id);
    if (m_toolTips.m_hWnd != NULL)
        m_toolTips.UpdateTipTextById(id, &m_underlayCombo, 0);
}

void CTBStitch_ChgSettgs::OnLButtonDown(UINT flags, CPoint point)
{
    CControlBar::OnLButtonDown(flags, point);
}

void CTBStitch_ChgSettgs::OnPaint()
{
    Default();
    CClientDC dc(this);
    PaintGroupLines(&dc);
}
