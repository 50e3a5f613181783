// The stitch editing view's row bars: each editable row's stitch parameter bar and option bar,
// the option variants popup and the stitch group and type popup through which a row takes another
// stitch type. The values in the bars become edits only when the view collects them.
#include "stitchtool/stieditview.h"

#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/stitypes.h"
#include "interfacetool/core/stitchbardefaults.h"
#include "interfacetool/core/tbartables.h"
#include "interfacetool/dudtbar.h"
#include "interfacetool/optbar.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/stithumb.h"
#include "interfacetool/tbline.h"
#include "interfacetool/tbstitch.h"
#include "interfacetool/tbstitchpopup.h"
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"
#include "platform/debuglog.h"
#include "stitches/stitch.h"

#include <vector>

namespace
{
const DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                        CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
const UINT kTypeFixedText = 18264;
const int kGroupCount = 5;
// An option bar with n buttons is given 13 + kButtonWidth * n pixels of width, so 4 buttons take
// 13 + 92 = 105. The same sum is used at layout, on a remake and after a variant is chosen.
const int kButtonWidth = 23;

// Remembered for the program: the type last chosen in each group through a group button.
int lastTypeOfGroup[kGroupCount] = {0, 0, 0, 0, 0};

// Answers -1 in both the return value and typeIndex when the object's family has no group. The
// type is looked up only inside a valid group. MakeParamBar takes the pair -1, -1 as its request
// for the walk bar.
int groupIndexOfObject(CStitch* stitch, int* typeIndex)
{
    int group = CTBStitch::GroupIndexOf(stiTypeFamilyToGroup(stitch->GetFamily()));
    *typeIndex =
        group >= 0 ? CTBStitch::TypeIndexOf(group, stiTypeToSubCmdId(stitch->GetFamily(), stitch->GetType()))
                   : -1;
    return group;
}

// The result is in parent's client coordinates, ready for MoveWindow on a child of parent. A null
// window, or one without a handle, gives the empty rectangle at 0, 0.
CRect windowRectIn(CWnd* window, CWnd* parent)
{
    CRect r(0, 0, 0, 0);
    if (window != nullptr && window->m_hWnd != NULL) {
        window->GetWindowRect(&r);
        parent->ScreenToClient(&r);
    }
    return r;
}
} // namespace

// The pointer is only compared, not dereferenced, so this also tests whether a remembered bar
// still belongs to a row. A null bar finds nothing, even if some row has no parameter bar.
StiEditRow* CViewStiEdit::rowOfParamBar(CTBStitch* bar) const
{
    for (StiEditRow* row : m_rows)
        if (bar != nullptr && row->paramBar == bar)
            return row;
    return nullptr;
}

StiEditRow* CViewStiEdit::rowOfOptionBar(COptBar* bar) const
{
    for (StiEditRow* row : m_rows)
        if (bar != nullptr && row->optionBar == bar)
            return row;
    return nullptr;
}

// Expects m_bLayout to be set. Without it MakeParamBar would replace the bar of whichever row
// m_pStiBar belongs to, or refuse if there is none, instead of making a first bar for this row.
void CViewStiEdit::makeRowBars(StiEditRow* row, int y)
{
    int typeIndex = -1;
    int group = groupIndexOfObject(shownObject(row), &typeIndex);
    if (!MakeParamBar(group, typeIndex) || m_pStiBar == nullptr)
        return;
    // The bar must be stored in the row before an option bar is made, because MakeOptionBar finds
    // its row by comparing m_pStiBar with paramBar.
    row->paramBar = m_pStiBar;
    int w = m_rcView.Width();
    // The bar runs from 98 to 33 pixels short of the view's right edge. A view 800 wide gives a
    // width of 669, and the lower limit of 1 keeps a very narrow view from producing a negative
    // width.
    m_pStiBar->MoveWindow(98, y + 40, std::max(w - 33 - 98, 1), 50);
    SendMessage(kMsgToolCommand, 0, 0);
    if (row->optionBar != nullptr) {
        int n = row->optionBar->GetCount();
        // The option bar is aligned to the same right edge as the parameter bar. With w = 800 and
        // 4 buttons it is 105 wide and starts at 662, ending at 767.
        row->optionBar->MoveWindow(w - 33 - 13 - kButtonWidth * n, y + 9, 13 + kButtonWidth * n, 30);
        m_pStiBar->SetOptionBar(row->optionBar);
    }
    if (row->object->GetFamily() == kStiFamilyLettering) {
        CDudList* sources = row->object->GetAttachedList();
        // The head is read only from a non-empty list, and the cast gives null when it is not a
        // character group. Such a row gets no font bar.
        CEleCharGrp* lettering = sources != nullptr && sources->GetCount() > 0
                                     ? dynamic_cast<CEleCharGrp*>(sources->GetHead())
                                     : nullptr;
        if (lettering != nullptr) {
            bool radial = row->object->GetType() == kStiRadialLetteringType;
            // Kinds 1 and 2 TrueType, 3 and 4 embroidery fonts; radial lettering sews strokes (2, 4).
            bool trueType = lettering->m_bIsTrueType != 0;
            COptBarFntChangeType* bar = new COptBarFntChangeType(&m_wndContainer);
            bar->m_nFontKind = trueType ? (radial ? 2 : 1) : (radial ? 4 : 3);
            bar->m_strFaceName = lettering->m_strFontName;
            bar->m_bBold = lettering->m_bBold != 0;
            bar->m_bItalic = lettering->m_bItalic != 0;
            // The row takes over the font bar only once its controls exist. Otherwise the bar is
            // deleted here and row->fontBar is left untouched.
            if (bar->CreateControls()) {
                bar->Refresh();
                bar->GetToolBarCtrl().CheckButton(ID_SELECT_CURRENT_COLOR, TRUE);
                bar->ShowWindow(SW_SHOW);
                bar->MoveWindow(471, y + 9, 250, 30);
                row->fontBar = bar;
            } else
                delete bar;
        }
    }
}

// While m_bLayout is set, the new bar is only left in m_pStiBar for makeRowBars to store and
// place. Otherwise it replaces the bar of the row m_pStiBar belongs to, at the same position. Each
// failure returns before the old bar is touched, so the row keeps a working bar.
BOOL CViewStiEdit::MakeParamBar(int groupIndex, int typeIndex)
{
    StiEditRow* row = nullptr;
    CRect old(0, 0, 0, 0);
    if (!m_bLayout) {
        row = rowOfParamBar(m_pStiBar);
        if (row == nullptr)
            return FALSE;
        // The position has to be measured now, while the old bar still has its window.
        old = windowRectIn(row->paramBar, &m_wndContainer);
    }
    CTBStitch* bar = nullptr;
    if (groupIndex == -1 && typeIndex == -1) {
        bar = new CTBStitch_Line_Walk;
    } else if (groupIndex < 0 || typeIndex < 0) {
        // Only the pair -1, -1 stands for the walk bar. A single negative index names no type and
        // is refused.
        return FALSE;
    } else {
        bar = CreateStitchToolBarByCmdId(CTBStitch::GroupIdAt(groupIndex),
                                         CTBStitch::TypeIdAt(groupIndex, typeIndex));
        if (bar == nullptr)
            return FALSE;
    }
    if (!bar->CreateEx(&m_wndContainer, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR)) {
        delete bar;
        return FALSE;
    }
    if (groupIndex == -1 && typeIndex == -1) {
        bar->ShowGroupAndType(2, 0);
        bar->m_nMode = 1;
    } else {
        bar->m_nMode = 0;
        bar->ShowGroupAndType(groupIndex, typeIndex);
    }
    bar->CreateControls();
    bar->SetNotifyWnd(this);
    if (row != nullptr) {
        // m_pStitchBar may be the bar about to be deleted, as it is after a choice in the popup,
        // so it is cleared first to avoid a dangling pointer.
        if (m_pStitchBar == row->paramBar)
            m_pStitchBar = nullptr;
        delete row->paramBar;
        row->paramBar = bar;
        bar->MoveWindow(&old);
    }
    m_pStiBar = bar;
    return TRUE;
}

// Works on the row of m_pStiBar, so after a type change MakeParamBar has to run first. FALSE does
// not mean that the row has no option bar: a type without options leaves a hidden, disabled one in
// row->optionBar.
BOOL CViewStiEdit::MakeOptionBar()
{
    StiEditRow* row = rowOfParamBar(m_pStiBar);
    if (row == nullptr || m_pStiBar == nullptr)
        return FALSE;
    CRect old(0, 0, 0, 0);
    if (!m_bLayout && row->optionBar != nullptr) {
        old = windowRectIn(row->optionBar, &m_wndContainer);
        // A variants popup may still refer to the bar being deleted. With m_pVariantBar cleared,
        // onVariantChosen ignores a late choice.
        if (m_pVariantBar == row->optionBar)
            m_pVariantBar = nullptr;
        delete row->optionBar;
        row->optionBar = nullptr;
    }
    COptBar* bar = new COptBar;
    row->optionBar = bar;
    m_pOptBar = bar;
    if (!bar->CreateEx(&m_wndContainer, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return FALSE;
    char caption[200] = "";
    LoadStringBuf(IDS_STITCH_OPTIONS, caption, sizeof caption);
    bar->SetWindowText(caption);
    bar->SetNotifyWnd(this);
    bar->m_nKind = 3;
    bar->EnableWindow(TRUE);

    CStitch* shown = shownObject(row);
    std::vector<int> ids;
    if (shown->GetFamily() == 1000) {
        // A manual object: its stitch flag and its end mode, its own settings in the bar.
        int ends[2] = {0, 0};
        tbarStitchEndIds(shown, ends);
        ids = {ends[0], ends[1]};
        shown->FillParamPage(m_pStiBar->GetValues());
        m_pStiBar->ShowValues(false);
    } else {
        int typeIndex = -1;
        int group = groupIndexOfObject(shown, &typeIndex);
        // While the bar shows the object's own type, its options and values come from the object.
        // After another type is picked, the object's settings belong to the wrong type, so the
        // main frame's option set and the defaults are used. Going back to the object's own type
        // reads its settings again.
        bool sameType = m_pStiBar->GetGroupId() == CTBStitch::GroupIdAt(group) &&
                        m_pStiBar->GetTypeId() == CTBStitch::TypeIdAt(group, typeIndex);
        if (sameType) {
            int* own = nullptr;
            int count = 0;
            tbarStitchStateIds(shown, &own, &count);
            ids.assign(own, own + std::max(count, 0));
            // The id array is handed over by tbarStitchStateIds and must be freed here, after its
            // contents are copied.
            delete[] own;
            shown->FillParamPage(m_pStiBar->GetValues());
            m_pStiBar->ShowValues(false);
        } else if (m_pMainFrame != nullptr) {
            CStiTBarInitCmd* set =
                m_pMainFrame->FindStitchOptionSet(m_pStiBar->GetGroupId(), m_pStiBar->GetTypeId());
            if (set != nullptr && set->m_pIds != nullptr)
                ids.assign(set->m_pIds, set->m_pIds + std::max(set->m_nCount, 0));
            stitchBarLoadDefaults(m_pStiBar->GetValues(), m_pMainFrame->m_defaults, false);
            m_pStiBar->ShowValues(false);
        }
    }
    int n = (int)ids.size();
    std::vector<int> positions((size_t)n), images((size_t)n);
    std::vector<BYTE> shownButtons((size_t)n);
    for (int i = 0; i < n; i++) {
        positions[(size_t)i] = i;
        // An id without an image is flagged 0 but keeps its place, so the four arrays stay in step
        // by index.
        shownButtons[(size_t)i] = tbarStitchOptImage(ids[(size_t)i], &images[(size_t)i]) ? 1 : 0;
    }
    bar->SetVariantPositionArray(n, positions.data());
    if (n == 0) {
        bar->EnableWindow(FALSE);
        bar->ShowWindow(SW_HIDE);
        return FALSE;
    }
    bar->SetSizes(CSize(kButtonWidth, 23), CSize(16, 16));
    bar->SetButtonsFiltered(n, images.data(), ids.data(), shownButtons.data(), bar->m_nResourceId, 1);
    // During layout makeRowBars does the placing and attaching instead.
    if (!m_bLayout) {
        // The right edge stays fixed and the left edge follows the button count. With a right edge
        // at 767 and 3 buttons, left becomes 767 - 69 - 13 = 685.
        old.left = old.right - kButtonWidth * n - 13;
        bar->MoveWindow(&old);
        m_pStiBar->SetOptionBar(bar);
    }
    return TRUE;
}

// An id of 0 is not tested as a toggle, so it leads straight to a new option bar.
void CViewStiEdit::onOptionCommand(int id)
{
    // The option bar's own toggles stay with it; anything else makes the option bar of the bar
    // being worked on anew.
    if (id != 0 && tbarIsStateCommand(id))
        return;
    MakeOptionBar();
}

// Remembers the bar and the button before the popup opens, since onVariantChosen receives only the
// popup and the index chosen in it.
void CViewStiEdit::onOptionVariants(COptBar* bar, int button)
{
    if (m_pMainFrame == nullptr || rowOfOptionBar(bar) == nullptr || button < 0)
        return;
    if (!m_pMainFrame->RecreateAuxToolBar() || m_pMainFrame->m_pVariantsPopup == nullptr)
        return;
    m_pVariantPopup = m_pMainFrame->m_pVariantsPopup;
    m_pVariantPopup->SetNotifyWnd(this);
    m_nVariantButton = button;
    m_pVariantBar = bar;
    CRect barRect, viewRect, buttonRect;
    bar->GetWindowRect(&barRect);
    ScreenToClient(&barRect);
    GetClientRect(&viewRect);
    // Counts rows of 23 pixels by whole division, so a bar 30 high has one row and one 50 high has
    // two. A lower bar still counts as one.
    int rows = std::max(barRect.Height() / 23, 1);
    CDudTBarPopup* popup = dynamic_cast<CDudTBarPopup*>(m_pVariantPopup);
    if (popup != nullptr)
        popup->m_nSide = (stiEditVariantSide(bar->GetCount(), rows, barRect.left, barRect.top,
                                             viewRect.Width(), viewRect.Height()));
    if (!m_pVariantPopup->ShowCommandGroup(bar->m_nKind, bar->GetItemID(button))) {
        m_pVariantPopup->ShowBar(FALSE);
        return;
    }
    // The item rectangle is relative to the bar, while PopupAt is given screen coordinates.
    bar->GetItemRect(button, &buttonRect);
    bar->ClientToScreen(&buttonRect);
    m_pVariantPopup->PopupAt(&buttonRect);
}

// Swaps one button's id and rebuilds the bar's window around the same COptBar object, so the
// pointers held by the row and the parameter bar stay valid. A bar that no longer belongs to a row
// is ignored.
void CViewStiEdit::onVariantChosen(CDudTBar* popup, int index)
{
    COptBar* bar = m_pVariantBar;
    if (popup == nullptr || index < 0 || bar == nullptr || rowOfOptionBar(bar) == nullptr ||
        m_nVariantButton < 0)
        return;
    int chosen = popup->GetItemID(index);
    int n = bar->GetCount();
    std::vector<int> ids((size_t)n), images((size_t)n);
    std::vector<BYTE> shown((size_t)n);
    // All ids are read before the window is destroyed, because the buttons go with it. With button
    // 1 of three chosen, only the middle id changes.
    for (int i = 0; i < n; i++)
        ids[(size_t)i] = i == m_nVariantButton ? chosen : bar->GetItemID(i);
    for (int i = 0; i < n; i++)
        shown[(size_t)i] = tbarStitchOptImage(ids[(size_t)i], &images[(size_t)i]) ? 1 : 0;
    CRect old = windowRectIn(bar, &m_wndContainer);
    HIMAGELIST images0 = bar->GetToolBarCtrl().GetImageList();
    // Index -1 removes every image from the list, so the rebuilt buttons do not add theirs to the
    // old ones.
    if (images0 != NULL && !ImageList_Remove(images0, -1))
        _debug_mprintf4("Remove Image From ImageList Failed!\n");
    bar->DestroyWindow();
    if (!bar->CreateEx(&m_wndContainer, TBSTYLE_FLAT, kBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return;
    bar->SetNotifyWnd(this);
    bar->SetSizes(CSize(kButtonWidth, 23), CSize(16, 16));
    bar->SetButtonsFiltered(n, images.data(), ids.data(), shown.data(), bar->m_nResourceId, 1);
    bar->EnableWindow(TRUE);
    old.left = old.right - kButtonWidth * n - 13;
    bar->MoveWindow(&old);
    bar->RebuildToolTips();
}

// Button 0 opens the list of groups and any other button the types of the bar's current group. The
// button and bar are remembered for onStitchChosen, which receives only an index.
void CViewStiEdit::onStitchButton(CTBStitch* bar, int which)
{
    StiEditRow* row = rowOfParamBar(bar);
    if (row == nullptr)
        return;
    if (!row->typeChangeable) {
        appMessageBeep((UINT)-1);
        ShowStatusText(kTypeFixedText);
        return;
    }
    if (which == -1 || m_pMainFrame == nullptr)
        return;
    m_nStitchButton = which;
    m_pStitchBar = bar;
    m_pStiBar = bar;
    if (!m_pMainFrame->CreateTBStitchDrop() || m_pMainFrame->m_pStitchDrop == nullptr) {
        _debug_mprintf4("Failed to CreateTBStitchDrop()\n");
        return;
    }
    m_pStitchPopup = m_pMainFrame->m_pStitchDrop;
    m_pStitchPopup->SetNotifyWnd(this);
    CRect barRect, viewRect;
    bar->GetWindowRect(&barRect);
    ScreenToClient(&barRect);
    GetClientRect(&viewRect);
    // The popup opens towards the larger part of the view. In a view 600 high, a bar whose top is
    // at 320 opens it upwards, while one at exactly 300 still opens it downwards.
    m_pStitchPopup->m_nSide = barRect.top > viewRect.Height() / 2 ? kPopUp : kPopDown;
    int group = CTBStitch::GroupIndexOf(bar->GetGroupId());
    int shown = which == 0 ? m_pStitchPopup->ShowGroups() : m_pStitchPopup->ShowTypes(group);
    bool lettering = row->object->GetFamily() == kStiFamilyLettering;
    bool radial = lettering && row->object->GetType() == kStiRadialLetteringType;
    // This must follow ShowGroups or ShowTypes, as it reads the ids of the buttons they put in the
    // popup.
    for (int i = 0; i < m_pStitchPopup->GetCount(); i++) {
        int id = m_pStitchPopup->GetItemID(i);
        m_pStitchPopup->GetToolBarCtrl().EnableButton(id, stiEditPopupEnables(lettering, radial, id));
    }
    CRect buttonRect;
    bar->GetItemRect(which, &buttonRect);
    bar->ClientToScreen(&buttonRect);
    if (!shown || !m_pStitchPopup->PopupAt(&buttonRect))
        _debug_mprintf4("Failed to SetStitchDropWnd()\n");
}

// The meaning of index depends on the button pressed: a group for button 0, otherwise a type
// within the bar's group.
void CViewStiEdit::onStitchChosen(int index)
{
    CTBStitch* bar = m_pStitchBar;
    StiEditRow* row = rowOfParamBar(bar);
    if (row == nullptr || index < 0 || m_nStitchButton < 0)
        return;
    int group = CTBStitch::GroupIndexOf(bar->GetGroupId());
    int type = CTBStitch::TypeIndexOf(group, bar->GetTypeId());
    int newGroup = group, newType = type;
    if (m_nStitchButton == 0) {
        newGroup = index;
        // A group comes back with the type last chosen in it. After type 3 is picked in group 1,
        // leaving for group 2 and returning selects type 3 again. The range check keeps the index
        // inside the array.
        newType = index >= 0 && index < kGroupCount ? lastTypeOfGroup[index] : 0;
    } else {
        newType = index;
        if (group >= 0 && group < kGroupCount)
            lastTypeOfGroup[group] = index;
    }
    // Choosing what is already shown must not rebuild the bars, since that would drop values typed
    // but not yet collected.
    if (newGroup == group && newType == type)
        return;
    m_pStiBar = bar;
    // Outside layout this deletes the object bar points to, so the code below uses only row.
    if (!MakeParamBar(newGroup, newType))
        return;
    MakeOptionBar();
    m_pStitchBar = nullptr;
    if (row->textBox != nullptr && row->optionBar != nullptr) {
        CRect text = windowRectIn(row->textBox, &m_wndContainer);
        CRect option = windowRectIn(row->optionBar, &m_wndContainer);
        // The new option bar keeps its right edge but may have fewer buttons than the old one.
        // Repainting from the text box to that edge clears what the wider bar left behind.
        m_wndContainer.InvalidateRect(CRect(text.right, option.top, option.right, option.bottom), TRUE);
    }
}
