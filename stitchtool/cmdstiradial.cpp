#include "stitchtool/cmdstiradial.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "elements/elegroup.h"
#include "engine/kernels/connectrun.h"
#include "engine/kernels/pairnearest.h"
#include "interfacetool/tbstitch.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stiparams.h"
#include "stitches/stitchstats.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CCmdStiAuto_Radial, CCmdStiAuto, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Radial_2Lines, CCmdStiAuto_Radial, 1)

namespace
{
const int kIdle = 1, kFromFirstRail = 2, kFromSecondRail = 3, kOverEnd = 4, kDragging = 5;
const int kReadyForEntry = 10;
const int kPickPixels = 4;
const int kMarkerHalf = 3;
const UINT kGuideColour = 240, kDragColour = 247;
const WORD kSquarePoint = 0x0004; // kind: drawn as a small square
const WORD kTrimAtEnd = 0x4000;
const double kNoDistanceYet = 10000000.0;
const double kProjectTolerance = 0.1;
const double kShortestLeadIn = 2.0; // engine units

const UINT kTextNotGenerated = 18224;
const char kStitchCountOutOfRange[] = "Stitch Count Out of Range!";

const int kGuidePopup = 5, kDisplayPosition = 4;
const UINT kFinishText = IDS_MENU_FINISH, kDeleteText = IDS_MENU_DELETE_GUIDE_LINE,
           kCancelText = IDS_MENU_CANCEL, kDisplayText = IDS_MENU_DISPLAY;

// A group over the guide-line list that never owns it: the list is the command's.
class GuideLineGroup : public CEleGroup
{
public:
    explicit GuideLineGroup(CDudList* guides) : CEleGroup(guides) {}
    ~GuideLineGroup() override { m_pMembers = NULL; }
};

bool isClosed(CElement* element)
{
    return (element->GetKind() & ELEKIND_CLOSED) != 0;
}

double paramLength(CElement* element)
{
    return CCompound::GetAbsParamRange(element);
}

CGuideLine* newGuide(CPointD from, CPointD to, double firstParam, double secondParam)
{
    CGuideLine* guide = new CGuideLine(from, to);
    guide->SetColor(kGuideColour);
    guide->m_dFirstParam = firstParam;
    guide->m_dSecondParam = secondParam;
    return guide;
}

double distance(CPointD a, CPointD b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The element's knots in engine units into one list of a pair: a closed element's closed form
// with its first knot repeated and counted, an open element's open form with the repeated knot
// present but not counted.
void ElementToEnginePoints(CElement* element, PointListPair* pair, bool listB)
{
    const bool closed = isClosed(element);
    CElement* form = closed ? element->MakeClosed() : element->MakeOpen();
    CElement* from = form != NULL ? form : element;
    int n = 0;
    CPointD* knots = from->GetKnots(&n);
    PointF* points = NULL;
    int count = 0;
    if (knots != NULL && n > 0) {
        points = (PointF*)malloc(sizeof(PointF) * (n + 1));
        if (points != NULL) {
            for (int i = 0; i < n; i++)
                points[i] = PointF{(float)(knots[i].x * 10.0), (float)(knots[i].y * 10.0)};
            points[n] = points[0];
            count = closed ? n + 1 : n;
        }
    }
    delete[] knots;
    delete form;
    if (listB) {
        pair->b = points;
        pair->nB = count;
    } else {
        pair->a = points;
        pair->nA = count;
    }
}

// One record per consecutive pair of the list's elements, and with `elements` the pairs'
// elements (two per pair; the caller deletes the array). Nothing for a missing, empty or odd
// list.
PointListPair* MakePointListPairs(CDudList* list, CElement*** elements, int* count)
{
    *count = 0;
    if (elements != NULL)
        *elements = NULL;
    if (list == NULL || list->IsEmpty() || list->GetCount() % 2 != 0)
        return NULL;
    const int n = list->GetCount() / 2;
    PointListPair* pairs = (PointListPair*)calloc(n, sizeof(PointListPair));
    if (pairs == NULL)
        return NULL;
    CElement** made = elements != NULL ? new CElement*[2 * n] : NULL;
    POSITION pos = list->GetHeadPosition();
    for (int k = 0; k < n; k++) {
        CElement* a = (CElement*)list->GetNext(pos);
        CElement* b = (CElement*)list->GetNext(pos);
        ElementToEnginePoints(a, &pairs[k], false);
        ElementToEnginePoints(b, &pairs[k], true);
        if (made != NULL) {
            made[2 * k] = a;
            made[2 * k + 1] = b;
        }
    }
    if (elements != NULL)
        *elements = made;
    *count = n;
    return pairs;
}

// Puts the start and evenly spaced points of at most `length` before the points (a malloc'd
// list, replaced), unless the first point lies within 2 units of the start.
void PrependLeadIn(PointF** points, int32_t* count, PointF start, double length)
{
    if (*points == NULL || *count <= 0)
        return;
    const PointF first = (*points)[0];
    const double d = std::hypot(first.x - start.x, first.y - start.y);
    if (d < kShortestLeadIn)
        return;
    const int m = length > 0.0 ? (int)std::floor(d / length) : 0;
    PointF* longer = (PointF*)malloc(sizeof(PointF) * (*count + m + 1));
    if (longer == NULL)
        return;
    longer[0] = start;
    for (int i = 1; i <= m; i++) {
        const float f = (float)i / (float)(m + 1);
        longer[i] = PointF{start.x + (first.x - start.x) * f, start.y + (first.y - start.y) * f};
    }
    memcpy(longer + m + 1, *points, sizeof(PointF) * *count);
    free(*points);
    *points = longer;
    *count += m + 1;
}

CPointD toDesign(PointF p)
{
    return CPointD(p.x / 10.0, p.y / 10.0);
}
} // namespace

// --- The radial base ------------------------------------------------------------------------------

CCmdStiAuto_Radial::CCmdStiAuto_Radial(CTBValues* bar)
    : CCmdStiAuto(bar), m_pCurrentGuide(NULL), m_pFirstRail(NULL), m_pSecondRail(NULL), m_hHandleCursor(NULL),
      m_hPrevCursor(NULL), m_pGuideGroup(NULL), m_pDragCopy(NULL), m_pHandles(NULL), m_nHoveredHandle(-1),
      m_nDraggedEnd(0), m_pHandleMarker(NULL), m_nHandleCount(0), m_pGuideLines(NULL), m_bPairMode(0)
{
}

CCmdStiAuto_Radial::CCmdStiAuto_Radial(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto(owner, bar), m_pCurrentGuide(NULL), m_pFirstRail(NULL), m_pSecondRail(NULL),
      m_hHandleCursor(NULL), m_hPrevCursor(NULL), m_pGuideGroup(NULL), m_pDragCopy(NULL), m_pHandles(NULL),
      m_nHoveredHandle(-1), m_nDraggedEnd(0), m_pHandleMarker(NULL), m_nHandleCount(0), m_pGuideLines(NULL),
      m_bPairMode(0)
{
    m_pGuideLines = new CDudList;
    m_pGuideGroup = new GuideLineGroup(m_pGuideLines);
    m_hHandleCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
    m_hPrevCursor = GetCursor();
    m_pHandleMarker = new CElePoint;
    m_pHandleMarker->SetKind(m_pHandleMarker->GetKind() | kSquarePoint);
    m_pHandleMarker->SetColor(kGuideColour);
    showMarker(false);
    if (view != NULL)
        view->AddFeedbackElement(m_pHandleMarker);

    IsPairMode();
    if (m_bPairMode)
        return;
    if (!CheckSelection())
        return;
    if (m_pFirstRail != m_pSecondRail) {
        if (CDudList* proposed = BuildAutoGuideLines(m_pFirstRail, m_pSecondRail)) {
            *m_pGuideLines = *proposed;
            proposed->RemoveAll();
            delete proposed;
            for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;)
                view->AddFeedbackElement((CElement*)m_pGuideLines->GetNext(pos));
            view->InvalidateDesignRect(NULL);
        }
    }
    step = kIdle;
    ShowPrompt(IDS_PROMPT_DRAW_GUIDE_LINES);
    RebuildHandles();
}

CCmdStiAuto_Radial::~CCmdStiAuto_Radial()
{
    // The view draws nothing of the command once it is gone.
    ClearSecondFeedbackList();
    ClearFeedbackList();
    if (m_pGuideGroup != NULL)
        delete m_pGuideGroup; // leaves the list alone
    m_pGuideGroup = NULL;
    if (m_pCurrentGuide != NULL && (m_pGuideLines == NULL || m_pGuideLines->Find(m_pCurrentGuide) == NULL))
        delete m_pCurrentGuide;
    m_pCurrentGuide = NULL;
    DeleteList(m_pGuideLines);
    delete m_pHandleMarker;
    delete m_pDragCopy;
    delete[] m_pHandles;
    delete anchor;
    anchor = NULL;
    if (view != NULL && m_hPrevCursor != NULL)
        view->SetViewCursor(m_hPrevCursor);
}

double CCmdStiAuto_Radial::pickRadius()
{
    return view != NULL ? view->GetMapping()->GetPickRadius(kPickPixels) : 0.0;
}

int CCmdStiAuto_Radial::IsPairMode()
{
    m_bPairMode = 0;
    CMainFrame* main = view != NULL ? GetMainFrame() : NULL;
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    if (bar == NULL)
        return -1;
    if (bar->GetGroupId() == ID_STITCH_GROUP_RADIAL && bar->GetTypeId() == ID_STITCH_RADIAL_TWO_LINES) {
        bar->ShowValues(true);
        CTBValues_Radial_2Lines* values = dynamic_cast<CTBValues_Radial_2Lines*>(bar->GetValues());
        m_bPairMode = values != NULL && values->Flag1 != 0 ? 1 : 0;
    }
    return (int)m_bPairMode;
}

bool CCmdStiAuto_Radial::CheckSelection()
{
    m_pSource = NULL;
    m_pFirstRail = m_pSecondRail = NULL;
    CZuvoDoc* doc = document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection == NULL || selection->GetMemberCount() == 0) {
        refuse(IDS_PROMPT_NOTHING_SELECTED);
        return false;
    }
    const int count = selection->GetMemberCount();
    if (count == 1) {
        m_pSource = m_pFirstRail = m_pSecondRail = selection->GetFirstMember();
        return true;
    }
    if (count > 2) {
        refuse(IDS_PROMPT_OUTLINES_ONLY);
        return false;
    }
    // The document rebuilds its selection group under a running command: the command keeps its
    // own group of the two rails.
    CSelectedGroup* own = takeSelection();
    if (own == NULL)
        return false;
    m_pSource = own;
    m_pFirstRail = own->GetFirstMember();
    m_pSecondRail = own->GetLastMember();
    return true;
}

CDudList* CCmdStiAuto_Radial::BuildAutoGuideLines(CElement* a, CElement* b)
{
    if (a == NULL || b == NULL)
        return NULL;
    CDudList* guides = new CDudList;
    const bool aClosed = isClosed(a), bClosed = isClosed(b);
    if (aClosed && bClosed) {
        CElement* aForm = a->MakeClosed();
        CElement* bForm = b->MakeClosed();
        CElement* ac = aForm != NULL ? aForm : a;
        CElement* bc = bForm != NULL ? bForm : b;
        guides->AddTail(newGuide(ac->GetFirstPoint(), bc->GetFirstPoint(), 0.0, 0.0));
        guides->AddTail(newGuide(ac->GetLastPoint(), bc->GetLastPoint(), paramLength(a), paramLength(b)));
        delete aForm;
        delete bForm;
        return guides;
    }
    if (aClosed != bClosed) {
        // Both guide lines start on the open rail, whichever it is.
        CElement* open = aClosed ? b : a;
        CElement* closed = aClosed ? a : b;
        CPointD p0 = open->GetFirstPoint(), p1 = open->GetLastPoint();
        double t0 = 0.0, t1 = 0.0;
        CPointD q0 = closed->ProjectPoint(p0, kProjectTolerance, &t0);
        CPointD q1 = closed->ProjectPoint(p1, kProjectTolerance, &t1);
        guides->AddTail(newGuide(p0, q0, 0.0, t0));
        guides->AddTail(newGuide(p1, q1, paramLength(open), t1));
        return guides;
    }
    // Two open rails: the nearest pair of ends is joined first, the earliest of equal distances
    // winning.
    const CPointD a0 = a->GetFirstPoint(), a1 = a->GetLastPoint();
    const CPointD b0 = b->GetFirstPoint(), b1 = b->GetLastPoint();
    const double la = paramLength(a), lb = paramLength(b);
    const double d[4] = {distance(a0, b0), distance(a0, b1), distance(a1, b0), distance(a1, b1)};
    int nearest = 0;
    double best = kNoDistanceYet;
    for (int i = 0; i < 4; i++)
        if (d[i] < best) {
            best = d[i];
            nearest = i;
        }
    switch (nearest) {
    case 0:
        guides->AddTail(newGuide(a0, b0, 0.0, 0.0));
        guides->AddTail(newGuide(a1, b1, la, lb));
        break;
    case 1:
        guides->AddTail(newGuide(a0, b1, 0.0, lb));
        guides->AddTail(newGuide(a1, b0, la, 0.0));
        break;
    case 2:
        guides->AddTail(newGuide(a1, b0, la, 0.0));
        guides->AddTail(newGuide(a0, b1, 0.0, lb));
        break;
    default:
        guides->AddTail(newGuide(a1, b1, la, lb));
        guides->AddTail(newGuide(a0, b0, 0.0, 0.0));
        break;
    }
    return guides;
}

void CCmdStiAuto_Radial::RebuildHandles()
{
    delete[] m_pHandles;
    m_pHandles = NULL;
    m_nHandleCount = 0;
    if (m_pGuideLines == NULL || m_pGuideLines->IsEmpty())
        return;
    m_pHandles = new CPointD[2 * m_pGuideLines->GetCount()];
    for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
        CGuideLine* guide = (CGuideLine*)m_pGuideLines->GetNext(pos);
        m_pHandles[m_nHandleCount++] = guide->GetKnot(0);
        m_pHandles[m_nHandleCount++] = guide->GetKnot(1);
    }
}

int CCmdStiAuto_Radial::FindHandle(CPointD p)
{
    for (int i = 0; i < m_nHandleCount; i++)
        if (PixelDistance(p, m_pHandles[i]) < kPickPixels)
            return i;
    return -1;
}

void CCmdStiAuto_Radial::showMarker(bool on)
{
    showFeedbackMarker(m_pHandleMarker, on);
}

void CCmdStiAuto_Radial::deleteAllGuideLines()
{
    if (m_pCurrentGuide != NULL && (m_pGuideLines == NULL || m_pGuideLines->Find(m_pCurrentGuide) == NULL)) {
        dropFeedback(m_pCurrentGuide);
        delete m_pCurrentGuide;
    }
    m_pCurrentGuide = NULL;
    if (m_pGuideLines != NULL) {
        for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;)
            dropFeedback((CElement*)m_pGuideLines->GetNext(pos));
        m_pGuideLines->DeleteAll();
    }
    RebuildHandles();
    m_nHoveredHandle = -1;
    showMarker(false);
}

void CCmdStiAuto_Radial::startGuideLine(CElement* rail, double t, bool onFirst)
{
    m_fixedEnd = rail->PointAtParam(t);
    delete anchor;
    anchor = new CPointD(m_fixedEnd);
    m_pCurrentGuide = newGuide(m_fixedEnd, m_fixedEnd, onFirst ? t : 0.0, onFirst ? 0.0 : t);
    view->AddFeedbackElement(m_pCurrentGuide);
    step = onFirst ? kFromFirstRail : kFromSecondRail;
}

bool CCmdStiAuto_Radial::placeEnd(CElement* rail, CGuideLine* guide, int end, CPointD p, double* param)
{
    double t = 0.0;
    if (rail->PickParam(p, pickRadius(), &t)) {
        m_secondPoint = rail->PointAtParam(t);
        *param = t;
        return true;
    }
    // The segment from the fixed end to the point may cross the rail short of the point.
    if (!SnapGuideLineEnd(rail, guide, end == 0))
        return false;
    *param = end == 0 ? guide->m_dFirstParam : guide->m_dSecondParam;
    m_secondPoint = rail->PointAtParam(*param);
    return true;
}

void CCmdStiAuto_Radial::completeGuideLine()
{
    step = kIdle;
    delete anchor;
    anchor = NULL;
    CGuideLine* guide = m_pCurrentGuide;
    if (m_pGuideLines != NULL)
        m_pGuideLines->AddTail(guide);
    guide->ComputeBoundingBox();
    RebuildHandles();
    CRect* area = AddDirtyElement(guide);
    ShowMeasure(NULL, 0);
    m_pCurrentGuide = NULL;
    if (m_pGuideLines == NULL) {
        // Nowhere to keep it.
        dropFeedback(guide);
        delete guide;
    }
    RestoreBackBuffer();
    view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
}

short CCmdStiAuto_Radial::OnLButtonDown(UINT flags, CPointD p)
{
    CCmdStiAuto::OnLButtonDown(flags, p);
    if (step < kIdle || step > kDragging || view == NULL || m_pFirstRail == NULL)
        return -1;
    HighlightGuideLine(false, m_pCurrentGuide);
    view->SetViewCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    const double radius = pickRadius();
    double t = 0.0;
    switch (step) {
    case kIdle: {
        const bool twoRails = m_pSecondRail != m_pFirstRail;
        CGuideLine* hit = NULL;
        if (m_pFirstRail->PickParam(p, radius, &t)) {
            startGuideLine(m_pFirstRail, t, true);
        } else if (twoRails && m_pSecondRail->PickParam(p, radius, &t)) {
            startGuideLine(m_pSecondRail, t, false);
        } else if (PickGuideLine(p, m_pGuideLines, &hit)) {
            m_pCurrentGuide = hit;
            HighlightGuideLine(true, hit);
        } else {
            // Off both rails: the guide line starts at the nearer one, the second on a tie.
            double t1 = 0.0, d1 = -1.0, t2 = 0.0, d2 = -1.0;
            m_pFirstRail->NearestPoint(p, &t1, &d1);
            if (twoRails)
                m_pSecondRail->NearestPoint(p, &t2, &d2);
            if (d1 >= 0 && (d2 < 0 || d1 < d2))
                startGuideLine(m_pFirstRail, t1, true);
            else if (d2 >= 0)
                startGuideLine(m_pSecondRail, t2, false);
        }
        break;
    }
    case kFromFirstRail:
    case kFromSecondRail: {
        const bool fromFirst = step == kFromFirstRail;
        CElement* rail = fromFirst ? m_pSecondRail : m_pFirstRail;
        const int end = fromFirst ? 1 : 0;
        double param = 0.0;
        if (placeEnd(rail, m_pCurrentGuide, end, p, &param)) {
            m_pCurrentGuide->SetKnot(end, m_secondPoint);
            if (end == 1)
                m_pCurrentGuide->m_dSecondParam = param;
            else
                m_pCurrentGuide->m_dFirstParam = param;
            completeGuideLine();
        }
        break;
    }
    case kOverEnd: {
        int k = m_nHoveredHandle;
        CGuideLine* found = m_pGuideGroup != NULL && k >= 0 ? (CGuideLine*)m_pGuideGroup->FindKnot(&k) : NULL;
        if (found != NULL) {
            m_pCurrentGuide = found;
            m_nDraggedEnd = k;
            delete m_pDragCopy;
            m_pDragCopy = (CGuideLine*)found->Clone(NULL);
            m_pDragCopy->SetColor(kDragColour);
            view->AddFeedbackElement(m_pDragCopy);
            view->InvalidateDesignRect(NULL);
            step = kDragging;
            m_fixedEnd = found->GetKnot(1 - k);
        } else {
            step = kIdle;
            view->InvalidateDesignRect(NULL);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

short CCmdStiAuto_Radial::OnMouseMove(UINT flags, CPointD p)
{
    if (view == NULL)
        return 1;
    view->MoveCrossCursor(p);
    auto lockAxis = [&]() {
        const int lock = view->GetAxisLock();
        if (lock == 1)
            p.x = m_fixedEnd.x;
        else if (lock == 2)
            p.y = m_fixedEnd.y;
        view->SetAxisLockPoint(p.x, p.y);
    };
    switch (step) {
    case kFromFirstRail:
    case kFromSecondRail: {
        lockAxis();
        m_pCurrentGuide->SetKnot(step == kFromFirstRail ? 1 : 0, p);
        RestoreBackBuffer();
        m_pCurrentGuide->ComputeBoundingBox();
        CRect* area = AddDirtyElement(m_pCurrentGuide);
        view->InvalidateRect(area, FALSE);
        DrawFeedback(area);
        return 1;
    }
    case kIdle: {
        m_nHoveredHandle = FindHandle(p);
        if (m_nHoveredHandle < 0) {
            UpdateGuideLineCursor(p, m_pGuideLines);
            return 1;
        }
        view->SetViewCursor(m_hHandleCursor);
        m_pHandleMarker->SetPoint(m_pHandles[m_nHoveredHandle]);
        showMarker(true);
        RestoreBackBuffer();
        DrawFeedback(AddDirtySquare(m_pHandles[m_nHoveredHandle], kMarkerHalf));
        step = kOverEnd;
        return 0;
    }
    case kOverEnd:
        m_nHoveredHandle = FindHandle(p);
        if (m_nHoveredHandle >= 0)
            return 1;
        view->SetViewCursor(m_hPrevCursor);
        showMarker(false);
        RestoreBackBuffer();
        DrawFeedback(prevDirtyRect);
        step = kIdle;
        return 0;
    case kDragging:
        view->SetViewCursor(m_hHandleCursor);
        if ((flags & MK_LBUTTON) && m_pDragCopy != NULL) {
            lockAxis();
            m_pDragCopy->SetKnot(m_nDraggedEnd, p);
            m_pDragCopy->ComputeBoundingBox();
            CRect* area = AddDirtyElement(m_pDragCopy);
            RestoreBackBuffer();
            DrawFeedback(area);
        }
        return 0;
    default:
        return 1;
    }
}

short CCmdStiAuto_Radial::OnLButtonUp(UINT, CPointD p)
{
    if (step != kDragging || m_pCurrentGuide == NULL)
        return 0;
    // The dragged end moves along its own rail: the second rail for the second end.
    const int end = m_nDraggedEnd;
    CElement* rail = end == 1 ? m_pSecondRail : m_pFirstRail;
    CGuideLine* probe = end == 1 ? new CGuideLine(m_pCurrentGuide->GetKnot(0), p)
                                 : new CGuideLine(p, m_pCurrentGuide->GetKnot(1));
    double param = 0.0;
    if (rail != NULL && placeEnd(rail, probe, end, p, &param)) {
        m_pCurrentGuide->SetKnot(end, m_secondPoint);
        if (end == 1)
            m_pCurrentGuide->m_dSecondParam = param;
        else
            m_pCurrentGuide->m_dFirstParam = param;
        m_pCurrentGuide->ComputeBoundingBox();
        RebuildHandles();
    }
    delete probe;
    m_pCurrentGuide = NULL;
    step = kIdle;
    dropFeedback(m_pDragCopy);
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    delete anchor;
    anchor = NULL;
    showMarker(false);
    if (view != NULL) {
        view->SetViewCursor(m_hPrevCursor);
        view->InvalidateDesignRect(NULL);
    }
    return 1;
}

void CCmdStiAuto_Radial::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_RETURN)
        OnFinish();
    else if (key == VK_ESCAPE)
        OnCancelInput();
}

void CCmdStiAuto_Radial::OnCommand(LONG_PTR, UINT id)
{
    if (id == ID_DELETE_GUIDE_LINE && m_pCurrentGuide != NULL) {
        CGuideLine* gone = m_pCurrentGuide;
        dropFeedback(gone);
        repaintAll();
        if (m_pGuideLines != NULL)
            m_pGuideLines->RemoveElement(gone);
        delete gone;
        m_pCurrentGuide = NULL;
        if (m_nHoveredHandle >= 0 && m_nHoveredHandle < m_nHandleCount) {
            // The pointer may still rest on an end another guide line shares.
            const CPointD at = m_pHandles[m_nHoveredHandle];
            RebuildHandles();
            m_nHoveredHandle = FindHandle(at);
            int k = m_nHoveredHandle;
            m_pCurrentGuide =
                m_pGuideGroup != NULL && k >= 0 ? (CGuideLine*)m_pGuideGroup->FindKnot(&k) : NULL;
            if (m_pCurrentGuide != NULL)
                m_nDraggedEnd = k;
        } else {
            RebuildHandles();
        }
        if (m_nHoveredHandle < 0)
            showMarker(false);
        step = kIdle;
    } else if (id == ID_DELETE_ALL_GUIDE_LINES) {
        deleteAllGuideLines();
        step = kIdle;
    }
    repaintAll();
}

short CCmdStiAuto_Radial::OnFinish()
{
    if (step >= kReadyForEntry) {
        CCmdStiAuto::OnFinish();
        return 1;
    }
    if (step == 0 || m_pSource == NULL)
        return 0;
    if (step == kFromFirstRail || step == kFromSecondRail) {
        dropFeedback(m_pCurrentGuide);
        delete m_pCurrentGuide;
        m_pCurrentGuide = NULL;
        delete anchor;
        anchor = NULL;
        step = kIdle;
    } else if (step == kDragging) {
        dropFeedback(m_pDragCopy);
        showMarker(false);
        view->SetViewCursor(m_hPrevCursor);
        delete m_pDragCopy;
        m_pDragCopy = NULL;
        m_pCurrentGuide = NULL;
        step = kIdle;
    }
    if (m_pGuideLines == NULL || m_pGuideLines->GetCount() < 2) {
        appMessageBeep(MB_ICONQUESTION);
        return 0;
    }
    SortGuideLines(m_pGuideLines, m_pFirstRail, m_pSecondRail);
    RebuildHandles();
    InitEntryExitPoints();
    ShowPrompt(IDS_PROMPT_ENTRY_EXIT_POINTS);
    step = kReadyForEntry;
    view->InvalidateDesignRect(NULL);
    return 1;
}

// --- The two-line radial command ------------------------------------------------------------------

CCmdStiAuto_Radial_2Lines::CCmdStiAuto_Radial_2Lines() : m_pPairList(NULL) {}

CCmdStiAuto_Radial_2Lines::CCmdStiAuto_Radial_2Lines(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Radial(owner, bar), m_pPairList(NULL)
{
    if (!m_bPairMode)
        return;
    TakeSelectedPairs();
    if (!HasEvenPairList()) {
        m_pSource = NULL;
        return;
    }
    // Every pair gets the automatic guide lines: straight on to the entry and exit points.
    InitEntryExitPoints();
    step = kReadyForEntry;
    view->InvalidateDesignRect(NULL);
}

CCmdStiAuto_Radial_2Lines::~CCmdStiAuto_Radial_2Lines()
{
    delete m_pPairList;
}

void CCmdStiAuto_Radial_2Lines::TakeSelectedPairs()
{
    delete m_pPairList;
    m_pPairList = NULL;
    CSelectedGroup* own = takeSelection();
    if (own == NULL || own->GetMemberList() == NULL || own->GetMemberList()->IsEmpty())
        return;
    m_pPairList = new CDudList(*own->GetMemberList());
    m_pSource = own;
}

bool CCmdStiAuto_Radial_2Lines::HasEvenPairList()
{
    return m_pPairList != NULL && !m_pPairList->IsEmpty() && m_pPairList->GetCount() % 2 == 0;
}

void CCmdStiAuto_Radial_2Lines::SetGuidePopupTexts(CMenu* menu)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    cmdSetMenuItemText(menu->m_hMenu, ID_CMD_FINISH, FALSE, kFinishText);
    cmdSetMenuItemText(menu->m_hMenu, ID_DELETE_GUIDE_LINE, FALSE, kDeleteText);
    cmdSetMenuItemText(menu->m_hMenu, ID_CMD_CANCEL, FALSE, kCancelText);
    cmdSetDisplayMenuTexts(menu, kDisplayPosition, kDisplayText);
}

short CCmdStiAuto_Radial_2Lines::OnRButtonDown(UINT, int x, int y)
{
    CGuideLine* previous = m_pCurrentGuide;
    bool involved = false;
    if (step == kIdle) {
        CGuideLine* hit = NULL;
        if (m_pCurrentGuide != NULL) {
            involved = true;
        } else if (PickGuideLineAtDevice(x, y, m_pGuideLines, &hit)) {
            m_pCurrentGuide = hit;
            involved = true;
        }
    } else if (step == kFromFirstRail || step == kFromSecondRail) {
        involved = m_pCurrentGuide != NULL;
    }
    if (involved) {
        HighlightGuideLine(false, previous);
        HighlightGuideLine(true, m_pCurrentGuide);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CREATE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(kGuidePopup)) {
        SetGuidePopupTexts(popup);
        EnableMenuItem(popup->m_hMenu, ID_DELETE_GUIDE_LINE,
                       MF_BYCOMMAND | (involved ? MF_ENABLED : MF_GRAYED));
        if (involved)
            EnableMenuItem(popup->m_hMenu, ID_CMD_FINISH, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup->m_hMenu, ID_DELETE_ALL_GUIDE_LINES, MF_BYCOMMAND | MF_ENABLED);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

short CCmdStiAuto_Radial_2Lines::OnCancelInput()
{
    if (step != kFromFirstRail && step != kFromSecondRail)
        return 0;
    OnCommand(0, ID_DELETE_GUIDE_LINE);
    return 1;
}

void CCmdStiAuto_Radial_2Lines::showGuideLines()
{
    if (view == NULL)
        return;
    CDudList* feedback = view->GetFeedbackList();
    if (m_pHandleMarker != NULL && feedback->Find(m_pHandleMarker) == NULL)
        view->AddFeedbackElement(m_pHandleMarker);
    if (m_pGuideLines != NULL)
        for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
            CElement* guide = (CElement*)m_pGuideLines->GetNext(pos);
            if (feedback->Find(guide) == NULL)
                view->AddFeedbackElement(guide);
        }
}

short CCmdStiAuto_Radial_2Lines::OnStart()
{
    if (m_bPairMode)
        return (short)CreatePairStitches();
    if (m_pGuideLines == NULL)
        return -1;
    if (!ReadyToCreate())
        return -1;
    CZuvoDoc* doc = document();
    ClearFeedbackList();
    CStitch_Radial_2Lines* stitch = new CStitch_Radial_2Lines;
    stitch->TakeSources(this);
    // The object gets copies: the command's guide lines stay for another try until it succeeds.
    if (!m_pGuideLines->IsEmpty())
        stitch->SetGuideLines(stitchCloneList(m_pGuideLines));

    const bool generated = stitch->Generate() != FALSE;
    if (!generated || IsOutsideFrame(stitch)) {
        // The user starts again with new guide lines.
        delete stitch;
        deleteAllGuideLines();
        step = kIdle;
        showGuideLines();
        if (generated) {
            refuse(IDS_PROMPT_OUTSIDE_FRAME);
        } else {
            char text[100];
            if (LoadStringBuf(kTextNotGenerated, text, sizeof text) > 0)
                ShowPromptText(text);
        }
        RestoreBackBuffer();
        view->ShowFeedback();
        return -1;
    }
    if (!stitchWithinDesignLimit(doc->GetStiList(), stitch->GetTotalPointCount())) {
        // Nothing changes: the guide lines stay for another try.
        delete stitch;
        showGuideLines();
        ShowPromptText(kStitchCountOutOfRange);
        return -1;
    }
    doc->PushUndo(0, 8);
    stitch->SetColor(view->GetCurrentColor());
    stitch->SetLayer(doc->GetCurrentLayer());
    if (CDudList* sources = stitch->GetAttachedList())
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;)
            ((CElement*)sources->GetNext(pos))->AttachObject(stitch);
    doc->AddStitchObject(stitch);
    m_pGuideLines->DeleteAll();
    RebuildHandles();
    return 1;
}

int CCmdStiAuto_Radial_2Lines::CreatePairStitches()
{
    if (!ReadyToCreate())
        return -1;
    CZuvoDoc* doc = document();
    ClearFeedbackList();
    CDudList* made = BuildPairStitches();
    if (made == NULL || made->IsEmpty()) {
        delete made;
        showGuideLines();
        return -1;
    }
    int64_t added = 0;
    for (POSITION pos = made->GetHeadPosition(); pos != NULL;)
        added += ((CStitch*)made->GetNext(pos))->GetTotalPointCount();
    if (!stitchWithinDesignLimit(doc->GetStiList(), added)) {
        made->DeleteAll();
        delete made;
        showGuideLines();
        ShowPromptText(kStitchCountOutOfRange);
        return -1;
    }
    doc->PushUndo(0, 8);
    for (POSITION pos = made->GetHeadPosition(); pos != NULL;) {
        CStitch* stitch = (CStitch*)made->GetNext(pos);
        stitch->SetColor(view->GetCurrentColor());
        stitch->SetLayer(doc->GetCurrentLayer());
        doc->AddStitchObject(stitch);
        if (CDudList* sources = stitch->GetAttachedList())
            for (POSITION s = sources->GetHeadPosition(); s != NULL;)
                ((CElement*)sources->GetNext(s))->AttachObject(stitch);
    }
    made->RemoveAll();
    delete made;
    return 1;
}

CDudList* CCmdStiAuto_Radial_2Lines::BuildPairStitches()
{
    if (!m_bPairMode)
        return NULL;
    // Only the bar the command was launched with counts (the frame replaces it on another type).
    CTBValues* values = GetParamBar();
    if (values == NULL)
        return NULL;
    values->ShowValues(true);
    CTBValues_Radial* radial = dynamic_cast<CTBValues_Radial*>(values);
    if (radial == NULL)
        return NULL;
    const double runLength = stiEngineLength(radial->StitchLength);
    const BYTE lengthFlag = values->m_bStitchFlag;
    const int endMode = values->m_nTieOffMode;

    int n = 0;
    CElement** elements = NULL;
    PointListPair* pairs = MakePointListPairs(m_pPairList, &elements, &n);
    if (pairs == NULL || n == 0) {
        delete[] elements;
        return NULL;
    }
    const CPointD entry = m_entry.GetPoint(), exit = m_exit.GetPoint();
    PointF current = {(float)(entry.x * 10.0), (float)(entry.y * 10.0)};
    const PointF exitPoint = {(float)(exit.x * 10.0), (float)(exit.y * 10.0)};
    CDudList* result = new CDudList;
    for (int k = 0; k < n; k++) {
        const PointListPair& pair = pairs[k];
        if (elements[2 * k] == NULL || elements[2 * k + 1] == NULL || pair.nA < 1 || pair.nB < 1)
            continue;
        // The running stitches from where the needle is to this pair, through the pairs still to
        // come.
        PointF* run = NULL;
        int32_t runCount = 0, connected = 0;
        const int ok = stitchConnectPoint(current.x, current.y, NULL, pairs + k, n - k, &run, &runCount,
                                          (float)runLength, &connected);
        PrependLeadIn(&run, &runCount, current, runLength);
        PointF pairEntry = pair.a[0];
        PointF pairExit = current = pair.b[pair.nB - 1];
        if (ok) {
            if (connected == 0 && k > 0) {
                free(run);
                run = NULL;
                runCount = 0;
                pairEntry = pair.b[pair.nB - 1];
            }
            if (run != NULL && runCount > 1) {
                CPointD* knots = new CPointD[runCount];
                for (int i = 0; i < runCount; i++)
                    knots[i] = toDesign(run[i]);
                CStitch_Manual_Normal* manual = new CStitch_Manual_Normal(knots, runCount);
                manual->SetManualLength(stiLengthFromEngine(runLength));
                manual->SetStitchLengthFlag(lengthFlag);
                manual->SetEndMode(endMode);
                manual->SetKind((WORD)(manual->GetKind() & ~kTrimAtEnd));
                manual->Entry().SetPoint(manual->GetKnot(0));
                manual->Exit().SetPoint(manual->GetKnot(runCount - 1));
                manual->MarkCorners();
                result->AddTail(manual);
                pairEntry = run[runCount - 1];
            }
        }
        free(run);
        if (k < n - 1) {
            current = pair.a[0];
            PointF here = {}, there = {};
            int32_t index = 0;
            if (stitchNearestPoints(&pairs[k], pairs + k + 1, n - k - 1, &here, &there, &index) > -0.01f) {
                pairExit = here;
                current = there;
            }
        } else {
            pairExit = current = exitPoint;
        }
        CDudList* two = new CDudList;
        two->AddTail(elements[2 * k]);
        two->AddTail(elements[2 * k + 1]);
        const CPointD from = toDesign(pairEntry), to = toDesign(pairExit);
        if (CStitch_Radial_2Lines* stitch = NewPairStitch(two, &from, &to, NULL, false))
            result->AddTail(stitch);
    }
    stitchFreePointListPairs(pairs, n);
    delete[] elements;
    return result;
}

CStitch_Radial_2Lines* CCmdStiAuto_Radial_2Lines::NewPairStitch(CDudList* pair, const CPointD* entry,
                                                                const CPointD* exit, CDudList* guides,
                                                                bool trim)
{
    if (pair == NULL || pair->IsEmpty() || pair->GetCount() > 2 || entry == NULL || exit == NULL) {
        delete pair;
        return NULL;
    }
    CStitch_Radial_2Lines* stitch = new CStitch_Radial_2Lines;
    stitch->SetCodes(1030, 1032);
    stitch->TakeSources(this);
    stitch->SetAttachedList(pair);
    stitch->Entry().SetPoint(*entry);
    stitch->Exit().SetPoint(*exit);
    stitch->SetGuideLines(guides != NULL
                              ? guides
                              : BuildAutoGuideLines((CElement*)pair->GetHead(), (CElement*)pair->GetTail()));
    WORD kind = stitch->GetKind();
    stitch->SetKind(trim ? (WORD)(kind | kTrimAtEnd) : (WORD)(kind & ~kTrimAtEnd));
    // A pair that cannot be stitched is left out rather than added without stitches.
    if (!stitch->Generate()) {
        delete stitch;
        return NULL;
    }
    return stitch;
}
