/*
 * Builds and runs the option bars for fonts: toolbars whose separators serve as seats for a font
 * kind combo and one of three font lists. CreateControls makes the window and combos, Refresh
 * carries the fields to the controls, and ExchangeData(TRUE) carries them back. The lists share
 * one seat, so a change of kind hides the others, gives the seat the new list's id and moves that
 * list there. The two bars with paired kinds share the free helpers, which find their seats at the
 * fixed indices 2 and 4. Refresh does nothing until the combos exist.
 */
#include "interfacetool/optbar.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "interfacetool/barview.h"
#include "interfacetool/tooltipex.h"

#include <cstring>

IMPLEMENT_DYNAMIC(COptBar, CTBox)
IMPLEMENT_DYNAMIC(COptBarFont, COptBar)
IMPLEMENT_DYNAMIC(COptBarSelFnt, COptBar)
IMPLEMENT_DYNAMIC(COptBarFntChangeType, COptBar)

namespace
{
// The order matters: COptBarFont adds all four, so an entry's index is its kind. The other bars
// add two of them, entries 0 and 2 for kinds 1 and 3, or entries 1 and 3 for kinds 2 and 4.
const UINT kKindLabels[4] = {IDS_FONT_TRUETYPE, IDS_FONT_TRUETYPE_STROKES, IDS_FONT_EMBROIDERY,
                             IDS_FONT_EMBROIDERY_STROKES};
const UINT kNoLibraryFontText = 18279;
const int kKindWidth = 82;
const int kListWidth = 143;
// Window heights of drop-down combos include the opened list, so these two heights set how far the
// lists drop, not how tall the closed combos are.
const int kListHeight = 345;
const int kKindHeight = 100;
const DWORD kComboStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;

// The four combos of a font bar and their font.
struct FontControls {
    // References to the bar's own members, so passing the struct by value copies no control. Each
    // method fills it by position; lib2 and lib1 have the same type, so swapping them would still
    // compile.
    CFont& uiFont;
    CFlatComboBox& kind;
    CTrueTypeComboBox& trueType;
    CFontLibComboBox& lib2;
    CFontLibComboBox& lib1;

    CComboBox* list(int id)
    {
        // Any other id, the kind combo's included, gives null. The callers use the result
        // unchecked, so they must pass only the three list ids.
        switch (id) {
        case kFontTrueTypeList:
            return &trueType;
        case kFontLibList2:
            return &lib2;
        case kFontLibList1:
            return &lib1;
        }
        return NULL;
    }
    void hideLists()
    {
        // Relies on the three list ids being consecutive (2, 3, 4). An id put between them without
        // a case in list() would be dereferenced as null here.
        for (int id = kFontTrueTypeList; id <= kFontLibList1; id++)
            list(id)->ShowWindow(SW_HIDE);
    }
};

// "MS Sans Serif" at height 9, then the combos as children of the bar at the rectangle; the two
// library lists filled. False at the first that cannot be made.
bool createFontControls(CWnd* bar, FontControls c, const CRect& place)
{
    LOGFONTA font = {};
    font.lfHeight = 9;
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    // The combos only refer to this font and do not copy it, so it has to be a member of the bar
    // that lives as long as they do.
    if (!c.uiFont.CreateFontIndirect(&font))
        return false;
    struct Made {
        CComboBox* combo;
        DWORD style;
        UINT id;
    } combos[] = {
        {&c.kind, kComboStyle, kFontKindCombo},
        {&c.trueType, kComboStyle | CBS_SORT | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, kFontTrueTypeList},
        {&c.lib2, kComboStyle | CBS_SORT, kFontLibList2},
        {&c.lib1, kComboStyle | CBS_SORT, kFontLibList1},
    };
    for (const Made& m : combos) {
        if (!m.combo->Create(m.style, place, bar, m.id))
            return false;
        m.combo->SetFont(&c.uiFont);
    }
    // Filled only now because adding entries needs the combo's window. Type 2 goes to lib2 and
    // type 1 to lib1, matching the ids that the kinds are mapped to.
    c.lib2.FillType2();
    c.lib1.FillType1();
    return true;
}

void makeCheckButtons(CToolBar* bar)
{
    for (UINT id : {ID_FONT_BOLD, ID_FONT_ITALIC}) {
        // A toolbar without the command gives -1 and is skipped. The check box style is added to
        // the button's present style, and IsButtonChecked later reads the state it keeps.
        int index = bar->CommandToIndex(id);
        if (index >= 0)
            bar->SetButtonStyle(index, bar->GetButtonStyle(index) | TBBS_CHECKBOX);
    }
}

void addKindLabel(CComboBox* combo, UINT id)
{
    char text[200];
    LoadStringBuf(id, text, sizeof text);
    combo->AddString(text);
}

// Selects the face by exact name, item 0 when it is not listed.
void selectFace(CComboBox* list, const CString& face)
{
    // Starting at -1 searches the whole list, and the comparison ignores case. With an empty list,
    // selecting item 0 fails and leaves no selection.
    int index = list->FindStringExact(-1, face);
    list->SetCurSel(index != CB_ERR ? index : 0);
}

CString windowText(CWnd* window)
{
    // For a drop-down list the window text is the selected entry, and it is empty when nothing is
    // selected.
    CString text;
    window->GetWindowText(text);
    return text;
}

// The list of a kind of the other bars (1..4).
int listOfPairKind(int kind)
{
    return kind <= 2 ? kFontTrueTypeList : kind == 3 ? kFontLibList2 : kFontLibList1;
}

// The other bars' refresh from step 3 on: the kind combo on index 2, the entries of the kind's
// pair, the list's id on index 4; which list it is, or 0 for kind 0. kindShift and listShift move
// the two combos left (the stitch editing view's bar).
int showPairKind(COptBar* bar, FontControls c, int kind, int bold, int italic, int kindShift, bool moveList)
{
    CToolBarCtrl& control = bar->GetToolBarCtrl();
    // Kind 0 has no separators at indices 2 and 4, so the function must return before it asks for
    // their rectangles.
    if (kind == 0) {
        control.HideButton(ID_FONT_BOLD, TRUE);
        control.HideButton(ID_FONT_ITALIC, TRUE);
        return 0;
    }
    // The labels depend on the pair, so they are added anew each time. Kind 4, for example, gets
    // the labels 1 and 3, entry 1 selected, Bold and Italic hidden, and the list kFontLibList1.
    c.kind.ResetContent();
    CRect place;
    bar->GetItemRect(2, &place);
    place.OffsetRect(-kindShift, 0);
    c.kind.MoveWindow(place.left, place.top, place.Width(), kKindHeight);
    c.kind.ShowWindow(SW_SHOW);
    bool secondPair = kind == 2 || kind == 4;
    addKindLabel(&c.kind, kKindLabels[secondPair ? 1 : 0]);
    addKindLabel(&c.kind, kKindLabels[secondPair ? 3 : 2]);
    bool trueType = kind <= 2;
    c.kind.SetCurSel(trueType ? 0 : 1);
    control.HideButton(ID_FONT_BOLD, !trueType);
    control.HideButton(ID_FONT_ITALIC, !trueType);
    if (trueType) {
        control.CheckButton(ID_FONT_BOLD, bold != 0);
        control.CheckButton(ID_FONT_ITALIC, italic != 0);
    }
    int id = listOfPairKind(kind);
    // The seat's separator takes the id of the list that now sits on it. The caller has already
    // hidden all three lists, so only this one shows.
    if (control.SetCmdID(4, (UINT)id)) {
        CComboBox* list = c.list(id);
        bar->GetItemRect(4, &place);
        if (moveList) {
            place.OffsetRect(-23, 0);
            list->MoveWindow(place.left, place.top, place.Width(), kListHeight);
        } else {
            list->SetWindowPos(NULL, place.left, place.top, place.Width(), kListHeight,
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        }
        list->ShowWindow(SW_SHOW);
    }
    return id;
}

// The kind of the entry chosen on a pair's kind combo: a kind of the first pair (1, 3) stays in
// it. A combo without a selection leaves the kind as it is.
int pairKindOf(int kind, int entry)
{
    if (entry < 0)
        return kind;
    // From kind 1 or 3, entries 0 and 1 give kinds 1 and 3; from any other kind they give 2 and 4.
    // So kind 3 with entry 0 becomes 1, and kind 2 with entry 1 becomes 4.
    return kind == 1 || kind == 3 ? 2 * entry + 1 : 2 * entry + 2;
}

// Reads the other bars' controls back into kind, Bold, Italic and face; false when the kind combo
// is hidden (nothing read).
bool readPairKind(COptBar* bar, FontControls c, int* kind, int* bold, int* italic, CString* face)
{
    // IsWindowVisible also looks at the parents, so a combo in a hidden bar counts as hidden even
    // if it was never hidden itself.
    if (!c.kind.IsWindowVisible())
        return false;
    int entry = c.kind.GetCurSel();
    // Without a selection the call still succeeds, and all the fields keep their values.
    if (entry < 0)
        return true;
    *kind = pairKindOf(*kind, entry);
    // Tests the kind just updated, as does the list lookup below. The library kinds hide the two
    // buttons, so Bold and Italic then keep their last values.
    if (*kind <= 2) {
        *bold = bar->GetToolBarCtrl().IsButtonChecked(ID_FONT_BOLD) ? 1 : 0;
        *italic = bar->GetToolBarCtrl().IsButtonChecked(ID_FONT_ITALIC) ? 1 : 0;
    }
    *face = windowText(c.list(listOfPairKind(*kind)));
    return true;
}

// The list of the kind placed on index 4 and shown, the others hidden.
void placeKindList(COptBar* bar, FontControls c, int kind)
{
    // Kind 0 has no seat at index 4, so it is left out along with values out of range.
    if (kind < 1 || kind > 4)
        return;
    int id = listOfPairKind(kind);
    CRect place;
    bar->GetItemRect(4, &place);
    for (int other = kFontTrueTypeList; other <= kFontLibList1; other++)
        if (other != id)
            c.list(other)->ShowWindow(SW_HIDE);
    c.list(id)->SetWindowPos(NULL, place.left, place.top, place.Width(), kListHeight,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    c.list(id)->ShowWindow(SW_SHOW);
}

void focusActiveView()
{
    if (CView* view = barsActiveView())
        view->SetFocus();
}

// The command of the button under a client point, 0 for none.
int commandAt(CToolBar* bar, CPoint point)
{
    // Separators count as items too: one with id 0 gives the same answer as no item at all, while
    // a combo's seat gives that combo's id.
    for (int i = 0; i < bar->GetCount(); i++) {
        CRect item;
        bar->GetItemRect(i, &item);
        if (item.PtInRect(point))
            return (int)bar->GetItemID(i);
    }
    return 0;
}

// The bar's frame lays out its bars again: the floating frame of a floating bar, else the parent
// frame.
void relayout(CControlBar* bar)
{
    CFrameWnd* frame = bar->GetParentFrame();
    if (frame != NULL)
        frame->RecalcLayout();
}
} // namespace

// ---- COptBar ----

COptBar::~COptBar()
{
    if (m_pToolTips != NULL) {
        // The tip window can be missing while the object exists, either because Create failed or
        // because the window was destroyed earlier, so the two are released separately.
        if (m_pToolTips->m_hWnd != NULL)
            m_pToolTips->DestroyWindow();
        delete m_pToolTips;
    }
}

BOOL COptBar::SetButtonsWithTips(int count, const int* commandIds, const int* imageIds, const char* enabled)
{
    // The two tables change places here: this method takes command ids first, SetButtonsFiltered
    // takes image ids first.
    if (!SetButtonsFiltered(count, imageIds, commandIds, (const BYTE*)enabled, 0, 0))
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    CWnd* parent = GetParent();
    CWnd* grandParent = parent != NULL ? parent->GetParent() : NULL;
    // A docked bar sits in a dock bar whose parent is the main frame, so the grandparent matches
    // and nothing is rebuilt. A floating bar's dock bar sits in a small frame of its own, so its
    // tips are rebuilt, after the buttons are set because the tips use their rectangles.
    if (parent != main && grandParent != main)
        RebuildToolTips();
    return TRUE;
}

void COptBar::RebuildToolTips()
{
    // The tips hold fixed rectangles and do not follow the buttons, so the old control is thrown
    // away and every item is registered again.
    if (m_pToolTips != NULL) {
        if (m_pToolTips->m_hWnd != NULL)
            m_pToolTips->DestroyWindow();
        delete m_pToolTips;
    }
    m_pToolTips = new CToolTipCtrlEx;
    if (!m_pToolTips->Create(this, 0))
        return;
    for (int i = 0; i < GetCount(); i++) {
        CRect item;
        GetItemRect(i, &item);
        m_pToolTips->AddRectToolById((UINT)i, &item, GetItemID(i));
    }
    m_pToolTips->Activate(TRUE);
}

// ---- COptBarFont ----

BEGIN_MESSAGE_MAP(COptBarFont, COptBar)
ON_CBN_SELENDOK(kFontKindCombo, OnKindChosen)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

COptBarFont::COptBarFont()
    : m_nFontKind(3), m_bControlsEnabled(1), m_bBold(0), m_bItalic(0), m_nPressedCommand(0)
{
}

BOOL COptBarFont::CreateControls()
{
    if (!CreateDocked(TRUE, CBRS_TOP))
        return FALSE;
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    // The rectangle is only a placeholder: the seats do not exist until the toolbar is loaded, and
    // the combos are moved onto them further down.
    if (!createFontControls(this, c, CRect(0, 0, 10, 10)))
        return FALSE;
    for (UINT label : kKindLabels)
        addKindLabel(&m_kindCombo, label);
    if (!LoadToolBar(IDR_FONT_BAR))
        return FALSE;
    // Inserted at the front after loading, which makes index 0 the kind combo's seat and index 2
    // the list's. Refresh relies on index 2.
    InsertSeparator(0, kKindWidth, kFontKindCombo);
    InsertSeparator(1, 0, 0);
    InsertSeparator(2, 120, kFontTrueTypeList);
    makeCheckButtons(this);
    CRect place;
    GetItemRect(0, &place);
    m_kindCombo.MoveWindow(place.left, place.top, place.Width(), kKindHeight);
    m_kindCombo.ShowWindow(SW_SHOW);
    GetItemRect(2, &place);
    for (CComboBox* list : {(CComboBox*)&m_trueTypeCombo, (CComboBox*)&m_libCombo2, (CComboBox*)&m_libCombo1})
        list->MoveWindow(place.left, place.top, kListWidth, kListHeight);
    return TRUE;
}

void COptBarFont::Refresh()
{
    if (m_kindCombo.m_hWnd == NULL)
        return;
    // An unknown kind falls back to 0, so the lookups below always find a list.
    if (m_nFontKind < 0 || m_nFontKind > 3)
        m_nFontKind = 0;
    if (m_kindCombo.GetCurSel() != m_nFontKind)
        m_kindCombo.SetCurSel(m_nFontKind);
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    c.hideLists();
    int id = m_nFontKind <= 1 ? kFontTrueTypeList : m_nFontKind == 2 ? kFontLibList2 : kFontLibList1;
    CComboBox* list = c.list(id);
    bool trueType = m_nFontKind <= 1;
    GetToolBarCtrl().HideButton(ID_FONT_BOLD, !trueType);
    GetToolBarCtrl().HideButton(ID_FONT_ITALIC, !trueType);
    // Hiding or showing buttons can change the layout, so the frame is laid out before the list's
    // seat is measured.
    relayout(this);
    GetToolBarCtrl().SetCmdID(2, (UINT)id);
    CRect place;
    GetItemRect(2, &place);
    list->MoveWindow(place.left, place.top, kListWidth, kListHeight);
    list->ShowWindow(SW_SHOW);
    selectFace(list, m_strFaceName);
    m_kindCombo.EnableWindow(m_bControlsEnabled != 0);
    list->EnableWindow(m_bControlsEnabled != 0);
    // An embroidery kind whose list is empty: the Font folder holds no font of it, and the user is
    // told so rather than left with an empty list; the text goes once a kind with fonts is shown.
    static bool toldNoFont = false;
    // The flag is static and so shared by all bars of this class. The status text is cleared only
    // if the previous refresh set it: going from an empty kind 3 to kind 0 clears it once, and
    // later refreshes leave other status texts alone.
    const bool noFont = !trueType && list->GetCount() <= 0;
    CMainFrameLink* frame = mainFrameLink();
    if (frame != NULL && noFont)
        frame->SetStatusTextId(kNoLibraryFontText);
    else if (frame != NULL && toldNoFont)
        frame->SetStatusText(CString());
    toldNoFont = noFont;
}

BOOL COptBarFont::ExchangeData(BOOL read)
{
    if (!read) {
        Refresh();
        return TRUE;
    }
    // A bar whose combos were never created is treated like one without a selection.
    int kind = m_kindCombo.m_hWnd != NULL ? m_kindCombo.GetCurSel() : CB_ERR;
    if (kind < 0 || kind > 3)
        return TRUE; // no kind chosen: the fields stay as they are
    m_nFontKind = kind;
    CComboBox* list;
    if (kind <= 1) {
        m_bBold = GetToolBarCtrl().IsButtonChecked(ID_FONT_BOLD) ? 1 : 0;
        m_bItalic = GetToolBarCtrl().IsButtonChecked(ID_FONT_ITALIC) ? 1 : 0;
        list = &m_trueTypeCombo;
    } else {
        list = kind == 2 ? (CComboBox*)&m_libCombo2 : (CComboBox*)&m_libCombo1;
    }
    m_strFaceName = windowText(list);
    return TRUE;
}

void COptBarFont::OnKindChosen()
{
    // The face name is not changed here, so Refresh looks for the old face in the new kind's list
    // and falls back to item 0. Selecting an entry by code sends no such notification, so Refresh
    // cannot call this handler again.
    int kind = m_kindCombo.GetCurSel();
    if (kind >= 0)
        m_nFontKind = kind;
    Refresh();
    if (barsActiveChild() != NULL)
        focusActiveView();
}

void COptBarFont::OnLButtonDown(UINT flags, CPoint point)
{
    int command = commandAt(this, point);
    // A press that hits no command keeps the one remembered before.
    if (command != 0)
        m_nPressedCommand = command;
    COptBar::OnLButtonDown(flags, point);
}

// ---- COptBarSelFnt ----

BEGIN_MESSAGE_MAP(COptBarSelFnt, COptBar)
ON_CBN_SELENDOK(kFontKindCombo, OnKindChosen)
ON_CBN_CLOSEUP(kFontKindCombo, OnKindCloseUp)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

COptBarSelFnt::COptBarSelFnt() : m_bBold(0), m_bItalic(0), m_nFontKind(0), m_nPressedCommand(0) {}

BOOL COptBarSelFnt::CreateControls()
{
    if (!CreateDocked(TRUE, CBRS_TOP))
        return FALSE;
    if (!LoadToolBar(IDR_FONT_SELECTION_BAR))
        return FALSE;
    // No seats or labels are made here. The bar starts with kind 0, and Refresh adds them once a
    // kind is set.
    makeCheckButtons(this);
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    return createFontControls(this, c, CRect(0, 0, 10, 100));
}

void COptBarSelFnt::Refresh()
{
    if (m_kindCombo.m_hWnd == NULL)
        return;
    if (m_nFontKind < 0 || m_nFontKind > 4)
        m_nFontKind = 0;
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    m_kindCombo.ShowWindow(SW_HIDE);
    c.hideLists();
    CToolBarCtrl& control = GetToolBarCtrl();
    // Removes the seats and plain separators of the last refresh, all of which have ids 0 to 4.
    // Running from the end keeps the remaining indices valid, and item 0 is never removed.
    for (int i = GetCount() - 1; i >= 1; i--)
        if (GetItemID(i) <= 4)
            control.DeleteButton(i);
    if (m_nFontKind != 0) {
        // This order puts the kind combo's seat at index 2 and the list's at 4, where showPairKind
        // and placeKindList expect them. With kind 0 the bar shrinks to its buttons.
        InsertSeparator(1, 0, 0);
        InsertSeparator(2, kKindWidth, kFontKindCombo);
        InsertSeparator(3, 0, 0);
        InsertSeparator(4, kListWidth, kFontTrueTypeList);
    }
    int id = showPairKind(this, c, m_nFontKind, m_bBold, m_bItalic, 0, false);
    relayout(this);
    if (id != 0)
        selectFace(c.list(id), m_strFaceName);
}

BOOL COptBarSelFnt::ExchangeData(BOOL read)
{
    if (!read) {
        Refresh();
        return TRUE;
    }
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    // A hidden combo is a valid answer here, no lettering selected, so the method still returns
    // TRUE. Bold and Italic keep their values.
    if (!readPairKind(this, c, &m_nFontKind, &m_bBold, &m_bItalic, &m_strFaceName)) {
        m_nFontKind = 0;
        m_strFaceName.Empty();
    }
    return TRUE;
}

void COptBarSelFnt::OnKindChosen()
{
    // The new kind's list may still be hidden, but its selection can be read; OnKindCloseUp brings
    // it into view. SendMessage returns only after the view has handled the message, so kind and
    // face must be set before it.
    m_nFontKind = pairKindOf(m_nFontKind, m_kindCombo.GetCurSel());
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    if (m_nFontKind >= 1 && m_nFontKind <= 4)
        m_strFaceName = windowText(c.list(listOfPairKind(m_nFontKind)));
    if (CView* view = barsActiveView())
        view->SendMessage(kMsgApplyFont, 0, 0);
}

void COptBarSelFnt::OnKindCloseUp()
{
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    // Closing the combo without a choice also ends here; the kind is then unchanged and its own
    // list is simply placed again.
    placeKindList(this, c, m_nFontKind);
    focusActiveView();
}

void COptBarSelFnt::OnLButtonDown(UINT flags, CPoint point)
{
    int command = commandAt(this, point);
    if (command != 0)
        m_nPressedCommand = command;
    COptBar::OnLButtonDown(flags, point);
}

void COptBarSelFnt::OnLButtonUp(UINT flags, CPoint point)
{
    // The base class goes first because the toolbar switches a check button on release, so the
    // view is told after Bold or Italic has its new state.
    COptBar::OnLButtonUp(flags, point);
    for (int i = 0; i < GetCount(); i++) {
        int command = (int)GetItemID(i);
        // The search ends at this command, so neither it nor any item after it sends the message.
        if (command == ID_SELECT_CURRENT_COLOR)
            return;
        CRect item;
        GetItemRect(i, &item);
        // Only a release on the button that was pressed counts; sliding off to another one sends
        // nothing.
        if (item.PtInRect(point) && command != 0 && command == m_nPressedCommand) {
            if (CView* view = barsActiveView())
                view->SendMessage(kMsgApplyFont, 0, 0);
            return;
        }
    }
}

// ---- COptBarFntChangeType ----

BEGIN_MESSAGE_MAP(COptBarFntChangeType, COptBar)
ON_CBN_SELENDOK(kFontKindCombo, OnKindChosen)
ON_CBN_CLOSEUP(kFontKindCombo, OnKindCloseUp)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

COptBarFntChangeType::COptBarFntChangeType(CWnd* parentWindow)
    : m_pParentWindow(parentWindow), m_bBold(0), m_bItalic(0), m_nFontKind(0), m_nPressedCommand(0)
{
}

BOOL COptBarFntChangeType::CreateControls()
{
    // The window is made as a child of the window given to the constructor instead of being
    // docked, so without that parent it cannot be created.
    if (m_pParentWindow == NULL)
        return FALSE;
    SetBorders(0, 0, 0, 0);
    if (!CreateEx(m_pParentWindow, TBSTYLE_FLAT, 0x50002834, CRect(0, 0, 0, 0), 0xE800))
        return FALSE;
    SetBorders(0, 0, 0, 0);
    if (!LoadToolBar(IDR_FONT_SELECTION_BAR))
        return FALSE;
    makeCheckButtons(this);
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    return createFontControls(this, c, CRect(0, 0, 10, 100));
}

void COptBarFntChangeType::Refresh()
{
    if (m_kindCombo.m_hWnd == NULL)
        return;
    // Unlike COptBarSelFnt, this bar has no empty state: kind 0 becomes 1, so the combos are
    // always shown.
    if (m_nFontKind < 1 || m_nFontKind > 4)
        m_nFontKind = 1;
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    m_kindCombo.ShowWindow(SW_HIDE);
    c.hideLists();
    // The seats are inserted once. The count then goes from 3 to 7, so later refreshes skip this
    // and only change the id at index 4.
    if (GetCount() == 3) {
        InsertSeparator(1, 0, 0);
        InsertSeparator(2, kKindWidth, kFontKindCombo);
        InsertSeparator(3, 0, 0);
        InsertSeparator(4, kListWidth, kFontTrueTypeList);
    }
    // Here the kind combo is drawn 28 pixels left of its seat and the list 23 pixels left.
    int id = showPairKind(this, c, m_nFontKind, m_bBold, m_bItalic, 28, true);
    relayout(this);
    if (id != 0)
        selectFace(c.list(id), m_strFaceName);
}

BOOL COptBarFntChangeType::ExchangeData(BOOL read)
{
    if (!read) {
        Refresh();
        return TRUE;
    }
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    return readPairKind(this, c, &m_nFontKind, &m_bBold, &m_bItalic, &m_strFaceName) ? TRUE : FALSE;
}

void COptBarFntChangeType::OnKindChosen()
{
    // Only the fields change; no message goes to a view, because the owner reads them through
    // ExchangeData.
    m_nFontKind = pairKindOf(m_nFontKind, m_kindCombo.GetCurSel());
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    if (m_nFontKind >= 1 && m_nFontKind <= 4)
        m_strFaceName = windowText(c.list(listOfPairKind(m_nFontKind)));
}

void COptBarFntChangeType::OnKindCloseUp()
{
    FontControls c = {m_uiFont, m_kindCombo, m_trueTypeCombo, m_libCombo2, m_libCombo1};
    placeKindList(this, c, m_nFontKind);
}

void COptBarFntChangeType::OnLButtonDown(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // A press outside the client area is dropped entirely: it is not remembered and does not reach
    // the base class.
    if (!client.PtInRect(point))
        return;
    int command = commandAt(this, point);
    if (command != 0)
        m_nPressedCommand = command;
    COptBar::OnLButtonDown(flags, point);
}
