/*
 * Tests the editor's own element classes: how they draw, how they are hit, copied and converted,
 * and how they pass through an archive. Drawing is checked without a screen: contextOn points a
 * PatDrawContext at a RecordingDevice, DrawInEditor calls it, and the test reads back the figures
 * and the pens they were drawn with. Conversion runs both ways, from plain elements to editor ones
 * and, for saving, back. Class registration happens once in a static object, since archives create
 * elements by name.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elements/compound.h"
#include "elements/elementclasses.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"
#include "platform/mfc/tests/archive_fixture.h"

namespace
{
const uint32_t kBlue = 0x00FF0000, kRed = 0x000000FF;

bool samePoint(CPointD p, double x, double y)
{
    return p.x == x && p.y == y;
}

// A device that writes down what is drawn, with the pen each figure was drawn with.
class RecordingDevice : public PatDevice
{
public:
    // One drawing call. The meaning of points depends on what: Rectangle and Ellipse hold two
    // opposite corners of the box, Arc holds those corners and then its start and end, the others
    // hold their vertices.
    struct Op {
        std::string what;
        uint32_t pen;
        std::vector<PatDevicePoint> points;
    };
    std::vector<Op> ops;
    // A stack: SelectPen pushes and RestorePen pops, so the last entry is the pen in force and a
    // size of 1 after drawing means that each selected pen was put back.
    std::vector<uint32_t> pens{0x00123456}; // the pen that was there before
    // brushes is the number of null brushes not yet restored, so it must be 0 again after drawing.
    int rop = 13, brushes = 0;

    int SetRop(int r) override
    {
        int old = rop;
        rop = r;
        return old;
    }
    void SelectPen(int, uint32_t rgb) override { pens.push_back(rgb); }
    void RestorePen() override { pens.pop_back(); }
    void SelectNullBrush() override { brushes++; }
    void RestoreBrush() override { brushes--; }
    void Polyline(const PatDevicePoint* p, int n) override { add("Polyline", p, n); }
    void Line(PatDevicePoint a, PatDevicePoint b) override
    {
        PatDevicePoint p[2] = {a, b};
        add("Line", p, 2);
    }
    void Polygon(const PatDevicePoint* p, int n) override { add("Polygon", p, n); }
    void Arc(int l, int t, int r, int b, PatDevicePoint s, PatDevicePoint e) override
    {
        PatDevicePoint p[4] = {{l, t}, {r, b}, s, e};
        add("Arc", p, 4);
    }
    void Ellipse(int l, int t, int r, int b) override
    {
        PatDevicePoint p[2] = {{l, t}, {r, b}};
        add("Ellipse", p, 2);
    }
    void Rectangle(int l, int t, int r, int b) override
    {
        PatDevicePoint p[2] = {{l, t}, {r, b}};
        add("Rectangle", p, 2);
    }
    int count(const std::string& what) const
    {
        int n = 0;
        for (const Op& o : ops)
            n += o.what == what;
        return n;
    }
    // The pointer goes into ops and is good only until the next figure is recorded, which may move
    // the vector's storage.
    const Op* first(const std::string& what) const
    {
        for (const Op& o : ops)
            if (o.what == what)
                return &o;
        return nullptr;
    }

private:
    void add(const char* what, const PatDevicePoint* p, int n)
    {
        // Pen and points are copied at the time of the call, so a later pen change or a reused
        // point buffer does not alter what was recorded.
        ops.push_back({what, pens.back(), std::vector<PatDevicePoint>(p, p + n)});
    }
};

// A context of scale 10 pixels per mm over a 20 mm tile at the origin.
PatDrawContext contextOn(RecordingDevice* dev, int marks)
{
    // y runs upwards in the tile and downwards on the device: the knot (2, 2) lands at x = 2 * 10
    // = 20 and y = (20 - 2) * 10 = 180.
    PatDrawContext ctx;
    ctx.Set(dev, marks, 0, 0, 1.0, 20.0, 20.0);
    ctx.scale = 10.0;
    return ctx;
}

struct Registered {
    Registered()
    {
        elementsRegisterClasses();
        patRegisterElementClasses();
    }
};
const Registered registered;
} // namespace

TEST(PatEditDrawing, DeviceMappingTruncatesAndSaturates)
{
    PatDrawContext ctx;
    ctx.Set(nullptr, 0, 5, 7, 2.0, 10.0, 10.0);
    ctx.scale = 1.0;
    PatDevicePoint p = ctx.ToDevice(1.75, 9.0);
    EXPECT_EQ(p.x, 8); // 5 + 3.5
    EXPECT_EQ(p.y, 9); // 7 + (10 - 9) * 2
    // Values past the int range stop at its ends. y is subtracted from the tile height, so -1e300
    // ends at INT_MAX and the infinity below at INT_MIN; NaN becomes 0.
    p = ctx.ToDevice(1e300, -1e300);
    EXPECT_EQ(p.x, INT_MAX);
    EXPECT_EQ(p.y, INT_MAX);
    p = ctx.ToDevice(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, INT_MIN);
}

TEST(PatEditDrawing, ClosedPolylineArrowAndMarks)
{
    // Two drawn sides and a closing one: the polyline call covers the two, and a separate Line
    // goes from (10, 10) back to (2, 2).
    CPointD k[] = {{2, 2}, {10, 2}, {10, 10}};
    CPatEditPly ply(k, 3);
    ply.SetKind(ply.GetKind() | ELEKIND_CLOSED);
    ply.SetSelected(TRUE);
    RecordingDevice dev;
    PatDrawContext ctx = contextOn(&dev, 1);
    ASSERT_TRUE(ply.DrawInEditor(&ctx, 13));
    EXPECT_EQ(dev.count("Polyline"), 1);
    ASSERT_EQ(dev.count("Line"), 1) << "the closing segment";
    // The arrow points along the closing segment, at the first knot (device (20, 180)).
    const RecordingDevice::Op* arrow = dev.first("Polygon");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->points[0].x, 20);
    EXPECT_EQ(arrow->points[0].y, 180);
    EXPECT_EQ(arrow->pen, kRed);
    // Knot squares with the pen that was there before.
    EXPECT_EQ(dev.count("Rectangle"), 3);
    EXPECT_EQ(dev.first("Rectangle")->pen, 0x00123456u);
    EXPECT_EQ(dev.pens.size(), 1u);
    EXPECT_EQ(dev.brushes, 0);
    EXPECT_EQ(dev.rop, 13);

    RecordingDevice plain;
    ctx = contextOn(&plain, 0);
    ASSERT_TRUE(ply.DrawInEditor(&ctx, 13));
    EXPECT_EQ(plain.count("Polygon"), 0);
    EXPECT_EQ(plain.count("Rectangle"), 0);

    CPatEditPly empty;
    RecordingDevice none;
    ctx = contextOn(&none, 1);
    EXPECT_FALSE(empty.DrawInEditor(&ctx, 13));
    EXPECT_TRUE(none.ops.empty());
}

TEST(PatEditDrawing, ColoursEllipsesAndCompounds)
{
    struct Case {
        UINT color;
        uint32_t pen;
    } colours[] = {{247, kBlue}, {240, kRed}, {0, kRed}};
    for (const Case& c : colours) {
        CPatEditPly line(CPointD(1, 1), CPointD(5, 5));
        line.SetColor(c.color);
        RecordingDevice dev;
        PatDrawContext ctx = contextOn(&dev, 0);
        line.DrawInEditor(&ctx, 13);
        ASSERT_EQ(dev.count("Polyline"), 1);
        EXPECT_EQ(dev.first("Polyline")->pen, c.pen) << c.color;
    }

    struct Turn {
        double angle;
        const char* drawn;
        int points;
    } turns[] = {{0.0, "Ellipse", 2}, {1.5707963, "Ellipse", 2}, {0.5, "Polygon", 72}};
    // The device's Ellipse takes only an upright box, so angle 0 and a quarter turn use it, while
    // 0.5 becomes a polygon of 72 points. 1.5707963 is slightly less than half of pi and still
    // counts as a quarter turn.
    for (const Turn& t : turns) {
        CPatEditEllipse e(CPointD(2, 2), CPointD(8, 5));
        e.SetAngle(t.angle);
        RecordingDevice dev;
        PatDrawContext ctx = contextOn(&dev, 0);
        ASSERT_TRUE(e.DrawInEditor(&ctx, 13));
        ASSERT_EQ(dev.ops.size(), 1u) << t.angle;
        EXPECT_EQ(dev.ops[0].what, t.drawn) << t.angle;
        EXPECT_EQ((int)dev.ops[0].points.size(), t.points) << t.angle;
    }

    // A compound: members in their own colours, the arrow red whatever the compound's colour.
    CPatEditCompound compound;
    compound.GetMembers()->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(5, 1)));
    compound.GetMembers()->AddTail(new CPatEditPly(CPointD(5, 1), CPointD(5, 5)));
    compound.SetColor(247);
    compound.SetSelected(TRUE);
    RecordingDevice dev;
    PatDrawContext ctx = contextOn(&dev, 1);
    ASSERT_TRUE(compound.DrawInEditor(&ctx, 13));
    EXPECT_EQ(dev.count("Polyline"), 2);
    EXPECT_EQ(dev.first("Polyline")->pen, kBlue);
    ASSERT_EQ(dev.count("Polygon"), 1);
    // 247 drew a line blue above, so a red arrow here cannot come from the compound's own colour.
    EXPECT_EQ(dev.first("Polygon")->pen, kRed);
    // Two members with two knots each: the shared point (5, 1) is marked once for each member.
    EXPECT_EQ(dev.count("Rectangle"), 4);
    EXPECT_EQ(dev.pens.size(), 1u);

    // Without members nothing is drawn.
    CPatEditCompound empty;
    RecordingDevice none;
    ctx = contextOn(&none, 1);
    EXPECT_FALSE(empty.DrawInEditor(&ctx, 13));
    EXPECT_TRUE(none.ops.empty());
    EXPECT_EQ(none.pens.size(), 1u);
}

TEST(PatEditDrawing, HugeAndNonFiniteKnotsDrawWithinTheIntRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    CPointD k[] = {{1e30, -1e30}, {inf, 0}, {std::nan(""), 1}};
    CPatEditPly ply(k, 3);
    RecordingDevice dev;
    PatDrawContext ctx = contextOn(&dev, 0);
    // No coordinate may leave the int range on conversion: 1e30 stops at INT_MAX, and the NaN knot
    // is drawn at x = 0 instead of being left out.
    ply.DrawInEditor(&ctx, 13);
    ASSERT_EQ(dev.count("Polyline"), 1);
    EXPECT_EQ(dev.first("Polyline")->points[0].x, INT_MAX);
    EXPECT_EQ(dev.first("Polyline")->points[2].x, 0);
}

TEST(PatEditHitTest, Segments)
{
    struct Case {
        std::vector<CPointD> knots;
        CPointD p;
        bool hit;
        const char* what;
    } cases[] = {
        {{{0, 0}, {10, 0}}, {5, 0.04}, true, "0.04 from a segment"},
        {{{0, 0}, {10, 0}}, {5, 0.06}, false, "0.06 from a segment"},
        {{{0, 0}, {10, 0}}, {10.04, 0}, false, "beyond the segment's end"},
        {{{0, 0}, {10, 0}, {10, 10}}, {10.04, 0}, true, "beyond one end, near the next segment"},
        {{{0, 0}, {0, 10}}, {0.04, 10}, true, "vertical, level with the end knot"},
        {{{0, 0}, {0, 10}}, {0.04, 10.01}, false, "vertical, above the end knot"},
    };
    // A hit needs the point within 0.05 of the line and level with the segment, end knots
    // included. (10.04, 0) is only 0.04 from the end knot (10, 0) but past it, so it misses until
    // a vertical segment starts at that knot.
    for (const Case& c : cases) {
        CPatEditPly ply(c.knots.data(), (int)c.knots.size());
        EXPECT_EQ(ply.HitTest(c.p, 0.05) != 0, c.hit) << c.what;
    }
    CPointD tri[] = {{0, 0}, {10, 0}, {10, 10}};
    CPatEditPly closed(tri, 3);
    // The point is about 0.02 from the diagonal between the last and first knots and about 5 from
    // both other sides, so only the closing segment can be hit.
    EXPECT_FALSE(closed.HitTest(CPointD(5, 5.03), 0.05));
    closed.SetKind(closed.GetKind() | ELEKIND_CLOSED);
    EXPECT_TRUE(closed.HitTest(CPointD(5, 5.03), 0.05)) << "the closing segment";
}

TEST(PatEditCompound, ClonesPointsAndMembers)
{
    CPatEditCompound* compound = new CPatEditCompound;
    compound->GetMembers()->AddTail(new CPatEditPly(CPointD(1, 2), CPointD(3, 4)));
    compound->GetMembers()->AddTail(new CPatEditCurve(CPointD(3, 4), CPointD(6, 7)));
    EXPECT_TRUE(samePoint(compound->GetFirstPoint(), 1, 2));
    std::unique_ptr<CElement> clone(compound->Clone(nullptr));
    ASSERT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CPatEditCompound)));
    // The original goes before the clone is looked at, so the checks below need members that
    // belong to the clone alone.
    delete compound;
    CDudList* members = static_cast<CPatEditCompound*>(clone.get())->GetMembers();
    ASSERT_EQ(members->GetCount(), 2);
    EXPECT_TRUE(samePoint(static_cast<CElement*>(members->GetHead())->GetFirstPoint(), 1, 2));
    EXPECT_TRUE(static_cast<CElement*>(members->GetTail())->IsKindOf(RUNTIME_CLASS(CPatEditCurve)));

    // The first point is asked of the first member; an arc there gives (-1, -1), the same pair
    // that a compound without members gives for its last point.
    CPatEditCompound arcFirst;
    arcFirst.GetMembers()->AddTail(new CPatEditArc(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0)));
    EXPECT_TRUE(samePoint(arcFirst.GetFirstPoint(), -1, -1));
    CPatEditCompound none;
    EXPECT_TRUE(samePoint(none.GetLastPoint(), -1, -1));
}

TEST(PatEditConvert, EverySourceClass)
{
    auto members = [](std::initializer_list<CElement*> es) {
        CDudList* l = new CDudList;
        for (CElement* e : es)
            l->AddTail(e);
        return l;
    };
    struct Case {
        // Owned by the table row: the converter leaves its argument alone, and the loop deletes it
        // after the check.
        CElement* source;
        CRuntimeClass* result; // null: none
        bool closed;
        // 0 leaves the members unchecked. The first compound has a rectangle that cannot be
        // converted, so it expects 1 of its 2 members.
        int memberCount;
    } cases[] = {
        {new CArc(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0)), RUNTIME_CLASS(CPatEditArc), false, 0},
        {new CPly(CPointD(0, 0), CPointD(1, 1)), RUNTIME_CLASS(CPatEditPly), false, 0},
        {new CCurve(CPointD(0, 0), CPointD(1, 1)), RUNTIME_CLASS(CPatEditCurve), false, 0},
        {new CEllipse(CPointD(0, 0), CPointD(2, 1)), RUNTIME_CLASS(CPatEditEllipse), true, 0},
        {new CPlygon(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0)), RUNTIME_CLASS(CPatEditPly), true, 0},
        {new CClsCurve(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0)), RUNTIME_CLASS(CPatEditCurve), true, 0},
        {new CCompound(members({new CPly(CPointD(0, 0), CPointD(1, 1)), new CRectD(0, 0, 1, 1)})),
         RUNTIME_CLASS(CPatEditCompound), false, 1},
        {new CClsCompound(members({new CCurve(CPointD(0, 0), CPointD(1, 1))})),
         RUNTIME_CLASS(CPatEditCompound), true, 1},
        {new CCompound(members({new CRectD(0, 0, 1, 1)})), nullptr, false, 0},
        {new CCompound, nullptr, false, 0},
        {new CRectD(0, 0, 1, 1), nullptr, false, 0},
        {new CPatEditPly(CPointD(0, 0), CPointD(1, 1)), RUNTIME_CLASS(CPatEditPly), false, 0},
    };
    for (const Case& c : cases) {
        const char* name = c.source->GetRuntimeClass()->m_lpszClassName;
        // Even an element that already is an editor one must come back as a new object, since out
        // and source are deleted separately.
        std::unique_ptr<CElement> out(patEditConvertElement(c.source));
        if (c.result == nullptr) {
            EXPECT_EQ(out, nullptr) << name;
        } else {
            ASSERT_NE(out, nullptr) << name;
            EXPECT_EQ(out->GetRuntimeClass(), c.result) << name;
            EXPECT_EQ((out->GetKind() & ELEKIND_CLOSED) != 0, c.closed) << name;
            if (c.memberCount > 0) {
                EXPECT_EQ(static_cast<CPatEditCompound*>(out.get())->GetMembers()->GetCount(), c.memberCount)
                    << name;
            }
        }
        delete c.source;
    }
    EXPECT_EQ(patEditConvertElement(nullptr), nullptr);
}

namespace
{
// A pattern whose elements are an editor polyline and a closed editor compound.
CFillPattern* patternWithCompound()
{
    CFillPattern* p = new CFillPattern;
    CDudList* list = new CDudList;
    list->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(4, 4)));
    CPatEditCompound* compound = new CPatEditCompound;
    compound->GetMembers()->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(5, 1)));
    compound->GetMembers()->AddTail(new CPatEditCurve(CPointD(5, 1), CPointD(5, 5)));
    compound->SetKind(compound->GetKind() | ELEKIND_CLOSED);
    list->AddTail(compound);
    p->SetElements(list);
    return p;
}

std::vector<CRuntimeClass*> classesOf(CDudList* list)
{
    std::vector<CRuntimeClass*> out;
    for (POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr; pos != nullptr;)
        out.push_back(list->GetNext(pos)->GetRuntimeClass());
    return out;
}
} // namespace

TEST(PatEditConvert, SaveFormAndBack)
{
    std::unique_ptr<CFillPattern> p(patternWithCompound());
    patConvertForSave(p.get());
    EXPECT_EQ(classesOf(p->GetElements()),
              (std::vector<CRuntimeClass*>{RUNTIME_CLASS(CPatEditPly), RUNTIME_CLASS(CClsCompound)}));
    // The list is taken out of the pattern first, since the conversion consumes it and may give
    // back another or none.
    p->SetElements(patConvertLoadedElements(p->TakeElements()));
    EXPECT_EQ(classesOf(p->GetElements()),
              (std::vector<CRuntimeClass*>{RUNTIME_CLASS(CPatEditPly), RUNTIME_CLASS(CPatEditCompound)}));
    CElement* compound = static_cast<CElement*>(p->GetElements()->GetTail());
    EXPECT_NE(compound->GetKind() & ELEKIND_CLOSED, 0);

    EXPECT_EQ(patConvertLoadedElements(nullptr), nullptr);
    EXPECT_EQ(patConvertLoadedElements(new CDudList), nullptr) << "an empty list is none";
}

TEST(PatEditConvert, ArchivesCreateTheEditorClassesByName)
{
    std::unique_ptr<CFillPattern> p(patternWithCompound());
    Bytes b = storeBytes([&](CArchive& ar) { p->Serialize(ar); });
    std::unique_ptr<CFillPattern> back(new CFillPattern);
    ASSERT_EQ(loadCause(b, [&](CArchive& ar) { back->Serialize(ar); }), -1);
    // The pattern is stored without patConvertForSave, so the editor classes themselves go into
    // the archive and must come out again, members of the compound included.
    EXPECT_EQ(classesOf(back->GetElements()), classesOf(p->GetElements()));
    CPatEditCompound* compound = static_cast<CPatEditCompound*>(back->GetElements()->GetTail());
    EXPECT_EQ(classesOf(compound->GetMembers()),
              (std::vector<CRuntimeClass*>{RUNTIME_CLASS(CPatEditPly), RUNTIME_CLASS(CPatEditCurve)}));
}
