// Helpers of the tests of the fill kinds and special stitches: a region to fill, objects made as
// the automatic command makes them, and patterns.
#pragma once

#include "stitches/tests/sources_fixture.h"
#include <cmath>

#include <gtest/gtest.h>

#include "elements/elegroup.h"
#include "engine/records/path.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "stitch_fixture.h"
#include "stitches/fillvariants.h"
#include "stitches/tbvalues.h"

// A w x h mm rectangle at (x0, y0), possibly with a square hole, as the command's selection.
struct Region {
    CSelectedGroup selection;
    explicit Region(double w = 40, double h = 30, double x0 = 0, double y0 = 0, double hole = 0)
    {
        CPlygon* outer = new CPlygon(
            knots({CPointD(x0, y0), CPointD(x0 + w, y0), CPointD(x0 + w, y0 + h), CPointD(x0, y0 + h)}), 4);
        selection.AddMember(outer);
        if (hole > 0)
            selection.AddMember(square(x0 + (w - hole) / 2, y0 + (h - hole) / 2, hole));
    }
    ~Region()
    {
        CDudList* m = selection.GetMemberList();
        while (m != NULL && !m->IsEmpty())
            delete m->RemoveHead();
    }
    CElement* outer() { return (CElement*)selection.GetMemberList()->GetHead(); }
};

// A new object of T made from the outline (or selection) and the bar as the automatic command
// makes it.
template <typename T> T* madeOn(CElement* outline, CTBValues* bar, CPointD entry, CPointD exit)
{
    TestSources cmd(bar);
    cmd.m_pSource = outline;
    cmd.m_entry.SetPoint(entry);
    cmd.m_exit.SetPoint(exit);
    T* s = new T;
    s->TakeSources(&cmd);
    return s;
}

// A new object of T made from the region and the bar as the automatic command makes it.
template <typename T> T* madeFrom(Region& region, CTBValues* bar, CPointD entry, CPointD exit)
{
    return madeOn<T>(&region.selection, bar, entry, exit);
}

// A motif polyline of the colour: a small zigzag (or none for n = 0).
inline CPly* motifLine(int colour, int n, double x0 = 0)
{
    CPly* p = new CPly;
    if (n > 0) {
        CPointD* k = new CPointD[n];
        for (int i = 0; i < n; i++)
            k[i] = CPointD(x0 + i * 1.0, (i % 2) * 1.0);
        p->SetKnots(n, k);
    }
    p->SetColor(colour);
    return p;
}

// A motif fill of the region from (0, 0) to (40, 30) with the motif's polylines.
inline CStitch_Fill_Motif* motifFill(Region& region, std::initializer_list<CPly*> elements)
{
    CTBValues_Fill_Motif bar;
    CStitch_Fill_Motif* m = madeFrom<CStitch_Fill_Motif>(region, &bar, CPointD(0, 0), CPointD(40, 30));
    CDudList* list = new CDudList;
    for (CPly* e : elements)
        list->AddTail(e);
    m->SetMotifElements(list);
    return m;
}

inline int leadingUnderlayOf(CStitch* s)
{
    int n = 0;
    while (n < s->CPly::GetKnotCount() && (s->GetAttribute(n) & STI_ATTR_UNDERLAY) != 0)
        n++;
    return n;
}

inline bool samePoint(CPointD a, CPointD b, double eps = 1e-9)
{
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

// The stored head of a stitch object without knots: class, knot count, element fields, the stitch
// base.
inline ByteWriter head(const char* name, int family, int type, unsigned flag = 0, unsigned endMode = 0)
{
    ByteWriter w;
    w.newClass(name).dword(0).elementFields();
    stitchFields(w, family, type, CPointD(0, 0), CPointD(0, 0), {}, flag, endMode);
    return w;
}

// The object the bytes load, when it is a T (null otherwise, and then nothing is kept).
template <typename T> T* loadAs(const Bytes& b, CRuntimeClass* cls)
{
    CObject* o = NULL;
    EXPECT_EQ(loadCause(b, [&](CArchive& ar) { ar >> o; }), -1);
    T* t = o != NULL && o->IsKindOf(cls) ? (T*)o : NULL;
    if (t == NULL)
        delete o;
    return t;
}
