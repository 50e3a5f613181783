// The tool boxes, option bars and colour bar of the main frame.
#include "interfacetool/toolbox.h"

#include "Zuvo/mainfrm.h"
#include "Zuvo/zuvodoc.h"
#include "Zuvo/zuvoview.h"
#include "commands/cmdzoom.h"
#include "elements/stitypes.h"
#include "files/designdata.h"
#include "interfacetool/core/zoomtext.h"
#include "interfacetool/dialogfont.h"
#include "interfacetool/paramset.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

IMPLEMENT_DYNAMIC(CTBox, CDudTBar)
IMPLEMENT_DYNAMIC(CTBoxMain, CTBox)
IMPLEMENT_DYNAMIC(CTBarColor, CTBox)

namespace
{
constexpr UINT kZoomBoxId = 17008;
constexpr UINT kSetBoxId = 17009;
constexpr UINT kZoomSlotBefore = 57664;
constexpr UINT kWholeDesignText = 16627;
constexpr UINT kSelectionText = 16628;
constexpr UINT kZoomRangeWarning = 18061;
constexpr int kDropDownHeight = 200;
// Combo-box texts the boxes read: zoom texts and set names (a set path is at most 259 characters).
constexpr int kBoxTextSize = 260;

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

bool CTBox::IsToggleCommand(UINT commandId)
{
    int count = 0;
    const int* toggles = tbarToggleCommandIds(&count);
    for (int i = 0; i < count; i++)
        if ((UINT)toggles[i] == commandId)
            return true;
    return false;
}

bool CTBox::IsKeptPressed(UINT commandId)
{
    return IsToggleCommand(commandId) || commandId == 17000 || commandId == 17101;
}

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

void CTBox::killHoldTimer()
{
    if (m_nPressTimer != 0)
        KillTimer(m_nPressTimer);
    m_nPressTimer = 0;
}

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
    m_bPopupArmed = 0;
    m_nLastCommand = -1;
    killHoldTimer();
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        m_nPressTimer = SetTimer(kHoldTimer, kHoldDelay, NULL);
}

void CTBox::OnTimer(UINT_PTR id)
{
    CDudTBar::OnTimer(id);
    if (m_nHotId == -1)
        return;
    m_nLastCommand = m_nHotId;
    if (id != kHoldTimer)
        return;
    killHoldTimer();
    m_bPopupArmed = 1;
    requestVariants();
}

void CTBox::OnMouseMove(UINT flags, CPoint point)
{
    CDudTBar::OnMouseMove(flags, point);
    if ((flags & MK_LBUTTON) == 0 || !m_bPopupArmed || m_nHotId == -1 || m_nHotId == m_nLastCommand)
        return;
    m_nLastCommand = m_nHotId;
    requestVariants();
}

void CTBox::OnLButtonUp(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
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
    CClientDC dc(this);
    const int count = GetCount();
    for (int i = 0; i < GetVariantCount(); i++) {
        const int position = GetVariantPositions()[i];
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

void CTBox::OnNcPaint()
{
    CDudTBar::OnNcPaint();
    if (!IsFloating())
        DrawBorder((m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0);
}

// ---------------------------------------------------------------------------------------------------------
// CTBoxMain

BEGIN_MESSAGE_MAP(CTBoxMain, CTBox)
ON_CBN_SELENDOK(kZoomBoxId, OnZoomSelEndOk)
ON_CBN_CLOSEUP(kSetBoxId, OnSetCloseUp)
END_MESSAGE_MAP()

CTBoxMain::CTBoxMain() : m_nZoomValue(-1) {}

BOOL CTBoxMain::CreateControls()
{
    const DWORD style = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
    if (!m_zoomBox.Create(style | CBS_DROPDOWN, CRect(0, 0, 0, 0), this, kZoomBoxId))
        return FALSE;
    HFONT font = uiGetDialogFont();
    m_zoomBox.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    const CString wholeText = loadString(kWholeDesignText), selectionText = loadString(kSelectionText);
    for (int i = 0; i < kZoomListCount; i++) {
        char text[kBoxTextSize] = "";
        zoomValueText(zoomListValue(i), wholeText, selectionText, text, sizeof text);
        m_zoomBox.AddString(text);
    }
    EnableZoomBox(FALSE);

    // Both slots are as wide as the widest zoom text and the drop button.
    int width = 0;
    {
        CClientDC dc(&m_zoomBox);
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
    width += ::GetSystemMetrics(SM_CXHTHUMB) + 5;

    auto place = [this](CComboBox& box, int index) {
        CRect slot;
        GetItemRect(index, &slot);
        box.SetWindowPos(NULL, slot.left, slot.top + 1, slot.Width(), kDropDownHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        box.ShowWindow(SW_SHOW);
    };
    int index = CommandToIndex(kZoomSlotBefore);
    if (index < 0)
        index = GetCount();
    InsertSeparator(index, 0, 0);
    InsertSeparator(index, width, kZoomBoxId);
    place(m_zoomBox, index);

    if (!m_setBox.Create(style | CBS_DROPDOWNLIST | CBS_SORT, CRect(0, 0, 0, 0), this, kSetBoxId))
        return FALSE;
    m_setBox.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    FillParamSetBox();
    InsertSeparator(GetCount(), 0, 0);
    InsertSeparator(GetCount(), width, kZoomBoxId);
    place(m_setBox, GetCount() - 1);
    ShowBar(TRUE);
    return TRUE;
}

BOOL CTBoxMain::ExchangeZoom(BOOL read)
{
    if (m_zoomBox.m_hWnd == NULL)
        return FALSE;
    const CString wholeText = loadString(kWholeDesignText), selectionText = loadString(kSelectionText);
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
        zoomValueText(value, wholeText, selectionText, text, sizeof text);
        m_zoomBox.SetWindowText(text);
        return TRUE;
    }
    CString warning;
    warning.Format(loadString(kZoomRangeWarning), kZoomPercentMin, kZoomPercentMax);
    AfxMessageBox(warning, MB_ICONWARNING | MB_OK);
    if (zoomValueText(m_nZoomValue, wholeText, selectionText, text, sizeof text))
        m_zoomBox.SetWindowText(text);
    return FALSE;
}

void CTBoxMain::EnableZoomBox(BOOL enable)
{
    if (m_zoomBox.m_hWnd != NULL)
        m_zoomBox.EnableWindow(enable);
}

void CTBoxMain::ApplyZoom(int value)
{
    CMainFrame* main = GetMainFrame();
    CZuvoView* view = main != NULL ? main->GetActiveZuvoView() : NULL;
    if (view == NULL)
        return;
    {
        CCmdZoom zoom(view);
        if (value == kZoomSelection)
            zoom.OnCommand(0, 17143);
        else if (value == kZoomWholeDesign)
            zoom.OnCommand(0, 17142);
        else
            zoom.OnCommand(value, 17148);
    }
    view->SetFocus();
    ::SetCursor(::LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
}

BOOL CTBoxMain::PreTranslateMessage(MSG* message)
{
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
    int index = m_zoomBox.GetCurSel();
    if (index < 0 || index >= kZoomListCount)
        return;
    m_nZoomValue = zoomListValue(index);
    ApplyZoom(m_nZoomValue);
}

namespace
{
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

void CTBoxMain::applySet(const CDefStiPara& set)
{
    CMainFrame* main = GetMainFrame();
    if (main == NULL)
        return;
    main->m_defaults = set;
    main->LoadStitchToolBarValues();
    defStiSyncCopy(&main->m_defaults);
}

void CTBoxMain::OnSetCloseUp()
{
    char text[kBoxTextSize] = "";
    m_setBox.GetWindowText(text, sizeof text);
    if (strcmp(text, kOnFileSetName) != 0) {
        const std::string previous = defStiGetSetName();
        CDefStiPara set;
        if (defStiSetSetName(text) && set.LoadFromFile(defStiGetSetPath())) {
            applySet(set);
            return;
        }
        // The file went or does not load: the set before stays current.
        defStiSetSetName(previous.c_str());
        FillParamSetBox();
        RestoreParamSet();
        return;
    }
    defStiSetSetName(kOnFileSetName);
    CMainFrame* main = GetMainFrame();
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
    if (set == NULL)
        return;
    m_setBox.SetCurSel(index);
    applySet(*set);
    defStiSetSetName(kOnFileSetName);
}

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

void CTBoxMain::RestoreParamSet()
{
    if (m_setBox.m_hWnd == NULL)
        return;
    // The current name is the title of the current path.
    CDefStiPara set;
    const int index = defStiGetSetName()[0] != 0 ? m_setBox.FindStringExact(-1, defStiGetSetName()) : CB_ERR;
    if (index == CB_ERR || m_setBox.SetCurSel(index) == CB_ERR || !set.LoadFromFile(defStiGetSetPath())) {
        set.ResetDefaults();
        FillParamSetBox();
    }
    CMainFrame* main = GetMainFrame();
    if (main != NULL)
        main->m_defaults = set;
}

// ---------------------------------------------------------------------------------------------------------
// CTBarColor

CTBarColor::CTBarColor() : m_nCurrentSlot(0)
{
    int count = 0;
    const uint32_t* defaults = palDefaultThreadColors(&count);
    for (int i = 0; i < 32; i++)
        m_colors[i] = i < count ? defaults[i] : 0;
    m_currentColor = m_colors[0];
}

void CTBarColor::SetColors(const ThreadColor* records, int count)
{
    if (records == NULL || count < 1 || count > 32)
        return;
    for (int i = 0; i < count; i++)
        m_colors[i] = records[i].rgb;
    m_currentColor = m_colors[m_nCurrentSlot];
}

int CTBarColor::SetCurrentColor(COLORREF colour)
{
    if (colour == m_currentColor)
        return 0;
    m_currentColor = colour;
    m_colors[m_nCurrentSlot] = colour;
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
    if (slot < 0 || slot >= 32)
        return;
    m_nCurrentSlot = slot;
    m_currentColor = m_colors[slot];
}
