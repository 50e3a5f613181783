/*
 * Runs a lettering's stitches as one stitch object whose member group holds the individual stitch
 * objects, while the head of its attached list is the lettering itself. Generation gathers an
 * entry and exit point per character and hands them to GenerateCharacters, which a derived type
 * overrides to make the members; long stitches are split afterwards. When the lettering is broken
 * apart or exchanged, members find their new outlines by position, and one whose outlines cannot
 * all be matched is turned into manual stitches.
 */
#include "lettering/fontstitch.h"

#include <cmath>
#include <vector>

#include "elements/drawer.h"
#include "elements/rectd.h"
#include "engine/kernels/connectrun.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/fontborder.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/rows.h"
#include "lettering/tbfontvalues.h"
#include "ornaments/fillpattern.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/glue.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/strike.h"

IMPLEMENT_SERIAL(CStitch_Font, CStitch, 1)

namespace
{
bool listHolds(CDudList* list, CObject* o)
{
    // A null list counts as holding nothing, so callers can pass an attached or member list
    // unchecked.
    return list != NULL && list->Find(o) != NULL;
}

// The members of a stitch object's member group, as they stand now.
std::vector<CStitch*> membersOf(CStitch* s)
{
    // The result is a snapshot: RelinkToLettering removes and deletes members while it loops over
    // one, which would upset a walk along the list itself. Entries that are not CStitch objects
    // are left out, so positions here can differ from those in the list.
    std::vector<CStitch*> out;
    CDudList* list = s->GetMemberList();
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = list->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                out.push_back(m);
        }
    return out;
}

// The border line object of the border's type with its values; null for a type outside 1..5.
CStitch* newBorderObject(const FontBorderFields& border)
{
    int borderType = border.BorderType;
    CStitch* s;
    switch (borderType) {
    case 1:
        s = new CStitch_Radial_Line;
        s->SetCodes(STI_FAMILY_RADIAL, STI_RADIAL_LINE);
        break;
    case 2:
        s = new CStitch_Line_Walk;
        s->SetCodes(STI_FAMILY_LINE, STI_LINE_WALK);
        break;
    case 3:
    case 4:
        s = borderType == 3 ? new CStitch_Line_Double : new CStitch_Line_Bean;
        s->SetCodes(STI_FAMILY_LINE, borderType == 3 ? STI_LINE_DOUBLE : STI_LINE_BEAN);
        break;
    case 5:
        s = new CStitch_Line_EType;
        s->SetCodes(STI_FAMILY_LINE, STI_LINE_ETYPE);
        break;
    default:
        return NULL;
    }
    fontSetBorderLine(s, border);
    return s;
}

// A list of one manual stitch object over the object's own points, which it takes over.
CDudList* ownPointsToManual(CStitch* s)
{
    int n = s->CPly::GetKnotCount();
    CPointD* knots = s->GetKnotArray();
    if (n <= 0 || knots == NULL)
        return NULL;
    // The points are copied before SetKnots(0, NULL) empties the source. The new array goes to the
    // manual object and is not deleted here, and the source stays behind without points, to be
    // deleted or refilled by its owner.
    CPointD* moved = new CPointD[n];
    for (int i = 0; i < n; i++)
        moved[i] = knots[i];
    s->CPly::SetKnots(0, NULL);
    s->SetAttributes(NULL, 0);
    CDudList* list = new CDudList;
    list->AddTail(new CStitch_Manual_Normal(moved, n));
    return list;
}
} // namespace

CStitch_Font::CStitch_Font()
{
    m_nFamily = STI_FAMILY_FONT;
    stiParamsStart(kFontParams, static_cast<FontFields*>(this), false);
    resetMembers();
}

void CStitch_Font::resetMembers()
{
    // A fresh group replaces the old one, so whatever is needed from the old members must be read
    // first, as Regenerate does with their colours. The group colour flag is cleared because
    // members may differ in colour.
    CEleGroup* group = NewMemberGroup();
    group->SetFlags(group->GetFlags() & ~ELEFLAG_GROUP_COLOR);
}

void CStitch_Font::Serialize(CArchive& ar)
{
    CStitch::Serialize(ar);
    stiParamsSerialize(kFontParams, this, ar);
    // The class fixes the family: it is set again after loading, whatever the base class left
    // there.
    if (ar.IsLoading())
        m_nFamily = STI_FAMILY_FONT;
}

int CStitch_Font::ChangeColor(UINT color)
{
    SetColor(color);
    SetColor(color);
    // Entries are cast without a type check, so the member list must hold nothing but CElement
    // objects.
    CDudList* list = GetMemberList();
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)list->GetNext(pos);
            if (m != NULL)
                m->SetColor(color);
        }
    return 1;
}

BOOL CStitch_Font::Draw(CDrawer* drawer)
{
    std::vector<CStitch*> members = membersOf(this);
    if (m_pMembers != NULL) {
        // The group itself stays unselected while drawing; selection is shown through the draw
        // flag of each member instead.
        m_pMembers->SetColor(GetColor());
        m_pMembers->SetSelected(FALSE);
    }
    if (m_pBox == NULL)
        ComputeBoundingBox();
    bool selected = IsSelected() != FALSE;
    if (selected)
        for (CStitch* m : members)
            m->SetDrawSelected(1);
    if (m_pMembers != NULL)
        m_pMembers->Draw(drawer);
    // The draw flag is lent for this one pass and taken back, so that it does not outlast the
    // selection.
    if (selected)
        for (CStitch* m : members)
            m->SetDrawSelected(0);
    if (drawer != NULL)
        drawer->DrawStitch(this);
    return TRUE;
}

CElement* CStitch_Font::Clone(CElement* target)
{
    // With a target the fields are copied into it, which lets a derived class supply an object of
    // its own type; a plain CStitch_Font is made only for a null target.
    if (target == NULL)
        target = new CStitch_Font;
    CStitch::Clone(target);
    stiParamsCopy(kFontParams, this, target);
    return target;
}

BOOL CStitch_Font::TakeSources(CStitchSources* cmd)
{
    return takeSourcesFrom(cmd);
}

BOOL CStitch_Font::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // The base class's result seeds the byte that the parameter table then receives, so a change
    // reported by the base counts even when no lettering field differs.
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontParams, this, bar);
    CStitch::FillParamPage(bar);
    return TRUE;
}

void CStitch_Font::SplitMembersLongStitches()
{
    for (CStitch* m : membersOf(this))
        glueSplitLongStitches(m);
}

BOOL CStitch_Font::Generate()
{
    // Existing members are regenerated in place and keep their colours and outlines. The first one
    // that fails ends the loop and gives the result, leaving those after it as they were, but the
    // splitting still runs over all of them.
    if (hasMembers()) {
        BOOL result = TRUE;
        for (CStitch* m : membersOf(this)) {
            result = m->Generate();
            if (!result)
                break;
        }
        SplitMembersLongStitches();
        return result;
    }
    // With no members yet, they are made from the characters. No colours are passed, so
    // MemberColour answers with this object's own colour. The list is null when there is no
    // lettering or no character, and CheckLettering turns a null list down.
    CDudList* points = CollectCharIOPoints();
    GenerateCharacters(points, NULL, 0);
    SplitMembersLongStitches();
    stitchDeleteList(points);
    return TRUE;
}

BOOL CStitch_Font::GenerateCharacters(CDudList*, const UINT*, int)
{
    // The base type makes no members; the types derived from it do so in their overrides.
    return FALSE;
}

BOOL CStitch_Font::Regenerate(CDudList* ioPoints)
{
    // The old colours are noted by position before resetMembers replaces the group. A list of more
    // than 2560 members is not recorded, which later counts as a mismatch and gives the new
    // members one colour. A null entry still takes a place, with colour 0, so that the positions
    // after it hold.
    std::vector<UINT> colours;
    CDudList* old = GetMemberList();
    if (old != NULL && old->GetCount() >= 1 && old->GetCount() <= 2560)
        for (POSITION pos = old->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)old->GetNext(pos);
            colours.push_back(m != NULL ? m->GetColor() : 0);
        }
    resetMembers();
    // A list given by the caller stays the caller's; one collected here is deleted below. When
    // none can be collected, the return comes after the member group has already been replaced.
    CDudList* points = ioPoints;
    if (points == NULL) {
        points = CollectCharIOPoints();
        if (points == NULL)
            return FALSE;
    }
    BOOL result = GenerateCharacters(points, colours.empty() ? NULL : colours.data(), (int)colours.size());
    SplitMembersLongStitches();
    if (points != ioPoints)
        stitchDeleteList(points);
    CDudList* list = GetMemberList();
    // Old colours are kept only when the number of members is unchanged. With 3 old and 3 new
    // members each position keeps its colour; with 3 old and 4 new ones the positions no longer
    // correspond, so all of them take this object's colour.
    if (list != NULL && list->GetCount() != (int)colours.size()) {
        ChangeColor(GetColor());
        ApplyColorToMembers(GetColor());
    }
    return result;
}

CEleCharGrp* CStitch_Font::GetLettering()
{
    // Only the head of the attached list is looked at. An empty list, or a head of another class,
    // means that there is no lettering, and callers must expect null.
    CDudList* sources = CElement::GetAttachedList();
    if (sources == NULL || sources->IsEmpty())
        return NULL;
    return DYNAMIC_DOWNCAST(CEleCharGrp, sources->GetHead());
}

CDudList* CStitch_Font::GetCharacterList()
{
    // The caller deletes the returned list but not the characters in it: pickPieceAt drops the
    // list and goes on using their pieces. An empty list is turned into null, so a result always
    // has at least one entry.
    CEleCharGrp* lettering = GetLettering();
    CDudList* chars = lettering != NULL ? lettering->GetCharacters() : NULL;
    if (chars != NULL && chars->IsEmpty()) {
        delete chars;
        return NULL;
    }
    return chars;
}

CDudList* CStitch_Font::CollectCharIOPoints()
{
    CDudList* chars = GetCharacterList();
    if (chars == NULL)
        return NULL;
    // The points stand in pairs: character i has its entry at 2i and its exit at 2i + 1. They are
    // clones, so the caller deletes them together with the list. An entry that is no CEleChar adds
    // no pair, and CheckLettering then finds the list too short.
    CDudList* points = new CDudList;
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
        CObject* cEntry = chars->GetNext(pos);
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, cEntry);
        if (c == NULL)
            continue;
        points->AddTail(c->Entry().Clone(NULL));
        points->AddTail(c->Exit().Clone(NULL));
    }
    delete chars;
    return points;
}

UINT CStitch_Font::MemberColour(int n, const UINT* colours, int count) const
{
    // Recorded colours are reduced to 0..254: 250 stays 250, 255 becomes 0 and 300 becomes 45. A
    // member past the recorded ones takes this object's colour. The index n must not be negative,
    // as only the upper end is checked.
    if (colours != NULL && n < count)
        return colours[n] % 255;
    return GetColor();
}

bool CStitch_Font::CheckLettering(CDudList* ioPoints, CDudList** chars)
{
    *chars = NULL;
    if (ioPoints == NULL || ioPoints->IsEmpty())
        return false;
    CDudList* list = GetCharacterList();
    if (list == NULL)
        return false;
    // Each character needs an entry and an exit, so 3 characters need at least 6 points; extra
    // ones are accepted. On true the caller must delete the list handed out, and on false *chars
    // is null and nothing is left to delete.
    if (ioPoints->GetCount() < 2 * list->GetCount()) {
        delete list;
        return false;
    }
    *chars = list;
    return true;
}

BOOL CStitch_Font::HasFlaggedMember()
{
    // The flag looked for is the one MakeBorderLine sets on its finished lines.
    for (CStitch* m : membersOf(this))
        if ((m->GetKind() & ELEKIND_BORDER) != 0)
            return TRUE;
    return FALSE;
}

CElement* CStitch_Font::PickPiece(CPointD p, double tolerance)
{
    return pickPieceAt(p, tolerance, true);
}

CStrike* CStitch_Font::FindStrikeAt(CPointD p, double tolerance)
{
    // Here a hit on a member of any type counts, but the result is null when the piece found is
    // not a CStrike.
    return DYNAMIC_DOWNCAST(CStrike, pickPieceAt(p, tolerance, false));
}

// Searches in two passes: first the pieces' own shapes, then the stitches of the members, which
// are traced back to a piece through their outlines. Since the pieces are gathered backwards, the
// later one wins where two overlap.
CEleGroup* CStitch_Font::pickPieceAt(CPointD p, double tolerance, bool twoLineMembersOnly)
{
    CDudList* chars = GetCharacterList();
    if (chars == NULL)
        return NULL;
    std::vector<CEleGroup*> pieces; // every piece, last character and last piece first
    for (POSITION pos = chars->GetTailPosition(); pos != NULL;) {
        CObject* cEntry = chars->GetPrev(pos);
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, cEntry);
        CDudList* members = c != NULL ? c->GetMemberList() : NULL;
        if (members != NULL)
            for (POSITION m = members->GetTailPosition(); m != NULL;) {
                CObject* pieceEntry = members->GetPrev(m);
                CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
                if (piece != NULL)
                    pieces.push_back(piece);
            }
    }
    delete chars;
    for (CEleGroup* piece : pieces)
        if (piece->HitTest(p, tolerance))
            return piece;
    // The first member hit decides. If it has no outlines, or none of the pieces fits it, the
    // answer is null and the members after it are not tried.
    for (CStitch* m : membersOf(this)) {
        if (twoLineMembersOnly && (m->GetFamily() != STI_FAMILY_RADIAL || m->GetType() != STI_RADIAL_2LINES))
            continue;
        if (!m->HitTest(p, tolerance))
            continue;
        CDudList* sources = m->CElement::GetAttachedList();
        if (sources == NULL || sources->IsEmpty())
            return NULL;
        for (CEleGroup* piece : pieces) {
            // A piece fits when its first and last outlines are the very objects at the head and
            // tail of the member's attached list; outlines in between are not compared.
            CDudList* outlines = piece->GetMemberList();
            if (outlines != NULL && !outlines->IsEmpty() && outlines->GetHead() == sources->GetHead() &&
                outlines->GetTail() == sources->GetTail())
                return piece;
        }
        return NULL;
    }
    return NULL;
}

CEleGroup* CStitch_Font::FindGroupHolding(CDudList* groups, CElement* element)
{
    if (groups == NULL)
        return NULL;
    for (POSITION pos = groups->GetHeadPosition(); pos != NULL;) {
        CObject* gEntry = groups->GetNext(pos);
        CEleGroup* g = DYNAMIC_DOWNCAST(CEleGroup, gEntry);
        if (g != NULL && listHolds(g->GetMemberList(), element))
            return g;
    }
    return NULL;
}

void CStitch_Font::AppendClones(CDudList* target, CDudList* source)
{
    if (target == NULL || source == NULL)
        return;
    for (POSITION pos = source->GetHeadPosition(); pos != NULL;) {
        // Null entries, and elements whose Clone gives nothing, are skipped, so the target can
        // grow by fewer elements than the source holds.
        CElement* e = (CElement*)source->GetNext(pos);
        CElement* copy = e != NULL ? e->Clone(NULL) : NULL;
        if (copy != NULL)
            target->AddTail(copy);
    }
}

CDudList* CStitch_Font::CloneMotif(CDudList* motif)
{
    CDudList* list = new CDudList;
    AppendClones(list, motif);
    // A null or empty motif gives null instead of an empty list, so callers need only one test.
    // The result and its elements are new and independent of the source.
    if (list->IsEmpty()) {
        delete list;
        return NULL;
    }
    return list;
}

int CStitch_Font::FindPiecePosition(CDudList* pieces, CElement* element, int* pieceIndex, int* memberIndex)
{
    // Both outputs are set to -1 before the search, so a caller may read them without looking at
    // the result, as RelinkToLettering does.
    if (pieceIndex != NULL)
        *pieceIndex = -1;
    if (memberIndex != NULL)
        *memberIndex = -1;
    if (pieces == NULL)
        return 0;
    int i = 0;
    // The index also counts entries that are not groups, which keeps it valid for GetAtIndex on
    // the same list.
    for (POSITION pos = pieces->GetHeadPosition(); pos != NULL; i++) {
        CObject* gEntry = pieces->GetNext(pos);
        CEleGroup* g = DYNAMIC_DOWNCAST(CEleGroup, gEntry);
        int at = g != NULL && g->GetMemberList() != NULL ? g->GetMemberList()->IndexOf(element) : -1;
        if (at >= 0) {
            if (pieceIndex != NULL)
                *pieceIndex = i;
            if (memberIndex != NULL)
                *memberIndex = at;
            return 1;
        }
    }
    return 0;
}

// Clones every member onto the new outlines. The two outline lists run in parallel: a source at
// index 4 of oldOutlines is replaced by the outline at index 4 of newOutlines. On TRUE the caller
// receives a list of new objects, and the members themselves stay unchanged; on FALSE nothing is
// handed out.
BOOL CStitch_Font::BreakApartStitches(CDudList* pieces, CDudList* oldOutlines, CDudList* newOutlines,
                                      CDudList** out)
{
    if (out == NULL)
        return FALSE;
    *out = NULL;
    if (m_pMembers == NULL || GetMemberList() == NULL || oldOutlines == NULL || newOutlines == NULL)
        return FALSE;
    CDudList* result = new CDudList;
    for (CStitch* member : membersOf(this)) {
        CStitch* clone = DYNAMIC_DOWNCAST(CStitch, member->Clone(NULL));
        if (clone == NULL)
            continue;
        clone->SetLayer(GetLayer());
        if (CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, clone))
            fill->EndAtExit = 1;
        CDudList* sources = member->CElement::GetAttachedList();
        if (sources == NULL || sources->IsEmpty()) {
            // Manual stitches between pieces have no outline: they stay as they are.
            if (clone->CPly::GetKnotCount() > 0)
                result->AddTail(clone);
            else
                delete clone;
            continue;
        }
        if (clone->CElement::GetAttachedList() == NULL)
            clone->SetAttachedList(new CDudList);
        CDudList* cloneSources = clone->CElement::GetAttachedList();
        // Any links that came along with the clone are dropped first, so that the list ends up
        // with new outlines only and its count can be compared below.
        cloneSources->RemoveAll();
        for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
            int at = oldOutlines->IndexOf(sources->GetNext(pos));
            if (at < 0 || at >= newOutlines->GetCount())
                continue;
            CElement* outline = (CElement*)newOutlines->GetAtIndex(at);
            if (outline == NULL)
                continue;
            // The link is made in both directions, and each side is checked first so that an
            // outline met twice is not entered twice.
            if (!listHolds(cloneSources, outline))
                cloneSources->AddTail(outline);
            if (!listHolds(outline->CElement::GetAttachedList(), clone))
                outline->AttachObject(clone);
        }
        // A shorter list means that some outline was not found: a member with two sources, one of
        // them absent from oldOutlines, ends with 1 against 2. Such a clone cannot be generated
        // from its outlines any more, so its stitches are kept as manual ones.
        if (cloneSources->GetCount() < sources->GetCount()) {
            for (POSITION pos = cloneSources->GetHeadPosition(); pos != NULL;) {
                CElement* outline = (CElement*)cloneSources->GetNext(pos);
                CDudList* attached = outline->CElement::GetAttachedList();
                // The clone is about to be deleted, so every outline must forget it first, or its
                // attached list would keep a dangling pointer.
                while (attached != NULL && attached->RemoveElement(clone) != NULL) {
                }
            }
            CDudList* manual = StitchToManualList(clone);
            delete clone;
            if (manual != NULL) {
                // Adding a list appends its elements, after which only the emptied-out holder is
                // deleted, not the manual stitches.
                result->AddTail(manual);
                delete manual;
            }
            continue;
        }
        result->AddTail(clone);
        adoptTypeData(clone, member, pieces);
    }
    if (result->IsEmpty()) {
        delete result;
        return FALSE;
    }
    *out = result;
    return TRUE;
}

// Gives a clone the data that its type needs beyond the outlines. The caller must have made sure
// that the member has at least one source, since the head of that list is read without a test.
void CStitch_Font::adoptTypeData(CStitch* clone, CStitch* member, CDudList* pieces)
{
    CStitch_Radial_2Lines* radial = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, clone);
    if (radial != NULL && pieces != NULL) {
        // New guide lines at the parameters of the piece's; without a piece the clone keeps its own.
        CDudList* sources = member->CElement::GetAttachedList();
        // The lookup uses the member's sources and not the clone's, because pieces holds the old
        // outlines.
        CEleGroup* holder = FindGroupHolding(pieces, (CElement*)sources->GetHead());
        CStrike* piece = DYNAMIC_DOWNCAST(CStrike, holder);
        if (piece == NULL)
            return;
        CDudList* lines = new CDudList;
        CDudList* guides = piece->GetGuideLines();
        for (POSITION pos = guides != NULL ? guides->GetHeadPosition() : NULL; pos != NULL;) {
            CObject* gEntry = guides->GetNext(pos);
            CGuideLine* g = DYNAMIC_DOWNCAST(CGuideLine, gEntry);
            if (g == NULL)
                continue;
            // The end points are mere placeholders. A guide line's place is carried by its two
            // parameters, and UpdateGuideLines is called once the radial has the whole list.
            CGuideLine* line = new CGuideLine(CPointD(0, 0), CPointD(0, 0));
            line->m_dFirstParam = g->m_dFirstParam;
            line->m_dSecondParam = g->m_dSecondParam;
            lines->AddTail(line);
        }
        radial->SetGuideLines(lines);
        radial->UpdateGuideLines();
        return;
    }
    if (CStitch_Line_Motif* line = DYNAMIC_DOWNCAST(CStitch_Line_Motif, clone)) {
        CStitch_Font_Motif_Line* self =
            IsKindOf(RUNTIME_CLASS(CStitch_Font_Motif_Line)) ? (CStitch_Font_Motif_Line*)this : NULL;
        // The motif belongs to the lettering stitch and members only borrow it, so a clone that is
        // to live on its own gets a copy. The fill motif and the fill pattern below are handled
        // the same way.
        if (self != NULL && self->MotifElements != NULL)
            line->SetMotifElements(CloneMotif(self->MotifElements));
        return;
    }
    if (CStitch_Fill_Motif* motif = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, clone)) {
        CStitch_Font_Motif_Fill* self =
            IsKindOf(RUNTIME_CLASS(CStitch_Font_Motif_Fill)) ? (CStitch_Font_Motif_Fill*)this : NULL;
        if (self != NULL && self->MotifElements != NULL)
            motif->SetMotifElements(CloneMotif(self->MotifElements));
        return;
    }
    if (CStitch_Fill_PatternFill* pattern = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, clone)) {
        CStitch_Font_Fill_Pattern* self =
            IsKindOf(RUNTIME_CLASS(CStitch_Font_Fill_Pattern)) ? (CStitch_Font_Fill_Pattern*)this : NULL;
        if (self != NULL && self->FillPattern != NULL)
            pattern->SetFillPattern(self->FillPattern->Clone());
    }
}

BOOL CStitch_Font::RelinkToLettering(CElement* oldLettering, CElement* newLettering)
{
    CEleCharGrp* oldGroup = DYNAMIC_DOWNCAST(CEleCharGrp, oldLettering);
    CEleCharGrp* newGroup = DYNAMIC_DOWNCAST(CEleCharGrp, newLettering);
    if (oldGroup == NULL || newGroup == NULL || CElement::GetAttachedList() == NULL)
        return FALSE;
    // Pieces are matched by position alone, so both letterings must have the same number of them.
    // This is checked before anything is altered, and a FALSE leaves all links as they were.
    CDudList* oldPieces = oldGroup->GetPieces();
    CDudList* newPieces = newGroup->GetPieces();
    if (oldPieces == NULL || newPieces == NULL || oldPieces->GetCount() != newPieces->GetCount()) {
        delete oldPieces;
        delete newPieces;
        return FALSE;
    }
    CDudList* sources = new CDudList;
    sources->AddTail(newGroup);
    SetAttachedList(sources);
    if (newGroup->CElement::GetAttachedList() == NULL)
        newGroup->SetAttachedList(new CDudList);
    // The new lettering ends up attached to this object only; other links it had are dropped.
    newGroup->CElement::GetAttachedList()->RemoveAll();
    newGroup->AttachObject(this);
    for (POSITION pos = newPieces->GetHeadPosition(); pos != NULL;) {
        CObject* pieceEntry = newPieces->GetNext(pos);
        CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
        if (piece == NULL)
            continue;
        // Links that the new pieces and outlines brought along are dropped before the members are
        // mapped.
        piece->DeleteAttachedList();
        CDudList* outlines = piece->GetMemberList();
        if (outlines != NULL)
            for (POSITION m = outlines->GetHeadPosition(); m != NULL;)
                ((CElement*)outlines->GetNext(m))->DeleteAttachedList();
    }
    for (CStitch* member : membersOf(this)) {
        CDudList* old = member->CElement::GetAttachedList();
        if (old == NULL)
            continue;
        if (old->IsEmpty()) {
            member->DeleteAttachedList();
            continue;
        }
        CDudList* mapped = new CDudList;
        bool complete = true;
        int pieceIndex = -1;
        for (POSITION pos = old->GetHeadPosition(); pos != NULL;) {
            CElement* source = (CElement*)old->GetNext(pos);
            int memberIndex = -1;
            // The first source that is found fixes the piece, and the remaining sources are looked
            // up in that piece only. A source at outline 1 of old piece 2 therefore becomes
            // outline 1 of new piece 2.
            if (pieceIndex < 0) {
                FindPiecePosition(oldPieces, source, &pieceIndex, &memberIndex);
            } else {
                CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, oldPieces->GetAtIndex(pieceIndex));
                memberIndex = piece != NULL && piece->GetMemberList() != NULL
                                  ? piece->GetMemberList()->IndexOf(source)
                                  : -1;
            }
            CEleGroup* newPiece =
                pieceIndex >= 0 ? DYNAMIC_DOWNCAST(CEleGroup, newPieces->GetAtIndex(pieceIndex)) : NULL;
            CDudList* newOutlines = newPiece != NULL ? newPiece->GetMemberList() : NULL;
            CObject* outline =
                newOutlines != NULL && memberIndex >= 0 && memberIndex < newOutlines->GetCount()
                    ? newOutlines->GetAtIndex(memberIndex)
                    : NULL;
            // One unmatched source is enough to give up the mapping, even if the others were
            // found.
            if (outline == NULL) {
                complete = false;
                continue;
            }
            if (!listHolds(mapped, outline))
                mapped->AddTail(outline);
        }
        if (complete) {
            member->SetAttachedList(mapped);
            continue;
        }
        // The member leaves the list before it is deleted. Its points live on in manual stitches,
        // which are appended at the end, so the order of the members can change here.
        GetMemberList()->RemoveElement(member);
        member->DeleteAttachedList();
        delete mapped;
        CDudList* manual = StitchToManualList(member);
        delete member;
        if (manual != NULL) {
            GetMemberList()->AddTail(manual);
            delete manual;
        }
    }
    delete oldPieces;
    delete newPieces;
    return TRUE;
}

CStitch* CStitch_Font::MakeBorderLine(CElement* outline, CElePoint* entry, CElePoint* exit, BOOL trim,
                                      const FontBorderFields& border)
{
    if (outline == NULL)
        return NULL;
    CStitch* line = newBorderObject(border);
    if (line == NULL)
        return NULL;
    CDudList* sources = new CDudList;
    sources->AddTail(outline);
    line->SetAttachedList(sources);
    // Without a given point the line starts at the outline's first point and ends at its last. The
    // ends, stitch length flag, end mode and trim bit are all set before Generate, which has to
    // find them in place.
    if (entry != NULL)
        line->Entry() = *entry;
    else
        line->Entry().SetPoint(outline->GetFirstPoint());
    if (exit != NULL)
        line->Exit() = *exit;
    else
        line->Exit().SetPoint(outline->GetLastPoint());
    line->SetStitchLengthFlag(m_bStitchLength);
    line->SetEndMode(m_nEndMode);
    line->SetKind(trim ? (line->GetKind() | ELEKIND_TRIM) : (line->GetKind() & ~ELEKIND_TRIM));
    line->Generate();
    // The border flag is added after generation, and HasFlaggedMember recognises the line by it.
    // The caller receives the line and must put it in a list or delete it.
    line->SetKind(line->GetKind() | ELEKIND_BORDER);
    return line;
}

// ---- Operations nothing calls ----

CPointD CStitch_Font::BoxLeftMidPoint(CElement* e)
{
    CRectD* box = e != NULL ? e->ComputeBoundingBox() : NULL;
    // A null element, or one without a box, gives a default point.
    return box != NULL ? CPointD(box->left, (box->top + box->bottom) / 2) : CPointD();
}

CPointD CStitch_Font::BoxRightMidPoint(CElement* e)
{
    CRectD* box = e != NULL ? e->ComputeBoundingBox() : NULL;
    return box != NULL ? CPointD(box->right, (box->top + box->bottom) / 2) : CPointD();
}

void CStitch_Font::MakeBoxIOPoints(CElement* e, CElePoint** entry, CElePoint** exit)
{
    // Either output may be null when it is not wanted; the points made are the caller's to delete.
    if (entry != NULL) {
        *entry = new CElePoint(BoxLeftMidPoint(e));
        (*entry)->SetColor(250);
    }
    if (exit != NULL) {
        *exit = new CElePoint(BoxRightMidPoint(e));
        (*exit)->SetColor(243);
    }
}

void CStitch_Font::ResetPieceIOPoints()
{
    CEleCharGrp* lettering = GetLettering();
    CDudList* pieces = lettering != NULL ? lettering->GetPieces() : NULL;
    std::vector<CStitch*> members = membersOf(this);
    if (pieces != NULL) {
        size_t i = 0;
        // Member i belongs to piece i. The index moves on even when a piece gives no ends, which
        // keeps the pairs aligned, and the loop stops at the shorter of the two.
        for (POSITION pos = pieces->GetHeadPosition(); pos != NULL && i < members.size(); i++) {
            CObject* pieceEntry = pieces->GetNext(pos);
            CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
            CPointD entry, exit;
            if (piece != NULL && FontPieceEnds(piece, &entry, &exit)) {
                members[i]->Entry().SetPoint(entry);
                members[i]->Exit().SetPoint(exit);
            }
        }
    }
    delete pieces;
    // This must come last, because it replaces the ends at the joints between characters that were
    // just set.
    ConnectCharacters();
}

void CStitch_Font::ConnectCharacters()
{
    CEleCharGrp* lettering = GetLettering();
    if (lettering == NULL)
        return;
    // A paragraph is handled row by row, while any other lettering counts as a single row.
    std::vector<CEleGroup*> rows;
    if (lettering->IsKindOf(RUNTIME_CLASS(CEleParaGraph))) {
        CDudList* list = lettering->GetMemberList();
        if (list != NULL)
            for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
                CObject* rowEntry = list->GetNext(pos);
                CEleGroup* row = DYNAMIC_DOWNCAST(CEleRow, rowEntry);
                if (row != NULL)
                    rows.push_back(row);
            }
    } else {
        rows.push_back(lettering);
    }
    // Members stand one per piece in character order.
    std::vector<CStitch*> members = membersOf(this);
    // The member index runs on across rows, but previous starts at null in each row, so the end of
    // one row is not joined to the start of the next. Characters of 2, 1 and 3 pieces in one row
    // use members 0-1, 2 and 3-5, and the joints lie between members 1 and 2 and between 2 and 3.
    size_t next = 0;
    for (CEleGroup* row : rows) {
        CDudList* chars = row->GetMemberList();
        if (chars == NULL)
            continue;
        CEleChar* previous = NULL;
        CStitch* previousLast = NULL;
        for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
            CObject* cEntry = chars->GetNext(pos);
            CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, cEntry);
            if (c == NULL)
                continue;
            int n = c->GetMemberCount();
            // Once the pieces and members no longer line up, every later pairing would be off, so
            // the work ends here; joints already made remain.
            if (n <= 0 || next + n > members.size())
                return;
            if (previous != NULL)
                ConnectCharacterPair(previous, previousLast, c, members[next]);
            previous = c;
            previousLast = members[next + n - 1];
            next += n;
        }
    }
}

void CStitch_Font::ConnectCharacterPair(CEleChar* previous, CStitch* previousLast, CEleChar* next,
                                        CStitch* nextFirst)
{
    if (previous == NULL || previousLast == NULL || next == NULL || nextFirst == NULL)
        return;
    int rails = m_nType == STI_FONT_RADIAL ? 1 : 0;
    int nLast = 0, nNext = 0;
    PointListPair* last = previous->BuildEngineOutlines(-1, -1, &nLast, rails);
    PointListPair* set = next->BuildEngineOutlines(0, -1, &nNext, rails);
    PointF from = {0, 0};
    PointF* run = NULL;
    int32_t count = 0, found = 0;
    int ok = last != NULL && set != NULL &&
             stitchConnectSets(last, set, nNext, NULL, &from, &run, &count, 40.0f, &found);
    // If no connection was found, the next character's outlines are built once more with a
    // narrower selection. The first set is freed before the call, since nNext is overwritten and
    // must match the set it is freed with.
    if (!ok && last != NULL) {
        stitchFreePointListPairs(set, nNext);
        set = next->BuildEngineOutlines(0, 0, &nNext, rails);
        ok = set != NULL && stitchConnectSets(last, set, nNext, NULL, &from, &run, &count, 40.0f, &found);
    }
    stitchFreePointListPairs(last, nLast);
    stitchFreePointListPairs(set, nNext);
    if (ok && run != NULL && count > 0) {
        // Engine points are tenths of a millimetre, so (125, 40) becomes (12.5, 4). The previous
        // character ends where the connecting run begins, and the next one starts where the run
        // ends.
        previousLast->Exit().SetPoint(CPointD(run[0].x / 10.0, run[0].y / 10.0));
        nextFirst->Entry().SetPoint(CPointD(run[count - 1].x / 10.0, run[count - 1].y / 10.0));
    }
    // The run is released with free and not delete, so it must come from the C allocator.
    free(run);
}

// ---- Free functions ----

CDudList* StitchToManualList(CStitch* stitch)
{
    if (stitch == NULL)
        return NULL;
    // An object without a member group gives up its own points; one with a group gives one manual
    // object for each member that has points. Either way the points are moved out, so the source
    // should be deleted or generated again afterwards. Null means that there were no points at
    // all.
    if (stitch->GetMemberGroup() == NULL)
        return ownPointsToManual(stitch);
    CDudList* all = new CDudList;
    for (CStitch* m : membersOf(stitch)) {
        CDudList* list = ownPointsToManual(m);
        if (list != NULL) {
            all->AddTail(list);
            delete list;
        }
    }
    if (all->IsEmpty()) {
        delete all;
        return NULL;
    }
    return all;
}

bool FontPieceEnds(CEleGroup* piece, CPointD* entry, CPointD* exit)
{
    CStrike* strike = DYNAMIC_DOWNCAST(CStrike, piece);
    CGuideLine* guide = strike != NULL ? strike->GetStrokeGuide() : NULL;
    CDudList* sources = guide != NULL ? guide->CElement::GetAttachedList() : NULL;
    // A stroke guide has the first say: the entry lies on the first attached outline at the
    // guide's first parameter, the exit on the last one at its second. With a single outline both
    // lie on that same one.
    if (sources != NULL && !sources->IsEmpty() && sources->GetHead() != NULL && sources->GetTail() != NULL) {
        *entry = ((CElement*)sources->GetHead())->PointAtParam(guide->m_dFirstParam);
        *exit = ((CElement*)sources->GetTail())->PointAtParam(guide->m_dSecondParam);
        return true;
    }
    // Without a usable guide the ends are those of the piece's first outline. When false is
    // returned, neither output has been written.
    CElement* first = piece != NULL ? piece->GetFirstMember() : NULL;
    if (first == NULL)
        return false;
    *entry = first->GetFirstPoint();
    *exit = first->GetLastPoint();
    return true;
}
