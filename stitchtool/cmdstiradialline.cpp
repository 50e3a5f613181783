/*
 * Lets the user set the spacing of two rails around a selected object and then builds a radial
 * stitch object from the result. Dragging and the bar's messages both end in UpdateRails, which
 * recalculates the knots of the two rail objects in place. The step number decides how the
 * handlers react, and OnFinish is what carries it past the width setting. OnStart generates and
 * checks the stitch object before it touches the undo stack. A null m_pSource makes the mouse
 * handlers and OnFinish return -1.
 */
#include "stitchtool/cmdstiradialline.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/chargroup.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/paramtable.h"
#include "stitches/radial.h"
#include "stitches/stitchstats.h"
#include "stitches/tbvalues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(CCmdStiAuto_Radial_Line, CCmdStiAuto_Radial, 1)

namespace
{
// The handlers compare these by order as well as by equality: below 5 the rails are still a
// preview, and from 10 on Enter goes to the base class. A new step value has to fit into that
// order.
const int kWidthFollows = 2, kRailsAreOutlines = 5, kRailsFinal = 6, kReadyForEntry = 10;
const int kPickPixels = 4;
const UINT kRailColour = 247;
const WORD kNoHandles = 0x0200;            // flag word: the outline shows no knot handles
const WORD kViewHidesKnotHandles = 0x0008; // view flags word
// The rails builder takes widths up to 200 mm.
const double kWidestRails = 200.0;

const char kStitchCountOutOfRange[] = "Stitch Count Out of Range!";

double clampWidth(double width)
{
    return std::min(std::max(width, 0.0), kWidestRails);
}

// A copy of the rail's knots into the target, which takes them over.
void copyKnots(CPly* from, CPly* to)
{
    const int n = from->GetKnotCount();
    // UpdateRails passes local objects as the source, so the target gets an array of its own
    // rather than a share in one that may go with them.
    CPointD* knots = new CPointD[n];
    std::copy(from->GetKnotArray(), from->GetKnotArray() + n, knots);
    to->SetKnots(n, knots);
}
} // namespace

CCmdStiAuto_Radial_Line::CCmdStiAuto_Radial_Line()
    : m_pHoveredRail(NULL), m_pKnotDragCopy(NULL), m_bRailsAreOutlines(0), m_nHoveredKnot(-1),
      m_pCentreLine(NULL), m_pRailA(NULL), m_pRailB(NULL), m_dRailWidth(0.0), m_nRailRatio(0)
{
}

CCmdStiAuto_Radial_Line::CCmdStiAuto_Radial_Line(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Radial(owner, bar), m_pHoveredRail(NULL), m_pKnotDragCopy(NULL), m_bRailsAreOutlines(0),
      m_nHoveredKnot(-1), m_pCentreLine(NULL), m_pRailA(NULL), m_pRailB(NULL), m_dRailWidth(0.0),
      m_nRailRatio(0)
{
    // A virtual call in a constructor runs this class's version, the one below. When it refuses,
    // the rails stay null and m_pSource is null, which the later handlers test.
    if (!CheckSelection())
        return;
    BuildRails();
    ShowPrompt(IDS_PROMPT_SET_WIDTH);
}

CCmdStiAuto_Radial_Line::~CCmdStiAuto_Radial_Line()
{
    if (m_pKnotDragCopy != NULL) {
        ClearFeedbackList();
        delete m_pKnotDragCopy;
    }
    ClearSecondFeedbackList();
    ClearFeedbackList();
    // BuildRails falls back to the source itself when no separate form can be made. That object
    // belongs to the document and must survive the command.
    if (m_pCentreLine != m_pSource)
        delete m_pCentreLine;
    m_pCentreLine = NULL;
    // After OnStart has stored an object between the rails, both pointers are null and this block
    // is skipped. After a plain radial line they are still set, and the preview rails are deleted
    // here.
    if (m_pRailA != NULL || m_pRailB != NULL) {
        // Rails added to the design before the create step leave it again.
        CZuvoDoc* doc = document();
        for (CPly* rail : {m_pRailA, m_pRailB}) {
            if (doc != NULL && doc->GetEleList() != NULL && rail != NULL)
                doc->GetEleList()->RemoveElement(rail);
            delete rail;
        }
        if (doc != NULL)
            doc->RebuildSelection();
    }
}

CTBValues_Radial_Line* CCmdStiAuto_Radial_Line::lineBar()
{
    // A bar of another type gives null. BuildRails and UpdateRails then go on with the width and
    // ratio the command already has, and IsOutlineMode answers false.
    return dynamic_cast<CTBValues_Radial_Line*>(GetParamBar());
}

bool CCmdStiAuto_Radial_Line::CheckSelection()
{
    // Cleared first, so that both refusals below leave null behind.
    m_pSource = NULL;
    CElement* member = SingleSelectedObject();
    if (member == NULL)
        return false;
    if (member->IsKindOf(RUNTIME_CLASS(CEleCharGrp))) {
        refuse(0);
        return false;
    }
    m_pSource = member;
    return true;
}

CStitch* CCmdStiAuto_Radial_Line::NewStitchObject()
{
    return new CStitch_Radial_Line;
}

bool CCmdStiAuto_Radial_Line::IsOutlineMode()
{
    CTBValues_Radial_Line* bar = lineBar();
    if (bar == NULL)
        return false;
    // ShowValues(true) goes before a read of the bar's members and ShowValues(false) follows a
    // write, here and in the other methods.
    bar->ShowValues(true);
    return bar->Flag1 != 0;
}

void CCmdStiAuto_Radial_Line::BuildRails()
{
    if (CTBValues_Radial_Line* bar = lineBar()) {
        bar->ShowValues(true);
        m_dRailWidth = clampWidth(bar->Width);
        m_nRailRatio = bar->Ratio;
    }
    const bool closed = (m_pSource->GetKind() & ELEKIND_CLOSED) != 0;
    m_pRailA = closed ? new CPlygon : new CPly;
    m_pRailB = closed ? new CPlygon : new CPly;
    m_pCentreLine = closed ? m_pSource->MakeClosed() : m_pSource->MakeOpen();
    if (m_pCentreLine == NULL)
        m_pCentreLine = m_pSource;
    m_pRailA->SetColor(kRailColour);
    m_pRailB->SetColor(kRailColour);
    railsFromCentreLine(m_pCentreLine, m_dRailWidth, m_nRailRatio, m_pRailA, m_pRailB);
    m_pRailA->ComputeBoundingBox();
    m_pRailB->ComputeBoundingBox();
    // The view is given the rail objects themselves. Later changes must therefore alter their
    // knots and not replace the objects, which is how UpdateRails works.
    view->AddFeedbackElement(m_pRailA);
    view->AddFeedbackElement(m_pRailB);
    // From here on a press in the view is taken as setting the width.
    step = 1;
    view->InvalidateDesignRect(NULL);
}

void CCmdStiAuto_Radial_Line::UpdateRails()
{
    if (m_pRailA == NULL || m_pRailB == NULL || m_pCentreLine == NULL)
        return;
    // Just the ratio is read here. The width is m_dRailWidth, which SetWidthFromPoint or OnCommand
    // has set right before the call; reading it from the bar as well would add a second source for
    // it.
    if (CTBValues_Radial_Line* bar = lineBar()) {
        bar->ShowValues(true);
        m_nRailRatio = bar->Ratio;
    }
    // The builder leaves rails without knots where it fails: those keep their previous knots.
    CPly newA, newB;
    railsFromCentreLine(m_pCentreLine, m_dRailWidth, m_nRailRatio, &newA, &newB);
    // Both rails change or neither does. A new rail A beside an old rail B would show two
    // different widths at once.
    if (newA.GetKnotCount() >= 2 && newB.GetKnotCount() >= 2) {
        copyKnots(&newA, m_pRailA);
        copyKnots(&newB, m_pRailB);
    }
    CRectD* boxA = m_pRailA->ComputeBoundingBox();
    CRectD* boxB = m_pRailB->ComputeBoundingBox();
    RestoreBackBuffer();
    if (boxA != NULL && boxB != NULL) {
        CRectD both;
        both.Union(boxA, boxB);
        view->InvalidateRect(AddDirtyElement(&both), FALSE);
    }
    DrawFeedback(NULL);
}

void CCmdStiAuto_Radial_Line::SetWidthFromPoint(CPointD p)
{
    const double tolerance = view->GetMapping()->GetPickRadius(kPickPixels) / 2.0;
    double t = 0.0;
    const CPointD q = m_pSource->ProjectPoint(p, tolerance, &t);
    // The distance covers one side and the width spans both, hence the factor 2. A point 3 mm
    // across and 4 mm up from its projection is 5 mm away and gives 10 mm; one 120 mm away gives
    // 240, which is clamped to 200.
    m_dRailWidth = clampWidth(2.0 * std::hypot(p.x - q.x, p.y - q.y));
    if (CTBValues_Radial_Line* bar = lineBar()) {
        bar->Width = m_dRailWidth;
        bar->ShowValues(false);
    }
}

short CCmdStiAuto_Radial_Line::OnLButtonDown(UINT flags, CPointD p)
{
    CCmdStiAuto::OnLButtonDown(flags, p);
    if (m_pSource == NULL)
        return -1;
    if (step == kRailsAreOutlines) {
        // The knot is the one the last OnMouseMove found; the press does no search of its own. The
        // drag moves a copy, so the outline in the design keeps its shape until the button goes
        // up.
        if (m_nHoveredKnot >= 0 && m_pHoveredRail != NULL) {
            view->SetViewCursor(m_hHandleCursor);
            delete m_pKnotDragCopy;
            m_pKnotDragCopy = m_pHoveredRail->Clone(NULL);
            m_pKnotDragCopy->SetColor(kRailColour);
            view->AddFeedbackElement(m_pKnotDragCopy);
            return 0;
        }
        view->SetViewCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
        return 1;
    }
    // In the other steps the base class has already had the click through the call above.
    if (step != 1)
        return -1;
    // The press itself sets the width, so a click without a drag is enough. Step 2 then keeps the
    // width on the pointer until OnLButtonUp.
    SetAnchor(p);
    SetWidthFromPoint(p);
    UpdateRails();
    step = kWidthFollows;
    return 1;
}

short CCmdStiAuto_Radial_Line::OnMouseMove(UINT flags, CPointD p)
{
    if (m_pSource == NULL)
        return -1;
    if (step == kWidthFollows) {
        SetWidthFromPoint(p);
        UpdateRails();
    } else if (step == kRailsAreOutlines && m_pKnotDragCopy != NULL) {
        view->SetViewCursor(m_hHandleCursor);
        // The button went up outside the view: the drop happens here.
        if (!(flags & MK_LBUTTON))
            return OnLButtonUp(flags, p);
        // The index found on the rail is used on its copy. The knot search below does not run
        // while a copy exists, so the rail and index stay fixed until the drop.
        m_pKnotDragCopy->SetKnot(m_nHoveredKnot, p);
        m_pKnotDragCopy->ComputeBoundingBox();
        CRect* area = AddDirtyElement(m_pKnotDragCopy);
        RestoreBackBuffer();
        if (area != NULL) {
            view->ShowFeedback();
            view->InvalidateRect(area, FALSE);
        }
    } else if (step == kRailsAreOutlines) {
        m_nHoveredKnot = -1;
        m_pHoveredRail = NULL;
        for (CPly* rail : {m_pRailA, m_pRailB}) {
            // The first hit wins: rail A goes before rail B and lower knots before higher ones.
            // Where a knot of each rail lies under the pointer, the one of rail A is dragged.
            if (rail == NULL || m_pHoveredRail != NULL)
                continue;
            for (int i = 0; i < rail->GetKnotCount(); i++)
                if (PixelDistance(p, rail->GetKnotArray()[i]) < kPickPixels) {
                    m_pHoveredRail = rail;
                    m_nHoveredKnot = i;
                    break;
                }
        }
        view->SetViewCursor(m_nHoveredKnot >= 0 ? m_hHandleCursor : LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
        view->MoveCrossCursor(p);
    } else {
        view->MoveCrossCursor(p);
        return 0;
    }
    return 1;
}

short CCmdStiAuto_Radial_Line::OnLButtonUp(UINT, CPointD p)
{
    if (m_pSource == NULL)
        return -1;
    if (step == kRailsAreOutlines) {
        if (m_pKnotDragCopy == NULL)
            return 1;
        ClearFeedbackList();
        delete m_pKnotDragCopy;
        m_pKnotDragCopy = NULL;
        // Now the rail itself takes the knot, at the point of release, and its box is renewed
        // before the redraw.
        if (m_pHoveredRail != NULL) {
            m_pHoveredRail->SetKnot(m_nHoveredKnot, p);
            m_pHoveredRail->ComputeBoundingBox();
        }
        view->InvalidateDesignRect(NULL);
        m_pHoveredRail = NULL;
        m_nHoveredKnot = -1;
        return 1;
    }
    if (step == kWidthFollows) {
        // Back to step 1, so that another press can set the width again.
        step = 1;
        return 1;
    }
    return 0;
}

void CCmdStiAuto_Radial_Line::OnCommand(LONG_PTR, UINT id)
{
    if (id != kMsgParamCommitted)
        return;
    CTBValues_Radial_Line* bar = lineBar();
    if (bar == NULL)
        return;
    bar->ShowValues(true);
    // UpdateRails would replace the knots of both rails from the centre line, and any knots the
    // user has dragged would be lost.
    if (step > 4 && bar->Flag1 != 0)
        return;
    m_dRailWidth = clampWidth(bar->Width);
    m_nRailRatio = bar->Ratio;
    UpdateRails();
}

short CCmdStiAuto_Radial_Line::OnFinish()
{
    if (m_pSource == NULL)
        return -1;
    CZuvoDoc* doc = document();
    // With the option off, Enter takes the step from 1 to 10. With it on the path is 1, 5, 6, 10:
    // step 5 waits for a second Enter, and 6 is passed within that same call.
    if (step < kRailsAreOutlines) {
        m_bRailsAreOutlines = 0;
        if (IsOutlineMode() && m_pRailA != NULL && m_pRailB != NULL) {
            step = kRailsAreOutlines;
            // The rails take the source's place as the selection, and its layer and colour instead
            // of the preview colour.
            m_pSource->SetSelected(FALSE);
            for (CPly* rail : {m_pRailA, m_pRailB}) {
                rail->SetLayer(m_pSource->GetLayer());
                rail->SetColor(m_pSource->GetColor());
                rail->SetSelected(TRUE);
                doc->AddElement(rail);
            }
            doc->RebuildSelection();
            m_pRailA->SetFlags((WORD)(m_pRailA->GetFlags() & ~kNoHandles));
            m_pRailB->SetFlags((WORD)(m_pRailB->GetFlags() & ~kNoHandles));
            view->SetViewFlags((WORD)(view->GetViewFlags() & ~kViewHidesKnotHandles));
            // The rails are elements of the design now and no longer need to be shown as feedback.
            ClearFeedbackList();
            view->InvalidateDesignRect(NULL);
            m_nHoveredKnot = -1;
            m_pHoveredRail = NULL;
            m_pKnotDragCopy = NULL;
            m_bRailsAreOutlines = 1;
            return 1;
        }
    }
    // Reached on the next Enter, since the block above returns. A knot drag still under way is
    // dropped: the copy goes and the rail keeps its knot where it was.
    if (step == kRailsAreOutlines) {
        m_pRailA->SetSelected(FALSE);
        m_pRailB->SetSelected(FALSE);
        ClearFeedbackList();
        delete m_pKnotDragCopy;
        m_pKnotDragCopy = NULL;
        m_pHoveredRail = NULL;
        m_nHoveredKnot = -1;
        doc->RebuildSelection();
        step = kRailsFinal;
    }
    if (step >= kReadyForEntry) {
        CCmdStiAuto::OnFinish();
        return 1;
    }
    InitEntryExitPoints();
    ShowPrompt(IDS_PROMPT_ENTRY_EXIT_POINTS);
    step = kReadyForEntry;
    view->InvalidateDesignRect(NULL);
    return 1;
}

short CCmdStiAuto_Radial_Line::OnStart()
{
    // The source must still be in the design and the bar still the radial line's.
    if (!ReadyToCreate())
        return -1;
    GetParamBar()->ShowValues(true);
    CZuvoDoc* doc = document();
    const bool outlines = m_bRailsAreOutlines && m_pRailA != NULL && m_pRailB != NULL;
    CStitch* stitch = NULL;
    if (outlines) {
        CStitch_Radial_2Lines* between = new CStitch_Radial_2Lines;
        between->TakeSources(this);
        between->SetCodes(1030, 1032);
        between->Divisions = 1;
        between->AuxLength = 0.1;
        between->Hold = 0;
        CDudList* rails = between->GetAttachedList();
        if (rails == NULL) {
            rails = new CDudList;
            between->SetAttachedList(rails);
        }
        // The object is to lie between the rails, so the two replace whatever the list holds after
        // TakeSources.
        rails->RemoveAll();
        rails->AddTail(m_pRailA);
        rails->AddTail(m_pRailB);
        CDudList* guides = between->GetGuideLines() != NULL ? between->GetGuideLines() : new CDudList;
        // Knots are paired by index up to the end of the shorter rail: with 5 and 4 knots, guides
        // join knots 0 to 3 and the fifth has none. Both parameters of a guide are that knot
        // index.
        const int pairs = std::min(m_pRailA->GetKnotCount(), m_pRailB->GetKnotCount());
        for (int i = 0; i < pairs; i++) {
            CGuideLine* guide = new CGuideLine(m_pRailA->GetKnotArray()[i], m_pRailB->GetKnotArray()[i]);
            guide->m_dFirstParam = i;
            guide->m_dSecondParam = i;
            guides->AddTail(guide);
        }
        if (guides->IsEmpty()) {
            // A list made here and left empty is deleted; one that came from the object is not.
            if (guides != between->GetGuideLines())
                delete guides;
            between->SetGuideLines(NULL);
        } else {
            between->SetGuideLines(guides);
        }
        stitch = between;
    } else {
        stitch = NewStitchObject();
        stitch->TakeSources(this);
    }
    // From here to PushUndo each failure deletes the object and returns -1, before an undo step is
    // made or a source is linked to it.
    if (!stitch->Generate()) {
        delete stitch;
        return -1;
    }
    if (IsOutsideFrame(stitch)) {
        delete stitch;
        refuse(IDS_PROMPT_OUTSIDE_FRAME);
        return -1;
    }
    m_pSource->SetSelected(TRUE);
    if (outlines) {
        // Out of the design until the undo snapshot is taken, so that undoing removes them too.
        doc->GetEleList()->RemoveElement(m_pRailA);
        doc->GetEleList()->RemoveElement(m_pRailB);
        m_pRailA->SetSelected(FALSE);
        m_pRailB->SetSelected(FALSE);
    }
    doc->RebuildSelection();
    if (!stitchWithinDesignLimit(doc->GetStiList(), stitch->GetTotalPointCount())) {
        delete stitch;
        ShowPromptText(kStitchCountOutOfRange);
        return -1;
    }
    doc->PushUndo(0, 8);
    if (outlines) {
        doc->AddElement(m_pRailA);
        doc->AddElement(m_pRailB);
    }
    stitch->SetColor(view->GetCurrentColor());
    stitch->SetLayer(doc->GetCurrentLayer());
    // The sources learn of the object after the checks, so this loop cannot leave them pointing to
    // one that a failed check deleted.
    if (CDudList* sources = stitch->GetAttachedList())
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;)
            ((CElement*)sources->GetNext(pos))->AttachObject(stitch);
    doc->AddStitchObject(stitch);
    if (outlines) {
        // The design owns them now.
        m_pRailA = NULL;
        m_pRailB = NULL;
    }
    return 1;
}
