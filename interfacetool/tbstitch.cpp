// The stitch parameter tool bar base: the stitch group and type tables, the two leading buttons,
// the table-driven control groups with their layouts, painting, the leading buttons' drop
// requests, the Tab walk and the focus move after a combo choice.
#include "interfacetool/tbstitch.h"

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/shelllinks.h"
#include "interfacetool/stnumedit.h"
#include "platform/debuglog.h"

#include <commctrl.h>
#include <cstring>

namespace
{
// kGroups, kGroupImages, kTypes and kTypeImages are parallel: one group index reaches all four, so
// an entry added or moved in one must be in its partners too. The lookup functions hold the sizes
// 5 and 20 as plain numbers.
const int kGroups[5] = {ID_STITCH_GROUP_FILL, ID_STITCH_GROUP_RADIAL, ID_STITCH_GROUP_LINE,
                        ID_STITCH_GROUP_LETTERING, ID_STITCH_GROUP_SPECIAL};
const int kGroupImages[5] = {IDB_GROUP_FILL, IDB_GROUP_RADIAL, IDB_GROUP_LINE, IDB_GROUP_LETTERING,
                             IDB_GROUP_SPECIAL};
// The unnamed rest of each row is zero, and a zero id means an empty slot; TypeIdAt and
// HasTypeChoice rely on it.
const int kTypes[5][20] = {
    {ID_STITCH_TATAMI_FILL, ID_STITCH_FILL_BLEEDS, ID_STITCH_GRADUAL_FILL, ID_STITCH_PATTERN_FILL,
     ID_STITCH_MELCO_FILL},
    {ID_STITCH_RADIAL_LINE, ID_STITCH_RADIAL_TWO_LINES},
    {ID_STITCH_WALK, ID_STITCH_DOUBLE, ID_STITCH_ETYPE},
    {ID_STITCH_LETTERING_RADIAL, ID_STITCH_LETTERING_FILL},
    {ID_STITCH_MOTIF_LINE},
};
const int kTypeImages[5][20] = {
    {IDB_TYPE_FILL, IDB_TYPE_FILL_BLEEDS, IDB_TYPE_GRADUAL, IDB_TYPE_PATTERN_FILL, IDB_TYPE_FILL},
    {IDB_TYPE_RADIAL_LINE, IDB_TYPE_RADIAL_TWO_LINES},
    {IDB_TYPE_WALK, IDB_TYPE_LINE_DOUBLE, IDB_TYPE_LINE_ETYPE},
    {IDB_TYPE_LETTERING_RADIAL, IDB_TYPE_LETTERING_FILL},
    {IDB_TYPE_LINE_MOTIF},
};

// The control id of every group's cover static.
const UINT kCoverId = 200;
// Width of the narrow separator in front of every control group.
const int kGroupGap = 9;
// How far a combo's rectangle reaches below its field for the drop list.
const int kDropListHeight = 100;

// Control kinds of a group record.
enum : BYTE { kKindLabel = 1, kKindEdit = 2 };

bool hasClass(HWND window, const char* name)
{
    char found[32] = "";
    ::GetClassNameA(window, found, sizeof found);
    return ::lstrcmpiA(found, name) == 0;
}

// The sibling that follows (or precedes) a child, wrapping round; statics skipped. Null when the
// bar holds nothing else.
HWND nextNonStatic(HWND bar, HWND from, bool back)
{
    // Two passes: first from the given child to the end of the chain, then from the other end up
    // to the child itself. With the children label, edit A, label, edit B and a start at B, the
    // first pass finds nothing and the second skips the label and gives A.
    const UINT step = back ? GW_HWNDPREV : GW_HWNDNEXT;
    for (HWND w = ::GetWindow(from, step); w != NULL; w = ::GetWindow(w, step))
        if (!hasClass(w, "Static"))
            return w;
    HWND first = ::GetWindow(bar, GW_CHILD);
    if (first != NULL && back)
        first = ::GetWindow(first, GW_HWNDLAST);
    for (HWND w = first; w != NULL && w != from; w = ::GetWindow(w, step))
        if (!hasClass(w, "Static"))
            return w;
    return NULL;
}

void focusAndSelect(HWND window)
{
    ::SetFocus(window);
    // Selecting the whole text lets the next key typed replace the number.
    if (hasClass(window, "Edit"))
        ::SendMessageA(window, EM_SETSEL, 0, -1);
}

// The id of a tool bar control's button; 0 outside it.
int buttonIdAt(HWND bar, int index)
{
    TBBUTTON button = {};
    if (!::SendMessageA(bar, TB_GETBUTTON, (WPARAM)index, (LPARAM)&button))
        return 0;
    return button.idCommand;
}
} // namespace

int CTBStitch::GroupImageAt(int groupIndex)
{
    return groupIndex >= 0 && groupIndex < 5 ? kGroupImages[groupIndex] : 0;
}

int CTBStitch::TypeImageAt(int groupIndex, int typeIndex)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeIndex < 0 || typeIndex >= 20)
        return 0;
    return kTypeImages[groupIndex][typeIndex];
}

int CTBStitch::GroupIdAt(int groupIndex)
{
    return groupIndex >= 0 && groupIndex < 5 ? kGroups[groupIndex] : 0;
}

// Gives 0 both for an index outside the table and for an empty slot, so a caller tests one value.
int CTBStitch::TypeIdAt(int groupIndex, int typeIndex)
{
    if (groupIndex < 0 || groupIndex >= 5 || typeIndex < 0 || typeIndex >= 20)
        return 0;
    return kTypes[groupIndex][typeIndex];
}

int CTBStitch::GroupIndexOf(int groupId)
{
    for (int i = 0; i < 5; i++)
        if (kGroups[i] == groupId)
            return i;
    return -1;
}

int CTBStitch::TypeIndexOf(int groupIndex, int typeId)
{
    // An id of 0 is refused because it would match the first empty slot: in the radial row that is
    // index 2.
    if (groupIndex < 0 || groupIndex >= 5 || typeId == 0)
        return -1;
    for (int i = 0; i < 20; i++)
        if (kTypes[groupIndex][i] == typeId)
            return i;
    return -1;
}

// Counts the filled slots in the first group that lists the type. ID_STITCH_WALK stands in a row
// of three and gives true; ID_STITCH_MOTIF_LINE is alone in its row and gives false, as does a
// type in no row. OnPaint and OnLButtonDown both ask here, so a type without a drop mark doesn't
// react to a click either.
bool CTBStitch::HasTypeChoice(int typeId)
{
    if (typeId == 0)
        return false;
    for (int g = 0; g < 5; g++) {
        if (TypeIndexOf(g, typeId) < 0)
            continue;
        int filled = 0;
        for (int t = 0; t < 20; t++)
            filled += kTypes[g][t] != 0;
        return filled > 1;
    }
    return false;
}

IMPLEMENT_DYNAMIC(CTBStitch, CDudTBar)

BEGIN_MESSAGE_MAP(CTBStitch, CDudTBar)
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_WINDOWPOSCHANGING()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CTBStitch::CTBStitch()
    : m_nMode(0), m_pOptionBar(NULL), m_pOptionBarOverride(NULL), m_nLines(0), m_pLines(NULL)
{
}

CTBStitch::~CTBStitch()
{
    delete[] m_pLines;
}

// ---------------------------------------------------------------------------------------------------------
// The leading buttons

int CTBStitch::ShowGroupAndType(int groupIndex, int typeIndex)
{
    // m_nMode chooses how much is fixed: from 2 on both buttons show the fixed pictures and mixed
    // ids, and the indexes aren't looked at; 1 fixes the group button alone; otherwise both follow
    // the tables.
    if (m_nMode >= 2)
        return SetGroupTypeButtons(IDB_FIXED_GROUP, ID_STITCH_GROUP_MIXED, IDB_FIXED_TYPE,
                                   ID_STITCH_MIXED_SETTINGS);
    // Indexes that name no filled slot leave the buttons as they are.
    const int typeId = TypeIdAt(groupIndex, typeIndex);
    if (typeId == 0)
        return 0;
    const int typeImage = kTypeImages[groupIndex][typeIndex];
    if (m_nMode == 1)
        return SetGroupTypeButtons(IDB_FIXED_GROUP, ID_STITCH_GROUP_MIXED, typeImage, typeId);
    return SetGroupTypeButtons(kGroupImages[groupIndex], kGroups[groupIndex], typeImage, typeId);
}

int CTBStitch::SetGroupTypeButtons(int groupImage, int groupId, int typeImage, int typeId)
{
    if (m_hWnd == NULL)
        return 0;
    // CToolBar wants a button at least 7 pixels wider and 6 higher than its image: 33 + 7 = 40 and
    // 35 + 6 = 41, which 41 by 42 allows.
    SetSizes(CSize(41, 42), CSize(33, 35));
    newBitmaps(2);
    // A bar that already has its buttons (and maybe its controls) keeps them: only the two
    // leading buttons change.
    if (GetCount() < 2 && !SetButtons(NULL, 2))
        return 0;
    HIMAGELIST list = imageList();
    ImageList_SetIconSize(list, 33, 35); // also empties the list
    const int groupIndex = addImage(0, groupImage);
    if (groupIndex < 0)
        return 0;
    const int typeIndex = addImage(1, typeImage);
    if (typeIndex < 0)
        return 0;
    // Group and type are recorded only after both pictures were added, so a call that fails before
    // this leaves the ids in the value block unchanged. The same ids become the buttons' command
    // ids.
    GetValues()->m_nGroupId = groupId;
    GetValues()->m_nTypeId = typeId;
    SetButtonInfo(0, (UINT)groupId, TBBS_BUTTON, groupIndex);
    SetButtonInfo(1, (UINT)typeId, TBBS_BUTTON, typeIndex);
    Invalidate();
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Values

int CTBStitch::ShowValues(bool save)
{
    // A text still being typed is judged first: what is read is never outside the edit's range.
    if (save) {
        CStNumEdit* edit = dynamic_cast<CStNumEdit*>(CWnd::FromHandlePermanent(::GetFocus()));
        if (edit != NULL && m_hWnd != NULL && ::GetParent(edit->m_hWnd) == m_hWnd)
            edit->Validate();
    }
    // Set again on each call, also when nothing is saved: the multi-pattern and overlap bars call
    // this with false just to have the option bar looked up. An override wins over the main
    // frame's bar.
    m_pOptionBar = m_pOptionBarOverride;
    if (m_pOptionBar == NULL)
        if (CMainFrameLink* frame = mainFrameLink())
            m_pOptionBar = frame->GetStitchOptionBar();
    if (!save || m_pOptionBar == NULL || m_pOptionBar->m_hWnd == NULL || !m_pOptionBar->IsWindowEnabled())
        return 1;
    HWND bar = m_pOptionBar->m_hWnd;
    if (::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0) <= 1)
        return 1;
    CTBValues* values = GetValues();
    // The choice is carried by the command id of the button itself, not by a pressed state, and
    // any other id leaves the value as it was. The count test above makes sure that buttons 0 and
    // 1 exist.
    switch (buttonIdAt(bar, 0)) {
    case ID_OPTION_STITCH_LENGTH_ON:
        values->m_bStitchFlag = 1;
        break;
    case ID_OPTION_STITCH_LENGTH_OFF:
        values->m_bStitchFlag = 0;
        break;
    }
    switch (buttonIdAt(bar, 1)) {
    case ID_OPTION_TIE_OFF_AT_TRIM:
        values->m_nTieOffMode = 2;
        break;
    case ID_OPTION_TIE_OFF_ALWAYS:
        values->m_nTieOffMode = 1;
        break;
    case ID_OPTION_TIE_OFF_NONE:
        values->m_nTieOffMode = 0;
        break;
    }
    return 1;
}

void CTBStitch::ShowPictureIndex(CComboBox* combo, UINT firstId, int index)
{
    if (combo == NULL || combo->m_hWnd == NULL)
        return;
    // A value with no picture, such as 5 in a combo of two, shows as no selection and leaves the
    // combo's id alone.
    if (index < 0 || index >= combo->GetCount()) {
        combo->SetCurSel(-1);
        return;
    }
    combo->SetCurSel(index);
    combo->SetDlgCtrlID((int)(firstId + index));
}

// The counterpart of ShowPictureIndex: without a selection the given value comes back, so a 5 that
// couldn't be shown isn't lost on reading.
int CTBStitch::ReadPictureIndex(CComboBox* combo, int given)
{
    if (combo == NULL || combo->m_hWnd == NULL)
        return given;
    int selection = combo->GetCurSel();
    return selection >= 0 ? selection : given;
}

// ---------------------------------------------------------------------------------------------------------
// Control groups

int CTBStitch::CreateSmallFont()
{
    HDC screen = ::GetDC(NULL);
    if (screen == NULL)
        return 0;
    const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(NULL, screen);
    m_smallFont.DeleteObject();
    if (pixelsPerInch >= 100) {
        // CreatePointFont counts in tenths of a point, so 50 is 5 points; the other branch, used
        // at the usual 96 pixels per inch, asks for characters 11 pixels high.
        m_smallFont.CreatePointFont(50, "DEFAULT");
    } else {
        // SimSun in GB2312.
        m_smallFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 134, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, VARIABLE_PITCH, "\xCB\xCE\xCC\xE5");
    }
    return 1;
}

// Adds two separators, a 9-pixel gap and one as wide as the group, over which the controls are
// laid. The counter is the index of the last button: it enters as 1 for the first group and leaves
// as 3, the second group leaves it at 5, so it names the wide separator.
int CTBStitch::AddGroupSeparators(CStaticCoverSep* cover, int* counter, int width)
{
    if (cover == NULL || counter == NULL || m_hWnd == NULL)
        return 0;
    for (int separatorWidth : {kGroupGap, width}) {
        TBBUTTON button = {};
        button.iBitmap = separatorWidth;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_SEP;
        if (!GetToolBarCtrl().AddButtons(1, &button)) {
            _debug_mprintf3("Failed to AddButton\n");
            return 0;
        }
        (*counter)++;
    }
    CRect rect;
    GetItemRect(*counter, &rect);
    // Trims the cover to a strip in the middle: with a width of 59 the cut is 28 on each side,
    // which leaves 3 pixels.
    const int cut = (width - 3) / 2;
    rect.left += cut;
    rect.right -= cut;
    return cover->Create("Static_Cover_Sep", WS_CHILD | WS_VISIBLE, rect, this, kCoverId);
}

int CTBStitch::AddBitmapLabel(CBitmapLabel* label, LPCRECT rect, UINT id, int bitmapId)
{
    if (label == NULL) {
        _debug_mprintf3("pStatic == NULL, invalid!\n");
        return 0;
    }
    // SS_NOTIFY makes the static take mouse input; without it the pointer would go through to the
    // bar and the label's own tool tip wouldn't come up.
    if (!label->Create(NULL, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_CENTERIMAGE | SS_BITMAP, *rect, this, id))
        return 0;
    HINSTANCE module = AfxGetResourceHandle();
    // A picture that can't be loaded leaves an empty label and isn't treated as an error. A loaded
    // one passes to the label, which deletes it.
    HBITMAP bitmap = (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0,
                                           LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (bitmap != NULL)
        label->SetBitmap(bitmap);
    return 1;
}

int CTBStitch::AddEdit(CTBStitchEdit* edit, LPCRECT rect, UINT id)
{
    if (edit == NULL) {
        _debug_mprintf3("pEdit == NULL, Invalid\n");
        return 0;
    }
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN;
    if (!edit->Create(style, *rect, this, id))
        return 0;
    edit->SetFont(&m_smallFont);
    return 1;
}

int CTBStitch::CreateControlGroups(TBControlGroup* groups, int count)
{
    if (groups == NULL || count < 1)
        return 0;
    if (!CreateSmallFont()) {
        _debug_mprintf3("Failed to create small font!\n");
        return 0;
    }
    // One divider line per group, kept for PaintGroupLines and freed here or in the destructor.
    delete[] m_pLines;
    m_pLines = new RECT[count];
    m_nLines = count;
    int counter = 1; // the type button
    for (int g = 0; g < count; g++) {
        TBControlGroup& group = groups[g];
        AddGroupSeparators(group.cover, &counter, group.width);
        CRect r;
        GetItemRect(counter, &r);

        // Controls 0 and 1 form the upper row, 2 and 3 the lower. A kind that is neither label nor
        // edit is taken for a combo; lastCombo is also true for a kind of 0, but it is asked only
        // when there is a second row.
        const bool fourControls = group.controls[2] != NULL || group.controls[3] != NULL;
        const bool firstCombo = group.kinds[0] != kKindLabel && group.kinds[0] != kKindEdit;
        const bool lastCombo = group.kinds[3] != kKindLabel && group.kinds[3] != kKindEdit;
        CRect c[4];
        int lineLeft, lineRight, lineY;
        if (firstCombo) {
            c[0] = CRect(CPoint(r.left, r.top), CSize(fourControls ? 39 : 41, 13));
            c[1] = CRect(CPoint(c[0].right + 2, c[0].top + 1), CSize(34, 15));
        } else {
            c[0] = CRect(CPoint(r.left, r.top + 2), CSize(19, 13));
            c[1] = CRect(CPoint(c[0].right + 3, c[0].top - 1), CSize(34, 15));
        }
        // The bottom of the first row already holds r.top.
        const int firstRowBottom = c[1].bottom;
        // The line gets the same height in both one-row layouts: from a top of 0 a combo ends at
        // 13 and 13 + 7 = 20, a label ends at 15 and 15 + 5 = 20.
        if (!fourControls) {
            lineLeft = c[0].left;
            lineRight = c[1].right - 1;
            lineY = c[0].bottom + (firstCombo ? 7 : 5);
        } else {
            if (firstCombo) {
                c[2] = CRect(CPoint(r.left + 2, r.top + 27), CSize(19, 13));
                c[3] = CRect(CPoint(r.left + 41, r.top + firstRowBottom + 10), CSize(34, 15));
            } else if (lastCombo) {
                c[2] = CRect(CPoint(r.left, r.top + 27), CSize(19, 13));
                c[3] = CRect(CPoint(r.left + 20, r.top + 25), CSize(39, 15));
            } else {
                c[2] = CRect(CPoint(r.left, r.top + firstRowBottom + 11), CSize(19, 13));
                c[3] = CRect(CPoint(r.left + 22, r.top + firstRowBottom + 10), CSize(34, 15));
            }
            // With a top of 0 the lower label starts at 27, so the line lies at 20, between the
            // upper row's end at 16 and the lower edit or combo.
            lineLeft = c[2].left;
            lineRight = c[3].right - 1;
            lineY = c[2].top - 7;
        }
        ::SetRect(&m_pLines[g], lineLeft, lineY, lineRight, lineY + 1);

        for (int i = 0; i < 4; i++) {
            CWnd* control = group.controls[i];
            if (control == NULL)
                continue;
            switch (group.kinds[i]) {
            case kKindLabel:
                // A label's id packs two numbers, the control id in the low word and the bitmap
                // resource in the high word. The casts go by the kind alone, so a record's kind
                // must match its control's real class.
                AddBitmapLabel(static_cast<CBitmapLabel*>(control), &c[i], LOWORD(group.ids[i]),
                               HIWORD(group.ids[i]));
                break;
            case kKindEdit:
                AddEdit(static_cast<CTBStitchEdit*>(control), &c[i], group.ids[i]);
                break;
            default: {
                CRect drop = c[i];
                drop.bottom += kDropListHeight;
                const DWORD style =
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE;
                if (!static_cast<CComboBox*>(control)->Create(style, drop, this, group.ids[i]))
                    return 0;
                break;
            }
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Tool tips

void CTBStitch::InstallToolTips()
{
    CWnd* main = AfxGetMainWnd();
    CWnd* parent = GetParent();
    // In the main frame, directly or one level down as in a dock bar, this returns before making a
    // window; installRadialTips tells that by m_toolTips having no handle.
    if (main != NULL && parent != NULL && (parent == main || parent->GetParent() == main))
        return;
    if (m_toolTips.m_hWnd != NULL)
        m_toolTips.DestroyWindow();
    if (!m_toolTips.Create(this, 0))
        return;
    // The leading buttons aren't windows, so they are added as rectangles, measured now. Child
    // windows follow, with the control id they have at this moment as their string id.
    for (int i = 0; i < 2 && i < GetCount(); i++) {
        CRect rect;
        GetItemRect(i, &rect);
        m_toolTips.AddRectToolById(GetItemID(i), &rect, GetItemID(i));
    }
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (child != m_toolTips.m_hWnd)
            m_toolTips.AddToolById(CWnd::FromHandle(child), (UINT)::GetDlgCtrlID(child));
    m_toolTips.Activate(TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void CTBStitch::OnPaint()
{
    // The control paints itself first and validates its area, so the marks and lines go on top
    // through a client DC; a CPaintDC made afterwards would have an empty region to draw in.
    Default();
    CClientDC dc(this);
    const bool freeHandRadial =
        GetGroupId() == ID_STITCH_GROUP_RADIAL && GetTypeId() == ID_STITCH_RADIAL_FREE_HAND;
    if (m_nMode == 0 && !freeHandRadial && GetCount() >= 2) {
        CRect button;
        GetItemRect(0, &button);
        DrawDropMark(&dc, &button);
        if (HasTypeChoice(GetTypeId())) {
            GetItemRect(1, &button);
            DrawDropMark(&dc, &button);
        }
    }
    PaintGroupLines(&dc);
}

void CTBStitch::PaintGroupLines(CDC* dc)
{
    if (m_nLines <= 0 || m_pLines == NULL)
        return;
    HDC hdc = dc->GetSafeHdc();
    // A line in the shadow colour with a highlight line one pixel lower looks like an engraved
    // groove.
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN highlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = ::SelectObject(hdc, shadow);
    for (int i = 0; i < m_nLines; i++) {
        const RECT& line = m_pLines[i];
        ::SelectObject(hdc, shadow);
        ::MoveToEx(hdc, line.left, line.top, NULL);
        ::LineTo(hdc, line.right, line.top);
        ::SelectObject(hdc, highlight);
        ::MoveToEx(hdc, line.left, line.top + 1, NULL);
        ::LineTo(hdc, line.right, line.top + 1);
    }
    ::SelectObject(hdc, old);
    ::DeleteObject(shadow);
    ::DeleteObject(highlight);
}

void CTBStitch::OnNcPaint()
{
    if (IsFloating()) {
        Default();
        return;
    }
    CDudTBar::OnNcPaint();
    if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        DrawBorder(TRUE);
}

void CTBStitch::OnWindowPosChanging(WINDOWPOS* position)
{
    CDudTBar::OnWindowPosChanging(position);
    if (IsFloating())
        SetBorders(2, 2, 2, 2);
    else
        SetBorders(10, 2, 2, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Mouse and keyboard

void CTBStitch::OnLButtonDown(UINT flags, CPoint point)
{
    // Calls CControlBar's handler directly, past the tool bar classes between; the press is turned
    // into the drop request below.
    CControlBar::OnLButtonDown(flags, point);
    if (m_hWnd == NULL ||
        (GetGroupId() == ID_STITCH_GROUP_RADIAL && GetTypeId() == ID_STITCH_RADIAL_FREE_HAND))
        return;
    for (int index = 0; index < 2 && index < GetCount(); index++) {
        CRect button;
        GetItemRect(index, &button);
        if (!button.PtInRect(point))
            continue;
        if (!GetToolBarCtrl().IsButtonEnabled((int)GetItemID(index)))
            return;
        if (index == 1 && !HasTypeChoice(GetTypeId()))
            return;
        CWnd* notify = GetNotifyWnd();
        // The receiver learns from lParam which button was pressed, 0 for the group and 1 for the
        // type, and SendMessage returns only once it is done. Nothing of the bar is used
        // afterwards, as the choice may have changed it.
        if (notify != NULL && notify->m_hWnd != NULL)
            notify->SendMessage(kMsgStitchDrop, (WPARAM)this, (LPARAM)index);
        return;
    }
}

void CTBStitch::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CTBStitch::OnMouseMove(UINT, CPoint point)
{
    Default();
    // The prompt of the button under the pointer, as the bars' own mouse handling gives it; only
    // while the pointer is over the bar itself: with the bar's type popup above it the prompt's
    // leave tracking would end at once, and each move passed on to the bar would show and take
    // back the prompt again.
    if (!(m_dwStyle & CBRS_FLYBY))
        return;
    POINT cursor;
    const bool over = ::GetCursorPos(&cursor) && ::WindowFromPoint(cursor) == m_hWnd;
    showFlyBy(over ? OnToolHitTest(point, NULL) : -1);
}

void CTBStitch::OnKeyDown(UINT key, UINT, UINT)
{
    Default();
    if (key != VK_TAB || m_hWnd == NULL)
        return;
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    HWND focus = ::GetFocus();
    HWND child = ::GetWindow(m_hWnd, GW_CHILD);
    if (child != NULL && back)
        child = ::GetWindow(child, GW_HWNDLAST);
    while (child != NULL && child != focus)
        child = ::GetWindow(child, back ? GW_HWNDPREV : GW_HWNDNEXT);
    if (child == NULL)
        return;
    if (HWND next = nextNonStatic(m_hWnd, child, back))
        focusAndSelect(next);
}

LRESULT CTBStitch::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Done before the message goes on to the base, so the focus move comes ahead of handlers such
    // as OnUnitSelEndOk. It is made only in the bar that the main frame gives as its stitch bar.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK && lParam != 0) {
        CMainFrameLink* frame = mainFrameLink();
        if (frame != NULL && frame->GetStitchToolBar() == this) {
            HWND combo = (HWND)lParam;
            HWND edit = NULL;
            // Following siblings are tried before preceding ones, in creation order. In the radial
            // line bar the unit combo leads to its own edit, and the underlay combo to the inset
            // edit of the next group.
            for (UINT step : {GW_HWNDNEXT, GW_HWNDPREV}) {
                for (HWND w = ::GetWindow(combo, step); w != NULL && edit == NULL; w = ::GetWindow(w, step))
                    if (hasClass(w, "Edit"))
                        edit = w;
                if (edit != NULL)
                    break;
            }
            if (edit != NULL)
                focusAndSelect(edit);
        }
    }
    return CDudTBar::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// Cover static and bitmap label

CStaticCoverSep::CStaticCoverSep() : m_color(GetSysColor(COLOR_BTNFACE)) {}

BEGIN_MESSAGE_MAP(CStaticCoverSep, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CStaticCoverSep::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HDC hdc = dc.GetSafeHdc();
    HBRUSH face = ::CreateSolidBrush(m_color);
    ::FillRect(hdc, &client, face);
    ::DeleteObject(face);
    // Puts the groove's two lines at the middle: a cover 42 high gives 20, the height at which
    // CreateControlGroups lays the group lines for a top of 0, so they join up.
    const int y = client.top + client.Height() / 2 - 1;
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN highlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = ::SelectObject(hdc, shadow);
    ::MoveToEx(hdc, client.left, y, NULL);
    ::LineTo(hdc, client.right, y);
    ::SelectObject(hdc, highlight);
    ::MoveToEx(hdc, client.left, y + 1, NULL);
    ::LineTo(hdc, client.right, y + 1);
    ::SelectObject(hdc, old);
    ::DeleteObject(shadow);
    ::DeleteObject(highlight);
}

CBitmapLabel::~CBitmapLabel() {}

// Takes ownership of the bitmap. The static gets the new handle before the old one is deleted, so
// it isn't left with a dead one; the deletion also empties m_bitmap, which Attach requires.
int CBitmapLabel::SetBitmap(HBITMAP bitmap)
{
    int result = (int)(INT_PTR)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
    m_bitmap.DeleteObject();
    if (bitmap != NULL)
        m_bitmap.Attach(bitmap);
    return result;
}
