#include "stitchtool/cmdstiradfree.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/tbstitch.h"
#include "stitches/radial.h"
#include "stitches/stitchhost.h"
#include "stitches/stitchstats.h"
#include "stitchtool/cmdstiglines.h"
#include "stitchtool/cmdstirails.h"

IMPLEMENT_SERIAL(CCmdSti_RadialFreeHand, CCmdSti, 1)

namespace
{
const UINT kEnter = 13, kEscape = 27;

const UINT kPromptBarChanged = 18224;
const char kStitchCountOutOfRange[] = "Stitch Count Out of Range!";

const int kFreeHandPopup = 4;
} // namespace

CCmdSti_RadialFreeHand::CCmdSti_RadialFreeHand()
    : m_pSelection(NULL), m_pGuideLines(NULL), m_nSavedGroup(0), m_nSavedType(0), m_pRailDrawer(NULL),
      m_pGuideEditor(NULL), m_nPhase(kRails), m_pFirstRail(NULL), m_pSecondRail(NULL)
{
    MarkEntryExit(m_entry, m_exit);
}

CCmdSti_RadialFreeHand::CCmdSti_RadialFreeHand(CZuvoView* owner)
    : CCmdSti(owner), m_pSelection(NULL), m_pGuideLines(NULL), m_nSavedGroup(0), m_nSavedType(0),
      m_pRailDrawer(NULL), m_pGuideEditor(NULL), m_nPhase(kRails), m_pFirstRail(NULL), m_pSecondRail(NULL)
{
    MarkEntryExit(m_entry, m_exit);
    SaveAndShowBar();
    Restart();
}

CTBValues* CCmdSti_RadialFreeHand::GetParamBar()
{
    CStitchFrame* frame = stitchGetFrame();
    return frame != NULL ? frame->GetStitchBarValues() : NULL;
}

CCmdSti_RadialFreeHand::~CCmdSti_RadialFreeHand()
{
    // The anchor is the rail drawer's.
    anchor = NULL;
    ClearFeedbackList();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    delete m_pRailDrawer;
    m_pRailDrawer = NULL;
    delete m_pGuideEditor;
    m_pGuideEditor = NULL;
    if (m_nPhase != kRails) {
        deleteRails();
        DeleteList(m_pGuideLines);
    }
    RestoreBar();
}

void CCmdSti_RadialFreeHand::deleteRails()
{
    delete m_pFirstRail;
    delete m_pSecondRail;
    m_pFirstRail = m_pSecondRail = NULL;
}

void CCmdSti_RadialFreeHand::SaveAndShowBar()
{
    CMainFrame* main = view != NULL ? GetMainFrame() : NULL;
    if (main == NULL)
        return;
    if (CTBStitch* bar = main->GetStitchToolBar()) {
        m_nSavedGroup = bar->GetGroupId();
        m_nSavedType = bar->GetTypeId();
    }
    main->ShowFreeHandRadialBar();
    main->FillOptionBar(ID_STITCH_GROUP_RADIAL, ID_STITCH_RADIAL_TWO_LINES, NULL);
}

void CCmdSti_RadialFreeHand::RestoreBar()
{
    CMainFrame* main = view != NULL ? GetMainFrame() : NULL;
    if (main == NULL || main->m_hWnd == NULL || !::IsWindowVisible(main->m_hWnd))
        return;
    CTBStitch* bar = main->GetStitchToolBar();
    if (bar == NULL || bar->GetGroupId() != ID_STITCH_GROUP_RADIAL ||
        bar->GetTypeId() != ID_STITCH_RADIAL_FREE_HAND)
        return;
    int group = CTBStitch::GroupIndexOf(m_nSavedGroup);
    main->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, m_nSavedType), 0);
}

void CCmdSti_RadialFreeHand::Restart()
{
    m_pSelection = NULL;
    m_pGuideLines = NULL;
    m_pFirstRail = m_pSecondRail = NULL;
    anchor = NULL;
    delete m_pRailDrawer;
    m_pRailDrawer = view != NULL ? new CCmdSti_RadialFreeHand_DrawRelEle(view) : NULL;
    m_pGuideEditor = NULL;
    m_nPhase = kRails;
}

void CCmdSti_RadialFreeHand::InitEntryExitPoints()
{
    m_entry.SetPoint(NextEntryPoint());
    if (m_pSecondRail != NULL)
        m_exit.SetPoint(m_pSecondRail->GetLastPoint());
    MarkEntryExit(m_entry, m_exit);
}

short CCmdSti_RadialFreeHand::OnLButtonDown(UINT flags, CPointD p)
{
    if (IsPointOutsideFrame(p))
        return 0;
    switch (m_nPhase) {
    case kRails: {
        short result = m_pRailDrawer != NULL ? m_pRailDrawer->OnLButtonDown(flags, p) : 0;
        // The view shows and constrains the displacement from the drawer's anchor.
        anchor = m_pRailDrawer != NULL ? m_pRailDrawer->anchor : NULL;
        return result;
    }
    case kGuideLines:
        return m_pGuideEditor != NULL ? m_pGuideEditor->OnLButtonDown(flags, p) : 0;
    case kPlaceEntry:
        m_entry.SetPoint(p);
        m_nPhase = kPlaceExit;
        break;
    case kPlaceExit:
        m_exit.SetPoint(p);
        m_nPhase = kPlaceEntry;
        break;
    }
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
    return 1;
}

short CCmdSti_RadialFreeHand::OnLButtonDblClk(UINT, int, int)
{
    if (m_nPhase == kRails || m_nPhase == kGuideLines)
        OnFinish();
    return 1;
}

short CCmdSti_RadialFreeHand::OnMouseMove(UINT flags, CPointD p)
{
    if (m_nPhase == kRails)
        return m_pRailDrawer != NULL ? m_pRailDrawer->OnMouseMove(flags, p) : 1;
    if (m_nPhase == kGuideLines)
        return m_pGuideEditor != NULL ? m_pGuideEditor->OnMouseMove(flags, p) : 1;
    if (view != NULL)
        view->MoveCrossCursor(p);
    return 1;
}

short CCmdSti_RadialFreeHand::OnLButtonUp(UINT flags, CPointD p)
{
    if (m_nPhase == kRails && m_pRailDrawer != NULL)
        return m_pRailDrawer->OnLButtonUp(flags, p);
    if (m_nPhase == kGuideLines && m_pGuideEditor != NULL)
        return m_pGuideEditor->OnLButtonUp(flags, p);
    return 1;
}

void CCmdSti_RadialFreeHand::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == kEnter)
        OnFinish();
    else if (key == kEscape)
        OnCancelInput();
}

void CCmdSti_RadialFreeHand::OnCommand(LONG_PTR value, UINT id)
{
    if (m_nPhase == kRails && m_pRailDrawer != NULL)
        m_pRailDrawer->OnCommand(value, id);
    else if (m_nPhase == kGuideLines && m_pGuideEditor != NULL)
        m_pGuideEditor->OnCommand(value, id);
}

short CCmdSti_RadialFreeHand::OnRButtonDown(UINT flags, int x, int y)
{
    if (m_nPhase == kRails && m_pRailDrawer != NULL)
        return m_pRailDrawer->OnRButtonDown(flags, x, y);
    if (m_nPhase == kGuideLines && m_pGuideEditor != NULL)
        return m_pGuideEditor->OnRButtonDown(flags, x, y);
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CREATE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(kFreeHandPopup)) {
        cmdSetMenuItemText(popup->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

short CCmdSti_RadialFreeHand::OnCancelInput()
{
    if (m_nPhase == kRails && m_pRailDrawer != NULL)
        m_pRailDrawer->OnCancelInput();
    else if (m_nPhase == kGuideLines && m_pGuideEditor != NULL)
        m_pGuideEditor->OnCancelInput();
    return 1;
}

short CCmdSti_RadialFreeHand::OnFinish()
{
    switch (m_nPhase) {
    case kRails:
        if (m_pRailDrawer == NULL || m_pRailDrawer->OnFinish() == 0)
            return 0;
        m_pFirstRail = m_pRailDrawer->GetFirstRail();
        m_pSecondRail = m_pRailDrawer->GetSecondRail();
        anchor = NULL;
        // Finished, the drawer leaves the rails alone.
        delete m_pRailDrawer;
        m_pRailDrawer = NULL;
        m_nPhase = kGuideLines;
        m_pGuideEditor = new CCmdSti_RadialFreeHand_ProcGLine(view);
        m_pGuideEditor->SetRails(m_pFirstRail, m_pSecondRail);
        m_pGuideEditor->AutoCreateGLines();
        break;
    case kGuideLines:
        if (m_pGuideEditor == NULL)
            return 0;
        m_pGuideEditor->OnFinish();
        m_pGuideLines = m_pGuideEditor->GetGuideLines();
        delete m_pGuideEditor;
        m_pGuideEditor = NULL;
        SortGuideLines(m_pGuideLines, m_pFirstRail, m_pSecondRail);
        m_nPhase = kPlaceEntry;
        InitEntryExitPoints();
        if (view != NULL) {
            ClearFeedbackList();
            view->AddFeedbackElement(m_pFirstRail);
            view->AddFeedbackElement(m_pSecondRail);
            view->AddFeedbackElement(&m_entry);
            view->AddFeedbackElement(&m_exit);
            if (m_pGuideLines != NULL)
                for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;)
                    view->AddFeedbackElement((CElement*)m_pGuideLines->GetNext(pos));
            view->InvalidateDesignRect(NULL);
        }
        break;
    case kPlaceEntry:
    case kPlaceExit: {
        short created = OnStart();
        // Refused before anything changed: the user may bring the bar back and try again.
        if (created == 0)
            return 0;
        if (created != -1 && view != NULL) {
            view->GetDocument()->SetStartPoint(m_exit.GetPoint());
            view->InvalidateDesignRect(NULL);
        }
        Restart();
        break;
    }
    }
    return 1;
}

bool CCmdSti_RadialFreeHand::barReady()
{
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    return bar != NULL && bar->GetGroupId() == ID_STITCH_GROUP_RADIAL &&
           (bar->GetTypeId() == ID_STITCH_RADIAL_TWO_LINES || bar->GetTypeId() == ID_STITCH_RADIAL_FREE_HAND);
}

short CCmdSti_RadialFreeHand::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || m_pFirstRail == NULL || m_pSecondRail == NULL)
        return -1;
    // The new object reads the main frame's current bar: another stitch type's bar has other
    // values.
    if (!barReady()) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(kPromptBarChanged);
        return 0;
    }
    ClearFeedbackList();
    doc->DeselectAll();
    doc->PushUndo(0, 8);
    CCompound* rails[] = {m_pFirstRail, m_pSecondRail};
    for (CCompound* rail : rails) {
        rail->ComputeBoundingBox();
        rail->SetLayer(doc->GetCurrentLayer());
        rail->SetSelected(TRUE);
        doc->AddElement(rail);
    }
    m_pFirstRail = m_pSecondRail = NULL;
    doc->RebuildSelection();
    m_pSelection = doc->GetSelection();
    if (m_pSelection != NULL)
        m_pSelection->SetFlag10(TRUE);

    CStitch_Radial_2Lines* stitch = new CStitch_Radial_2Lines;
    m_pSource = m_pSelection;
    stitch->TakeSources(this);
    if (m_pGuideLines != NULL && !m_pGuideLines->IsEmpty()) {
        stitch->SetGuideLines(m_pGuideLines);
        m_pGuideLines = NULL;
    }
    DeleteList(m_pGuideLines);

    UINT refusal = 0;
    const char* refusalText = NULL;
    bool failed = !stitch->Generate();
    if (!failed && IsOutsideFrame(stitch)) {
        failed = true;
        refusal = IDS_PROMPT_OUTSIDE_FRAME;
    } else if (!failed && !stitchWithinDesignLimit(doc->GetStiList(), stitch->GetTotalPointCount())) {
        failed = true;
        refusalText = kStitchCountOutOfRange;
    }
    if (failed) {
        // The rails stay in the design as outlines; undo takes them away.
        delete stitch;
        m_pSelection = NULL;
        view->InvalidateDesignRect(NULL);
        if (refusal != 0) {
            appMessageBeep(MB_ICONQUESTION);
            ShowPrompt(refusal);
        }
        if (refusalText != NULL)
            ShowPromptText(refusalText);
        return -1;
    }

    stitch->SetColor((UINT)view->GetCurrentColor());
    stitch->SetLayer(doc->GetCurrentLayer());
    if (CDudList* sources = stitch->CElement::GetAttachedList())
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;)
            ((CElement*)sources->GetNext(pos))->AttachObject(stitch);
    doc->AddStitchObject(stitch);
    doc->DeselectAll();
    stitch->SetSelected(TRUE);
    doc->RebuildSelection();
    doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    m_pSelection = NULL;
    return 1;
}
