/*
 * Keeps a glyph (CStdChar) apart from the placed character made from it (CEleChar), and turns
 * strokes into point lists for the stitch engine. A CEleChar owns its glyph, clones the strokes as
 * its own pieces and places them through BuildTransform; RefreshFromStdChar repeats the placement
 * into existing pieces. ConnectStrokes sets the entries and exits of stroke guides from the
 * engine's answers. Knots go to the engine times 10 and results come back divided by 10, so both
 * directions must keep the same factor.
 */
#include "lettering/characters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/ownedfield.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "engine/kernels/connectrun.h"
#include "engine/kernels/pairnearest.h"
#include "stitches/manual.h"
#include "stitches/strike.h"

IMPLEMENT_SERIAL(CStdChar, CEleGroup, 1)
IMPLEMENT_SERIAL(CEleChar, CEleGroup, 1)

namespace
{
// Reads an object's form written in place into a new T; the partly read object is deleted when
// the archive throws.
template <typename T> T* readInPlace(CArchive& ar)
{
    T* object = new T;
    try {
        object->Serialize(ar);
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}

// Every member of the group is a stroke, or the archive is refused.
void requireStrokes(CArchive& ar, CEleGroup* group)
{
    CDudList* members = group->GetMemberList();
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
            if (!members->GetNext(pos)->IsKindOf(RUNTIME_CLASS(CStrike)))
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

// The element's knots times 10 (malloc), with the first knot again when `close`; null for an
// element without knots or no memory.
PointF* tenths(CElement* e, bool close, int32_t* count)
{
    *count = 0;
    int n = 0;
    CPointD* knots = e->GetKnots(&n);
    if (knots == NULL || n <= 0) {
        // GetKnots hands over a new[] array, which is deleted on each path out of here.
        delete[] knots;
        return NULL;
    }
    int total = close ? n + 1 : n;
    // malloc rather than new, because the lists are later released with free.
    PointF* out = (PointF*)malloc(sizeof(PointF) * total);
    if (out != NULL) {
        for (int i = 0; i < total; i++) {
            // For a closed element of three knots total is 4, and 3 % 3 = 0 repeats the first
            // knot. A coordinate of 12.34 becomes 123.4.
            out[i].x = (float)(knots[i % n].x * 10.0);
            out[i].y = (float)(knots[i % n].y * 10.0);
        }
        *count = total;
    }
    delete[] knots;
    return out;
}

bool isClosed(CElement* e)
{
    return (e->GetKind() & ELEKIND_CLOSED) != 0;
}

// The records as one malloc'd array (stitchFreePointListPairs frees it), or null when there are
// none; the lists are freed when the array cannot be made.
PointListPair* pairArray(std::vector<PointListPair>& records, int* count)
{
    *count = 0;
    PointListPair* out = NULL;
    if (!records.empty())
        out = (PointListPair*)calloc(records.size(), sizeof(PointListPair));
    if (out == NULL) {
        for (PointListPair& r : records) {
            free(r.a);
            free(r.b);
        }
        return NULL;
    }
    // The copy moves the list pointers into the array, so from here on its owner frees them and
    // records must not.
    std::memcpy(out, records.data(), records.size() * sizeof(PointListPair));
    *count = (int)records.size();
    return out;
}

// Sets source `index` (0 the entry, 1 the exit) of the stroke guide: appended when the list is
// shorter, else replacing that entry.
void setGuideSource(CGuideLine* guide, int index, CElement* rail)
{
    // With one source in the list, index 0 replaces it and index 1 appends a second.
    CDudList* sources = guide->GetAttachedList();
    if (sources == NULL || sources->GetCount() <= index)
        guide->AttachObject(rail);
    else
        sources->ReplaceAtIndex(index, rail);
}

// Which rail of the two lies on the point (rail 1 on a tie), with its parameter and the projected
// point; 0 when neither lies within 0.005 of it.
int railAt(CPointD point, CElement* rail1, CElement* rail2, double* param, CPointD* projected)
{
    // The points tested here come from float engine coordinates divided by 10, so an exact hit
    // cannot be expected; 0.005 is a twentieth of an engine unit.
    double t1 = 0, t2 = 0, d1 = 0, d2 = 0;
    CPointD p1 = rail1->NearestPoint(point, &t1, &d1);
    CPointD p2 = rail2->NearestPoint(point, &t2, &d2);
    if (d1 <= d2 && d1 <= 0.005) {
        *param = t1;
        *projected = p1;
        return 1;
    }
    if (d2 < d1 && d2 <= 0.005) {
        *param = t2;
        *projected = p2;
        return 2;
    }
    return 0;
}
} // namespace

// The last member alone decides the answer. An empty group gives a default point and leaves *dir
// as it was; without a transform an identity one is used.
CPointD letterLastMemberDirection(CEleGroup* group, CPointD* dir, CDudGl* gl)
{
    CElement* last = group->GetLastMember();
    if (last == NULL)
        return CPointD();
    if (gl != NULL)
        return last->GetEndDirectionGl(dir, gl);
    CDudGl identity;
    return last->GetEndDirectionGl(dir, &identity);
}

// ---- CStdChar ----

CStdChar::CStdChar()
    : m_nCharCode(0), m_dRotation(0.0), m_dScaleX(1.0), m_dScaleY(1.0), m_dKerning(0.0), m_pOutline(NULL)
{
}

CStdChar::~CStdChar()
{
    delete m_pOutline;
}

// The glyph owns the outline it is given and deletes it in its destructor.
void CStdChar::SetOutline(CPlygon* outline)
{
    ownedReplace(m_pOutline, outline);
}

void CStdChar::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dRotation << m_dScaleX << m_dScaleY;
        // One byte in the stored form; the loading branch has to read the same width, or
        // everything after it shifts.
        ar << (BYTE)m_nCharCode;
        ar << m_localOffset.x << m_localOffset.y << m_position.x << m_position.y << m_dKerning;
        // The form holds an outline in every case: a glyph without one stores an empty polygon.
        if (m_pOutline != NULL) {
            m_pOutline->Serialize(ar);
        } else {
            CPlygon none;
            none.Serialize(ar);
        }
    } else {
        double v[8];
        BYTE code;
        // Same order as written: rotation and the two scales, the code, local offset, position,
        // kerning. The values wait in v so that no member changes unless all eight are finite.
        ar >> v[0] >> v[1] >> v[2] >> code >> v[3] >> v[4] >> v[5] >> v[6] >> v[7];
        for (double d : v)
            if (!std::isfinite(d))
                AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        m_dRotation = v[0];
        m_dScaleX = v[1];
        m_dScaleY = v[2];
        m_nCharCode = code;
        m_localOffset.Set(v[3], v[4]);
        m_position.Set(v[5], v[6]);
        m_dKerning = v[7];
        SetOutline(readInPlace<CPlygon>(ar));
    }
    CEleGroup::Serialize(ar);
    // The members exist only once the base class has loaded them, so the check has to follow it.
    if (ar.IsLoading())
        requireStrokes(ar, this);
}

CElement* CStdChar::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStdChar;
    // A target of another class gets only what CEleGroup::Clone copies.
    CStdChar* t = DYNAMIC_DOWNCAST(CStdChar, target);
    if (t != NULL && t != this) {
        t->m_dRotation = m_dRotation;
        t->m_dScaleX = m_dScaleX;
        t->m_dScaleY = m_dScaleY;
        t->m_nCharCode = m_nCharCode;
        t->m_localOffset = m_localOffset;
        t->m_position = m_position;
        t->m_dKerning = m_dKerning;
        // The outline is cloned, not shared, because each glyph deletes its own.
        t->SetOutline(ownedClone(m_pOutline));
    }
    return CEleGroup::Clone(target);
}

void CStdChar::BuildBoxOutline()
{
    CRectD* box = GetBoundingBox();
    if (box == NULL)
        return;
    CPointD* corners = new CPointD[4];
    // The corners run around the box in order. UpdateHandles relies on this in a character's copy
    // of the outline, where points 0 and 2, and 1 and 3, must be the ends of the diagonals.
    corners[0].Set(box->left, box->bottom);
    corners[1].Set(box->right, box->bottom);
    corners[2].Set(box->right, box->top);
    corners[3].Set(box->left, box->top);
    SetOutline(new CPlygon(corners, 4));
}

// Works in two passes. The first turns each usable stroke into a pair of rail lists; the second
// goes through the strokes in member order, setting each entry from the exit before it and each
// exit from the strokes after it. The answer is 0 when no stroke was usable, else 1, even if no
// guide changed.
int CStdChar::ConnectStrokes()
{
    if (GetMemberCount() == 0)
        return 0;
    struct Stroke {
        CStrike* strike;
        CElement* rail1;
        CElement* rail2;
    };
    std::vector<PointListPair> lists;
    std::vector<Stroke> strokes;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CObject* member = m_pMembers->GetNext(pos);
        CStrike* s = DYNAMIC_DOWNCAST(CStrike, member);
        // Only a stroke with exactly two members has the two rails needed here.
        if (s == NULL || s->GetMemberCount() != 2)
            continue;
        CElement* r1 = s->GetFirstMember();
        CElement* r2 = s->GetLastMember();
        if (r1 == r2 || r1->GetKnotCount() <= 1 || r2->GetKnotCount() <= 1)
            continue;
        PointListPair rec;
        rec.a = tenths(r1, isClosed(r1), &rec.nA);
        rec.b = tenths(r2, isClosed(r2), &rec.nB);
        // One list may exist although the other failed; free accepts the null one.
        if (rec.a == NULL || rec.b == NULL) {
            free(rec.a);
            free(rec.b);
            continue;
        }
        // Both vectors grow together, so engine record e belongs to strokes[e] throughout the
        // second pass.
        lists.push_back(rec);
        strokes.push_back(Stroke{s, r1, r2});
    }
    int k = 0;
    PointListPair* records = pairArray(lists, &k);
    // Nothing to free here: pairArray has already released the lists when it gives no array.
    if (k == 0)
        return 0;

    // The exit of the stroke before (where the needle comes from), while there is one.
    CPointD from;
    bool haveFrom = false;
    for (int e = 0; e < k; e++) {
        const Stroke& s = strokes[e];
        CGuideLine* guide = s.strike->GetStrokeGuide();
        CDudList* sources = guide != NULL ? guide->GetAttachedList() : NULL;
        // The last source is the exit. With a single source it serves as the entry too.
        CElement* exitSource =
            (sources != NULL && !sources->IsEmpty()) ? (CElement*)sources->GetTail() : NULL;
        if (exitSource == NULL) {
            // The chain breaks at a stroke without an exit: the next one has no point to come from
            // and keeps its entry.
            haveFrom = false;
            continue;
        }
        double t = 0;
        CPointD projected;
        // Entry: the rail that the connecting run from the previous exit reaches.
        if (e > 0 && haveFrom) {
            PointF* run = NULL;
            int32_t n = 0;
            // The engine gets this stroke and all that follow, and the last point of its run is
            // where it arrives. An exit at (1.5, 2) goes in as (15, 20), and an end at (31, 20) is
            // read as (3.1, 2).
            if (stitchConnectPoint((float)(from.x * 10.0), (float)(from.y * 10.0), NULL, records + e, k - e,
                                   &run, &n, 40.0f, NULL) &&
                n >= 1) {
                CPointD h(run[n - 1].x / 10.0, run[n - 1].y / 10.0);
                int rail = railAt(h, s.rail1, s.rail2, &t, &projected);
                // A run that ends on neither rail of this stroke, for example on a later stroke,
                // leaves the entry as it was.
                if (rail != 0) {
                    setGuideSource(guide, 0, rail == 1 ? s.rail1 : s.rail2);
                    guide->m_dFirstParam = t;
                }
            }
            free(run);
        }
        // Begin with the exit the guide already has; it stands for the last stroke and whenever
        // the search below finds nothing.
        from = exitSource->PointAtParam(guide->m_dSecondParam);
        haveFrom = true;
        if (e == k - 1)
            break;
        // Exit: the point of this stroke nearest the strokes that follow, widening the search one
        // stroke at a time until one lies closer than 1 engine unit.
        bool found = false;
        float best = 0;
        PointF nearest = {0, 0};
        // j is the number of following strokes searched: with five strokes and e = 1 it grows from
        // 1 to 3.
        for (int j = 1; j <= k - e - 1; j++) {
            PointF onSource, onSet;
            int32_t index = 0;
            float d = stitchNearestPoints(records + e, records + e + 1, j, &onSource, &onSet, &index);
            // A clearly negative distance is no usable result and must not win as the smallest.
            if (d < -0.01f)
                continue;
            // Only a smaller distance replaces the best, so on a tie the point found with fewer
            // strokes stays.
            if (!found || d < best) {
                best = d;
                nearest = onSource;
                found = true;
            }
            if (best < 1.0f)
                break;
        }
        if (!found)
            continue;
        int rail = railAt(CPointD(nearest.x / 10.0, nearest.y / 10.0), s.rail1, s.rail2, &t, &projected);
        if (rail != 0) {
            setGuideSource(guide, 1, rail == 1 ? s.rail1 : s.rail2);
            guide->m_dSecondParam = t;
            // The next stroke's connecting run has to start at the new exit, not at the old one
            // read above.
            from = projected;
        }
    }
    stitchFreePointListPairs(records, k);
    return 1;
}

// ---- CEleChar ----

CEleChar::CEleChar()
    : m_dEditFactor(1.0), m_dEditValueA(0.0), m_dEditValueB(0.0), m_pStdChar(NULL), m_pOutline(NULL),
      m_bShowOutline(0)
{
    const WORD kinds[4] = {0x0002, 0x0004, 0x0008, 0x0010};
    for (int i = 0; i < 4; i++)
        m_handles[i].SetKind(kinds[i]);
}

CEleChar::~CEleChar()
{
    delete m_pOutline;
    delete m_pStdChar;
}

void CEleChar::SetStdChar(CStdChar* glyph)
{
    ownedReplace(m_pStdChar, glyph);
}

void CEleChar::SetOutline(CElement* outline)
{
    ownedReplace(m_pOutline, outline);
}

// A glyph without a bounding box has nothing to place; BuildTransform then leaves its transform
// unchanged and RefreshFromStdChar does nothing.
bool CEleChar::HasPlacement()
{
    return m_pStdChar != NULL && m_pStdChar->GetBoundingBox() != NULL;
}

void CEleChar::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (LONG)(m_bShowOutline ? 1 : 0);
        // A flag goes before each optional part, since the part itself does not tell the reader
        // whether it is there.
        ar << (LONG)(m_pStdChar != NULL ? 1 : 0);
        if (m_pStdChar != NULL)
            m_pStdChar->Serialize(ar);
        ar << (LONG)(m_pOutline != NULL ? 1 : 0);
        if (m_pOutline != NULL)
            m_pOutline->Serialize(ar);
    } else {
        LONG show, present;
        ar >> show;
        m_bShowOutline = show == 1;
        ar >> present;
        // Any other value means that the bytes are not what is expected here, and reading on would
        // build objects from them.
        if (present != 0 && present != 1)
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        SetStdChar(present == 1 ? readInPlace<CStdChar>(ar) : NULL);
        ar >> present;
        if (present != 0 && present != 1)
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
        // No class is stored with the outline, so it is always read as a CPlygon.
        ownedReplace(m_pOutline, present == 1 ? (CElement*)readInPlace<CPlygon>(ar) : NULL);
    }
    CEleGroup::Serialize(ar);
    if (ar.IsLoading()) {
        requireStrokes(ar, this);
        // As the builders leave them: a closed piece's exit is its first point, where it closes.
        UpdateEntryExit();
    }
}

// Pieces are drawn first, then outline and handles over them when they are shown. The answer is
// that of the pieces alone.
BOOL CEleChar::Draw(CDrawer* drawer)
{
    if (drawer == NULL)
        return FALSE;
    CDudGl identity;
    BOOL answer = drawer->DrawGroup(this, &identity);
    if (m_bShowOutline) {
        // The outline's own pen (colour 251 of the image palette), only where there is a device
        // context to select it into.
        bool pen = drawer->m_pDC != NULL;
        if (pen)
            drawer->PushPen(-1, (int)palGetImagePalette()[251], NULL, 1, PS_SOLID, -1, -1, -1);
        CPlygon* outline = DYNAMIC_DOWNCAST(CPlygon, m_pOutline);
        if (outline != NULL)
            drawer->DrawPolygon(outline, &identity);
        // Pops only what was pushed, so the same flag decides both.
        if (pen)
            drawer->PopPen(0);
        drawer->DrawCharHandles(this, &identity);
    }
    return answer;
}

CElement* CEleChar::Clone(CElement* target)
{
    if (target == NULL)
        target = new CEleChar;
    CEleChar* t = DYNAMIC_DOWNCAST(CEleChar, target);
    if (t != NULL && t != this) {
        // Entry and exit are members of this class, so the base class's clone cannot carry them
        // over.
        t->m_entry.SetPoint(m_entry.GetPoint());
        t->m_exit.SetPoint(m_exit.GetPoint());
        ownedReplace(t->m_pOutline, ownedClone(m_pOutline));
        t->SetStdChar(ownedClone(m_pStdChar));
    }
    return CEleGroup::Clone(target);
}

// Gives each piece the element at the same place in ref as its source, or in the character itself
// without a ref; the shorter list ends the pairing. Entry and exit follow only when the source is
// a CEleChar, so placing from a glyph leaves them to UpdateEntryExit.
void CEleChar::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    CElement* source = ref != NULL ? ref : this;
    // Restored by PopMatrix below, so the caller's matrix is the same afterwards; a return added
    // between the two would leave the stack unbalanced.
    gl->PushMatrix();
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, source);
    CDudList* counterparts = group != NULL ? group->GetMemberList() : NULL;
    if (m_pMembers != NULL && counterparts != NULL) {
        POSITION b = counterparts->GetHeadPosition();
        for (POSITION a = m_pMembers->GetHeadPosition(); a != NULL && b != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(a);
            piece->ApplyGl(gl, (CElement*)counterparts->GetNext(b));
        }
    }
    CEleChar* character = DYNAMIC_DOWNCAST(CEleChar, source);
    if (character != NULL) {
        m_entry.ApplyGl(gl, &character->m_entry);
        m_exit.ApplyGl(gl, &character->m_exit);
    }
    gl->PopMatrix();
    ComputeBoundingBox();
}

CPointD CEleChar::GetEndDirectionGl(CPointD* dir, CDudGl* gl)
{
    return letterLastMemberDirection(this, dir, gl);
}

void CEleChar::BuildTransform(CDudGl& t)
{
    if (!HasPlacement())
        return;
    // The order of these calls matters. The rotation stands between the two translations, so it
    // turns one of them and not the other; exchanging calls would put the letter elsewhere.
    t.Translate(m_pStdChar->m_position);
    t.Rotate(m_pStdChar->m_dRotation);
    t.Translate(m_pStdChar->m_localOffset);
    t.Scale(m_pStdChar->m_dScaleX, m_pStdChar->m_dScaleY);
}

// Needs a glyph, which RebuildOutline and RefreshFromStdChar test for first. The copy is still in
// glyph coordinates until placeFromGlyph runs.
void CEleChar::cloneGlyphOutline()
{
    ownedReplace(m_pOutline, (CElement*)ownedClone(m_pStdChar->GetOutline()));
}

// The glyph's own elements serve as the reference, so placement starts from unplaced geometry
// instead of adding to an earlier placement.
void CEleChar::placeFromGlyph()
{
    CDudGl t;
    BuildTransform(t);
    ApplyGl(&t, m_pStdChar);
    if (m_pOutline != NULL)
        m_pOutline->ApplyGl(&t, m_pStdChar->GetOutline());
}

void CEleChar::RebuildOutline()
{
    if (m_pStdChar == NULL)
        return;
    // A character built again gets new pieces in place of its old ones.
    if (m_pMembers != NULL)
        m_pMembers->DeleteAll();
    // The qualified call copies the group part alone: the strokes become this character's pieces,
    // while the glyph's placement stays in the glyph.
    m_pStdChar->CEleGroup::Clone(this);
    cloneGlyphOutline();
    if (m_pOutline != NULL)
        m_pOutline->SetColor(251);
    placeFromGlyph();
}

// Copies knots from the glyph into the existing pieces, so the piece objects survive, while
// RebuildOutline replaces them. Strokes are paired with pieces, and their members with each other,
// by position in the lists; surplus ones on either side are left alone.
void CEleChar::RefreshFromStdChar()
{
    if (!HasPlacement())
        return;
    cloneGlyphOutline();
    CDudList* strokes = m_pStdChar->GetMemberList();
    if (strokes != NULL && m_pMembers != NULL) {
        POSITION s = strokes->GetHeadPosition();
        for (POSITION p = m_pMembers->GetHeadPosition(); p != NULL && s != NULL;) {
            CObject* strokeObject = strokes->GetNext(s);
            CObject* pieceObject = m_pMembers->GetNext(p);
            CEleGroup* stroke = DYNAMIC_DOWNCAST(CEleGroup, strokeObject);
            CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceObject);
            // Both positions have already moved on, so skipping an unsuitable pair keeps the later
            // pairs matched.
            if (stroke == NULL || piece == NULL || stroke->GetMemberList() == NULL ||
                piece->GetMemberList() == NULL)
                continue;
            CDudList* from = stroke->GetMemberList();
            CDudList* to = piece->GetMemberList();
            POSITION f = from->GetHeadPosition();
            for (POSITION t = to->GetHeadPosition(); t != NULL && f != NULL;) {
                CObject* sourceObject = from->GetNext(f);
                CObject* targetObject = to->GetNext(t);
                CPly* source = DYNAMIC_DOWNCAST(CPly, sourceObject);
                CPly* target = DYNAMIC_DOWNCAST(CPly, targetObject);
                if (source == NULL || target == NULL || source->GetKnotArray() == NULL)
                    continue;
                // The qualified call counts the knots of the CPly array that is copied below,
                // whatever a derived class answers.
                int n = source->CPly::GetKnotCount();
                if (n < 1)
                    continue;
                // The array goes to SetKnots and is not deleted here.
                CPointD* copy = new CPointD[n];
                for (int i = 0; i < n; i++)
                    copy[i] = source->GetKnotArray()[i];
                target->SetKnots(n, copy);
            }
        }
    }
    placeFromGlyph();
}

void CEleChar::UpdateHandles()
{
    if (m_pOutline == NULL)
        return;
    CPointD p0 = m_pOutline->PointAtParam(0), p1 = m_pOutline->PointAtParam(1);
    CPointD p2 = m_pOutline->PointAtParam(2), p3 = m_pOutline->PointAtParam(3);
    // The centre is halfway between the middles of two opposite sides: for a box from (0, 0) to
    // (10, 4) they are (5, 0) and (5, 4), which gives (5, 2).
    m_handles[0].SetPoint((m_pOutline->PointAtParam(0.5) + m_pOutline->PointAtParam(2.5)) * 0.5);
    // The axes are unit vectors along the diagonals, not along the sides. m_handles[1] gets no
    // point here.
    m_axisU = CVector(p0, p2);
    m_axisU.NormalizeInPlace();
    m_handles[2].SetPoint(p2);
    m_axisV = CVector(p1, p3);
    m_axisV.NormalizeInPlace();
    m_handles[3].SetPoint(p3);
}

void CEleChar::UpdateBoxes()
{
    ComputeBoundingBox();
    if (m_pOutline != NULL)
        m_pOutline->ComputeBoundingBox();
}

CRectD* CEleChar::GetFullBox()
{
    CRectD* own = GetBoundingBox();
    CRectD* outline = m_pOutline != NULL ? m_pOutline->GetBoundingBox() : NULL;
    if (own == NULL && outline == NULL)
        return NULL;
    // A new rectangle, which the caller has to delete; the two source boxes stay with their
    // elements.
    CRectD* box = new CRectD(own != NULL ? *own : *outline);
    if (own != NULL && outline != NULL)
        box->Union(box, outline);
    return box;
}

void CEleChar::UpdateEntryExit()
{
    // Reset first, so a character without pieces does not keep the points of earlier ones.
    m_entry.SetPoint(CPointD());
    m_exit.SetPoint(CPointD());
    if (GetMemberCount() == 0)
        return;
    m_entry.SetPoint(GetFirstMember()->GetFirstPoint());
    m_exit.SetPoint(GetLastMember()->GetLastPoint());
}

PointListPair* CEleChar::BuildEngineOutlines(int first, int last, int* count, int railsMode)
{
    int dummy = 0;
    if (count == NULL)
        count = &dummy;
    *count = 0;
    int n = GetMemberCount();
    if (n == 0)
        return NULL;
    // With five pieces, first 1 and last -1 give pieces 1 to 4, and a negative first gives only
    // piece 4. With first 3 and last 1 the range shrinks to piece 1.
    if (last < 0)
        last = n - 1;
    int from;
    if (first < 0) {
        from = last = n - 1;
    } else {
        if (last >= n)
            last = n - 1;
        from = first < last ? first : last;
    }
    std::vector<PointListPair> records;
    for (int i = from; i <= last; i++) {
        CObject* pieceObject = m_pMembers->GetAtIndex(i);
        CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceObject);
        if (piece == NULL || piece->GetMemberList() == NULL)
            continue;
        CDudList* members = piece->GetMemberList();
        // Mode 0 makes one record for each member, with the second list empty. Any other mode
        // makes one record from the two rails of a piece and passes over pieces with another
        // number of members.
        if (railsMode == 0) {
            // Each member closed by its first knot again; members without knots give nothing.
            for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
                PointListPair r = {NULL, 0, NULL, 0};
                r.a = tenths((CElement*)members->GetNext(pos), true, &r.nA);
                if (r.a != NULL)
                    records.push_back(r);
            }
        } else if (members->GetCount() == 2) {
            CElement* rail1 = (CElement*)members->GetHead();
            CElement* rail2 = (CElement*)members->GetTail();
            PointListPair r;
            // Here the first knot is repeated only for a closed rail; an open one must keep its
            // two ends apart.
            r.a = tenths(rail1, isClosed(rail1), &r.nA);
            r.b = tenths(rail2, isClosed(rail2), &r.nB);
            // A record needs both rails, so a single list that was made is freed and the piece
            // dropped. Records therefore need not match piece indexes.
            if (r.a != NULL && r.b != NULL) {
                records.push_back(r);
            } else {
                free(r.a);
                free(r.b);
            }
        }
    }
    return pairArray(records, count);
}
