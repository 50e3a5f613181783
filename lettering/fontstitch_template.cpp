// The lettering stitch objects' fill-like template: the pieces of every character made into
// member stitch objects of the piece maker's type, with the border around them.
#include "lettering/fontstitch.h"

#include <vector>

#include "lettering/characters.h"
#include "lettering/tbfontvalues.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"

namespace
{
// A piece's outlines: a new list (not owning) of its members.
CDudList* outlinesOf(CEleGroup* piece)
{
    // A new list, so the member's sources stay apart from the piece's own list; a piece without
    // members gives an empty list, not null.
    CDudList* list = new CDudList;
    CDudList* members = piece->GetMemberList();
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            list->AddTail(members->GetNext(pos));
    return list;
}
} // namespace

BOOL CStitch_Font::GenerateFillPieces(CDudList* ioPoints, const UINT* colours, int colourCount, bool guarded,
                                      const FontBorderFields* border, PieceMaker& maker)
{
    // This precedes the lettering check, so a failed guarded call leaves the group empty. The
    // member list must be fetched after it, because the old group is deleted.
    if (guarded)
        resetMembers();
    CDudList* chars = NULL;
    if (!CheckLettering(ioPoints, &chars))
        return FALSE;
    // A border type outside 1..5 makes no border and counts as none for the exits and trims.
    int borderType = border != NULL ? border->BorderType : 0;
    if (borderType < 1 || borderType > 5)
        borderType = 0;
    CDudList* members = GetMemberList();
    int made = 0;
    // Fills and border lines share one colour index: a bordered piece with two outlines takes 0, 1
    // and 2, and the next fill takes 3. A member that could not be made uses up no index.
    auto append = [&](CStitch* m) {
        members->AddTail(m);
        m->SetColor(MemberColour(made++, colours, colourCount));
    };
    POSITION io = ioPoints->GetHeadPosition();
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
        CObject* cEntry = chars->GetNext(pos);
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, cEntry);
        // Both points are taken before the character is tested, so a skipped character still uses
        // up its pair and later characters stay aligned with theirs.
        CObject* entryEntry = ioPoints->GetNext(io);
        CElePoint* entry = DYNAMIC_DOWNCAST(CElePoint, entryEntry);
        CObject* exitEntry = ioPoints->GetNext(io);
        CElePoint* exit = DYNAMIC_DOWNCAST(CElePoint, exitEntry);
        CDudList* list = c != NULL ? c->GetMemberList() : NULL;
        if (list == NULL)
            continue;
        // Usable pieces are gathered first, so that the exit and the trim go to the last piece
        // that can be stitched, not to an entry that is skipped.
        std::vector<CEleGroup*> pieces;
        for (POSITION p = list->GetHeadPosition(); p != NULL;) {
            CObject* pieceEntry = list->GetNext(p);
            CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
            if (piece != NULL && piece->GetMemberList() != NULL)
                pieces.push_back(piece);
        }
        for (size_t k = 0; k < pieces.size(); k++) {
            bool last = k + 1 == pieces.size();
            CElePoint* pieceExit = last ? exit : NULL;
            // Of three pieces without a border, the first gets the entry, the third the exit and
            // trim, and the middle one relies on its guide. With a border, exit and trim pass to
            // the final border line.
            CStitch* m = makePieceMember(pieces[k], k == 0 ? entry : NULL, borderType == 0 ? pieceExit : NULL,
                                         TrimEachChar && last && borderType == 0, maker);
            if (m == NULL)
                continue;
            append(m);
            if (borderType == 0)
                continue;
            CDudList* outlines = pieces[k]->GetMemberList();
            // GetPrev moves the position on before the test below, so null means the head outline
            // is in hand: outlines A, B, C are bordered as C, B, A, and A ends the character.
            for (POSITION o = outlines->GetTailPosition(); o != NULL;) {
                CElement* outline = (CElement*)outlines->GetPrev(o);
                // The first outline (walked last) of the last piece ends the character.
                bool ends = last && o == NULL;
                CStitch* line = MakeBorderLine(outline, ends ? exit : NULL, ends ? exit : NULL,
                                               ends && TrimEachChar, *border);
                if (line != NULL)
                    append(line);
            }
        }
    }
    // The qualified call bypasses this class's override, which would generate the members a second
    // time.
    CStitch::Generate();
    delete chars;
    return !guarded || members->GetCount() >= 1;
}

CStitch* CStitch_Font::makePieceMember(CEleGroup* piece, CElePoint* entry, CElePoint* exit, bool trim,
                                       PieceMaker& maker)
{
    CStitch* m = maker.NewMember();
    if (m == NULL)
        return NULL;
    m->SetAttachedList(outlinesOf(piece));
    CPointD guideEntry, guideExit;
    bool ends = FontPieceEnds(piece, &guideEntry, &guideExit);
    if (entry != NULL)
        m->Entry().SetPoint(entry->GetPoint());
    else if (ends)
        m->Entry().SetPoint(guideEntry);
    if (exit != NULL)
        m->Exit().SetPoint(exit->GetPoint());
    else if (ends)
        m->Exit().SetPoint(guideExit);
    m->SetStitchLengthFlag(m_bStitchLength);
    m->SetEndMode(m_nEndMode);
    if (CStitch_Fill* fill = DYNAMIC_DOWNCAST(CStitch_Fill, m))
        fill->EndAtExit = 0;
    m->SetKind(trim ? (m->GetKind() | ELEKIND_TRIM) : (m->GetKind() & ~ELEKIND_TRIM));
    // Sources, ends and flags are set by now, since Generate works from them. The loan covers that
    // call alone.
    maker.Lend(m, true);
    if (maker.ColourFirst)
        m->SetColor(GetColor());
    m->Generate();
    maker.Lend(m, false);
    if (!maker.ColourFirst)
        m->SetColor(GetColor());
    return m;
}
