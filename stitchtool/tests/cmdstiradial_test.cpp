// The two-line radial command in the program's own frames: the guide lines it proposes, drawing,
// dragging and deleting guide lines, Enter's create step with its refusals, the popup, and the pair
// mode that stitches the selection pair by pair.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchstats.h"
#include "stitchtool/cmdstiradial.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The tests check the static guide-line proposal on bare rails first, then the whole command in
// the frames. There press() hands back the command the launcher made, and the tests call its
// handlers and read its members. Its step member tells where it stands: 1 waits for input, 2 and 3
// draw a guide line from the first or second rail, 4 has the pointer on an end, 5 drags that end,
// and 10 is the entry and exit stage, from which Enter creates. The launcher goes by the stitch
// bar, so the bar must be set before press().
struct MenuSeen {
    std::string finishText, deleteText, cancelText, displayText, firstOptionText;
    UINT deleteState = 0, finishState = 0, deleteAllState = 0;
    UINT answer = 0;
};
// Global because the tracker is a plain function without a context argument. The popup test resets
// it before each right click.
MenuSeen menuSeen;

// Runs in place of the menu tracking. The states keep just the MF_GRAYED bit, so nonzero means
// greyed. GetMenuState() gives -1 for an item that does not exist, so a missing item reads as
// greyed too.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    char text[256] = {};
    HMENU m = menu->m_hMenu;
    GetMenuStringA(m, 2006, text, sizeof text, MF_BYCOMMAND);
    menuSeen.finishText = text;
    GetMenuStringA(m, ID_DELETE_GUIDE_LINE, text, sizeof text, MF_BYCOMMAND);
    menuSeen.deleteText = text;
    GetMenuStringA(m, 2005, text, sizeof text, MF_BYCOMMAND);
    menuSeen.cancelText = text;
    // A submenu's entry is reached by position, counted from 0, so this is the fifth entry. Its
    // options are then read by command id from the submenu itself.
    GetMenuStringA(m, 4, text, sizeof text, MF_BYPOSITION);
    menuSeen.displayText = text;
    GetMenuStringA(GetSubMenu(m, 4), 2435, text, sizeof text, MF_BYCOMMAND);
    menuSeen.firstOptionText = text;
    menuSeen.deleteState = GetMenuState(m, ID_DELETE_GUIDE_LINE, MF_BYCOMMAND) & MF_GRAYED;
    menuSeen.finishState = GetMenuState(m, 2006, MF_BYCOMMAND) & MF_GRAYED;
    menuSeen.deleteAllState = GetMenuState(m, ID_DELETE_ALL_GUIDE_LINES, MF_BYCOMMAND) & MF_GRAYED;
    // The command takes this as the user's choice; 0 means nothing was chosen.
    return menuSeen.answer;
}

// Compares each axis by itself, and a difference equal to the tolerance already fails. The tight
// default suits computed points; clicked ones need pick() as the tolerance.
bool samePoint(CPointD a, CPointD b, double tolerance = 1e-6)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

// The size of the parameter range without its sign. The tests use it as the parameter of a rail's
// last point, with 0 for the first.
double range(CElement* e)
{
    return std::fabs(e->GetParamRange());
}

// The cast is unchecked, so the list must hold guide lines. Index 0 is the first proposed one, and
// drawn ones go to the end until Enter sorts them.
CGuideLine* guideAt(CDudList* list, int i)
{
    return (CGuideLine*)list->GetAtIndex(i);
}

// Knot 0 and m_dFirstParam belong to one rail, knot 1 and m_dSecondParam to the other, so a
// swapped pair fails on both. A null guide line ends only this helper, not the calling test.
void expectGuide(CGuideLine* g, CPointD from, CPointD to, double first, double second)
{
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(samePoint(g->GetKnot(0), from)) << g->GetKnot(0).x << "," << g->GetKnot(0).y;
    EXPECT_TRUE(samePoint(g->GetKnot(1), to)) << g->GetKnot(1).x << "," << g->GetKnot(1).y;
    EXPECT_NEAR(g->m_dFirstParam, first, 1e-6);
    EXPECT_NEAR(g->m_dSecondParam, second, 1e-6);
}

// The caller owns what BuildAutoGuideLines() returns: first the guide lines, then the list that
// held them. The rails stay untouched, as they are locals of the test.
void freeGuides(CDudList* list)
{
    if (list != NULL)
        list->DeleteAll();
    delete list;
}
} // namespace

// The proposed guide lines join the rails' ends: the nearest pair of ends of two open rails (the
// earliest of equal distances), the first and last points of two closed ones, and the open rail's
// ends with their projections onto a closed one.
TEST(RadialGuideLines, ProposedBetweenTheRailsEnds)
{
    struct Case {
        const char* what;
        CPointD a0, a1, b0, b1;
        int nearest; // 0 A0B0, 1 A0B1, 2 A1B0, 3 A1B1
    } cases[] = {
        {"starts nearest", {0, 0}, {10, 0}, {0, 5}, {10, 5}, 0},
        {"A's start nearest B's end (a tie with A1B0, the earlier wins)",
         {0, 0},
         {10, 0},
         {10, 5},
         {0, 5},
         1},
        {"A's end nearest B's start", {0, 0}, {10, 0}, {12, 3}, {30, 3}, 2},
        {"ends nearest", {0, 0}, {10, 0}, {30, 3}, {12, 3}, 3},
        {"all four equal", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPly a(c.a0, c.a1), b(c.b0, c.b1);
        CDudList* guides = CCmdStiAuto_Radial::BuildAutoGuideLines(&a, &b);
        ASSERT_NE(guides, nullptr);
        ASSERT_EQ(guides->GetCount(), 2);
        // An end's parameter follows from which end it is: 0 at a rail's start, and la or lb at
        // the end of the first or second rail.
        const double la = range(&a), lb = range(&b);
        CGuideLine* g1 = guideAt(guides, 0);
        CGuideLine* g2 = guideAt(guides, 1);
        EXPECT_EQ(g1->GetColor(), 240u);
        // The nearest pair gives the first guide line and the two ends left over give the second.
        // In case 2, A's end (10, 0) is about 3.6 from B's start (12, 3), while the other pairs
        // are more than 12 apart, so g1 is A1B0 and g2 is A0B1. In the last case all four
        // distances are about 1.41, and A0B0 wins as the earliest.
        switch (c.nearest) {
        case 0:
            expectGuide(g1, c.a0, c.b0, 0, 0);
            expectGuide(g2, c.a1, c.b1, la, lb);
            break;
        case 1:
            expectGuide(g1, c.a0, c.b1, 0, lb);
            expectGuide(g2, c.a1, c.b0, la, 0);
            break;
        case 2:
            expectGuide(g1, c.a1, c.b0, la, 0);
            expectGuide(g2, c.a0, c.b1, 0, lb);
            break;
        case 3:
            expectGuide(g1, c.a1, c.b1, la, lb);
            expectGuide(g2, c.a0, c.b0, 0, 0);
            break;
        }
        freeGuides(guides);
    }

    // The numbers are x, y pairs, so eight of them make four corners. The inner square lies 10
    // inside the outer one on each side.
    const double outer[] = {0, 0, 40, 0, 40, 40, 0, 40}, inner[] = {10, 10, 30, 10, 30, 30, 10, 30};
    CPlygon outerSquare(outer, 4), innerSquare(inner, 4);
    CDudList* closed = CCmdStiAuto_Radial::BuildAutoGuideLines(&outerSquare, &innerSquare);
    ASSERT_NE(closed, nullptr);
    expectGuide(guideAt(closed, 0), outerSquare.GetFirstPoint(), innerSquare.GetFirstPoint(), 0, 0);
    expectGuide(guideAt(closed, 1), outerSquare.GetLastPoint(), innerSquare.GetLastPoint(),
                range(&outerSquare), range(&innerSquare));
    freeGuides(closed);

    // An open rail to the left of the square: its ends project straight across onto the square's
    // left side, whichever rail comes first.
    CPly open(CPointD(-5, 5), CPointD(-5, 8));
    // The expectations are the same for both orders: the open rail supplies knot 0 and
    // m_dFirstParam even when it is passed second. Code that reads these parameters must not
    // assume they follow the argument order.
    for (bool openFirst : {true, false}) {
        SCOPED_TRACE(openFirst ? "open rail first" : "closed rail first");
        CDudList* mixed = openFirst ? CCmdStiAuto_Radial::BuildAutoGuideLines(&open, &outerSquare)
                                    : CCmdStiAuto_Radial::BuildAutoGuideLines(&outerSquare, &open);
        ASSERT_NE(mixed, nullptr);
        CGuideLine* g1 = guideAt(mixed, 0);
        CGuideLine* g2 = guideAt(mixed, 1);
        EXPECT_TRUE(samePoint(g1->GetKnot(0), CPointD(-5, 5)));
        EXPECT_TRUE(samePoint(g1->GetKnot(1), CPointD(0, 5)));
        EXPECT_TRUE(samePoint(g2->GetKnot(0), CPointD(-5, 8)));
        EXPECT_TRUE(samePoint(g2->GetKnot(1), CPointD(0, 8)));
        EXPECT_EQ(g1->m_dFirstParam, 0.0);
        EXPECT_NEAR(g2->m_dFirstParam, range(&open), 1e-9);
        // The square's parameter is checked by the point it leads to, (0, 5) here, so the test
        // does not depend on how the square numbers its sides.
        EXPECT_TRUE(samePoint(outerSquare.PointAtParam(g1->m_dSecondParam), CPointD(0, 5)));
        EXPECT_TRUE(samePoint(outerSquare.PointAtParam(g2->m_dSecondParam), CPointD(0, 8)));
        freeGuides(mixed);
    }
    // A missing rail gives no list at all, not an empty one.
    EXPECT_EQ(CCmdStiAuto_Radial::BuildAutoGuideLines(&open, NULL), nullptr);
}

class RadialCommand : public DesignInFramesTest
{
protected:
    // The view and the bar exist only after the base set-up. Pair mode is off by default; a test
    // that wants it calls showRadial(true) before press().
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
        showRadial(false);
        // The tests click a few millimetres beside the rails to miss them.
        ASSERT_LT(view->GetMapping()->GetPickRadius(4), 1.5);
    }
    void TearDown() override
    {
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }

    // The stitch bar of the two-line radial type, its two-lines option on or off.
    void showRadial(bool pairs)
    {
        const int group = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_RADIAL);
        ASSERT_TRUE(
            frame->CreateTBStitch(group, CTBStitch::TypeIndexOf(group, ID_STITCH_RADIAL_TWO_LINES), 0));
        // The values belong to the bar just created, so they are fetched after CreateTBStitch().
        // Flag1 has to be set before the command is made, where it turns up as m_bPairMode.
        CTBValues_Radial_2Lines* values = radialValues();
        ASSERT_NE(values, nullptr);
        values->Flag1 = pairs ? 1 : 0;
    }
    CTBValues_Radial_2Lines* radialValues()
    {
        // Null when the bar shows a type with other values, which showRadial() asserts against.
        return dynamic_cast<CTBValues_Radial_2Lines*>(frame->GetStitchToolBar()->GetValues());
    }
    // Places picked on a rail lie within the pick radius of the click.
    double pick() { return view->GetMapping()->GetPickRadius(4); }
    // Layer and bounding box are set before the document receives the line. The document holds it
    // from then on, and the tests use the pointer to select and compare.
    CPly* addLine(CPointD a, CPointD b)
    {
        CPly* line = new CPly(at(a.x, a.y), at(b.x, b.y));
        line->SetLayer(doc->GetCurrentLayer());
        line->ComputeBoundingBox();
        doc->AddElement(line);
        return line;
    }
    // Two parallel rails 50 mm long, 10 mm apart (y = 20 and y = 30), selected.
    void addRails()
    {
        first = addLine(CPointD(10, 20), CPointD(60, 20));
        second = addLine(CPointD(10, 30), CPointD(60, 30));
        select({first, second});
    }
    // ID_TOOL_CREATE_STITCHES from the stitch tool box: the launcher makes the command of the bar's type.
    CCmdStiAuto_Radial_2Lines* press()
    {
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxC, ID_TOOL_CREATE_STITCHES);
        // Null when the launcher left no command of this class, as after a refused selection.
        return DYNAMIC_DOWNCAST(CCmdStiAuto_Radial_2Lines, view->GetCurrentCmd());
    }
    bool onFeedback(CElement* e) { return view->GetFeedbackList()->Find(e) != NULL; }
    // The marker stays in the feedback list while hidden; this flag bit alone tells whether it
    // shows. That is why onFeedback() can be true for it while this is false.
    bool markerShown(CCmdStiAuto_Radial* cmd) { return (cmd->m_pHandleMarker->GetFlags() & 0x0004) != 0; }
    int guideCount(CCmdStiAuto_Radial* cmd) { return cmd->m_pGuideLines->GetCount(); }
    // A click (down and up) at a design point.
    void click(CCmdStiAuto_Radial* cmd, CPointD p)
    {
        cmd->OnLButtonDown(MK_LBUTTON, p);
        cmd->OnLButtonUp(0, p);
    }

    CPly* first = NULL;
    CPly* second = NULL;
};

TEST_F(RadialCommand, TwoOutlinesBecomeTheRailsWithTwoProposedGuideLines)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->step, 1);
    EXPECT_EQ(cmd->m_pFirstRail, first);
    EXPECT_EQ(cmd->m_pSecondRail, second);
    EXPECT_NE(cmd->m_pSource, doc->GetSelection()) << "the command's own group";
    EXPECT_EQ(cmd->m_bPairMode, 0u);
    EXPECT_EQ(status(), stringOf(16693));
    EXPECT_EQ(view->GetViewMode(), 1);
    ASSERT_EQ(guideCount(cmd), 2);
    // The left ends and the right ends are both 10 apart, and the earlier pair wins the tie, so
    // the guide line at x = 10 comes first and the one at x = 60 second.
    expectGuide(guideAt(cmd->m_pGuideLines, 0), at(10, 20), at(10, 30), 0, 0);
    expectGuide(guideAt(cmd->m_pGuideLines, 1), at(60, 20), at(60, 30), range(first), range(second));
    EXPECT_TRUE(onFeedback(guideAt(cmd->m_pGuideLines, 0)));
    EXPECT_TRUE(onFeedback(cmd->m_pHandleMarker));
    EXPECT_FALSE(markerShown(cmd));
    ASSERT_EQ(cmd->m_nHandleCount, 4);
    EXPECT_TRUE(samePoint(cmd->m_pHandles[3], at(60, 30)));
    EXPECT_TRUE(beeps.empty());

    view->DeleteCommands(7);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    EXPECT_EQ(view->GetViewMode(), 0);
}

TEST_F(RadialCommand, SelectionsTheCommandRefuses)
{
    struct Case {
        const char* what;
        int lines;
        UINT prompt;
    } cases[] = {
        {"nothing selected", 0, 16686},
        {"three outlines", 3, 16692},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines of the previous case stay in the document, so they are deselected and the
        // selection group is rebuilt; otherwise they would count in the next case.
        doc->DeselectAll();
        doc->RebuildSelection();
        beeps.clear();
        std::vector<CElement*> lines;
        for (int i = 0; i < c.lines; i++)
            lines.push_back(addLine(CPointD(10, 10 + 10 * i), CPointD(60, 10 + 10 * i)));
        for (CElement* e : lines)
            e->SetSelected(TRUE);
        doc->RebuildSelection();
        // The launcher beeps on its own without a selection; the command's prompt comes with three.
        CCmdStiAuto_Radial_2Lines cmd(view, frame->GetStitchToolBar());
        // A constructor returns nothing, so a null m_pSource and step 0 are the signs of a refused
        // command. Its OnFinish() then does nothing and returns 0.
        EXPECT_EQ(cmd.m_pSource, nullptr);
        EXPECT_EQ(cmd.step, 0);
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(status(), stringOf(c.prompt));
        EXPECT_EQ(cmd.OnFinish(), 0);
    }
    EXPECT_EQ(press(), nullptr) << "the launcher deletes the refused command";
}

TEST_F(RadialCommand, OneOutlineIsBothRailsWithoutProposedGuideLines)
{
    CPly* line = addLine(CPointD(10, 20), CPointD(60, 20));
    select({line});
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pFirstRail, line);
    EXPECT_EQ(cmd->m_pSecondRail, line);
    // With a single outline the source is the line itself, not a group around it.
    EXPECT_EQ(cmd->m_pSource, line);
    EXPECT_EQ(guideCount(cmd), 0);
    // A click anywhere starts on the first rail.
    cmd->OnLButtonDown(MK_LBUTTON, at(30, 40));
    EXPECT_EQ(cmd->step, 2);
    // The click lies 20 above the line, and the guide line starts at the nearest place on it, (30,
    // 20). Both rails are the same line here, yet the step is 2, for the first rail.
    ASSERT_NE(cmd->m_pCurrentGuide, nullptr);
    EXPECT_TRUE(samePoint(cmd->m_pCurrentGuide->GetKnot(0), at(30, 20), pick()));

    // Enter discards the guide line in progress and wants two finished ones.
    pressEnter();
    EXPECT_EQ(cmd->step, 1);
    EXPECT_EQ(cmd->m_pCurrentGuide, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 1) << "only the handle marker";
}

TEST_F(RadialCommand, AGuideLineIsDrawnFromOneRailToTheOther)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);

    // Off both rails: the nearer rail, the second on a tie.
    struct Start {
        double y;
        int step;
        CPointD fixed;
    } starts[] = {{24, 2, at(30, 20)}, {25, 3, at(30, 30)}, {27, 3, at(30, 30)}, {14, 2, at(30, 20)}};
    // At y = 24 the first rail is 4 away and the second 6, so the first is taken. At 25 both are 5
    // away and the second wins. At 27 it is 7 against 3, and at 14 it is 6 against 16.
    for (const Start& s : starts) {
        SCOPED_TRACE(s.y);
        cmd->OnLButtonDown(MK_LBUTTON, at(30, s.y));
        EXPECT_EQ(cmd->step, s.step);
        EXPECT_TRUE(samePoint(cmd->m_fixedEnd, s.fixed));
        cmd->OnFinish(); // discards it
        EXPECT_EQ(cmd->step, 10) << "two guide lines are there";
        // OnFinish() not only discarded the line in progress but, with the two proposed ones
        // present, moved on to step 10. Setting the step back by hand lets the next case start
        // drawing again.
        cmd->step = 1;
    }

    // On the first rail, finished by a click on the second.
    cmd->OnLButtonDown(MK_LBUTTON, at(30, 20));
    ASSERT_EQ(cmd->step, 2);
    CGuideLine* drawn = cmd->m_pCurrentGuide;
    EXPECT_TRUE(onFeedback(drawn));
    cmd->OnMouseMove(MK_LBUTTON, at(32, 27));
    EXPECT_TRUE(samePoint(drawn->GetKnot(1), at(32, 27))) << "the far end follows the pointer";
    // The segment from (30, 20) to (32, 27) ends 3 short of the second rail, so the click finishes
    // nothing and drawing goes on.
    cmd->OnLButtonDown(MK_LBUTTON, at(32, 27));
    EXPECT_EQ(cmd->step, 2) << "neither on the second rail nor crossing it";
    cmd->OnLButtonDown(MK_LBUTTON, at(34, 30));
    EXPECT_EQ(cmd->step, 1);
    ASSERT_EQ(guideCount(cmd), 3);
    EXPECT_EQ(guideAt(cmd->m_pGuideLines, 2), drawn);
    // The end may differ from the click by the pick radius, but it must agree with its own
    // parameter to 1e-6, because both describe the same place on the rail.
    EXPECT_TRUE(samePoint(drawn->GetKnot(1), at(34, 30), pick()));
    EXPECT_TRUE(samePoint(second->PointAtParam(drawn->m_dSecondParam), drawn->GetKnot(1)))
        << "the end lies at its parameter";
    EXPECT_TRUE(samePoint(first->PointAtParam(drawn->m_dFirstParam), at(30, 20), pick()));
    EXPECT_EQ(cmd->m_nHandleCount, 6);
    EXPECT_EQ(cmd->anchor, nullptr);

    // From the second rail, finished where its segment crosses the first.
    cmd->OnLButtonDown(MK_LBUTTON, at(40, 30));
    ASSERT_EQ(cmd->step, 3);
    // The far end is now 6 below the first rail, so the segment from (40, 30) passes y = 20 at
    // (40, 20). That crossing becomes the end, not the clicked point.
    cmd->OnMouseMove(MK_LBUTTON, at(40, 14));
    cmd->OnLButtonDown(MK_LBUTTON, at(40, 14));
    EXPECT_EQ(cmd->step, 1);
    ASSERT_EQ(guideCount(cmd), 4);
    CGuideLine* crossed = guideAt(cmd->m_pGuideLines, 3);
    // Drawing began on the second rail, yet knot 0 lies on the first: knots are ordered by rail,
    // not by the order of the clicks.
    EXPECT_TRUE(samePoint(crossed->GetKnot(0), at(40, 20), pick()));
    EXPECT_TRUE(samePoint(first->PointAtParam(crossed->m_dFirstParam), at(40, 20), pick()));

    // Escape discards a guide line in progress.
    cmd->OnLButtonDown(MK_LBUTTON, at(45, 20));
    // Kept to look it up in the feedback list; the discarded guide line is not read again.
    CGuideLine* dropped = cmd->m_pCurrentGuide;
    EXPECT_EQ(cmd->OnCancelInput(), 1);
    EXPECT_EQ(cmd->step, 1);
    EXPECT_FALSE(onFeedback(dropped));
    EXPECT_EQ(guideCount(cmd), 4);
    // With nothing in progress a second Escape is not taken, which the 0 tells the caller.
    EXPECT_EQ(cmd->OnCancelInput(), 0);
}

TEST_F(RadialCommand, AnEndIsDraggedAlongItsRail)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    CGuideLine* g = guideAt(cmd->m_pGuideLines, 1);

    // The pointer on the second end of the second guide line shows the marker there.
    EXPECT_EQ(cmd->OnMouseMove(0, at(60, 30)), 0);
    EXPECT_EQ(cmd->step, 4);
    EXPECT_EQ(cmd->m_nHoveredHandle, 3);
    EXPECT_TRUE(markerShown(cmd));
    EXPECT_TRUE(samePoint(cmd->m_pHandleMarker->GetPoint(), at(60, 30)));
    EXPECT_EQ(cmd->OnMouseMove(0, at(55, 25)), 0);
    EXPECT_EQ(cmd->step, 1) << "the pointer left the end";
    EXPECT_FALSE(markerShown(cmd));

    // The pointer has to rest on the end again to bring back step 4; the press then begins a drag
    // instead of a new guide line.
    cmd->OnMouseMove(0, at(60, 30));
    cmd->OnLButtonDown(MK_LBUTTON, at(60, 30));
    EXPECT_EQ(cmd->step, 5);
    EXPECT_EQ(cmd->m_pCurrentGuide, g);
    EXPECT_EQ(cmd->m_nDraggedEnd, 1);
    ASSERT_NE(cmd->m_pDragCopy, nullptr);
    EXPECT_EQ(cmd->m_pDragCopy->GetColor(), 247u);
    // The copy follows the pointer freely, even 1 off the rail. The guide line itself changes only
    // when the button is released.
    cmd->OnMouseMove(MK_LBUTTON, at(50, 31));
    EXPECT_TRUE(samePoint(cmd->m_pDragCopy->GetKnot(1), at(50, 31)));
    EXPECT_TRUE(samePoint(g->GetKnot(1), at(60, 30))) << "only the copy moves";
    EXPECT_EQ(cmd->OnLButtonUp(0, at(50, 30)), 1);
    EXPECT_EQ(cmd->step, 1);
    EXPECT_EQ(cmd->m_pDragCopy, nullptr);
    EXPECT_FALSE(markerShown(cmd));
    EXPECT_TRUE(samePoint(g->GetKnot(1), at(50, 30), pick()));
    // The drop must update the parameter together with the knot, and the handle too, or the next
    // hover would look for the end in its old place.
    EXPECT_TRUE(samePoint(second->PointAtParam(g->m_dSecondParam), g->GetKnot(1)));
    EXPECT_TRUE(samePoint(cmd->m_pHandles[3], at(50, 30), pick()));

    // A drop that neither hits the rail nor crosses it leaves the end.
    cmd->OnMouseMove(0, at(50, 30));
    cmd->OnLButtonDown(MK_LBUTTON, at(50, 30));
    ASSERT_EQ(cmd->step, 5);
    // From the fixed end at (60, 20) to (45, 25) the segment stays below the rail at y = 30, so
    // there is no place on the rail to take.
    EXPECT_EQ(cmd->OnLButtonUp(0, at(45, 25)), 1);
    EXPECT_TRUE(samePoint(g->GetKnot(1), at(50, 30), pick()));
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 3) << "the marker and the two guide lines";
}

TEST_F(RadialCommand, DeletingGuideLines)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    CGuideLine* g1 = guideAt(cmd->m_pGuideLines, 0);
    CGuideLine* g2 = guideAt(cmd->m_pGuideLines, 1);
    // A third guide line shares g1's first end.
    cmd->OnLButtonDown(MK_LBUTTON, at(10, 20));
    // No mouse move came before the press on g1's end, so the step was still 1 and the press began
    // a new guide line. This click on the second rail finishes it.
    cmd->OnLButtonDown(MK_LBUTTON, at(20, 30));
    ASSERT_EQ(guideCount(cmd), 3);
    CGuideLine* g3 = guideAt(cmd->m_pGuideLines, 2);

    // g1 picked, then the pointer rests on the shared end: Delete takes g1, and g3 becomes current.
    cmd->OnLButtonDown(MK_LBUTTON, at(10, 25));
    EXPECT_EQ(cmd->m_pCurrentGuide, g1);
    EXPECT_EQ(g1->GetColor(), 247u) << "highlighted";
    cmd->OnMouseMove(0, at(10, 20));
    ASSERT_EQ(cmd->step, 4);
    // Two ends meet under the pointer, g1's and g3's. The picked guide line decides which one
    // goes, not the hovered end.
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    ASSERT_EQ(guideCount(cmd), 2);
    // g1 is only looked up by its address here, since the command has already dropped it.
    EXPECT_EQ(cmd->m_pGuideLines->Find(g1), nullptr);
    EXPECT_EQ(cmd->m_pCurrentGuide, g3);
    EXPECT_EQ(cmd->m_nDraggedEnd, 0);
    // Two guide lines are left, with two handles each.
    EXPECT_EQ(cmd->m_nHandleCount, 4);
    EXPECT_EQ(cmd->step, 1);

    // Without a current guide line Delete does nothing.
    cmd->m_pCurrentGuide = NULL;
    cmd->OnCommand(0, ID_DELETE_GUIDE_LINE);
    EXPECT_EQ(guideCount(cmd), 2);

    cmd->OnCommand(0, ID_DELETE_ALL_GUIDE_LINES);
    EXPECT_EQ(guideCount(cmd), 0);
    EXPECT_EQ(cmd->m_nHandleCount, 0);
    EXPECT_FALSE(onFeedback(g2));
    EXPECT_FALSE(markerShown(cmd)) << "no handle left where the guide lines ended";
    // The last proposed guide line used to end here. With its handle gone the move finds nothing,
    // so the step stays 1 and the marker hidden.
    EXPECT_EQ(cmd->OnMouseMove(0, at(60, 30)), 1);
    EXPECT_EQ(cmd->step, 1);
    EXPECT_FALSE(markerShown(cmd));

    // The commands and the handles also do without a guide-line list.
    CDudList* list = cmd->m_pGuideLines;
    cmd->m_pGuideLines = NULL;
    cmd->OnCommand(0, ID_DELETE_GUIDE_LINE);
    cmd->OnCommand(0, ID_DELETE_ALL_GUIDE_LINES);
    cmd->RebuildHandles();
    EXPECT_EQ(cmd->m_nHandleCount, 0);
    EXPECT_EQ(cmd->OnFinish(), 0);
    // The list was only borrowed from the command, so it goes back before the command ends.
    cmd->m_pGuideLines = list;
}

TEST_F(RadialCommand, ThePopupOffersTheGuideLineCommands)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    AfxSetMenuTracker(readMenu);

    menuSeen = MenuSeen();
    EXPECT_EQ(cmd->OnRButtonDown(0, 1, 1), 1);
    EXPECT_EQ(menuSeen.finishText, stringOf(16038));
    EXPECT_EQ(menuSeen.deleteText, stringOf(16274));
    EXPECT_EQ(menuSeen.cancelText, stringOf(16037));
    EXPECT_EQ(menuSeen.displayText, stringOf(16000));
    EXPECT_EQ(menuSeen.firstOptionText, stringOf(16017));
    EXPECT_NE(menuSeen.deleteState, 0u) << "no guide line under the pointer";
    EXPECT_EQ(menuSeen.finishState, 0u);
    EXPECT_EQ(menuSeen.deleteAllState, 0u);

    // Over a guide line: it is highlighted and can be deleted, not finished.
    CGuideLine* g1 = guideAt(cmd->m_pGuideLines, 0);
    CPoint device = view->GetMapping()->DesignToDevice(at(10, 25));
    menuSeen = MenuSeen();
    // The tracker will return this id as if the user had picked Delete from the popup.
    menuSeen.answer = ID_DELETE_GUIDE_LINE;
    // The right-button handler takes device coordinates, while the left-button handlers take
    // design points, hence the conversion above.
    cmd->OnRButtonDown(0, device.x, device.y);
    EXPECT_EQ(cmd->m_pCurrentGuide, g1);
    EXPECT_EQ(menuSeen.deleteState, 0u);
    EXPECT_NE(menuSeen.finishState, 0u);
    // The choice arrives as a message, so the queue has to run before the count can drop from two
    // to one.
    pumpMessages();
    EXPECT_EQ(guideCount(cmd), 1) << "the chosen command reaches the command";
}

TEST_F(RadialCommand, EnterCreatesTheRadialObjectAsOneUndoStep)
{
    addRails();
    view->SetCurrentColorIndex(4);
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    // This guide line is drawn last and so sits at index 2. The first Enter sorts the places x =
    // 10, 60, 35 into 10, 35, 60, which moves it to index 1.
    cmd->OnLButtonDown(MK_LBUTTON, at(35, 20));
    cmd->OnLButtonDown(MK_LBUTTON, at(35, 30));
    pressEnter();
    EXPECT_EQ(cmd->step, 10);
    EXPECT_EQ(status(), stringOf(16688));
    EXPECT_EQ(doc->GetAuxList()->GetCount(), 5) << "the entry and exit markers";
    // Sorted by their places on the first rail.
    EXPECT_TRUE(samePoint(guideAt(cmd->m_pGuideLines, 1)->GetKnot(0), at(35, 20), pick()));

    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal")) << "manual entry took over";
    EXPECT_EQ(status(), stringOf(18151));
    CStitch_Radial_2Lines* stitch =
        DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, (CObject*)doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_EQ(stitch->GetFamily(), 1030);
    EXPECT_EQ(stitch->GetType(), 1032);
    EXPECT_GT(stitch->GetKnotCount(), 2);
    EXPECT_EQ(stitch->GetColor(), 4u);
    ASSERT_NE(stitch->GetGuideLines(), nullptr);
    EXPECT_EQ(stitch->GetGuideLines()->GetCount(), 3);
    ASSERT_NE(stitch->GetAttachedList(), nullptr);
    ASSERT_EQ(stitch->GetAttachedList()->GetCount(), 2);
    // Rails and object refer to each other. The order in the object's list matters as well: first
    // rail, then second.
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), first);
    EXPECT_EQ(stitch->GetAttachedList()->GetTail(), second);
    EXPECT_NE(second->GetAttachedList()->Find(stitch), nullptr);
    EXPECT_TRUE(beeps.empty());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
    // Nothing else was recorded: creating the object left exactly one step, and adding the rails
    // beforehand left none.
    EXPECT_FALSE(doc->Undo());
}

TEST_F(RadialCommand, OverTheStitchLimitTheGuideLinesStay)
{
    addRails();
    view->SetDisplayMode(kViewShowOutlines);
    std::vector<double> pairs;
    // The x values alternate between 1 and 2 so that neighbouring points differ. This single
    // object fills the design up to its limit.
    for (int i = 0; i < kDesignStitchLimit; i++) {
        pairs.push_back(at(1 + (i % 2), 1).x);
        pairs.push_back(at(0, 1).y);
    }
    CStitch* big = makeStitch(pairs, doc->GetCurrentLayer());
    doc->AddStitchObject(big);
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    // The first Enter only leads to the entry and exit stage. The limit comes into play at the
    // second, when the object is to be added.
    pressEnter();
    ASSERT_EQ(cmd->step, 10);
    pressEnter();
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    EXPECT_EQ(status(), "Stitch Count Out of Range!");
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_FALSE(doc->Undo());
    // The command stays at step 10 with its guide lines still shown, so the user can make room and
    // press Enter again without redrawing.
    EXPECT_EQ(cmd->step, 10);
    ASSERT_EQ(guideCount(cmd), 2);
    EXPECT_TRUE(onFeedback(guideAt(cmd->m_pGuideLines, 0)));
    EXPECT_TRUE(onFeedback(cmd->m_pHandleMarker));

    // Room again: the next Enter creates.
    doc->GetStiList()->RemoveElement(big);
    // Taking the object out of the list does not free it, so the test has to.
    delete big;
    pressEnter();
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_TRUE(IsObjectOfClass(doc->GetStiList()->GetHead(), "CStitch_Radial_2Lines"));
}

TEST_F(RadialCommand, AnObjectOutsideTheFrameTakesTheGuideLinesWithIt)
{
    CRectD f = frameBox();
    // Rails running out over the frame's right edge.
    first = addLine(CPointD(f.Width() - 20, 20), CPointD(f.Width() + 30, 20));
    // Both rails start 20 inside the right edge and end 30 beyond it, so an object between them
    // cannot fit the frame.
    second = addLine(CPointD(f.Width() - 20, 30), CPointD(f.Width() + 30, 30));
    select({first, second});
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    cmd->OnFinish();
    ASSERT_EQ(cmd->step, 10);
    cmd->OnFinish();
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16691));
    // This refusal goes back to step 1 with no guide lines left, unlike the one for the stitch
    // limit, which keeps them and stays at step 10.
    EXPECT_EQ(cmd->step, 1);
    EXPECT_EQ(guideCount(cmd), 0);
    EXPECT_EQ(cmd->m_nHandleCount, 0);
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 1) << "the handle marker stays";
    EXPECT_FALSE(doc->Undo());
}

TEST_F(RadialCommand, EnterRefusesAStaleSourceOrBar)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    // Both rebuild the document's selection group under the command.
    view->SendMessage(WM_COMMAND, ID_DISPLAY_ALL_OBJECTS, 0);
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    // Enter still works because the command holds its own group of the rails, not the selection
    // group that was just rebuilt.
    pressEnter();
    ASSERT_EQ(cmd->step, 10);

    // Another stitch type picked on the bar meanwhile.
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LINE), 0, 0));
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18224));
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(guideCount(cmd), 2);

    // The radial bar again, but a rail left the design.
    showRadial(false);
    // Emptied so that the comparison below sees the beep of the next refusal alone.
    beeps.clear();
    // The rail leaves the list but is not freed, so the pointer stays valid and the same object
    // can be added again below.
    doc->GetEleList()->RemoveElement(second);
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(16687));
    EXPECT_EQ(stitchCount(), 0);

    // Back in the design: created with both rails.
    doc->AddElement(second);
    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = (CStitch*)doc->GetStiList()->GetHead();
    ASSERT_EQ(stitch->GetAttachedList()->GetCount(), 2);
    EXPECT_EQ(stitch->GetAttachedList()->GetTail(), second);
}

TEST_F(RadialCommand, PairModeStitchesTheSelectionPairByPair)
{
    showRadial(true);
    CPly* a1 = addLine(CPointD(10, 20), CPointD(40, 20));
    CPly* b1 = addLine(CPointD(10, 30), CPointD(40, 30));
    CPly* a2 = addLine(CPointD(60, 20), CPointD(90, 20));
    CPly* b2 = addLine(CPointD(60, 30), CPointD(90, 30));
    // Pair mode takes the outlines two by two, so an odd number leaves one without a partner.
    select({a1, b1, a2});
    EXPECT_EQ(press(), nullptr) << "three outlines: no command";
    EXPECT_TRUE(beeps.empty());

    select({a1, b1, a2, b2});
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_bPairMode, 1u);
    EXPECT_EQ(cmd->step, 10) << "straight to the entry and exit points";
    ASSERT_NE(cmd->m_pPairList, nullptr);
    EXPECT_EQ(cmd->m_pPairList->GetCount(), 4);
    CPointD exit = at(95, 25);
    // At step 10 clicks set the entry point first and then the exit point.
    cmd->OnLButtonDown(0, at(5, 5));
    cmd->OnLButtonDown(0, exit);

    pressEnter();
    ASSERT_GE(stitchCount(), 2);
    std::vector<CStitch_Radial_2Lines*> radials;
    int runs = 0;
    // GetNext() returns the current object and moves pos on, so the loop needs no step of its own.
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
        CObject* o = doc->GetStiList()->GetNext(pos);
        if (CStitch_Radial_2Lines* r = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, o))
            radials.push_back(r);
        else if (IsObjectOfClass(o, "CStitch_Manual_Normal"))
            runs++;
        else
            ADD_FAILURE() << "an object of another class";
    }
    ASSERT_EQ(radials.size(), 2u);
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 2);
    for (CStitch_Radial_2Lines* r : radials) {
        EXPECT_GT(r->GetKnotCount(), 2);
        ASSERT_NE(r->GetGuideLines(), nullptr);
        EXPECT_EQ(r->GetGuideLines()->GetCount(), 2);
        EXPECT_EQ(r->GetAttachedList()->GetCount(), 2);
    }
    // Pairs follow the order of the selection: a1 with b1, then a2 with b2. The first line of a
    // pair heads the attached list.
    EXPECT_EQ(radials[0]->GetAttachedList()->GetHead(), a1);
    EXPECT_EQ(radials[0]->GetAttachedList()->GetTail(), b1);
    EXPECT_EQ(radials[1]->GetAttachedList()->GetHead(), a2);
    EXPECT_NE(b2->GetAttachedList()->Find(radials[1]), nullptr);
    EXPECT_TRUE(samePoint(radials[1]->Exit().GetPoint(), exit, 1e-3))
        << "the last pair ends at the exit point";
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0) << "one undo step";
}

TEST_F(RadialCommand, PairModeRefusesWhenTheBarChanged)
{
    showRadial(true);
    CPly* a = addLine(CPointD(10, 20), CPointD(40, 20));
    CPly* b = addLine(CPointD(10, 30), CPointD(40, 30));
    select({a, b});
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    // The command was made for the radial bar, and Enter compares again. A fill bar is refused
    // with a beep, and the command stays so that the user can switch back.
    ASSERT_TRUE(frame->CreateTBStitch(CTBStitch::GroupIndexOf(ID_STITCH_GROUP_FILL), 0, 0));
    pressEnter();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18224));
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
}

// A pair that does not generate (here: no guide lines to follow) is left out, as is a list that is
// no pair; the pair's list goes either way.
TEST_F(RadialCommand, APairStitchIsMadeOnlyFromAPairThatGenerates)
{
    addRails();
    CCmdStiAuto_Radial_2Lines* cmd = press();
    ASSERT_NE(cmd, nullptr);
    const CPointD entry = at(10, 20), exit = at(60, 30);
    // NewPairStitch() uses up the list it is given, whatever the result, so every call needs a
    // freshly built one.
    auto pairOf = [&](std::initializer_list<CElement*> elements) {
        CDudList* list = new CDudList;
        for (CElement* e : elements)
            list->AddTail(e);
        return list;
    };
    CPly* third = addLine(CPointD(10, 40), CPointD(60, 40));

    EXPECT_EQ(cmd->NewPairStitch(pairOf({first, second, third}), &entry, &exit, NULL, false), nullptr);
    EXPECT_EQ(cmd->NewPairStitch(pairOf({first, second}), NULL, &exit, NULL, false), nullptr);
    // An empty guide-line list means that there is nothing to follow, so no object results. NULL,
    // as in the next call, asks for the automatic guide lines instead.
    EXPECT_EQ(cmd->NewPairStitch(pairOf({first, second}), &entry, &exit, new CDudList, false), nullptr);

    // The last argument asks for a trim, which shows as a bit in the object's kind.
    CStitch_Radial_2Lines* made = cmd->NewPairStitch(pairOf({first, second}), &entry, &exit, NULL, true);
    ASSERT_NE(made, nullptr);
    EXPECT_GT(made->GetKnotCount(), 2);
    EXPECT_TRUE(made->GetKind() & 0x4000) << "the trim flag";
    ASSERT_EQ(made->GetGuideLines()->GetCount(), 2) << "the automatic guide lines";
    EXPECT_EQ(made->GetAttachedList()->GetTail(), second);
    EXPECT_TRUE(samePoint(made->Entry().GetPoint(), entry));
    // The object was never added to the document, so it still belongs to the caller.
    delete made;
}
