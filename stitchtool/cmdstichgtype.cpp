/*
 * Replaces one selected stitch object by a newly built one of another stitch type, or by a changed
 * clone of its own type. The constructor picks the target and fills the stitch tool bar from it;
 * edits stay on the bar until OnFinish calls OnStart, which has buildCandidate read them into a
 * candidate, generates and checks that candidate and swaps it into the document's list. Patterns
 * and motifs come from their own editors, not from the bar. m_pTarget is borrowed from the
 * document and may have left it, so OnStart looks it up in the list first; m_pCandidate belongs to
 * the command until the swap.
 */
#include "stitchtool/cmdstichgtype.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/motiflibdlg.h"
#include "editors/pattern/pateditor.h"
#include "elements/dudlist.h"
#include "elements/stitypes.h"
#include "interfacetool/dudtbar.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifcurrent.h"
#include "platform/win32/appmessages.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/stitch.h"

IMPLEMENT_SERIAL(CCmdStiEditChgType, CCmdSti, 2)

namespace
{
const WORD kViewFlags = 11;
// OnStart turns down targets of this family with -1 before anything is built.
const int kManualFamily = 1000;
// The value with which kMsgParamCommitted runs the change; OnCommand ignores that message with
// other values.
const LONG_PTR kFieldEnter = 256;
// Entries read from the view's colour table; at three bytes each, the palette in UpdateMotif takes
// 96 bytes.
const int kThreadColours = 32;

const UINT kPromptUnchanged = 18230, kPromptNotGenerated = IDS_PROMPT_NOT_GENERATED,
           kPromptOutsideFrame = IDS_PROMPT_OUTSIDE_FRAME;
const unsigned kUndoKind = 0, kUndoLists = 8;

// GetSubMenu counts from zero, so 1 takes the second submenu of the loaded menu.
const int kPopup = 1, kDisplaySubmenu = 2;

// The fill pattern member of the pattern types, null for other objects.
CFillPattern** patternOf(CStitch* stitch, CStitch_Fill_PatternFill*& fill,
                         CStitch_Radial_PatternFill*& radial, CStitch_Special_MultiPattern*& multi)
{
    // The three out pointers are set on each call, null where the cast fails, so callers need not
    // initialise them. Only the lettering type exposes its pattern as a plain member whose address
    // can be returned; the others are reached through a getter and a setter.
    fill = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, stitch);
    radial = DYNAMIC_DOWNCAST(CStitch_Radial_PatternFill, stitch);
    multi = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, stitch);
    if (CStitch_Font_Fill_Pattern* font = DYNAMIC_DOWNCAST(CStitch_Font_Fill_Pattern, stitch))
        return &font->FillPattern;
    // Null is also the answer for the three types found above, so a caller has to look at fill,
    // radial and multi before it concludes that the object takes no pattern.
    return NULL;
}

// The flag is separate from the result because null alone would not tell a pattern type without a
// pattern from an object that takes none. The pattern returned stays with the stitch; callers only
// compare against it.
CFillPattern* currentPattern(CStitch* stitch, bool* isPatternType)
{
    CStitch_Fill_PatternFill* fill;
    CStitch_Radial_PatternFill* radial;
    CStitch_Special_MultiPattern* multi;
    CFillPattern** font = patternOf(stitch, fill, radial, multi);
    *isPatternType = font != NULL || fill != NULL || radial != NULL || multi != NULL;
    return font != NULL     ? *font
           : fill != NULL   ? fill->GetFillPattern()
           : radial != NULL ? radial->GetFillPattern()
           : multi != NULL  ? multi->GetFillPattern()
                            : NULL;
}

// Installs the pattern (taken over), deleting the old one.
void replacePattern(CStitch* stitch, CFillPattern* pattern)
{
    CStitch_Fill_PatternFill* fill;
    CStitch_Radial_PatternFill* radial;
    CStitch_Special_MultiPattern* multi;
    if (CFillPattern** font = patternOf(stitch, fill, radial, multi)) {
        // The lettering member is a bare pointer, so the old pattern is deleted here; the other
        // types are handed the new one through their setter. The new pattern must not be the
        // current one, or the member would point at a deleted object.
        delete *font;
        *font = pattern;
    } else if (fill != NULL) {
        fill->SetFillPattern(pattern);
    } else if (radial != NULL) {
        radial->SetFillPattern(pattern);
    } else if (multi != NULL) {
        multi->SetFillPattern(pattern);
    }
}

// The motif element list of the motif types: *isMotifType tells whether the object is one.
CDudList* currentMotif(CStitch* stitch, bool* isMotifType)
{
    *isMotifType = true;
    // The flag starts out true so that each hit can return at once; it is cleared only after all
    // four casts have failed.
    if (CStitch_Fill_Motif* fill = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, stitch))
        return fill->GetMotifElements();
    if (CStitch_Line_Motif* line = DYNAMIC_DOWNCAST(CStitch_Line_Motif, stitch))
        return line->GetMotifElements();
    if (CStitch_Font_Motif_Fill* font = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Fill, stitch))
        return font->MotifElements;
    if (CStitch_Font_Motif_Line* font = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Line, stitch))
        return font->MotifElements;
    *isMotifType = false;
    return NULL;
}

// Installs the motif list (taken over), deleting the old one with its elements.
void replaceMotif(CStitch* stitch, CDudList* motif)
{
    if (CStitch_Fill_Motif* fill = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, stitch)) {
        fill->SetMotifElements(motif);
    } else if (CStitch_Line_Motif* line = DYNAMIC_DOWNCAST(CStitch_Line_Motif, stitch)) {
        line->SetMotifElements(motif);
    } else {
        // Taking the member's address lets both lettering types share the code that frees the old
        // list and stores the new one. For an object of no motif type the list passed in is not
        // taken, so the caller checks the type first, as UpdateMotif does.
        CDudList** list = NULL;
        if (CStitch_Font_Motif_Fill* font = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Fill, stitch))
            list = &font->MotifElements;
        else if (CStitch_Font_Motif_Line* font = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Line, stitch))
            list = &font->MotifElements;
        if (list != NULL) {
            stitchDeleteList(*list);
            *list = motif;
        }
    }
}

// Tells the user why a change did not happen: a beep, then the string resource as the command's
// prompt, held in a buffer of 100 bytes including the terminator.
void refuse(UINT prompt, CCmd* cmd)
{
    appMessageBeep(MB_ICONQUESTION);
    char text[100] = "";
    LoadStringBuf(prompt, text, sizeof text);
    cmd->ShowPromptText(text);
}
} // namespace

CCmdStiEditChgType::CCmdStiEditChgType() : m_pTarget(NULL), m_pCandidate(NULL), m_nSavedOptionTool(0) {}

CCmdStiEditChgType::CCmdStiEditChgType(CZuvoView* owner)
    : CCmdSti(owner), m_pTarget(NULL), m_pCandidate(NULL), m_nSavedOptionTool(0)
{
    if (view == NULL)
        return;
    view->SetViewFlags(kViewFlags);
    // Read before ShowTypeBar, which overwrites the id with the create-stitches tool; the
    // destructor writes this saved value back.
    if (CMainFrame* main = GetMainFrame())
        m_nSavedOptionTool = main->m_nLastToolCommand;
    // Without a usable target the command goes on with a null m_pTarget and leaves the tool bar
    // alone; a later click can still supply one through SelectTarget.
    m_pTarget = TakeTarget();
    if (m_pTarget != NULL)
        ShowTypeBar();
}

CCmdStiEditChgType::~CCmdStiEditChgType()
{
    // Normally null here, as OnStart leaves no candidate behind on any of its exits. The target is
    // not deleted, since it is the document's.
    delete m_pCandidate;
    m_pCandidate = NULL;
    if (view != NULL)
        if (CMainFrame* main = GetMainFrame())
            main->m_nLastToolCommand = m_nSavedOptionTool;
}

CStitch* CCmdStiEditChgType::TakeTarget()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CDudList* stitches = doc != NULL ? doc->GetStiList() : NULL;
    if (stitches == NULL || stitches->IsEmpty()) {
        refuse(IDS_PROMPT_NO_STITCH_OBJECTS, this);
        return NULL;
    }
    CStitch* target = NULL;
    // The loop stops at the first match: with the second and fifth objects selected and both
    // editable, the second becomes the target and the fifth is deselected below.
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL && target == NULL;) {
        CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, (CObject*)stitches->GetNext(pos));
        if (stitch != NULL && stitch->IsSelected() && IsStitchPointEditable(stitch) == 1)
            target = stitch;
    }
    if (target == NULL) {
        refuse(IDS_PROMPT_NOT_EDITABLE, this);
        return NULL;
    }
    // Reached only once a target is certain, so a refusal leaves the selection as it was. The
    // target is selected after the general deselection, which would otherwise clear it as well.
    doc->DeselectAllStitches();
    target->SetSelected(TRUE);
    view->InvalidateDesignRect(NULL);
    return target;
}

void CCmdStiEditChgType::ShowTypeBar()
{
    CMainFrame* main = view != NULL ? GetMainFrame() : NULL;
    if (main == NULL || m_pTarget == NULL)
        return;
    // The bar works with positions, so family and type code are first turned into command ids and
    // these into indices.
    const int group = stiTypeFamilyToGroup(m_pTarget->GetFamily());
    const int sub = stiTypeToSubCmdId(m_pTarget->GetFamily(), m_pTarget->GetType());
    if (main->GetStitchToolBar() != NULL) {
        const int groupIndex = CTBStitch::GroupIndexOf(group);
        const int typeIndex = groupIndex == -1 ? -1 : CTBStitch::TypeIndexOf(groupIndex, sub);
        // An index of -1 means the bar has no place for this type; it is then not rebuilt, though
        // its values are still filled below.
        if (groupIndex != -1 && typeIndex != -1)
            main->CreateTBStitch(groupIndex, typeIndex, 0);
    }
    main->m_nLastToolCommand = ID_TOOL_CREATE_STITCHES;
    main->ShowOptionBar(ID_TOOL_CREATE_STITCHES);
    // The option bar shows the target's own end options too: the bar reads them back with its
    // values, and the options kept for the type would otherwise count as a change.
    if (CTBStitch* bar = main->GetStitchToolBar()) {
        // The bar was fetched again for this step, so the pointer is the one valid after
        // CreateTBStitch and ShowOptionBar.
        m_pTarget->FillParamPage(bar->GetValues());
        main->FillOptionBar(bar->GetGroupId(), bar->GetTypeId(), m_pTarget);
    }
    CDudTBar* variants = main->m_pVariantsPopup;
    // The window handle is tested first because IsWindowVisible needs a created window.
    if (variants != NULL && variants->m_hWnd != NULL && variants->IsWindowVisible())
        variants->ShowBar(FALSE);
}

int CCmdStiEditChgType::SelectTarget(CElement* element)
{
    CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, element);
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    // A null element passes through the cast as null and ends here too. The result is 1 whether or
    // not the target changes, so callers cannot tell the cases apart by it.
    if (stitch == NULL || doc == NULL || IsStitchPointEditable(stitch) != 1 || stitch == m_pTarget ||
        stitch->GetLayer() != doc->GetCurrentLayer())
        return 1;
    m_pTarget = stitch;
    doc->DeselectAllStitches();
    m_pTarget->SetSelected(TRUE);
    view->InvalidateDesignRect(NULL);
    // Refilling the bar overwrites values entered for the former target and not yet applied.
    ShowTypeBar();
    return 1;
}

void CCmdStiEditChgType::UpdatePattern(CStitch* stitch, BOOL* changed)
{
    bool isPatternType = false;
    CFillPattern* current = currentPattern(stitch, &isPatternType);
    if (!isPatternType)
        return;
    // The pattern handed out is this method's to dispose of: it is deleted when equal to the
    // current one, otherwise given to the stitch.
    CFillPattern* pattern = patEditorGetFillPattern();
    // *changed stays untouched here. For a clone without other changes buildCandidate then answers
    // -1, and the user can choose a pattern in the opened editor and finish again.
    if (pattern == NULL) {
        patEditorOpen();
        return;
    }
    if (pattern->Compare(current) == 0) {
        delete pattern;
        return;
    }
    *changed = TRUE;
    replacePattern(stitch, pattern);
}

void CCmdStiEditChgType::UpdateMotif(CStitch* stitch, BOOL* changed)
{
    bool isMotifType = false;
    CDudList* current = currentMotif(stitch, &isMotifType);
    if (!isMotifType)
        return;
    // Packed as red, green and blue bytes: colour i takes bytes 3i to 3i + 2, so colour 2 fills
    // bytes 6, 7 and 8. Without a colour table the palette stays all zero and the motif is still
    // requested.
    BYTE palette[kThreadColours * 3] = {};
    if (const COLORREF* colours = view != NULL ? view->GetColorTable() : NULL)
        for (int i = 0; i < kThreadColours; i++) {
            palette[3 * i] = GetRValue(colours[i]);
            palette[3 * i + 1] = GetGValue(colours[i]);
            palette[3 * i + 2] = GetBValue(colours[i]);
        }
    CDudList* motif = motifCloneCurrentElements(palette, kThreadColours);
    if (motif == NULL) {
        motifLibraryOpen();
        return;
    }
    // Once *changed is set the comparison is skipped and the motif is installed even if equal, so
    // an object of a new type gets its motif this way.
    if (*changed || motifCompareElementLists(motif, current) != 0) {
        *changed = TRUE;
        replaceMotif(stitch, motif);
        return;
    }
    // The clone was made for this call and nothing has taken it over, so it is freed here.
    stitchDeleteList(motif);
}

short CCmdStiEditChgType::OnLButtonDown(UINT, CPointD p)
{
    if (view == NULL)
        return 1;
    return (short)SelectTarget(view->GetPicker()->FindAt(p));
}

void CCmdStiEditChgType::OnCommand(LONG_PTR value, UINT id)
{
    // value is an element pointer for the first message and a plain number for the second, so the
    // id has to be tested before value is used.
    if (id == kMsgObjectChosen)
        SelectTarget((CElement*)value);
    else if (id == kMsgParamCommitted && value == kFieldEnter)
        OnFinish();
}

short CCmdStiEditChgType::OnRButtonDown(UINT, int, int)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STITCH_CHANGE_MENU))
        return 1;
    if (CMenu* popup = menu.GetSubMenu(kPopup)) {
        cmdSetDisplayMenuTexts(popup, kDisplaySubmenu, IDS_MENU_DISPLAY);
        cmdSetMenuItemText(popup->m_hMenu, ID_CMD_FINISH, FALSE, IDS_MENU_FINISH);
        TrackPopupAtCursor(popup);
    }
    // The popup belongs to the loaded menu, so the menu is destroyed only after tracking has
    // ended.
    menu.DestroyMenu();
    return 1;
}

short CCmdStiEditChgType::OnFinish()
{
    if (m_pTarget == NULL)
        return 0;
    // -2 has no case and passes without beep or prompt. The return value is 1 for each outcome, so
    // callers do not learn it from here.
    switch (OnStart()) {
    case 0:
        // view needs no test, since OnStart answers 0 only after reaching the document through it.
        if (CZuvoDoc* doc = view->GetDocument())
            doc->UpdateTitle();
        view->InvalidateDesignRect(NULL);
        break;
    case -1:
        refuse(kPromptUnchanged, this);
        break;
    case 1:
        refuse(kPromptNotGenerated, this);
        break;
    case 2:
        refuse(kPromptOutsideFrame, this);
        break;
    }
    return 1;
}

CStitch* CCmdStiEditChgType::buildCandidate(short* result)
{
    // *result is preset to -2, so a plain null return below means that no object could be made;
    // only the unchanged clone replaces it by -1. On success OnStart does not read it.
    CMainFrame* main = GetMainFrame();
    CTBStitch* bar = main != NULL ? main->GetStitchToolBar() : NULL;
    *result = -2;
    if (bar == NULL)
        return NULL;
    // The change-settings bar names no group: its types are taken in the target's group.
    int group = bar->GetGroupId();
    const int type = bar->GetTypeId();
    if (group == ID_STITCH_GROUP_MIXED)
        group = stiTypeFamilyToGroup(m_pTarget->GetFamily());
    const int family = stiTypeGroupToFamily(group);
    const int code = stiTypeFromCmdIds(group, type);
    BOOL changed = FALSE;
    // For the same type code a clone is taken, which keeps what the bar has no field for, and
    // ApplyParamPage reports whether a value differs.
    if (m_pTarget->GetType() == code) {
        CStitch* candidate = DYNAMIC_DOWNCAST(CStitch, m_pTarget->Clone(NULL));
        if (candidate == NULL)
            return NULL;
        bar->ShowValues(true);
        changed = candidate->ApplyParamPage(bar->GetValues(), FALSE);
        UpdatePattern(candidate, &changed);
        UpdateMotif(candidate, &changed);
        // Parameters, pattern and motif can each raise the flag. If none did, the clone is dropped
        // before an undo step is recorded.
        if (!changed) {
            delete candidate;
            *result = -1;
            return NULL;
        }
        return candidate;
    }
    CStitch* candidate = CreateStitchByCmdId(group, type);
    if (candidate == NULL)
        return NULL;
    candidate->SetCodes(family, code);
    // The new object takes over the common fields and both end points, so it starts and ends where
    // the old one did.
    candidate->CopyBaseFields(*m_pTarget);
    candidate->Entry().CopyBaseFields(m_pTarget->Entry());
    candidate->Entry().SetPoint(m_pTarget->Entry().GetPoint());
    candidate->Exit().CopyBaseFields(m_pTarget->Exit());
    candidate->Exit().SetPoint(m_pTarget->Exit().GetPoint());
    // The same source outlines, shared: the sources stay the document's.
    CDudList* sources = m_pTarget->CElement::GetAttachedList();
    if (sources != NULL && !sources->IsEmpty()) {
        // The candidate gets a list of its own with the same element pointers, so the target's
        // list can go in OnStart without emptying this one.
        CDudList* shared = new CDudList;
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;)
            shared->AddTail(sources->GetNext(pos));
        candidate->SetAttachedList(shared);
    }
    bar->ShowValues(true);
    candidate->ApplyParamPage(bar->GetValues(), FALSE);
    // Another type is a change in itself, so the answer of ApplyParamPage is not used. Setting the
    // flag here also makes UpdateMotif install the motif without comparing.
    changed = TRUE;
    UpdatePattern(candidate, &changed);
    UpdateMotif(candidate, &changed);
    return candidate;
}

short CCmdStiEditChgType::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || m_pTarget == NULL)
        return -2;
    // A target that has left the document (taken out meanwhile) is neither replaced nor deleted.
    CDudList* stitches = doc->GetStiList();
    if (stitches == NULL || stitches->FindPos(m_pTarget) == NULL) {
        m_pTarget = NULL;
        return -2;
    }
    // This is the first access through m_pTarget and must stay behind the list search above.
    if (m_pTarget->GetFamily() == kManualFamily)
        return -1;
    short result = 0;
    m_pCandidate = buildCandidate(&result);
    if (m_pCandidate == NULL)
        return result;
    // Both tests run before PushUndo, so a failed change leaves no undo step and the document as
    // it was.
    if (!m_pCandidate->Generate()) {
        delete m_pCandidate;
        m_pCandidate = NULL;
        return 1;
    }
    if (IsOutsideFrame(m_pCandidate)) {
        delete m_pCandidate;
        m_pCandidate = NULL;
        return 2;
    }
    // Recorded while the old object is still in the list; after the replacement it would be too
    // late.
    doc->PushUndo(kUndoKind, kUndoLists);
    doc->ReplaceStitchObject(m_pTarget, m_pCandidate);
    m_pTarget->DeleteAttachedList();
    delete m_pTarget;
    // The next Enter works on the new object. Clearing m_pCandidate keeps the destructor from
    // deleting what the document now holds.
    m_pTarget = m_pCandidate;
    m_pCandidate = NULL;
    return 0;
}
