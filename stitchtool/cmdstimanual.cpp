/*
 * Builds manual stitch objects from a chain of clicked segments. The segment under the pointer,
 * m_pRubber, is reshaped by mouse moves; a click hands it to the compound m_pSegments and starts
 * another from the clicked point, and OnBackspace takes the last one out again. OnFinish asks the
 * subclass for an object through CreateStitchObject, tests the design's stitch limit, records undo
 * and adds the object to the document. The view's two feedback lists show these elements without
 * owning them.
 */
#include "stitchtool/cmdstimanual.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "interfacetool/toolbox.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/stitchcodes.h"
#include "stitches/stitchstats.h"
#include "stitchtool/cmdstiauto.h"

IMPLEMENT_SERIAL(CCmdStiManual, CCmdSti, 1)
IMPLEMENT_SERIAL(CCmdStiManual_Normal, CCmdStiManual, 1)
IMPLEMENT_SERIAL(CCmdStiManual_Jump, CCmdStiManual, 1)

namespace
{
const double kInitialStitchLength = 4.0;
const int kInitialTieOffMode = 2;
const WORD kStitchViewFlags = 10;

const char kStitchCountOutOfRange[] = "Stitch Count Out of Range!";

// A point's code sits in the low seven bits of its attribute word; the bits above must survive a
// change of code.
const DWORD kCodeMask = 0x7F;

} // namespace

CCmdStiManual::CCmdStiManual()
    : m_pSegments(NULL), m_dStitchLength(kInitialStitchLength), m_bDivide(1),
      m_nTieOffMode(kInitialTieOffMode), m_bStarted(0), m_pRubber(NULL)
{
}

CCmdStiManual::CCmdStiManual(CZuvoView* owner)
    : CCmdSti(owner), m_pSegments(NULL), m_dStitchLength(kInitialStitchLength), m_bDivide(1),
      m_nTieOffMode(kInitialTieOffMode), m_bStarted(0), m_pRubber(NULL)
{
    if (view == NULL)
        return;
    // The anchor, the rubber and both points start at the same place, so the first click already
    // completes a segment.
    m_lastPoint = NextEntryPoint();
    m_currentPoint = m_lastPoint;
    SetAnchor(m_lastPoint);
    startRubber(m_lastPoint);
    view->SetViewMode(1);
    view->SetViewFlags(kStitchViewFlags);
}

CCmdStiManual::~CCmdStiManual()
{
    // Noted before the lists are cleared, since only a command that still holds segments needs the
    // redraw.
    bool shown = m_pRubber != NULL || m_pSegments != NULL;
    if (view != NULL) {
        ClearFeedbackList();
        ClearSecondFeedbackList();
        if (shown)
            view->InvalidateDesignRect(NULL);
    }
    // The lists were emptied above, so the view keeps no pointer to an element deleted here.
    delete m_pRubber;
    delete m_pSegments;
}

// Overwrites m_pRubber without deleting it, so the former rubber must already be in the compound,
// deleted or null. Without a view the new one stands in no list.
void CCmdStiManual::startRubber(CPointD from)
{
    m_pRubber = new CStitch(from, from);
    if (view == NULL)
        return;
    m_pRubber->SetColor(view->GetCurrentColor());
    view->AddFeedbackElement(m_pRubber);
}

void CCmdStiManual::shapeRubber(bool divide)
{
    if (m_pRubber == NULL)
        return;
    int n = 0;
    // Division may be switched off or yield no array; either way the rubber becomes the plain
    // two-knot segment from m_lastPoint to m_currentPoint.
    CPointD* points = divide ? m_currentPoint.DivideSegment(m_lastPoint, m_dStitchLength, &n) : NULL;
    if (points == NULL) {
        n = 2;
        points = new CPointD[2];
        points[0] = m_lastPoint;
        points[1] = m_currentPoint;
    }
    m_pRubber->SetKnots(n, points);
}

void CCmdStiManual::applySettings(CStitch_Manual* stitch)
{
    stitch->SetManualLength(m_dStitchLength);
    stitch->SetStitchLengthFlag(m_bDivide);
    stitch->SetEndMode(m_nTieOffMode);
}

short CCmdStiManual::OnMouseMove(UINT, CPointD p)
{
    if (m_pRubber == NULL || view == NULL)
        return 0;
    m_currentPoint = p;
    // Lock 1 keeps the last point's x and lock 2 its y: from (10, 20) with the pointer at (17, 35)
    // they give (10, 35) and (17, 20).
    if (view->GetAxisLock() == 1)
        m_currentPoint.x = m_lastPoint.x;
    else if (view->GetAxisLock() == 2)
        m_currentPoint.y = m_lastPoint.y;
    view->SetAxisLockPoint(m_currentPoint.x, m_currentPoint.y);
    shapeRubber(m_bDivide != 0);
    RestoreBackBuffer();
    // The knots have just changed, so the box is computed again before the rubber is added to the
    // dirty area.
    m_pRubber->ComputeBoundingBox();
    DrawFeedback(AddDirtyElement(m_pRubber));
    return 1;
}

// Item 0 carries the divide option and item 1 the tie-off mode. Without a bar, with fewer than two
// items or with an unlisted id, the present setting stays.
void CCmdStiManual::readOptionBar()
{
    CMainFrame* main = GetMainFrame();
    COptBar* bar = main != NULL ? main->m_pOptionBar : NULL;
    if (bar == NULL || bar->m_hWnd == NULL || bar->GetCount() < 2)
        return;
    switch (bar->GetItemID(0)) {
    case ID_OPTION_STITCH_LENGTH_ON:
        m_bDivide = 1;
        break;
    case ID_OPTION_STITCH_LENGTH_OFF:
        m_bDivide = 0;
        break;
    }
    switch (bar->GetItemID(1)) {
    case ID_OPTION_TIE_OFF_AT_TRIM:
        m_nTieOffMode = 2;
        break;
    case ID_OPTION_TIE_OFF_ALWAYS:
        m_nTieOffMode = 1;
        break;
    case ID_OPTION_TIE_OFF_NONE:
        m_nTieOffMode = 0;
        break;
    }
}

short CCmdStiManual::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return 0;
    if (IsPointOutsideFrame(p)) {
        appMessageBeep(MB_ICONQUESTION);
        return 0;
    }
    if (!m_bStarted && m_pRubber != NULL) {
        readOptionBar();
        m_bStarted = 1;
        // Moves before the first click may have divided the rubber under the constructor's
        // setting; with the option off it is made a plain segment before it is collected.
        if (!m_bDivide)
            shapeRubber(false);
    }
    // There is no rubber after a finished object or after everything was taken back; the click
    // then only fixes the starting point, and the stitch length is loaded again.
    if (m_pRubber == NULL) {
        LoadStitchLength();
        SetAnchor(p);
        m_lastPoint = p;
        m_currentPoint = p;
        startRubber(p);
    } else {
        // The compound is made together with its first segment, so a non-null m_pSegments means
        // there is something to finish.
        if (m_pSegments == NULL) {
            m_pSegments = new CCompound;
            m_pSegments->SetColor(view->GetCurrentColor());
            view->AddSecondFeedbackElement(m_pSegments);
        }
        // The compound becomes the segment's owner here. Clearing the list leaves the segment
        // alive, and startRubber below then replaces the command's pointer to it.
        m_pSegments->AddMember(m_pRubber);
        ClearFeedbackList();
        m_pRubber = NULL;
        view->InvalidateDesignRect(NULL);
        SetAnchor(p);
        m_lastPoint = p;
        m_currentPoint = p;
        startRubber(p);
    }
    view->SetAxisLockPoint(p.x, p.y);
    return 1;
}

void CCmdStiManual::OnCommand(LONG_PTR, UINT id)
{
    switch (id) {
    case kMsgColorBarChanged:
        if (view == NULL)
            return;
        if (m_pRubber != NULL)
            m_pRubber->SetColor(view->GetCurrentColor());
        if (m_pSegments != NULL) {
            m_pSegments->SetColor(view->GetCurrentColor());
            m_pSegments->SetMembersColor(view->GetCurrentColor());
        }
        view->InvalidateDesignRect(NULL);
        break;
    // The options change only the settings: the rubber takes a new divide option when it is next
    // reshaped, and collected segments keep their knots.
    case ID_OPTION_STITCH_LENGTH_ON:
        m_bDivide = 1;
        break;
    case ID_OPTION_STITCH_LENGTH_OFF:
        m_bDivide = 0;
        break;
    case ID_OPTION_TIE_OFF_AT_TRIM:
        m_nTieOffMode = 2;
        break;
    case ID_OPTION_TIE_OFF_ALWAYS:
        m_nTieOffMode = 1;
        break;
    case ID_OPTION_TIE_OFF_NONE:
        m_nTieOffMode = 0;
        break;
    }
}

short CCmdStiManual::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CREATE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        CCmdStiAuto::SetPopupMenuTexts(popup);
        cmdSetMenuItemText(popup->m_hMenu, ID_CMD_UNDO_POINT, FALSE, IDS_MENU_UNDO_LAST_POINT);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

// Works backwards through the chain. With AB and BC collected and the rubber starting at C, the
// first call drops that rubber and makes BC the rubber again, starting at B; the second does the
// same with AB and deletes the empty compound; the third deletes the last rubber, so the next
// click starts afresh.
void CCmdStiManual::OnBackspace()
{
    if (view == NULL)
        return;
    if (m_pRubber != NULL) {
        ClearFeedbackList();
        delete m_pRubber;
        m_pRubber = NULL;
    }
    if (m_pSegments != NULL) {
        CDudList* members = m_pSegments->GetMemberList();
        if (members != NULL && !members->IsEmpty()) {
            m_pRubber = (CStitch*)members->RemoveTail();
            // The member was taken straight from the list, so the compound's box has to be
            // computed again.
            m_pSegments->RecalcBoundingBox(NULL);
            view->AddFeedbackElement(m_pRubber);
            m_lastPoint = m_pRubber->GetFirstPoint();
            SetAnchor(m_lastPoint);
            CPointD offset = m_currentPoint - m_lastPoint;
            ShowMeasure(&offset, 0);
            // Divided whatever the option: the next mouse move applies it again.
            shapeRubber(true);
        }
        if (members == NULL || members->IsEmpty()) {
            delete m_pSegments;
            m_pSegments = NULL;
            ClearSecondFeedbackList();
        }
    }
    view->InvalidateDesignRect(NULL);
}

short CCmdStiManual::OnFinish()
{
    if (view == NULL)
        return 1;
    CZuvoDoc* doc = view->GetDocument();
    ClearFeedbackList();
    ClearSecondFeedbackList();
    if (m_pSegments != NULL && doc != NULL) {
        CStitch* stitch = CreateStitchObject();
        if (stitch != NULL) {
            stitch->SetColor(view->GetCurrentColor());
            stitch->SetLayer(doc->GetCurrentLayer());
            stitch->SetSelected(TRUE);
            stitch->Entry().SetPoint(stitch->GetFirstPoint());
            stitch->Exit().SetPoint(stitch->GetLastPoint());
            if (CStitch_Manual* manual = DYNAMIC_DOWNCAST(CStitch_Manual, stitch))
                applySettings(manual);
            // Tested before the undo step and the insertion, so a refusal adds neither an undo
            // step nor an object.
            if (!stitchWithinDesignLimit(doc->GetStiList(), stitch->GetTotalPointCount())) {
                delete stitch;
                ShowPromptText(kStitchCountOutOfRange);
                // The segments stay for the user to take back or finish again: show them again.
                view->AddSecondFeedbackElement(m_pSegments);
                if (m_pRubber != NULL)
                    view->AddFeedbackElement(m_pRubber);
                view->InvalidateDesignRect(NULL);
                return -1;
            }
            doc->DeselectAllStitches();
            // The undo step comes before the insertion so that it holds the design without the new
            // object; the deselection above leaves the new object as the selected one.
            doc->PushUndo(0, 8);
            doc->AddStitchObject(stitch);
        }
        // Also reached when no object could be made: the segments are then dropped with nothing
        // stored.
        delete m_pSegments;
        m_pSegments = NULL;
    }
    // With the rubber gone, the next click takes the starting branch of OnLButtonDown instead of
    // joining on to the finished object.
    if (m_pRubber != NULL) {
        delete m_pRubber;
        m_pRubber = NULL;
        delete anchor;
        anchor = NULL;
    }
    if (doc != NULL)
        doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    return 1;
}

CCmdStiManual_Normal::CCmdStiManual_Normal(CZuvoView* owner) : CCmdStiManual(owner)
{
    // While the base constructor runs, a virtual call does not reach this override, so the length
    // is loaded here.
    CCmdStiManual_Normal::LoadStitchLength();
}

void CCmdStiManual_Normal::LoadStitchLength()
{
    if (CMainFrame* main = GetMainFrame())
        m_dStitchLength = main->m_defaults.General.ManualLengthA;
}

CStitch* CCmdStiManual_Normal::CreateStitchObject()
{
    if (m_pSegments == NULL)
        return NULL;
    int n = 0;
    CPointD* knots = m_pSegments->GetKnots(&n);
    if (knots == NULL || n < 1) {
        delete[] knots;
        return NULL;
    }
    CStitch_Manual_Normal* stitch = new CStitch_Manual_Normal(knots, n);
    int index = 0;
    CDudList* members = m_pSegments->GetMemberList();
    // Neighbouring segments share a joint, so each advances the index by its knot count less one:
    // segments of 3 and 4 knots mark points 0 and 2 here, and the line after the loop marks point
    // 5.
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CStitch* segment = (CStitch*)members->GetNext(pos);
        stitch->SetAttribute(index, stitch->GetAttribute(index) | STI_ATTR_CORNER);
        index += segment->GetKnotCount() - 1;
    }
    stitch->SetAttribute(index, stitch->GetAttribute(index) | STI_ATTR_CORNER);
    // The tie-off stitches are added by the generation step from the object's end mode, so the
    // command's settings go in before it.
    applySettings(stitch);
    // The qualified call runs CStitch's own Generate, whatever the derived class overrides.
    stitch->CStitch::Generate();
    return stitch;
}

CCmdStiManual_Jump::CCmdStiManual_Jump(CZuvoView* owner) : CCmdStiManual(owner)
{
    CCmdStiManual_Jump::LoadStitchLength();
}

void CCmdStiManual_Jump::LoadStitchLength()
{
    if (CMainFrame* main = GetMainFrame())
        m_dStitchLength = main->m_defaults.General.ManualLengthB;
}

CStitch* CCmdStiManual_Jump::CreateStitchObject()
{
    if (m_pSegments == NULL)
        return NULL;
    int n = 0;
    CPointD* knots = m_pSegments->GetKnots(&n);
    if (knots == NULL || n < 1) {
        delete[] knots;
        return NULL;
    }
    CStitch_Manual_Jump* stitch = new CStitch_Manual_Jump(knots, n);
    // Only the code bits are replaced; the rest of each attribute word is kept. Unlike the sewn
    // object, this one gets no generation step here.
    for (int i = 0; i < n; i++)
        stitch->SetAttribute(i, (stitch->GetAttribute(i) & ~kCodeMask) | STI_CODE_JUMP);
    stitch->SetAttribute(0, stitch->GetAttribute(0) | STI_ATTR_CORNER);
    applySettings(stitch);
    return stitch;
}
