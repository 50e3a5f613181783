#include "stitchtool/cmdstiplay.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/docview/zuvoviewreal.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/toolbox.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"
#include "stitches/collectstitches.h"
#include "stitches/stitch.h"
#include "stitchtool/playwnd.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_SERIAL(CCmdStiViewPlay, CCmd3, 1)

namespace
{
const int kPlayViewMode = 1;
const WORD kViewingFlags = 11;
const WORD kStitchesOnly = 2; // display mode: stitches shown, outlines hidden
const WORD kAllStitchObjects = 256;
const UINT_PTR kAutoPlayTimerId = 100;
const UINT_PTR kRepeatTimerId = 103;
const UINT kRepeatInterval = 500; // ms
const DWORD kMarkerBit = 0x40000000;
const int kMarkerHalf = 4;  // pixels around a marked point that are repainted
const int kDirtyMargin = 3; // pixels added around a step's range

// One play at a time: the command the timer procedures and the play window drive, and the speed
// auto-play runs at.
CCmdStiViewPlay* current = NULL;
int playSpeed = 0;

// The held button of the option bar: its command id, the repeat timer (0 when none), the bar's
// window and the procedure it had before the play subclassed it.
struct HeldButton {
    UINT id = 0;
    UINT_PTR timer = 0;
    HWND bar = NULL;
    WNDPROC previous = NULL;
};
HeldButton held;

int pointCount(CElement* element)
{
    CPly* ply = DYNAMIC_DOWNCAST(CPly, element);
    return ply != NULL ? ply->CPly::GetKnotCount() : 0;
}

void setShown(CElement* element, bool shown)
{
    element->SetSelectable(shown ? TRUE : FALSE);
}

void CALLBACK autoPlayTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (current == NULL)
        return;
    UINT id =
        playSpeed <= 2 ? ID_PLAY_FORWARD_100 : (playSpeed <= 4 ? ID_PLAY_FORWARD_10 : ID_PLAY_FORWARD_1);
    current->OnCommand(0, id);
}

void stopRepeat(HWND bar)
{
    if (held.timer != 0)
        ::KillTimer(bar, held.timer);
    held.timer = 0;
}

void startRepeat(HWND bar)
{
    stopRepeat(bar);
    playWndSetPaused(1);
    held.timer = ::SetTimer(bar, kRepeatTimerId, kRepeatInterval, NULL);
}

// The command of the button under the client point, among the buttons from index 1 on (the
// play-window button never repeats); 0 over none.
UINT repeatableButtonAt(HWND window, POINT point)
{
    CDudTBar* bar = DYNAMIC_DOWNCAST(CDudTBar, CWnd::FromHandlePermanent(window));
    if (bar == NULL)
        return 0;
    for (int i = 1; i < bar->GetCount(); i++) {
        RECT rect;
        bar->GetButtonRect(i, &rect);
        UINT id = bar->GetItemID(i);
        if (id != 0 && ::PtInRect(&rect, point))
            return id;
    }
    return 0;
}

bool insideClient(HWND window, POINT point)
{
    RECT client;
    return ::GetClientRect(window, &client) && ::PtInRect(&client, point);
}
} // namespace

CCmdStiViewPlay::CCmdStiViewPlay()
    : m_pStitches(NULL), m_pRefs(NULL), m_wSavedStyle(0), m_wSavedDisplay(0), m_nTimer(0), m_nTotal(0),
      m_nPosition(0)
{
}

CCmdStiViewPlay::CCmdStiViewPlay(CZuvoView* owner, int realistic)
    : CCmd3(owner), m_pStitches(NULL), m_pRefs(NULL), m_wSavedStyle(0), m_wSavedDisplay(0), m_nTimer(0),
      m_nTotal(0), m_nPosition(0)
{
    current = this;
    if (view == NULL)
        return;
    view->SetViewMode(kPlayViewMode);
    view->SetViewFlags(kViewingFlags);
    CZuvoDoc* doc = view->GetDocument();
    m_pStitches = doc != NULL ? doc->GetStiList() : NULL;
    buildReferences();
    if (doc != NULL)
        doc->MakeStitchesUnselectable();
    m_wSavedDisplay = view->GetDisplayMode();
    view->SetDisplayMode(kStitchesOnly);
    m_wSavedStyle = view->GetStitchFilter();
    view->SetStitchFilter(kAllStitchObjects);
    if (realistic)
        view->ShowRealisticImage();
    view->EraseCrossCursor();
    view->Refresh();
    view->SetCrossHidden(1);
    attachOptionBar();
    playWndOpen(GetMainFrame(), this);
}

CCmdStiViewPlay::~CCmdStiViewPlay()
{
    if (view != NULL) {
        ClearFeedbackList();
        if (m_pRefs != NULL) {
            m_pRefs->DeleteAll();
            delete m_pRefs;
            m_pRefs = NULL;
        }
        // The timer would otherwise tick into a deleted command: stopped here whatever the play
        // window does when it closes.
        StopAutoPlay();
        playWndClose();
        detachOptionBar();
        if (RealisticOverlay* overlay = (RealisticOverlay*)view->GetRealisticImage()) {
            FreeRealisticOverlay(overlay);
            view->SetRealisticImage(NULL);
            BYTE rgb[768];
            const COLORREF* table = view->GetColorTable();
            for (int i = 0; i < 256; i++) {
                rgb[3 * i] = GetRValue(table[i]);
                rgb[3 * i + 1] = GetGValue(table[i]);
                rgb[3 * i + 2] = GetBValue(table[i]);
            }
            for (CDC* dc : {view->GetDesignDC(), view->GetCompositionDC()})
                if (dc != NULL && dc->m_hDC != NULL)
                    dibSetDcColorTable(dc->m_hDC, 0, 256, rgb);
        }
        view->SetCrossHidden(0);
        view->SetViewMode(0);
        view->SetDisplayMode(m_wSavedDisplay);
        view->SetStitchFilter(m_wSavedStyle);
        if (CZuvoDoc* doc = view->GetDocument()) {
            // The stitch objects come back by their layers, then the display and filter decide.
            doc->RefreshStitchSelectable();
            doc->RebuildSelection();
        }
        // The played position no longer stands in the message pane.
        ShowPromptText("");
        view->Refresh();
    }
    if (current == this)
        current = NULL;
}

CCmdStiViewPlay* CCmdStiViewPlay::GetCurrent()
{
    return current;
}

// --- References ----------------------------------------------------------------------------------

void CCmdStiViewPlay::buildReferences()
{
    if (m_pStitches == NULL || m_pStitches->IsEmpty())
        return;
    CDudList* played = CollectStitchObjects(m_pStitches, FALSE);
    if (played == NULL)
        return;
    m_pRefs = new CDudList;
    for (POSITION pos = played->GetHeadPosition(); pos != NULL;) {
        CElement* stitch = (CElement*)played->GetNext(pos);
        m_nTotal += pointCount(stitch);
        CRef* ref = new CRef(stitch);
        ref->SetColor(stitch->GetColor());
        ref->SetStart(0);
        ref->SetSpan(0);
        setShown(ref, false);
        m_pRefs->AddTail(ref);
        view->AddFeedbackElement(ref);
    }
    played->RemoveAll();
    delete played;
    if (m_pRefs->IsEmpty()) {
        delete m_pRefs;
        m_pRefs = NULL;
    }
    m_nPosition = 0;
}

void CCmdStiViewPlay::updateReferences()
{
    if (m_pRefs == NULL)
        return;
    int k = m_nPosition + 1;
    for (POSITION pos = m_pRefs->GetHeadPosition(); pos != NULL;) {
        CRef* ref = (CRef*)m_pRefs->GetNext(pos);
        int c = pointCount(ref->GetTarget());
        if (c < k) {
            ref->SetSpan(c - 1);
            setShown(ref, true);
            k -= c;
        } else if (k > 0) {
            ref->SetSpan(k - 1);
            setShown(ref, true);
            k = 0;
        } else {
            setShown(ref, false);
        }
    }
}

CEleGroup* CCmdStiViewPlay::rangeGroup(int a, int b)
{
    if (m_pRefs == NULL || a < 0 || b < a)
        return NULL;
    int n = b - a + 1;
    POSITION pos = m_pRefs->GetHeadPosition();
    CRef* ref = NULL;
    int c = 0;
    while (pos != NULL) {
        ref = (CRef*)m_pRefs->GetNext(pos);
        c = pointCount(ref->GetTarget());
        if (a < c)
            break;
        a -= c;
        ref = NULL;
    }
    if (ref == NULL)
        return NULL;
    CEleGroup* group = new CEleGroup;
    while (n > 0) {
        CRef* clone = (CRef*)ref->Clone(NULL);
        clone->SetStart(a);
        setShown(clone, true);
        if (n < c - a) {
            clone->SetSpan(n - 1);
            group->AddMember(clone);
            break;
        }
        clone->SetSpan(c - a);
        group->AddMember(clone);
        n -= c - a;
        a = 0;
        if (pos == NULL)
            break;
        ref = (CRef*)m_pRefs->GetNext(pos);
        c = pointCount(ref->GetTarget());
    }
    return group;
}

// --- Steps ---------------------------------------------------------------------------------------

void CCmdStiViewPlay::forward(int steps)
{
    if (m_nPosition == m_nTotal - 1 && m_nTimer != 0)
        StopAutoPlay();
    if (m_pRefs == NULL || m_nPosition < 0 || m_nPosition > m_nTotal - 1)
        return;
    int old = m_nPosition;
    m_nPosition = std::min(old + steps, m_nTotal - 1);
    CEleGroup* group = rangeGroup(old, m_nPosition);
    if (group == NULL)
        return;
    updateReferences();
    group->ComputeBoundingBox();
    CRect area(0, 0, 0, 0);
    if (CRect* dirty = AddDirtyElement(group))
        area = *dirty;
    area.InflateRect(kDirtyMargin, kDirtyMargin);
    // Only the new stretch is drawn over what the composition buffer shows already.
    CDudList* feedback = view->GetFeedbackList();
    CDudList shown;
    shown.AddTail(feedback);
    feedback->RemoveAll();
    feedback->AddTail(group->GetMemberList());
    DrawFeedback(&area);
    feedback->RemoveAll();
    feedback->AddTail(&shown);
    showPositionText(group);
    delete group;
}

void CCmdStiViewPlay::back(int steps)
{
    if (m_pRefs == NULL || m_nPosition < 0 || m_nPosition > m_nTotal - 1)
        return;
    int old = m_nPosition;
    m_nPosition = std::max(old - steps, 0);
    CEleGroup* group = rangeGroup(m_nPosition, old);
    // The thread image keeps every stitch sewn into it: it starts again from the bare fabric, and
    // the feedback drawn below sews the stitches up to the position.
    if (view->GetRealisticImage() != NULL)
        view->ShowRealisticImage();
    updateReferences();
    CRect area(0, 0, 0, 0);
    if (group != NULL) {
        group->ComputeBoundingBox();
        if (CRect* dirty = AddDirtyElement(group))
            area = *dirty;
    }
    // The stitches after the position disappear with the feedback drawn anew over the design.
    RestoreBackBuffer();
    area.InflateRect(kDirtyMargin, kDirtyMargin);
    DrawFeedback(&area);
    showPositionText(group);
    delete group;
}

void CCmdStiViewPlay::showPositionText(CEleGroup* group)
{
    if (group == NULL || !group->IsKindOf(RUNTIME_CLASS(CEleGroup)) || m_pRefs == NULL)
        return;
    // The object that holds the position, and the points of the played objects before it.
    CElement* target = NULL;
    int before = 0;
    for (POSITION pos = m_pRefs->GetHeadPosition(); pos != NULL;) {
        CRef* ref = (CRef*)m_pRefs->GetNext(pos);
        int c = pointCount(ref->GetTarget());
        if (m_nPosition < before + c) {
            target = ref->GetTarget();
            break;
        }
        before += c;
    }
    if (target == NULL)
        return;
    // A member of a lettering object is not in the document's list: order 0.
    int order = m_pStitches != NULL ? m_pStitches->IndexOf(target) + 1 : 0;
    char type[200] = {};
    GetStitchTypeText(target, type, sizeof type);
    char text[400];
    snprintf(text, sizeof text, "Order : %d, \"%c%s\",  Stitches :  %d [%d]", order, ' ', type,
             m_nPosition - before + 1, pointCount(target));
    ShowPromptText(text);
}

void CCmdStiViewPlay::toggleMarker()
{
    if (m_pRefs == NULL || m_nPosition < 0)
        return;
    // The position counts over the played objects (the members of a lettering object each on
    // their own), so the point is found through the references.
    int p = m_nPosition;
    CStitch* stitch = NULL;
    for (POSITION pos = m_pRefs->GetHeadPosition(); pos != NULL;) {
        CRef* ref = (CRef*)m_pRefs->GetNext(pos);
        int c = pointCount(ref->GetTarget());
        if (c - 1 >= p) {
            stitch = DYNAMIC_DOWNCAST(CStitch, ref->GetTarget());
            break;
        }
        p -= c;
    }
    if (stitch == NULL || stitch->GetAttributes() == NULL || stitch->GetKnotArray() == NULL)
        return;
    stitch->SetAttribute(p, stitch->GetAttribute(p) ^ kMarkerBit);
    CPoint c = view->GetMapping()->DesignToClient(stitch->GetKnotArray()[p]);
    CRect area(c.x - kMarkerHalf, c.y - kMarkerHalf, c.x + kMarkerHalf, c.y + kMarkerHalf);
    RestoreBackBuffer();
    DrawFeedback(&area);
}

int CCmdStiViewPlay::Rewind()
{
    m_nPosition = 0;
    StopAutoPlay();
    if (m_pRefs != NULL)
        for (POSITION pos = m_pRefs->GetHeadPosition(); pos != NULL;) {
            CRef* ref = (CRef*)m_pRefs->GetNext(pos);
            ref->SetStart(0);
            ref->SetSpan(0);
            setShown(ref, false);
        }
    if (view != NULL)
        view->Refresh();
    ShowPromptText("");
    return 0;
}

// --- Auto-play -----------------------------------------------------------------------------------

int CCmdStiViewPlay::StartAutoPlay(int speed)
{
    StopAutoPlay();
    if (m_pRefs == NULL)
        return -1;
    current = this;
    playSpeed = speed;
    // Speed 1 to 5 waits 20, 50, 90, 160 or 250 ms between steps.
    static const int kFactors[] = {20, 25, 30, 40, 50};
    if (speed < 1 || speed > 5 || view == NULL || view->m_hWnd == NULL)
        return 0;
    m_nTimer = ::SetTimer(view->m_hWnd, kAutoPlayTimerId, (UINT)(speed * kFactors[speed - 1]), autoPlayTick);
    return 0;
}

int CCmdStiViewPlay::StopAutoPlay()
{
    if (m_nTimer != 0 && view != NULL && view->m_hWnd != NULL)
        ::KillTimer(view->m_hWnd, m_nTimer);
    m_nTimer = 0;
    return 0;
}

// --- Commands ------------------------------------------------------------------------------------

void CCmdStiViewPlay::OnCommand(LONG_PTR, UINT id)
{
    if (view == NULL)
        return;
    switch (id) {
    case ID_PLAY_FORWARD_1:
        forward(1);
        break;
    case ID_PLAY_FORWARD_10:
        forward(10);
        break;
    case ID_PLAY_FORWARD_100:
        forward(100);
        break;
    case ID_PLAY_BACK_1:
        back(1);
        break;
    case ID_PLAY_BACK_10:
        back(10);
        break;
    case ID_PLAY_BACK_100:
        back(100);
        break;
    case ID_PLAY_WINDOW:
        togglePlayWindow();
        break;
    case ID_PLAY_MARK_POINT:
        toggleMarker();
        break;
    case kMsgObjectChosen:
        // The main frame takes its default tool, which may end this command: nothing after it.
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(kMsgDefaultTool, 0, 0);
        break;
    }
}

void CCmdStiViewPlay::togglePlayWindow()
{
    if (playWndIsOpen()) {
        // Closing the window ends its replay.
        StopAutoPlay();
        playWndClose();
    } else {
        playWndOpen(GetMainFrame(), this);
    }
}

// --- The option bar's held buttons ---------------------------------------------------------------

void CCmdStiViewPlay::attachOptionBar()
{
    CMainFrame* main = GetMainFrame();
    COptBar* bar = main != NULL ? main->m_pOptionBar : NULL;
    if (bar == NULL || bar->m_hWnd == NULL || !::IsWindow(bar->m_hWnd))
        return;
    bar->GetToolBarCtrl().CheckButton(ID_PLAY_WINDOW, TRUE);
    // A bar that runs the play procedure already keeps the procedure remembered for it: taking
    // ours as the previous one would make every message call itself.
    if ((WNDPROC)::GetWindowLongPtrA(bar->m_hWnd, GWLP_WNDPROC) == PlayBarProc)
        return;
    held = HeldButton();
    held.bar = bar->m_hWnd;
    held.previous = (WNDPROC)::SetWindowLongPtrA(bar->m_hWnd, GWLP_WNDPROC, (LONG_PTR)PlayBarProc);
}

void CCmdStiViewPlay::detachOptionBar()
{
    if (held.bar == NULL || !::IsWindow(held.bar)) {
        held = HeldButton();
        return;
    }
    stopRepeat(held.bar);
    held.id = 0;
    // Only a bar still running our procedure gets its own back; under a later subclass ours stays
    // in the chain and keeps passing messages on.
    if ((WNDPROC)::GetWindowLongPtrA(held.bar, GWLP_WNDPROC) == PlayBarProc && held.previous != NULL) {
        ::SetWindowLongPtrA(held.bar, GWLP_WNDPROC, (LONG_PTR)held.previous);
        held = HeldButton();
    }
}

LRESULT CALLBACK CCmdStiViewPlay::PlayBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = held.previous;
    POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
        if (insideClient(window, point)) {
            UINT id = repeatableButtonAt(window, point);
            if (id != 0) {
                held.id = id;
                startRepeat(window);
            }
        }
        break;
    case WM_MOUSEMOVE:
        if ((wParam & MK_LBUTTON) && insideClient(window, point)) {
            UINT id = repeatableButtonAt(window, point);
            if (id != 0 && id != held.id) {
                held.id = id;
                startRepeat(window);
            }
        } else {
            stopRepeat(window);
        }
        break;
    case WM_LBUTTONUP:
        stopRepeat(window);
        break;
    case WM_TIMER:
        if (held.timer != 0 && wParam == held.timer && current != NULL)
            current->OnCommand(0, held.id);
        break;
    case WM_DESTROY:
        if (previous != NULL) {
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)previous);
            stopRepeat(window);
            held = HeldButton();
        }
        break;
    }
    if (previous != NULL)
        return ::CallWindowProcA(previous, window, message, wParam, lParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
}
