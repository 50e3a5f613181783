/*
 * Turns the selected outlines into one stitch object through a sequence that the automatic stitch
 * commands share. A constructor notes the launching bar, then a selection check sets m_pSource;
 * when it succeeds, the markers go on the document's guide list and step becomes 10, which opens
 * clicks and Enter. OnFinish runs the type's create step, for which CreateStitchObject checks
 * source and bar once more, generates, tests the stitch limit and only then changes the document.
 * A stitch object is handed the command itself in TakeSources, so m_pSource, m_entry and m_exit
 * must be right at that moment; GenerateLetteringLine swaps them for each piece and puts them
 * back.
 */
#include "stitchtool/cmdstiauto.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/motiflibdlg.h"
#include "elements/elegroup.h"
#include "interfacetool/tbstitch.h"
#include "lettering/chargroup.h"
#include "lettering/fontline.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/motifjoin.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"
#include "stitches/stitchstats.h"

IMPLEMENT_SERIAL(CCmdStiAuto, CCmdSti, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Fill, CCmdStiAuto, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Line, CCmdStiAuto, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Special, CCmdStiAuto, 1)

namespace
{
const int kGuidesKept = 3; // the design frame and the start and end markers
const WORD kEmblemKind = 0x0080;
const WORD kGroupAltHandles = 0x0400, kGroupRotation = 0x0008;
const int kReadyForEntry = 10, kReadyForExit = 11;
const WORD kStitchViewFlagsAfterCreate = 11;

const UINT kPromptCreated = 18151;
const UINT kPromptBarChanged = 18224;
const char kStitchCountOutOfRange[] = "Stitch Count Out of Range!";
const char kNoMotif[] = "Can't find a motif file";

bool isClosed(CElement* element)
{
    return (element->GetKind() & ELEKIND_CLOSED) != 0;
}

// The first member that is not a closed outline, or null.
CElement* firstOpenMember(CEleGroup* group)
{
    // A missing or empty member list gives null too, the same answer as "all closed", so callers
    // test for a missing selection separately.
    CDudList* members = group->GetMemberList();
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        if (!isClosed(member))
            return member;
    }
    return NULL;
}

// The emblem's character pieces (a new list the caller empties and deletes), or null when it
// has none.
CDudList* piecesOf(CElement* source)
{
    // The downcast gives null for a null source and for an element that is no lettering, so both
    // end as "no pieces".
    CEleCharGrp* lettering = DYNAMIC_DOWNCAST(CEleCharGrp, source);
    CDudList* pieces = lettering != NULL ? lettering->GetPieces() : NULL;
    // An empty list is deleted here, so a list that is returned has at least one piece and callers
    // may take its head and tail without a further test.
    if (pieces != NULL && pieces->IsEmpty()) {
        delete pieces;
        pieces = NULL;
    }
    return pieces;
}
} // namespace

CCmdStiAuto::CCmdStiAuto()
    : m_nBarGroup(0), m_nBarType(0), m_pValues(NULL), m_pOwnSelection(NULL), m_bMarkersShown(false)
{
    MarkEntryExit(m_entry, m_exit);
}

// The delegated constructor leaves the view null, and that is what makes GetParamBar answer this
// block instead of asking the main frame.
CCmdStiAuto::CCmdStiAuto(CTBValues* values) : CCmdStiAuto()
{
    m_pValues = values;
}

CCmdStiAuto::CCmdStiAuto(CZuvoView* owner, CTBStitch* bar)
    : CCmdSti(owner), m_nBarGroup(bar != NULL ? bar->GetGroupId() : 0),
      m_nBarType(bar != NULL ? bar->GetTypeId() : 0), m_pValues(NULL), m_pOwnSelection(NULL),
      m_bMarkersShown(false)
{
    MarkEntryExit(m_entry, m_exit);
    // Only selected objects of the current layer become sources.
    CZuvoDoc* doc = document();
    // Without a view or a document there is nothing to filter. Past this test the view is known to
    // exist, because document() gets the document from it.
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    if (elements == NULL)
        return;
    bool deselected = false;
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)elements->GetNext(pos);
        if (element->IsSelected() && element->GetLayer() != doc->GetCurrentLayer()) {
            element->SetSelected(FALSE);
            deselected = true;
        }
    }
    if (!deselected)
        return;
    // The selected marks were changed directly on the elements, so the selection group is rebuilt
    // from them first. The flags are set afterwards, on the group the document holds after the
    // rebuild; set earlier they would go to the group being replaced.
    doc->RebuildSelection();
    if (CEleGroup* selection = doc->GetSelection())
        selection->SetFlags((WORD)((selection->GetFlags() | kGroupAltHandles) & ~kGroupRotation));
    view->InvalidateDesignRect(NULL);
}

CCmdStiAuto::~CCmdStiAuto()
{
    // The markers are parts of this command, so the guide list must drop its pointers to them
    // before they are destroyed. Entries are taken from the tail until three remain: with five
    // entries, two go. A command that did not show its markers leaves the list alone.
    if (m_bMarkersShown)
        if (CZuvoDoc* doc = document())
            if (CDudList* guides = doc->GetAuxList())
                while (guides->GetCount() > kGuidesKept)
                    guides->RemoveTail();
    CEleGroup* own = m_pOwnSelection;
    CEleGroup::DeleteSharing(own);
    m_pOwnSelection = NULL;
}

CZuvoDoc* CCmdStiAuto::document() const
{
    return view != NULL ? view->GetDocument() : NULL;
}

void CCmdStiAuto::refuse(UINT prompt)
{
    appMessageBeep(MB_ICONQUESTION);
    if (prompt != 0)
        ShowPrompt(prompt);
}

CSelectedGroup* CCmdStiAuto::takeSelection()
{
    // The previous group goes first, and m_pSource may still point to it. A caller must therefore
    // give m_pSource a new value or null around this call, as the selection checks here do.
    CEleGroup* own = m_pOwnSelection;
    CEleGroup::DeleteSharing(own);
    m_pOwnSelection = NULL;
    CZuvoDoc* doc = document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection == NULL || selection->GetMemberList() == NULL)
        return NULL;
    // The document rebuilds (and deletes) its selection group whenever the selection or the
    // display changes; the command works on its own group of the same members.
    m_pOwnSelection = new CSelectedGroup(new CDudList(*selection->GetMemberList()));
    m_pOwnSelection->CopyBaseFields(*selection);
    return m_pOwnSelection;
}

bool CCmdStiAuto::sourceInDocument()
{
    CZuvoDoc* doc = document();
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    if (elements == NULL || m_pSource == NULL)
        return false;
    // An element source is in the document's list itself. The command's own group is not, so it
    // falls through to the member by member test below.
    if (elements->Find(m_pSource) != NULL)
        return true;
    // Members are looked up by pointer, and one missing member is enough to refuse the whole
    // group. An empty group, or a source that is neither listed nor the command's own group,
    // counts as gone.
    CEleGroup* group = m_pSource == m_pOwnSelection ? m_pOwnSelection : NULL;
    CDudList* members = group != NULL ? group->GetMemberList() : NULL;
    if (members == NULL || members->IsEmpty())
        return false;
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
        if (elements->Find(members->GetNext(pos)) == NULL)
            return false;
    return true;
}

CTBValues* CCmdStiAuto::GetParamBar()
{
    if (view == NULL)
        return m_pValues;
    // The main frame replaces its bar when the user picks another stitch type; the values count
    // only while it shows the type the command was launched for.
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    // A group id of 0 stands for "launched without a bar" and matches nothing, so such a command
    // with a view gets null here and ReadyToCreate refuses it.
    if (bar == NULL || m_nBarGroup == 0 || bar->GetGroupId() != m_nBarGroup || bar->GetTypeId() != m_nBarType)
        return NULL;
    return bar->GetValues();
}

bool CCmdStiAuto::CheckSelection()
{
    CSelectedGroup* selection = takeSelection();
    m_pSource = selection;
    if (selection == NULL) {
        refuse(IDS_PROMPT_NOTHING_SELECTED);
        return false;
    }
    if (firstOpenMember(selection) != NULL) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        return false;
    }
    return true;
}

CElement* CCmdStiAuto::SingleSelectedObject()
{
    CZuvoDoc* doc = document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection == NULL || selection->GetMemberCount() == 0) {
        refuse(IDS_PROMPT_NOTHING_SELECTED);
        return NULL;
    }
    if (selection->GetMemberCount() != 1) {
        refuse(IDS_PROMPT_ONE_OBJECT);
        return NULL;
    }
    // The member is returned, not the group around it, so the result does not depend on the
    // document keeping its present selection group.
    return selection->GetFirstMember();
}

void CCmdStiAuto::showMarkers()
{
    CZuvoDoc* doc = document();
    CDudList* guides = doc != NULL ? doc->GetAuxList() : NULL;
    // The flag keeps the two markers from being added twice when the points are initialised again.
    // The list receives pointers to the command's own members, which the destructor takes off
    // again.
    if (guides == NULL || m_bMarkersShown)
        return;
    guides->AddTail(&m_entry);
    guides->AddTail(&m_exit);
    m_bMarkersShown = true;
}

void CCmdStiAuto::InitEntryExitPoints()
{
    if (document() == NULL)
        return;
    // Starting at the exit of the last stitch object lets the new one follow on from it. Without a
    // source the exit marker keeps the point it had.
    m_entry.SetPoint(NextEntryPoint());
    if (m_pSource != NULL)
        m_exit.SetPoint(m_pSource->GetLastPoint());
    MarkEntryExit(m_entry, m_exit);
    showMarkers();
}

void CCmdStiAuto::InitEntryExitFromLettering()
{
    CDudList* pieces = piecesOf(m_pSource);
    if (pieces != NULL) {
        m_entry.SetPoint(((CElement*)pieces->GetHead())->GetFirstPoint());
        m_exit.SetPoint(((CElement*)pieces->GetTail())->GetLastPoint());
        // The list is the caller's but the pieces in it are not, so it is emptied before it is
        // deleted.
        pieces->RemoveAll();
        delete pieces;
    }
    MarkEntryExit(m_entry, m_exit);
    showMarkers();
}

CDudList* CCmdStiAuto::GetCurrentMotifForView(CZuvoView* view, bool joined)
{
    BYTE palette[32 * 3];
    const COLORREF* colours = view != NULL ? view->GetColorTable() : NULL;
    for (int i = 0; i < 32; i++) {
        // A COLORREF holds red in its lowest byte, so 0x00102030 is stored as 0x30, 0x20, 0x10 in
        // red, green, blue order. Without a colour table all 32 entries become black.
        COLORREF c = colours != NULL ? colours[i] : 0;
        palette[3 * i] = (BYTE)(c & 0xFF);
        palette[3 * i + 1] = (BYTE)((c >> 8) & 0xFF);
        palette[3 * i + 2] = (BYTE)((c >> 16) & 0xFF);
    }
    CDudList* clones = motifCloneCurrentElements(palette, 32);
    return joined && clones != NULL ? motifJoinToPolyline(clones) : clones;
}

bool CCmdStiAuto::ReloadMotif(CDudList*& motif, bool joined)
{
    // The held motif is deleted only once a fresh one is in hand, so a failed reload keeps the old
    // one usable. The caller's pointer is replaced through the reference, and any other copy of it
    // is stale afterwards.
    if (CDudList* fresh = GetCurrentMotifForView(view, joined)) {
        DeleteList(motif);
        motif = fresh;
    }
    return motif != NULL;
}

void CCmdStiAuto::RefuseWithoutMotif()
{
    // With no source, OnLButtonDown ignores clicks and ReadyToCreate refuses.
    m_pSource = NULL;
    appMessageBeep(MB_ICONQUESTION);
    ShowPromptText(kNoMotif);
    motifLibraryOpen();
}

short CCmdStiAuto::OnLButtonDown(UINT, CPointD p)
{
    if (m_pSource == NULL || step < kReadyForEntry)
        return 0;
    if (IsPointOutsideFrame(p)) {
        refuse(IDS_PROMPT_OUTSIDE_FRAME);
        return 0;
    }
    // The step names the point that the next click sets: at 10 a click moves the entry and gives
    // 11, the next moves the exit and gives 10 again. Both values pass the test in OnFinish, so
    // Enter works after any number of clicks, including none, with the default points.
    if (step == kReadyForEntry) {
        m_entry.SetPoint(p);
        step = kReadyForExit;
    } else {
        m_exit.SetPoint(p);
        step = kReadyForEntry;
    }
    view->InvalidateDesignRect(NULL);
    return 1;
}

void CCmdStiAuto::SetPopupMenuTexts(CMenu* menu)
{
    if (menu == NULL || menu->m_hMenu == NULL)
        return;
    // The cancel item, the display options and their entry are the common menu's.
    CCmd3::LoadMenuTexts(menu);
    cmdSetMenuItemText(menu->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
}

short CCmdStiAuto::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    // A menu that cannot be loaded still answers 1, as does a shown one.
    if (!menu.LoadMenu(IDR_STITCH_CREATE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(1)) {
        SetPopupMenuTexts(popup);
        TrackPopupAtCursor(popup);
    }
    menu.DestroyMenu();
    return 1;
}

short CCmdStiAuto::OnFinish()
{
    if (step < kReadyForEntry)
        return 0;
    // A failed create step leaves the command in place with its step and markers unchanged, so the
    // user can correct the cause and press Enter again. The answer is 1 because the key was dealt
    // with.
    if (OnStart() == -1)
        return 1;
    CZuvoView* owner = view;
    CZuvoDoc* doc = document();
    doc->DeselectAll();
    CDudList* stitches = doc->GetStiList();
    // The tail of the stitch list is taken to be the object just created, which holds as long as
    // AddStitchObject appends. It is marked before RebuildSelection below, which has to find the
    // mark.
    if (stitches != NULL && !stitches->IsEmpty())
        ((CElement*)stitches->GetTail())->SetSelected(TRUE);
    doc->UpdateTitle();
    owner->SetViewMode(0);
    owner->SetViewFlags(kStitchViewFlagsAfterCreate);
    doc->RebuildSelection();
    owner->InvalidateDesignRect(NULL);
    CMainFrame* main = GetMainFrame();
    if (main != NULL)
        main->LoadStitchToolBarValues();
    // Manual stitch entry is installed as if its tool-box button had been pressed: the view
    // deletes this command meanwhile, so the status bar is taken before and nothing of the
    // command is touched after.
    CMainFrameLink* link = owner->GetMainFrameLink();
    CWnd* toolBox = link != NULL ? link->GetThirdToolBox() : NULL;
    CWnd* mainWindow = AfxGetMainWnd();
    // SendMessage returns only when the message has been handled, so the status text set below
    // comes after whatever the new command shows while it is installed.
    if (mainWindow != NULL && mainWindow->m_hWnd != NULL)
        ::SendMessageA(mainWindow->m_hWnd, kMsgToolCommand, (WPARAM)toolBox, ID_TOOL_MANUAL_STITCHES);
    char text[100];
    if (link != NULL && LoadStringBuf(kPromptCreated, text, sizeof text) > 0)
        link->SetStatusText(CString(text));
    return 1;
}

bool CCmdStiAuto::ReadyToCreate()
{
    // The selection was checked when the command started, but the document and the bar may have
    // changed before Enter, so both are tested again here.
    if (!sourceInDocument()) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        return false;
    }
    if (GetParamBar() == NULL) {
        refuse(kPromptBarChanged);
        return false;
    }
    return true;
}

int CCmdStiAuto::CreateStitchObject(CStitch* stitch, bool generated)
{
    CZuvoDoc* doc = document();
    // This method takes over the stitch object: it is deleted on each failing path, and the caller
    // must not use it after -1. Null is accepted and simply fails.
    if (stitch == NULL)
        return -1;
    if (doc == NULL || !ReadyToCreate()) {
        delete stitch;
        return -1;
    }
    // The order matters: Generate works on what TakeSources has taken, and is skipped when that
    // fails. An object passed as generated must already have its attached list set, since
    // TakeSources is not called for it.
    if (!generated && (!stitch->TakeSources(this) || !stitch->Generate())) {
        delete stitch;
        return -1;
    }
    // The point count exists only after generation, so the limit can't be tested sooner. It is
    // still ahead of PushUndo, so a refused object leaves no undo step behind.
    if (!stitchWithinDesignLimit(doc->GetStiList(), stitch->GetTotalPointCount())) {
        delete stitch;
        ShowPromptText(kStitchCountOutOfRange);
        return -1;
    }
    // The undo step is recorded before the first change to the document, so that it holds the
    // state without the new object.
    doc->PushUndo(0, 8);
    stitch->SetColor(view->GetCurrentColor());
    stitch->SetLayer(doc->GetCurrentLayer());
    // Each source element is given a link back to the stitch object, the counterpart of the
    // object's own list of sources.
    if (CDudList* sources = stitch->GetAttachedList())
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;)
            ((CElement*)sources->GetNext(pos))->AttachObject(stitch);
    doc->AddStitchObject(stitch);
    return 1;
}

CStitch* CCmdStiAuto::GenerateLetteringLine()
{
    CStitch_Font_Line* container = new CStitch_Font_Line;
    if (container->GetMemberGroup() == NULL)
        container->NewMemberGroup();
    CElement* emblem = m_pSource;
    CDudList* pieces = piecesOf(emblem);
    // TakeSources reads the points and the source from the command, so the members are borrowed
    // for each piece in turn and the user's values are kept in locals meanwhile.
    CPointD entry = m_entry.GetPoint(), exit = m_exit.GetPoint();
    int index = 0, count = pieces != NULL ? pieces->GetCount() : 0;
    for (POSITION pos = pieces != NULL ? pieces->GetHeadPosition() : NULL; pos != NULL; index++) {
        CElement* piece = (CElement*)pieces->GetNext(pos);
        // Only the outer ends use the user's points. With three pieces, the first runs from the
        // user's entry to its own last point, the second between its own ends, and the third from
        // its own first point to the user's exit. A single piece gets both user points.
        m_entry.SetPoint(index == 0 ? entry : piece->GetFirstPoint());
        m_exit.SetPoint(index == count - 1 ? exit : piece->GetLastPoint());
        m_pSource = piece;
        CStitch* member = NewStitchObject();
        // Skipping a piece still advances index in the loop header, so the last piece is
        // recognised correctly.
        if (member == NULL)
            continue;
        // A piece that does not generate stays in the container without stitches.
        member->TakeSources(this);
        member->Generate();
        container->GetMemberGroup()->AddMember(member);
    }
    // The emblem must be the source again before CreateStitchObject runs, because sourceInDocument
    // looks the source up in the document's element list.
    m_entry.SetPoint(entry);
    m_exit.SetPoint(exit);
    m_pSource = emblem;
    // The container is linked to the emblem as a whole, and this list is what CreateStitchObject
    // walks to attach it.
    CDudList* sources = new CDudList;
    sources->AddTail(emblem);
    container->SetAttachedList(sources);
    if (pieces != NULL) {
        pieces->RemoveAll();
        delete pieces;
    }
    return container;
}

CCmdStiAuto_Fill::CCmdStiAuto_Fill(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto(owner, bar)
{
    // When the check fails, the constructor returns before step is raised, so clicks and Enter do
    // nothing and no markers are shown.
    if (!CCmdStiAuto_Fill::CheckSelection())
        return;
    step = kReadyForEntry;
    InitEntryExitPoints();
    ShowPrompt(IDS_PROMPT_ENTRY_EXIT_POINTS);
    view->InvalidateDesignRect(NULL);
}

bool CCmdStiAuto_Fill::CheckSelection()
{
    CSelectedGroup* selection = takeSelection();
    m_pSource = selection;
    if (selection == NULL) {
        refuse(IDS_PROMPT_NOTHING_SELECTED);
        return false;
    }
    bool ok = true;
    if (firstOpenMember(selection) != NULL) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        ok = false;
    }
    // One region: an outer outline first, its holes apart from one another.
    if (!selection->ArrangeOuterFirst()) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        ok = false;
    }
    // The source is cleared but the group stays in m_pOwnSelection until the next takeSelection or
    // the destructor deletes it.
    if (!ok)
        m_pSource = NULL;
    return ok;
}

CCmdStiAuto_Line::CCmdStiAuto_Line(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto(owner, bar), m_bEmblem(0)
{
    if (!CCmdStiAuto_Line::CheckSelection())
        return;
    step = kReadyForEntry;
    // An emblem's stitching runs from its first piece to its last, so its markers start there and
    // not at the end of the existing stitching.
    if (m_bEmblem)
        InitEntryExitFromLettering();
    else
        InitEntryExitPoints();
    ShowPrompt(IDS_PROMPT_ENTRY_EXIT_POINTS);
    view->InvalidateDesignRect(NULL);
}

bool CCmdStiAuto_Line::CheckSelection()
{
    m_bEmblem = 0;
    m_pSource = NULL;
    CElement* member = SingleSelectedObject();
    if (member == NULL)
        return false;
    // Anything that is not lettering is accepted as it stands, with no test for being closed,
    // since a line can follow an open outline.
    if (!member->IsKindOf(RUNTIME_CLASS(CEleCharGrp))) {
        m_pSource = member;
        return true;
    }
    if (member->GetKind() & kEmblemKind) {
        // An emblem read from a design file may have no character pieces to stitch.
        CDudList* pieces = piecesOf(member);
        if (pieces == NULL) {
            refuse(IDS_PROMPT_CLOSED_ONLY);
            return false;
        }
        // The list was fetched just to learn whether there are pieces; GenerateLetteringLine
        // fetches its own when the stitches are made.
        pieces->RemoveAll();
        delete pieces;
        m_bEmblem = 1;
        m_pSource = member;
        return true;
    }
    // Lettering has commands of its own.
    refuse(0);
    return false;
}

bool CCmdStiAuto_Special::CheckSelection()
{
    // Cleared first, so each refusal below leaves the command without a source, and no pointer
    // remains to the group that takeSelection deletes.
    m_pSource = NULL;
    CZuvoDoc* doc = document();
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection == NULL) {
        refuse(IDS_PROMPT_NOTHING_SELECTED);
        return false;
    }
    // A single object becomes the source directly, without a group around it, so sourceInDocument
    // finds it in the element list at once.
    if (selection->GetMemberCount() == 1) {
        CElement* member = selection->GetFirstMember();
        if (!isClosed(member)) {
            refuse(IDS_PROMPT_CLOSED_ONLY);
            return false;
        }
        m_pSource = member;
        return true;
    }
    // The tests run from left to right: a missing group ends the condition before its members are
    // read, and the arranging is tried only when all members are closed.
    CSelectedGroup* own = takeSelection();
    if (own == NULL || firstOpenMember(own) != NULL || !own->ArrangeOuterFirst()) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        return false;
    }
    m_pSource = own;
    return true;
}
