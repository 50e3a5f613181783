/*
 * A conversion runs from a manual stitch object through a temporary engine object to the
 * recogniser, whose result stays in the work record and is read back as outlines and one new
 * stitch object. These two are pending: the view shows the outlines as feedback, and each new
 * conversion drops them first. CommitConversion takes the parameters from the bar, generates the
 * stitches and only then changes the document. The recognition status steers all of this, since it
 * decides whether a commit is possible and whether the source is replaced or kept. Sources that
 * were kept are dealt with in the destructor.
 */
#include "stitchtool/cmdstichgmanual.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "artwork/stitchrecognize.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/stitchtypeids.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/records.h"
#include "files/convelement.h"
#include "files/convstitch/convstitch.h"
#include "files/designdata.h"
#include "interfacetool/tbstitch.h"
#include "platform/win32/appmessages.h"
#include "stitches/defstipara.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/paramtable.h"
#include "stitches/radial.h"
#include "stitches/zuvotodud.h"

IMPLEMENT_SERIAL(CCmdStiEditChgManualStiType, CCmdSti, 1)

namespace
{
const WORD kViewFlags = 11;
const LONG_PTR kFieldEnter = 256;
const UINT kPromptClick = 18278, kPromptNotRecognised = 18225, kPromptNoManual = 18226,
           kPromptDoubtful = 18227, kKeptQuestion = IDS_ASK_DELETE_KEPT_MANUAL;
const WORD kClosedKind = 0x0008;
const unsigned kUndoKind = 0, kUndoLists = 8;
const int kPopup = 1, kDisplaySubmenu = 2;

// The buffer starts as an empty string, so the prompt has a terminated text to show even if the
// load writes nothing. Texts longer than 100 characters do not fit.
void prompt(CCmd* cmd, UINT id, bool beep)
{
    if (beep)
        appMessageBeep(MB_ICONQUESTION);
    char text[101] = "";
    LoadStringBuf(id, text, sizeof text);
    cmd->ShowPromptText(text);
}

bool isFill(CStitch* s)
{
    return s != NULL && s->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill));
}

bool isRadial(CStitch* s)
{
    return s != NULL && s->IsKindOf(RUNTIME_CLASS(CStitch_Radial_2Lines));
}

// Deletes the outlines together with their list, so it is right only while the document does not
// hold them. The pointer is taken by reference and cleared, which makes a second call harmless.
void deleteOutlines(CDudList*& outlines)
{
    if (outlines == NULL)
        return;
    outlines->DeleteAll();
    delete outlines;
    outlines = NULL;
}

// A stitch object that is not in the document: its attached list refers to outlines it does not
// own, so the list goes without its elements.
void deleteStitch(CStitch*& stitch)
{
    if (stitch == NULL)
        return;
    stitch->DeleteAttachedList();
    delete stitch;
    stitch = NULL;
}

// Restoring the cursor in the destructor covers the many early returns of the conversion and the
// commit without a call at each of them.
class WaitCursor
{
public:
    WaitCursor() : m_previous(SetCursor(LoadCursor(NULL, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};
} // namespace

void SetManualTypeMenuTexts(HMENU menu)
{
    CMenu* popup = CMenu::FromHandle(menu);
    if (popup == NULL)
        return;
    cmdSetMenuItemText(menu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
    cmdSetDisplayMenuTexts(popup, kDisplaySubmenu, IDS_MENU_DISPLAY);
}

CCmdStiEditChgManualStiType::CCmdStiEditChgManualStiType()
    : m_pWork(NULL), m_pSource(NULL), m_pNew(NULL), m_pOutlines(NULL), m_nStatus(-1), m_pKept(NULL)
{
}

CCmdStiEditChgManualStiType::CCmdStiEditChgManualStiType(CZuvoView* owner)
    : CCmdSti(owner), m_pWork(NULL), m_pSource(NULL), m_pNew(NULL), m_pOutlines(NULL), m_nStatus(-1),
      m_pKept(NULL)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(kViewFlags);
    StartFromSelection();
}

// The question about the kept objects comes first, while view, document and lists are still whole.
// Answering no leaves the manual objects in the document, and just the list that refers to them is
// deleted.
CCmdStiEditChgManualStiType::~CCmdStiEditChgManualStiType()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (m_pKept != NULL && !m_pKept->IsEmpty() && doc != NULL) {
        char text[300] = "";
        LoadStringBuf(kKeptQuestion, text, sizeof text);
        if (AfxMessageBox(text, MB_ICONQUESTION | MB_YESNO) == IDYES) {
            // The undo step is taken before the first removal, so one undo brings back all the
            // objects deleted in this loop.
            doc->PushUndo(kUndoKind, kUndoLists);
            CDudList* stitches = doc->GetStiList();
            for (POSITION pos = m_pKept->GetHeadPosition(); pos != NULL;) {
                CStitch* kept = (CStitch*)m_pKept->GetNext(pos);
                // Only objects still in the document are its to delete.
                if (stitches != NULL && stitches->RemoveElement(kept) != NULL) {
                    kept->DeleteAttachedList();
                    delete kept;
                }
            }
            doc->UpdateTitle();
        }
    }
    delete m_pKept;
    m_pKept = NULL;
    if (view != NULL)
        view->SetViewMode(0);
    // The feedback list refers to the pending outlines: it is emptied before they go.
    ClearFeedbackList();
    deleteOutlines(m_pOutlines);
    deleteStitch(m_pNew);
    if (m_pWork != NULL) {
        if (m_pWork->editObject != NULL)
            m_pWork->editObject->extra2 = 0;
        designFree(m_pWork);
        m_pWork = NULL;
    }
    if (view != NULL)
        view->Refresh();
}

int CCmdStiEditChgManualStiType::StartFromSelection()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return 0;
    float width = 0, height = 0;
    dsgGetDesignSize(doc->GetDesignData(), &width, &height);
    // The engine record counts in tenths of the design's unit: a design 100 wide and 80 high gives
    // a record of 1000 by 800. The seed point in ConvertManualStitch uses the same scale.
    m_pWork = designNew(width * 10.0f, height * 10.0f, 0, 0);
    if (m_pWork == NULL)
        return 0;
    if (CMainFrame* main = GetMainFrame())
        designParamsFromDefaults(m_pWork->params, &main->m_defaults);
    CDudList* stitches = doc->GetStiList();
    CStitch* manual = NULL;
    // The loop ends at the first selected manual object. Others that are selected too are ignored,
    // because one source is converted at a time.
    for (POSITION pos = stitches != NULL ? stitches->GetHeadPosition() : NULL;
         pos != NULL && manual == NULL;) {
        CStitch* s = (CStitch*)stitches->GetNext(pos);
        if (s != NULL && s->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)) && s->IsSelected())
            manual = s;
    }
    if (manual == NULL)
        return 0;
    // Without a point the status stays -1, and CommitConversion refuses that status. The user has
    // to click the object before Enter does anything.
    if (ConvertManualStitch(manual, NULL) == 0)
        prompt(this, kPromptNotRecognised, true);
    view->Refresh();
    return 1;
}

CStitch* CCmdStiEditChgManualStiType::FindManualStitchAt(CPointD p)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL)
        return NULL;
    CElement* found = view->GetPicker()->FindAt(p);
    if (found == NULL)
        return NULL;
    doc->DeselectAll();
    doc->DeselectAllStitches();
    return DYNAMIC_DOWNCAST(CStitch_Manual_Normal, found);
}

int CCmdStiEditChgManualStiType::PickManualStitch(CStitch* stitch, const CPointD* p)
{
    // The standing prompt is put back first, so that a message left by an earlier failed click
    // does not remain when this one succeeds.
    prompt(this, kPromptClick, false);
    if (stitch == NULL) {
        prompt(this, kPromptNoManual, true);
        return 0;
    }
    if (stitch == m_pSource && m_nStatus == 0)
        return 1;
    CZuvoDoc* doc = view->GetDocument();
    // An object on another layer is turned down without a beep; the click prompt set above stays
    // as the answer.
    if (doc == NULL || stitch->GetLayer() != doc->GetCurrentLayer())
        return 0;
    if (ConvertManualStitch(stitch, p) == 1)
        return 1;
    prompt(this, kPromptNotRecognised, true);
    return 0;
}

void CCmdStiEditChgManualStiType::dropPending()
{
    ClearFeedbackList();
    deleteOutlines(m_pOutlines);
    deleteStitch(m_pNew);
}

// Everything that can fail returns 0 with nothing pending: the old preview goes before the new
// recognition starts, and each later failure drops what was built so far. A successful call leaves
// m_pOutlines, m_pNew and the feedback list filled together.
int CCmdStiEditChgManualStiType::ConvertManualStitch(CStitch* stitch, const CPointD* p)
{
    if (stitch == NULL)
        return 0;
    if (stitch == m_pSource && m_nStatus == 0)
        return 1;
    dropPending();
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || m_pWork == NULL || !stitch->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)))
        return 0;
    doc->DeselectAll();
    doc->DeselectAllStitches();
    m_pSource = stitch;
    stitch->SetSelected(TRUE);
    WaitCursor wait;
    EngObject* object = ManualToEngineObject(stitch);
    if (object == NULL)
        return 0;
    object->state = ITEM_SELECTED;
    int32_t ok = 0;
    if (p != NULL) {
        float width = 0, height = 0;
        dsgGetDesignSize(doc->GetDesignData(), &width, &height);
        PathPoint seed = {};
        seed.x = (float)(p->x * 10);
        // Engine y runs downwards from the top edge, so y is flipped as well as scaled. In a
        // design 100 high, the point (20, 30) becomes the seed (200, 700).
        seed.y = (float)((height - p->y) * 10);
        int32_t status = 0;
        ok = stitchRecognize(m_pWork, object, &seed, &status);
        m_nStatus = status;
    } else {
        m_nStatus = -1;
        ok = stitchRecognize(m_pWork, object, NULL, NULL);
    }
    // The temporary object can go at once, since what follows reads the result from the work
    // record's editNodes and editObject.
    objFree(object);
    if (ok == 0 || m_pWork->editNodes == NULL || m_pWork->editObject == NULL)
        return 0;
    // The recognised object's token of its source means nothing outside the recognition.
    m_pWork->editObject->extra2 = 0;
    m_pOutlines = OutlinesFromNodes(m_pWork->editNodes);
    if (m_pOutlines == NULL)
        return 0;
    m_pNew = StitchFromResult(m_pWork->editObject);
    if (m_pNew == NULL) {
        deleteOutlines(m_pOutlines);
        return 0;
    }
    const int check = CheckConversion();
    // A doubtful conversion made without a point gives -1 and is still shown, with a warning. One
    // made at a click gives the recognition's own status, such as 0, and is dropped. A click
    // therefore leaves a preview only when the check answers 1 or the recogniser itself reported
    // -1.
    if (check == -1) {
        prompt(this, kPromptDoubtful, true);
    } else if (check != 1) {
        dropPending();
        return 0;
    }
    CMainFrame* main = GetMainFrame();
    // These settings are taken from the main frame's defaults, over whatever StitchFromResult read
    // from the engine object. The chain also acts as the last filter: a result that is neither of
    // the two classes is dropped.
    if (CStitch_Fill_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, m_pNew)) {
        if (main != NULL) {
            fill->AdjustPercent = main->m_defaults.Fill.AdjustPercent;
            fill->AdjustDistance = main->m_defaults.Fill.AdjustDistance;
            fill->ExtraPercent = main->m_defaults.Fill.ExtraPercent;
        }
    } else if (CStitch_Radial_2Lines* radial = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, m_pNew)) {
        if (main != NULL) {
            radial->AdjustPercent = main->m_defaults.Radial.AdjustPercent;
            radial->AdjustDistance = main->m_defaults.Radial.AdjustDistance;
            radial->AuxLength = main->m_defaults.Radial.AuxLength;
        }
    } else {
        dropPending();
        return 0;
    }
    m_pNew->SetColor(stitch->GetColor());
    m_pNew->SetLayer(stitch->GetLayer());
    for (POSITION pos = m_pOutlines->GetHeadPosition(); pos != NULL;) {
        CElement* outline = (CElement*)m_pOutlines->GetNext(pos);
        // The outlines get the view's current colour, while the stitch object keeps the colour of
        // its source. Both go to the source's layer.
        outline->SetColor(view->GetCurrentColor());
        outline->ComputeBoundingBox();
        outline->SetLayer(m_pNew->GetLayer());
        view->AddFeedbackElement(outline);
    }
    view->Refresh();
    ShowBarForNewStitch(m_pNew);
    return 1;
}

EngObject* CCmdStiEditChgManualStiType::ManualToEngineObject(CStitch* stitch)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (stitch == NULL || doc == NULL)
        return NULL;
    float width = 0, height = 0;
    dsgGetDesignSize(doc->GetDesignData(), &width, &height);
    EngObject* object = convElementToEngine(stitch, height);
    // Hand-placed needle points are measured as they are: none is split by the stitch length.
    if (object != NULL && object->primary != NULL)
        object->primary->params.splitLongStitches = 0;
    return object;
}

// Nodes without a path are skipped. An empty result is returned as NULL, so a non-null m_pOutlines
// has at least one element and its head can be read without a further test.
CDudList* CCmdStiEditChgManualStiType::OutlinesFromNodes(ItemList* nodes)
{
    if (nodes == NULL)
        return NULL;
    CDudList* outlines = new CDudList;
    for (void* it = listFirst(nodes, NULL); it != NULL; it = listNext(nodes, NULL)) {
        PathNode* node = (PathNode*)it;
        if (node->path != NULL)
            convNodeToElement(m_pWork, outlines, node);
    }
    if (outlines->IsEmpty()) {
        delete outlines;
        return NULL;
    }
    return outlines;
}

CStitch* CCmdStiEditChgManualStiType::StitchFromResult(EngObject* object)
{
    if (object == NULL || object->primary == NULL)
        return NULL;
    // The recognised object carries no needle points yet: the class of its kind with its entry,
    // exit, guide rows and parameters; its stitches are made at the commit.
    CStitch* stitch = convNewStitchForKind(object->primary->type);
    if (stitch == NULL)
        return NULL;
    convReadReferencePaths(m_pWork, stitch, object);
    convReadStitchParams(stitch, object->primary, object->secondary);
    return stitch;
}

// The tests go from certain to doubtful. Status 1 is accepted as it is; a radial object needs
// guide lines; a fill needs one closed outline, or several that can be arranged outer first. When
// a test fails the status itself is returned, so the meaning of a failure depends on it: -1 means
// doubtful, 0 means not convertible.
int CCmdStiEditChgManualStiType::CheckConversion()
{
    if (m_pNew == NULL) {
        m_nStatus = -1;
        return 0;
    }
    if (m_nStatus == 1)
        return 1;
    if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, m_pNew)) {
        CDudList* guides = radial->GetGuideLines();
        if (guides == NULL || guides->IsEmpty())
            return m_nStatus;
    }
    if (!isFill(m_pNew))
        return 1;
    const int count = m_pOutlines != NULL ? m_pOutlines->GetCount() : 0;
    if (count == 0)
        return m_nStatus;
    if (count == 1)
        return (((CElement*)m_pOutlines->GetHead())->GetKind() & kClosedKind) ? 1 : m_nStatus;
    // The group works on a copy of the list, so arranging it does not change the order in
    // m_pOutlines. Its members are taken out again before it is destroyed, because the outlines
    // still belong to the command.
    CEleGroup group(new CDudList(*m_pOutlines));
    const bool arranged = group.ArrangeOuterFirst() != FALSE;
    group.RemoveAllMembers();
    return arranged ? 1 : m_nStatus;
}

void CCmdStiEditChgManualStiType::ShowBarForNewStitch(CStitch* stitch)
{
    CMainFrame* main = GetMainFrame();
    if (main == NULL || stitch == NULL)
        return;
    const bool fill = isFill(stitch);
    if (!fill && !isRadial(stitch))
        return;
    const int groupIndex = CTBStitch::GroupIndexOf(fill ? ID_STITCH_GROUP_FILL : ID_STITCH_GROUP_RADIAL);
    if (groupIndex != -1)
        main->CreateTBStitch(
            groupIndex,
            CTBStitch::TypeIndexOf(groupIndex, fill ? ID_STITCH_TATAMI_FILL : ID_STITCH_RADIAL_TWO_LINES), 0);
    // The bar is asked for after CreateTBStitch, not before, because that call may have put
    // another bar in place.
    if (CTBStitch* bar = main->GetStitchToolBar())
        stitch->FillParamPage(bar->GetValues());
}

// All checks and the generation come before the undo step. A commit that fails therefore leaves
// the document's lists untouched and no empty step in the undo history.
int CCmdStiEditChgManualStiType::CommitConversion()
{
    WaitCursor wait;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (m_nStatus == -1 || doc == NULL)
        return 0;
    if (m_pSource == NULL || m_pOutlines == NULL || m_pNew == NULL || !(isFill(m_pNew) || isRadial(m_pNew)) ||
        CheckConversion() == 0)
        return 0;
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    const bool fill = isFill(m_pNew);
    // The parameters are read from the bar further down, so it must show the type of the new
    // object. If the user has switched the bar to another type meanwhile, Enter does nothing.
    if (bar == NULL || bar->GetGroupId() != (fill ? ID_STITCH_GROUP_FILL : ID_STITCH_GROUP_RADIAL) ||
        bar->GetTypeId() != (fill ? ID_STITCH_TATAMI_FILL : ID_STITCH_RADIAL_TWO_LINES))
        return 0;
    CDudList* stitches = doc->GetStiList();
    // The source may have left the document since the preview was made. Without its position there
    // is nothing to replace or to insert before.
    if (stitches == NULL || stitches->FindPos(m_pSource) == NULL)
        return 0;

    // The attached list is a new list of the same outlines, not of copies. This is why
    // deleteStitch drops the list without its elements.
    m_pNew->SetAttachedList(new CDudList(*m_pOutlines));
    if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, m_pNew)) {
        CElement* first = (CElement*)m_pOutlines->GetHead();
        // A radial object with a single outline uses it for both sides, so both ends of each guide
        // line are located on the same curve.
        CElement* second = m_pOutlines->GetCount() > 1 ? (CElement*)m_pOutlines->GetAtIndex(1) : first;
        CDudList* guides = radial->GetGuideLines();
        const double tolerance = pickTolerance();
        for (POSITION pos = guides != NULL ? guides->GetHeadPosition() : NULL; pos != NULL;) {
            CGuideLine* guide = DYNAMIC_DOWNCAST(CGuideLine, guides->GetNext(pos));
            if (guide == NULL)
                continue;
            // The ends of each guide are turned into parameters on the first and the second
            // outline. Sorting follows the loop, when every guide has been tried.
            first->PickParam(guide->GetKnot(0), tolerance, &guide->m_dFirstParam);
            second->PickParam(guide->GetKnot(1), tolerance, &guide->m_dSecondParam);
        }
        SortGuideLines(guides, first, second);
    }
    // Passing true moves the values from the controls into the value block, so what the user typed
    // last is what gets applied.
    bar->ShowValues(true);
    m_pNew->ApplyParamPage(bar->GetValues(), FALSE);
    BOOL generated = m_pNew->Generate();
    m_pNew->ComputeBoundingBox();
    if (!generated || IsOutsideFrame(m_pNew)) {
        dropPending();
        prompt(this, kPromptDoubtful, true);
        view->ShowFeedback();
        return 0;
    }
    doc->DeselectAll();
    doc->DeselectAllStitches();
    doc->PushUndo(kUndoKind, kUndoLists);
    for (POSITION pos = m_pOutlines->GetHeadPosition(); pos != NULL;) {
        CElement* outline = (CElement*)m_pOutlines->GetNext(pos);
        // The link is made in both directions: the object already lists its outlines, and now each
        // outline knows the object stitched from it.
        outline->AttachObject(m_pNew);
        outline->SetSelectable(TRUE);
        outline->SetSelected(FALSE);
        outline->SetColor(view->GetCurrentColor());
        outline->ComputeBoundingBox();
        outline->SetLayer(m_pNew->GetLayer());
        doc->AddElement(outline);
    }
    if (m_nStatus == 0) {
        stitches->ReplaceElement(m_pSource, m_pNew);
        // A source kept by an earlier commit leaves the kept list: it is deleted here.
        if (m_pKept != NULL)
            while (m_pKept->RemoveElement(m_pSource) != NULL) {
            }
        m_pSource->DeleteAttachedList();
        delete m_pSource;
    } else {
        // The new object goes directly before its source in the sewing order. The source is noted
        // once in the kept list, even if it is converted and committed several times.
        stitches->InsertBefore(stitches->FindPos(m_pSource), m_pNew);
        if (m_pKept == NULL)
            m_pKept = new CDudList;
        if (m_pKept->FindPos(m_pSource) == NULL)
            m_pKept->AddTail(m_pSource);
    }
    // Clearing these pointers ends the command's ownership, so neither the next conversion nor the
    // destructor deletes what the document now holds. Just the list object of the outlines is
    // deleted. A second Enter finds no source and commits nothing.
    m_pSource = NULL;
    m_pNew = NULL;
    delete m_pOutlines;
    m_pOutlines = NULL;
    ClearFeedbackList();
    doc->UpdateTitle();
    view->Refresh();
    return 1;
}

void CCmdStiEditChgManualStiType::ApplyColorToOutlines()
{
    for (POSITION pos = m_pOutlines != NULL ? m_pOutlines->GetHeadPosition() : NULL; pos != NULL;)
        ((CElement*)m_pOutlines->GetNext(pos))->SetColor(view->GetCurrentColor());
    view->Refresh();
}

short CCmdStiEditChgManualStiType::OnLButtonDown(UINT, CPointD p)
{
    if (view != NULL)
        PickManualStitch(FindManualStitchAt(p), &p);
    return 1;
}

short CCmdStiEditChgManualStiType::OnMouseMove(UINT, CPointD p)
{
    if (view != NULL)
        view->MoveCrossCursor(p);
    return 1;
}

void CCmdStiEditChgManualStiType::OnCommand(LONG_PTR value, UINT id)
{
    if (view == NULL)
        return;
    if (id == kMsgColorBarChanged) {
        ApplyColorToOutlines();
    } else if (id == kMsgObjectChosen) {
        // Resetting the status defeats the shortcut for an unchanged source, which needs status 0.
        // The object is then recognised again without a point, as a preview.
        m_nStatus = -1;
        PickManualStitch(DYNAMIC_DOWNCAST(CStitch, (CObject*)value), NULL);
    } else if (id == kMsgParamCommitted && value == kFieldEnter) {
        OnFinish();
    }
}

short CCmdStiEditChgManualStiType::OnLButtonUp(UINT, CPointD)
{
    return 1;
}

short CCmdStiEditChgManualStiType::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CHANGE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(kPopup)) {
        SetManualTypeMenuTexts(popup->m_hMenu);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

short CCmdStiEditChgManualStiType::OnFinish()
{
    // The result is not passed on: the command goes on after a refused commit just as after a
    // successful one, ready for the next click.
    CommitConversion();
    return 1;
}

short CCmdStiEditChgManualStiType::OnStart()
{
    return 1;
}
