/*
 * Each handler here passes its message to the edit control through Default() and then adds its own
 * drawing or judging; only the character handlers hold Default() back, which is how a key is
 * dropped. A typed character passes the field's format filter first and then the check at the
 * caret. Gaining the focus stores the text that Validate later measures the typed one against, so
 * that text must be taken before any judging. Leaving the field and pressing Enter both run
 * Validate, and a field in a main frame bar then reports to the active view.
 */
#include "interfacetool/stnumedit.h"

#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "interfacetool/barview.h"
#include "interfacetool/tbstitch.h"

// ---- CFlatEdit ----

BEGIN_MESSAGE_MAP(CFlatEdit, CEdit)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CFlatEdit::CFlatEdit()
{
    OnSysColorChange();
}

void CFlatEdit::OnSysColorChange()
{
    // The constructor calls this before a window exists, when there is no message to pass on and
    // only the colours are wanted.
    if (m_hWnd != NULL)
        Default();
    m_clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_clrFace = ::GetSysColor(COLOR_BTNFACE);
}

void CFlatEdit::drawFrame(bool hot)
{
    CDC* dc = GetDC();
    if (dc == NULL)
        return;
    CRect r;
    GetClientRect(&r);
    bool enabled = IsWindowEnabled() != FALSE;
    if (hot)
        dc->Draw3dRect(&r, m_clrShadow, m_clrHighlight);
    else
        dc->Draw3dRect(&r, m_clrFace, m_clrFace);
    CRect ring = r;
    ring.InflateRect(1, 1);
    if (enabled)
        dc->Draw3dRect(&ring, m_clrFace, m_clrFace);
    else
        dc->Draw3dRect(&ring, m_clrHighlight, m_clrHighlight);
    for (int grow = 2; grow <= 4; grow++) {
        ring = r;
        ring.InflateRect(grow, grow);
        dc->Draw3dRect(&ring, m_clrFace, m_clrFace);
    }
    // Over an enabled field the sunken edge moves one pixel outward: the client edge drawn above
    // returns to the face colour and the first ring takes the shadow and highlight. A disabled
    // field skips this step and keeps the sunken client edge inside a highlight ring.
    if (enabled && hot) {
        dc->Draw3dRect(&r, m_clrFace, m_clrFace);
        ring = r;
        ring.InflateRect(1, 1);
        dc->Draw3dRect(&ring, m_clrShadow, m_clrHighlight);
    }
    ReleaseDC(dc);
}

void CFlatEdit::OnPaint()
{
    // The control paints its text first, so the frame drawn afterwards is not painted over.
    Default();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    drawFrame(window.PtInRect(cursor) != FALSE);
}

void CFlatEdit::OnMouseMove(UINT, CPoint)
{
    Default();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // On a bar with fly-by prompts the field's prompt shows while the mouse is over it.
    CWnd* parent = GetParent();
    CControlBar* bar = parent != NULL && parent->IsKindOf(RUNTIME_CLASS(CControlBar)) &&
                               (((CControlBar*)parent)->GetBarStyle() & CBRS_FLYBY)
                           ? (CControlBar*)parent
                           : NULL;
    if (window.PtInRect(cursor)) {
        // Holding the capture means the hot frame already shows, so further moves inside cause no
        // repaint. The capture also brings in moves from outside the field, which is how its
        // leaving is noticed.
        if (::GetCapture() == m_hWnd)
            return;
        SetCapture();
        Invalidate(FALSE);
        if (bar != NULL)
            bar->showFlyBy(GetDlgCtrlID(), FALSE);
    } else {
        ::ReleaseCapture();
        Invalidate(TRUE);
        if (bar != NULL)
            bar->showFlyBy(-1);
    }
}

// ---- CNumEdit ----

BEGIN_MESSAGE_MAP(CNumEdit, CFlatEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CNumEdit::OnChar(UINT ch, UINT, UINT)
{
    // A point typed over a selection deletes it first, whatever becomes of the point.
    if (ch == '.' && GetSel() != 0)
        SendMessage(WM_CLEAR);
    // Backspace only removes text, so it skips the check for characters that add to the number.
    if (ch == VK_BACK) {
        Default();
        return;
    }
    CPoint caretPoint;
    ::GetCaretPos(&caretPoint);
    // The low word of the answer is the character index at the caret, the place where the new
    // character would go.
    int caret = LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(caretPoint.x, caretPoint.y)));
    CString text;
    GetWindowText(text);
    if (ch < 0x80 && numEditAcceptsChar(text, caret, (char)ch))
        Default();
}

// ---- CStNumEdit ----

BEGIN_MESSAGE_MAP(CStNumEdit, CNumEdit)
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CStNumEdit::SetRange(bool isFloat, double minimum, double maximum)
{
    m_range = {isFloat, minimum, maximum};
}

void CStNumEdit::SetRangeKind(int kind)
{
    NumEditRange range = numEditRangeOfKind(kind);
    SetRange(range.isFloat, range.minimum, range.maximum);
}

bool CStNumEdit::Validate()
{
    CString text;
    GetWindowText(text);
    char shown[64];
    NumEditVerdict verdict = numEditValidate(text, m_strTextAtFocus, m_range, shown, sizeof shown);
    // The text is replaced before the verdict is looked at, so a refusal changes the field too.
    SetWindowText(shown);
    switch (verdict) {
    case kNumEditUnchanged:
    case kNumEditAccepted:
        return true;
    case kNumEditClampedToMax:
    case kNumEditClampedToMin:
        // The range end now shown becomes the reference, so a later refusal cannot bring back the
        // old text from outside the range.
        m_strTextAtFocus = shown;
        return false;
    case kNumEditRejected:
        break;
    }
    appMessageBeep(MB_ICONQUESTION);
    if (CMainFrameLink* frame = mainFrameLink())
        frame->SetStatusTextId(kOutOfRangePrompt);
    return false;
}

void CStNumEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // A character stopped here leaves the selection alone, while a point that gets through clears
    // it in CNumEdit::OnChar. Codes from 0x80 pass here and are dropped there.
    if (ch < 0x80 && !numEditPassesField(m_range.isFloat, (char)ch))
        return;
    CNumEdit::OnChar(ch, repeat, flags);
}

void CStNumEdit::OnSetFocus(CWnd*)
{
    Default();
    GetWindowText(m_strTextAtFocus);
}

void CStNumEdit::OnKillFocus(CWnd*)
{
    // The control sends EN_KILLFOCUS to its parent from within Default(), so a bar's handler for
    // it runs before the Validate below.
    Default();
    Validate();
}

// ---- CTBStitchEdit ----

BEGIN_MESSAGE_MAP(CTBStitchEdit, CStNumEdit)
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

bool CTBStitchEdit::inMainFrameBar() const
{
    CWnd* bar = GetParent();
    CWnd* main = AfxGetMainWnd();
    if (bar == NULL || main == NULL || !bar->IsKindOf(RUNTIME_CLASS(CControlBar)))
        return false;
    return ((CControlBar*)bar)->m_pDockSite == main;
}

void CTBStitchEdit::OnKillFocus(CWnd* newWindow)
{
    CStNumEdit::OnKillFocus(newWindow);
    Validate();
    if (!inMainFrameBar())
        return;
    // The view is told whatever Validate returned, because the field by now shows the value it
    // keeps.
    if (CView* view = barsActiveView())
        view->SendMessage(kMsgParamCommitted, kParamCommitLeft, 0);
}

void CTBStitchEdit::OnKeyDown(UINT key, UINT, UINT)
{
    Default();
    if (key == VK_RETURN) {
        if (!Validate() || !inMainFrameBar())
            return;
        CView* view = barsActiveView();
        if (view == NULL)
            return;
        // Moving the focus runs OnKillFocus, so the view receives kParamCommitLeft first and
        // kParamCommitEnter after it. A refused value returned earlier and keeps the focus in the
        // field.
        view->SetFocus();
        view->SendMessage(kMsgParamCommitted, kParamCommitEnter, 0);
    } else if (key == VK_TAB) {
        CWnd* parent = GetParent();
        if (dynamic_cast<CTBStitch*>(parent) != NULL && inMainFrameBar())
            parent->SendMessage(WM_KEYDOWN, VK_TAB, 0);
    }
}
