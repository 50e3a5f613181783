/*
 * Lays out a lettering's characters, keeps its transform, envelope and guides in step with edits,
 * stores and clones it, and breaks it apart into plain outlines. Layout works on the glyphs first:
 * it scales and positions each CStdChar, then has the placed CEleChar pieces rebuilt from them,
 * and takes the box and the envelope last, so that order has to stay. A bit array records which
 * typed positions hold a member and which are blanks or empty lines, and layout walks those
 * positions rather than the member list. Character and piece lists are temporary: their holder
 * empties and deletes the list, while the elements stay with the lettering.
 */
#include "lettering/chargroup.h"
#include "lettering/fontstitch.h"

#include <cmath>
#include <cstring>

#include "elements/drawer.h"
#include "elements/ownedfield.h"
#include "elements/ply.h"
#include "lettering/characters.h"
#include "lettering/kerning.h"
#include "lettering/rows.h"

IMPLEMENT_SERIAL(CEleCharGrp, CEleGroup, 1)

namespace
{
// A height or width factor the layout can divide by.
bool usableFactor(double v)
{
    // Layout divides new values by the stored ones, so zero, negative, tiny and non-finite factors
    // are all refused: 0.00001 itself fails, 0.5 passes.
    return std::isfinite(v) && v > 0.00001;
}

// Calls f on every character of the lettering (the list is the lettering's GetCharacters).
template <typename F> void forEachCharacter(CEleCharGrp* lettering, F f)
{
    // The list belongs to this function but the characters in it do not, so it is emptied before
    // it is deleted. A null list means there is nothing to visit.
    CDudList* characters = lettering->GetCharacters();
    if (characters == NULL)
        return;
    for (POSITION pos = characters->GetHeadPosition(); pos != NULL;)
        f((CEleChar*)characters->GetNext(pos));
    characters->RemoveAll();
    delete characters;
}

// Where the layout stands: the working scale, the advances and the baseline of the text.
struct LayoutPass {
    // Factors from the old size to the new one, not absolute sizes, because the glyphs already
    // stand at the old size.
    CDudGl scale;
    double sx;
    double charSpacing;
    double blankWidth;
    bool kerning;
    // Shared by all rows of one pass: the first placed character sets it, and Layout lowers it
    // from row to row. Until haveBaseline is true its value means nothing.
    double baseline;
    bool haveBaseline;
};

// Places the characters of one row along its baseline from its frame's left edge, then keeps
// that edge where it was.
void layoutRow(CEleRow* row, LayoutPass& pass)
{
    // The position bits must agree with the members before the loop below looks members up through
    // them.
    row->SyncCharBits();
    if (row->GetCharPosCount() == 0)
        row->SetAllCharFlags();
    // Between characters x is the left edge of the next one, letter spacing included; inside a
    // step it becomes the glyph's centre, since glyphs are centred on x = 0.
    double x = 0;
    CEleChar* previous = NULL;
    for (int p = 0; p < row->GetCharPosCount(); p++) {
        int blank = 0;
        CElement* member = row->GetMemberAtChar(p, &blank);
        if (member == NULL) {
            // A word space takes its typed room: the blank and one letter spacing. Leading
            // blanks take none.
            if (blank && previous != NULL)
                x += pass.blankWidth + pass.charSpacing;
            continue;
        }
        CEleChar* character = DYNAMIC_DOWNCAST(CEleChar, member);
        // A character that cannot be placed takes no room and does not become previous, so the
        // next one is spaced against the last character that was placed.
        if (character == NULL || !character->HasPlacement())
            continue;
        CStdChar* glyph = character->GetStdChar();
        CRectD* box = glyph->ComputeBoundingBox();
        if (box == NULL)
            continue;
        // The width is taken before the glyph is scaled, because ComputeBoundingBox runs again
        // below and w is derived from the old width times sx.
        double w0 = box->Width();
        glyph->ApplyGl(&pass.scale, NULL);
        // The box has to be computed anew after scaling: BuildBoxOutline uses a cached box when
        // there is one and would otherwise draw the rectangle at the old size.
        glyph->ComputeBoundingBox();
        glyph->BuildBoxOutline();
        double w = w0 * pass.sx;
        if (previous == NULL) {
            // The row starts at its frame's present left edge. Example with left 0, widths 10 and
            // 6, spacing 1 and kerning 2: the first centre is 5 and x moves on to 11; kerning
            // takes it back to 9, and the second centre is 12.
            x = row->m_frame.left + w / 2;
            if (!pass.haveBaseline) {
                pass.baseline = glyph->m_position.y;
                pass.haveBaseline = true;
            }
        } else {
            // The measured gap is recorded even when the lettering's kind switches kerning off;
            // only the subtraction depends on pass.kerning. A positive value pulls the character
            // towards the previous one.
            glyph->m_dKerning = letterKerning(character, previous);
            if (pass.kerning)
                x -= glyph->m_dKerning;
            x += w / 2;
        }
        glyph->m_position.x = x;
        x += w / 2 + pass.charSpacing;
        // All characters of the row get the same y, so one that stood off the baseline returns to
        // it.
        glyph->m_position.y = pass.baseline;
        previous = character;
    }
    row->SetShapeLineA(NULL);
    row->SetShapeLineB(NULL);
    double left = row->m_frame.left;
    row->UpdateFrame();
    // The new frame may start elsewhere than the old one. If left goes from 3.0 to 2.6, moved is
    // -0.4 and each glyph goes 0.4 to the right; the frame is then updated again to match. Shifts
    // up to 0.005 are left alone.
    double moved = row->m_frame.left - left;
    if (std::fabs(moved) > 0.005) {
        forEachCharacter(row, [moved](CEleChar* c) {
            if (c->HasPlacement())
                c->GetStdChar()->m_position.x -= moved;
        });
        row->UpdateFrame();
    }
}
} // namespace

CEleCharGrp::CEleCharGrp()
    : m_bBold(0), m_bItalic(0), m_nShapeMode(0), m_bIsTrueType(1), m_dBlankWidth(0.0), m_dHeight(12.0),
      m_dWidthScale(1.0), m_dCharSpacing(1.0), m_dLineSpacing(2.0), m_nCharPosCount(0), m_pEnvelope(NULL),
      m_pGuideA(NULL), m_pGuideB(NULL)
{
    m_frame.SetRect(0, 0, 0, 0);
    for (double& v : m_pathValues)
        v = 0.0;
    std::memset(m_charBits, 0, sizeof(m_charBits));
}

CEleCharGrp::~CEleCharGrp()
{
    // The envelope and both guides belong to the lettering; each may be null.
    delete m_pEnvelope;
    delete m_pGuideA;
    delete m_pGuideB;
}

void CEleCharGrp::SetEnvelope(CPly* envelope)
{
    ownedReplace(m_pEnvelope, envelope);
}

void CEleCharGrp::SetGuideA(CElement* guide)
{
    ownedReplace(m_pGuideA, guide);
}

void CEleCharGrp::SetGuideB(CElement* guide)
{
    ownedReplace(m_pGuideB, guide);
}

void CEleCharGrp::Serialize(CArchive& ar)
{
    // Both branches must name the same fields in the same order and with the same stored widths,
    // the base class part last. A field added to one branch alone would shift everything read
    // after it.
    if (ar.IsStoring()) {
        ar << (CObject*)m_pEnvelope;
        ar << (DWORD)m_nShapeMode;
        ar << (BYTE)m_bIsTrueType;
        ar << (CObject*)m_pGuideA << (CObject*)m_pGuideB;
        ar << m_dHeight << m_dWidthScale << m_dCharSpacing << m_dLineSpacing;
        ar << m_strFontName;
        ar << (LONG)m_bBold << (LONG)m_bItalic;
        m_transform.Serialize(ar);
        m_frame.Serialize(ar);
    } else {
        SetEnvelope((CPly*)ar.ReadOwnedObject(RUNTIME_CLASS(CPly)));
        DWORD mode;
        BYTE trueType;
        ar >> mode >> trueType;
        m_nShapeMode = mode;
        // Only a stored 1 counts as true; any other byte gives false.
        m_bIsTrueType = trueType == 1;
        SetGuideA((CElement*)ar.ReadOwnedObject(RUNTIME_CLASS(CElement)));
        SetGuideB((CElement*)ar.ReadOwnedObject(RUNTIME_CLASS(CElement)));
        // Read into locals first, so that a refused value throws before any of the four sizes is
        // overwritten.
        double height, widthScale, charSpacing, lineSpacing;
        ar >> height >> widthScale >> charSpacing >> lineSpacing;
        // The layout divides by the height and the width factor.
        if (!usableFactor(height) || !usableFactor(widthScale) || !std::isfinite(charSpacing) ||
            !std::isfinite(lineSpacing))
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        m_dHeight = height;
        m_dWidthScale = widthScale;
        m_dCharSpacing = charSpacing;
        m_dLineSpacing = lineSpacing;
        ar >> m_strFontName;
        LONG bold, italic;
        ar >> bold >> italic;
        m_bBold = bold;
        m_bItalic = italic;
        m_transform.Serialize(ar);
        m_frame.Serialize(ar);
        // The blank width, the path values and the position bits are not part of this stored data,
        // so loading resets them instead of keeping what the object held before.
        m_dBlankWidth = 0.0;
        for (double& v : m_pathValues)
            v = 0.0;
        clearPositions();
    }
    CEleGroup::Serialize(ar);
}

BOOL CEleCharGrp::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawLettering(this);
}

void CEleCharGrp::copyLetteringInto(CEleCharGrp* t)
{
    // A null target comes from Clone when the given element is no lettering; copying onto itself
    // is skipped too.
    if (t == NULL || t == this)
        return;
    t->m_dHeight = m_dHeight;
    t->m_dWidthScale = m_dWidthScale;
    t->m_dCharSpacing = m_dCharSpacing;
    t->m_dLineSpacing = m_dLineSpacing;
    t->m_dBlankWidth = m_dBlankWidth;
    std::memcpy(t->m_pathValues, m_pathValues, sizeof(m_pathValues));
    t->m_transform.CopyFrom(m_transform);
    t->m_frame.CopyCoords(m_frame);
    t->m_nShapeMode = m_nShapeMode;
    t->m_bIsTrueType = m_bIsTrueType;
    t->m_strFontName = m_strFontName;
    t->m_bBold = m_bBold;
    t->m_bItalic = m_bItalic;
    // The target gets its own copies of the envelope and guides, because both objects delete
    // theirs when destroyed.
    t->SetEnvelope(ownedClone(m_pEnvelope));
    t->SetGuideA(ownedClone(m_pGuideA));
    t->SetGuideB(ownedClone(m_pGuideB));
    std::memcpy(t->m_charBits, m_charBits, sizeof(m_charBits));
    t->m_nCharPosCount = m_nCharPosCount;
}

CElement* CEleCharGrp::Clone(CElement* target)
{
    if (target == NULL)
        target = new CEleCharGrp;
    CObject* object = target;
    copyLetteringInto(DYNAMIC_DOWNCAST(CEleCharGrp, object));
    return CEleGroup::Clone(target);
}

// Gives the lettering an edit starts from. With a separate ref, repeated edits do not add up:
// moves by 5 and then by 8 from the same ref end at 8, while without a ref they end at 13.
CEleCharGrp* CEleCharGrp::refLettering(CElement* ref)
{
    CEleCharGrp* r = DYNAMIC_DOWNCAST(CEleCharGrp, ref);
    return r != NULL ? r : this;
}

void CEleCharGrp::Move(CPointD offset, CElement* ref)
{
    CEleCharGrp* r = refLettering(ref);
    // The combined transform is built in a local because r may be this very object. The new
    // movement goes in first and the recorded transform is multiplied onto it; swapping the two
    // would give another result as soon as a rotation or scale is recorded.
    CDudGl g;
    g.Translate(offset);
    g.Multiply(r->m_transform);
    m_transform.CopyFrom(g);
    if (m_pEnvelope != NULL)
        m_pEnvelope->Move(offset, r->m_pEnvelope);
    if (m_pGuideA != NULL)
        m_pGuideA->Move(offset, r->m_pGuideA);
    if (m_pGuideB != NULL)
        m_pGuideB->Move(offset, r->m_pGuideB);
    CEleGroup::Move(offset, ref);
}

void CEleCharGrp::Rotate(CPointD centre, double radians, CElement* ref)
{
    CEleCharGrp* r = refLettering(ref);
    CDudGl g;
    g.RotateAboutPoint(radians, centre);
    g.Multiply(r->m_transform);
    m_transform.CopyFrom(g);
    if (m_pEnvelope != NULL)
        m_pEnvelope->Rotate(centre, radians, r->m_pEnvelope);
    if (m_pGuideA != NULL)
        m_pGuideA->Rotate(centre, radians, r->m_pGuideA);
    if (m_pGuideB != NULL)
        m_pGuideB->Rotate(centre, radians, r->m_pGuideB);
    CEleGroup::Rotate(centre, radians, ref);
}

void CEleCharGrp::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    CEleCharGrp* r = refLettering(ref);
    CDudGl g;
    // A copy is multiplied, since the caller's gl is still needed unchanged for the envelope, the
    // guides and the members.
    g.CopyFrom(*gl);
    g.Multiply(r->m_transform);
    m_transform.CopyFrom(g);
    if (m_pEnvelope != NULL)
        m_pEnvelope->ApplyGl(gl, r->m_pEnvelope);
    if (m_pGuideA != NULL)
        m_pGuideA->ApplyGl(gl, r->m_pGuideA);
    if (m_pGuideB != NULL)
        m_pGuideB->ApplyGl(gl, r->m_pGuideB);
    CEleGroup::ApplyGl(gl, ref);
}

CPointD CEleCharGrp::GetEndDirectionGl(CPointD* dir, CDudGl* gl)
{
    return letterLastMemberDirection(this, dir, gl);
}

CPointD CEleCharGrp::GetEndDirection(CPointD* dir)
{
    return letterLastMemberDirection(this, dir, NULL);
}

CEleChar* CEleCharGrp::HitCharacter(CPointD p, double tolerance)
{
    CEleChar* hit = NULL;
    forEachCharacter(this, [&](CEleChar* c) {
        // The first hit in list order wins where characters overlap; the walk goes on to its end,
        // but later characters are no longer tested.
        if (hit == NULL && c->HitTest(p, tolerance))
            hit = c;
    });
    return hit;
}

BOOL CEleCharGrp::Layout(double height, double widthScale, double charSpacing, double lineSpacing)
{
    // Both the stored and the new factors are checked before anything changes, so a FALSE return
    // leaves the lettering as it was.
    if (!usableFactor(m_dHeight) || !usableFactor(m_dWidthScale) || !usableFactor(height) ||
        !usableFactor(widthScale) || !std::isfinite(charSpacing) || !std::isfinite(lineSpacing))
        return FALSE;
    LayoutPass pass;
    // Width follows the width factor alone: going from height 12 to 18 at an unchanged width
    // factor gives sy = 1.5 and sx = 1.
    pass.sx = widthScale / m_dWidthScale;
    double sy = height / m_dHeight;
    pass.scale.Scale(pass.sx, sy);
    pass.charSpacing = charSpacing;
    pass.kerning = (GetKind() & LETTERKIND_NO_KERNING) == 0;
    pass.baseline = 0.0;
    pass.haveBaseline = false;
    CObject* self = this;
    CEleParaGraph* paragraph = DYNAMIC_DOWNCAST(CEleParaGraph, self);
    CEleRow* row = DYNAMIC_DOWNCAST(CEleRow, self);
    // The pitch is measured with the old values.
    double rowAdvance = paragraph != NULL ? lineSpacing + RowPitch() * sy : height + lineSpacing;
    // The blank scales with the letters, so word spaces keep their proportion without being
    // measured again.
    m_dBlankWidth *= pass.sx;
    pass.blankWidth = m_dBlankWidth;

    if (paragraph != NULL) {
        SyncCharBits();
        if (GetCharPosCount() < GetMemberCount())
            SetAllCharFlags();
        // Every line after the first laid-out row, an empty one too, lowers the baseline.
        for (int p = 0; p < GetCharPosCount(); p++) {
            // A null member without the empty flag means there are no members to find, which ends
            // the walk; with the flag it is an empty line, which only lowers the baseline.
            int empty = 0;
            CElement* member = GetMemberAtChar(p, &empty);
            if (member == NULL && !empty)
                break;
            if (pass.haveBaseline)
                pass.baseline -= rowAdvance;
            CEleRow* line = DYNAMIC_DOWNCAST(CEleRow, member);
            if (line == NULL || line->GetMemberCount() == 0)
                continue;
            layoutRow(line, pass);
        }
    } else if (row != NULL) {
        layoutRow(row, pass);
    }

    // The old values served as divisors and for RowPitch above, so they may be replaced only now.
    m_dHeight = height;
    m_dWidthScale = widthScale;
    m_dCharSpacing = charSpacing;
    m_dLineSpacing = lineSpacing;
    SetEnvelope(NULL);
    // The loops above changed only the glyphs. The placed pieces follow here, before the box and
    // the envelope are taken from them.
    RefreshFromStdChars();
    ComputeBoundingBox();
    BuildEnvelope();
    m_nShapeMode = 0;
    return TRUE;
}

double CEleCharGrp::RowPitch()
{
    // The fallback pitch, used outside paragraphs and when two rows with a usable first character
    // cannot be found: height 12 gives 15.
    double pitch = m_dHeight * 1.25;
    if (!IsKindOf(RUNTIME_CLASS(CEleParaGraph)) || GetCharPosCount() <= 1)
        return pitch;
    int rows[2], found = 0;
    // Only positions with a member count, so empty lines between the two rows are passed over and
    // show up in k below.
    for (int p = 0; p < GetCharPosCount() && found < 2; p++)
        if (IsCharBitSet(p))
            rows[found++] = p;
    if (found < 2)
        return pitch;
    double y[2];
    for (int i = 0; i < 2; i++) {
        int empty = 0;
        CElement* member = GetMemberAtChar(rows[i], &empty);
        CEleGroup* line = DYNAMIC_DOWNCAST(CEleGroup, member);
        CElement* first = line != NULL ? line->GetFirstMember() : NULL;
        CEleChar* character = DYNAMIC_DOWNCAST(CEleChar, first);
        if (character == NULL || character->GetStdChar() == NULL)
            return pitch;
        y[i] = character->GetStdChar()->m_position.y;
    }
    // The distance covers k line steps, each holding one pitch and one line spacing. Rows at
    // positions 0 and 2 with y = 0 and -34 and spacing 2 give (34 - 4) / 2 = 15. A result below
    // the letter height is raised to it, so rows that were pushed together do not yield a tiny or
    // negative pitch.
    int k = rows[1] - rows[0];
    double measured = (std::fabs(y[1] - y[0]) - k * m_dLineSpacing) / k;
    return measured < m_dHeight ? m_dHeight : measured;
}

void CEleCharGrp::BuildEnvelope()
{
    SetEnvelope(NULL);
    CRectD* box = ComputeBoundingBox();
    if (box == NULL)
        return;
    double l = box->left, r = box->right, b = box->bottom, t = box->top;
    double w = r - l, h = t - b;
    CPointD* knots = new CPointD[16];
    // Four knots per side, starting at the bottom left and running along the bottom, up the right
    // side, back along the top and down the left. Each side leaves its end corner to the next one,
    // so no corner is doubled: with w = 40 the bottom knots lie at l, l + 10, l + 20 and l + 30,
    // and knot 4 is the corner (r, b).
    for (int i = 0; i < 4; i++) {
        knots[i].Set(l + w * i / 4, b);
        knots[4 + i].Set(r, b + h * i / 4);
        knots[8 + i].Set(r - w * i / 4, t);
        knots[12 + i].Set(l, t - h * i / 4);
    }
    CPly* envelope = new CPly(knots, 16);
    envelope->ApplyGl(&m_transform, NULL);
    m_pEnvelope = envelope;
}

// Returns one x offset per member in member order, as a new array the caller deletes with
// delete[], or null when this is no paragraph or has no members. The widest frame is the reference
// and the first one wins a tie.
double* CEleCharGrp::GetAlignOffsets(int mode)
{
    int n = GetMemberCount();
    if (!IsKindOf(RUNTIME_CLASS(CEleParaGraph)) || n == 0)
        return NULL;
    // A member's frame: a row's Frame; a character placed directly has its box.
    CRectD* frames = new CRectD[n];
    int i = 0, widest = 0;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL; i++) {
        CObject* member = m_pMembers->GetNext(pos);
        CEleCharGrp* line = DYNAMIC_DOWNCAST(CEleCharGrp, member);
        CRectD* box = line != NULL ? &line->m_frame : ((CElement*)member)->GetBoundingBox();
        // A member without a box counts as an empty frame at the origin, so it never becomes the
        // widest ahead of a real one.
        frames[i].SetRect(0, 0, 0, 0);
        if (box != NULL)
            frames[i].CopyCoords(*box);
        if (frames[i].Width() > frames[widest].Width())
            widest = i;
    }
    const CRectD& ref = frames[widest];
    double* offsets = new double[n];
    for (i = 0; i < n; i++) {
        const CRectD& f = frames[i];
        // Example with the widest frame from 0 to 40 and another from 5 to 25: left (-1) gives -5,
        // right (1) gives 15, centre (0) gives 20 - 15 = 5. Other modes move nothing.
        if (mode == -1)
            offsets[i] = ref.left - f.left;
        else if (mode == 1)
            offsets[i] = ref.right - f.right;
        else if (mode == 0)
            offsets[i] = (ref.left + ref.right) / 2 - (f.left + f.right) / 2;
        else
            offsets[i] = 0.0;
    }
    // ref and f refer into this array, so it can go only after the loop.
    delete[] frames;
    return offsets;
}

CDudList* CEleCharGrp::GetPieces()
{
    CDudList* characters = GetCharacters();
    if (characters == NULL)
        return NULL;
    // A new list the caller deletes after emptying it; the pieces stay with their characters. Null
    // means there was no character list, while an empty list means no character has pieces.
    CDudList* pieces = new CDudList;
    for (POSITION pos = characters->GetHeadPosition(); pos != NULL;) {
        CEleChar* c = (CEleChar*)characters->GetNext(pos);
        if (c->GetMemberList() != NULL)
            pieces->AppendList(c->GetMemberList());
    }
    characters->RemoveAll();
    delete characters;
    return pieces;
}

CDudList* CEleCharGrp::GetPieceOutlines()
{
    // Unlike GetPieces this returns a list in every case, empty when there are no pieces.
    CDudList* outlines = new CDudList;
    CDudList* pieces = GetPieces();
    if (pieces == NULL)
        return outlines;
    for (POSITION pos = pieces->GetHeadPosition(); pos != NULL;) {
        CObject* pieceObject = pieces->GetNext(pos);
        CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceObject);
        if (piece != NULL && piece->GetMemberList() != NULL)
            outlines->AppendList(piece->GetMemberList());
    }
    pieces->RemoveAll();
    delete pieces;
    return outlines;
}

CRectD* CEleCharGrp::GetCharactersBox()
{
    // Stays null until a first box turns up, so an empty lettering gives null and not a rectangle
    // at the origin. The caller owns the result.
    CRectD* all = NULL;
    auto add = [&all](CRectD* box) {
        if (box == NULL)
            return;
        if (all == NULL)
            all = new CRectD(*box);
        else
            all->Union(all, box);
    };
    forEachCharacter(this, [&](CEleChar* c) {
        add(c->GetBoundingBox());
        if (c->GetOutline() != NULL)
            add(c->GetOutline()->GetBoundingBox());
    });
    return all;
}

void CEleCharGrp::ComputeBlankWidth()
{
    double sum = 0.0;
    int n = 0;
    forEachCharacter(this, [&](CEleChar* c) {
        if (c->HasPlacement()) {
            // HasPlacement has made sure of the glyph and its box, so neither is tested here.
            sum += c->GetStdChar()->GetBoundingBox()->Width();
            n++;
        }
    });
    // Half the mean glyph width: widths 10, 6 and 8 give 24 / 3 / 2 = 4. Without placeable
    // characters it is 0.
    m_dBlankWidth = n > 0 ? sum / n / 2 : 0.0;
}

void CEleCharGrp::UpdateHandles()
{
    forEachCharacter(this, [](CEleChar* c) { c->UpdateHandles(); });
}

void CEleCharGrp::UpdateCharBoxes()
{
    forEachCharacter(this, [](CEleChar* c) { c->UpdateBoxes(); });
}

void CEleCharGrp::SetShowOutlines(BOOL on)
{
    // The flag doubles as the letter selection, so switching the outlines on also selects every
    // character for the per-letter edits.
    forEachCharacter(this, [on](CEleChar* c) { c->SetShowOutline(on); });
}

void CEleCharGrp::RefreshFromStdChars()
{
    forEachCharacter(this, [](CEleChar* c) { c->RefreshFromStdChar(); });
}

void CEleCharGrp::RefreshCharacters()
{
    // Renews only the entry and exit points, from the pieces as they now stand; pieces and
    // outlines are rebuilt by RefreshFromStdChars.
    forEachCharacter(this, [](CEleChar* c) { c->UpdateEntryExit(); });
}

int CEleCharGrp::BreakApart(CDudList** outlines, CDudList** stitches)
{
    // Both results are cleared first, so a caller finds null after any early return.
    if (outlines != NULL)
        *outlines = NULL;
    if (stitches != NULL)
        *stitches = NULL;
    if (outlines == NULL)
        return 0;
    CDudList* pieces = GetPieces();
    if (pieces == NULL || pieces->IsEmpty()) {
        delete pieces;
        return 0;
    }
    CDudList* out = new CDudList;
    // Runs parallel to out: the n-th source is the member from which the n-th copy was made. The
    // stitch step below is given both lists, so an entry must be added to both or neither.
    CDudList sources;
    for (POSITION pos = pieces->GetHeadPosition(); pos != NULL;) {
        CObject* pieceObject = pieces->GetNext(pos);
        CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceObject);
        CDudList* members = piece != NULL ? piece->GetMemberList() : NULL;
        if (members == NULL)
            continue;
        for (POSITION m = members->GetHeadPosition(); m != NULL;) {
            CElement* member = (CElement*)members->GetNext(m);
            CElement* copy = member->Clone(NULL);
            // The copy becomes an element of its own, so it drops the attached list it was cloned
            // with and takes the lettering's colour and layer.
            copy->DeleteAttachedList();
            copy->SetColor(GetColor());
            copy->SetLayer(GetLayer());
            out->AddTail(copy);
            sources.AddTail(member);
        }
    }
    // The lettering stitch object makes the plain stitch objects of the new outlines.
    CDudList* attached = CElement::GetAttachedList();
    // Only the first attached object is looked at, and only when the caller asked for stitches. If
    // it is no CStitch_Font, *stitches stays null and the outlines are still returned.
    CStitch_Font* font = stitches != NULL && attached != NULL && !attached->IsEmpty()
                             ? DYNAMIC_DOWNCAST(CStitch_Font, attached->GetHead())
                             : NULL;
    if (font != NULL)
        font->BreakApartStitches(pieces, &sources, out, stitches);
    // The originals still belong to the pieces, and the pieces to their characters; only the lists
    // go.
    sources.RemoveAll();
    pieces->RemoveAll();
    delete pieces;
    *outlines = out;
    return 1;
}

// ---- Positions ----

bool CEleCharGrp::IsCharBitSet(int p) const
{
    // Tests against the capacity, not the current count. The answer past the count is right only
    // because the methods here keep those bits clear.
    return p >= 0 && p < MaxPositions && ((m_charBits[p / 32] >> (p % 32)) & 1u) != 0;
}

void CEleCharGrp::clearPositions()
{
    std::memset(m_charBits, 0, sizeof(m_charBits));
    m_nCharPosCount = 0;
}

// Counts the set positions in 0 to end - 1, which is how a position is turned into a member index.
int CEleCharGrp::setBitsBefore(int end) const
{
    int n = 0;
    for (int p = 0; p < end; p++)
        n += IsCharBitSet(p);
    return n;
}

BOOL CEleCharGrp::appendPosition(bool set)
{
    // A full array refuses the position and leaves the count alone.
    if (m_nCharPosCount >= MaxPositions)
        return FALSE;
    int p = m_nCharPosCount++;
    if (set)
        m_charBits[p / 32] |= 1u << (p % 32);
    else
        m_charBits[p / 32] &= ~(1u << (p % 32));
    return TRUE;
}

BOOL CEleCharGrp::TrimCharBits()
{
    if (m_nCharPosCount <= 0)
        return FALSE;
    int count = 0;
    // Drops trailing blanks: 1, 0, 1, 0, 0 shrinks to a count of 3, and blanks alone shrink to 0.
    // The bits cut off are zero already.
    for (int p = 0; p < m_nCharPosCount; p++)
        if (IsCharBitSet(p))
            count = p + 1;
    BOOL changed = count != m_nCharPosCount;
    m_nCharPosCount = count;
    return changed;
}

BOOL CEleCharGrp::RemoveLastCharBit()
{
    if (m_nCharPosCount <= 0)
        return FALSE;
    int p = --m_nCharPosCount;
    // The bit is cleared along with the count, or IsCharBitSet would still report the removed
    // position.
    m_charBits[p / 32] &= ~(1u << (p % 32));
    return TRUE;
}

int CEleCharGrp::SyncCharBits()
{
    if (m_pMembers == NULL || m_pMembers->IsEmpty())
        clearPositions();
    // Trailing blanks go before the comparison, so they do not survive a sync.
    TrimCharBits();
    int m = GetMemberCount();
    // Blanks and empty lines stay recorded wherever they stand, a leading one too, as long as
    // each member has its set position.
    if (m_nCharPosCount >= m && setBitsBefore(m_nCharPosCount) == m)
        return 0;
    // The bits no longer fit the members, so every member gets a position of its own and the
    // recorded blanks are lost.
    SetAllCharFlags();
    return 0;
}

CElement* CEleCharGrp::GetMemberAtChar(int p, int* emptyFlag)
{
    int dummy = 0;
    if (emptyFlag == NULL)
        emptyFlag = &dummy;
    *emptyFlag = 0;
    if (m_nCharPosCount <= 0 || p < 0)
        return NULL;
    // A position past the end means the last one, not an error.
    if (p >= m_nCharPosCount)
        p = m_nCharPosCount - 1;
    if (m_pMembers == NULL || m_pMembers->IsEmpty())
        return NULL;
    if (!IsCharBitSet(p)) {
        *emptyFlag = 1;
        return NULL;
    }
    // With bits 1, 1, 0, 1, position 3 has three set bits up to and including itself, so it finds
    // member index 2, while position 2 is reported as empty. This relies on members standing in
    // position order.
    return (CElement*)m_pMembers->GetAtIndex(setBitsBefore(p + 1) - 1);
}

int CEleCharGrp::GetCharFlags(int* words, int maxWords) const
{
    if (words == NULL || maxWords < 1)
        return -1;
    // Rounded up to whole words: 35 positions take 2. The result is the number of words written,
    // cut to maxWords, so the position count has to be kept separately for SetCharFlags.
    int n = (m_nCharPosCount + 31) / 32;
    if (n > maxWords)
        n = maxWords;
    for (int i = 0; i < n; i++)
        words[i] = (int)m_charBits[i];
    return n;
}

int CEleCharGrp::SetCharFlags(const int* words, int bitCount)
{
    if (words == NULL || bitCount < 1)
        return -1;
    clearPositions();
    if (bitCount > MaxPositions)
        bitCount = MaxPositions;
    // The caller's array must hold a word for each 32 positions begun. Whether the bits fit the
    // members is not checked here; SyncCharBits does that.
    for (int i = 0; i < (bitCount + 31) / 32; i++)
        m_charBits[i] = (uint32_t)words[i];
    // Bits past the count in the last word describe no position.
    if (bitCount % 32 != 0)
        m_charBits[bitCount / 32] &= (1u << (bitCount % 32)) - 1;
    // The count returned is the one kept, which is smaller than asked for when bitCount exceeds
    // MaxPositions.
    m_nCharPosCount = bitCount;
    return bitCount;
}

int CEleCharGrp::SetAllCharFlags()
{
    clearPositions();
    int m = GetMemberCount();
    // Too many members leave the positions cleared and give 0; a partly filled array would no
    // longer match the members.
    if (m > MaxPositions)
        return 0;
    for (int p = 0; p < m; p++)
        appendPosition(true);
    return m;
}
