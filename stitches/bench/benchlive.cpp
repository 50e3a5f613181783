#include "stitches/bench/benchlive.h"

#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "lettering/characters.h"
#include "lettering/fontfill.h"
#include "lettering/rows.h"
#include "stitches/bench/benchdesign.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/collectstitches.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchsources.h"
#include "stitches/strike.h"
#include "stitches/tbvalues.h"

#include <cmath>
#include <vector>

struct BenchLive {
    CBenchDoc* doc;
    CStitch* object;
    CElement* dragged; // the element whose knot moves (for the lettering, a piece's outline)
    int knot;
    CPointD home;
    bool lettering;
};

namespace
{

const double kPi = 3.14159265358979323846;

// A fill of a 12-gon of 71 mm radius with a square and an octagonal hole.
CStitch* buildFill(CBenchDoc* doc, CElement** dragged)
{
    CSelectedGroup selection;
    std::vector<CElement*> outlines = {
        benchPolygonOf(benchRing(150, 150, 71, 71, 12, 0.1)),
        benchPolygonOf({CPointD(105, 130), CPointD(140, 130), CPointD(140, 165), CPointD(105, 165)}),
        benchPolygonOf(benchRing(185, 155, 20, 20, 8, 0))};
    for (CElement* e : outlines) {
        e->SetColor(1);
        doc->GetEleList()->AddTail(e);
        selection.AddMember(e);
    }
    CTBValues_Fill_Fill bar;
    bar.Angle = 30;
    CBenchSources cmd(&bar, FALSE);
    cmd.m_pSource = &selection;
    cmd.m_entry.SetPoint(CPointD(221, 150));
    cmd.m_exit.SetPoint(CPointD(79, 150));
    CStitch_Fill_Fill* s = new CStitch_Fill_Fill;
    s->TakeSources(&cmd);
    selection.RemoveAllMembers();
    *dragged = outlines[0];
    return s;
}

std::vector<CPointD> wave(double x0, double y, double length, double amplitude, int n)
{
    std::vector<CPointD> p;
    for (int i = 0; i < n; i++) {
        const double t = (double)i / (n - 1);
        p.push_back(CPointD(x0 + t * length, y + amplitude * std::sin(2 * kPi * t)));
    }
    return p;
}

// A column 100 mm long and 13 to 15 mm wide between two rails waving once, with five guide lines.
CStitch* buildColumn(CBenchDoc* doc, CElement** dragged)
{
    const std::vector<CPointD> a = wave(100, 143, 100, 2.8, 20), b = wave(100, 157, 100, 3.5, 20);
    CSelectedGroup selection;
    std::vector<CElement*> rails = {new CPly(benchKnotArray(a), (int)a.size()),
                                    new CPly(benchKnotArray(b), (int)b.size())};
    for (CElement* e : rails) {
        e->SetColor(1);
        doc->GetEleList()->AddTail(e);
        selection.AddMember(e);
    }
    CTBValues_Radial_2Lines bar;
    CBenchSources cmd(&bar, TRUE);
    cmd.m_pSource = &selection;
    cmd.m_entry.SetPoint(a.front());
    cmd.m_exit.SetPoint(b.back());
    CStitch_Radial_2Lines* s = new CStitch_Radial_2Lines;
    s->TakeSources(&cmd);
    selection.RemoveAllMembers();
    CDudList* guides = new CDudList;
    for (int i = 1; i <= 5; i++) {
        const size_t k = (size_t)i * (a.size() - 1) / 6;
        CGuideLine* g = new CGuideLine(a[k], b[k]);
        // A guide line's parameter on a rail counts its knots.
        g->m_dFirstParam = g->m_dSecondParam = (double)k;
        guides->AddTail(g);
    }
    s->SetGuideLines(guides);
    *dragged = rails[0];
    return s;
}

// A stroke of one outline, with its stroke guide.
CStrike* stroke(const std::vector<CPointD>& outline)
{
    CStrike* s = new CStrike;
    s->AddMember(benchPolygonOf(outline));
    s->MakeStrokeGuide();
    return s;
}

// A letter-like glyph 12 mm high: an upright, a slanted stroke and a bar, each 1.6 mm wide.
CStdChar* glyph(BYTE code, double x)
{
    CStdChar* g = new CStdChar;
    g->m_nCharCode = code;
    g->AddMember(stroke({CPointD(-4, 0), CPointD(-2.4, 0), CPointD(-2.4, 12), CPointD(-4, 12)}));
    g->AddMember(stroke({CPointD(-2.4, 12), CPointD(-0.8, 12), CPointD(4, 0), CPointD(2.4, 0)}));
    g->AddMember(stroke({CPointD(-2.4, 5), CPointD(3, 5), CPointD(2.4, 6.6), CPointD(-2.4, 6.6)}));
    g->ComputeBoundingBox();
    g->BuildBoxOutline();
    g->m_position = CPointD(x, 150);
    return g;
}

// A column lettering of ten characters in a row along y = 150 mm.
CStitch* buildLettering(CBenchDoc* doc, CElement** dragged)
{
    CEleRow* row = new CEleRow;
    for (int i = 0; i < 10; i++) {
        CEleChar* c = new CEleChar;
        c->SetStdChar(glyph((BYTE)('A' + i), 100 + 10.0 * i));
        c->RebuildOutline();
        c->UpdateEntryExit();
        row->AddMember(c);
        row->AppendCharBit(0);
    }
    doc->GetEleList()->AddTail(row);
    CStitch_Font_Column* s = new CStitch_Font_Column;
    s->BorderType = 0;
    s->SetColor(1);
    CDudList* sources = new CDudList;
    sources->AddTail(row);
    s->SetAttachedList(sources);
    row->AttachObject(s);
    // The drag takes the slanted stroke of the fifth character.
    CEleGroup* character = (CEleGroup*)row->GetMemberList()->GetAtIndex(4);
    CEleGroup* piece = (CEleGroup*)character->GetMemberList()->GetAtIndex(1);
    *dragged = (CElement*)piece->GetMemberList()->GetAtIndex(0);
    return s;
}

// The knot command's commit of a drag: the copy with the knot moved takes the element's place
// among the object's sources and in the document, and the object is generated again.
bool commitKnot(BenchLive* live, CPointD p)
{
    CElement* old = live->dragged;
    CElement* copy = old->Clone(NULL);
    if (copy == NULL)
        return false;
    copy->DeleteAttachedList();
    copy->CopyBaseFields(*old);
    copy->SetKnot(live->knot, p);
    CStitch* stitch = live->object;
    if (CDudList* sources = stitch->GetAttachedList())
        while (sources->ReplaceElement(old, copy) != NULL) {
        }
    if (CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitch))
        if (radial->GetGuideLines() != NULL && !radial->GetGuideLines()->IsEmpty())
            radial->UpdateGuideLines();
    copy->AttachObject(stitch);
    const bool generated = stitch->Generate() != FALSE;
    stitch->ComputeBoundingBox();
    live->doc->GetEleList()->ReplaceElement(old, copy);
    old->DeleteAttachedList();
    delete old;
    live->dragged = copy;
    return generated;
}

// The lettering's piece is a member of its character: the knot moves in place, and the
// lettering regenerates (as the per-letter edits leave it).
bool moveLetteringKnot(BenchLive* live, CPointD p)
{
    live->dragged->SetKnot(live->knot, p);
    live->dragged->ComputeBoundingBox();
    CStitch_Font* font = (CStitch_Font*)live->object;
    const bool generated = font->Regenerate(NULL) != FALSE;
    font->ComputeBoundingBox();
    return generated;
}

} // namespace

BenchLive* benchLiveCreate(CBenchDoc* doc, int kind)
{
    BenchLive* live = new BenchLive{doc, nullptr, nullptr, 0, CPointD(0, 0), kind == kBenchLiveLettering};
    live->object = kind == kBenchLiveFill     ? buildFill(doc, &live->dragged)
                   : kind == kBenchLiveColumn ? buildColumn(doc, &live->dragged)
                                              : buildLettering(doc, &live->dragged);
    live->object->SetColor(1);
    doc->GetStiList()->AddTail(live->object);
    live->knot = kind == kBenchLiveColumn ? 10 : 1;
    int n = 0;
    CPointD* knots = live->dragged->GetKnots(&n);
    if (knots != nullptr && live->knot < n)
        live->home = knots[live->knot];
    delete[] knots;
    const BOOL generated =
        live->lettering ? ((CStitch_Font*)live->object)->Regenerate(NULL) : live->object->Generate();
    if (!generated) {
        delete live;
        return nullptr;
    }
    return live;
}

void benchLiveDestroy(BenchLive* live)
{
    delete live;
}

int benchLiveMove(BenchLive* live, int step)
{
    const double a = 2 * kPi * step / kBenchLiveMoves;
    // Along a 3 mm circle that starts at the knot's first place.
    const CPointD p(live->home.x + 3 * (std::cos(a) - 1), live->home.y + 3 * std::sin(a));
    return (live->lettering ? moveLetteringKnot(live, p) : commitKnot(live, p)) ? 1 : 0;
}

uint64_t benchLiveChecksum(BenchLive* live, int* points)
{
    CDudList one;
    one.AddTail(live->object);
    const uint64_t sum = benchPointsChecksum(&one, points);
    one.RemoveAll();
    return sum;
}
