// The change-number-and-size bars and the lettering shape bars: their controls, the exchange with
// their value blocks, the linked edits of the count and size bars and the leading buttons.
#include "interfacetool/tbchange.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/barview.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitchstats.h"

#include <cmath>

namespace
{
// The two arrays are read with the same type index, so an entry's command and picture must stay at
// the same position.
const int kChangeTypeIds[3] = {ID_STITCH_CHANGE_COUNT, ID_STITCH_CHANGE_SIZE, ID_STITCH_CHANGE_FAMILIES};
const int kChangeTypeImages[3] = {IDB_CHANGE_COUNT, IDB_CHANGE_SIZE, IDB_CHANGE_DENSITY};
// Message 1264 as a command: the typing command hears that a lettering value is being edited.

// Rounded half away from zero.
int roundedOf(double value)
{
    return tbWholeOf(std::round(value));
}

// A linked value computed for the other edit of a pair, kept within that edit's range before it
// becomes a number to show (a count of 100000 % can pass the int range).
double withinRange(double value, const CStNumEdit& edit)
{
    if (value > edit.m_range.maximum)
        return edit.m_range.maximum;
    if (value < edit.m_range.minimum)
        return edit.m_range.minimum;
    return value;
}

// The edit just left holds the number it will keep (a number outside its range is turned back
// first, as its own leaving would do), so the linked edit is computed from what stays.
double leftValue(CStNumEdit& edit)
{
    // EN_KILLFOCUS arrives while the field's own OnKillFocus is still inside Default(), so its
    // text has not been judged yet. The verdict is not needed, as the field shows the number it
    // keeps either way.
    edit.Validate();
    return tbReadDouble(edit);
}

bool isWindow(CWnd& window)
{
    // A control that was never created has a null handle, and one whose window is gone fails
    // IsWindow; callers then leave its text and value alone.
    return window.m_hWnd != NULL && ::IsWindow(window.m_hWnd);
}

} // namespace

// ---- CTBStitch_ChgNumSize ----

BEGIN_MESSAGE_MAP(CTBStitch_ChgNumSize, CTBStitch)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

int CTBStitch_ChgNumSize::SetTypeIndex(int index)
{
    // Checked before the index reaches the two three-entry arrays.
    if (index < 0 || index > 2)
        return 0;
    return SetGroupTypeButtons(IDB_GROUP_CHANGE, ID_STITCH_GROUP_CHANGE, kChangeTypeImages[index],
                               kChangeTypeIds[index]);
}

void CTBStitch_ChgNumSize::OnLButtonDown(UINT flags, CPoint point)
{
    CToolBar::OnLButtonDown(flags, point);
    // Item 1 is the type button, so the bar must still be a window with at least two buttons
    // before its rectangle is asked for.
    if (!isWindow(*this) || GetCount() < 2)
        return;
    CRect typeButton;
    GetItemRect(1, &typeButton);
    if (!typeButton.PtInRect(point))
        return;
    CWnd* notify = GetNotifyWnd();
    // Without a live notify window the main window receives the message instead.
    if (notify == NULL || !::IsWindow(notify->m_hWnd))
        notify = AfxGetMainWnd();
    // The message is sent and not posted, so the bar pointer in it is used only while this call
    // runs.
    if (notify != NULL)
        notify->SendMessage(kMsgStitchDrop, (WPARAM)this, 1);
}

void CTBStitch_ChgNumSize::OnPaint()
{
    // The tool bar paints itself first; the drop mark and group lines go on top through a client
    // DC and would be lost in the other order.
    Default();
    CClientDC dc(this);
    if (GetCount() >= 2) {
        CRect typeButton;
        GetItemRect(1, &typeButton);
        DrawDropMark(&dc, &typeButton);
    }
    PaintGroupLines(&dc);
}

// ---- CTBStitch_ChgNumSize_Count ----

BEGIN_MESSAGE_MAP(CTBStitch_ChgNumSize_Count, CTBStitch_ChgNumSize_Count::Base)
ON_EN_KILLFOCUS(IDC_CHANGE_COUNT, OnCountLeft)
ON_EN_KILLFOCUS(IDC_CHANGE_PERCENT, OnPercentLeft)
END_MESSAGE_MAP()

int CTBStitch_ChgNumSize_Count::CreateControls()
{
    // The count edit stands in the first edit place; its label place stays empty.
    TBControlGroup group = {&m_cover,
                            59,
                            {NULL, &m_eCount, &m_label, &m_ePercent},
                            {1, 2, 1, 2},
                            {0, IDC_CHANGE_COUNT, tbLabelOf(IDC_CHANGE_PERCENT), IDC_CHANGE_PERCENT}};
    if (!CreateControlGroups(&group, 1))
        return 0;
    // Counts reach the design stitch limit.
    m_eCount.SetRange(false, 0, kDesignStitchLimit);
    // These ranges also limit the linked values: with a held count of 1, a typed 2000 that its own
    // range allows would make 200000 %, and 100000 is shown.
    m_ePercent.SetRange(false, 0, 100000);
    return 1;
}

int CTBStitch_ChgNumSize_Count::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    // Before the controls exist nothing is exchanged, and a save leaves Values as they were.
    if (!isWindow(m_eCount))
        return 1;
    if (save) {
        Values.Count = tbReadInt(m_eCount);
        Values.Percent = tbReadInt(m_ePercent);
    } else {
        tbShowInt(m_eCount, Values.Count);
        tbShowInt(m_ePercent, Values.Percent);
    }
    return 1;
}

void CTBStitch_ChgNumSize_Count::OnCountLeft()
{
    if (!isWindow(m_ePercent))
        return;
    double count = tbWholeOf(leftValue(m_eCount));
    double held = Values.Count;
    // The percent is measured against the held count, which this handler does not change, so
    // repeated edits do not compound: held 200 and typed 150 show 75. A held count of 0 shows 0
    // and avoids the division.
    double percent = held == 0 ? 0 : count / held * 100.0;
    tbShowInt(m_ePercent, tbWholeOf(withinRange(percent, m_ePercent)));
}

void CTBStitch_ChgNumSize_Count::OnPercentLeft()
{
    if (!isWindow(m_eCount))
        return;
    double percent = tbWholeOf(leftValue(m_ePercent));
    double count = percent * Values.Count / 100.0;
    // Held 200 and typed 75 show 150, while a held count of 0 gives 0 for any percent. The
    // handlers answer EN_KILLFOCUS and not a change of text, so filling in the partner edit does
    // not start its handler.
    tbShowInt(m_eCount, tbWholeOf(withinRange(count, m_eCount)));
}

// ---- CTBStitch_ChgNumSize_Size ----

BEGIN_MESSAGE_MAP(CTBStitch_ChgNumSize_Size, CTBStitch_ChgNumSize_Size::Base)
ON_EN_KILLFOCUS(IDC_CHANGE_WIDTH, OnWidthLeft)
ON_EN_KILLFOCUS(IDC_CHANGE_WIDTH_PERCENT, OnWidthPercentLeft)
ON_EN_KILLFOCUS(IDC_CHANGE_HEIGHT, OnHeightLeft)
ON_EN_KILLFOCUS(IDC_CHANGE_HEIGHT_PERCENT, OnHeightPercentLeft)
END_MESSAGE_MAP()

namespace
{
// A size typed: its percent of the held size, "0" for a held size of no extent.
void showSizePercent(CStNumEdit& size, CStNumEdit& percentEdit, double held)
{
    if (!isWindow(percentEdit))
        return;
    // The typed size is judged before the held size is tested, so an out-of-range entry is turned
    // back even when no percent can be computed.
    double typed = leftValue(size);
    if (std::fabs(held) < 0.0001) {
        percentEdit.SetWindowText("0");
        return;
    }
    // With 40 held, a typed 50 shows 125.
    tbShowInt(percentEdit, tbWholeOf(withinRange(typed * 100.0 / held, percentEdit)));
}

// A percent typed: that part of the held size.
void showSizeOfPercent(CStNumEdit& percentEdit, CStNumEdit& size, double held)
{
    if (!isWindow(size))
        return;
    double percent = leftValue(percentEdit);
    // No test for a zero held size is needed, as nothing is divided. The result keeps its
    // fraction, unlike a percent: 33 % of 10 gives 3.3.
    tbShowDouble(size, withinRange(percent * held / 100.0, size));
}
} // namespace

int CTBStitch_ChgNumSize_Size::CreateControls()
{
    TBControlGroup groups[] = {
        tbGroup(&m_covers[0], 59, &m_labels[0], &m_eWidth, IDC_CHANGE_WIDTH, &m_labels[1], &m_eWidthPercent,
                IDC_CHANGE_WIDTH_PERCENT),
        tbGroup(&m_covers[1], 59, &m_labels[2], &m_eHeight, IDC_CHANGE_HEIGHT, &m_labels[3],
                &m_eHeightPercent, IDC_CHANGE_HEIGHT_PERCENT),
    };
    // The ranges are set only once both groups exist; they also bound what the linked handlers
    // show.
    if (!CreateControlGroups(groups, 2))
        return 0;
    m_eWidth.SetRange(true, 0, 1000000);
    m_eWidthPercent.SetRange(false, 0, 1000000);
    m_eHeight.SetRange(true, 0, 1000000);
    m_eHeightPercent.SetRange(false, 0, 1000000);
    return 1;
}

int CTBStitch_ChgNumSize_Size::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (!isWindow(m_eWidth))
        return 1;
    CTBValues_ChgNumSize_Size& v = Values;
    if (save) {
        v.Width = tbReadDouble(m_eWidth);
        v.WidthPercent = tbReadDouble(m_eWidthPercent);
        v.Height = tbReadDouble(m_eHeight);
        v.HeightPercent = tbReadDouble(m_eHeightPercent);
    } else {
        tbShowDouble(m_eWidth, v.Width);
        // The percent is a double but is shown whole: 112.5 appears as 113, and a later save reads
        // back 113.
        tbShowInt(m_eWidthPercent, roundedOf(v.WidthPercent));
        tbShowDouble(m_eHeight, v.Height);
        tbShowInt(m_eHeightPercent, roundedOf(v.HeightPercent));
    }
    return 1;
}

void CTBStitch_ChgNumSize_Size::OnWidthLeft()
{
    // Width and height are linked only to their own percents, so a new width leaves the height
    // edits untouched.
    showSizePercent(m_eWidth, m_eWidthPercent, Values.Width);
}

void CTBStitch_ChgNumSize_Size::OnWidthPercentLeft()
{
    showSizeOfPercent(m_eWidthPercent, m_eWidth, Values.Width);
}

void CTBStitch_ChgNumSize_Size::OnHeightLeft()
{
    showSizePercent(m_eHeight, m_eHeightPercent, Values.Height);
}

void CTBStitch_ChgNumSize_Size::OnHeightPercentLeft()
{
    // The held height stays the base until the values are saved, so typing 50 and then 100 returns
    // to the full held height.
    showSizeOfPercent(m_eHeightPercent, m_eHeight, Values.Height);
}

// ---- CTBStitch_ChgNumSize_Density ----

int CTBStitch_ChgNumSize_Density::CreateControls()
{
    // The two percents do not depend on each other, so this bar has no handlers for leaving an
    // edit.
    TBControlGroup group = tbGroup(&m_cover, 59, &m_labels[0], &m_eFillPercent, IDC_CHANGE_FIRST_DENSITY,
                                   &m_labels[1], &m_eRadialPercent, IDC_CHANGE_SECOND_DENSITY);
    if (!CreateControlGroups(&group, 1))
        return 0;
    m_eFillPercent.SetRange(false, 0, 10000);
    m_eRadialPercent.SetRange(false, 0, 10000);
    return 1;
}

int CTBStitch_ChgNumSize_Density::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (!isWindow(m_eFillPercent))
        return 1;
    if (save) {
        Values.FillPercent = tbReadDouble(m_eFillPercent);
        // The first percent is held as a double and the second as an int, hence the two different
        // readers.
        Values.RadialPercent = tbReadInt(m_eRadialPercent);
    } else {
        tbShowInt(m_eFillPercent, roundedOf(Values.FillPercent));
        tbShowInt(m_eRadialPercent, Values.RadialPercent);
    }
    return 1;
}

// ---- The lettering shape bars ----

int FontShapeControls::Create(CTBStitch* bar)
{
    // Both lettering bars build their controls here, and the bar passed in becomes their owner
    // window. The edit order of size, width ratio, letter gap and line gap is the one that the
    // range kinds below and Exchange index by.
    TBControlGroup groups[] = {
        tbGroup(&covers[0], 59, &labels[0], &edits[0], IDC_LETTERING_SIZE, &labels[1], &edits[1],
                IDC_LETTERING_WIDTH_RATIO),
        tbGroup(&covers[1], 59, &labels[2], &edits[2], IDC_LETTERING_LETTER_GAP, &labels[3], &edits[3],
                IDC_LETTERING_LINE_GAP),
    };
    if (!bar->CreateControlGroups(groups, 2))
        return 0;
    edits[0].SetRangeKind(27);
    edits[1].SetRangeKind(26);
    edits[2].SetRangeKind(28);
    edits[3].SetRangeKind(30);
    return 1;
}

void FontShapeControls::Exchange(CTBValues_FontShape* values, bool save)
{
    // The four edits are created together, so the first one stands for all of them.
    if (!isWindow(edits[0]))
        return;
    if (save) {
        values->Height = tbReadDouble(edits[0]);
        values->WidthPercent = tbReadInt(edits[1]);
        values->CharSpacing = tbReadDouble(edits[2]);
        values->LineSpacing = tbReadDouble(edits[3]);
    } else {
        tbShowDouble(edits[0], values->Height);
        tbShowInt(edits[1], values->WidthPercent);
        tbShowDouble(edits[2], values->CharSpacing);
        tbShowDouble(edits[3], values->LineSpacing);
    }
}

// The focus entry covers every control id from the size edit to the line gap edit, so the ids of
// the four edits must lie within that span for OnEditFocused to hear them.
BEGIN_MESSAGE_MAP(CTBStitch_FontShape, CTBStitch_FontShape::Base)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_LETTERING_SIZE, IDC_LETTERING_LINE_GAP, OnEditFocused)
END_MESSAGE_MAP()

int CTBStitch_FontShape::CreateControls()
{
    return m_controls.Create(this);
}

int CTBStitch_FontShape::ShowValues(bool save)
{
    m_controls.Exchange(&Values, save);
    // Only showing changes whether the edits are enabled; saving reads all four, disabled ones
    // included.
    if (!save) {
        for (CTBStitchEdit& edit : m_controls.edits)
            if (isWindow(edit))
                edit.EnableWindow(Values.ControlsEnabled != 0);
    }
    return 1;
}

void CTBStitch_FontShape::OnLButtonDown(UINT flags, CPoint point)
{
    // The click goes straight to CToolBar, without the kMsgStitchDrop message that
    // CTBStitch_ChgNumSize sends for its type button.
    CToolBar::OnLButtonDown(flags, point);
}

void CTBStitch_FontShape::OnPaint()
{
    Default();
    CClientDC dc(this);
    // Only the group lines are added over the painted bar; there is no drop mark here.
    PaintGroupLines(&dc);
}

void CTBStitch_FontShape::OnEditFocused(UINT)
{
    // The typing command is known by its class name only.
    CZuvoView* view = dynamic_cast<CZuvoView*>(barsActiveView());
    // Without an active CZuvoView the command stays null, so the class check has to come before
    // the call on it.
    CCmd* command = view != NULL ? view->GetCurrentCmd() : NULL;
    // The command hears this as the focus enters an edit, before any value has been typed or
    // judged.
    if (IsObjectOfClass(command, "CCmd3Typing"))
        command->OnCommand(0, kMsgParamCommitted);
}

BEGIN_MESSAGE_MAP(CTBStitch_FontShapeObj, CTBStitch_FontShapeObj::Base)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

int CTBStitch_FontShapeObj::CreateControls()
{
    return m_controls.Create(this);
}

int CTBStitch_FontShapeObj::ShowValues(bool save)
{
    // The base exchange runs first, then the four lettering edits; this bar does not read
    // ControlsEnabled, so its edits stay as they were enabled.
    CTBStitch::ShowValues(save);
    m_controls.Exchange(&Values, save);
    return 1;
}

void CTBStitch_FontShapeObj::OnLButtonDown(UINT flags, CPoint point)
{
    CToolBar::OnLButtonDown(flags, point);
}

void CTBStitch_FontShapeObj::OnPaint()
{
    // As in the other bars, the tool bar's own painting must come before the group lines drawn
    // over it.
    Default();
    CClientDC dc(this);
    PaintGroupLines(&dc);
}
