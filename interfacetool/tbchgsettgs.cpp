// The change-settings bar.
#include "interfacetool/tbchgsettgs.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/core/stibars.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"
#include "interfacetool/unitbox.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
// The range kind of the unit edit while it shows percent.
constexpr int kPercentKind = 3;

} // namespace

// Everything the bar's protocol works on: the six groups, whose edits show the values the
// change-settings table binds to their ids (tbAddTableFields), the unit pair, and the values with
// their controls, the unit pair's and the underlay's index among them.
struct TBChgSettgsParts {
    TBControlGroup groups[6];
    TBUnitPair unit;
    std::vector<TBField> fields;
};

// Fills parts with pointers into the bar's own members, so a description is only good while the
// bar lives. Each caller builds a new one because the underlay's first id follows
// Values.RadialFlag at the moment of the call.
void CTBStitch_ChgSettgs::Describe(TBChgSettgsParts& parts)
{
    CStaticCoverSep* c = m_covers;
    CTBStitchEdit* e = m_edits;
    CBitmapLabel* l = m_labels;
    // The unit combo stands where a label would be, so label n goes with edit n + 1 at first (l[1]
    // with e[2]). The underlay combo then uses up l[6] without an edit, and from there label n
    // goes with edit n (l[7] with e[7]).
    const TBControlGroup groups[6] = {
        tbUnitGroup(&c[0], &m_unitCombo, IDC_UNIT_PERCENT, &e[0], &l[0], &e[1], IDC_ROW_END_SETTING),
        tbGroup(&c[1], 59, &l[1], &e[2], IDC_OFFSET_CYCLE, &l[2], &e[3], IDC_ROW_SHIFT),
        tbGroup(&c[2], 59, &l[3], &e[4], IDC_LENGTH, &l[4], &e[5], IDC_ANGLE),
        tbGroup(&c[3], 59, &l[5], &e[6], IDC_UNDERLAY_SPACING, &l[6], &m_underlayCombo, underlayFirstId()),
        tbGroup(&c[4], 59, &l[7], &e[7], IDC_UNDERLAY_INSET, &l[8], &e[8], IDC_UNDERLAY_STITCH_LENGTH),
        tbGroup(&c[5], 59, &l[9], &e[9], IDC_STITCH_LENGTH, &l[10], &e[10], IDC_ROW_SPACING),
    };
    std::copy(std::begin(groups), std::end(groups), parts.groups);
    parts.unit = tbUnitPair(Values, m_unitCombo, e[0]);
    // These fields carry no control: clearing and checking see them, while tbExchangeFields passes
    // over them.
    tbAddUnitFields(parts.unit, parts.fields);
    // The underlay combo shows the index the table's row of IDC_UNDERLAY_FIRST holds, whichever
    // pictures it offers.
    const StiBarValue underlay = stiBarValueOf(&Values, IDC_UNDERLAY_FIRST);
    ASSERT(underlay.value != NULL && underlay.kind == kStiInt);
    parts.fields.push_back(
        tbPictureField(*static_cast<int*>(underlay.value), m_underlayCombo, underlayFirstId()));
    // Only edits are picked up from the groups here, which is why the underlay combo's field is
    // added by hand above.
    tbAddTableFields(Values, parts.groups, 6, parts.fields);
}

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
    TBChgSettgsParts parts;
    Describe(parts);
    if (!CreateControlGroups(parts.groups, 6))
        return 0;
    // The group records must be complete before this call, as it finds each edit's range through
    // the id in its record.
    tbSetTableRanges(Values, parts.groups, 6);
    // Matches the start of the unit combo, whose entry 0, selected by tbAddPictures below, is
    // percent.
    m_edits[0].SetRangeKind(kPercentKind);
    tbAddPictures(m_unitCombo, kTBUnitPictures, (int)std::size(kTBUnitPictures));
    // The flag must be set before the controls are made. The pictures are loaded once, but
    // underlayFirstId reads the flag each time, so a later change would pair the loaded pictures
    // with the other run of ids.
    if (Values.RadialFlag)
        tbAddPictures(m_underlayCombo, kTBFillUnderlayPictures, (int)std::size(kTBFillUnderlayPictures));
    else
        tbAddPictures(m_underlayCombo, kTBRadialUnderlayPictures, (int)std::size(kTBRadialUnderlayPictures));
    return 1;
}

int CTBStitch_ChgSettgs::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    // Until the controls have windows only the base part runs.
    if (m_edits[0].m_hWnd == NULL)
        return 1;
    TBChgSettgsParts parts;
    Describe(parts);
    // The unit pair is moved separately because one edit serves two values, and the combo decides
    // which.
    if (save)
        tbReadUnit(parts.unit);
    else
        SetUnitEditValue(&m_unitCombo, &m_edits[0], *parts.unit.percent, *parts.unit.distance,
                         *parts.unit.isPercent, IDC_UNIT_PERCENT);
    tbExchangeFields(parts.fields, save);
    return 1;
}

// Changes the values only; the controls keep their contents until ShowValues(false).
void CTBStitch_ChgSettgs::ResetValues()
{
    TBChgSettgsParts parts;
    Describe(parts);
    tbClearFields(parts.fields);
}

// Judges the stored values, not the text in the edits, so ShowValues(true) has to come first for
// fresh input to count.
bool CTBStitch_ChgSettgs::IsValid()
{
    if (!CTBStitch::IsValid())
        return false;
    TBChgSettgsParts parts;
    Describe(parts);
    return tbFieldsCleared(parts.fields);
}

void CTBStitch_ChgSettgs::OnUnitSelEndOk(UINT)
{
    TBChgSettgsParts parts;
    Describe(parts);
    pickUnit(parts.unit, IDC_UNIT_PERCENT);
}

void CTBStitch_ChgSettgs::OnUnderlaySelEndOk(UINT)
{
    // CB_ERR (-1) means nothing is selected and would give the id before the first.
    const int selection = m_underlayCombo.GetCurSel();
    if (selection < 0)
        return;
    // The combo's control id moves with its picture, index 2 giving the first id + 2, so the
    // message map has to cover the whole range of ids.
    const UINT id = underlayFirstId() + (UINT)selection;
    m_underlayCombo.SetDlgCtrlID((int)id);
    if (m_toolTips.m_hWnd != NULL)
        m_toolTips.UpdateTipTextById(id, &m_underlayCombo, 0);
}

void CTBStitch_ChgSettgs::OnLButtonDown(UINT flags, CPoint point)
{
    // Calls CControlBar directly, bypassing the handler of CTBStitch.
    CControlBar::OnLButtonDown(flags, point);
}

void CTBStitch_ChgSettgs::OnPaint()
{
    // The control paints itself first and the lines go on top. That painting validates the update
    // region, so a CPaintDC afterwards would be clipped to nothing; a client DC is not.
    Default();
    CClientDC dc(this);
    PaintGroupLines(&dc);
}
