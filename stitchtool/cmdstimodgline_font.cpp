// The lettering radial guide-line editor: one strike of the lettering at a time.
#include "stitchtool/cmdstimodgline.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "elements/elepoint.h"
#include "lettering/characters.h"
#include "lettering/fontline.h"
#include "stitches/manual.h"
#include "stitches/strike.h"

#include <algorithm>

// Edits one strike's guide lines as working clones and writes them back only when the edit is
// finished. Strikes are found afresh from the lettering's character list on each search, so only
// the current strike is remembered between events. A strike change by key or press goes through
// changeStrike, which drops the unfinished input and has LoadGuideLines build new working lines.
// On finishing, applyGuideLines first collects a pair of points per character, then changes the
// strike and regenerates the lettering from those points.
IMPLEMENT_DYNAMIC(CCmdStiEditModGLine_FontRadial, CCmdStiGuideLineEditor)

namespace
{
const int kStitchViewMode = 1;
const WORD kGuideLineFlags = 11;
const unsigned kUndoKind = 0, kUndoLists = 8;
enum { kFirstStrike = 0, kLastStrike = 1, kPreviousStrike = 2, kNextStrike = 3 };

// The strikes among the character's members, in member order.
std::vector<CStrike*> strikesOf(CEleGroup* character)
{
    std::vector<CStrike*> strikes;
    // A null character, which a failed downcast by the caller produces, gives an empty result
    // instead of being an error.
    CDudList* members = character != NULL ? character->GetMemberList() : NULL;
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            if (CStrike* strike = DYNAMIC_DOWNCAST(CStrike, members->GetNext(pos)))
                strikes.push_back(strike);
    return strikes;
}

// Whether the stitch object's sources are exactly the strike's rails.
bool madeFrom(CStitch* member, CStrike* strike)
{
    CDudList* sources = member->CElement::GetAttachedList();
    CDudList* rails = strike->GetMemberList();
    // Equal counts plus every rail found means the same set, in whatever order, compared by
    // pointer. With rails a and b, sources a, b, c fail on the count and sources a, c fail because
    // b is not found.
    if (sources == NULL || rails == NULL || sources->GetCount() != rails->GetCount())
        return false;
    for (POSITION pos = rails->GetHeadPosition(); pos != NULL;)
        if (sources->Find(rails->GetNext(pos)) == NULL)
            return false;
    return true;
}

// Returns the first matching stitch object in member order, or null when the list is null or holds
// no match.
CStitch* memberMadeFrom(CDudList* members, CStrike* strike)
{
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            if (CStitch* member = DYNAMIC_DOWNCAST(CStitch, members->GetNext(pos)))
                if (madeFrom(member, strike))
                    return member;
    return NULL;
}
} // namespace

CCmdStiEditModGLine_FontRadial::CCmdStiEditModGLine_FontRadial(CZuvoView* owner, CStitch* target)
    : CCmdStiGuideLineEditor(owner, target), m_pStrike(NULL)
{
    if (view != NULL) {
        view->SetViewMode(kStitchViewMode);
        view->SetViewFlags(kGuideLineFlags);
    }
    // The strike must be chosen before the load, which reads its rails and lines. Both calls
    // belong here because a base class constructor cannot reach this class's override of
    // LoadGuideLines.
    SelectStrike(kFirstStrike);
    LoadGuideLines();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

CCmdStiEditModGLine_FontRadial::~CCmdStiEditModGLine_FontRadial()
{
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

std::vector<CStrike*> CCmdStiEditModGLine_FontRadial::Strikes(CStitch_Font* target)
{
    std::vector<CStrike*> strikes;
    CDudList* chars = target != NULL ? target->GetCharacterList() : NULL;
    if (chars == NULL)
        return strikes;
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
        std::vector<CStrike*> own = strikesOf(DYNAMIC_DOWNCAST(CEleGroup, chars->GetNext(pos)));
        strikes.insert(strikes.end(), own.begin(), own.end());
    }
    // The list belongs to this function but the characters in it do not, so the entries are taken
    // out before the list is deleted.
    chars->RemoveAll();
    delete chars;
    return strikes;
}

CStrike* CCmdStiEditModGLine_FontRadial::FindFirstStrike()
{
    std::vector<CStrike*> strikes = Strikes(DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget));
    // Without any strikes the current one is kept, which is still null when the constructor asks.
    return strikes.empty() ? m_pStrike : strikes.front();
}

CStrike* CCmdStiEditModGLine_FontRadial::FindLastStrike()
{
    std::vector<CStrike*> strikes = Strikes(DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget));
    return strikes.empty() ? m_pStrike : strikes.back();
}

CStrike* CCmdStiEditModGLine_FontRadial::FindPreviousStrike()
{
    std::vector<CStrike*> strikes = Strikes(DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget));
    auto at = std::find(strikes.begin(), strikes.end(), m_pStrike);
    // There is no wrap-around: with strikes s1, s2, s3, going back from s2 gives s1 and from s1
    // stays at s1. A current strike that is no longer in the list also stays.
    return at == strikes.end() || at == strikes.begin() ? m_pStrike : *(at - 1);
}

CStrike* CCmdStiEditModGLine_FontRadial::FindNextStrike()
{
    std::vector<CStrike*> strikes = Strikes(DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget));
    auto at = std::find(strikes.begin(), strikes.end(), m_pStrike);
    return at == strikes.end() || at + 1 == strikes.end() ? m_pStrike : *(at + 1);
}

// Changes only the strike and the step. The outlines and working lines still belong to the former
// strike until the caller runs LoadGuideLines or changeStrike.
void CCmdStiEditModGLine_FontRadial::SelectStrike(int mode)
{
    switch (mode) {
    case kFirstStrike:
        m_pStrike = FindFirstStrike();
        break;
    case kLastStrike:
        m_pStrike = FindLastStrike();
        break;
    case kPreviousStrike:
        m_pStrike = FindPreviousStrike();
        break;
    case kNextStrike:
        m_pStrike = FindNextStrike();
        break;
    }
    step = kIdle;
}

int CCmdStiEditModGLine_FontRadial::SelectStrikeAt(CPointD p)
{
    CStitch_Font* target = DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget);
    // A press during drawing, over a line end or in a drag must reach the base editor, so strikes
    // are switched only from the idle step.
    if (target == NULL || step != kIdle)
        return 0;
    CStrike* hit = target->FindStrikeAt(p, pickTolerance());
    if (hit == NULL || hit == m_pStrike)
        return 0;
    m_pStrike = hit;
    step = kIdle;
    changeStrike();
    return 1;
}

void CCmdStiEditModGLine_FontRadial::changeStrike()
{
    // A line still being drawn is in no list and must be deleted here, while a working line is
    // deleted with its list. The test needs the old working list, so it has to come before
    // LoadGuideLines replaces it.
    if (m_pCurrent != NULL && !currentIsWorking())
        delete m_pCurrent;
    m_pCurrent = NULL;
    delete m_pDragCopy;
    m_pDragCopy = NULL;
    m_nEnd = -1;
    showMarker(false);
    ClearSecondFeedbackList();
    // The feedback lists are emptied before LoadGuideLines deletes the old working lines, so that
    // the view is not left showing deleted elements. The marker outlives the change of strike and
    // is therefore put back afterwards.
    ClearFeedbackList();
    if (view != NULL && m_pMarker != NULL)
        view->AddFeedbackElement(m_pMarker);
    LoadGuideLines();
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

short CCmdStiEditModGLine_FontRadial::OnLButtonDown(UINT flags, CPointD p)
{
    if (SelectStrikeAt(p))
        return 0;
    return CCmdStiGuideLineEditor::OnLButtonDown(flags, p);
}

void CCmdStiEditModGLine_FontRadial::OnKeyDown(UINT key, UINT repeat, UINT keyFlags)
{
    int mode = -1;
    switch (key) {
    case VK_HOME:
        mode = kFirstStrike;
        break;
    case VK_END:
        mode = kLastStrike;
        break;
    case VK_LEFT:
    case VK_UP:
        mode = kPreviousStrike;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        mode = kNextStrike;
        break;
    default:
        CCmdStiGuideLineEditor::OnKeyDown(key, repeat, keyFlags);
        return;
    }
    // changeStrike runs even when the strike stays the same, as with Left at the first one, so the
    // working lines are then built again from the strike.
    SelectStrike(mode);
    changeStrike();
}

void CCmdStiEditModGLine_FontRadial::LoadGuideLines()
{
    CDudList* rails = m_pStrike != NULL ? m_pStrike->GetMemberList() : NULL;
    const bool hasRails = rails != NULL && !rails->IsEmpty();
    m_pOutlineA = hasRails ? (CElement*)rails->GetHead() : NULL;
    m_pOutlineB = hasRails ? (CElement*)rails->GetTail() : NULL;
    DeleteList(m_pWorking);
    m_pWorking = m_pStrike != NULL ? m_pStrike->BuildGuideLines() : NULL;
    // A strike without lines, or no strike at all, still gets an empty list, so the working list
    // is never null after a load.
    if (m_pWorking == NULL)
        m_pWorking = new CDudList;
    showWorkingLines();
}

void CCmdStiEditModGLine_FontRadial::ApplyGuideLinesToStrike()
{
    // The strike takes copies: the working lines stay on the view's feedback list until the
    // editor lets them go.
    if (m_pStrike != NULL)
        m_pStrike->SetGuideLines(CloneGuideLines(m_pWorking));
}

CDudList* CCmdStiEditModGLine_FontRadial::collectEntryExitPoints()
{
    CStitch_Font* target = DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget);
    CDudList* chars = target != NULL ? target->GetCharacterList() : NULL;
    if (chars == NULL)
        return NULL;
    CDudList* members = target->GetMemberList();
    CDudList* points = new CDudList;
    bool complete = true;
    // Points are added in character order, entry before exit, and the loop ends at the first
    // character whose member is missing. For a character with strikes s1 and s2, a space and a
    // character with one strike, the list gets six points: entry of s1's member, exit of s2's, the
    // space's own two, then both from the single member.
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL && complete;) {
        CEleChar* character = DYNAMIC_DOWNCAST(CEleChar, chars->GetNext(pos));
        if (character == NULL)
            continue;
        std::vector<CStrike*> strikes = strikesOf(character);
        if (strikes.empty()) {
            // A character without strikes (a space) has no member: its own points stand.
            points->AddTail(character->Entry().Clone(NULL));
            points->AddTail(character->Exit().Clone(NULL));
            continue;
        }
        CStitch* first = memberMadeFrom(members, strikes.front());
        CStitch* last = memberMadeFrom(members, strikes.back());
        complete = first != NULL && last != NULL;
        if (complete) {
            points->AddTail(first->Entry().Clone(NULL));
            points->AddTail(last->Exit().Clone(NULL));
        }
    }
    chars->RemoveAll();
    delete chars;
    if (!complete)
        DeleteList(points);
    return points;
}

short CCmdStiEditModGLine_FontRadial::applyGuideLines()
{
    CStitch_Font* target = DYNAMIC_DOWNCAST(CStitch_Font, m_pTarget);
    CZuvoDoc* doc = view->GetDocument();
    // The points are copied from the present members before regeneration, and while a refusal can
    // still leave the document and its undo list untouched.
    CDudList* points = target != NULL && m_pStrike != NULL && doc != NULL ? collectEntryExitPoints() : NULL;
    if (points == NULL) {
        // Nothing has changed yet.
        appMessageBeep(MB_ICONQUESTION);
        return -1;
    }
    doc->PushUndo(kUndoKind, kUndoLists);
    // Cloned before the strike gets its new lines, since this copy is what a failed regeneration
    // restores.
    CDudList* previous = CloneGuideLines(m_pStrike->GetGuideLines());
    ApplyGuideLinesToStrike();
    short result = 1;
    if (!target->Regenerate(points)) {
        // The strike's lines go back and the characters are made from them again; the working
        // lines stay to be edited.
        m_pStrike->SetGuideLines(previous);
        // The strike now holds this list, so the pointer is cleared to keep the cleanup below from
        // deleting it. After a success the copy is still owned here and is deleted.
        previous = NULL;
        target->Regenerate(points);
        appMessageBeep(MB_ICONQUESTION);
        result = -1;
    }
    DeleteList(previous);
    DeleteList(points);
    return result;
}
