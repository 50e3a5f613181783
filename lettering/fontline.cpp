/*
 * Turns the letters of a lettering into member stitches in three styles: strokes sewn as lines,
 * strokes sewn with a motif, and pieces filled between their rails by radial stitches. Each
 * generator takes the character list from CheckLettering and walks it beside a list of points
 * holding an entry and an exit per character. The two stroke styles share one walk, which picks
 * the ends of each stroke and lets a callback build the member. The radial style works piece by
 * piece, laying running connections between pieces and marking a trim where no connection is
 * found. Positions are design values outside the engine calls and ten times as large inside them.
 */
#include "lettering/fontline.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/kernels/connectrun.h"
#include "engine/kernels/pairnearest.h"
#include "lettering/characters.h"
#include "lettering/chargroup.h"
#include "lettering/tbfontvalues.h"
#include "ornaments/motifjoin.h"
#include "stitches/defstipara.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/strike.h"

// MFC writes the class name and the schema number 1 into an archive with the objects. Renaming a
// class or changing its number makes MFC refuse archives written before. The macro also needs each
// class to keep a default constructor.
IMPLEMENT_SERIAL(CStitch_Font_Line, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Motif_Line, CStitch_Font, 1)
IMPLEMENT_SERIAL(CStitch_Font_Radial, CStitch_Font, 1)

namespace
{
// Ten engine units make one millimetre, as toDesign shows, so these are 4 mm and 0.5 mm.
const float kRunLength = 40.0f; // engine units between the stitches of a running connection
const float kSnap = 5.0f;       // engine units within which a point moves onto a rail

// The stroke template: per character (E and X, two points of the list each), every member of every
// piece is one stroke element; make(element, start, end) gives its member or null.
template <typename Make> void walkStrokes(CDudList* chars, CDudList* ioPoints, Make make)
{
    // The two points are taken before a character is checked for pieces, so a character that is
    // passed over still uses up its pair and the next one reads its own points.
    POSITION io = ioPoints->GetHeadPosition();
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
        CObject* cEntry = chars->GetNext(pos);
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, cEntry);
        CObject* eEntry = ioPoints->GetNext(io);
        CElePoint* e = DYNAMIC_DOWNCAST(CElePoint, eEntry);
        CObject* xEntry = ioPoints->GetNext(io);
        CElePoint* x = DYNAMIC_DOWNCAST(CElePoint, xEntry);
        CDudList* pieces = c != NULL ? c->GetMemberList() : NULL;
        if (pieces == NULL)
            continue;
        // The members of all pieces go into one flat list first, because choosing an end point
        // needs to know whether another stroke follows, even across a piece boundary.
        std::vector<CElement*> elements;
        for (POSITION p = pieces->GetHeadPosition(); p != NULL;) {
            CObject* pieceEntry = pieces->GetNext(p);
            CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
            CDudList* members = piece != NULL ? piece->GetMemberList() : NULL;
            for (POSITION m = members != NULL ? members->GetHeadPosition() : NULL; m != NULL;)
                elements.push_back((CElement*)members->GetNext(m));
        }
        CPointD entry = e != NULL ? e->GetPoint() : CPointD();
        CPointD exit = x != NULL ? x->GetPoint() : CPointD();
        bool made = false;
        CPointD previousExit;
        for (size_t i = 0; i < elements.size(); i++) {
            double t, d;
            // The first stroke that yields a member starts at the entry, a later one at its own
            // point nearest the previous member's exit. Every stroke but the last ends at its
            // point nearest the character's exit. With strokes A, B and C, A runs from the entry,
            // B from its point nearest A's exit, and C ends on the exit itself. If C yields
            // nothing, the exit point stays unused.
            CPointD start = made ? elements[i]->NearestPoint(previousExit, &t, &d) : entry;
            CPointD end = i + 1 < elements.size() ? elements[i]->NearestPoint(exit, &t, &d) : exit;
            CStitch* m = make(elements[i], start, end);
            if (m == NULL)
                continue;
            // Only a kept member moves the walk on, so a stroke that yields null leaves the next
            // one the same starting place. The exit is read after make returns, so make must hand
            // back a member that is still alive.
            made = true;
            previousExit = m->Exit().GetPoint();
        }
    }
}

// A stroke member's common fields: its only source, entry and exit, the lettering's stitch-length
// flag and end mode, the trim bit.
void setStrokeMember(CStitch* m, CStitch* lettering, CElement* element, CPointD start, CPointD end, bool trim)
{
    // The list is new for each member and holds just this one element, so a member generates from
    // its own stroke and not from the whole letter.
    CDudList* sources = new CDudList;
    sources->AddTail(element);
    m->SetAttachedList(sources);
    m->Entry().SetPoint(start);
    m->Exit().SetPoint(end);
    m->SetStitchLengthFlag(lettering->GetStitchLengthFlag());
    m->SetEndMode(lettering->GetEndMode());
    // The trim bit is cleared as well as set, so the result depends on the argument alone and not
    // on what the constructor left in the kind.
    m->SetKind(trim ? (m->GetKind() | ELEKIND_TRIM) : (m->GetKind() & ~ELEKIND_TRIM));
}

// The point on the list nearest p, and its distance (-1 for an empty list).
float nearestOnList(PointF p, PointF* list, int32_t n, PointF* out)
{
    // A negative result means there was no rail to measure against; callers have to test for it
    // before comparing, as -1 would otherwise count as the smallest distance.
    if (list == NULL || n <= 0)
        return -1.0f;
    // The engine call compares records of two rails, so a single list is given as both rails of
    // its record, and the point becomes a list of length one.
    PointListPair source = {&p, 1, &p, 1};
    PointListPair rail = {list, n, list, n};
    PointF onSource;
    int32_t index;
    return stitchNearestPoints(&source, &rail, 1, &onSource, out, &index);
}

// Moves p onto the piece's first rail when that lies closer than 5 units, else onto the nearer of
// its two rails when that one lies within 5 units.
PointF snapToRails(PointF p, const PointListPair& piece)
{
    // The first rail has priority, not the nearer one: a point 4 units from the first rail and 1
    // from the second goes to the first. At 7 and 5 units it goes to the second, and at 6 and 6 it
    // stays where it is.
    PointF onA, onB;
    float da = nearestOnList(p, piece.a, piece.nA, &onA);
    if (da >= 0 && da < kSnap)
        return onA;
    float db = nearestOnList(p, piece.b, piece.nB, &onB);
    bool useB = db >= 0 && (da < 0 || db < da);
    float best = useB ? db : da;
    if (best >= 0 && best <= kSnap)
        return useB ? onB : onA;
    return p;
}

// Compares each axis alone with 10 units (1 mm), so the test is a square: points 9 apart in both x
// and y count as one place although they are about 12.7 units apart.
bool samePlace(PointF a, PointF b)
{
    return std::abs(a.x - b.x) < 10.0f && std::abs(a.y - b.y) < 10.0f;
}

float distance(PointF a, PointF b)
{
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

CPointD toDesign(PointF p)
{
    return CPointD(p.x / 10.0, p.y / 10.0);
}

// Narrows from double to float after scaling, so a point taken to engine units and back can differ
// slightly; compare such points with a tolerance, as samePlace does.
PointF toEngine(CPointD p)
{
    return PointF{(float)(p.x * 10), (float)(p.y * 10)};
}

// The run's points as a manual stitch in millimetres.
CStitch* manualRun(const std::vector<PointF>& run)
{
    CPointD* knots = new CPointD[run.size()];
    for (size_t i = 0; i < run.size(); i++)
        knots[i] = toDesign(run[i]);
    return new CStitch_Manual_Normal(knots, (int)run.size());
}
} // namespace

// ---- Line lettering ----

CStitch_Font_Line::CStitch_Font_Line()
{
    m_nType = STI_FONT_LINE;
    stiParamsStart(kFontLineParams, static_cast<FontLineFields*>(this), false);
    stiParamsStart(kFontLineOwnParams, static_cast<FontLineOwnFields*>(this), false);
}

// Allocates only when no target is given, so a caller can pass an object of its own to be filled.
// Base fields come first, then both parameter tables; a field added outside those tables has to be
// copied here by hand.
CElement* CStitch_Font_Line::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Line;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontLineParams, this, target);
    stiParamsCopy(kFontLineOwnParams, this, target);
    return target;
}

namespace
{
// The bar's list position of each line kind, and back: 0 walk, 1 double, 2 E-type, 3 bean, 4 satin.
const int kKindOfPosition[5] = {1, 2, 4, 3, 0};
} // namespace

// The line kind is not stored as the list position, so it is translated through kKindOfPosition:
// position 2 stores kind 4. A position outside 0 to 4, or a page of another type, leaves the kind
// alone.
BOOL CStitch_Font_Line::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontLineParams, this, bar, onlySet, &changed);
    CTBValues_Font_Line* b = dynamic_cast<CTBValues_Font_Line*>(bar);
    if (b != NULL && b->LineListPosition >= 0 && b->LineListPosition < 5)
        paraSetIntIfChanged(&LineKind, kKindOfPosition[b->LineListPosition], &changed);
    return changed;
}

BOOL CStitch_Font_Line::FillParamPage(CTBValues* bar)
{
    if (CTBValues_Font_Line* b = dynamic_cast<CTBValues_Font_Line*>(bar)) {
        stiParamsFill(kFontLineParams, this, bar);
        // Looks the kind up in reverse, so kind 4 shows position 2. A kind missing from the table
        // keeps position 0, the walk, which is also what the default case of GenerateCharacters
        // sews for it.
        b->LineListPosition = 0;
        for (int p = 0; p < 5; p++)
            if (kKindOfPosition[p] == LineKind)
                b->LineListPosition = p;
    }
    return CStitch_Font::FillParamPage(bar);
}

BOOL CStitch_Font_Line::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    // The members are reset before any check, so that has happened even when the method returns
    // FALSE. The kind is tested before CheckLettering, which hands over the character list deleted
    // at the end.
    resetMembers();
    CEleCharGrp* lettering = GetLettering();
    CDudList* chars = NULL;
    if (lettering == NULL || (lettering->GetKind() & LETTERKIND_FIRST) == 0 ||
        !CheckLettering(ioPoints, &chars))
        return FALSE;
    int made = 0;
    walkStrokes(chars, ioPoints, [&](CElement* element, CPointD start, CPointD end) -> CStitch* {
        // The adjusted values are written back into the lettering's own fields, and repeating this
        // for each stroke changes nothing further. A ratio of 130 becomes 30 and one of 100
        // becomes 0. A width below 0.05 rises to 0.05, while one above 2400 becomes 2.0 and not
        // the limit.
        RatioPercent %= 100;
        if (Width < 0.05)
            Width = 0.05;
        else if (Width > 2400)
            Width = 2.0;
        CStitch* m = NULL;
        switch (LineKind) {
        case 0: {
            CStitch_Radial_Line* s = new CStitch_Radial_Line;
            s->SetCodes(STI_FAMILY_RADIAL, STI_RADIAL_LINE);
            // The direct assignments come after the shared copy, so they win for any field that
            // the copy also fills. The remainders keep the underlay kind within 0 to 2 and the
            // percentage below 100, so kind 5 is sewn as 2.
            stiParamsCopyShared({&kFontLineParams, &kFontLineOwnParams}, this,
                                {&kRadialParams, &kRadialLineUnderlay, &kRadialLineParams}, s);
            s->Ratio = RatioPercent;
            s->UnderlayKind = UnderlayKind % 3;
            s->UnderlayPercent = UnderlayPercent % 100;
            m = s;
            break;
        }
        case 2:
        case 3: {
            // The bean class derives from the double one, so a single pointer and one set of
            // tables serve both kinds; only the class created and its code differ.
            CStitch_Line_Double* s = LineKind == 2 ? new CStitch_Line_Double : new CStitch_Line_Bean;
            s->SetCodes(STI_FAMILY_LINE, LineKind == 2 ? STI_LINE_DOUBLE : STI_LINE_BEAN);
            stiParamsCopyShared({&kFontLineParams}, this, {&kLineParams, &kLineDoubleParams}, s);
            s->Width = Spacing;
            s->Ratio = RatioPercent;
            m = s;
            break;
        }
        case 4: {
            CStitch_Line_EType* s = new CStitch_Line_EType;
            s->SetCodes(STI_FAMILY_LINE, STI_LINE_ETYPE);
            stiParamsCopyShared({&kFontLineParams}, this, {&kLineParams, &kLineETypeParams}, s);
            // Two widths meet here: the Width of the line stitch takes the lettering's Spacing,
            // and the lettering's own Width goes to EWidth.
            s->Width = Spacing;
            s->EWidth = Width;
            s->Ratio = RatioPercent;
            m = s;
            break;
        }
        // Serves kind 1 and any value without a case of its own, so m is never null after the
        // switch.
        default: {
            CStitch_Line_Walk* s = new CStitch_Line_Walk;
            s->SetCodes(STI_FAMILY_LINE, STI_LINE_WALK);
            // The walk keeps its own corner option.
            stiParamsCopyShared({&kFontLineParams}, this, {&kLineParams}, s);
            s->Width = Spacing;
            m = s;
            break;
        }
        }
        setStrokeMember(m, this, element, start, end, TrimEachChar != 0);
        // A walk sews its outline's knots as they are unless told to divide it; a font's knots
        // are not points the user placed, and a straight edge of a letter is one knot to the
        // next, so the walk always divides the stroke at the lettering's stitch length.
        if (m->IsKindOf(RUNTIME_CLASS(CStitch_Line_Walk)))
            m->SetStitchLengthFlag(TRUE);
        m->Generate();
        // The qualified call reads the count of CPly itself, past any override. A member without
        // knots is deleted and reported as null, which keeps it out of the list and leaves the
        // walk's position as it was.
        if (m->CPly::GetKnotCount() <= 0) {
            delete m;
            return NULL;
        }
        if (LineKind != 0)
            m->SetColor(GetColor());
        // The index rises only for members that are kept, so a stroke that yields nothing leaves
        // no gap in the sequence of colours.
        m->SetColor(MemberColour(made++, colours, colourCount));
        m_pMembers->AddMember(m);
        return m;
    });
    delete chars;
    return GetMemberList()->GetCount() >= 1;
}

// ---- Motif line lettering ----

CStitch_Font_Motif_Line::CStitch_Font_Motif_Line() : MotifElements(NULL)
{
    m_nType = STI_FONT_MOTIF_LINE;
    stiParamsStart(kFontMotifLineParams, static_cast<FontMotifLineFields*>(this), false);
}

// The motif list belongs to this object, which is why Clone makes a copy for the target: with a
// shared list, two destructors would delete the same elements.
CStitch_Font_Motif_Line::~CStitch_Font_Motif_Line()
{
    stitchDeleteList(MotifElements);
}

CElement* CStitch_Font_Motif_Line::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Motif_Line;
    CStitch_Font::Clone(target);
    CStitch_Font_Motif_Line* t = DYNAMIC_DOWNCAST(CStitch_Font_Motif_Line, target);
    // The test against this matters because the target's motif is deleted before the source is
    // copied; cloning an object onto itself would copy from a list already gone.
    if (t != NULL && t != this) {
        stitchDeleteList(t->MotifElements);
        t->MotifElements = MotifElements != NULL ? CloneMotif(MotifElements) : NULL;
    }
    stiParamsCopy(kFontMotifLineParams, this, target);
    return target;
}

BOOL CStitch_Font_Motif_Line::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontMotifLineParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Motif_Line::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontMotifLineParams, this, bar);
    return CStitch_Font::FillParamPage(bar);
}

BOOL CStitch_Font_Motif_Line::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    resetMembers();
    if (CElement::GetAttachedList() == NULL || CElement::GetAttachedList()->IsEmpty())
        return FALSE;
    // The joined motif replaces the stored one, so the lettering keeps it in that form and the
    // next generation starts from it. The field is assigned before the test, so it may be left
    // null or empty when the method refuses.
    MotifElements = motifJoinToPolyline(MotifElements);
    if (MotifElements == NULL || MotifElements->IsEmpty())
        return FALSE;
    CEleCharGrp* lettering = GetLettering();
    CDudList* chars = NULL;
    if (lettering == NULL || (lettering->GetKind() & LETTERKIND_FIRST) == 0 ||
        !CheckLettering(ioPoints, &chars))
        return FALSE;
    int made = 0;
    walkStrokes(chars, ioPoints, [&](CElement* element, CPointD start, CPointD end) -> CStitch* {
        CStitch_Line_Motif* m = new CStitch_Line_Motif;
        m->SetCodes(STI_FAMILY_SPECIAL, STI_LINE_MOTIF);
        m->MotifSize = MotifSpacing;
        m->EvenSpacing = EvenSpacing;
        setStrokeMember(m, this, element, start, end, TrimEachChar != 0);
        // The member generates with a copy of the motif, dropped again afterwards.
        m->SetMotifElements(stitchCloneList(MotifElements));
        m->Generate();
        m->SetColor(GetColor());
        m->SetMotifElements(NULL);
        if (m->CPly::GetKnotCount() <= 0) {
            delete m;
            return NULL;
        }
        m->SetColor(MemberColour(made++, colours, colourCount));
        m_pMembers->AddMember(m);
        return m;
    });
    delete chars;
    return GetMemberList()->GetCount() >= 1;
}

// ---- Radial lettering ----

CStitch_Font_Radial::CStitch_Font_Radial()
{
    m_nType = STI_FONT_RADIAL;
    stiParamsStart(kFontRadialParams, static_cast<FontRadialFields*>(this), false);
    stiParamsStart(kFontRadialFlagParams, static_cast<FontRadialFlagFields*>(this), false);
}

// Loading and storing run through the same calls, so the order of base data, parameters and flags
// is the file layout; swapping the two tables would misread saved designs. The type is set again
// after loading, whatever value the base class read.
void CStitch_Font_Radial::Serialize(CArchive& ar)
{
    CStitch_Font::Serialize(ar);
    stiParamsSerialize(kFontRadialParams, this, ar);
    stiParamsSerialize(kFontRadialFlagParams, this, ar);
    if (ar.IsLoading())
        m_nType = STI_FONT_RADIAL;
}

CElement* CStitch_Font_Radial::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Font_Radial;
    CStitch_Font::Clone(target);
    stiParamsCopy(kFontRadialParams, this, target);
    stiParamsCopy(kFontRadialFlagParams, this, target);
    return target;
}

BOOL CStitch_Font_Radial::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Font::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFontRadialParams, this, bar, onlySet, &changed);
    stiParamsApply(kFontRadialFlagParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Font_Radial::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFontRadialParams, this, bar);
    stiParamsFill(kFontRadialFlagParams, this, bar);
    return CStitch_Font::FillParamPage(bar);
}

// Only the main parameter table takes values from the list; the fields of kFontRadialFlagParams
// are not reached by the call made here for this class.
void CStitch_Font_Radial::SetParamList(const ParamItem* items, int n)
{
    CStitch_Font::SetParamList(items, n);
    stiParamsSetList(kFontRadialParams, this, items, n);
}

// Passes the request on to each member that is a stitch and returns TRUE even when there is no
// member list.
BOOL CStitch_Font_Radial::UpdateGuideLines()
{
    CDudList* list = GetMemberList();
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = list->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                m->UpdateGuideLines();
        }
    return TRUE;
}

// Builds and generates one stitch over all outlines of a piece. Entry and exit are in engine
// units; a null one falls back to the end given by FontPieceEnds, if there is one. The caller owns
// the result and must check its knot count, since a stitch that came out empty is returned too.
CStitch* CStitch_Font_Radial::makeRadialMember(CEleGroup* piece, const PointF* entry, const PointF* exit,
                                               bool trim)
{
    CStitch_Radial_2Lines* m = new CStitch_Radial_2Lines;
    m->SetCodes(STI_FAMILY_RADIAL, STI_RADIAL_2LINES);
    CDudList* sources = new CDudList;
    CDudList* outlines = piece->GetMemberList();
    for (POSITION pos = outlines != NULL ? outlines->GetHeadPosition() : NULL; pos != NULL;)
        sources->AddTail(outlines->GetNext(pos));
    m->SetAttachedList(sources);
    CPointD guideEntry, guideExit;
    bool ends = FontPieceEnds(piece, &guideEntry, &guideExit);
    if (entry != NULL)
        m->Entry().SetPoint(toDesign(*entry));
    else if (ends)
        m->Entry().SetPoint(guideEntry);
    if (exit != NULL)
        m->Exit().SetPoint(toDesign(*exit));
    else if (ends)
        m->Exit().SetPoint(guideExit);
    m->SetStitchLengthFlag(m_bStitchLength);
    m->SetEndMode(m_nEndMode);
    stiParamsCopyShared({&kFontRadialParams, &kFontRadialFlagParams}, this,
                        {&kRadialParams, &kRadial2LinesUnderlay, &kRadial2LinesParams}, m);
    // Fixed settings for every member of this lettering; they follow the shared copy so that they
    // override whatever it brought in.
    m->SpacingClamp = ClampFlag;
    m->Divisions = 1;
    m->AuxLength = 0.1;
    m->FreeLength = 0;
    m->Flag1 = 0;
    m->ResampleVariant = 1;
    m->Hold = 0;
    CStrike* strike = DYNAMIC_DOWNCAST(CStrike, piece);
    // The guide lines have to be set and updated before Generate and are detached again right
    // after it. A piece that is no CStrike generates without them.
    m->SetGuideLines(strike != NULL ? strike->BuildGuideLines() : NULL);
    m->UpdateGuideLines();
    m->SetKind(trim ? (m->GetKind() | ELEKIND_TRIM) : (m->GetKind() & ~ELEKIND_TRIM));
    m->Generate();
    m->SetColor(GetColor());
    m->SetGuideLines(NULL);
    return m;
}

namespace
{
// The outline records of a character's pieces first..last in rails mode, freed with the object.
struct Records {
    PointListPair* pairs = NULL;
    int count = 0;
    // Record 0 is the one numbered first and the rest follow it up to the last, an order
    // nearestExit relies on. Hand the object on by reference only: a copy would free the same
    // array a second time.
    Records(CEleChar* c, int first) { pairs = c->BuildEngineOutlines(first, -1, &count, 1); }
    ~Records() { stitchFreePointListPairs(pairs, count); }
    bool ok() const { return pairs != NULL && count > 0; }
};

// A run of the engine (malloc'd) into a vector; the array is freed.
std::vector<PointF> takeRun(PointF* run, int32_t n)
{
    std::vector<PointF> out;
    if (run != NULL && n > 0)
        out.assign(run, run + n);
    free(run);
    return out;
}

// Where the running connection from c into the records ends, when it reaches them.
bool connectInto(PointF c, const Records& r, PointF* end, bool needFound, std::vector<PointF>* runOut)
{
    // With needFound false, a run that does not reach the records is accepted as long as it has
    // points. On failure neither output is touched, so the caller's earlier values stand.
    PointF* run = NULL;
    int32_t n = 0, found = 0;
    int ok = stitchConnectPoint(c.x, c.y, NULL, r.pairs, r.count, &run, &n, kRunLength, &found);
    std::vector<PointF> points = takeRun(run, n);
    if (!ok || points.empty() || (needFound && !found))
        return false;
    *end = points.back();
    if (runOut != NULL)
        *runOut = points;
    return true;
}

// The exit of a piece (its record first) found as the point nearest the later pieces' records.
bool nearestExit(const Records& r, PointF* q)
{
    // Record 0 is measured against a growing set: with four records, against the first one after
    // it, then the first two, then all three. The point kept lies on record 0. The search stops
    // once the gap is below 1 unit (0.1 mm), and negative distances are ignored. False leaves q
    // unset, so the caller must supply an exit.
    bool any = false;
    float best = 0;
    for (int i = 1; i < r.count; i++) {
        PointF onPiece, onSet;
        int32_t index;
        float d = stitchNearestPoints(&r.pairs[0], &r.pairs[1], i, &onPiece, &onSet, &index);
        if (d < -0.01f)
            continue;
        if (!any || d < best) {
            best = d;
            *q = onPiece;
            any = true;
        }
        if (best < 1.0f)
            break;
    }
    return any;
}

// Gives the fallback ends of a piece: the start of the first rail for an entry, the end of the
// second for an exit. An empty rail gives the origin.
PointF railEnd(const PointListPair& piece, bool first)
{
    if (first)
        return piece.nA > 0 ? piece.a[0] : PointF{0, 0};
    return piece.nB > 0 ? piece.b[piece.nB - 1] : PointF{0, 0};
}
} // namespace

BOOL CStitch_Font_Radial::GenerateCharacters(CDudList* ioPoints, const UINT* colours, int colourCount)
{
    if (ioPoints == NULL || ioPoints->IsEmpty())
        return FALSE;
    CDudList* chars = NULL;
    if (!CheckLettering(ioPoints, &chars))
        return FALSE;
    int made = 0;
    // Notes that some letter had no usable records; this refuses the lettering only if nothing was
    // made. A text of one such letter returns FALSE, but the same letter beside one that was
    // stitched does not.
    bool skipped = false;
    // Running connections and radial stitches share one colour index, so a connection uses up a
    // place in the sequence as well. The colour set here replaces the one from makeRadialMember.
    auto append = [&](CStitch* m) {
        m->SetColor(MemberColour(made++, colours, colourCount));
        GetMemberList()->AddTail(m);
    };
    POSITION io = ioPoints->GetHeadPosition();
    for (POSITION pos = chars->GetHeadPosition(); pos != NULL;) {
        CObject* chEntry = chars->GetNext(pos);
        CEleChar* ch = DYNAMIC_DOWNCAST(CEleChar, chEntry);
        if (ch == NULL)
            continue;
        CObject* epEntry = ioPoints->GetNext(io);
        CElePoint* ep = DYNAMIC_DOWNCAST(CElePoint, epEntry);
        CObject* xpEntry = ioPoints->GetNext(io);
        CElePoint* xp = DYNAMIC_DOWNCAST(CElePoint, xpEntry);
        PointF e = toEngine(ep != NULL ? ep->GetPoint() : CPointD());
        PointF x = toEngine(xp != NULL ? xp->GetPoint() : CPointD());
        // Holds the points of a running connection until the piece they lead to is handled; c is
        // the place sewing has reached, first the entry and then the end of that run.
        std::vector<PointF> pending;
        PointF c = e;
        {
            // A letter without a piece of two outlines (a TrueType "H" is one closed outline) has
            // nothing to stitch between rails: it is left out, and the other letters are stitched.
            Records all(ch, 0);
            // The character's two points have been read by now, so leaving the letter out keeps
            // the following letters matched to theirs.
            if (!all.ok()) {
                skipped = true;
                continue;
            }
            PointF end;
            if (connectInto(e, all, &end, false, &pending))
                c = end;
        }
        std::vector<CEleGroup*> pieces;
        CDudList* list = ch->GetMemberList();
        for (POSITION p = list != NULL ? list->GetHeadPosition() : NULL; p != NULL;) {
            CObject* pieceEntry = list->GetNext(p);
            CEleGroup* piece = DYNAMIC_DOWNCAST(CEleGroup, pieceEntry);
            if (piece != NULL)
                pieces.push_back(piece);
        }
        CStitch* previous = NULL;
        bool madeForCharacter = false;
        int k = 0;
        for (size_t i = 0; i < pieces.size(); i++) {
            CEleGroup* piece = pieces[i];
            bool last = i + 1 == pieces.size();
            PointF p, q;
            {
                Records r(ch, k);
                if (!r.ok()) {
                    k++;
                    continue;
                }
                CPointD guideEntry, guideExit;
                CStrike* strike = DYNAMIC_DOWNCAST(CStrike, piece);
                CGuideLine* guide = strike != NULL ? strike->GetStrokeGuide() : NULL;
                CDudList* guideSources = guide != NULL ? guide->CElement::GetAttachedList() : NULL;
                if (guideSources != NULL && !guideSources->IsEmpty() &&
                    FontPieceEnds(piece, &guideEntry, &guideExit)) {
                    // Ends taken from the piece's own guide come before any computed ones. Without
                    // them the entry is where a run from c reaches the records, or else the
                    // snapped start of the first rail.
                    p = toEngine(guideEntry);
                    q = toEngine(guideExit);
                } else {
                    if (!connectInto(c, r, &p, true, NULL))
                        p = snapToRails(railEnd(r.pairs[0], true), r.pairs[0]);
                    // No valid distance leaves the exit at the end of the second rail, as with one
                    // record.
                    if (r.count < 2 || !nearestExit(r, &q))
                        q = snapToRails(railEnd(r.pairs[0], false), r.pairs[0]);
                }
            }
            bool connected = true;
            // A connection is needed only after a first stitch of this letter and when the next
            // entry is not already within 1 mm on both axes. Otherwise the piece counts as
            // connected; for the first one, pending still holds the run from the letter's entry.
            if (madeForCharacter && !samePlace(c, p)) {
                Records r(ch, k);
                if (!r.ok()) {
                    k++;
                    continue;
                }
                PointF* run = NULL;
                int32_t n = 0, found = 0;
                stitchConnectPointsAligned(c, p, r.pairs, r.count, &run, &n, kRunLength, 1, &found);
                pending = takeRun(run, n);
                connected = found != 0;
            }
            PointF start = p;
            // The stitch starts where the run really ended, which may differ from the entry asked
            // for. The original entry is kept in start to measure the gap when there is no run.
            if (!pending.empty())
                p = pending.back();
            PointF r0 = pending.empty() ? start : pending.front();
            // The last piece ends on the character's exit, whatever end was worked out for it
            // above.
            if (last)
                q = x;
            // Without a connection, a jump of more than 20 units (2 mm) puts a trim on the last
            // knot of the previous stitch: a run starting 25 units from c trims, one at 15 does
            // not. Clearing previous keeps the same stitch from being marked twice.
            if (!connected && distance(c, r0) > 20.0f && previous != NULL) {
                int n = previous->CPly::GetKnotCount();
                if (n > 0)
                    previous->SetFunctionCode(n - 1, STI_CODE_TRIM);
                previous = NULL;
            }
            // The run is appended before the stitch it leads to, as the member order is the sewing
            // order. A run of a single point makes no member, though it has already moved the
            // entry.
            if (pending.size() > 1)
                append(manualRun(pending));
            pending.clear();
            // The trim bit goes to the last piece only, so the pieces of one letter are not cut
            // apart by this option.
            CStitch* m = makeRadialMember(piece, &p, &q, last && TrimEachChar);
            // One knot makes no stitch, so at least two are required. Only a kept stitch moves c
            // to its exit and becomes the one that a later trim is written to.
            if (m->CPly::GetKnotCount() > 1) {
                append(m);
                previous = m;
                madeForCharacter = true;
                c = q;
                k++;
            } else {
                delete m;
            }
        }
    }
    CStitch::Generate();
    delete chars;
    // Nothing at all to stitch between rails refuses the lettering, as before.
    return made > 0 || !skipped;
}
