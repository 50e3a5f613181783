// The stitch class of each engine object kind: every row of the kind table, the manual length of
// the manual objects, and the kinds that make nothing.
#include "files/convstitch/convstitch.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/records.h"
#include "files/convrecord.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace
{

TEST(ConvStitch, EachKindMakesItsClass)
{
    struct Case {
        std::initializer_list<int> kinds;
        CRuntimeClass* cls;
        int family, type;
    } cases[] = {
        {{2002, 2003}, RUNTIME_CLASS(CStitch_Fill_Fill), 1010, 1011},
        {{2004}, RUNTIME_CLASS(CStitch_Fill_PatternFill), 1010, 1015},
        {{2005, 2006}, RUNTIME_CLASS(CStitch_Fill_Column), 1010, 1013},
        {{2012, 2013, 2014}, RUNTIME_CLASS(CStitch_Fill_ColumnBleeds), 1010, 1014},
        {{2015, 2016, 2017}, RUNTIME_CLASS(CStitch_Fill_FillBleeds), 1010, 1012},
        {{2018, 2022}, RUNTIME_CLASS(CStitch_Radial_2Lines), 1030, 1032},
        {{2019, 2020, 2021}, RUNTIME_CLASS(CStitch_Radial_BleedsSatin), 1030, 1034},
        {{2023, 2024, 2025}, RUNTIME_CLASS(CStitch_Radial_BleedsFill), 1030, 1033},
        {{2027}, RUNTIME_CLASS(CStitch_Radial_Line), 1030, 1031},
        {{2033}, RUNTIME_CLASS(CStitch_Line_EType), 1050, 1054},
        {{2034, 2082}, RUNTIME_CLASS(CStitch_Line_Walk), 1050, 1051},
        {{2035}, RUNTIME_CLASS(CStitch_Line_Double), 1050, 1052},
        {{2036}, RUNTIME_CLASS(CStitch_Line_Bean), 1050, 1053},
        {{2042}, RUNTIME_CLASS(CStitch_Fill_Melco), 1010, 1017},
        {{2054}, RUNTIME_CLASS(CStitch_Manual_Jump), 1000, 1002},
        {{2040, 2007, 2008, 2009, 2010, 2011, 2026, 2037, 2038, 2039, 2041, 2088},
         RUNTIME_CLASS(CStitch_Manual_Normal),
         1000,
         1001},
    };
    for (const Case& c : cases)
        for (int kind : c.kinds) {
            SCOPED_TRACE(kind);
            CStitch* s = convNewStitchForKind(kind);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->GetRuntimeClass(), c.cls);
            EXPECT_EQ(s->GetFamily(), c.family);
            EXPECT_EQ(s->GetType(), c.type);
            if (c.cls == RUNTIME_CLASS(CStitch_Manual_Normal)) {
                EXPECT_EQ(((CStitch_Manual*)s)->GetManualLength(), 4.0);
            }
            delete s;
        }
}

TEST(ConvStitch, KindsWithoutAClassMakeNothing)
{
    // 2083-2086 are rewritten by the object conversion before they reach the table.
    for (int kind : {0, -1, 2001, 2028, 2043, 2044, 2053, 2083, 2084, 2085, 2086, 2087, 2089, 2090})
        EXPECT_EQ(convNewStitchForKind(kind), nullptr) << kind;
}

} // namespace

namespace
{

// An engine object whose reference nodes are paths of the given types and points (x, y pairs in
// engine units); freed with its nodes.
struct RefObject {
    EngObject* object = objNew();
    void add(int type, std::vector<float> xy)
    {
        std::vector<PathPoint> pts;
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            PathPoint p{};
            p.x = xy[i];
            p.y = xy[i + 1];
            pts.push_back(p);
        }
        if (object->refNodes == nullptr)
            object->refNodes = listNew(nullptr);
        listAppend(object->refNodes, nodeNewFromPoints(pts.data(), (int)pts.size(), type, 0));
    }
    ~RefObject() { objFree(object); }
};

void expectPoint(CPointD got, double x, double y)
{
    EXPECT_NEAR(got.x, x, 1e-6);
    EXPECT_NEAR(got.y, y, 1e-6);
}

struct ConvReference : ::testing::Test {
    DesignRecord* record = nullptr;
    void SetUp() override
    {
        record = convNewDesignRecord(300, 100, 20, 20);
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override { designFree(record); }
};

TEST_F(ConvReference, EntryExitAndGuideLinesOfARadial)
{
    RefObject o;
    o.add(1001, {10, 20, 99, 99});
    o.add(1002, {30, 40});
    o.add(1003, {0, 0, 10, 0, 20, 100, 30, 100, 50, 50});
    CStitch_Radial_2Lines radial;
    ASSERT_EQ(convReadReferencePaths(record, &radial, o.object), 1);
    expectPoint(radial.Entry().GetPoint(), 1, 8);
    expectPoint(radial.Exit().GetPoint(), 3, 6);
    CDudList* guides = radial.GetGuideLines();
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->GetCount(), 2); // the odd fifth point makes no line
    POSITION pos = guides->GetHeadPosition();
    for (std::vector<double> w : {std::vector<double>{0, 10, 1, 10}, std::vector<double>{2, 0, 3, 0}}) {
        CElement* g = (CElement*)guides->GetNext(pos);
        ASSERT_EQ(g->GetRuntimeClass(), RUNTIME_CLASS(CGuideLine));
        expectPoint(g->GetFirstPoint(), w[0], w[1]);
        expectPoint(g->GetLastPoint(), w[2], w[3]);
    }

    // Guide paths give nothing to other families.
    CStitch_Fill_Fill fill;
    ASSERT_EQ(convReadReferencePaths(record, &fill, o.object), 1);
    expectPoint(fill.Entry().GetPoint(), 1, 8);
}

TEST_F(ConvReference, ManualWithoutReferencesUsesItsEnds)
{
    CPointD* pts = new CPointD[3]{CPointD(1, 2), CPointD(5, 5), CPointD(7, 8)};
    CStitch_Manual_Normal manual(pts, 3);
    RefObject none;
    if (none.object->refNodes != nullptr) {
        listDestroy(none.object->refNodes, nullptr);
        none.object->refNodes = nullptr;
    }
    manual.Entry().SetPoint(CPointD(-1, -1));
    manual.Exit().SetPoint(CPointD(-1, -1));
    ASSERT_EQ(convReadReferencePaths(record, &manual, none.object), 1);
    expectPoint(manual.Entry().GetPoint(), 1, 2);
    expectPoint(manual.Exit().GetPoint(), 7, 8);

    // With an entry path the manual object takes only that.
    CPointD* pts2 = new CPointD[2]{CPointD(1, 2), CPointD(7, 8)};
    CStitch_Manual_Normal second(pts2, 2);
    second.Exit().SetPoint(CPointD(-1, -1));
    RefObject entry;
    entry.add(1001, {100, 100});
    ASSERT_EQ(convReadReferencePaths(record, &second, entry.object), 1);
    expectPoint(second.Entry().GetPoint(), 10, 0);
    expectPoint(second.Exit().GetPoint(), -1, -1);

    EXPECT_EQ(convReadReferencePaths(nullptr, &second, entry.object), 0);
    EXPECT_EQ(convReadReferencePaths(record, nullptr, entry.object), 0);
    EXPECT_EQ(convReadReferencePaths(record, &second, nullptr), 0);
}

} // namespace
