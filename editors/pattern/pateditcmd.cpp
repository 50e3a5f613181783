// The pattern editor's command interface and its four family bases.
#include "editors/pattern/pateditcmd.h"

#include <windows.h>

#include <commctrl.h>

#include <cmath>

#include "Zuvo/services/stringload.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/pateditwnd.h"
#include "elements/element.h"
#include "platform/designoptions.h"

IMPLEMENT_SERIAL(CPatEditCmd, CObject, 1)
IMPLEMENT_SERIAL(CPatEditCmd2, CPatEditCmd, 1)
IMPLEMENT_SERIAL(CPatEditCmd3, CPatEditCmd, 1)
IMPLEMENT_SERIAL(CPatEditCmd4, CPatEditCmd, 1)
IMPLEMENT_SERIAL(CPatEditCmd5, CPatEditCmd, 1)

CPatEditCmd::CPatEditCmd() = default;

// Both pointers may be null, and the operations test them before use. m_idle starts at 1, so moves
// and releases do not count until a press is accepted.
CPatEditCmd::CPatEditCmd(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : m_id(id), m_canvas(canvas), m_pattern(pattern)
{
}

CPatEditCmd::~CPatEditCmd() = default;

bool CPatEditCmd::Editable() const
{
    return m_pattern && !m_pattern->m_nLocked;
}

int CPatEditCmd::Allows(int)
{
    if (!m_pattern)
        return 0;
    // An allocated but empty temporary list counts as no previews. The command id plays no part in
    // the answer.
    const bool noTemp = !m_pattern->m_pTemp || m_pattern->m_pTemp->IsEmpty();
    return (noTemp && m_pattern->m_pending.GetSize() == 0) ? 1 : 0;
}

int CPatEditCmd::OnLButtonDown(UINT, const CPointD&)
{
    if (!Editable())
        return 0;
    m_idle = 0;
    return 1;
}

int CPatEditCmd::OnLButtonUp(UINT, const CPointD&)
{
    return (Editable() && !m_idle) ? 1 : 0;
}

int CPatEditCmd::OnLButtonDblClk(UINT flags, const CPointD& point)
{
    // The qualified call bypasses virtual dispatch, so a double click does not run a subclass's
    // own OnLButtonUp.
    return CPatEditCmd::OnLButtonUp(flags, point);
}

int CPatEditCmd::OnMouseMove(UINT, const CPointD& point)
{
    if (!Editable())
        return 0;
    // The position is shown even before a press; only the return value depends on m_idle.
    // ShowStatus goes through the virtual FormatStatus, so a subclass's texts appear here too.
    ShowStatus(&point, nullptr);
    SendToCanvas(kPatMsgRedrawWork);
    return m_idle ? 0 : 1;
}

int CPatEditCmd::OnRButton(UINT, const CPointD&)
{
    return Editable() ? 1 : 0;
}

int CPatEditCmd::OnKey(UINT, UINT)
{
    return 1;
}

int CPatEditCmd::Commit()
{
    if (m_pattern)
        m_pattern->PushUndo();
    return 0;
}

int CPatEditCmd::FormatPoint(const CPointD& value, CString& text) const
{
    const int inch = optIsInchUnit() ? 1 : 0;
    // Values are held in millimetres and converted only for display: (50.8, 12.7) reads "2.000,
    // 0.500" in inches.
    if (inch)
        text.Format("%0.3lf, %0.3lf", value.x / 25.4, value.y / 25.4);
    else
        text.Format("%0.2lf, %0.2lf", value.x, value.y);
    return inch;
}

int CPatEditCmd::FormatStatus(const CPointD* point, const void*, CString& first, CString& second)
{
    first = "";
    second = "";
    if (point)
        return FormatPoint(*point, first);
    return optIsInchUnit() ? 1 : 0;
}

int CPatEditCmd::FormatWithOffset(const CPointD* point, const CPointD* to, CString& first, CString& second,
                                  const CPointD* from)
{
    // The qualified call is essential: overrides of FormatStatus call this method, and a virtual
    // call would recurse without end. With the anchor at (10, 5) and `to` at (12.5, 4), the second
    // text in millimetres is "2.50, -1.00".
    const int inch = CPatEditCmd::FormatStatus(point, nullptr, first, second);
    if (to)
        FormatPoint(*to - (from ? *from : m_anchor), second);
    return inch;
}

void CPatEditCmd::SendToCanvas(UINT message)
{
    if (m_canvas && m_canvas->GetSafeHwnd())
        m_canvas->SendMessage(message);
}

void CPatEditCmd::ShowStatus(const CPointD* point, const void* extra)
{
    CString first, second;
    FormatStatus(point, extra, first, second);
    SendStatus(first, second);
}

// Passes raw pointers into the two strings, which ShowStatus destroys on return, so a receiver
// must copy any text it wants to keep.
void CPatEditCmd::SendStatus(const CString& first, const CString& second)
{
    if (m_canvas && m_canvas->GetSafeHwnd())
        m_canvas->SendToFrame(kPatMsgStatus, reinterpret_cast<WPARAM>(static_cast<LPCSTR>(first)),
                              reinterpret_cast<LPARAM>(static_cast<LPCSTR>(second)));
}

void CPatEditCmd::SetCanvasCursor(int cursorId)
{
    if (m_canvas)
        m_canvas->SetCursorId(cursorId);
}

// Divides pixels by pixels per millimetre and then by the zoom, so the threshold stays the same on
// screen: 4 pixels at scale 4 and zoom 2 give 0.5 mm. A missing pattern or a zoom not above 0
// counts as zoom 1, which avoids dividing by zero.
double CPatEditCmd::DragThreshold() const
{
    const double zoom = (m_pattern && m_pattern->m_dZoom > 0.0) ? m_pattern->m_dZoom : 1.0;
    return GetSystemMetrics(SM_CXDRAG) / CPatEditDesignWnd::ScreenScale() / zoom;
}

bool CPatEditCmd::BeyondDrag(const CPointD& point) const
{
    const double t = DragThreshold();
    // The area is a square around the anchor, and a move of exactly the threshold already counts
    // as a drag.
    return std::fabs(point.x - m_anchor.x) >= t || std::fabs(point.y - m_anchor.y) >= t;
}

// ---- CPatEditCmd2 ----

CPatEditCmd2::CPatEditCmd2(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd(id, canvas, pattern)
{
}

int CPatEditCmd2::OnRButton(UINT flags, const CPointD& point)
{
    const int result = CPatEditCmd::OnRButton(flags, point);
    // Here the mere existence of the temporary list refuses the click, even if it is empty, unlike
    // the test in Allows.
    return (m_pattern && m_pattern->m_pTemp) ? 0 : result;
}

int CPatEditCmd2::FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second)
{
    // The untyped `extra` is read as a CPointD, so callers must pass the address of one or null;
    // null leaves the second text empty.
    return FormatWithOffset(point, static_cast<const CPointD*>(extra), first, second);
}

void CPatEditCmd2::ShowHint(const char* text)
{
    HWND canvas = m_canvas ? m_canvas->GetSafeHwnd() : NULL;
    // The dialog is two parents above the canvas, and its status bar is found by window class
    // among the direct children. If any link is absent, the hint is silently dropped.
    HWND dialog = canvas ? GetParent(GetParent(canvas)) : NULL;
    HWND bar = dialog ? FindWindowExA(dialog, NULL, STATUSCLASSNAMEA, NULL) : NULL;
    if (!bar)
        return;
    SendMessageA(bar, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>(text ? text : ""));
    UpdateWindow(bar);
}

void CPatEditCmd2::ShowHintString(UINT stringId)
{
    char text[256];
    // A local buffer is enough because ShowHint sends the text synchronously.
    LoadStringBuf(stringId, text, sizeof text);
    ShowHint(text);
}

// ---- CPatEditCmd3 ----

CPatEditCmd3::CPatEditCmd3(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd(id, canvas, pattern)
{
    if (m_pattern) {
        m_pattern->m_nHandleMode = 0;
        // The flags are cleared before the needles are collected, so that the collection does not
        // pick up needles flagged earlier.
        m_pattern->SetAllNeedleFlags(0);
        m_pattern->CollectSelectedNeedles();
    }
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
}

CPatEditCmd3::~CPatEditCmd3()
{
    if (m_pattern) {
        m_pattern->ClearTempElements();
        m_pattern->m_nCanvasFlag = 0;
    }
    // Only the pointer is dropped; the rubber band belongs to the pattern's temporary list, and
    // deleting it here would free it twice.
    m_temp = nullptr;
}

int CPatEditCmd3::Allows(int)
{
    return 1;
}

int CPatEditCmd3::OnLButtonDown(UINT flags, const CPointD& point)
{
    // The base call must come first: it refuses a missing or locked pattern, which makes the
    // unchecked uses of m_pattern below valid.
    if (!CPatEditCmd::OnLButtonDown(flags, point))
        return 0;
    m_pattern->m_nHandleMode = 0;
    m_pattern->SelectAllElements(0);
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
    return 1;
}

int CPatEditCmd3::OnKey(UINT virtualKey, UINT)
{
    return virtualKey == VK_ESCAPE ? 0 : 1;
}

void CPatEditCmd3::OnElementCreated(CElement* element)
{
    if (!m_pattern || !element)
        return;
    // The element is marked before the selection is rebuilt, so that the rebuild can take it in.
    element->SetSelected(TRUE);
    m_pattern->RebuildSelection(TRUE);
}

// ---- CPatEditCmd4 ----

CPatEditCmd4::CPatEditCmd4(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd(id, canvas, pattern)
{
    m_idle = 0; // the first release counts without a press on the canvas
    if (m_pattern) {
        // Stays set until the destructor lowers it, so this command must be deleted before another
        // one raises the flag for itself.
        m_pattern->m_nCanvasFlag = 1;
        m_pattern->m_nHandleMode = 0;
        m_pattern->SelectAllElements(0);
        m_pattern->SetAllNeedleFlags(0);
        m_pattern->CollectSelectedNeedles();
    }
    SendToCanvas(kPatMsgRenderPattern);
    SendToCanvas(kPatMsgRedrawWork);
}

CPatEditCmd4::~CPatEditCmd4()
{
    if (m_pattern)
        m_pattern->m_nCanvasFlag = 0;
}

// ---- CPatEditCmd5 ----

CPatEditCmd5::CPatEditCmd5(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern)
    : CPatEditCmd(id, canvas, pattern)
{
}

CPatEditCmd5::~CPatEditCmd5()
{
    // The constructor does not raise this flag; clearing it here ends any busy state left from the
    // command's lifetime.
    if (m_pattern)
        m_pattern->m_nCanvasFlag = 0;
}

int CPatEditCmd5::FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second)
{
    return FormatWithOffset(point, static_cast<const CPointD*>(extra), first, second);
}
