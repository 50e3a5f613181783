// Strokes: guide lines paired from the rails at every stroke size, the defaults, copies that keep
// their stroke guide on their own rails, sorting, and the stored form.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "lettering_fixture.h"

namespace
{
// Two parallel horizontal rails of the given length, `gap` apart, with n knots each.
CStrike* columnOf(double length, double gap, int n = 5)
{
    CPointD* a = new CPointD[n];
    CPointD* b = new CPointD[n];
    for (int i = 0; i < n; i++) {
        a[i].Set(length * i / (n - 1), 0);
        b[i].Set(length * i / (n - 1), gap);
    }
    CStrike* s = new CStrike;
    s->AddMember(new CPly(a, n));
    s->AddMember(new CPly(b, n));
    return s;
}

CGuideLine* guideAt(CStrike* s, int i)
{
    return (CGuideLine*)s->GetGuideLines()->GetAtIndex(i);
}

std::vector<std::pair<double, double>> paramsOf(CStrike* s)
{
    std::vector<std::pair<double, double>> v;
    for (int i = 0; s->GetGuideLines() != NULL && i < s->GetGuideLines()->GetCount(); i++)
        v.push_back({guideAt(s, i)->m_dFirstParam, guideAt(s, i)->m_dSecondParam});
    return v;
}

// An engine node of the path: the points with their mark flags.
PathNode* nodeOf(int type, std::initializer_list<PathPoint> points)
{
    std::vector<PathPoint> v(points);
    return nodeNewFromPoints(v.data(), (int)v.size(), type, 0);
}

CGuideLine* guideOf(double first, double second)
{
    CGuideLine* g = new CGuideLine;
    g->m_dFirstParam = first;
    g->m_dSecondParam = second;
    return g;
}
} // namespace

TEST(StrikePairing, ScaleBySize)
{
    struct Case {
        double size, scale;
    } cases[] = {{10, 12}, {40, 4}, {5, 16}, {150, 1}, {120, 1}, {119.9, 4}, {30, 4}, {7.5, 16}, {0, 16}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CStrike::PairingScale(c.size), c.scale) << c.size;
}

TEST_F(LetteringTest, GuideLinesFromRailsOfEverySize)
{
    for (double size : {10.0, 40.0, 5.0, 150.0}) {
        CStrike* s = columnOf(size, size / 5);
        EXPECT_EQ(s->ComputeGuideLines(), 1) << size;
        std::vector<std::pair<double, double>> p = paramsOf(s);
        ASSERT_GE(p.size(), 2u) << size;
        for (size_t i = 0; i < p.size(); i++) {
            EXPECT_GE(p[i].first, 0.0);
            EXPECT_LE(p[i].first, 4.0);
            EXPECT_GE(p[i].second, 0.0);
            EXPECT_LE(p[i].second, 4.0);
            if (i > 0) {
                EXPECT_LE(p[i - 1].first, p[i].first) << size;
            }
            // Straight rails: every guide line runs straight across.
            EXPECT_NEAR(p[i].first, p[i].second, 0.05) << size;
        }
        // The lines run from end to end of the column.
        EXPECT_NEAR(p.front().first, 0.0, 0.05) << size;
        EXPECT_NEAR(p.back().first, 4.0, 0.05) << size;

        // Built guide lines are new two-knot lines on the rails.
        CDudList* built = s->BuildGuideLines();
        ASSERT_NE(built, (CDudList*)NULL);
        ASSERT_EQ(built->GetCount(), (int)p.size());
        CGuideLine* first = (CGuideLine*)built->GetHead();
        EXPECT_NE(first, guideAt(s, 0));
        ASSERT_EQ(first->CPly::GetKnotCount(), 2);
        expectPoint(first->GetKnotArray()[0], memberAt(s, 0)->PointAtParam(p[0].first).x, 0);
        expectPoint(first->GetKnotArray()[1], memberAt(s, 1)->PointAtParam(p[0].second).x, size / 5);
        built->DeleteAll();
        delete built;
        delete s;
    }
}

TEST_F(LetteringTest, GuideLinesWithoutPairing)
{
    // A rail without knots cannot be paired: the default guide lines, the middle one at half the
    // knot counts, the last only when both rails have more than one knot.
    CStrike* s = new CStrike;
    s->AddMember(new CPly);
    s->AddMember(plyOf({CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), CPointD(3, 0), CPointD(4, 0),
                        CPointD(5, 0), CPointD(6, 0)}));
    EXPECT_EQ(s->ComputeGuideLines(), 0);
    EXPECT_EQ(paramsOf(s), (std::vector<std::pair<double, double>>{{0, 0}, {0, 3.5}}));
    // An earlier list stays when the pairing fails.
    s->SetGuideLines(new CDudList);
    s->GetGuideLines()->AddTail(guideOf(0.25, 0.75));
    EXPECT_EQ(s->ComputeGuideLines(), 1);
    EXPECT_EQ(paramsOf(s), (std::vector<std::pair<double, double>>{{0.25, 0.75}}));
    delete s;

    // Without members there is nothing to pair or to build from.
    CStrike empty;
    EXPECT_EQ(empty.ComputeGuideLines(), 0);
    EXPECT_EQ(empty.GetGuideLines(), (CDudList*)NULL);
    EXPECT_EQ(empty.BuildGuideLines(), (CDudList*)NULL);
    empty.MakeStrokeGuide();
    empty.MakeDefaultGuideLines();
    EXPECT_EQ(empty.GetStrokeGuide(), (CGuideLine*)NULL);
    EXPECT_EQ(empty.GetGuideLines(), (CDudList*)NULL);
}

TEST_F(LetteringTest, BuildGuideLinesKeepsAnEmptyList)
{
    CStrike* s = columnOf(10, 2);
    s->SetGuideLines(new CDudList);
    CDudList* built = s->BuildGuideLines();
    ASSERT_NE(built, (CDudList*)NULL);
    EXPECT_TRUE(built->IsEmpty());
    EXPECT_TRUE(s->GetGuideLines()->IsEmpty());
    delete built;
    delete s;
}

TEST_F(LetteringTest, DefaultGuideLinesAndStrokeGuide)
{
    CStrike* s = new CStrike;
    CPly* a = plyOf({CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), CPointD(3, 0), CPointD(4, 0)});
    CPly* b = plyOf({CPointD(0, 1), CPointD(1, 1), CPointD(2, 1), CPointD(3, 1), CPointD(4, 1), CPointD(5, 1),
                     CPointD(6, 1)});
    s->AddMember(a);
    s->AddMember(b);
    s->MakeDefaultGuideLines();
    EXPECT_EQ(paramsOf(s), (std::vector<std::pair<double, double>>{{0, 0}, {4, 6}}));
    CDudList* sources = guideAt(s, 1)->GetAttachedList();
    ASSERT_NE(sources, (CDudList*)NULL);
    EXPECT_EQ(sources->GetHead(), a);
    EXPECT_EQ(sources->GetTail(), b);

    s->MakeStrokeGuide();
    CGuideLine* g = s->GetStrokeGuide();
    ASSERT_NE(g, (CGuideLine*)NULL);
    EXPECT_EQ(g->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(g->GetAttachedList()->GetHead(), a);
    EXPECT_EQ(g->m_dFirstParam, 0.0);
    EXPECT_EQ(g->m_dSecondParam, 4.0);
    delete s;
}

TEST_F(LetteringTest, SortGuideLines)
{
    CStrike s;
    s.SetGuideLines(new CDudList);
    for (double t : {3.0, 1.0, 2.0, 1.0})
        s.GetGuideLines()->AddTail(guideOf(t, 10 * t));
    s.SortGuideLines();
    EXPECT_EQ(paramsOf(&s), (std::vector<std::pair<double, double>>{{1, 10}, {1, 10}, {2, 20}, {3, 30}}));
}

TEST_F(LetteringTest, CloneRefersToItsOwnRails)
{
    CStrike* s = columnOf(10, 2);
    s->MakeStrokeGuide();
    CElement* outside = plyOf({CPointD(50, 50), CPointD(60, 60)});
    s->GetStrokeGuide()->AttachObject(outside); // an entry that is no member stays as it is
    s->ComputeGuideLines();
    guideAt(s, 0)->AttachObject(memberAt(s, 0));
    memberAt(s, 1)->AttachObject(outside);
    s->AttachObject(outside);

    CStrike* copy = (CStrike*)s->Clone(NULL);
    ASSERT_NE(copy->GetStrokeGuide(), (CGuideLine*)NULL);
    EXPECT_NE(copy->GetStrokeGuide(), s->GetStrokeGuide());
    CDudList* sources = copy->GetStrokeGuide()->GetAttachedList();
    ASSERT_EQ(sources->GetCount(), 2);
    EXPECT_EQ(sources->GetHead(), memberAt(copy, 0));
    EXPECT_EQ(sources->GetTail(), outside);
    EXPECT_EQ(s->GetStrokeGuide()->GetAttachedList()->GetHead(), memberAt(s, 0));
    EXPECT_EQ(paramsOf(copy), paramsOf(s));
    EXPECT_NE(copy->GetGuideLines()->GetHead(), s->GetGuideLines()->GetHead());
    EXPECT_EQ(guideAt(copy, 0)->GetAttachedList(), (CDudList*)NULL);
    EXPECT_EQ(memberAt(copy, 1)->GetAttachedList(), (CDudList*)NULL);
    EXPECT_EQ(copy->GetAttachedList(), (CDudList*)NULL);
    delete copy;
    delete s;
    delete outside;
}

TEST_F(LetteringTest, StrikeStoredForm)
{
    CStrike* s = new CStrike;
    s->AddMember(plyOf({CPointD(0, 0), CPointD(1, 0)}));
    s->SetGuideLines(new CDudList);
    s->GetGuideLines()->AddTail(guideOf(0.5, 0.25));
    Bytes got;
    CStrike* back = roundTrip(s, &got);

    // Stroke guide, guide-line list, then the group form (member list, element fields).
    ByteWriter want;
    want.newClass("CStrike").word(0);
    want.newClass("CDudList").word(1).newClass("CGuideLine").dword(0).elementFields(4, 0, 240);
    stitchFields(want, STI_UNSET, STI_UNSET, CPointD(0, 0), CPointD(0, 0), {}).dbl(0.5).dbl(0.25);
    classRef(want, 3).word(1).newClass("CPly");
    plyFields(want, {CPointD(0, 0), CPointD(1, 0)}, 0);
    boxedFields(want, 10, 0, 0, 1, 0);
    EXPECT_EQ(got, want.b);
    ASSERT_NE(back, (CStrike*)NULL);
    EXPECT_EQ(paramsOf(back), paramsOf(s));
    EXPECT_EQ(back->GetMemberCount(), 1);
    Bytes again = storeBytes([&](CArchive& ar) { ar << (CObject*)back; });
    EXPECT_EQ(again, want.b);
    delete back;
    delete s;

    // A guide-line list holding anything but guide lines, or a stroke guide of another class.
    ByteWriter wrongLine;
    wrongLine.newClass("CStrike").word(0).newClass("CDudList").word(1).newClass("CPly");
    plyFields(wrongLine, {CPointD(0, 0), CPointD(1, 0)}, 0);
    classRef(wrongLine, 3).word(0).elementFields();
    CObject* loaded = NULL;
    EXPECT_EQ(loadCause(wrongLine.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass);
    ByteWriter nullLine;
    nullLine.newClass("CStrike").word(0).newClass("CDudList").word(1).word(0);
    classRef(nullLine, 3).word(0).elementFields();
    EXPECT_EQ(loadCause(nullLine.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass);
    ByteWriter wrongGuide;
    wrongGuide.newClass("CStrike").newClass("CPly");
    plyFields(wrongGuide, {CPointD(0, 0), CPointD(1, 0)}, 0);
    wrongGuide.word(0).newClass("CDudList").word(0).elementFields();
    EXPECT_EQ(loadCause(wrongGuide.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass);
}

TEST_F(LetteringTest, BuildFromOutlines)
{
    const uint8_t end = 0x10; // column-end mark
    struct Case {
        const char* name;
        PathNode* a;
        PathNode* b;
    } cases[] = {
        // Two rails given apart.
        {"two outlines", nodeOf(1005, {{0, 0, 0, 0}, {5, 0, 0, 0}, {10, 0, 0, 0}}),
         nodeOf(1005, {{0, 2, 0, 0}, {5, 2, 0, 0}, {10, 2, 0, 0}})},
        // One closed outline split at its four column ends: the bottom and the top side.
        {"one marked outline",
         nodeOf(1006, {{0, 0, 0, end}, {10, 0, 0, end}, {10, 2, 0, end}, {0, 2, 0, end}}), NULL},
    };
    for (const Case& c : cases) {
        CStrike* s = new CStrike;
        s->SetGuideLines(new CDudList); // replaced
        s->BuildFromOutlines(c.a, c.b);
        ASSERT_EQ(s->GetMemberCount(), 2) << c.name;
        CElement* rail1 = memberAt(s, 0);
        CElement* rail2 = memberAt(s, 1);
        EXPECT_FALSE(rail1->IsKindOf(RUNTIME_CLASS(CPlygon))) << c.name;
        EXPECT_FALSE(rail2->IsKindOf(RUNTIME_CLASS(CPlygon))) << c.name;
        // Both rails run the same way, left to right.
        expectPoint(rail1->GetFirstPoint(), 0, 0);
        expectPoint(rail2->GetFirstPoint(), 0, 2);
        expectPoint(rail2->GetLastPoint(), 10, 2);
        ASSERT_NE(s->GetGuideLines(), (CDudList*)NULL) << c.name;
        ASSERT_GE(s->GetGuideLines()->GetCount(), 2) << c.name;
        for (int i = 0; i < s->GetGuideLines()->GetCount(); i++) {
            CGuideLine* g = guideAt(s, i);
            ASSERT_EQ(g->CPly::GetKnotCount(), 2);
            // Straight across the column, the knots on the rails at the parameters.
            CPointD e = g->GetKnotArray()[0], f = g->GetKnotArray()[1];
            EXPECT_NEAR(e.y, 0, 1e-4) << c.name;
            EXPECT_NEAR(f.y, 2, 1e-4) << c.name;
            EXPECT_NEAR(e.x, f.x, 0.05) << c.name;
            EXPECT_NEAR(rail1->PointAtParam(g->m_dFirstParam).x, e.x, 1e-4) << c.name;
            EXPECT_NEAR(rail2->PointAtParam(g->m_dSecondParam).x, f.x, 1e-4) << c.name;
        }
        nodeFree(c.a);
        nodeFree(c.b);
        delete s;
    }

    // Nothing to build from: no node, or an outline without column ends. An earlier list goes.
    CStrike s;
    s.SetGuideLines(new CDudList);
    s.BuildFromOutlines(NULL, NULL);
    EXPECT_EQ(s.GetGuideLines(), (CDudList*)NULL);
    EXPECT_EQ(s.GetMemberCount(), 0);
    PathNode* unmarked = nodeOf(1006, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 2, 0, 0}, {0, 2, 0, 0}});
    s.BuildFromOutlines(unmarked, NULL);
    EXPECT_EQ(s.GetGuideLines(), (CDudList*)NULL);
    EXPECT_EQ(s.GetMemberCount(), 0);
    nodeFree(unmarked);
}

TEST_F(LetteringTest, GuideLinesWhereRailsMeet)
{
    // Two rails that start at one point: the line of no length there is moved 0.05 inside.
    PathNode* a = nodeOf(1005, {{0, 0, 0, 0}, {10, 2, 0, 0}});
    PathNode* b = nodeOf(1005, {{0, 0, 0, 0}, {10, -2, 0, 0}});
    CStrike s;
    s.BuildFromOutlines(a, b);
    ASSERT_NE(s.GetGuideLines(), (CDudList*)NULL);
    ASSERT_FALSE(s.GetGuideLines()->IsEmpty());
    std::vector<std::pair<double, double>> p = paramsOf(&s);
    EXPECT_NEAR(p.front().first, 0.05, 1e-9);
    EXPECT_NEAR(p.front().second, 0.05, 1e-9);
    nodeFree(a);
    nodeFree(b);

    // Meeting at the ends of both rails: pulled back from the ends.
    a = nodeOf(1005, {{0, 2, 0, 0}, {10, 0, 0, 0}});
    b = nodeOf(1005, {{0, -2, 0, 0}, {10, 0, 0, 0}});
    CStrike t;
    t.BuildFromOutlines(a, b);
    ASSERT_NE(t.GetGuideLines(), (CDudList*)NULL);
    ASSERT_FALSE(t.GetGuideLines()->IsEmpty());
    p = paramsOf(&t);
    EXPECT_NEAR(p.back().first, 0.95, 1e-9);
    EXPECT_NEAR(p.back().second, 0.95, 1e-9);
    nodeFree(a);
    nodeFree(b);
}

TEST_F(LetteringTest, RailsFromPaths)
{
    // An open side whose ends lie closer than sqrt(0.05) counts as closed; a closed second rail
    // is reversed.
    const PathPoint ring1[] = {{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 4, 0, 0}, {0.1f, 0.1f, 0, 0}};
    const PathPoint ring2[] = {{1, 1, 0, 0}, {3, 1, 0, 0}, {3, 3, 0, 0}};
    Path* p1 = pathFromPoints(ring1, 4, 1005, 0);
    Path* p2 = pathFromPoints(ring2, 3, 1006, 0);
    CStrike s;
    EXPECT_EQ(s.AddRailsFromPaths(p1, p2), 1);
    ASSERT_EQ(s.GetMemberCount(), 2);
    EXPECT_TRUE(memberAt(&s, 0)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_TRUE(memberAt(&s, 1)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    CPly* second = (CPly*)memberAt(&s, 1);
    ASSERT_EQ(second->GetKnotCount(), 3);
    expectPoint(second->GetKnotArray()[0], 3, 3); // walked the other way round
    expectPoint(((CPly*)memberAt(&s, 0))->GetKnotArray()[0], 0, 0);
    EXPECT_EQ(s.AddRailsFromPaths(p1, NULL), -1);
    EXPECT_EQ(s.AddRailsFromPaths(NULL, p2), -1);
    EXPECT_EQ(s.GetMemberCount(), 2);
    pathFree(p1);
    pathFree(p2);
}
