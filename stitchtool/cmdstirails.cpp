/*
 * Draws two rails by alternate clicks, first rail then second, and joins each pair of clicks with
 * a connector line. A rail is a compound of straight and curved pieces, and its last piece ends in
 * a trailing knot that follows the pointer until the next click fixes it. m_nPhase says which rail
 * is next, and railAt hands that rail's fields to the shared code. A changed option takes effect
 * at the rail's next click, when a new piece begins. OnFinish strips the trailing knots and a
 * click without a partner, or throws the drawing away when it is too short.
 */
#include "stitchtool/cmdstirails.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "platform/win32/appmessages.h"

IMPLEMENT_SERIAL(CCmdSti_RadialFreeHand_DrawRelEle, CCmdStiDrawer, 1)

namespace
{
const UINT kConnectorColour = 240, kRubberColour = 247;
const int kDottedPen = 2;

const int kRailsPopup = 2;
const UINT kPassPointText = IDS_RAILS_PASS_POINT, kNotPassPointText = IDS_RAILS_NOT_PASS_POINT,
           kCurveText = IDS_RAILS_CURVE, kPolylineText = IDS_RAILS_POLYLINE;
// Found by position, so it is the same item whichever of the two pass-point commands it carries.
const int kPassPointItem = 4; // the item that offers the other pass-point choice, by position

// The text of string `text` into the item (by command or by position) when the string is not
// empty; otherwise `fallback` when given. A new command id replaces the item's when non-zero.
void setText(HMENU menu, UINT item, BOOL byPosition, UINT text, const char* fallback = NULL, UINT newId = 0)
{
    char buffer[255];
    const char* shown = LoadStringBuf(text, buffer, sizeof buffer) > 0 ? buffer : fallback;
    // The mask names just the fields that are filled in, so the item keeps its text or id when no
    // new one is given. Windows copies the text, so the local buffer may go afterwards.
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    if (shown != NULL) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = (LPSTR)shown;
    }
    if (newId != 0) {
        info.fMask |= MIIM_ID;
        info.wID = newId;
    }
    if (info.fMask != 0)
        SetMenuItemInfoA(menu, item, byPosition, &info);
}

// Takes the last piece off the rail and deletes it.
void dropLastPiece(CCompound* rail)
{
    CDudList* pieces = rail->GetMemberList();
    if (pieces == NULL || pieces->IsEmpty())
        return;
    delete (CElement*)pieces->RemoveTail();
}
} // namespace

CCmdSti_RadialFreeHand_DrawRelEle::CCmdSti_RadialFreeHand_DrawRelEle()
    : m_nPhase(kNothingDrawn), m_pConnectors(NULL), m_pRubberLine(NULL), m_pFirstRail(NULL),
      m_pSecondRail(NULL)
{
    Init();
}

CCmdSti_RadialFreeHand_DrawRelEle::CCmdSti_RadialFreeHand_DrawRelEle(CZuvoView* owner)
    : CCmdStiDrawer(owner), m_nPhase(kNothingDrawn), m_pConnectors(NULL), m_pRubberLine(NULL),
      m_pFirstRail(NULL), m_pSecondRail(NULL)
{
    Init();
}

CCmdSti_RadialFreeHand_DrawRelEle::~CCmdSti_RadialFreeHand_DrawRelEle()
{
    ClearFeedbackList();
    deleteConnectors();
    // The rails outlive the command once the drawing is finished; otherwise they are deleted and
    // the view is repainted. The connectors and the rubber line go either way.
    if (m_nPhase != kFinished) {
        DeleteAll();
        if (view != NULL && view->m_hWnd != NULL) {
            RestoreBackBuffer();
            view->InvalidateRect(NULL, FALSE);
            DrawFeedback(NULL);
        }
    }
}

void CCmdSti_RadialFreeHand_DrawRelEle::Init()
{
    m_pRubberLine = NULL;
    m_pConnectors = NULL;
    // The pointers are overwritten, not freed, so a caller that already holds a drawing must run
    // DeleteAll first, as OnCancelInput does.
    m_pFirstRail = new CCompound;
    m_pSecondRail = new CCompound;
    m_pFirstCurve = m_pSecondCurve = NULL;
    m_pFirstLine = m_pSecondLine = NULL;
    // Both rails start as polylines. Each option begins equal to its "Prev" twin, so the first
    // addPoint sees no change.
    m_bFirstPassPoint = m_bFirstPrevPassPoint = 1;
    m_bSecondPassPoint = m_bSecondPrevPassPoint = 1;
    m_bFirstPolyline = m_bFirstPrevPolyline = 1;
    m_bSecondPolyline = m_bSecondPrevPolyline = 1;
    m_firstLast = CPointD(0, 0);
    m_secondLast = CPointD(0, 0);
    m_nPhase = kNothingDrawn;
}

void CCmdSti_RadialFreeHand_DrawRelEle::deleteConnectors()
{
    DeleteList(m_pConnectors);
    delete m_pRubberLine;
    m_pRubberLine = NULL;
}

void CCmdSti_RadialFreeHand_DrawRelEle::DeleteAll()
{
    deleteConnectors();
    delete m_pFirstRail;
    delete m_pSecondRail;
    // A later call finds null, on which delete does nothing. The piece pointers below point into
    // the rails and must not outlast them.
    m_pFirstRail = m_pSecondRail = NULL;
    m_pFirstCurve = m_pSecondCurve = NULL;
    m_pFirstLine = m_pSecondLine = NULL;
}

// The result holds pointers to the command's fields, not copies, so what the shared code writes
// through it reaches the command. The order of the initializers must match the order of Rail's
// fields.
CCmdSti_RadialFreeHand_DrawRelEle::Rail CCmdSti_RadialFreeHand_DrawRelEle::railAt(bool first)
{
    if (first)
        return {&m_pFirstRail,          &m_pFirstLine,     &m_pFirstCurve,        &m_bFirstPassPoint,
                &m_bFirstPrevPassPoint, &m_bFirstPolyline, &m_bFirstPrevPolyline, &m_firstLast};
    return {&m_pSecondRail,          &m_pSecondLine,     &m_pSecondCurve,        &m_bSecondPassPoint,
            &m_bSecondPrevPassPoint, &m_bSecondPolyline, &m_bSecondPrevPolyline, &m_secondLast};
}

void CCmdSti_RadialFreeHand_DrawRelEle::startPiece(const Rail& r, CPointD p)
{
    CPly* piece;
    // Both ends lie on the click: the first is the fixed start, the second the trailing knot that
    // moveTrailingKnot carries along. Afterwards one of line and curve is set and the other is
    // null, which is how the later methods find the current piece.
    if (*r.polyline) {
        *r.line = piece = new CPly(p, p);
        *r.curve = NULL;
    } else {
        CCurve* curve = new CCurve(p, p);
        // The pass-point option is a flag of the whole curve, so changing it half-way along a rail
        // takes a new piece.
        WORD kind = curve->GetKind();
        curve->SetKind(*r.passPoint ? (WORD)(kind | ELEKIND_THROUGH_KNOTS)
                                    : (WORD)(kind & ~ELEKIND_THROUGH_KNOTS));
        curve->UpdateGeometry();
        *r.curve = curve;
        *r.line = NULL;
        piece = curve;
    }
    piece->SetColor((*r.rail)->GetColor());
    piece->ComputeBoundingBox();
    (*r.rail)->AddMember(piece);
}

void CCmdSti_RadialFreeHand_DrawRelEle::trimLastPiece(CCompound* rail, CPly* piece)
{
    if (piece == NULL)
        return;
    // When no knot can be taken off, the whole piece goes. The test is needed because
    // dropLastPiece deletes whatever is at the tail of the rail. The caller's pointer may be dead
    // afterwards and has to be replaced or nulled.
    if (!piece->RemoveLastKnot()) {
        if (rail->GetLastMember() == piece)
            dropLastPiece(rail);
        return;
    }
    piece->UpdateGeometry();
    piece->ComputeBoundingBox();
}

void CCmdSti_RadialFreeHand_DrawRelEle::addPoint(const Rail& r, CPointD p)
{
    CCompound* rail = *r.rail;
    CPointD last = *r.last;
    const bool toStraight = *r.polyline && !*r.prevPolyline;
    const bool toCurved = !*r.polyline && *r.prevPolyline;
    // The three cases exclude one another. Going from straight to curved is not counted as a
    // pass-point change, because the new curve takes the current option anyway; on a polyline the
    // option has no effect.
    const bool passChanged = !*r.polyline && !toCurved && *r.passPoint != *r.prevPassPoint;
    if (toStraight || toCurved || passChanged) {
        // A new piece starts at the last clicked point: the old one loses its trailing knot, or
        // goes when only its start would be left.
        trimLastPiece(rail, toStraight || passChanged ? (CPly*)*r.curve : *r.line);
        CPly* piece;
        if (toStraight) {
            piece = new CPly(last, p);
            *r.line = piece;
            *r.curve = NULL;
        } else {
            CCurve* curve = new CCurve(last, p);
            WORD kind = curve->GetKind();
            curve->SetKind(*r.passPoint ? (WORD)(kind | ELEKIND_THROUGH_KNOTS)
                                        : (WORD)(kind & ~ELEKIND_THROUGH_KNOTS));
            *r.curve = curve;
            *r.line = NULL;
            piece = curve;
        }
        // The constructor gave the piece its start and the click. This adds the trailing knot on
        // top of the click, so the knots are last, p, p.
        piece->AppendKnot(&p);
        piece->SetColor(rail->GetColor());
        piece->UpdateGeometry();
        piece->ComputeBoundingBox();
        rail->AddMember(piece);
    } else {
        CPly* piece = *r.line != NULL ? *r.line : (CPly*)*r.curve;
        if (piece != NULL) {
            // The trailing knot is fixed at the click and a new one is put on the same spot: A, B,
            // trailing becomes A, B, p, p.
            piece->SetLastKnot(p);
            piece->AppendKnot(&p);
        }
    }
    *r.prevPolyline = *r.polyline;
    *r.prevPassPoint = *r.passPoint;
    *r.last = p;
    rail->ComputeBoundingBox();
}

int CCmdSti_RadialFreeHand_DrawRelEle::addConnector()
{
    // Called right after a click on the second rail. The trailing knots of both rails then still
    // lie on their latest clicks, so the connector joins the two points of one pair.
    CPly* connector = new CPly(m_pFirstRail->GetLastPoint(), m_pSecondRail->GetLastPoint());
    connector->SetFlags((WORD)(connector->GetFlags() | ELEFLAG_SELECTABLE));
    connector->SetColor(kConnectorColour);
    connector->ComputeBoundingBox();
    if (m_pConnectors == NULL)
        m_pConnectors = new CDudList;
    m_pConnectors->AddTail(connector);
    return m_pConnectors->GetCount();
}

void CCmdSti_RadialFreeHand_DrawRelEle::showFeedback()
{
    if (view == NULL)
        return;
    // Rebuilt from nothing after each accepted click, so that a rubber line no longer in use
    // leaves the list and a new connector enters it.
    ClearFeedbackList();
    if (m_pRubberLine != NULL)
        view->AddFeedbackElement(m_pRubberLine);
    if (m_pFirstRail != NULL)
        view->AddFeedbackElement(m_pFirstRail);
    if (m_pSecondRail != NULL)
        view->AddFeedbackElement(m_pSecondRail);
    if (m_pConnectors != NULL)
        for (POSITION pos = m_pConnectors->GetHeadPosition(); pos != NULL;)
            view->AddFeedbackElement((CElement*)m_pConnectors->GetNext(pos));
}

short CCmdSti_RadialFreeHand_DrawRelEle::OnLButtonDown(UINT, CPointD p)
{
    // A click outside the frame is dropped before it changes anything: the phase stays, and the
    // same rail still waits for its point.
    if (IsPointOutsideFrame(p))
        return 0;
    const UINT colour = view != NULL ? (UINT)view->GetCurrentColor() : 0;
    switch (m_nPhase) {
    case kNothingDrawn:
        m_firstLast = p;
        m_pFirstRail->SetColor(colour);
        startPiece(railAt(true), p);
        m_pFirstRail->ComputeBoundingBox();
        m_nPhase = kSecondToStart;
        // This is the fixed end of the rubber line, which OnMouseMove stretches to the pointer
        // until the second rail has its start.
        SetAnchor(p);
        delete m_pRubberLine;
        m_pRubberLine = new CPly(p, p);
        m_pRubberLine->SetColor(kRubberColour);
        m_pRubberLine->SetPenStyle(kDottedPen);
        m_pRubberLine->ComputeBoundingBox();
        if (m_pConnectors == NULL)
            m_pConnectors = new CDudList;
        break;
    case kSecondToStart:
        delete m_pRubberLine;
        m_pRubberLine = NULL;
        m_secondLast = p;
        // From this click on, the anchor goes to the last point of the rail whose turn comes next:
        // the first rail here, the second after a click on the first.
        SetAnchor(m_pFirstRail->GetLastPoint());
        m_pSecondRail->SetColor(colour);
        startPiece(railAt(false), p);
        m_pSecondRail->ComputeBoundingBox();
        addConnector();
        m_nPhase = kNextOnFirst;
        break;
    case kNextOnFirst:
        SetAnchor(m_pSecondRail->GetLastPoint());
        addPoint(railAt(true), p);
        m_nPhase = kNextOnSecond;
        break;
    case kNextOnSecond:
        SetAnchor(m_pFirstRail->GetLastPoint());
        addPoint(railAt(false), p);
        addConnector();
        m_nPhase = kNextOnFirst;
        break;
    default:
        return 1;
    }
    showFeedback();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return 1;
}

void CCmdSti_RadialFreeHand_DrawRelEle::moveTrailingKnot(bool first, CPointD p)
{
    Rail r = railAt(first);
    CPointD last = *r.last;
    if (view != NULL) {
        // Lock 1 keeps the x of the rail's last click and lock 2 its y. With that click at (10, 5)
        // and the pointer at (14, 9), lock 1 gives (10, 9) and lock 2 gives (14, 5).
        if (view->GetAxisLock() == 1)
            p.x = last.x;
        else if (view->GetAxisLock() == 2)
            p.y = last.y;
        view->SetAxisLockPoint(p.x, p.y);
    }
    // The old piece keeps following the pointer even when an option has just changed; the new kind
    // shows after the next click.
    CPly* piece = *r.line != NULL ? *r.line : (CPly*)*r.curve;
    if (piece == NULL)
        return;
    piece->SetLastKnot(p);
    piece->ComputeBoundingBox();
    (*r.rail)->ComputeBoundingBox();
    if (view == NULL)
        return;
    CRect* area = AddDirtyElement(piece);
    RestoreBackBuffer();
    if (area != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
}

short CCmdSti_RadialFreeHand_DrawRelEle::OnMouseMove(UINT, CPointD p)
{
    switch (m_nPhase) {
    case kNextOnFirst:
        moveTrailingKnot(true, p);
        break;
    case kNextOnSecond:
        moveTrailingKnot(false, p);
        break;
    case kSecondToStart:
        // No rail has a trailing knot to move in this phase, so just the rubber line follows the
        // pointer.
        if (m_pRubberLine != NULL && anchor != NULL) {
            m_pRubberLine->SetLineEnds(*anchor, p);
            m_pRubberLine->ComputeBoundingBox();
            if (view != NULL) {
                RestoreBackBuffer();
                CRect* area = AddDirtyRect(*anchor, p);
                if (area != NULL && view->m_hWnd != NULL)
                    view->InvalidateRect(area, FALSE);
                DrawFeedback(area);
            }
        }
        break;
    }
    return 1;
}

void CCmdSti_RadialFreeHand_DrawRelEle::OnCommand(LONG_PTR, UINT id)
{
    // Options and colour go to the rail that is clicked next, so the two rails can differ.
    const bool first = nextIsFirst();
    Rail r = railAt(first);
    // Before the rail's first point there is no piece to finish: the option counts as it was.
    const bool noPointYet = m_nPhase == kNothingDrawn || m_nPhase == kSecondToStart;
    switch (id) {
    case kMsgColorBarChanged: {
        CCompound* rail = *r.rail;
        if (rail == NULL || view == NULL)
            return;
        // The rail's own colour is set as well as that of its pieces, because startPiece and
        // addPoint copy it to new pieces.
        rail->SetColor((UINT)view->GetCurrentColor());
        rail->SetMembersColor((UINT)view->GetCurrentColor());
        view->InvalidateDesignRect(NULL);
        return;
    }
    case ID_RAIL_PASS_POINT_ON:
    case ID_RAIL_PASS_POINT_OFF:
        *r.passPoint = id == ID_RAIL_PASS_POINT_ON ? 1 : 0;
        // Once the rail has a start, the twin keeps its old value, and that difference makes
        // addPoint begin a new piece. Switching there and back before the next click cancels out.
        if (noPointYet)
            *r.prevPassPoint = *r.passPoint;
        return;
    case ID_RAIL_TOGGLE_CURVED:
        *r.polyline = *r.polyline ? 0 : 1;
        if (noPointYet)
            *r.prevPolyline = *r.polyline;
        return;
    }
}

void CCmdSti_RadialFreeHand_DrawRelEle::SetPopupTexts(CMenu* menu, BYTE passPoint, BYTE polyline)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    HMENU h = menu->m_hMenu;
    // Cancel, the display entry and its options are the common menu's texts.
    CCmd3::LoadMenuTexts(menu);
    setText(h, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
    setText(h, ID_RAIL_PASS_POINT_ON, FALSE, kPassPointText);
    // This text stands while the rail is a polyline. For a curved rail the last step below
    // replaces it, so the item names the choice not in force.
    setText(h, ID_RAIL_TOGGLE_CURVED, FALSE, kCurveText);
    // The pass-point item offers the other choice.
    if (passPoint)
        setText(h, kPassPointItem, TRUE, kNotPassPointText, "Not Pass Point", ID_RAIL_PASS_POINT_OFF);
    else
        setText(h, kPassPointItem, TRUE, kPassPointText, "Pass Point", ID_RAIL_PASS_POINT_ON);
    if (!polyline)
        setText(h, ID_RAIL_TOGGLE_CURVED, FALSE, kPolylineText, "Polyline");
}

short CCmdSti_RadialFreeHand_DrawRelEle::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CREATE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(kRailsPopup)) {
        Rail r = railAt(nextIsFirst());
        SetPopupTexts(popup, *r.passPoint, *r.polyline);
        // Until both rails have a start there is no pair to finish, so the two entries are greyed.
        if (m_nPhase == kNothingDrawn || m_nPhase == kSecondToStart) {
            popup->EnableMenuItem(ID_CMD_FINISH, MF_BYCOMMAND | MF_GRAYED);
            popup->EnableMenuItem(ID_CMD_CANCEL, MF_BYCOMMAND | MF_GRAYED);
        }
        TrackPopupAtCursor(popup);
    }
    // The popup is part of the loaded menu and goes with it, so it must not be used after this.
    menu.DestroyMenu();
    return 1;
}

short CCmdSti_RadialFreeHand_DrawRelEle::OnCancelInput()
{
    DeleteAll();
    ClearFeedbackList();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    // Gives the command new, empty rails in place of the deleted ones, ready for a first click.
    // The curve and pass-point options fall back to their starting values too.
    Init();
    return 1;
}

short CCmdSti_RadialFreeHand_DrawRelEle::OnFinish()
{
    // Without a start on both rails nothing can be kept: the drawing is dropped and the command
    // begins again.
    if (m_nPhase != kNextOnFirst && m_nPhase != kNextOnSecond) {
        OnCancelInput();
        return 0;
    }
    int firstCount = 0, secondCount = 0;
    // GetKnots returns an array that the caller has to free; just the counts are wanted here.
    delete[] m_pFirstRail->GetKnots(&firstCount);
    delete[] m_pSecondRail->GetKnots(&secondCount);
    // Each count holds the trailing knot: two or less is one clicked point.
    if (firstCount <= 2 || secondCount <= 2) {
        OnCancelInput();
        return 0;
    }
    // The trailing knots were never clicked, so both rails lose theirs.
    trimLastPiece(m_pFirstRail, (CPly*)m_pFirstRail->GetLastMember());
    trimLastPiece(m_pSecondRail, (CPly*)m_pSecondRail->GetLastMember());
    // The last click on the first rail has no partner.
    if (firstCount > secondCount)
        trimLastPiece(m_pFirstRail, (CPly*)m_pFirstRail->GetLastMember());
    // The trims may have deleted the pieces these point to.
    m_pFirstCurve = m_pSecondCurve = NULL;
    m_pFirstLine = m_pSecondLine = NULL;
    m_pFirstRail->ComputeBoundingBox();
    m_pSecondRail->ComputeBoundingBox();
    // In this phase clicks and moves change nothing, and the destructor does not delete the rails.
    m_nPhase = kFinished;
    return 1;
}
