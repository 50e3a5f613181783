#include "commands/cmdplycurve.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"

IMPLEMENT_SERIAL(CCmd3DrawPlyCurve, CCmd3, 1)

namespace
{

const UINT kMarkerColour = 240;
const WORD kMarkerHollowSquare = 4;
const WORD kFeedbackVisible = 0x0004;
// The last point closes the outline when it lies this close to the first, in pixels.
const int kCloseDistance = 3;

const int kDisplaySubmenu = 7;
const int kPassPointItem = 2;
const UINT kFirstDisplayOption = ID_DISPLAY_FIRST, kLastDisplayOption = ID_DISPLAY_LAST,
           kFirstDisplayText = IDS_DISPLAY_NEEDLE_POINTS;

// The drawing popup's own items by command id and the string ids of their texts.
const struct {
    UINT id;
    UINT text;
} kMenuTexts[] = {{ID_CURVE_AROUND_POINTS, IDS_MENU_NOT_PASS_POINT},
                  {ID_CMD_CURVE, IDS_MENU_CURVE},
                  {ID_CMD_UNDO_POINT, IDS_MENU_UNDO_LAST_POINT}};

// Replaces an item's text (by command id or by position), and its command id when newId is not
// 0, keeping its state and submenu. The text is string `text`, or `fallback` when that string is
// empty; without either the item keeps its text.
void setItem(HMENU menu, UINT item, BOOL byPosition, UINT text, const char* fallback = NULL, UINT newId = 0)
{
    char buffer[256];
    if (LoadStringDefault(text, buffer, sizeof buffer, fallback) <= 0)
        return;
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | (newId != 0 ? MIIM_ID : 0);
    info.dwTypeData = buffer;
    info.wID = newId;
    SetMenuItemInfoA(menu, item, byPosition, &info);
}

bool isCurve(CElement* e)
{
    return e != NULL && e->IsKindOf(RUNTIME_CLASS(CCurve));
}

// Curves with the bit pass through their knots; the others take them as control points.
void setPassBit(CPly* curve, int passFlag)
{
    WORD kind = curve->GetKind();
    curve->SetKind(passFlag == 1 ? (WORD)(kind | ELEKIND_THROUGH_KNOTS)
                                 : (WORD)(kind & ~ELEKIND_THROUGH_KNOTS));
    curve->UpdateGeometry();
}

// A new curve piece from a to b with the base fields of `like`.
CCurve* curveFrom(CPly* like, CPointD a, CPointD b, int passFlag)
{
    CCurve* curve = new CCurve(a, b);
    curve->CopyBaseFields(*like);
    setPassBit(curve, passFlag);
    curve->ComputeBoundingBox();
    return curve;
}
} // namespace

CCurve* MakeCurveFromPiece(CPly* piece, int passFlag)
{
    if (piece == NULL)
        return NULL;
    CCurve* curve = new CCurve;
    curve->CopyBaseFields(*piece);
    for (int i = 0; i < piece->GetKnotCount(); i++) {
        CPointD knot = piece->GetKnot(i);
        curve->AppendKnot(&knot);
    }
    setPassBit(curve, passFlag);
    curve->ComputeBoundingBox();
    return curve;
}

CCmd3DrawPlyCurve::CCmd3DrawPlyCurve()
    : startMarker(-1.0, -1.0), piece(NULL), outline(NULL), mode(0), passFlag(0), pieceMode(0)
{
    startMarker.SetColor(kMarkerColour);
    startMarker.SetKind(kMarkerHollowSquare);
    startMarker.SetFlags(startMarker.GetFlags() & ~kFeedbackVisible);
}

CCmd3DrawPlyCurve::CCmd3DrawPlyCurve(CZuvoView* owner) : CCmd3DrawPlyCurve()
{
    CCmd3DrawPlyCurve::Attach(owner);
}

void CCmd3DrawPlyCurve::Attach(CZuvoView* owner)
{
    CCmd3::Attach(owner);
    ClearFeedbackList();
}

CCmd3DrawPlyCurve::~CCmd3DrawPlyCurve()
{
    ClearFeedbackList();
    delete outline;
    if (view != NULL && view->m_hWnd != NULL)
        view->InvalidateDesignRect(NULL);
    SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
}

void CCmd3DrawPlyCurve::ClearSelectionOnClick()
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    if (optIsAddToSelection() || outline != NULL || (GetKeyState(VK_SHIFT) & 0x8000))
        return;
    CZuvoDoc* doc = view->GetDocument();
    if (doc != NULL && doc->DeselectAll())
        view->InvalidateDesignRect(NULL);
}

void CCmd3DrawPlyCurve::ApplyCurrentColor()
{
    if (view == NULL)
        return;
    UINT colour = (UINT)view->GetCurrentColor();
    if (outline != NULL)
        outline->SetColor(colour);
    if (piece != NULL)
        piece->SetColor(colour);
    redrawFeedback();
}

CPly* CCmd3DrawPlyCurve::newPiece(CPointD p, int pieceKind)
{
    CPly* made;
    if (pieceKind == 1) {
        CCurve* curve = new CCurve(p, p);
        setPassBit(curve, passFlag);
        made = curve;
    } else {
        made = new CPly(p, p);
    }
    made->SetColor((UINT)view->GetCurrentColor());
    if (CZuvoDoc* doc = view->GetDocument())
        made->SetLayer(doc->GetCurrentLayer());
    made->ComputeBoundingBox();
    return made;
}

void CCmd3DrawPlyCurve::addPiece(CPly* next)
{
    outline->AddMember(next);
    piece = next;
    updateOutline();
}

void CCmd3DrawPlyCurve::updateOutline()
{
    if (piece != NULL) {
        piece->UpdateGeometry();
        piece->ComputeBoundingBox();
    }
    if (outline != NULL)
        outline->ComputeBoundingBox();
}

void CCmd3DrawPlyCurve::redrawFeedback()
{
    RestoreBackBuffer();
    DrawFeedback(NULL);
}

void CCmd3DrawPlyCurve::dropOutline()
{
    delete outline;
    outline = NULL;
    piece = NULL;
}

short CCmd3DrawPlyCurve::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return -1;
    if (IsPointOutsideFrame(p)) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
        return -1;
    }
    ClearSelectionOnClick();
    if (outline == NULL) {
        piece = newPiece(p, mode);
        outline = new CCompound;
        outline->SetColor(piece->GetColor());
        outline->SetLayer(piece->GetLayer());
        addPiece(piece);
        view->AddFeedbackElement(outline);
        startMarker.SetPoint(p);
        view->AddFeedbackElement(&startMarker);
        pieceMode = mode;
    } else if (pieceMode == mode) {
        piece->SetLastKnot(p);
        piece->AppendKnot(&p);
        updateOutline();
    } else {
        // The current piece ends at p and the new kind of piece starts there.
        piece->SetLastKnot(p);
        piece->UpdateGeometry();
        piece->ComputeBoundingBox();
        addPiece(newPiece(p, mode));
        pieceMode = mode;
    }
    view->SetAxisLockPoint(p.x, p.y);
    if (anchor == NULL)
        anchor = new CPointD(p);
    else
        *anchor = p;
    redrawFeedback();
    return 1;
}

short CCmd3DrawPlyCurve::OnMouseMove(UINT, CPointD p)
{
    if (piece == NULL || view == NULL)
        return -1;
    if (anchor != NULL) {
        if (view->GetAxisLock() == 1)
            p.x = anchor->x;
        else if (view->GetAxisLock() == 2)
            p.y = anchor->y;
    }
    view->SetAxisLockPoint(p.x, p.y);
    piece->SetLastKnot(p);
    updateOutline();
    // The hollow square at the first point shows exactly while a finish would close the outline.
    WORD flags = startMarker.GetFlags();
    if (PixelDistance(p, startMarker.GetPoint()) <= kCloseDistance)
        startMarker.SetFlags(flags | kFeedbackVisible);
    else
        startMarker.SetFlags(flags & ~kFeedbackVisible);
    RestoreBackBuffer();
    AddDirtyElement(piece);
    DrawFeedback(NULL);
    return 1;
}

void CCmd3DrawPlyCurve::OnKeyDown(UINT key, UINT repeat, UINT keyFlags)
{
    if (key != VK_RETURN) {
        CCmd3::OnKeyDown(key, repeat, keyFlags);
        return;
    }
    if (piece != NULL) {
        OnFinish();
        return;
    }
    // Idle: stitch creation starts for the selection as if its tool-box button had been pressed.
    // The message may end this command: nothing of it is touched afterwards.
    CWnd* main = AfxGetMainWnd();
    CMainFrameLink* link = view != NULL ? view->GetMainFrameLink() : NULL;
    CWnd* toolBox = link != NULL ? link->GetThirdToolBox() : NULL;
    if (main != NULL && main->m_hWnd != NULL)
        ::SendMessageA(main->m_hWnd, kMsgToolCommand, (WPARAM)toolBox, ID_TOOL_CREATE_STITCHES);
}

void CCmd3DrawPlyCurve::OnBackspace()
{
    if (piece == NULL || outline == NULL)
        return;
    int count = piece->GetKnotCount();
    CPointD rubberBand = piece->GetKnot(count - 1);
    if (count >= 3) {
        // The last placed point goes; the rubber band stays at the pointer.
        piece->RemoveLastKnot();
        piece->SetLastKnot(rubberBand);
        updateOutline();
        view->InvalidateDesignRect(NULL);
        return;
    }
    // A piece holding only its start point goes, and the previous one resumes at the pointer.
    outline->GetMemberList()->RemoveTail();
    delete piece;
    piece = NULL;
    if (outline->GetMemberCount() > 0) {
        piece = (CPly*)outline->GetLastMember();
        piece->SetLastKnot(rubberBand);
        mode = pieceMode = isCurve(piece) ? 1 : 0;
        updateOutline();
    } else {
        ClearFeedbackList();
        dropOutline();
    }
    view->InvalidateDesignRect(NULL);
}

void CCmd3DrawPlyCurve::OnCommand(LONG_PTR, UINT id)
{
    switch (id) {
    case ID_CMD_CURVE: {
        UINT next = mode == 1 ? ID_TOOL_POLYLINE : ID_TOOL_CURVE;
        OnCommand(0, next);
        if (CMainFrameLink* link = view != NULL ? view->GetMainFrameLink() : NULL)
            UpdateToolBoxButton(link->GetFirstToolBox(), (int)next, -1);
        break;
    }
    case ID_CMD_UNDO_POINT:
        OnBackspace();
        break;
    case ID_TOOL_CURVE:
        if (mode == 1)
            break;
        mode = 1;
        if (piece == NULL) {
            pieceMode = 1;
        } else if (piece->GetKnotCount() > 2) {
            // The placed points stay in the current piece; a curve goes on from the last one.
            CPointD rubberBand = piece->GetKnot(piece->GetKnotCount() - 1);
            piece->RemoveLastKnot();
            updateOutline();
            CPointD last = piece->GetKnot(piece->GetKnotCount() - 1);
            addPiece(curveFrom(piece, last, rubberBand, passFlag));
            pieceMode = 1;
        } else if (CCurve* curve = MakeCurveFromPiece(piece, passFlag)) {
            // A piece holding only its start point becomes a curve in place.
            outline->GetMemberList()->RemoveTail();
            delete piece;
            addPiece(curve);
            pieceMode = 1;
        }
        redrawFeedback();
        break;
    case ID_TOOL_POLYLINE:
        // A curve being drawn goes on until the next click, which starts the polyline piece.
        if (mode == 1)
            mode = 0;
        break;
    case ID_CURVE_THROUGH_POINTS:
    case ID_CURVE_AROUND_POINTS:
        passFlag = id == ID_CURVE_THROUGH_POINTS ? 1 : 0;
        if (!isCurve(piece))
            break;
        if (piece->GetKnotCount() > 2) {
            piece->RemoveLastKnot();
            updateOutline();
            CPointD last = piece->GetKnot(piece->GetKnotCount() - 1);
            addPiece(curveFrom(piece, last, last, passFlag));
        } else {
            setPassBit(piece, passFlag);
            updateOutline();
        }
        redrawFeedback();
        break;
    case kMsgColorBarChanged:
        ApplyCurrentColor();
        break;
    }
}

CElement* CCmd3DrawPlyCurve::finishedElement()
{
    CCompound* copy = (CCompound*)outline->Clone(NULL);
    CPly* last = DYNAMIC_DOWNCAST(CPly, copy->GetLastMember());
    if (last == NULL) {
        delete copy;
        return NULL;
    }
    CPointD first = copy->GetFirstPoint();
    // The rubber band is no placed point, unless the piece holds nothing else.
    if (last->GetKnotCount() >= 3)
        last->RemoveLastKnot();
    bool closing = PixelDistance(first, last->GetLastPoint()) <= kCloseDistance;
    if (copy->GetMemberCount() == 1) {
        copy->RemoveAllMembers();
        delete copy;
        int count = last->GetKnotCount();
        // A polyline of three knots would close into two: it is added open, as drawn.
        if (!closing || count < 3 || (count == 3 && !isCurve(last)))
            return last;
        last->RemoveLastKnot(); // it lies on the first point
        CElement* closed = last->ToClosed();
        if (closed == NULL)
            return last;
        delete last;
        return closed;
    }
    if (!closing)
        return copy;
    if (last->GetKnotCount() > 2)
        last->RemoveLastKnot();
    CElement* closed = copy->ToClosed();
    delete copy;
    return closed;
}

short CCmd3DrawPlyCurve::OnFinish()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (piece == NULL || outline == NULL || doc == NULL) {
        ClearFeedbackList();
        dropOutline();
        return -1;
    }
    CElement* result = finishedElement();
    if (result == NULL)
        return -1;
    result->UpdateGeometry();
    result->ComputeBoundingBox();
    if (IsOutsideFrame(result)) {
        // Refused like a shape that leaves the frame: the outline stays to be corrected.
        delete result;
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
        return 0;
    }
    ClearFeedbackList();
    dropOutline();

    doc->PushUndo(0, 8);
    result->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(result);
    if (view->IsOutlineDisplay())
        result->SetSelected(TRUE);
    doc->RebuildSelection();
    // The message pane counts the new outline among the selected objects.
    FormatSelectionStatus(doc);
    view->InvalidateDesignRect(NULL);
    if (CRectD* box = result->GetBoundingBox()) {
        CPointD size(box->Width(), box->Height());
        ShowMeasure(&size, 1);
    }
    view->SetViewMode(savedViewMode);
    return 1;
}

short CCmd3DrawPlyCurve::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_DRAW_MENU))
        return -1;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup != NULL) {
        SetupPopupMenu(popup->m_hMenu, mode, passFlag);
        UINT state = MF_BYCOMMAND | (piece != NULL ? MF_GRAYED : MF_ENABLED);
        popup->EnableMenuItem(ID_RUN_CREATE_STITCHES, state);
        popup->EnableMenuItem(ID_SELECT_ALL, state);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

void CCmd3DrawPlyCurve::SetupPopupMenu(HMENU menu, int mode, int passFlag)
{
    if (menu == NULL)
        return;
    cmdSetContextMenuTexts(menu, IDS_MENU_SELECT_ALL_DRAWING);
    for (const auto& item : kMenuTexts)
        setItem(menu, item.id, FALSE, item.text);
    setItem(menu, kDisplaySubmenu, TRUE, IDS_MENU_DISPLAY);
    if (HMENU display = GetSubMenu(menu, kDisplaySubmenu))
        for (UINT id = kFirstDisplayOption; id <= kLastDisplayOption; id++)
            setItem(display, id, FALSE, kFirstDisplayText + (id - kFirstDisplayOption));
    if (mode == 1)
        setItem(menu, ID_CMD_CURVE, FALSE, IDS_MENU_POLYLINE, "Polyline\tF4");
    if (passFlag == 1)
        setItem(menu, kPassPointItem, TRUE, IDS_MENU_NOT_PASS_POINT, "Not Pass Point",
                ID_CURVE_AROUND_POINTS);
    else
        setItem(menu, kPassPointItem, TRUE, IDS_MENU_PASS_POINT, "Pass Point", ID_CURVE_THROUGH_POINTS);
}
