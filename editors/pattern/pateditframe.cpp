// The design frame: the canvas with its rulers, scroll bars and buttons.
#include "editors/pattern/pateditframe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Zuvo/res/resource.h"
#include "Zuvo/services/stringload.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patlistmath.h"
#include "interfacetool/rulerbar.h"
#include "platform/decimal.h"
#include "platform/designoptions.h"
#include "platform/mfc/winapp.h"

namespace
{
// One flag for the whole program, kept as 0 or 1. layout, showChildren and OnPaint each read it
// anew, so after a change all three must run before the window agrees with it.
int rulersShown = 1;

// One pixel more than kRulerSide: the rulers take pixels 0 to 23, the black line from OnPaint runs
// along pixel 24, and the canvas starts at 25. The two constants have to change together.
const int kRulerMargin = 25;
const int kRulerSide = 24;
// Screen pixels for one millimetre at zoom 1, fixed at 96 per inch whatever the display reports,
// about 3.78. A width of 100 mm at zoom 2 is thus about 756 pixels.
const double kPixelsPerMm = 96 / 25.4;

// The tips of the six buttons, in the order of the frame's buttons table.
struct ButtonInfo {
    int id;
    UINT tip;
    int icon; // 0 the arrow icon, 1 the rulers and lock icon
    UINT align;
};
// OnCreate uses the result of GetButton for each id here without a null check, so a new row also
// needs a case there.
const ButtonInfo kButtons[] = {
    {kPatFrameRulers, 18080, 1, BS_TOP | BS_LEFT},  {kPatFrameUp, 18081, 0, BS_TOP | BS_LEFT},
    {kPatFrameDown, 18082, 0, BS_TOP | BS_CENTER},  {kPatFrameLock, 18083, 1, BS_TOP | BS_CENTER},
    {kPatFrameLeft, 18084, 0, BS_BOTTOM | BS_LEFT}, {kPatFrameRight, 18085, 0, BS_BOTTOM | BS_RIGHT},
};
} // namespace

// Goes up from the pane to the dialog, then down through the frame to the canvas by control id.
// FromHandlePermanent finds only a window that already has a lasting C++ object and makes no
// temporary one, and the class check guards the cast. A missing window at any step gives null.
CPatEditDesignWnd* patDialogCanvas(HWND pane)
{
    HWND parent = pane != NULL ? ::GetParent(pane) : NULL;
    HWND frame = parent != NULL ? ::GetDlgItem(parent, kPatFrameId) : NULL;
    HWND canvas = frame != NULL ? ::GetDlgItem(frame, kPatFrameCanvasId) : NULL;
    CWnd* w = canvas != NULL ? CWnd::FromHandlePermanent(canvas) : NULL;
    return w != NULL && w->IsKindOf(RUNTIME_CLASS(CPatEditDesignWnd)) ? (CPatEditDesignWnd*)w : NULL;
}

long long patScrollBarStep(CScrollBar* bar, UINT code, UINT thumb)
{
    // Positions are read from the bar itself, 32 bits wide.
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    bar->GetScrollInfo(&si);
    long long pos = si.nPos;
    switch (code) {
    case SB_LINELEFT:
        pos -= 10;
        break;
    case SB_LINERIGHT:
        pos += 10;
        break;
    case SB_PAGELEFT:
        pos -= (long long)si.nPage;
        break;
    case SB_PAGERIGHT:
        pos += (long long)si.nPage;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The scroll message carries only 16 bits of the thumb position, so the bar's own 32-bit
        // track position is handed over with it.
        pos = patThumbPosition(thumb, si.nTrackPos);
        break;
    // Other codes, such as the end of a scroll, keep the position; it is still clamped and set
    // again below.
    default:
        break;
    }
    // A bar with a page can't scroll to its maximum, only to the maximum less page minus one. With
    // range 0 to 449 and page 50 the last position is 449 - 49 = 400. The outer max keeps the
    // limit from falling below the minimum when the page is larger than the range.
    const long long page = si.nPage <= 1 ? 0 : (long long)si.nPage - 1;
    const long long hi = std::max<long long>(si.nMin, (long long)si.nMax - page);
    pos = std::min(std::max(pos, (long long)si.nMin), hi);
    bar->SetScrollPos((int)pos, TRUE);
    return pos;
}

BEGIN_MESSAGE_MAP(CPatEditFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_MESSAGE(kPatMsgSetPattern, OnSetPattern)
ON_MESSAGE(kPatMsgScrollRange, OnScrollRange)
ON_MESSAGE(kPatMsgStatus, OnStatus)
END_MESSAGE_MAP()

CPatEditFrameWnd::CPatEditFrameWnd()
    : m_pCanvas(NULL), m_pHRuler(NULL), m_pVRuler(NULL), m_pVBar(NULL), m_pHBar(NULL), m_nContentW(0),
      m_nContentH(0), m_nScrollX(0), m_nScrollY(0), m_pPattern(NULL), m_hArrowIcon(NULL), m_hToggleIcon(NULL)
{
}

// OnDestroy has already deleted these and set them to null when the window went through its normal
// end, so the deletes then do nothing. They count only for objects that OnDestroy did not reach.
CPatEditFrameWnd::~CPatEditFrameWnd()
{
    delete m_pCanvas;
    delete m_pHRuler;
    delete m_pVRuler;
    delete m_pHBar;
    delete m_pVBar;
}

int CPatEditFrameWnd::RulersShown()
{
    return rulersShown;
}

// Stores the flag only, any nonzero value as 1. No window is moved, shown or repainted here,
// unlike in the rulers button's handler.
void CPatEditFrameWnd::SetRulersShown(int shown)
{
    rulersShown = shown != 0;
}

CButton* CPatEditFrameWnd::GetButton(int id)
{
    switch (id) {
    case kPatFrameUp:
        return &m_up;
    case kPatFrameDown:
        return &m_down;
    case kPatFrameRulers:
        return &m_rulers;
    case kPatFrameLeft:
        return &m_left;
    case kPatFrameRight:
        return &m_right;
    case kPatFrameLock:
        return &m_lock;
    }
    return NULL;
}

// Makes the children with empty rectangles and lets layout place them once they exist. The tooltip
// control has to come before the button loop, which registers each button with it. Returning -1
// makes the creation of the frame fail.
int CPatEditFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    HINSTANCE res = AfxGetResourceHandle();
    m_hArrowIcon = (HICON)LoadImageA(res, MAKEINTRESOURCEA(IDI_PATTERN_ARROW), IMAGE_ICON, 0, 0, 0);
    m_hToggleIcon = (HICON)LoadImageA(res, MAKEINTRESOURCEA(IDI_PATTERN_RULER), IMAGE_ICON, 0, 0, 0);
    m_pHRuler = new CRulerBar;
    m_pHRuler->Create(this, kRulerHorizontal, 0);
    m_pVRuler = new CRulerBar;
    m_pVRuler->Create(this, kRulerVertical, 0);
    m_pCanvas = new CPatEditDesignWnd;
    const RECT none = {0, 0, 0, 0};
    // Without CS_DBLCLKS in its window class the canvas would get no double-click messages.
    if (!m_pCanvas->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Design Window", WS_CHILD | WS_VISIBLE, none,
                             this, kPatFrameCanvasId))
        return -1;
    m_pVBar = new CScrollBar;
    m_pVBar->Create(WS_CHILD | SBS_VERT, none, this, 0);
    m_pHBar = new CScrollBar;
    m_pHBar->Create(WS_CHILD | SBS_HORZ, none, this, 0);
    m_tips.Create(this);
    for (const ButtonInfo& b : kButtons) {
        CButton* button = GetButton(b.id);
        button->Create("", WS_CHILD | BS_PUSHBUTTON | BS_ICON | b.align, none, this, b.id);
        button->SetIcon(b.icon == 0 ? m_hArrowIcon : m_hToggleIcon);
        // The tip: the text cut to 79 characters and its terminator.
        char tip[80];
        LoadStringBuf(b.tip, tip, sizeof tip);
        m_tips.AddTool(button, tip);
    }
    layout();
    // No pattern is set yet, so bars, buttons and rulers stay hidden until message 1125 brings
    // one.
    showChildren(FALSE);
    m_tips.Activate(TRUE);
    SetFocus();
    return 0;
}

// Destroys each child window while its C++ object still exists, then deletes the objects. The
// pointers are set to null so that later calls, which test them, and the destructor find nothing
// to use or delete twice.
void CPatEditFrameWnd::OnDestroy()
{
    CWnd* children[] = {m_pHRuler, m_pVRuler, m_pHBar, m_pVBar, m_pCanvas};
    for (CWnd* w : children)
        if (w != NULL && w->m_hWnd != NULL)
            w->DestroyWindow();
    delete m_pHRuler;
    delete m_pVRuler;
    delete m_pHBar;
    delete m_pVBar;
    delete m_pCanvas;
    m_pHRuler = m_pVRuler = NULL;
    m_pHBar = m_pVBar = NULL;
    m_pCanvas = NULL;
    CWnd::OnDestroy();
}

// Reports the background as erased without painting it, so OnPaint has to cover whatever the
// children leave bare.
BOOL CPatEditFrameWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// Places every child from the client size. s is both the thickness of the bars and the side of the
// square buttons, o the room for the rulers. For a client area of 400 x 300 with s = 17 and rulers
// on, the canvas spans 25,25 to 383,283, three buttons fill the right edge from 25 to 76, and the
// vertical bar takes 76 to 283.
void CPatEditFrameWnd::layout()
{
    if (m_pCanvas == NULL)
        return;
    RECT c;
    GetClientRect(&c);
    const int L = c.left, T = c.top, R = c.right, B = c.bottom;
    const int s = GetSystemMetrics(SM_CYVSCROLL), o = rulersShown ? kRulerMargin : 0;
    struct Place {
        CWnd* w;
        int l, t, r, b;
    } places[] = {
        {m_pCanvas, L + o, T + o, R - s, B - s},           {m_pHRuler, L, T, R, T + kRulerSide},
        {m_pVRuler, L, T + kRulerSide, L + kRulerSide, B}, {&m_rulers, R - s, T + o, R, T + o + s},
        {&m_up, R - s, T + o + s, R, T + o + 2 * s},       {&m_down, R - s, T + o + 2 * s, R, T + o + 3 * s},
        {m_pVBar, R - s, T + o + 3 * s, R, B - s},         {&m_lock, L + o, B - s, L + o + s, B},
        {&m_left, L + o + s, B - s, L + o + 2 * s, B},     {&m_right, L + o + 2 * s, B - s, L + o + 3 * s, B},
        {m_pHBar, L + o + 3 * s, B - s, R - s, B},
    };
    // Children not yet created are skipped, and a client area too small for the buttons gives
    // sizes of 0 instead of negative ones.
    for (const Place& p : places)
        if (p.w != NULL && p.w->m_hWnd != NULL)
            p.w->MoveWindow(p.l, p.t, std::max(0, p.r - p.l), std::max(0, p.b - p.t), TRUE);
}

void CPatEditFrameWnd::showChildren(BOOL show)
{
    CWnd* children[] = {m_pVBar, m_pHBar, &m_up, &m_down, &m_rulers, &m_left, &m_right, &m_lock};
    for (CWnd* w : children)
        if (w != NULL && w->m_hWnd != NULL)
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The rulers need both a pattern and the program-wide flag; the other children follow the
    // pattern alone.
    const BOOL rulers = show && rulersShown;
    CWnd* rulerBars[] = {m_pHRuler, m_pVRuler};
    for (CWnd* w : rulerBars)
        if (w != NULL && w->m_hWnd != NULL)
            w->ShowWindow(rulers ? SW_SHOW : SW_HIDE);
}

void CPatEditFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    layout();
    CWnd* children[] = {m_pVBar, m_pHBar, m_pHRuler, m_pVRuler};
    for (CWnd* w : children)
        if (w != NULL && w->m_hWnd != NULL)
            w->Invalidate();
}

// With a pattern shown, only the corner between the two bars and the lines beside the rulers are
// left to paint; without one the whole area is filled.
void CPatEditFrameWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT c;
    GetClientRect(&c);
    const int s = GetSystemMetrics(SM_CYVSCROLL);
    if (m_pPattern != NULL) {
        RECT corner = {c.right - s, c.bottom - s, c.right, c.bottom};
        patFillRect(dc, GetSysColor(COLOR_BTNFACE), corner);
        if (rulersShown) {
            HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
            MoveToEx(dc, c.left + kRulerSide, c.bottom, NULL);
            LineTo(dc, c.left + kRulerSide, c.top + kRulerSide);
            LineTo(dc, c.right, c.top + kRulerSide);
            SelectObject(dc, old);
        }
    } else {
        patFillRect(dc, GetSysColor(COLOR_BTNFACE), c);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CPatEditFrameWnd::OnSetPattern(WPARAM index, LPARAM pattern)
{
    Invalidate();
    m_pPattern = (PatEditPattern*)pattern;
    // The canvas takes the pattern first, so the zoom and scroll read below are the values after
    // it has handled the message.
    if (m_pCanvas != NULL && m_pCanvas->m_hWnd != NULL)
        m_pCanvas->SendMessage(kPatMsgSetPattern, index, pattern);
    int cw = 0, ch = 0, sx = 0, sy = 0;
    const PatEditPattern* p = m_pPattern;
    if (p != NULL) {
        const double f = p->m_dZoom * kPixelsPerMm;
        // Size in millimetres times zoom and pixels per millimetre, plus 20 pixels. Without a
        // pattern all four values stay 0, which makes setUpScroll disable both bars.
        cw = patCanvasTrunc(p->m_dWidth * f) + 20;
        ch = patCanvasTrunc(p->m_dHeight * f) + 20;
        sx = patCanvasTrunc(p->m_dScrollX * f);
        sy = patCanvasTrunc(p->m_dScrollY * f);
    }
    showChildren(p != NULL);
    m_nContentW = cw;
    m_nContentH = ch;
    m_nScrollX = sx;
    m_nScrollY = sy;
    setUpScroll();
    return 0;
}

LRESULT CPatEditFrameWnd::OnScrollRange(WPARAM content, LPARAM scroll)
{
    if (m_pVBar == NULL || m_pHBar == NULL)
        return -1;
    // Each half is an unsigned 16-bit value, so sizes and positions sent this way lie between 0
    // and 65535. OnSetPattern works out its values directly and doesn't pass through this packing.
    m_nContentW = LOWORD(content);
    m_nContentH = HIWORD(content);
    m_nScrollX = LOWORD(scroll);
    m_nScrollY = HIWORD(scroll);
    setUpScroll();
    return 0;
}

void CPatEditFrameWnd::setUpScroll()
{
    if (m_pVBar == NULL || m_pHBar == NULL)
        return;
    RECT canvas = {0, 0, 0, 0};
    if (m_pCanvas != NULL && m_pCanvas->m_hWnd != NULL)
        m_pCanvas->GetClientRect(&canvas);
    struct Axis {
        CScrollBar* bar;
        int content, size, pos;
    } axes[] = {{m_pHBar, m_nContentW, canvas.right, m_nScrollX},
                {m_pVBar, m_nContentH, canvas.bottom, m_nScrollY}};
    for (const Axis& a : axes) {
        // The extra 49 makes up for the page of 50, so the last reachable position is exactly
        // content less canvas size: content 1000 in a canvas of 600 gives a maximum of 449 and a
        // last position of 400. Content that just fits disables the bar and leaves its old range
        // in place.
        if (a.content > a.size) {
            a.bar->EnableWindow(TRUE);
            SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, a.content - a.size + 49, 50, a.pos,
                             0};
            a.bar->SetScrollInfo(&si, TRUE);
        } else {
            a.bar->EnableWindow(FALSE);
        }
    }
    redrawRulers();
}

// Takes the origins from the canvas's own mapping of its pixel 1,1, so the rulers follow whatever
// the canvas shows. Design coordinates are in millimetres and are divided by 25.4 for inch rulers:
// 50.8 becomes 2. Without a pattern both rulers start at 0 with zoom 1.
void CPatEditFrameWnd::redrawRulers()
{
    if (m_pHRuler == NULL || m_pVRuler == NULL)
        return;
    const int inch = optIsInchUnit() ? 1 : 0;
    m_pHRuler->m_nUnit = m_pVRuler->m_nUnit = inch;
    const PatEditPattern* p = m_pCanvas != NULL ? m_pCanvas->GetPattern() : NULL;
    if (p != NULL) {
        CPointD at = m_pCanvas->DeviceToDesign(1, 1);
        m_pHRuler->m_dOrigin = inch ? at.x / 25.4 : at.x;
        m_pVRuler->m_dOrigin = inch ? at.y / 25.4 : at.y;
        m_pHRuler->m_dZoom = m_pVRuler->m_dZoom = p->m_dZoom;
    } else {
        m_pHRuler->m_dOrigin = m_pVRuler->m_dOrigin = 0;
        m_pHRuler->m_dZoom = m_pVRuler->m_dZoom = 1.0;
    }
    CRulerBar* rulers[] = {m_pHRuler, m_pVRuler};
    for (CRulerBar* r : rulers) {
        r->Redraw();
        r->Invalidate(FALSE);
    }
}

// Moves the bar first, then stores its pixel position in the pattern as millimetres free of zoom,
// and last has the canvas and one ruler follow. A position of 378 is about 100 mm at zoom 1 and 50
// mm at zoom 2.
void CPatEditFrameWnd::scroll(int which, UINT code, UINT thumb)
{
    CScrollBar* bar = which == SB_HORZ ? m_pHBar : m_pVBar;
    if (bar == NULL || m_pCanvas == NULL)
        return;
    const long long pos = patScrollBarStep(bar, code, thumb);
    PatEditPattern* p = m_pCanvas->GetPattern();
    // The negated test also turns away a zoom that is not a number; the divisions below need a
    // positive one.
    if (p == NULL || !(p->m_dZoom > 0))
        return;
    const double mm = pos / kPixelsPerMm / p->m_dZoom;
    if (which == SB_HORZ)
        p->m_dScrollX = mm;
    else
        p->m_dScrollY = mm;
    // The scroll position must be stored before these two messages. They are handled at once,
    // while the overview's redraw is posted and waits its turn in the queue.
    m_pCanvas->SendMessage(kPatMsgRenderPattern);
    m_pCanvas->SendMessage(kPatMsgRedrawWork);
    HWND overview = GetParent() != NULL ? ::GetDlgItem(GetParent()->m_hWnd, kPatOverviewId) : NULL;
    if (overview != NULL)
        ::PostMessageA(overview, kPatMsgRedrawWork, 0, 0);
    const int inch = optIsInchUnit();
    if (which == SB_HORZ && m_pHRuler != NULL) {
        // At position 0 and zoom 1 the ruler starts at -10 pixels, about -2.6 mm.
        const double origin = (pos - 10) / kPixelsPerMm / p->m_dZoom;
        m_pHRuler->m_dOrigin = inch ? origin / 25.4 : origin;
        m_pHRuler->Redraw();
        m_pHRuler->Invalidate(FALSE);
    } else if (which == SB_VERT && m_pVRuler != NULL) {
        // The vertical scale counts upwards, so its value at the top edge falls as the position
        // grows. With height 100, spacing 5 and zoom 1, position 9 gives 105.
        const double origin = p->m_dHeight + p->m_dSpacing - (pos - 9) / kPixelsPerMm / p->m_dZoom;
        m_pVRuler->m_dOrigin = inch ? origin / 25.4 : origin;
        m_pVRuler->Redraw();
        m_pVRuler->Invalidate(FALSE);
    }
}

void CPatEditFrameWnd::OnHScroll(UINT code, UINT thumb, CScrollBar*)
{
    scroll(SB_HORZ, code, thumb);
}

void CPatEditFrameWnd::OnVScroll(UINT code, UINT thumb, CScrollBar*)
{
    scroll(SB_VERT, code, thumb);
}

// Passes the text on to the dialog first, even when it is null, then reads "x,y" from it to move
// the marks on both rulers. A null text leaves the marks where they were.
LRESULT CPatEditFrameWnd::OnStatus(WPARAM text, LPARAM other)
{
    if (GetParent() != NULL)
        GetParent()->SendMessage(kPatMsgStatus, text, other);
    if (text == 0 || m_pCanvas == NULL || m_pHRuler == NULL || m_pVRuler == NULL)
        return 0;
    const char* t = (const char*)text;
    // Without a comma y stays 0.
    double x = decimalValue(t), y = 0;
    const char* comma = std::strchr(t, ',');
    if (comma != NULL)
        y = decimalValue(comma + 1);
    // The text is in the unit shown to the user, while the canvas maps millimetres: "2,1" in
    // inches becomes 50.8 and 25.4.
    if (optIsInchUnit()) {
        x *= 25.4;
        y *= 25.4;
    }
    CPoint at = m_pCanvas->DesignToDevice(x, y);
    m_pHRuler->m_nMark = at.x - 1;
    m_pVRuler->m_nMark = at.y - 1;
    m_pHRuler->Redraw();
    m_pVRuler->Redraw();
    m_pHRuler->Invalidate(FALSE);
    m_pVRuler->Invalidate(FALSE);
    return 0;
}

BOOL CPatEditFrameWnd::PreTranslateMessage(MSG* msg)
{
    // The tooltip control sees the mouse only through the messages relayed here; the handle test
    // covers messages that arrive before it is created.
    if (m_tips.m_hWnd != NULL)
        m_tips.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

BOOL CPatEditFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Relies on the six button ids being consecutive, with kPatFrameLeft the lowest and
    // kPatFrameLock the highest.
    if (id >= kPatFrameLeft && id <= kPatFrameLock && HIWORD(wParam) == BN_CLICKED) {
        onButton(id);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CPatEditFrameWnd::onButton(int id)
{
    // Takes the focus back from the clicked button, then removes the default-button look that a
    // dialog gives to a focused push button.
    SetFocus();
    if (CButton* b = GetButton(id))
        b->SetButtonStyle(BS_PUSHBUTTON, TRUE);
    if (m_pCanvas == NULL)
        return;
    switch (id) {
    case kPatFrameLeft:
        m_pCanvas->ShiftNeedleRows(VK_LEFT);
        break;
    case kPatFrameRight:
        m_pCanvas->ShiftNeedleRows(VK_RIGHT);
        break;
    case kPatFrameUp:
        m_pCanvas->ShiftNeedleRows(VK_UP);
        break;
    case kPatFrameDown:
        m_pCanvas->ShiftNeedleRows(VK_DOWN);
        break;
    case kPatFrameLock:
        m_pCanvas->ToggleLock();
        break;
    case kPatFrameRulers: {
        const int show = !rulersShown;
        POINT pt;
        GetCursorPos(&pt);
        // The rulers push this button down by 25 pixels or let it back up, so the pointer is moved
        // 24 pixels the same way to stay with it.
        SetCursorPos(pt.x, pt.y + (show ? 24 : -24));
        // Has to be set before layout, which reads the flag to place the canvas and the buttons.
        rulersShown = show;
        m_pHRuler->ShowWindow(show ? SW_SHOW : SW_HIDE);
        m_pVRuler->ShowWindow(show ? SW_SHOW : SW_HIDE);
        layout();
        Invalidate();
        break;
    }
    }
}
