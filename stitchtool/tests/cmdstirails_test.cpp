// The rail drawer of free-hand radial stitching in a design window: alternate clicks on the two
// rails, the connectors, the trailing knot, the straight and curved pieces per rail, the popup and
// Enter with too few or unpaired points.
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/element_knots.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"
#include "stitchtool/cmdstirails.h"

#include <ostream>
#include <string>
#include <vector>

// Exact comparison: the rails keep the clicked points as they are.
static bool operator==(const CPointD& a, const CPointD& b)
{
    return a.x == b.x && a.y == b.y;
}
// GoogleTest finds PrintTo by the argument's namespace, so it stands in the global namespace
// beside CPointD. A failed comparison then prints coordinates instead of raw bytes.
static void PrintTo(const CPointD& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace
{
typedef CCmdSti_RadialFreeHand_DrawRelEle Drawer;

// What the popup held at the moment it was to be shown. The tracker is a plain function without a
// context argument, so the values pass to the test through a global; each call overwrites every
// field.
struct PopupSeen {
    UINT itemAt4 = 0;
    std::string textAt4, polylineText;
    UINT finishState = 0, cancelState = 0;
};
PopupSeen popupSeen;

// Stands in for the tracking of the popup, so no modal menu waits for input. It copies what the
// test needs and returns 0; the tests send their commands through OnCommand themselves.
UINT readPopup(CMenu* menu, UINT, int, int, CWnd*)
{
    char text[256] = {};
    // Read by position because the command at this place changes with the option: 17551 while pass
    // point is on, 17550 while it is off. The curve item keeps its command and changes its text,
    // so it is read by command.
    popupSeen.itemAt4 = GetMenuItemID(menu->m_hMenu, 4);
    GetMenuStringA(menu->m_hMenu, 4, text, sizeof text, MF_BYPOSITION);
    popupSeen.textAt4 = text;
    GetMenuStringA(menu->m_hMenu, ID_RAIL_TOGGLE_CURVED, text, sizeof text, MF_BYCOMMAND);
    popupSeen.polylineText = text;
    popupSeen.finishState = GetMenuState(menu->m_hMenu, 2006, MF_BYCOMMAND);
    popupSeen.cancelState = GetMenuState(menu->m_hMenu, 2005, MF_BYCOMMAND);
    return 0;
}
} // namespace

// Runs the drawer directly on the fixture's view: the tests create it themselves and call its
// mouse and command handlers instead of launching it as a tool. Each test starts with a fresh
// drawer in phase 0.
class RailDrawer : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        // The head of the auxiliary list is the design frame. A copy is enough, since the tests
        // only derive points from it; all clicks must fall inside it to be accepted.
        box = *(CRectD*)doc->GetAuxList()->GetHead();
        drawer = new Drawer(view);
    }
    void TearDown() override
    {
        // The drawer works on the view, so it goes before the base class takes the frames down. A
        // test that has already deleted its drawer must leave NULL here.
        delete drawer;
        // The tracker outlives the fixture, so it is taken out here; otherwise readPopup would
        // stay in place for later tests.
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }
    // A point at (x, y) millimetres from the frame's bottom left corner.
    CPointD at(double x, double y) { return CPointD(box.left + x, box.bottom + y); }
    // An accepted click returns 1. The assertion leaves only this helper: after a refused click
    // the remaining points are skipped, but the calling test goes on.
    void clickAll(std::initializer_list<CPointD> points)
    {
        for (CPointD p : points)
            ASSERT_EQ(drawer->OnLButtonDown(0, p), 1);
    }

    CRectD box;
    Drawer* drawer = NULL;
};

TEST_F(RailDrawer, EnterKeepsThePairedClicksOfBothRails)
{
    const CPointD a1 = at(10, 10), b1 = at(10, 30), a2 = at(30, 10), b2 = at(30, 30), a3 = at(50, 10);
    struct Case {
        const char* name;
        std::vector<CPointD> clicks;
        short result;
        std::vector<CPointD> first, second;
        int connectors;
    };
    // Clicks go to the rails in turn, so five clicks a1, b1, a2, b2, a3 leave a3 without a partner
    // and the finished first rail is a1, a2. At least two pairs are needed for a result of 1; each
    // kept pair has one connector.
    const Case cases[] = {
        {"two pairs", {a1, b1, a2, b2}, 1, {a1, a2}, {b1, b2}, 2},
        {"a third first-rail point without partner", {a1, b1, a2, b2, a3}, 1, {a1, a2}, {b1, b2}, 2},
        {"one pair", {a1, b1}, 0, {}, {}, 0},
        {"one point", {a1}, 0, {}, {}, 0},
        {"nothing", {}, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete drawer;
        drawer = new Drawer(view);
        for (CPointD p : c.clicks)
            drawer->OnLButtonDown(0, p);
        EXPECT_EQ(drawer->OnFinish(), c.result);
        EXPECT_EQ(drawer->GetPhase(), c.result == 1 ? 4 : 0);
        std::vector<CPointD> first = knotsOf(drawer->GetFirstRail());
        std::vector<CPointD> second = knotsOf(drawer->GetSecondRail());
        // The sizes must match before the loop indexes the vectors. One loop serves both rails
        // because every case expects equally many points on each.
        ASSERT_EQ(first.size(), c.first.size());
        ASSERT_EQ(second.size(), c.second.size());
        for (size_t i = 0; i < first.size(); i++) {
            EXPECT_EQ(first[i], c.first[i]);
            EXPECT_EQ(second[i], c.second[i]);
        }
        // Without connectors the list itself can be missing, which counts as 0.
        int connectors = drawer->GetConnectors() != NULL ? drawer->GetConnectors()->GetCount() : 0;
        EXPECT_EQ(connectors, c.connectors);
    }
    // After a success the rails are the taker's: the drawer leaves them alone.
    delete drawer;
    drawer = new Drawer(view);
    clickAll({a1, b1, a2, b2});
    ASSERT_EQ(drawer->OnFinish(), 1);
    CCompound* first = drawer->GetFirstRail();
    CCompound* second = drawer->GetSecondRail();
    delete drawer;
    // Keeps TearDown from deleting the drawer a second time.
    drawer = NULL;
    EXPECT_EQ(first->GetMemberCount(), 1);
    EXPECT_EQ(knotsOf(second).size(), 2u);
    delete first;
    delete second;
}

TEST_F(RailDrawer, ConnectorsAndTheTrailingKnotFollowTheClicks)
{
    const CPointD a1 = at(10, 10), b1 = at(10, 30), a2 = at(30, 10);
    clickAll({a1});
    // The phase tells what the next click does: after a1 it is 2 and the second rail's first point
    // is due, after b1 it is 1 and the first rail is next, after a2 it is 3 and the second rail is
    // next. Phase 4 means finished.
    EXPECT_EQ(drawer->GetPhase(), 2);
    ASSERT_NE(drawer->GetRubberLine(), nullptr);
    ASSERT_NE(drawer->anchor, nullptr);
    drawer->OnMouseMove(0, at(12, 25));
    EXPECT_EQ(drawer->GetRubberLine()->GetKnot(1), at(12, 25)) << "the rubber line follows in phase 2";
    EXPECT_EQ(drawer->GetRubberLine()->GetColor(), 247u);
    EXPECT_EQ(drawer->GetRubberLine()->GetPenStyle(), 2);

    clickAll({b1});
    EXPECT_EQ(drawer->GetPhase(), 1);
    EXPECT_EQ(drawer->GetRubberLine(), nullptr);
    EXPECT_EQ(*drawer->anchor, a1) << "the displacement counts from the first rail's point";
    ASSERT_EQ(drawer->GetConnectors()->GetCount(), 1);
    CPly* connector = (CPly*)drawer->GetConnectors()->GetHead();
    EXPECT_EQ(connector->GetKnot(0), a1);
    EXPECT_EQ(connector->GetKnot(1), b1);
    EXPECT_EQ(connector->GetColor(), 240u);

    drawer->OnMouseMove(0, at(20, 12));
    EXPECT_EQ(drawer->GetFirstRail()->GetLastPoint(), at(20, 12)) << "the first rail's trailing knot";
    EXPECT_EQ(drawer->GetSecondRail()->GetLastPoint(), b1);
    clickAll({a2});
    EXPECT_EQ(drawer->GetPhase(), 3);
    drawer->OnMouseMove(0, at(25, 28));
    EXPECT_EQ(drawer->GetSecondRail()->GetLastPoint(), at(25, 28));
    // The click fixed the first rail's end at a2, replacing the trailing position (20, 12); the
    // move in phase 3 drags the second rail only.
    EXPECT_EQ(drawer->GetFirstRail()->GetLastPoint(), a2);
    // The feedback shows both rails and the connector.
    CDudList* feedback = view->GetFeedbackList();
    EXPECT_NE(feedback->Find(drawer->GetFirstRail()), nullptr);
    EXPECT_NE(feedback->Find(drawer->GetSecondRail()), nullptr);
    EXPECT_NE(feedback->Find(connector), nullptr);

    // A click outside the design frame changes nothing.
    EXPECT_EQ(drawer->OnLButtonDown(0, CPointD(box.right + 5, box.top)), 0);
    EXPECT_EQ(drawer->GetPhase(), 3);

    // Escape starts again with new empty rails.
    EXPECT_EQ(drawer->OnCancelInput(), 1);
    EXPECT_EQ(drawer->GetPhase(), 0);
    EXPECT_EQ(drawer->GetFirstRail()->GetMemberCount(), 0);
    EXPECT_EQ(drawer->GetConnectors(), nullptr);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
}

TEST_F(RailDrawer, CurvedPiecesPerRail)
{
    const CPointD a1 = at(10, 10), b1 = at(10, 30), a2 = at(30, 10), b2 = at(30, 30), a3 = at(50, 14),
                  b3 = at(50, 30);
    // A switch to curved after two pairs: the first rail goes on with a curve from A2 through A3,
    // the second stays straight.
    clickAll({a1, b1, a2, b2});
    // Four clicks lead back to phase 1, so the command applies to the first rail, the one the next
    // click extends.
    drawer->OnCommand(0, ID_RAIL_TOGGLE_CURVED);
    clickAll({a3, b3});
    ASSERT_EQ(drawer->OnFinish(), 1);
    CCompound* first = drawer->GetFirstRail();
    // Both pieces contain a2, the end of the line and the start of the curve, so the rail stays
    // connected.
    ASSERT_EQ(first->GetMemberCount(), 2);
    CElement* line = first->GetFirstMember();
    CElement* curve = first->GetLastMember();
    EXPECT_EQ(line->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    ASSERT_EQ(curve->GetRuntimeClass(), RUNTIME_CLASS(CCurve));
    EXPECT_EQ(knotsOf(line), (std::vector<CPointD>{a1, a2}));
    EXPECT_EQ(knotsOf(curve), (std::vector<CPointD>{a2, a3}));
    EXPECT_TRUE(curve->GetKind() & ELEKIND_THROUGH_KNOTS);
    CCompound* second = drawer->GetSecondRail();
    ASSERT_EQ(second->GetMemberCount(), 1);
    EXPECT_EQ(second->GetFirstMember()->GetRuntimeClass(), RUNTIME_CLASS(CPly));
    EXPECT_EQ(knotsOf(second), (std::vector<CPointD>{b1, b2, b3}));

    // Before the first click: curved, then control points; the first rail starts that way.
    delete drawer;
    drawer = new Drawer(view);
    drawer->OnCommand(0, ID_RAIL_TOGGLE_CURVED);
    drawer->OnCommand(0, ID_RAIL_PASS_POINT_OFF);
    clickAll({a1, b1, a2, b2});
    ASSERT_EQ(drawer->OnFinish(), 1);
    first = drawer->GetFirstRail();
    ASSERT_EQ(first->GetMemberCount(), 1);
    ASSERT_EQ(first->GetFirstMember()->GetRuntimeClass(), RUNTIME_CLASS(CCurve));
    EXPECT_FALSE(first->GetFirstMember()->GetKind() & ELEKIND_THROUGH_KNOTS);
    EXPECT_EQ(knotsOf(first), (std::vector<CPointD>{a1, a2}));
    EXPECT_EQ(drawer->GetSecondRail()->GetFirstMember()->GetRuntimeClass(), RUNTIME_CLASS(CPly));

    // A change of the pass-point option between clicks starts a new curved piece.
    delete drawer;
    // The options belong to the drawer: a new one starts straight with pass point on, so one
    // toggle gives a curve through its knots.
    drawer = new Drawer(view);
    drawer->OnCommand(0, ID_RAIL_TOGGLE_CURVED);
    clickAll({a1, b1, a2, b2});
    drawer->OnCommand(0, ID_RAIL_PASS_POINT_OFF);
    clickAll({a3, b3});
    ASSERT_EQ(drawer->OnFinish(), 1);
    first = drawer->GetFirstRail();
    ASSERT_EQ(first->GetMemberCount(), 2);
    EXPECT_TRUE(first->GetFirstMember()->GetKind() & ELEKIND_THROUGH_KNOTS);
    EXPECT_FALSE(first->GetLastMember()->GetKind() & ELEKIND_THROUGH_KNOTS);
    EXPECT_EQ(knotsOf(first->GetLastMember()), (std::vector<CPointD>{a2, a3}));
}

TEST_F(RailDrawer, AColourChangeRecoloursTheRailTheNextClickExtends)
{
    view->SetCurrentColorIndex(3);
    clickAll({at(10, 10)});
    view->SetCurrentColorIndex(5);
    // Phase 2: the second rail is next; it takes the colour at its first click anyway.
    drawer->OnCommand(0, kMsgColorBarChanged);
    EXPECT_EQ(drawer->GetFirstRail()->GetColor(), 3u);
    clickAll({at(10, 30)});
    EXPECT_EQ(drawer->GetSecondRail()->GetColor(), 5u);
    view->SetCurrentColorIndex(7);
    drawer->OnCommand(0, kMsgColorBarChanged);
    EXPECT_EQ(drawer->GetFirstRail()->GetColor(), 7u) << "phase 1: the first rail is next";
    // The compound and its members each carry a colour, so a recolouring has to reach both.
    EXPECT_EQ(drawer->GetFirstRail()->GetFirstMember()->GetColor(), 7u);
    EXPECT_EQ(drawer->GetSecondRail()->GetColor(), 5u);
    EXPECT_EQ(drawer->GetSecondRail()->GetFirstMember()->GetColor(), 5u);
}

TEST_F(RailDrawer, ThePopupShowsTheOptionsOfTheNextRail)
{
    AfxSetMenuTracker(readPopup);
    drawer->OnRButtonDown(0, 10, 10);
    EXPECT_EQ(popupSeen.itemAt4, 17551u) << "pass point on: the item offers to clear it";
    EXPECT_EQ(popupSeen.textAt4, "Not &Pass Point");
    // The text names the kind the command switches to, not the current one: "&Curve" while the
    // rail is straight, "&Polyline" once it is curved.
    EXPECT_EQ(popupSeen.polylineText, "&Curve");
    EXPECT_TRUE(popupSeen.finishState & MF_GRAYED) << "nothing to finish in phase 0";
    EXPECT_TRUE(popupSeen.cancelState & MF_GRAYED);

    clickAll({at(10, 10), at(10, 30)});
    drawer->OnCommand(0, ID_RAIL_TOGGLE_CURVED);
    drawer->OnCommand(0, ID_RAIL_PASS_POINT_OFF);
    drawer->OnRButtonDown(0, 10, 10);
    EXPECT_EQ(popupSeen.itemAt4, 17550u);
    EXPECT_EQ(popupSeen.textAt4, "&Pass Point");
    EXPECT_EQ(popupSeen.polylineText, "&Polyline");
    // Finishing is offered although there is only one pair, for which OnFinish returns 0; an
    // enabled item does not promise a result.
    EXPECT_FALSE(popupSeen.finishState & MF_GRAYED);
    EXPECT_FALSE(popupSeen.cancelState & MF_GRAYED);
}
