// The tool boxes, option bars and colour bar of the main frame.
#include "interfacetool/toolbox.h"

#include "Zuvo/docview/cmdzoom.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"
#include "elements/stitypes.h"
#include "engine/records/fileutil.h"
#include "files/designdata.h"
#include "interfacetool/colorentrydialog.h"
#include "interfacetool/core/colorpad.h"
#include "interfacetool/core/zoomtext.h"
#include "interfacetool/paramset.h"
#include "platform/mfc/filedlg.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Toolbar windows for the main frame: a base bar with a hold gesture and drop marks, a main bar
// that hosts the zoom and parameter set combo boxes, and a colour bar. In the base bar a press
// starts a timer, and once it has fired over a button the bar sends its notify window the position
// of the button whose variants are wanted. The main bar turns box texts and picks into zoom
// commands for the active view and into new stitch defaults for the frame. The colour bar keeps
// one palette for the whole program and copies edits to the active design's colour table;
// InitButtons must run before its swatches show.
IMPLEMENT_DYNAMIC(CTBox, CDudTBar)
IMPLEMENT_DYNAMIC(CTBoxMain, CTBox)

namespace
{
// String resource of the warning for a zoom text that can't be read; its text is a format that
// takes the lowest and the highest percentage, in that order.
constexpr UINT kZoomRangeWarning = 18061;
constexpr int kDropDownHeight = 200;
// Combo-box texts the boxes read: zoom texts and set names (a set path is at most 259 characters).
constexpr int kBoxTextSize = 260;

// A missing string gives an empty text, so callers need no error path.
CString loadString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CTBox

BEGIN_MESSAGE_MAP(CTBox, CDudTBar)
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

CTBox::CTBox() : m_nPressTimer(0), m_nLastCommand(-1), m_bPopupArmed(0) {}

// Picks, by the bar's toolbar resource, the button positions that may carry a drop mark. Positions
// count from 0, so resource 108 allows only the fifth item. The arrays are static and so outlive
// the call, however the base class keeps them. OnPaint still checks each position against the real
// buttons.
void CTBox::SetVariantPositions(UINT resourceId)
{
    static const int zero[] = {0};
    static const int four[] = {4};
    static const int both[] = {0, 1};
    switch (resourceId) {
    case 104:
    case 137:
        SetVariantPositionArray(1, zero);
        break;
    case 108:
        SetVariantPositionArray(1, four);
        break;
    case 136:
        SetVariantPositionArray(2, both);
        break;
    default:
        SetVariantPositionArray(0, NULL);
        break;
    }
}

// A linear search through the shared table of toggle commands; an empty table gives false.
bool CTBox::IsToggleCommand(UINT commandId)
{
    int count = 0;
    const int* toggles = tbarToggleCommandIds(&count);
    for (int i = 0; i < count; i++)
        if ((UINT)toggles[i] == commandId)
            return true;
    return false;
}

// Commands whose pressed look is a lasting state, not the trace of a click. ReleaseButtons leaves
// these alone.
bool CTBox::IsKeptPressed(UINT commandId)
{
    return IsToggleCommand(commandId) || commandId == ID_TOOL_FIRST || commandId == ID_PLAY_WINDOW;
}

// Lifts each button that isn't meant to stay down. Items with id 0 are separators and have no
// pressed state to clear.
void CTBox::ReleaseButtons()
{
    if (m_hWnd == NULL)
        return;
    for (int i = 0; i < GetCount(); i++) {
        UINT id = GetItemID(i);
        if (id != 0 && !IsKeptPressed(id))
            GetToolBarCtrl().PressButton((int)id, FALSE);
    }
}

// A zero m_nPressTimer means that no hold is being timed, so this can be called at any time and
// more than once.
void CTBox::killHoldTimer()
{
    if (m_nPressTimer != 0)
        KillTimer(m_nPressTimer);
    m_nPressTimer = 0;
}

// Shared by the timer and the mouse move. An id of -1 (no button) or 0 (a separator) asks nothing,
// nor does a disabled button or one with a single variant, where there is nothing to choose from.
void CTBox::requestVariants()
{
    const int id = m_nHotId;
    if (id <= 0 || !GetToolBarCtrl().IsButtonEnabled(id) || ToolVariantCount((UINT)id) <= 1)
        return;
    // The frame's answer may replace this bar: nothing of it is touched after the message.
    GetNotifyWnd()->SendMessage(kMsgShowVariants, (WPARAM)this, (LPARAM)CommandToIndex((UINT)id));
}

void CTBox::OnLButtonDown(UINT flags, CPoint point)
{
    CDudTBar::OnLButtonDown(flags, point);
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    // Each press starts from a clean state. This matters after a release outside the bar, which
    // leaves the old timer and the armed flag as they were.
    m_bPopupArmed = 0;
    m_nLastCommand = -1;
    killHoldTimer();
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        m_nPressTimer = SetTimer(kHoldTimer, kHoldDelay, NULL);
}

// WM_TIMER repeats until the timer is killed. With no button under the mouse the method returns
// before killing it, so the hold stays pending and is tried again after the next delay.
void CTBox::OnTimer(UINT_PTR id)
{
    CDudTBar::OnTimer(id);
    if (m_nHotId == -1)
        return;
    m_nLastCommand = m_nHotId;
    if (id != kHoldTimer)
        return;
    // The timer is stopped and the bar armed before the request goes out, because the answer may
    // destroy the bar. The bar is armed even when this button has no variants, so a slide onto a
    // button that has them asks at once.
    killHoldTimer();
    m_bPopupArmed = 1;
    requestVariants();
}

// Acts only after the timer has fired, while the left button is down and when the command under
// the mouse has changed. Moves within one button therefore send a single request.
void CTBox::OnMouseMove(UINT flags, CPoint point)
{
    CDudTBar::OnMouseMove(flags, point);
    if ((flags & MK_LBUTTON) == 0 || !m_bPopupArmed || m_nHotId == -1 || m_nHotId == m_nLastCommand)
        return;
    // Stored even if the new button then asks nothing. Sliding from a button with variants over a
    // single-variant one and back therefore asks for the first button again.
    m_nLastCommand = m_nHotId;
    requestVariants();
}

void CTBox::OnLButtonUp(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // A release inside the bar ends the hold before the base handler runs, so no hold state has to
    // be touched after that handler. A release outside keeps the timer and the armed flag; the
    // next press clears them.
    if (client.PtInRect(point)) {
        m_bPopupArmed = 0;
        m_nLastCommand = -1;
        killHoldTimer();
    }
    CDudTBar::OnLButtonUp(flags, point);
}

void CTBox::OnPaint()
{
    CDudTBar::OnPaint();
    // The marks lie on top of the buttons, so the base class paints first. A client DC isn't
    // clipped to the update region, so each mark is drawn whole even when only part of the bar was
    // invalid.
    CClientDC dc(this);
    const int count = GetCount();
    for (int i = 0; i < GetVariantCount(); i++) {
        const int position = GetVariantPositions()[i];
        // The position lists are fixed per resource and don't depend on how many buttons the bar
        // holds, so a position past the end is passed over.
        if (position < 0 || position >= count)
            continue;
        const UINT id = GetItemID(position);
        if (ToolVariantCount(id) <= 1 || !GetToolBarCtrl().IsButtonEnabled((int)id))
            continue;
        CRect rect;
        GetButtonRect(position, &rect);
        DrawDropMark(&dc, &rect);
    }
}

// Only a docked bar gets the border. The argument is true for a bar docked at the top or bottom,
// which lies horizontally.
void CTBox::OnNcPaint()
{
    CDudTBar::OnNcPaint();
    if (!IsFloating())
        DrawBorder((m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0);
}

// ---------------------------------------------------------------------------------------------------------
// CTBoxMain

BEGIN_MESSAGE_MAP(CTBoxMain, CTBox)
ON_CBN_SELENDOK(ID_TOOL_ZOOM_BOX, OnZoomSelEndOk)
ON_CBN_CLOSEUP(ID_TOOL_PARAMETER_SET_BOX, OnSetCloseUp)
END_MESSAGE_MAP()

CTBoxMain::CTBoxMain() : m_nZoomValue(-1) {}

// Builds both combo boxes with empty rectangles and moves each over a wide separator once that
// exists. Returns FALSE as soon as either box can't be created; whatever was added before then
// stays.
BOOL CTBoxMain::CreateControls()
{
    const DWORD style = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
    if (!m_zoomBox.Create(style | CBS_DROPDOWN, CRect(0, 0, 0, 0), this, ID_TOOL_ZOOM_BOX))
        return FALSE;
    HFONT font = uiGetDialogFont();
    m_zoomBox.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    const CString wholeText = loadString(IDS_WHOLE_DESIGN), selectionText = loadString(IDS_SELECTION);
    // The list keeps the order of zoomListValue and has no sort style, because OnZoomSelEndOk
    // turns the picked index straight back into a value. The text starts empty, so an entry is
    // added on every pass and the indexes stay in step.
    for (int i = 0; i < kZoomListCount; i++) {
        char text[kBoxTextSize] = "";
        zoomValueText(zoomListValue(i), wholeText, selectionText, text, sizeof text);
        m_zoomBox.AddString(text);
    }
    // The box starts disabled; EnableZoomBox turns it on.
    EnableZoomBox(FALSE);

    // Both slots are as wide as the widest zoom text and the drop button.
    int width = 0;
    {
        CClientDC dc(&m_zoomBox);
        // A new DC holds the system font, so the box's own font must be selected or the measured
        // widths would not fit the texts shown.
        HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, font);
        for (int i = 0; i < m_zoomBox.GetCount(); i++) {
            CString text;
            m_zoomBox.GetLBText(i, text);
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(dc.m_hDC, text, text.GetLength(), &size);
            if (size.cx > width)
                width = size.cx;
        }
        ::SelectObject(dc.m_hDC, oldFont);
    }
    // Adds room for the drop button and a small margin: a widest text of 80 pixels and a 17-pixel
    // thumb give slots of 102 pixels.
    width += ::GetSystemMetrics(SM_CXHTHUMB) + 5;

    auto place = [this](CComboBox& box, int index) {
        CRect slot;
        GetItemRect(index, &slot);
        // The height given to a combo box includes its dropped list, so this sets how far the list
        // opens, not the height of the closed box.
        box.SetWindowPos(NULL, slot.left, slot.top + 1, slot.Width(), kDropDownHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        box.ShowWindow(SW_SHOW);
    };
    // The zoom box goes before the About button, or at the end of a box without one.
    int index = CommandToIndex(ID_APP_ABOUT);
    if (index < 0)
        index = GetCount();
    // Both insertions use the same index, so the second pushes the first to the right. With About
    // at 10, the zoom slot ends at 10, the narrow gap at 11 and About at 12.
    InsertSeparator(index, 0, 0);
    InsertSeparator(index, width, ID_TOOL_ZOOM_BOX);
    place(m_zoomBox, index);

    if (!m_setBox.Create(style | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 0, 0), this,
                         ID_TOOL_PARAMETER_SET_BOX))
        return FALSE;
    m_setBox.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    FillParamSetBox();
    // At the end of the bar the gap goes in first and the slot after it, which makes the slot the
    // last item, at GetCount() - 1.
    InsertSeparator(GetCount(), 0, 0);
    InsertSeparator(GetCount(), width, ID_TOOL_ZOOM_BOX);
    place(m_setBox, GetCount() - 1);
    ShowBar(TRUE);
    return TRUE;
}

// Moves the zoom between m_nZoomValue and the box: with read FALSE the value is shown, with read
// TRUE the typed text is parsed. m_nZoomValue changes only when the text parses, so after a
// failure it still holds the last accepted zoom.
BOOL CTBoxMain::ExchangeZoom(BOOL read)
{
    if (m_zoomBox.m_hWnd == NULL)
        return FALSE;
    const CString wholeText = loadString(IDS_WHOLE_DESIGN), selectionText = loadString(IDS_SELECTION);
    char text[kBoxTextSize] = "";
    if (!read) {
        if (!zoomValueText(m_nZoomValue, wholeText, selectionText, text, sizeof text))
            return FALSE;
        m_zoomBox.SetWindowText(text);
        return TRUE;
    }
    m_zoomBox.GetWindowText(text, sizeof text);
    int value = 0;
    if (zoomTextValue(text, wholeText, selectionText, &value)) {
        m_nZoomValue = value;
        // The accepted value is written back in its standard form, so the box doesn't keep the
        // user's own spelling of it.
        zoomValueText(value, wholeText, selectionText, text, sizeof text);
        m_zoomBox.SetWindowText(text);
        return TRUE;
    }
    CString warning;
    warning.Format(loadString(kZoomRangeWarning), kZoomPercentMin, kZoomPercentMax);
    AfxMessageBox(warning, MB_ICONWARNING | MB_OK);
    // After the warning the box returns to the last accepted zoom. If that value has no text, the
    // typed text stays.
    if (zoomValueText(m_nZoomValue, wholeText, selectionText, text, sizeof text))
        m_zoomBox.SetWindowText(text);
    return FALSE;
}

void CTBoxMain::EnableZoomBox(BOOL enable)
{
    if (m_zoomBox.m_hWnd != NULL)
        m_zoomBox.EnableWindow(enable);
}

// Sends a zoom to the active view as one of three commands: the two special values have commands
// of their own, and any other value goes along as the argument of the value command. Without an
// active view nothing happens.
void CTBoxMain::ApplyZoom(int value)
{
    CMainFrameLink* main = mainFrameLink();
    CZuvoView* view = main != NULL ? main->GetActiveZuvoView() : NULL;
    if (view == NULL)
        return;
    {
        // The inner block ends the command object's life before the focus and the cursor are
        // changed.
        CCmdZoom zoom(view);
        if (value == kZoomSelection)
            zoom.OnCommand(0, ID_ZOOMBAR_SELECTION);
        else if (value == kZoomWholeDesign)
            zoom.OnCommand(0, ID_ZOOMBAR_WHOLE_DESIGN);
        else
            zoom.OnCommand(value, ID_ZOOMBAR_VALUE);
    }
    // Takes the keyboard from the combo box, so that the next keys go to the design.
    view->SetFocus();
    ::SetCursor(::LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
}

BOOL CTBoxMain::PreTranslateMessage(MSG* message)
{
    // The edit field of a drop-down combo is a grandchild of the bar; IsChild also finds such
    // deeper descendants. Enter is swallowed only when the zoom text was accepted, otherwise it
    // goes on to the base class.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        if (ExchangeZoom(TRUE)) {
            ApplyZoom(m_nZoomValue);
            return TRUE;
        }
    }
    return CTBox::PreTranslateMessage(message);
}

void CTBoxMain::OnZoomSelEndOk()
{
    // The value comes from the list index, not from the box's text, because the edit field may not
    // yet show the new pick when this notification arrives. Without a selection the index is -1
    // and nothing changes.
    int index = m_zoomBox.GetCurSel();
    if (index < 0 || index >= kZoomListCount)
        return;
    m_nZoomValue = zoomListValue(index);
    ApplyZoom(m_nZoomValue);
}

namespace
{
// The caller owns the returned set. The result is null without a document, and also when no stored
// set is found in its design data.
std::unique_ptr<CDefStiPara> storedSet(CZuvoDoc* document)
{
    return std::unique_ptr<CDefStiPara>(document != NULL ? defStiStoredSet(document->GetDesignData()) : NULL);
}

bool boxShowsOnFile(CComboBox& box)
{
    char text[kBoxTextSize] = "";
    box.GetWindowText(text, sizeof text);
    return strcmp(text, kOnFileSetName) == 0;
}
} // namespace

// Makes a set the frame's current defaults. The assignment comes first because defStiSyncCopy is
// handed the frame's defaults, not the set passed in.
void CTBoxMain::applySet(const CDefStiPara& set)
{
    CMainFrameLink* main = mainFrameLink();
    if (main == NULL)
        return;
    *main->GetDefaults() = set;
    main->LoadStitchToolBarValues();
    defStiSyncCopy(main->GetDefaults());
}

// Loads the set named in the box, either from its file or from the active design. The notification
// comes whenever the list closes, so closing it without a new pick loads the shown set again.
void CTBoxMain::OnSetCloseUp()
{
    char text[kBoxTextSize] = "";
    m_setBox.GetWindowText(text, sizeof text);
    if (strcmp(text, kOnFileSetName) != 0) {
        // A copy of the name, because the next call changes the current name and a pointer to the
        // old one might not survive it.
        const std::string previous = defStiGetSetName();
        CDefStiPara set;
        // The name has to be set before the load, since the path that is loaded follows from the
        // current name.
        if (defStiSetSetName(text) && set.LoadFromFile(defStiGetSetPath())) {
            applySet(set);
            return;
        }
        // The file went or does not load: the set before stays current.
        defStiSetSetName(previous.c_str());
        // The refill brings the list up to date with the files, and RestoreParamSet then selects
        // and loads the set that was current before.
        FillParamSetBox();
        RestoreParamSet();
        return;
    }
    // The name changes even when the design holds no stored set; the frame's defaults then stay as
    // they were.
    defStiSetSetName(kOnFileSetName);
    CMainFrameLink* main = mainFrameLink();
    std::unique_ptr<CDefStiPara> set = storedSet(main != NULL ? main->GetActiveZuvoDoc() : NULL);
    if (set != NULL)
        applySet(*set);
}

void CTBoxMain::SelectOnFileSet(CZuvoDoc* document)
{
    if (document == NULL || m_setBox.m_hWnd == NULL)
        return;
    int index = m_setBox.FindStringExact(-1, kOnFileSetName);
    std::unique_ptr<CDefStiPara> set = storedSet(document);
    // Checked before anything changes, so a design without a stored set leaves the selection, the
    // defaults and the set name untouched.
    if (set == NULL)
        return;
    m_setBox.SetCurSel(index);
    applySet(*set);
    defStiSetSetName(kOnFileSetName);
}

// Refreshes the defaults from the design's stored set, but only while the box shows the on-file
// entry; a set chosen from a file is not overwritten.
void CTBoxMain::ReloadOnFileSet(CZuvoDoc* document)
{
    if (document == NULL || m_setBox.m_hWnd == NULL || !boxShowsOnFile(m_setBox))
        return;
    std::unique_ptr<CDefStiPara> set = storedSet(document);
    if (set != NULL)
        applySet(*set);
}

void CTBoxMain::FillParamSetBox()
{
    defStiFillSetCombo(m_setBox.m_hWnd, true);
}

// Brings the box and the frame's defaults back in line with the current set name.
void CTBoxMain::RestoreParamSet()
{
    if (m_setBox.m_hWnd == NULL)
        return;
    // The current name is the title of the current path.
    CDefStiPara set;
    const int index = defStiGetSetName()[0] != 0 ? m_setBox.FindStringExact(-1, defStiGetSetName()) : CB_ERR;
    // The tests run in order: the name must be in the list, then be selectable, then its file must
    // load. If one fails, the built-in defaults are used and the list is filled again.
    if (index == CB_ERR || m_setBox.SetCurSel(index) == CB_ERR || !set.LoadFromFile(defStiGetSetPath())) {
        set.ResetDefaults();
        FillParamSetBox();
    }
    // Only the frame's defaults are assigned here. Unlike applySet, this neither reloads the
    // toolbar values nor syncs the copy.
    CMainFrameLink* main = mainFrameLink();
    if (main != NULL)
        *main->GetDefaults() = set;
}

// ---------------------------------------------------------------------------------------------------------
// CTBarColor

namespace
{
// Number of plain button pictures at the front of the image list. The swatch of slot s is image
// kButtonImages + s, so slot 0 is image 4 and slot 5 is image 9; slotAtPosition relies on this to
// get from a button back to its slot.
constexpr int kButtonImages = 4;
constexpr char kPadFilter[] = "Color Pad File (*.clr)|*.clr||";

// The active design window of the program, null without one.
CMDIChildWnd* activeChild()
{
    // The link interface is cast across to the MDI frame class. The cast gives null for a null
    // link or for a frame of another kind, and the window handle is tested before the frame is
    // asked for its child.
    CMDIFrameWnd* main = dynamic_cast<CMDIFrameWnd*>(mainFrameLink());
    return main != NULL && main->m_hWnd != NULL ? main->MDIGetActive() : NULL;
}

CZuvoView* activeView()
{
    CMainFrameLink* main = mainFrameLink();
    return main != NULL ? main->GetActiveZuvoView() : NULL;
}

CZuvoDoc* activeDocument()
{
    CZuvoView* view = activeView();
    return view != NULL ? view->GetDocument() : NULL;
}

// The number s + 1 centred on a swatch of the colour, black on a light colour, else white.
void drawSwatch(HDC dc, const RECT& rect, COLORREF colour, int slot)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
    // The dialog font is shared, so it is only borrowed: the old font goes back into the DC at the
    // end and nothing is deleted.
    HGDIOBJ oldFont = ::SelectObject(dc, uiGetDialogFont());
    char number[16];
    snprintf(number, sizeof number, "%d", slot + 1);
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32A(dc, number, (int)strlen(number), &extent);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // A number 7 pixels wide on a swatch 16 wide starts at (16 - 7) / 2 = 4. One wider than the
    // swatch would give a negative offset, so it starts at the edge instead.
    int x = std::max(0, (width - (int)extent.cx) / 2);
    int y = std::max(0, (height - (int)extent.cy) / 2);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, IsLightColor(colour) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    ::TextOutA(dc, rect.left + x, rect.top + y, number, (int)strlen(number));
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

// Copies a text into a thread colour field, cut to the field.
void copyText(char* field, size_t size, const char* text)
{
    // Copies at most size - 1 characters and ends the field with a zero, so a long text is cut and
    // never overruns the field.
    lstrcpynA(field, text, (int)size);
}

// A thread colour field as a string, read within its size.
CString fieldString(const char* field, size_t size)
{
    // A field filled to its last byte has no closing zero. The search stops at the field's size,
    // and then the whole field is taken as the text.
    const void* zero = memchr(field, 0, size);
    return CString(std::string(field, zero != NULL ? (size_t)((const char*)zero - field) : size).c_str());
}
} // namespace

// Shared by all colour bars. Slots count from 0 and match the entries of the design's colour
// table.
COLORREF CTBarColor::s_palette[CTBarColor::kSlots] = {0};

IMPLEMENT_DYNCREATE(CTBarColor, CTBox)

BEGIN_MESSAGE_MAP(CTBarColor, CTBox)
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_COMMAND(ID_COLORBAR_EDIT_COLOR, OnEditColor)
ON_COMMAND(ID_COLORBAR_EDIT_TEXTS, OnEditColorTexts)
ON_COMMAND(ID_COLORBAR_LOAD_PAD, OnLoadColorPad)
ON_COMMAND(ID_COLORBAR_SAVE_PAD, OnSaveColorPad)
END_MESSAGE_MAP()

CTBarColor::CTBarColor() : m_nMenuSlot(0), m_nCurrentSlot(0), m_hImages(NULL)
{
    // The palette starts as the default thread colours, once for the program.
    static bool started = false;
    // A later bar must not reset colours that were changed or loaded in the meantime, hence the
    // static flag. Slots past the end of the default table start black.
    if (!started) {
        int count = 0;
        const uint32_t* defaults = palDefaultThreadColors(&count);
        for (int i = 0; i < kSlots; i++)
            s_palette[i] = i < count ? defaults[i] : 0;
        started = true;
    }
    m_currentColor = s_palette[0];
}

CTBarColor::~CTBarColor()
{
    // A toolbar control doesn't free an image list it was given, so the bar has to.
    if (m_hImages != NULL)
        ImageList_Destroy(m_hImages);
}

// Hands the colour commands from the bar's menu or from a double click directly to this class's
// own message map instead of sending them round the frame. The test needs the four ids to be
// consecutive, and a zero lParam tells them from control notifications.
LRESULT CTBarColor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (message == WM_COMMAND && lParam == 0 && id >= ID_COLORBAR_EDIT_COLOR && id <= ID_COLORBAR_SAVE_PAD) {
        CWnd::OnCmdMsg(id, CN_COMMAND, NULL, NULL);
        return 0;
    }
    return CTBox::WindowProc(message, wParam, lParam);
}

void CTBarColor::InitButtons()
{
    // Runs once: an existing image list means that the buttons are already in place, and a second
    // run would insert the swatches twice.
    if (m_hWnd == NULL || m_hImages != NULL)
        return;
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    m_hImages = ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, kButtonImages + kSlots, 4);
    if (m_hImages == NULL)
        return;
    // The four button pictures of the bar's strip, its grey the system's button face.
    HBITMAP strip = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_COLOR_BAR),
                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (strip != NULL) {
        // Loading with LR_LOADMAP3DCOLORS turns the strip's grey into the system colours, so
        // masking the button face colour makes the background transparent.
        ImageList_AddMasked(m_hImages, strip, ::GetSysColor(COLOR_BTNFACE));
        ::DeleteObject(strip);
    }
    // If the strip is missing or short, blank pictures fill the gap so that the swatches still
    // begin at image kButtonImages.
    while (ImageList_GetImageCount(m_hImages) < kButtonImages) {
        HBITMAP empty = ::CreateBitmap(cx, cy, 1, 32, NULL);
        ImageList_Add(m_hImages, empty, NULL);
        ::DeleteObject(empty);
    }
    // Makes room for the swatch images up front, since MakeSwatch replaces entries and doesn't add
    // them.
    ImageList_SetImageCount(m_hImages, kButtonImages + kSlots);
    // The bitmap array has to exist before the loop, because MakeSwatch returns at once without
    // it.
    newBitmaps(kSlots);
    for (int s = 0; s < kSlots; s++)
        MakeSwatch(s);
    SendMessage(TB_SETIMAGELIST, 0, (LPARAM)m_hImages);
    for (int i = 0; i < kSwatchButtons; i++) {
        TBBUTTON button = {};
        // At first button i shows slot i. Scrolling later changes a button's image and leaves its
        // command id alone.
        button.iBitmap = kButtonImages + i;
        button.idCommand = (int)(ID_COLOR_SWATCH_FIRST + i);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_BUTTON;
        GetToolBarCtrl().InsertButton(kFirstSwatchPosition + i, &button);
    }
    PressCurrentSwatch();
    Invalidate();
}

// Redraws one slot's bitmap from the palette and updates its picture in the image list. A slot
// outside the palette or the bitmap array is ignored, so it can be called before InitButtons.
void CTBarColor::MakeSwatch(int slot)
{
    if (slot < 0 || slot >= kSlots || m_pBitmaps == NULL || slot >= m_nBitmaps)
        return;
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    HDC screen = ::GetDC(NULL);
    HDC memory = ::CreateCompatibleDC(screen);
    m_pBitmaps[slot].DeleteObject();
    // Made from the screen DC because a new memory DC holds a one-pixel monochrome bitmap, and a
    // bitmap compatible with that would have no colour.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
    ::ReleaseDC(NULL, screen);
    if (memory == NULL || bitmap == NULL) {
        if (bitmap != NULL)
            ::DeleteObject(bitmap);
        if (memory != NULL)
            ::DeleteDC(memory);
        return;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT rect = {0, 0, cx, cy};
    drawSwatch(memory, rect, s_palette[slot], slot);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // The bitmap has left the memory DC by now, as the image list can't read one that is still
    // selected. The array owns it from here on; the image list makes its own copy.
    m_pBitmaps[slot].Attach(bitmap);
    if (m_hImages != NULL)
        ImageList_Replace(m_hImages, kButtonImages + slot, bitmap, NULL);
}

// Reports the current swatch in two messages: wParam 2 carries the slot, then wParam 3 the colour.
void CTBarColor::notify()
{
    CWnd* target = GetNotifyWnd();
    if (target == NULL || target->m_hWnd == NULL)
        return;
    target->SendMessage(kMsgColorBarChanged, 2, (LPARAM)m_nCurrentSlot);
    target->SendMessage(kMsgColorBarChanged, 3, (LPARAM)m_currentColor);
}

// Reads the slot from the button's image, because the command id says only which button it is:
// image 9 means slot 5 wherever the bar is scrolled to. Gives -1 for a position outside the bar or
// an item that isn't a swatch.
int CTBarColor::slotAtPosition(int position) const
{
    if (m_hWnd == NULL || position < 0 || position >= GetCount())
        return -1;
    UINT id = 0, style = 0;
    int image = 0;
    GetButtonInfo(position, id, style, image);
    if (id < ID_COLOR_SWATCH_FIRST || id >= ID_COLOR_SWATCH_FIRST + kSwatchButtons)
        return -1;
    return image - kButtonImages;
}

int CTBarColor::GetFirstVisibleSlot() const
{
    int slot = slotAtPosition(kFirstSwatchPosition);
    return slot < 0 ? 0 : slot;
}

int CTBarColor::GetCurrentButtonIndex() const
{
    // Needed because GetFirstVisibleSlot answers 0 for a bar without swatches, which would look
    // like a real slot.
    if (slotAtPosition(kFirstSwatchPosition) < 0)
        return -1;
    // With slot 3 shown first, slot 5 has offset 2 and sits two places after the first swatch;
    // slot 1 has offset -2, is scrolled out of view and gives -1.
    int offset = m_nCurrentSlot - GetFirstVisibleSlot();
    return offset >= 0 && offset < kSwatchButtons ? kFirstSwatchPosition + offset : -1;
}

// Lifts all swatch buttons and presses the current one, so at most one is down. If the current
// slot is scrolled out of view, none is.
void CTBarColor::PressCurrentSwatch()
{
    if (m_hWnd == NULL)
        return;
    for (int i = 0; i < kSwatchButtons; i++)
        GetToolBarCtrl().PressButton((int)(ID_COLOR_SWATCH_FIRST + i), FALSE);
    int position = GetCurrentButtonIndex();
    if (position >= 0)
        GetToolBarCtrl().PressButton((int)GetItemID(position), TRUE);
}

// Scrolls by moving each button's image index, so with step 1 a button goes from slot 0 to slot 1.
// There is no range check here: the caller must make sure that the row stays within the palette.
void CTBarColor::shiftSwatches(int step)
{
    for (int i = 0; i < kSwatchButtons; i++) {
        int position = kFirstSwatchPosition + i;
        UINT id = 0, style = 0;
        int image = 0;
        GetButtonInfo(position, id, style, image);
        SetButtonInfo(position, id, style, image + step);
    }
}

// Gives the number shown on the swatch, which is the slot plus one. If slots share a colour, the
// lowest one wins.
bool CTBarColor::FindColor(COLORREF colour, int* number) const
{
    for (int i = 0; i < kSlots; i++)
        if (s_palette[i] == colour) {
            if (number != NULL)
                *number = i + 1;
            return true;
        }
    return false;
}

void CTBarColor::OnLButtonUp(UINT flags, CPoint point)
{
    CTBox::OnLButtonUp(flags, point);
    // The base handler may have led to the bar's destruction, so the window is checked before its
    // items are read.
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    int position = -1;
    for (int i = 0; i < GetCount(); i++) {
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point)) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    const UINT id = GetItemID(position);
    if (id == ID_TOOL_PREVIOUS_COLORS) {
        if (slotAtPosition(kFirstSwatchPosition) > 0)
            shiftSwatches(-1);
    } else if (id == ID_TOOL_NEXT_COLORS) {
        // Stops once the last button shows the last slot; the other direction stops when the first
        // button shows slot 0. Each click moves the row by one slot.
        int last = slotAtPosition(kFirstSwatchPosition + kSwatchButtons - 1);
        if (last >= 0 && last < kSlots - 1)
            shiftSwatches(1);
    } else if (id >= ID_COLOR_SWATCH_FIRST && id < ID_COLOR_SWATCH_FIRST + kSwatchButtons) {
        int slot = slotAtPosition(position);
        if (slot >= 0 && slot < kSlots && slot != m_nCurrentSlot) {
            m_nCurrentSlot = slot;
            m_currentColor = s_palette[slot];
            notify();
        }
    } else if (id != ID_TOOL_EDIT_COLOR && id != ID_TOOL_COLOR_CARD) {
        return;
    }
    // The window is checked again because notify sends messages that run other code. The pressed
    // look belongs to a button and not to a slot, so it has to be set again after a scroll.
    if (::IsWindow(m_hWnd)) {
        PressCurrentSwatch();
        Invalidate();
    }
}

void CTBarColor::OnPaint()
{
    CTBox::OnPaint();
    int position = GetCurrentButtonIndex();
    if (position < 0 || !GetToolBarCtrl().IsButtonEnabled((int)GetItemID(position)))
        return;
    // The current swatch, enlarged over its whole button but for a two-pixel rim.
    CRect rect;
    GetItemRect(position, &rect);
    rect.DeflateRect(2, 2);
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // The enlarged swatch is drawn off screen and copied in one step, so the fill isn't seen
    // before the number.
    HDC dc = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, rect.Width(), rect.Height());
    if (memory != NULL && bitmap != NULL) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT inner = {0, 0, rect.Width(), rect.Height()};
        drawSwatch(memory, inner, s_palette[m_nCurrentSlot], m_nCurrentSlot);
        ::BitBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
    }
    if (bitmap != NULL)
        ::DeleteObject(bitmap);
    if (memory != NULL)
        ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);
}

// Takes over the first count colours and redraws their swatches; later slots keep theirs. A null
// list, or a count below 1 or above kSlots, changes nothing at all.
void CTBarColor::SetColors(const ThreadColor* records, int count)
{
    if (records == NULL || count < 1 || count > kSlots)
        return;
    for (int i = 0; i < count; i++) {
        s_palette[i] = records[i].rgb;
        MakeSwatch(i);
    }
    // The current slot may have been recoloured, so the stored colour is read afresh before notify
    // sends it.
    if (m_nCurrentSlot >= 0 && m_nCurrentSlot < kSlots)
        m_currentColor = s_palette[m_nCurrentSlot];
    if (m_hWnd != NULL) {
        Invalidate(FALSE);
        notify();
    }
}

// Recolours the current slot in the palette and in the active design. Returns 0 if the colour is
// already current, otherwise 1, even when no design is open.
int CTBarColor::SetCurrentColor(COLORREF colour)
{
    if (colour == m_currentColor)
        return 0;
    m_currentColor = colour;
    s_palette[m_nCurrentSlot] = colour;
    MakeSwatch(m_nCurrentSlot);
    if (m_hWnd != NULL)
        Invalidate(TRUE);
    // With no design window open only the palette and the swatch change, and no message is sent.
    if (activeChild() == NULL)
        return 1;
    CZuvoView* view = activeView();
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc != NULL) {
        // Only the colour: an empty name leaves the entry's texts as they are.
        ThreadColor entry;
        memset(&entry, 0, sizeof entry);
        entry.rgb = colour;
        doc->SetColorEntry((unsigned)m_nCurrentSlot, &entry);
        doc->SetModified(1);
        view->UpdateColorTable(0);
        view->Refresh();
    }
    notify();
    return 1;
}

int CTBarColor::GetCurrentColor(COLORREF* out) const
{
    if (out == NULL)
        return 0;
    *out = m_currentColor;
    return 1;
}

void CTBarColor::SetCurrentIndex(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // Unlike a click this sends no notification. Nor does it scroll: a slot out of view becomes
    // current without a pressed button.
    m_nCurrentSlot = slot;
    m_currentColor = s_palette[slot];
    PressCurrentSwatch();
}

void CTBarColor::ShowContextMenu(int x, int y)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_COLORBAR_MENU))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == NULL)
        return;
    char text[256];
    // The item at position 13, where the menu has one, and the four commands take their texts.
    if (LoadStringBuf(IDS_MENU_MACHINE_CODE, text, 256) > 0 && popup->GetMenuItemCount() > 13) {
        // A position that holds a submenu has the id -1 and is left as it is.
        UINT id = popup->GetMenuItemID(13);
        if (id != (UINT)-1)
            popup->ModifyMenu(13, MF_BYPOSITION | MF_STRING, id, text);
    }
    const UINT relabelled[][2] = {{ID_COLORBAR_EDIT_COLOR, IDS_COLORBAR_EDIT_COLOR},
                                  {ID_COLORBAR_EDIT_TEXTS, IDS_COLORBAR_EDIT_TEXTS},
                                  {ID_COLORBAR_LOAD_PAD, IDS_COLORBAR_LOAD_PAD},
                                  {ID_COLORBAR_SAVE_PAD, IDS_COLORBAR_SAVE_PAD}};
    for (const auto& r : relabelled)
        if (LoadStringBuf(r[1], text, 256) > 0 && text[0] != 0)
            popup->ModifyMenu(r[0], MF_BYCOMMAND | MF_STRING, r[0], text);
    if (activeChild() != NULL) {
        // The point arrives in screen coordinates, as the menu needs it, but hit testing works in
        // client coordinates.
        POINT point = {x, y};
        ScreenToClient(&point);
        int id = HitTestId(CPoint(point));
        int position = id > 0 ? CommandToIndex((UINT)id) : -1;
        // Kept in a member because the chosen command arrives later as a message of its own. It is
        // -1 away from the swatches, which greys the texts command and makes OnEditColorTexts do
        // nothing.
        m_nMenuSlot = slotAtPosition(position);
        popup->EnableMenuItem(ID_COLORBAR_EDIT_TEXTS,
                              MF_BYCOMMAND | (m_nMenuSlot >= 0 ? MF_ENABLED : MF_GRAYED));
    } else {
        for (UINT id = ID_COLORBAR_EDIT_COLOR; id <= ID_COLORBAR_SAVE_PAD; id++)
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    }
    // The bar is the menu's owner, so the chosen command reaches WindowProc with a zero lParam.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

void CTBarColor::OnSwatchDoubleClick()
{
    if (m_hWnd == NULL)
        return;
    // No point is passed in, so the place of the double click is taken from the cursor. Only a
    // swatch leads on to the edit command.
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    int id = HitTestId(CPoint(point));
    if (id >= (int)ID_COLOR_SWATCH_FIRST && id < (int)(ID_COLOR_SWATCH_FIRST + kSwatchButtons))
        SendMessage(WM_COMMAND, ID_COLORBAR_EDIT_COLOR, 0);
}

void CTBarColor::OnEditColor()
{
    if (activeChild() == NULL)
        return;
    if (CZuvoView* view = activeView())
        view->EditColorBarColor();
}

void CTBarColor::OnEditColorTexts()
{
    CZuvoDoc* doc = activeDocument();
    if (m_nMenuSlot < 0 || m_nMenuSlot >= kSlots || doc == NULL || doc->GetColorTable() == NULL)
        return;
    // A copy, because the member can change while the modal dialog runs its message loop.
    const int slot = m_nMenuSlot;
    CDlgColorEntry dialog;
    {
        // The reference lives only in this block; the colour table it points into may be gone once
        // the dialog closes.
        const ThreadColor& entry = doc->GetColorTable()[slot];
        dialog.m_strName = fieldString(entry.name, sizeof entry.name);
        dialog.m_strNumber = fieldString(entry.number, sizeof entry.number);
        dialog.m_strPantone = fieldString(entry.pantone, sizeof entry.pantone);
        dialog.m_strPrice = fieldString(entry.price, sizeof entry.price);
    }
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog may have outlived the design: look it up again.
    doc = activeDocument();
    if (doc == NULL || doc->GetColorTable() == NULL)
        return;
    ThreadColor& entry = doc->GetColorTable()[slot];
    struct Field {
        char* text;
        size_t size;
        const CString& value;
    } fields[] = {{entry.name, sizeof entry.name, dialog.m_strName},
                  {entry.number, sizeof entry.number, dialog.m_strNumber},
                  {entry.pantone, sizeof entry.pantone, dialog.m_strPantone},
                  {entry.price, sizeof entry.price, dialog.m_strPrice}};
    bool changed = false;
    // Only fields that differ are written, so pressing OK without an edit doesn't mark the design
    // as modified.
    for (const Field& f : fields)
        if (fieldString(f.text, f.size) != f.value) {
            copyText(f.text, f.size, f.value);
            changed = true;
        }
    if (changed)
        doc->SetModified(1);
}

BOOL CTBarColor::PromptPadFile(BOOL open, CString& path, CString& title)
{
    // The folder and the caption are passed to the dialog as plain pointers, so both buffers must
    // last until DoModal returns.
    char folder[kFilePathMax] = "";
    pathGetColorFolder(folder);
    char caption[256] = "";
    LoadStringBuf(open ? 18059 : 18060, caption, sizeof caption);
    CFileDialog dialog(open, open ? NULL : "clr", NULL,
                       OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT), kPadFilter, this);
    dialog.m_ofn.lpstrInitialDir = folder;
    // A null title keeps the dialog's standard caption when the string is missing.
    dialog.m_ofn.lpstrTitle = caption[0] != 0 ? caption : NULL;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    title = dialog.GetFileTitle();
    return TRUE;
}

namespace
{
// The folder of a file's path (without the file name and its separator).
CString folderOf(const CString& path)
{
    // Cuts at the last slash of either kind: C:\pads\a.clr gives C:\pads. A bare file name gives
    // an empty text, which the callers don't store as the last folder.
    const char* text = path;
    const char* last = NULL;
    for (const char* p = text; *p != 0; p++)
        if (*p == '\\' || *p == '/')
            last = p;
    return last != NULL ? CString(std::string(text, (size_t)(last - text)).c_str()) : CString();
}
} // namespace

// Reads a pad into the design and the palette and returns the number of colours. It returns 0,
// with design and palette unchanged, when there is no design or the file gives no colours.
int CTBarColor::LoadColorPad(const char* path)
{
    CZuvoDoc* doc = activeDocument();
    if (doc == NULL || doc->GetDesignData() == NULL)
        return 0;
    ThreadColor read[kSlots];
    memset(read, 0, sizeof read);
    int count = 0;
    if (!colorPadReadFile(path, read, kSlots, &count) || count < 1)
        return 0;
    for (int i = 0; i < count; i++)
        // The colour, and the name when the pad gives one; the other texts stay.
        dsgSetThreadColor(doc->GetDesignData(), i, &read[i]);
    doc->SetModified(1);
    // The design's entries are already set here, so whoever is notified by SetColors finds the new
    // colours in the design too.
    SetColors(read, count);
    if (activeChild() != NULL)
        if (CZuvoView* view = activeView()) {
            view->UpdateColorTable(0);
            view->Refresh();
        }
    return count;
}

void CTBarColor::OnLoadColorPad()
{
    CString path, title;
    if (!PromptPadFile(TRUE, path, title))
        return;
    // The folder is remembered only after a pad was really loaded.
    if (LoadColorPad(path) > 0) {
        CString folder = folderOf(path);
        if (!folder.IsEmpty())
            pathSetColorFolder(folder);
    }
}

void CTBarColor::OnSaveColorPad()
{
    CZuvoDoc* doc = activeDocument();
    if (doc == NULL || doc->GetDesignData() == NULL)
        return;
    CString path, title;
    if (!PromptPadFile(FALSE, path, title))
        return;
    // The design may have been closed or switched while the dialog was open, so it is looked up
    // again and the pointer from before isn't used.
    doc = activeDocument();
    if (doc == NULL || doc->GetDesignData() == NULL)
        return;
    if (SaveColorPad(path, dsgGetThreadColors(doc->GetDesignData())) == 0) {
        char text[256] = "";
        LoadStringBuf(18062, text, sizeof text);
        AfxMessageBox(text[0] != 0 ? text : "The color pad could not be written.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString folder = folderOf(path);
    if (!folder.IsEmpty())
        pathSetColorFolder(folder);
}
