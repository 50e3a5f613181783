// Cutting outlines with a line drawn by two clicks and joining or closing the selected outlines,
// driven through the view as the user does: the parts each kind of outline gives, outlines that
// stitch objects use, picking the target, dropping the cutting line, the refusals with their
// prompts, the view's tools, and one undo step per change.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdcutjoin.h"
#include "commands/tests/command_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"
#include "stitches/line.h"
#include "stitches/stitchclasses.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
bool isExactly(CObject* object, CRuntimeClass* cls)
{
    return object != NULL && object->GetRuntimeClass() == cls;
}

bool isClosed(CElement* e)
{
    return (e->GetKind() & ELEKIND_CLOSED) != 0;
}

CPlygon* square(double x0, double y0, double x1, double y1)
{
    return new CPlygon(new CPointD[4]{CPointD(x0, y0), CPointD(x1, y0), CPointD(x1, y1), CPointD(x0, y1)}, 4);
}

CPly* line(CPointD a, CPointD b)
{
    return new CPly(a, b);
}

CCurve* arch()
{
    CCurve* curve = new CCurve;
    for (CPointD p : {CPointD(20, 30), CPointD(40, 60), CPointD(60, 30)})
        curve->AppendKnot(&p);
    curve->UpdateGeometry();
    return curve;
}

// A walk stitch object over the outline, attached to it as the stitch creation does.
CStitch* attachWalk(CElement* outline)
{
    stitchesRegisterClasses();
    CStitch_Line_Walk* walk = new CStitch_Line_Walk;
    walk->SetLayer(outline->GetLayer());
    CDudList* sources = new CDudList;
    sources->AddTail(outline);
    walk->SetAttachedList(sources);
    outline->AttachObject(walk);
    walk->Entry().SetPoint(outline->GetFirstPoint());
    walk->Exit().SetPoint(outline->GetLastPoint());
    walk->Generate();
    return walk;
}
} // namespace

// Outlines put into the design and the user's clicks at design points. Clicks come without a
// hover first, so that no handle command takes them.
class CutAndJoin : public CommandViewTest
{
protected:
    AppBeepListener previousBeeps = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        beeps.clear();
        previousBeeps = appSetBeepListener(recordBeep);
        CRectD* frame = (CRectD*)doc->GetAuxList()->GetHead();
        ASSERT_LE(std::min(frame->left, frame->right), 0.0);
        ASSERT_GE(std::max(frame->left, frame->right), 90.0);
        ASSERT_LE(std::min(frame->top, frame->bottom), 0.0);
        ASSERT_GE(std::max(frame->top, frame->bottom), 90.0);
    }
    void TearDown() override
    {
        appSetBeepListener(previousBeeps);
        CommandViewTest::TearDown();
    }

    // An outline of the design on the current layer, selected when asked.
    template <class T> T* add(T* e, bool selected = true)
    {
        e->SetLayer(doc->GetCurrentLayer());
        e->SetSelectable(TRUE);
        e->SetSelected(selected);
        e->ComputeBoundingBox();
        doc->AddElement(e);
        doc->RebuildSelection();
        return e;
    }
    // A fresh start for the next case of a table: no elements, no undo steps.
    void clearDesign()
    {
        view->DeleteCommands(7);
        while (doc->Undo()) {
        }
        if (doc->GetStiList() != NULL)
            doc->GetStiList()->DeleteAll();
        if (elements() != NULL)
            elements()->DeleteAll();
        doc->RebuildSelection();
    }
    void mouse(UINT message, UINT flags, CPointD p)
    {
        CPoint c = view->GetMapping()->DesignToClient(p);
        view->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    void click(CPointD p, UINT flags = 0)
    {
        mouse(WM_LBUTTONDOWN, MK_LBUTTON | flags, p);
        mouse(WM_LBUTTONUP, flags, p);
    }
    void tool(UINT id) { view->SendMessage(kMsgToolCommand, 0, id); }
    CDudList* elements() { return doc->GetEleList(); }
    int elementCount() { return elements() != NULL ? (int)elements()->GetCount() : 0; }
    CElement* elementAt(int i) { return (CElement*)elements()->GetAtIndex(i); }
    CCmd3CutLine* cutCommand() { return DYNAMIC_DOWNCAST(CCmd3CutLine, view->GetCurrentCmd()); }
    // Draws a cutting line from a to b with the tool's command.
    void cut(CPointD a, CPointD b, UINT flags = 0)
    {
        click(a, flags);
        mouse(WM_MOUSEMOVE, flags, b);
        click(b, flags);
    }
};

// The parts of each kind of outline cut once across: curves are cut as polylines, a closed
// outline opens into one polyline that starts and ends at the crossing, an open one splits at the
// crossing; the first part replaces the outline and stays selected as the next target.
TEST_F(CutAndJoin, CuttingOnceGivesOpenPolylinesFromTheCrossing)
{
    struct Case {
        const char* name;
        CElement* (*make)();
        CPointD from, to;
        int parts;
        double crossX; // the crossing lies on this vertical edge or line
    };
    const Case cases[] = {
        {"open curve", [] { return (CElement*)arch(); }, CPointD(40, 80), CPointD(40, 10), 2, 40},
        {"polyline", [] { return (CElement*)line(CPointD(20, 40), CPointD(60, 40)); }, CPointD(30, 80),
         CPointD(30, 10), 2, 30},
        {"square", [] { return (CElement*)square(20, 20, 60, 60); }, CPointD(10, 41), CPointD(75, 41), 1, 20},
        {"closed curve",
         [] {
             CClsCurve* c = new CClsCurve(CPointD(20, 20), CPointD(60, 20), CPointD(40, 60));
             c->UpdateGeometry();
             return (CElement*)c;
         },
         CPointD(40, 80), CPointD(40, 5), 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDesign();
        CElement* outline = add(c.make());
        CRuntimeClass* kind = outline->GetRuntimeClass();
        outline->SetColor(6);
        tool(ID_TOOL_CUT_OUTLINE);
        ASSERT_NE(cutCommand(), nullptr);
        EXPECT_EQ(cutCommand()->target, outline);
        cut(c.from, c.to);

        ASSERT_EQ(elementCount(), c.parts);
        for (int i = 0; i < c.parts; i++) {
            CElement* part = elementAt(i);
            EXPECT_TRUE(isExactly(part, RUNTIME_CLASS(CPly))) << part->GetRuntimeClass()->m_lpszClassName;
            EXPECT_FALSE(isClosed(part));
            EXPECT_EQ(part->GetColor(), 6u);
            EXPECT_EQ(part->IsSelected() != FALSE, i == 0) << "part " << i;
        }
        CElement* first = elementAt(0);
        CPointD crossing = first->GetLastPoint();
        EXPECT_NEAR(crossing.x, c.crossX, 0.3);
        if (c.parts == 1) {
            EXPECT_NEAR(first->GetFirstPoint().x, crossing.x, 1e-9) << "starts and ends at the crossing";
            EXPECT_NEAR(first->GetFirstPoint().y, crossing.y, 1e-9);
        } else {
            EXPECT_NEAR(elementAt(1)->GetFirstPoint().x, crossing.x, 1e-9) << "the second part goes on there";
            EXPECT_NEAR(elementAt(1)->GetFirstPoint().y, crossing.y, 1e-9);
        }
        EXPECT_EQ(cutCommand()->cutLine, nullptr);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(view->GetViewMode(), 0);

        ASSERT_TRUE(doc->Undo());
        ASSERT_EQ(elementCount(), 1) << "one undo step";
        EXPECT_TRUE(isExactly(elementAt(0), kind));
        EXPECT_FALSE(doc->Undo());
        view->DeleteCommands(7);
    }
}

TEST_F(CutAndJoin, TheClosedCutGivesTwoClosedOutlines)
{
    add(square(20, 20, 60, 60));
    tool(ID_TOOL_CUT_CLOSED_OUTLINE);
    ASSERT_TRUE(isExactly(cutCommand(), RUNTIME_CLASS(CCmd3CutClosedEle)));
    cut(CPointD(41, 10), CPointD(41, 75));

    ASSERT_EQ(elementCount(), 2);
    double lefts[2], rights[2];
    for (int i = 0; i < 2; i++) {
        CElement* part = elementAt(i);
        EXPECT_TRUE(isClosed(part)) << "part " << i;
        CRectD* box = part->ComputeBoundingBox();
        ASSERT_NE(box, nullptr);
        lefts[i] = std::min(box->left, box->right);
        rights[i] = std::max(box->left, box->right);
    }
    EXPECT_NEAR(std::min(lefts[0], lefts[1]), 20, 1e-9);
    EXPECT_NEAR(std::max(rights[0], rights[1]), 60, 1e-9);
    EXPECT_NEAR(std::max(lefts[0], lefts[1]), 41, 0.3) << "split along the cutting line";
    EXPECT_NEAR(std::min(rights[0], rights[1]), 41, 0.3);
    EXPECT_FALSE(elementAt(0)->IsSelected());
    EXPECT_TRUE(elementAt(1)->IsSelected()) << "the second part is the next target";

    // The selected part is cut again by the next line.
    cut(CPointD(10, 40), CPointD(75, 40));
    EXPECT_EQ(elementCount(), 3);

    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(elementCount(), 1);
    EXPECT_TRUE(isExactly(elementAt(0), RUNTIME_CLASS(CPlygon)));
}

// A compound is cut with its curve pieces as polylines: no part holds a curve.
TEST_F(CutAndJoin, ACompoundIsCutWithItsCurvesAsPolylines)
{
    CCompound* outline = new CCompound;
    outline->AddMember(line(CPointD(10, 30), CPointD(20, 30)));
    CCurve* curve = arch();
    outline->AddMember(curve);
    add(outline);
    tool(ID_TOOL_CUT_OUTLINE);
    cut(CPointD(40, 80), CPointD(40, 10));
    ASSERT_EQ(elementCount(), 2);
    // A part of one piece is that piece itself.
    EXPECT_TRUE(isExactly(elementAt(0), RUNTIME_CLASS(CCompound)));
    for (int i = 0; i < 2; i++) {
        CElement* part = elementAt(i);
        EXPECT_FALSE(part->IsKindOf(RUNTIME_CLASS(CCurve))) << "part " << i;
        CCompound* pieces = DYNAMIC_DOWNCAST(CCompound, part);
        CDudList* members = pieces != NULL ? pieces->GetMemberList() : NULL;
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
            EXPECT_FALSE(members->GetNext(pos)->IsKindOf(RUNTIME_CLASS(CCurve)));
        }
    }
    EXPECT_NEAR(elementAt(0)->GetFirstPoint().x, 10, 1e-9);
    EXPECT_NEAR(elementAt(1)->GetLastPoint().x, 60, 1e-6);
}

// Lines that miss, or cross a closed outline only once for the closed cut, change nothing; the
// next line cuts the same target.
TEST_F(CutAndJoin, ALineThatDoesNotCutChangesNothing)
{
    struct Case {
        UINT tool;
        CPointD from, to;
    };
    const Case misses[] = {
        {ID_TOOL_CUT_OUTLINE, CPointD(70, 10), CPointD(70, 80)},
        {ID_TOOL_CUT_CLOSED_OUTLINE, CPointD(70, 10), CPointD(70, 80)},
        {ID_TOOL_CUT_CLOSED_OUTLINE, CPointD(40, 10), CPointD(40, 41)},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.tool);
        clearDesign();
        CPlygon* outline = add(square(20, 20, 60, 60));
        tool(c.tool);
        cut(c.from, c.to);
        ASSERT_EQ(elementCount(), 1);
        EXPECT_EQ(elementAt(0), outline);
        EXPECT_FALSE(doc->Undo()) << "no undo step";
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        cut(CPointD(41, 10), CPointD(41, 75));
        EXPECT_TRUE(doc->Undo()) << "the next line cuts";
        view->DeleteCommands(7);
    }
}

// A cutting line through an end of an open outline cuts nothing off: no point or empty part is
// added and the outline stays.
TEST_F(CutAndJoin, ACutAtAnEndOfAnOpenOutlineChangesNothing)
{
    struct Case {
        const char* name;
        CElement* (*make)();
        double x;
    };
    const Case cases[] = {
        {"polyline start", [] { return (CElement*)line(CPointD(20, 40), CPointD(60, 40)); }, 20},
        {"polyline end", [] { return (CElement*)line(CPointD(20, 40), CPointD(60, 40)); }, 60},
        {"compound end",
         [] {
             CCompound* c = new CCompound;
             c->AddMember(line(CPointD(20, 40), CPointD(40, 40)));
             c->AddMember(line(CPointD(40, 40), CPointD(60, 40)));
             return (CElement*)c;
         },
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDesign();
        CElement* outline = add(c.make());
        tool(ID_TOOL_CUT_OUTLINE);
        CCmd3CutLine* cmd = cutCommand();
        ASSERT_EQ(cmd->target, outline);
        cmd->firstPoint = CPointD(c.x, 30);
        cmd->secondPoint = CPointD(c.x, 50);
        CPly segment(cmd->firstPoint, cmd->secondPoint);
        segment.ComputeBoundingBox();
        CIntersect crossings;
        ASSERT_TRUE(crossings.Compute(&segment, outline)) << "the line meets the outline at its end";

        EXPECT_EQ(cmd->OnStart(), -1);
        ASSERT_EQ(elementCount(), 1);
        EXPECT_EQ(elementAt(0), outline);
        EXPECT_FALSE(doc->Undo());
    }
}

// An outline that stitch objects use stays with its stitch objects; the parts are added after it
// without them.
TEST_F(CutAndJoin, AnOutlineWithStitchObjectsStays)
{
    struct Case {
        UINT tool;
        CElement* (*make)();
        CPointD from, to;
        int parts;
    };
    const Case cases[] = {
        {ID_TOOL_CUT_OUTLINE, [] { return (CElement*)line(CPointD(20, 40), CPointD(60, 40)); },
         CPointD(30, 80), CPointD(30, 10), 2},
        {ID_TOOL_CUT_CLOSED_OUTLINE, [] { return (CElement*)square(20, 20, 60, 60); }, CPointD(41, 10),
         CPointD(41, 75), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        clearDesign();
        CElement* outline = add(c.make());
        CStitch* walk = attachWalk(outline);
        doc->AddStitchObject(walk);
        tool(c.tool);
        cut(c.from, c.to);
        ASSERT_EQ(elementCount(), 1 + c.parts);
        EXPECT_EQ(elementAt(0), outline);
        EXPECT_FALSE(outline->IsSelected());
        EXPECT_EQ(outline->GetAttachedList()->GetCount(), 1);
        for (int i = 1; i <= c.parts; i++) {
            CDudList* attached = elementAt(i)->GetAttachedList();
            EXPECT_TRUE(attached == NULL || attached->IsEmpty()) << "part " << i;
        }
        EXPECT_EQ(walk->CElement::GetAttachedList()->GetHead(), outline);
    }
}

// The target is the first suitable member of the selection and the others are deselected: the
// closed cut passes over open outlines, neither cut takes lettering.
TEST_F(CutAndJoin, TheFirstSuitableSelectedElementIsTheTarget)
{
    for (UINT id : {17396u, 17398u}) {
        SCOPED_TRACE(id);
        clearDesign();
        CPly* open = add(line(CPointD(10, 80), CPointD(80, 80)));
        CPlygon* closed = add(square(20, 20, 60, 60));
        CPly* other = add(line(CPointD(10, 10), CPointD(80, 12)));
        tool(id);
        CElement* expected = id == ID_TOOL_CUT_OUTLINE ? (CElement*)open : closed;
        EXPECT_EQ(cutCommand()->target, expected);
        for (CElement* e : {(CElement*)open, (CElement*)closed, (CElement*)other})
            EXPECT_EQ(e->IsSelected() != FALSE, e == expected);
        ASSERT_NE(doc->GetSelection(), nullptr);
        EXPECT_EQ(doc->GetSelection()->GetMemberCount(), 1);
        view->DeleteCommands(7);
    }
}

// Ctrl-click picks another target, also while one exists; outlines of another layer are not
// picked, nor open ones by the closed cut.
TEST_F(CutAndJoin, CtrlClickPicksAnotherTargetOnTheCurrentLayer)
{
    CPly* first = add(line(CPointD(10, 80), CPointD(80, 80)));
    CPly* second = add(line(CPointD(10, 50), CPointD(80, 50)), false);
    CPly* elsewhere = add(line(CPointD(10, 20), CPointD(80, 20)), false);
    int otherLayer = doc->GetCurrentLayer() + 1;
    elsewhere->SetLayer(otherLayer);
    doc->GetLayerWords()[otherLayer] |= kLayerVisible;
    doc->RebuildSelection();
    ASSERT_TRUE(elsewhere->IsSelectable());

    tool(ID_TOOL_CUT_OUTLINE);
    ASSERT_EQ(cutCommand()->target, first);
    click(CPointD(45, 50), MK_CONTROL);
    EXPECT_EQ(cutCommand()->target, second);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(cutCommand()->cutLine, nullptr) << "a pick starts no cutting line";

    click(CPointD(45, 20), MK_CONTROL);
    EXPECT_EQ(cutCommand()->target, second) << "another layer";
    EXPECT_FALSE(elsewhere->IsSelected());

    // The closed cut does not take an open outline.
    tool(ID_TOOL_CUT_CLOSED_OUTLINE);
    EXPECT_EQ(cutCommand()->target, nullptr);
    click(CPointD(45, 80), MK_CONTROL);
    EXPECT_EQ(cutCommand()->target, nullptr);
    EXPECT_FALSE(first->IsSelected());

    // Without a target a plain click picks one too.
    CPlygon* closed = add(square(20, 25, 40, 40), false);
    click(CPointD(30, 25));
    EXPECT_EQ(cutCommand()->target, closed);
    EXPECT_EQ(cutCommand()->cutLine, nullptr);
    EXPECT_EQ(elementCount(), 4);
}

// The cutting line follows the pointer from the first click; the right button drops it and
// nothing is cut. A second click with Ctrl held still cuts.
TEST_F(CutAndJoin, TheRightButtonDropsTheCuttingLine)
{
    add(line(CPointD(20, 40), CPointD(60, 40)));
    tool(ID_TOOL_CUT_OUTLINE);
    CCmd3CutLine* cmd = cutCommand();
    click(CPointD(30, 80));
    ASSERT_NE(cmd->cutLine, nullptr);
    EXPECT_EQ(view->GetViewMode(), 1);
    ASSERT_NE(cmd->anchor, nullptr);
    EXPECT_EQ(cmd->cutLine->GetColor(), 247u);
    EXPECT_EQ(cmd->cutLine->GetPenStyle(), PS_DOT);
    EXPECT_NE(view->GetFeedbackList()->FindPos(cmd->cutLine), nullptr);
    mouse(WM_MOUSEMOVE, 0, CPointD(35, 10));
    EXPECT_NEAR(cmd->cutLine->GetLastPoint().x, 35, 0.3);
    EXPECT_NEAR(cmd->cutLine->GetLastPoint().y, 10, 0.3);

    mouse(WM_RBUTTONDOWN, MK_RBUTTON, CPointD(35, 10));
    EXPECT_EQ(cmd->cutLine, nullptr);
    EXPECT_EQ(cmd->anchor, nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(elementCount(), 1);

    // The next click starts a new line; the second, with Ctrl, snaps it upright and cuts.
    click(CPointD(30, 80));
    ASSERT_NE(cmd->cutLine, nullptr);
    EXPECT_EQ(elementCount(), 1);
    click(CPointD(33, 10), MK_CONTROL);
    ASSERT_EQ(elementCount(), 2);
    EXPECT_NEAR(elementAt(0)->GetLastPoint().x, cmd->firstPoint.x, 1e-4) << "the line was made vertical";
}

// Joining two open outlines: their nearest ends meet, bridged by a straight piece when they are
// 0.01 or more apart, merged otherwise; the result replaces the first, the second goes.
TEST_F(CutAndJoin, JoiningTwoOpenOutlines)
{
    struct Case {
        const char* name;
        CPointD a0, a1, b0, b1;
        int pieces;
        CPointD start, end;
    };
    const Case cases[] = {
        {"apart: bridged", CPointD(20, 20), CPointD(40, 20), CPointD(50, 20), CPointD(70, 20), 3,
         CPointD(20, 20), CPointD(70, 20)},
        {"just over 0.01 apart: bridged", CPointD(20, 20), CPointD(40, 20), CPointD(40.011, 20),
         CPointD(70, 20), 3, CPointD(20, 20), CPointD(70, 20)},
        {"closer than 0.01: merged", CPointD(20, 20), CPointD(40, 20), CPointD(40.009, 20), CPointD(70, 20),
         2, CPointD(20, 20), CPointD(70, 20)},
        {"end to end: the second reversed", CPointD(20, 20), CPointD(40, 20), CPointD(70, 20),
         CPointD(41, 20), 3, CPointD(20, 20), CPointD(70, 20)},
        {"start to start: the first reversed", CPointD(40, 20), CPointD(20, 20), CPointD(41, 20),
         CPointD(70, 20), 3, CPointD(20, 20), CPointD(70, 20)},
        {"start to end: the second first", CPointD(41, 20), CPointD(70, 20), CPointD(20, 20), CPointD(40, 20),
         3, CPointD(20, 20), CPointD(70, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDesign();
        CPlygon* before = add(square(75, 75, 85, 85), false);
        CPly* a = add(line(c.a0, c.a1));
        a->SetColor(9);
        add(line(c.b0, c.b1));
        tool(ID_TOOL_JOIN_OUTLINES);
        EXPECT_EQ(view->GetCurrentCmd(), nullptr);
        EXPECT_TRUE(beeps.empty());
        ASSERT_EQ(elementCount(), 2);
        EXPECT_EQ(elementAt(0), before);
        CCompound* joined = DYNAMIC_DOWNCAST(CCompound, elementAt(1));
        ASSERT_TRUE(isExactly(joined, RUNTIME_CLASS(CCompound)));
        EXPECT_EQ(joined->GetMemberCount(), c.pieces);
        EXPECT_NEAR(joined->GetFirstPoint().x, c.start.x, 1e-9);
        EXPECT_NEAR(joined->GetLastPoint().x, c.end.x, 1e-9);
        EXPECT_TRUE(joined->IsSelected());
        EXPECT_EQ(joined->GetColor(), 9u);
        EXPECT_TRUE(joined->GetFlags() & ELEFLAG_GROUP_COLOR);
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(elementCount(), 3) << "one undo step";
        EXPECT_FALSE(doc->Undo());
    }
}

// Closing one open outline: each kind gives its closed kind in the outline's place.
TEST_F(CutAndJoin, JoiningOneOpenOutlineClosesIt)
{
    struct Case {
        const char* name;
        CElement* (*make)();
        CRuntimeClass* closed;
    };
    const Case cases[] = {
        {"polyline", [] { return (CElement*)new CPly(CPointD(20, 20), CPointD(60, 20), CPointD(40, 50)); },
         RUNTIME_CLASS(CPlygon)},
        {"curve", [] { return (CElement*)arch(); }, RUNTIME_CLASS(CClsCurve)},
        {"compound",
         [] {
             CCompound* c = new CCompound;
             c->AddMember(line(CPointD(20, 20), CPointD(60, 20)));
             c->AddMember(line(CPointD(60, 20), CPointD(40, 50)));
             return (CElement*)c;
         },
         RUNTIME_CLASS(CClsCompound)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDesign();
        add(c.make());
        view->SendMessage(WM_COMMAND, ID_JOIN_OUTLINES, 0);
        EXPECT_EQ(view->GetCurrentCmd(), nullptr);
        ASSERT_EQ(elementCount(), 1);
        EXPECT_TRUE(isExactly(elementAt(0), c.closed)) << elementAt(0)->GetRuntimeClass()->m_lpszClassName;
        EXPECT_TRUE(isClosed(elementAt(0)));
        EXPECT_TRUE(elementAt(0)->IsSelected());
        ASSERT_TRUE(doc->Undo());
        EXPECT_FALSE(isClosed(elementAt(0)));
    }
}

// A selection that passes the check but cannot be closed (a single straight line) beeps once and
// changes nothing.
TEST_F(CutAndJoin, AFailedJoinBeepsOnce)
{
    CPly* single = add(line(CPointD(20, 20), CPointD(40, 20)));
    tool(ID_TOOL_JOIN_OUTLINES);
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0], (UINT)MB_ICONQUESTION);
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(elementAt(0), single);
    EXPECT_FALSE(doc->Undo());
}

// Outlines that stitch objects use stay beside the joined or closed result.
TEST_F(CutAndJoin, JoiningKeepsOutlinesThatStitchObjectsUse)
{
    CPly* a = add(line(CPointD(20, 20), CPointD(40, 20)));
    CPly* b = add(line(CPointD(50, 20), CPointD(70, 20)));
    CStitch* walk = attachWalk(b);
    doc->AddStitchObject(walk);
    tool(ID_TOOL_JOIN_OUTLINES);
    ASSERT_EQ(elementCount(), 3);
    EXPECT_EQ(elementAt(0), a);
    EXPECT_EQ(elementAt(1), b);
    EXPECT_TRUE(isExactly(elementAt(2), RUNTIME_CLASS(CCompound)));
    CDudList* attached = elementAt(2)->GetAttachedList();
    EXPECT_TRUE(attached == NULL || attached->IsEmpty());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
}

// The view's tools: the join is made and gone at once with the default tool pressed again; with
// outlines hidden none of the three starts and the document stays as it was.
TEST_F(CutAndJoin, TheViewsToolsNeedOutlinesShown)
{
    add(new CPly(CPointD(20, 20), CPointD(60, 20), CPointD(40, 50)));
    frame->m_messages.clear();
    tool(ID_TOOL_JOIN_OUTLINES);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
    ASSERT_EQ(elementCount(), 1);
    EXPECT_TRUE(isExactly(elementAt(0), RUNTIME_CLASS(CPlygon)));

    clearDesign();
    add(line(CPointD(20, 20), CPointD(40, 20)));
    view->SetDisplayMode(2);
    ASSERT_FALSE(view->IsOutlineDisplay());
    for (UINT id : {17396u, 17397u, 17398u}) {
        SCOPED_TRACE(id);
        beeps.clear();
        frame->m_messages.clear();
        tool(id);
        EXPECT_EQ(view->GetCurrentCmd(), nullptr);
        EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
        ASSERT_EQ(beeps.size(), 1u);
        EXPECT_EQ(beeps[0], 0xFFFFFFFFu);
    }
    EXPECT_FALSE(doc->Undo());
}

// The join's refusals: a beep and a prompt in the program's status bar saying what is wrong, and
// the document unchanged.
class JoinRefusals : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
    }
};

TEST_F(JoinRefusals, EachSelectionThatCannotBeJoinedHasItsPrompt)
{
    struct Case {
        const char* name;
        int open, closed;
        UINT prompt;
    };
    const Case cases[] = {
        {"nothing selected", 0, 0, 16681},
        {"three selected", 3, 0, 16682},
        {"two, one of them closed", 1, 1, 16683},
        {"one closed", 0, 1, 16684},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (doc->GetEleList() != NULL)
            doc->GetEleList()->DeleteAll();
        for (int i = 0; i < c.open; i++)
            add(line(CPointD(20, 20 + 10 * i), CPointD(40, 20 + 10 * i)));
        for (int i = 0; i < c.closed; i++)
            add(square(50, 50, 60, 60));
        doc->RebuildSelection();
        beeps.clear();
        frame->m_wndStatusBar.SetPaneText(0, "");
        CCmd3JoinLine join(view);
        EXPECT_EQ(join.ready, 0);
        ASSERT_EQ(beeps.size(), 1u);
        EXPECT_EQ(beeps[0], (UINT)MB_ICONQUESTION);
        ASSERT_NE(stringOf(c.prompt), "");
        EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), stringOf(c.prompt));
        EXPECT_EQ(doc->GetEleList() != NULL ? (int)doc->GetEleList()->GetCount() : 0, c.open + c.closed);
        EXPECT_FALSE(doc->Undo());
    }
}
