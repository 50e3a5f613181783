// The change-settings bar.
#include "interfacetool/tbchgsettgs.h"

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
} kEdits[11] = {{16502, 3},  {16504, 2},  {16506, 6},  {16508, 5},  {16530, 24}, {16510, 7},
                {16512, 18}, {16518, 19}, {16520, 20}, {16522, 17}, {16524, 16}};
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
const UINT kUnitId = 16500;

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
         {kUnitId, 16502, MAKELONG(16503, 167), 16504}},
        {&m_covers[1],
         59,
         {&l[1], &e[kDivisions], &l[2], &e[kAuxLength]},
         {1, 2, 1, 2},
         {MAKELONG(16505, 174), 16506, MAKELONG(16507, 175), 16508}},
        {&m_covers[2],
         59,
         {&l[3], &e[kWidth], &l[4], &e[kAngle]},
         {1, 2, 1, 2},
         {MAKELONG(16529, 189), 16530, MAKELONG(16509, 176), 16510}},
        {&m_covers[3],
         59,
         {&l[5], &e[kUnderlaySpacing], &l[6], &m_underlayCombo},
         {1, 2, 1, 3},
         {MAKELONG(16511, 177), 16512, MAKELONG(16513, 178), underlayFirstId()}},
        {&m_covers[4],
         59,
         {&l[7], &e[kUnderlayPercent], &l[8], &e[kUnderlayLength]},
         {1, 2, 1, 2},
         {MAKELONG(16517, 179), 16518, MAKELONG(16519, 180), 16520}},
        {&m_covers[5],
         59,
         {&l[9], &e[kStitchLength], &l[10], &e[kSpacing]},
         {1, 2, 1, 2},
         {MAKELONG(16521, 181), 16522, MAKELONG(16523, 182), 16524}},
    };
    if (!CreateControlGroups(groups, 6))
        return 0;
    for (int i = 0; i < 11; i++)
        m_edits[i].SetRangeKind(kEdits[i].kind);
    for (int picture : {166, 183})
        m_unitCombo.AddBitmap(MAKEINTRESOURCEA(picture));
    m_unitCombo.SetCurSel(0);
    static const int kRadialPictures[] = {184, 185, 186};
    static const int kOtherPictures[] = {184, 192, 193, 194, 195, 196, 197, 198, 199};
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
