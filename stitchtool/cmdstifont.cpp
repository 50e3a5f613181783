/*
 * Turns a selected lettering into a stitch object after the user has dragged the entry and exit
 * ends of its characters. A concrete constructor calls Init, which checks the selection and builds
 * marks and dotted guide lines; the mouse handlers then move the step between waiting, over an end
 * and dragging, and OnStart generates and puts the result in the design. A null m_pSource after
 * construction means the command cannot run. Marks and guide lines are parallel lists: line i
 * joins marks 2i and 2i + 1, so whatever moves one must move the other. Derived classes decide
 * which lettering is accepted and which stitch object is created.
 */
#include "stitchtool/cmdstifont.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "commands/cmdselect.h"
#include "editors/pattern/pateditor.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "engine/kernels/connectrun.h"
#include "engine/kernels/pairnearest.h"
#include "interfacetool/letteringcolor.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/fontstitch.h"
#include "lettering/rows.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifcurrent.h"
#include "stitches/stitchstats.h"

#include <cstdlib>
#include <utility>

// IsKindOf follows the bases named here, so CCmdStiAuto_FontOutline does not appear in the runtime
// chain of the outline commands, although their constructors go through it.
IMPLEMENT_SERIAL(CCmdStiAuto_Font, CCmdStiAuto, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_Radial, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_Fill, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_FillBleeds, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_Column, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_ColumnBleeds, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_Line, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_GradualFill, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_PatternFill, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_MotifFill, CCmdStiAuto_Font, 1)
IMPLEMENT_SERIAL(CCmdStiAuto_Font_MotifLine, CCmdStiAuto_Font, 1)

namespace
{
// Values of step. With any other value, as when Init has refused the selection, the mouse handlers
// below change nothing.
const int kWaiting = 10, kOverEnd = 11, kDragging = 12;
const UINT kEntryColour = 250, kExitColour = 243;
const UINT kGuideColour = 247;
// The first value past the usable border colours: OnStart replaces anything above 31 with the
// view's current colour.
const UINT kNoBorderColour = 32;
const int kHitPixels = 4;
const float kConnectStitchLength = 40.0f; // tenths of a millimetre

const char kStitchCountOutOfRange[] = "Stitch Count Out of Range!";

// Feedback elements are drawn only while they carry the selectable flag.
void setDrawn(CElement* element, bool drawn)
{
    // The remaining flag bits are kept, so an element can be hidden and shown again without losing
    // other state.
    WORD flags = element->GetFlags();
    element->SetFlags((WORD)(drawn ? flags | ELEFLAG_SELECTABLE : flags & ~ELEFLAG_SELECTABLE));
}

// The caller owns the mark. The marker bit is added to the kind the point already has, not put in
// its place.
CElePoint* newMark(CPointD p, UINT colour)
{
    CElePoint* mark = new CElePoint;
    mark->SetPoint(p);
    mark->SetKind(mark->GetKind() | ELEKIND_MARKER);
    mark->SetColor(colour);
    setDrawn(mark, true);
    return mark;
}

// The ends a piece gives a character's marks: a lettering piece through its stroke guide, any
// other element its own first and last point.
bool pieceEnds(CElement* piece, CPointD* entry, CPointD* exit)
{
    if (piece == NULL)
        return false;
    // A group is answered by FontPieceEnds alone; if that fails, the piece fails, with no fallback
    // to the group's own first and last points.
    if (CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, piece))
        return FontPieceEnds(group, entry, exit);
    *entry = piece->GetFirstPoint();
    *exit = piece->GetLastPoint();
    return true;
}

// Gives null for a null element as well as for one of another class, so callers need a single
// test.
CEleCharGrp* asLettering(CElement* element)
{
    return element != NULL ? DYNAMIC_DOWNCAST(CEleCharGrp, element) : NULL;
}

// An entry that is not a CEleChar stays in the result as null, so that positions and count still
// match the lettering's list. Callers must expect nulls.
std::vector<CEleChar*> characterListOf(CElement* element)
{
    std::vector<CEleChar*> out;
    CEleCharGrp* lettering = asLettering(element);
    CDudList* list = lettering != NULL ? lettering->GetCharacters() : NULL;
    if (list == NULL)
        return out;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CObject* entry = list->GetNext(pos);
        out.push_back(entry != NULL ? DYNAMIC_DOWNCAST(CEleChar, entry) : NULL);
    }
    // Only the list is the caller's to delete; the characters in it still belong to the lettering
    // and are used after this.
    delete list;
    return out;
}

// The characters' entry and exit points, to put back.
std::vector<std::pair<CPointD, CPointD>> characterPoints(const std::vector<CEleChar*>& characters)
{
    // No entry may be null here, unlike in AssignCharEntryExit, which skips nulls.
    std::vector<std::pair<CPointD, CPointD>> points;
    for (CEleChar* c : characters)
        points.push_back({c->Entry().GetPoint(), c->Exit().GetPoint()});
    return points;
}

// Pairs by index, so it needs the same characters in the same order as when characterPoints was
// called.
void restoreCharacterPoints(const std::vector<CEleChar*>& characters,
                            const std::vector<std::pair<CPointD, CPointD>>& points)
{
    for (size_t i = 0; i < characters.size() && i < points.size(); i++) {
        characters[i]->Entry().SetPoint(points[i].first);
        characters[i]->Exit().SetPoint(points[i].second);
    }
}

// Without a current motif the command has no source, so that the launcher discards it.
void takeMotifAtStart(CCmdStiAuto_Font* cmd, CDudList*& motif)
{
    // A null source means that Init has already turned the selection down, so the motif is not
    // asked for and no second refusal follows.
    if (cmd->m_pSource == NULL)
        return;
    // The motif list becomes the command's own through the reference; the command's destructor
    // deletes it unless a stitch object has taken it over.
    motif = CCmdStiAuto::GetCurrentMotifForView(cmd->view, false);
    if (motif == NULL)
        cmd->RefuseWithoutMotif();
}
} // namespace

// --- Construction ---------------------------------------------------------------------------------

CCmdStiAuto_Font::CCmdStiAuto_Font()
    : m_pGuidePoints(NULL), m_nBorderColor(kNoBorderColour), m_pGuideLines(NULL), m_nCharCount(0),
      m_nPickedEnd(-1), m_nDraggedEnd(0), m_hHoverCursor(NULL), m_hNormalCursor(NULL), m_pRubber(NULL)
{
}

// Init is not called here but in the concrete constructors: it reaches the virtual
// AcceptsLettering, and while this constructor runs such a call would not get to the derived
// class.
CCmdStiAuto_Font::CCmdStiAuto_Font(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto(owner, bar), m_pGuidePoints(NULL), m_nBorderColor(kNoBorderColour), m_pGuideLines(NULL),
      m_nCharCount(0), m_nPickedEnd(-1), m_nDraggedEnd(0), m_hHoverCursor(NULL), m_hNormalCursor(NULL),
      m_pRubber(NULL)
{
    int index = CCmd3Select::GetLetteringColorIndex();
    m_nBorderColor = index < 0 ? kNoBorderColour : (UINT)index;
}

CCmdStiAuto_Font::~CCmdStiAuto_Font()
{
    // The feedback lists refer to the marks, guide lines and rubber line deleted below, so they
    // are emptied first. A command made by the default constructor may have no view.
    if (view != NULL) {
        ClearFeedbackList();
        ClearSecondFeedbackList();
    }
    deleteGuides();
    delete m_pRubber;
    m_pRubber = NULL;
}

// Must cope with null lists, since InitEntryExitPoints calls it before the first guides exist. It
// does not touch the view's feedback list.
void CCmdStiAuto_Font::deleteGuides()
{
    DeleteList(m_pGuidePoints);
    DeleteList(m_pGuideLines);
}

void CCmdStiAuto_Font::Init()
{
    // After a refusal nothing below exists: no rubber line, no guides, and the step is not
    // kWaiting.
    if (!CheckSelection())
        return;
    m_hHoverCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
    // Taken before the first hover changes the cursor, so that leaving an end can bring this one
    // back.
    m_hNormalCursor = GetCursor();
    m_pRubber = new CPly(CPointD(0, 0), CPointD(0, 0));
    m_pRubber->SetColor(kGuideColour);
    // The rubber line stays in the feedback list for the whole command; a drag only switches its
    // drawn flag on and off.
    setDrawn(m_pRubber, false);
    view->AddFeedbackElement(m_pRubber);
    InitEntryExitPoints();
    step = kWaiting;
    ShowPrompt(IDS_PROMPT_ENTRY_EXIT_POINTS);
}

// --- Selection ------------------------------------------------------------------------------------

std::vector<std::vector<CEleChar*>> CCmdStiAuto_Font::charactersByRow(CEleCharGrp* lettering)
{
    // A row is the unit within which characters are connected. Members row(A, B), character C,
    // row(D) give {A, B}, {C}, {D}, so C is connected to neither neighbour.
    std::vector<std::vector<CEleChar*>> rows;
    auto rowOf = [](CEleGroup* group) {
        std::vector<CEleChar*> row;
        CDudList* members = group->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
            CObject* member = members->GetNext(pos);
            // A foreign member is kept as null rather than skipped, so HasStitchableCharacters
            // notices it and rejects the lettering.
            row.push_back(member != NULL ? DYNAMIC_DOWNCAST(CEleChar, member) : NULL);
        }
        return row;
    };
    // The lettering can itself be a single row; its members are then the characters, with no level
    // of rows between.
    if (lettering->IsKindOf(RUNTIME_CLASS(CEleRow))) {
        rows.push_back(rowOf(lettering));
        return rows;
    }
    CDudList* members = lettering->GetMemberList();
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CObject* member = members->GetNext(pos);
        if (CEleChar* character = member != NULL ? DYNAMIC_DOWNCAST(CEleChar, member) : NULL)
            rows.push_back({character});
        else if (CEleCharGrp* row = member != NULL ? DYNAMIC_DOWNCAST(CEleCharGrp, member) : NULL)
            rows.push_back(rowOf(row));
    }
    return rows;
}

bool CCmdStiAuto_Font::HasStitchableCharacters(CEleCharGrp* lettering)
{
    // A lettering read from a design file may hold no characters, characters without pieces, or
    // rows that are not in step with its character list: its marks could not be made.
    std::vector<CEleChar*> characters = characterListOf(lettering);
    if (characters.empty())
        return false;
    // Walks the rows against the flat character list. The marks are created in row order but
    // handed out in list order by AssignCharEntryExit, so a difference would give characters each
    // other's points.
    size_t next = 0;
    for (const std::vector<CEleChar*>& row : charactersByRow(lettering))
        for (CEleChar* c : row)
            if (next >= characters.size() || characters[next++] != c)
                return false;
    // Catches the opposite case, where the list holds characters that no row contains.
    if (next != characters.size())
        return false;
    CPointD entry, exit;
    for (CEleChar* c : characters) {
        if (c == NULL || c->GetMemberCount() < 1)
            return false;
        // The points themselves are thrown away; this only proves that GetCharEntryExit will
        // succeed later, which takes its entry from the first piece and its exit from the last.
        if (!pieceEnds(c->GetFirstMember(), &entry, &exit) || !pieceEnds(c->GetLastMember(), &entry, &exit))
            return false;
    }
    return true;
}

bool CCmdStiAuto_Font::CheckSelection()
{
    // Cleared first and set only after the last test, so each early return leaves the command
    // without a source.
    m_pSource = NULL;
    CElement* member = SingleSelectedObject();
    if (member == NULL)
        return false;
    CEleCharGrp* lettering = asLettering(member);
    if (lettering == NULL) {
        refuse(0);
        return false;
    }
    // The kind is tested before the contents, and a wrong kind returns without a message from
    // here.
    if (!AcceptsLettering(lettering))
        return false;
    if (!HasStitchableCharacters(lettering)) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        return false;
    }
    m_pSource = lettering;
    return true;
}

// --- Marks and guide lines ------------------------------------------------------------------------

bool CCmdStiAuto_Font::GetCharEntryExit(CEleChar* character, CElePoint** entry, CElePoint** exit)
{
    *entry = NULL;
    *exit = NULL;
    // On failure both outputs stay null. Marks are created only after both pieces have given their
    // ends, so no failing path leaves one to free.
    if (character == NULL || character->GetMemberCount() < 1)
        return false;
    // With three pieces the entry comes from piece one and the exit from piece three; the exit of
    // the first and the entry of the last are read but not used.
    CPointD firstEntry, firstExit, lastEntry, lastExit;
    if (!pieceEnds(character->GetFirstMember(), &firstEntry, &firstExit) ||
        !pieceEnds(character->GetLastMember(), &lastEntry, &lastExit))
        return false;
    *entry = newMark(firstEntry, kEntryColour);
    *exit = newMark(lastExit, kExitColour);
    return true;
}

// Moves the exit mark of one character and the entry mark of the next to the two ends of a
// connecting run computed by the engine. If no run is found, both marks keep the places their own
// pieces gave them.
void CCmdStiAuto_Font::ConnectCharacters(CEleChar* previous, CEleChar* next, CElePoint* previousExit,
                                         CElePoint* nextEntry)
{
    CEleCharGrp* lettering = asLettering(m_pSource);
    if (lettering == NULL || previous == NULL || next == NULL || previousExit == NULL || nextEntry == NULL)
        return;
    int rails = (lettering->GetKind() & LETTERKIND_SECOND) != 0 ? 1 : 0;
    int sourceCount = 0, setCount = 0;
    PointListPair* source = previous->BuildEngineOutlines(-1, -1, &sourceCount, rails);
    PointListPair* set = next->BuildEngineOutlines(0, -1, &setCount, rails);
    PointF from = {0, 0};
    PointF* run = NULL;
    int32_t runCount = 0, found = 0;
    bool joined = false;
    if (source != NULL && sourceCount > 0 && set != NULL && setCount > 0) {
        joined = stitchConnectSets(source, set, setCount, NULL, &from, &run, &runCount, kConnectStitchLength,
                                   &found) != 0 &&
                 run != NULL && runCount > 0;
        // Second attempt, against only the first outline of the next character. The first attempt
        // may have left a buffer even though it counts as failed, so that is freed before run is
        // reused.
        if (!joined && setCount > 1) {
            free(run);
            run = NULL;
            runCount = 0;
            joined = stitchConnectSets(source, set, 1, NULL, &from, &run, &runCount, kConnectStitchLength,
                                       &found) != 0 &&
                     run != NULL && runCount > 0;
        }
    }
    stitchFreePointListPairs(source, sourceCount);
    stitchFreePointListPairs(set, setCount);
    if (joined) {
        // Engine coordinates are ten times the design's: an x of 1234 becomes 123.4. The run
        // leaves the previous character at from, and its first point is where the next one is
        // entered.
        previousExit->SetPoint(CPointD(from.x / 10.0, from.y / 10.0));
        nextEntry->SetPoint(CPointD(run[0].x / 10.0, run[0].y / 10.0));
    }
    // Reached on all paths once the outlines were requested; freeing a null run is harmless.
    free(run);
}

void CCmdStiAuto_Font::InitEntryExitPoints()
{
    CEleCharGrp* lettering = asLettering(m_pSource);
    if (lettering == NULL || view == NULL)
        return;
    deleteGuides();
    // Counted from the flat list, not the rows; OnStart compares it with a fresh count to notice a
    // lettering that has changed.
    m_nCharCount = (int)characterListOf(lettering).size();
    m_pGuidePoints = new CDudList;
    m_pGuideLines = new CDudList;
    for (const std::vector<CEleChar*>& row : charactersByRow(lettering)) {
        // Reset for each row, so the last character of one row is not connected to the first of
        // the next.
        CEleChar* previous = NULL;
        CElePoint* previousExit = NULL;
        CPly* previousLine = NULL;
        for (CEleChar* character : row) {
            CElePoint *entry = NULL, *exit = NULL;
            if (!GetCharEntryExit(character, &entry, &exit))
                continue; // the selection check lets no such character through
            // Has to come before the new line is made, because it can move the entry mark from
            // which that line starts.
            if (previous != NULL)
                ConnectCharacters(previous, character, previousExit, entry);
            // Entry first, then exit: this order makes even mark indices entries and odd ones
            // exits, which the hit test and AssignCharEntryExit depend on.
            m_pGuidePoints->AddTail(entry);
            m_pGuidePoints->AddTail(exit);
            view->AddFeedbackElement(entry);
            view->AddFeedbackElement(exit);
            // The previous line was drawn to the exit as it was before ConnectCharacters ran, so
            // its end is brought back onto the mark, which may have moved.
            if (previousLine != NULL) {
                previousLine->SetLastKnot(previousExit->GetPoint());
                previousLine->ComputeBoundingBox();
            }
            CPly* line = new CPly(entry->GetPoint(), exit->GetPoint());
            line->SetColor(kGuideColour);
            line->SetPenStyle(PS_DOT);
            setDrawn(line, true);
            line->ComputeBoundingBox();
            view->AddFeedbackElement(line);
            m_pGuideLines->AddTail(line);
            previous = character;
            previousExit = exit;
            previousLine = line;
        }
    }
    repaintFeedback();
}

void CCmdStiAuto_Font::repaintFeedback()
{
    // The clean picture comes back first; otherwise feedback that has moved would also stay
    // visible at its old place.
    RestoreBackBuffer();
    DrawFeedback(NULL);
}

// --- Dragging the ends ----------------------------------------------------------------------------

int CCmdStiAuto_Font::HitGuideEnd(CPointD p)
{
    if (m_pGuideLines == NULL)
        return -1;
    for (int i = 0; i < m_nCharCount && i < m_pGuideLines->GetCount(); i++) {
        CPly* line = (CPly*)m_pGuideLines->GetAtIndex(i);
        // The distance must be below the limit, so an end exactly 4 pixels away is not hit.
        if (PixelDistance(p, line->GetFirstPoint()) < kHitPixels)
            return 2 * i;
        if (PixelDistance(p, line->GetLastPoint()) < kHitPixels)
            return 2 * i + 1;
    }
    return -1;
}

short CCmdStiAuto_Font::OnMouseMove(UINT, CPointD p)
{
    switch (step) {
    case kWaiting:
        m_nPickedEnd = HitGuideEnd(p);
        if (m_nPickedEnd >= 0) {
            view->SetViewCursor(m_hHoverCursor);
            step = kOverEnd;
        }
        view->MoveCrossCursor(p);
        return 1;
    case kOverEnd:
        // Tested again on each move because the pointer can pass straight from one end to another,
        // and a button press uses the last index stored.
        m_nPickedEnd = HitGuideEnd(p);
        if (m_nPickedEnd < 0) {
            view->SetViewCursor(m_hNormalCursor);
            step = kWaiting;
        }
        view->MoveCrossCursor(p);
        return 1;
    // The hit test is not run during a drag, so m_nPickedEnd still names the grabbed end when the
    // button is released.
    case kDragging:
        m_pRubber->SetKnot(m_nDraggedEnd, p);
        m_pRubber->ComputeBoundingBox();
        RestoreBackBuffer();
        DrawFeedback(AddDirtyElement(m_pRubber));
        return 1;
    }
    return 0;
}

short CCmdStiAuto_Font::OnLButtonDown(UINT, CPointD)
{
    // The index is checked against the list before it is used; without an end under the pointer
    // the click is swallowed.
    if (step != kOverEnd || m_nPickedEnd < 0 || m_pGuideLines == NULL ||
        m_nPickedEnd / 2 >= m_pGuideLines->GetCount())
        return 1;
    m_nDraggedEnd = m_nPickedEnd & 1;
    CPly* line = (CPly*)m_pGuideLines->GetAtIndex(m_nPickedEnd / 2);
    // The drag works on a copy; the guide line and the mark keep their old places until the button
    // is released.
    m_pRubber->SetFirstKnot(line->GetFirstPoint());
    m_pRubber->SetLastKnot(line->GetLastPoint());
    m_pRubber->ComputeBoundingBox();
    setDrawn(m_pRubber, true);
    DrawFeedback(AddDirtyElement(m_pRubber));
    step = kDragging;
    return 1;
}

short CCmdStiAuto_Font::OnLButtonUp(UINT, CPointD)
{
    if (step != kDragging)
        return 1;
    // The new place is read from the rubber line, not from the release position, so a click
    // without a move leaves the end where it was.
    CPointD first = m_pRubber->GetFirstPoint(), last = m_pRubber->GetLastPoint();
    // The mark is what generation reads and the line is what the hit test reads, so both get the
    // new place.
    if (m_pGuidePoints != NULL && m_nPickedEnd < m_pGuidePoints->GetCount())
        ((CElePoint*)m_pGuidePoints->GetAtIndex(m_nPickedEnd))->SetPoint(m_nDraggedEnd == 0 ? first : last);
    CPly* line = (CPly*)m_pGuideLines->GetAtIndex(m_nPickedEnd / 2);
    line->SetFirstKnot(first);
    line->SetLastKnot(last);
    line->ComputeBoundingBox();
    setDrawn(m_pRubber, false);
    repaintFeedback();
    // The pointer is normally still on the end; the next mouse move finds it and returns to
    // kOverEnd.
    step = kWaiting;
    return 1;
}

void CCmdStiAuto_Font::OnCommand(LONG_PTR, UINT id)
{
    // The chosen colour is only stored; it takes effect when OnStart next creates an object.
    if (id == ID_APPLY_FLAGGED_COLOR && view != NULL)
        ChooseLetteringColor(&m_nBorderColor, view);
}

// --- Generation -----------------------------------------------------------------------------------

void CCmdStiAuto_Font::AssignCharEntryExit(CElement* lettering)
{
    AssignCharEntryExit(lettering, m_pGuidePoints);
}

// Hands out the marks in pairs, and a null character uses none up. Too few marks is not an error:
// with five marks for three characters, the third gets only its entry, keeps its old exit, and the
// result is still true.
bool CCmdStiAuto_Font::AssignCharEntryExit(CElement* lettering, CDudList* marks)
{
    if (asLettering(lettering) == NULL || marks == NULL || marks->IsEmpty())
        return false;
    std::vector<CEleChar*> characters = characterListOf(lettering);
    if (characters.empty())
        return false;
    POSITION mark = marks->GetHeadPosition();
    for (CEleChar* c : characters) {
        if (c == NULL)
            continue;
        if (mark == NULL)
            break;
        c->Entry().SetPoint(((CElePoint*)marks->GetNext(mark))->GetPoint());
        if (mark == NULL)
            break;
        c->Exit().SetPoint(((CElePoint*)marks->GetNext(mark))->GetPoint());
    }
    return true;
}

short CCmdStiAuto_Font::OnStart()
{
    CZuvoDoc* doc = document();
    if (doc == NULL || m_pSource == NULL || m_pGuidePoints == NULL || m_pGuidePoints->IsEmpty())
        return -1;
    // The lettering is looked at only once it is known to be still in the design.
    if (!ReadyToCreate())
        return -1;
    CEleCharGrp* lettering = asLettering(m_pSource);
    if (lettering == NULL)
        return -1;
    std::vector<CEleChar*> characters = characterListOf(lettering);
    // The lettering may have been edited since the marks were made. Four characters need eight
    // marks; with any other number the points would go to the wrong characters.
    if ((int)characters.size() != m_nCharCount || m_pGuidePoints->GetCount() != 2 * m_nCharCount) {
        refuse(IDS_PROMPT_CLOSED_ONLY);
        return -1;
    }
    // The object as a whole is entered where the first character is entered and left where the
    // last one is left.
    m_entry.SetPoint(((CElePoint*)m_pGuidePoints->GetHead())->GetPoint());
    m_exit.SetPoint(((CElePoint*)m_pGuidePoints->GetTail())->GetPoint());

    CStitch_Font* stitch = NewLetteringStitch();
    // A pattern or motif command returns null when its ornament is no longer available; nothing in
    // the design has been touched yet.
    if (stitch == NULL)
        return -1;
    stitch->TakeSources(this);
    stitch->SetLayer(doc->GetCurrentLayer());
    stitch->SetColor(view->GetCurrentColor());
    // A stored colour of 5 is used as it is; 32, meaning none chosen, becomes the view's current
    // colour.
    UINT border = m_nBorderColor > 31 ? (UINT)view->GetCurrentColor() : m_nBorderColor;
    stitch->ApplyColorToMembers(border);

    // The characters keep their old points until the object is known to be added, and the undo
    // step records them as they were.
    std::vector<std::pair<CPointD, CPointD>> oldPoints = characterPoints(characters);
    // Generation needs the dragged points in the characters, so they are set for the time being;
    // each way out from here first puts the old ones back.
    CDudList* sources = stitch->GetAttachedList();
    AssignCharEntryExit(sources != NULL && !sources->IsEmpty() ? (CElement*)sources->GetHead() : NULL);
    if (!stitch->GenerateCharacters(m_pGuidePoints, NULL, 0)) {
        restoreCharacterPoints(characters, oldPoints);
        delete stitch;
        return -1;
    }
    stitch->ComputeBoundingBox();
    // The object about to be replaced has not been removed yet at this point. Testing before the
    // undo step means that a refusal leaves no empty step behind.
    if (!stitchWithinDesignLimit(doc->GetStiList(), stitch->GetTotalPointCount())) {
        restoreCharacterPoints(characters, oldPoints);
        delete stitch;
        ShowPromptText(kStitchCountOutOfRange);
        return -1;
    }
    restoreCharacterPoints(characters, oldPoints);
    // Sits between restoring the old points and assigning the new ones; assigned earlier, the new
    // points would be what undo returns to.
    doc->PushUndo(0, 8);
    AssignCharEntryExit(lettering);

    // The new object replaces the one the lettering carried.
    CDudList* attached = lettering->GetAttachedList();
    // Fetched before the attached list is deleted, since afterwards nothing here would lead to the
    // old object.
    CStitch* previous =
        attached != NULL && !attached->IsEmpty() ? DYNAMIC_DOWNCAST(CStitch, attached->GetHead()) : NULL;
    lettering->DeleteAttachedList();
    // The old object is deleted only if the document's list really gave it up; otherwise it is
    // left alone.
    if (previous != NULL && doc->RemoveStitchObject(previous))
        delete previous;

    stitch->ChangeColor(view->GetCurrentColor());
    // The link to the new object is made after the old attachments are gone, or it would be
    // deleted with them. On the next run it is the object found here as previous.
    if ((sources = stitch->GetAttachedList()) != NULL)
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;)
            ((CElement*)sources->GetNext(pos))->AttachObject(stitch);
    doc->AddStitchObject(stitch);
    return 1;
}

// --- The types ------------------------------------------------------------------------------------

bool CCmdStiAuto_FontOutline::AcceptsLettering(CEleCharGrp* lettering)
{
    return (lettering->GetKind() & LETTERKIND_FIRST) != 0;
}

// Derives straight from CCmdStiAuto_Font because it accepts the other kind of lettering than the
// outline commands.
CCmdStiAuto_Font_Radial::CCmdStiAuto_Font_Radial(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_Font(owner, bar)
{
    Init();
}

bool CCmdStiAuto_Font_Radial::AcceptsLettering(CEleCharGrp* lettering)
{
    // The same bit makes ConnectCharacters ask for the outlines with rails set to 1.
    return (lettering->GetKind() & LETTERKIND_SECOND) != 0;
}

CStitch_Font* CCmdStiAuto_Font_Radial::NewLetteringStitch()
{
    return new CStitch_Font_Radial;
}

// Init stands in the body of each concrete constructor, where virtual calls already reach the
// class being built. The commands differ only in the stitch class they create.
#define DEFINE_FONT_COMMAND(Name, Stitch)                                                                    \
    Name::Name(CZuvoView* owner, CTBStitch* bar) : CCmdStiAuto_FontOutline(owner, bar)                       \
    {                                                                                                        \
        Init();                                                                                              \
    }                                                                                                        \
    CStitch_Font* Name::NewLetteringStitch()                                                                 \
    {                                                                                                        \
        return new Stitch;                                                                                   \
    }

DEFINE_FONT_COMMAND(CCmdStiAuto_Font_Fill, CStitch_Font_Fill)
DEFINE_FONT_COMMAND(CCmdStiAuto_Font_FillBleeds, CStitch_Font_FillBleeds)
DEFINE_FONT_COMMAND(CCmdStiAuto_Font_Column, CStitch_Font_Column)
DEFINE_FONT_COMMAND(CCmdStiAuto_Font_ColumnBleeds, CStitch_Font_ColumnBleeds)
DEFINE_FONT_COMMAND(CCmdStiAuto_Font_Line, CStitch_Font_Line)
DEFINE_FONT_COMMAND(CCmdStiAuto_Font_GradualFill, CStitch_Font_Gradual_Fill)
#undef DEFINE_FONT_COMMAND

CCmdStiAuto_Font_PatternFill::CCmdStiAuto_Font_PatternFill(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_FontOutline(owner, bar), m_pPattern(NULL)
{
    // The selection comes first: the pattern editor is not opened for a selection that was refused
    // anyway.
    Init();
    if (m_pSource == NULL)
        return;
    m_pPattern = patEditorGetFillPattern();
    if (m_pPattern != NULL)
        return;
    // Without a pattern the user gets the editor, and the source is dropped so that this command
    // does not go on. Guides already built are freed by the destructor.
    patEditorOpen();
    m_pSource = NULL;
}

CCmdStiAuto_Font_PatternFill::~CCmdStiAuto_Font_PatternFill()
{
    // Null once a stitch object has taken the pattern, so it is not deleted twice.
    delete m_pPattern;
}

CStitch_Font* CCmdStiAuto_Font_PatternFill::NewLetteringStitch()
{
    // The pattern may have been edited since the command started.
    delete m_pPattern;
    // Overwrites the pointer just deleted, with null if there is no pattern now, so no stale
    // pointer survives a failure.
    m_pPattern = patEditorGetFillPattern();
    if (m_pPattern == NULL) {
        appMessageBeep(0xFFFFFFFF);
        return NULL;
    }
    CStitch_Font_Fill_Pattern* stitch = new CStitch_Font_Fill_Pattern;
    // The new object's own pattern is deleted before its pointer is overwritten; the command's
    // pattern then changes owner.
    delete stitch->FillPattern;
    stitch->FillPattern = m_pPattern;
    m_pPattern = NULL;
    return stitch;
}

CCmdStiAuto_Font_MotifFill::CCmdStiAuto_Font_MotifFill(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_FontOutline(owner, bar), m_pMotif(NULL)
{
    Init();
    // Must follow Init, which sets the m_pSource it tests.
    takeMotifAtStart(this, m_pMotif);
}

CCmdStiAuto_Font_MotifFill::~CCmdStiAuto_Font_MotifFill()
{
    DeleteList(m_pMotif);
}

CStitch_Font* CCmdStiAuto_Font_MotifFill::NewLetteringStitch()
{
    // Fetches the motif afresh on each run, as the previous run gave its list away.
    if (!ReloadMotif(m_pMotif, false))
        return NULL;
    CStitch_Font_Motif_Fill* stitch = new CStitch_Font_Motif_Fill;
    DeleteList(stitch->MotifElements);
    stitch->MotifElements = m_pMotif;
    // The stitch object owns the list now; keeping the pointer would let the destructor delete it
    // a second time.
    m_pMotif = NULL;
    return stitch;
}

CCmdStiAuto_Font_MotifLine::CCmdStiAuto_Font_MotifLine(CZuvoView* owner, CTBStitch* bar)
    : CCmdStiAuto_FontOutline(owner, bar), m_pMotif(NULL)
{
    Init();
    takeMotifAtStart(this, m_pMotif);
}

CCmdStiAuto_Font_MotifLine::~CCmdStiAuto_Font_MotifLine()
{
    DeleteList(m_pMotif);
}

CStitch_Font* CCmdStiAuto_Font_MotifLine::NewLetteringStitch()
{
    // Failing here makes OnStart return -1 with the design unchanged, so the command can be tried
    // again.
    if (!ReloadMotif(m_pMotif, false))
        return NULL;
    CStitch_Font_Motif_Line* stitch = new CStitch_Font_Motif_Line;
    // Frees the list the new object already holds, which the next assignment would otherwise leak.
    DeleteList(stitch->MotifElements);
    stitch->MotifElements = m_pMotif;
    m_pMotif = NULL;
    return stitch;
}
