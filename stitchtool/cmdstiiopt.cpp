/*
 * Turns clicks and two centre commands into the start and end coordinates of the design record,
 * then reads the record back to place two markers. Each change runs in the same order: the
 * setters, showRecordPoints, the modified flag and a redraw, so the markers follow what the record
 * holds and not what was asked for. The only state between clicks is m_nNextPoint, which the click
 * handler flips and a finished command sets back to 0.
 */
#include "stitchtool/cmdstiiopt.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "files/designdata.h"
#include "stitches/stitchstats.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CCmdStiEditChangeDocIOPt, CCmdSti, 1)

namespace
{
const UINT kDisplayText = IDS_MENU_DISPLAY, kDesignCentreText = IDS_START_END_DESIGN_CENTER,
           kStitchCentreText = IDS_START_END_STITCH_CENTER;
const int kDisplaySubmenu = 0;
// The guide list holds the design frame, then the start and the end marker.
const int kStartMarkIndex = 1, kEndMarkIndex = 2;
// Start/end mode: the points as given.
const int kPointsAsGiven = 3;

// Null when the document or its guide list is missing, when the list is too short for index, or
// when the object there is not a CElePoint; callers therefore test the result.
CElePoint* markerAt(CZuvoDoc* doc, int index)
{
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    if (guides == NULL || index >= guides->GetCount())
        return NULL;
    return DYNAMIC_DOWNCAST(CElePoint, guides->GetAtIndex(index));
}
} // namespace

CCmdStiEditChangeDocIOPt::CCmdStiEditChangeDocIOPt() : m_nNextPoint(0), m_pStartMark(NULL), m_pEndMark(NULL)
{
}

CCmdStiEditChangeDocIOPt::CCmdStiEditChangeDocIOPt(CZuvoView* owner)
    : CCmdSti(owner), m_nNextPoint(0), m_pStartMark(NULL), m_pEndMark(NULL)
{
    if (view == NULL)
        return;
    m_pStartMark = markerAt(view->GetDocument(), kStartMarkIndex);
    m_pEndMark = markerAt(view->GetDocument(), kEndMarkIndex);
}

CCmdStiEditChangeDocIOPt::~CCmdStiEditChangeDocIOPt()
{
    if (view == NULL)
        return;
    ClearFeedbackList();
    view->InvalidateDesignRect(NULL);
}

// The markers are looked up on every call, so a pointer kept from an earlier list is not used
// again. A marker whose getter answers false stays where it was. The view must not be null.
void CCmdStiEditChangeDocIOPt::showRecordPoints()
{
    CZuvoDoc* doc = view->GetDocument();
    m_pStartMark = markerAt(doc, kStartMarkIndex);
    m_pEndMark = markerAt(doc, kEndMarkIndex);
    DesignData* record = doc != NULL ? doc->GetDesignData() : NULL;
    float x = 0, y = 0;
    if (m_pStartMark != NULL && dsgGetStartPoint(record, &x, &y))
        m_pStartMark->SetPoint(CPointD(x, y));
    if (m_pEndMark != NULL && dsgGetEndPoint(record, &x, &y))
        m_pEndMark->SetPoint(CPointD(x, y));
}

short CCmdStiEditChangeDocIOPt::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL || IsPointOutsideFrame(p))
        return -1;
    CZuvoDoc* doc = view->GetDocument();
    DesignData* record = doc != NULL ? doc->GetDesignData() : NULL;
    uint8_t mode = 0;
    // The mode is written only when it could be read and differs, so later clicks leave it alone.
    if (dsgGetStartEndMode(record, &mode) && mode != kPointsAsGiven)
        dsgSetStartEndMode(record, kPointsAsGiven);
    if (m_nNextPoint == 0) {
        dsgSetStartPoint(record, (float)p.x, (float)p.y);
        m_nNextPoint = 1;
    } else {
        dsgSetEndPoint(record, (float)p.x, (float)p.y);
        m_nNextPoint = 0;
    }
    showRecordPoints();
    if (doc != NULL)
        doc->SetModified(TRUE);
    view->InvalidateDesignRect(NULL);
    return 1;
}

// Uses the view and its document without a test, so the caller must have checked both, as
// OnCommand does.
void CCmdStiEditChangeDocIOPt::setBothPoints(float x, float y)
{
    DesignData* record = view->GetDocument()->GetDesignData();
    dsgSetStartPoint(record, x, y);
    dsgSetEndPoint(record, x, y);
    showRecordPoints();
    view->GetDocument()->SetModified(TRUE);
}

void CCmdStiEditChangeDocIOPt::OnCommand(LONG_PTR, UINT id)
{
    if (view == NULL)
        return;
    CZuvoDoc* doc = view->GetDocument();
    if (doc != NULL && (id == ID_START_END_DESIGN_CENTER || id == ID_START_END_DESIGN_CENTER_ITEM)) {
        float w = 0, h = 0;
        dsgGetDesignSize(doc->GetDesignData(), &w, &h);
        // A design 100 wide and 60 high puts both points at (50, 30).
        setBothPoints(w / 2, h / 2);
    } else if (doc != NULL && (id == ID_START_END_STITCH_CENTER || id == ID_START_END_STITCH_CENTER_ITEM)) {
        DesignSummary* summary = stitchBuildDesignSummary(doc->GetStiList());
        // Without a summary the method leaves here, before the redraw and the reset, so a pending
        // end-point click stays pending.
        if (summary == NULL)
            return;
        float x = (summary->minX + summary->maxX) / 2, y = (summary->minY + summary->maxY) / 2;
        // The summary is released with free, and only after its box has been read: a minX of 10
        // and a maxX of 50 have given x = 30.
        free(summary);
        setBothPoints(x, y);
    }
    view->InvalidateDesignRect(NULL);
    m_nNextPoint = 0;
}

short CCmdStiEditChangeDocIOPt::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SEQUENCE_MENU))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == NULL) {
        menu.DestroyMenu();
        return 0;
    }
    cmdSetDisplayMenuTexts(popup, kDisplaySubmenu, kDisplayText);
    cmdSetMenuItemText(popup->m_hMenu, ID_START_END_DESIGN_CENTER_ITEM, FALSE, kDesignCentreText);
    cmdSetMenuItemText(popup->m_hMenu, ID_START_END_STITCH_CENTER_ITEM, FALSE, kStitchCentreText);
    // This handler has not tested the view before; without one the stitch-centre item is greyed.
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    bool noStitchList = doc == NULL || doc->GetStiList() == NULL;
    EnableMenuItem(popup->m_hMenu, ID_START_END_STITCH_CENTER_ITEM,
                   MF_BYCOMMAND | (noStitchList ? MF_GRAYED : MF_ENABLED));
    TrackPopupAtCursor(popup);
    menu.DestroyMenu();
    return 1;
}
