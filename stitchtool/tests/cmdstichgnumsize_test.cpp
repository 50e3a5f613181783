// Changing the number of stitches and the size of stitch objects in the program's own frames: the
// launcher and the number-and-size bar, the spacing values by family, count, families and size
// modes on fills, manual columns and motif lines, the refusals, the picks and the Delete key.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "interfacetool/tbchange.h"
#include "platform/mfc/menu.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchcodes.h"
#include "stitchtool/cmdstichgnumsize.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The same flag marks the underlay points in addColumn and is read back point by point once a
// column has been respaced.
const DWORD kUnderlay = STI_ATTR_UNDERLAY;

int knots(CStitch* s)
{
    // The qualified name calls CPly's own version even where a subclass overrides it, so counts
    // compared across stitch classes and with the bar are taken in one way.
    return s->CPly::GetKnotCount();
}

// What the popup menu showed: its finish item, the display options entry and their first option.
struct MenuSeen {
    // Filled by readMenu while the popup would be open and read by the popup test afterwards.
    std::string finish, display, firstOption;
};
// Global because the menu tracker is a plain function and has no test object to write to.
MenuSeen menuSeen;

// Takes the place of the popup on screen: it copies the labels and returns 2006, the id of the
// finish item, as if the user had picked it.
UINT readMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    char text[256] = {};
    GetMenuStringA(menu->m_hMenu, 2006, text, sizeof text, MF_BYCOMMAND);
    menuSeen.finish = text;
    // Positions count from zero, so this reads the third entry whatever its id; the other two
    // labels are looked up by command id.
    GetMenuStringA(menu->m_hMenu, 2, text, sizeof text, MF_BYPOSITION);
    menuSeen.display = text;
    GetMenuStringA(menu->m_hMenu, 2435, text, sizeof text, MF_BYCOMMAND);
    menuSeen.firstOption = text;
    return 2006;
}

// Sets Ctrl in the calling thread's key state. The whole table is read first so the other keys
// keep their state; 0x80 is the high bit that means "down", and 0 clears the toggle bit too.
void setKeys(bool control)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
}
} // namespace

// Each test builds selected objects with the add helpers, starts the command with launch(), writes
// percentages into the bar now showing and presses Enter. Results are read from three places: the
// document's object order, the undo count and the refilled bar. The objects must be in place
// before launch(), since the command takes its first target from the selection.
class ChgNumSizeCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the frame and view used below; the two
        // assertions end the set-up early if either is missing.
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // The launcher refuses to start while stitches are hidden, so each test begins with them
        // shown.
        view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
        // Puts the stitch bar on a known group and type, so tests can tell the command's own bar
        // from this one and check that it comes back.
        showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
        // Cleared at the end of the set-up, so that beeps made on the way here don't count in a
        // test.
        beeps.clear();
        listenToBeeps(recordBeep);
    }
    void TearDown() override
    {
        // Key state belongs to the thread and outlasts the test, so Ctrl is released here even
        // when a failed assertion ended the test while it was down.
        setKeys(false);
        DesignInFramesTest::TearDown();
    }

    // A fill over a 20 mm square at (x, y), selected.
    CStitch_Fill_Fill* addFill(double x, double y)
    {
        CPlygon* square = addSquare(x, y, 20);
        // The result can be null, so the box is computed only for a real fill and the tests that
        // go on to use the fill assert it first.
        CStitch_Fill_Fill* fill = addStitch<CStitch_Fill_Fill>({square}, at(x, y), at(x + 20, y + 20), true);
        if (fill != NULL)
            fill->ComputeBoundingBox();
        return fill;
    }
    // A manual zigzag column along x from (x, y): `underlay` points of a straight run along its
    // middle (marked as underlay) and then n stitches alternating between y and y + 4 mm, 0.3 mm
    // apart. Selected.
    CStitch_Manual_Normal* addColumn(double x, double y, int n, int underlay)
    {
        // The underlay points go in first and the zigzag after them, so a point's index alone
        // tells which part it belongs to.
        std::vector<CPointD> points;
        // n points have n - 1 gaps: 41 stitches span 0.3 * 40 = 12 mm.
        double length = 0.3 * (n - 1);
        // The run covers the column's whole length: 5 points over 12 mm lie 3 mm apart. With a
        // single point the divisor is 1 instead of 0, which puts it at the start.
        for (int i = 0; i < underlay; i++)
            points.push_back(at(x + length * i / (underlay > 1 ? underlay - 1 : 1), y + 2));
        for (int i = 0; i < n; i++)
            points.push_back(at(x + 0.3 * i, i % 2 ? y + 4 : y));
        // The array is handed to the new object and not freed here.
        CPointD* array = new CPointD[points.size()];
        for (size_t i = 0; i < points.size(); i++)
            array[i] = points[i];
        CStitch_Manual_Normal* column = new CStitch_Manual_Normal(array, (int)points.size());
        // Every point gets a value, 0 for the column itself, so a later check can compare all the
        // attributes exactly.
        for (int i = 0; i < (int)points.size(); i++)
            column->SetAttribute(i, i < underlay ? kUnderlay : 0);
        return placeStitch(column);
    }
    // A motif line through a few points, without sources. Selected.
    CStitch_Line_Motif* addMotifLine(double x, double y)
    {
        // Three knots are enough here: the count test only checks that the motif line still has 3
        // after Enter.
        CPointD* array = new CPointD[3]{at(x, y), at(x + 5, y), at(x + 10, y + 2)};
        CStitch_Line_Motif* line = new CStitch_Line_Motif;
        line->SetKnots(3, array);
        return placeStitch(line);
    }
    // SendMessage returns after the message is handled, so the current command can be read at
    // once. The result is null when the launcher refused or another kind of command is current.
    CCmdStiEditChgNumSize* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_COUNT_AND_SIZE);
        return DYNAMIC_DOWNCAST(CCmdStiEditChgNumSize, view->GetCurrentCmd());
    }
    // The number-and-size bar of the way of changing (0 count, 1 size, 2 families) shown and
    // filled by the command, as picking it on the bar's type button does.
    void pickWay(int way)
    {
        frame->m_bBusy = 1; // no popup on the screen
        // The drop message names the bar now showing, and the pick that follows carries the way as
        // its index. The busy flag stays set across both and is cleared only after them.
        frame->SendMessage(kMsgStitchDrop, (WPARAM)frame->GetStitchToolBar(), 1);
        frame->SendMessage(kMsgStitchDropPick, (WPARAM)&frame->m_wndToolBoxC, way);
        frame->m_bBusy = 0;
    }
    // The three bar getters ask the frame anew on each call and give null when another kind of bar
    // is showing. Don't keep their result across pickWay, which changes the bar.
    CTBStitch_ChgNumSize_Count* countBar()
    {
        return dynamic_cast<CTBStitch_ChgNumSize_Count*>(frame->GetStitchToolBar());
    }
    CTBStitch_ChgNumSize_Size* sizeBar()
    {
        return dynamic_cast<CTBStitch_ChgNumSize_Size*>(frame->GetStitchToolBar());
    }
    CTBStitch_ChgNumSize_Density* familiesBar()
    {
        return dynamic_cast<CTBStitch_ChgNumSize_Density*>(frame->GetStitchToolBar());
    }
    // Returns a std::string so that EXPECT_EQ compares the characters and not two pointers.
    static std::string text(CWnd& edit)
    {
        CString t;
        edit.GetWindowText(t);
        return (LPCSTR)t;
    }
    // Tests compare this before and after an action: one more means a single undoable step, no
    // change means nothing was recorded.
    int undoSteps() { return doc->GetUndoRing()->count; }
    bool inDesign(CObject* object) { return doc->GetStiList()->FindPos(object) != NULL; }
    // The document's stitch objects in order.
    std::vector<CStitch*> stitches()
    {
        std::vector<CStitch*> all;
        // GetNext returns the object at pos and moves pos on, so the loop header has no step of
        // its own.
        for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;)
            all.push_back((CStitch*)doc->GetStiList()->GetNext(pos));
        return all;
    }
};

TEST_F(ChgNumSizeCommand, SpacingValuesScaleByFamilyWithinTheirLimits)
{
    // result is what ScaleSpacing must return: 1 when the value was scaled, 0 when the object was
    // skipped. values reads the fields back through the family's base class, and expected lists
    // them in the same order.
    struct Case {
        const char* name;
        std::function<CStitch*()> make;
        double factor;
        int result;
        std::function<std::vector<double>(CStitch*)> values;
        std::vector<double> expected;
    } cases[] = {
        {"fill halved",
         [] {
             auto* s = new CStitch_Fill_Fill;
             s->Spacing = 0.4;
             return s;
         },
         0.5,
         1,
         [](CStitch* s) { return std::vector<double>{((CStitch_Fill*)s)->Spacing}; },
         {0.2}},
        {"fill not below 0.1",
         [] {
             // 0.15 * 0.5 = 0.075 falls below the lower limit, so 0.1 is kept; the call still
             // returns 1.
             auto* s = new CStitch_Fill_Fill;
             s->Spacing = 0.15;
             return s;
         },
         0.5,
         1,
         [](CStitch* s) { return std::vector<double>{((CStitch_Fill*)s)->Spacing}; },
         {0.1}},
        {"radial clamped at 800",
         [] {
             // 600 * 2 = 1200 is cut to the upper limit of 800.
             auto* s = new CStitch_Radial_Line;
             s->Spacing = 600;
             return s;
         },
         2,
         1,
         [](CStitch* s) { return std::vector<double>{((CStitch_Radial*)s)->Spacing}; },
         {800}},
        {"gradual, both values",
         [] {
             // Each value is limited on its own: 0.3 * 2 = 0.6 passes, while 500 * 2 = 1000
             // becomes 800.
             auto* s = new CStitch_Special_Gradual;
             s->Spacing = 0.3;
             s->MaxSpacing = 500;
             return s;
         },
         2,
         1,
         [](CStitch* s) {
             auto* g = (CStitch_Special_Gradual*)s;
             return std::vector<double>{g->Spacing, g->MaxSpacing};
         },
         {0.6, 800}},
        {"cross",
         [] {
             auto* s = new CStitch_Special_Cross;
             s->Spacing = 0.3;
             return s;
         },
         0.5,
         1,
         [](CStitch* s) { return std::vector<double>{((CStitch_Special*)s)->Spacing}; },
         {0.15}},
        {"line unclamped",
         [] {
             // The same 600 * 2 that is cut for a radial object stays 1200 here, as lines have no
             // upper limit.
             auto* s = new CStitch_Line_Walk;
             s->StitchLength = 600;
             return s;
         },
         2,
         1,
         [](CStitch* s) { return std::vector<double>{((CStitch_Line*)s)->StitchLength}; },
         {1200}},
        {"manual unclamped",
         [] {
             // 0.1 * 0.5 = 0.05 stays below the 0.1 that limits a fill, so manual lengths have no
             // lower limit.
             auto* s = new CStitch_Manual_Normal;
             s->SetManualLength(0.1);
             return s;
         },
         0.5,
         1,
         [](CStitch* s) { return std::vector<double>{((CStitch_Manual*)s)->GetManualLength()}; },
         {0.05}},
        {"motif fill skipped",
         [] {
             // A motif fill is a fill by class, yet it returns 0 and keeps 0.4; the motif line
             // below is likewise an exception among lines.
             auto* s = new CStitch_Fill_Motif;
             s->Spacing = 0.4;
             return s;
         },
         0.5,
         0,
         [](CStitch* s) { return std::vector<double>{((CStitch_Fill*)s)->Spacing}; },
         {0.4}},
        {"motif line skipped",
         [] {
             auto* s = new CStitch_Line_Motif;
             s->StitchLength = 2;
             return s;
         },
         0.5,
         0,
         [](CStitch* s) { return std::vector<double>{((CStitch_Line*)s)->StitchLength}; },
         {2}},
        {"plain stitch object skipped",
         [] { return new CStitch; },
         0.5,
         0,
         [](CStitch*) { return std::vector<double>{}; },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, never placed in the document, so the test deletes it
        // itself.
        CStitch* s = c.make();
        EXPECT_EQ(CCmdStiEditChgNumSize::ScaleSpacing(s, c.factor), c.result);
        std::vector<double> got = c.values(s);
        // Fatal on purpose: the loop below indexes expected by the size of got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9);
        delete s;
    }
    EXPECT_EQ(CCmdStiEditChgNumSize::ScaleSpacing(NULL, 2), 0);
}

TEST_F(ChgNumSizeCommand, TheLauncherShowsTheCountBarAndLeavingRestoresTheStitchBar)
{
    CStitch_Fill_Fill* fill = addFill(10, 10);
    ASSERT_NE(fill, nullptr);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // One selected object is the target itself; with two editable ones the target is a CEleGroup.
    EXPECT_EQ(cmd->m_pTarget, fill);
    EXPECT_EQ(view->GetViewFlags(), 11);
    // The command notes the group and type of the bar it replaces; leaving it brings back a bar
    // with these ids, as checked at the end.
    EXPECT_EQ(cmd->m_nSavedGroupId, ID_STITCH_GROUP_FILL);
    EXPECT_EQ(cmd->m_nSavedTypeId, ID_STITCH_TATAMI_FILL);
    ASSERT_NE(countBar(), nullptr);
    EXPECT_EQ(text(countBar()->m_eCount), std::to_string(knots(fill)));
    EXPECT_EQ(text(countBar()->m_ePercent), "100");

    // The size and families bars picked on the bar's type button take the target's values.
    pickWay(1);
    ASSERT_NE(sizeBar(), nullptr);
    EXPECT_NEAR(sizeBar()->Values.Width, fill->GetBoundingBox()->Width(), 1e-9);
    EXPECT_NEAR(sizeBar()->Values.Height, fill->GetBoundingBox()->Height(), 1e-9);
    EXPECT_EQ(text(sizeBar()->m_eWidthPercent), "100");
    pickWay(2);
    ASSERT_NE(familiesBar(), nullptr);
    EXPECT_EQ(text(familiesBar()->m_eFillPercent), "100");
    EXPECT_EQ(text(familiesBar()->m_eRadialPercent), "100");
    EXPECT_EQ(view->GetCurrentCmd(), cmd) << "picking a way keeps the command";

    // Delete leaves the objects alone while the command runs.
    view->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(stitchCount(), 1);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);

    // Ends the command, so cmd is not used after this line.
    view->DeleteCommands(7);
    ASSERT_NE(frame->GetStitchToolBar(), nullptr);
    EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), ID_STITCH_GROUP_FILL);
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), ID_STITCH_TATAMI_FILL);
}

TEST_F(ChgNumSizeCommand, StartRefusals)
{
    // Stitches hidden: the launcher refuses.
    addFill(10, 10);
    // The whole mode is saved and only the stitch bit cleared, so restoring it brings back the
    // other display options as well.
    const WORD shown = view->GetDisplayMode();
    view->SetDisplayMode(shown & ~kViewShowStitches);
    EXPECT_EQ(launch(), nullptr);
    EXPECT_EQ(beeps.size(), 1u);
    view->SetDisplayMode(shown);

    // Nothing selected, and only an object that cannot be edited: the command stays without a
    // target and without its bar.
    CStitch_Special_Cross* cross = placeStitch(new CStitch_Special_Cross);
    cross->SetKnots(2, new CPointD[2]{at(50, 50), at(52, 50)});
    // Both cases must leave a living command with no target, and differ only in the prompt shown.
    struct Case {
        const char* name;
        std::vector<CElement*> selected;
        UINT prompt;
    } cases[] = {{"nothing selected", {}, 16689}, {"nothing editable", {cross}, 16707}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the selection left by addFill and by the previous case, so that only the listed
        // objects count.
        doc->DeselectAllStitches();
        for (CElement* e : c.selected)
            e->SetSelected(TRUE);
        beeps.clear();
        CCmdStiEditChgNumSize* cmd = launch();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->m_pTarget, nullptr);
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(status(), stringOf(c.prompt));
        EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), ID_STITCH_GROUP_FILL) << "no bar shown";
        // Finishing without a target must still return normally.
        EXPECT_EQ(cmd->OnFinish(), 1);
        // Ends the command so that the next launch reads the new selection.
        view->DeleteCommands(7);
    }
    // Without this, a missing prompt text could make the comparison above pass with two empty
    // strings.
    EXPECT_FALSE(stringOf(16707).empty());

    // One editable and one that is not: the editable one alone, the other deselected.
    CStitch_Manual_Normal* column = addColumn(10, 40, 11, 0);
    // The loop's last pass deselected the fill, so the selection is now just the new column and
    // the cross.
    cross->SetSelected(TRUE);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pTarget, column);
    EXPECT_FALSE(cross->IsSelected());
}

TEST_F(ChgNumSizeCommand, CountModeRegeneratesFillsAndLeavesMotifsAlone)
{
    CStitch_Fill_Fill* fill = addFill(10, 10);
    ASSERT_NE(fill, nullptr);
    CStitch_Line_Motif* motif = addMotifLine(10, 50);
    const double spacing = fill->Spacing;
    const int before = knots(fill);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(DYNAMIC_DOWNCAST(CEleGroup, cmd->m_pTarget), nullptr);
    const int steps = undoSteps();

    // Twice the stitches means half the spacing: 200 percent gives a factor of 0.5.
    countBar()->m_ePercent.SetWindowText("200");
    pressEnter();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FALSE(inDesign(fill));
    std::vector<CStitch*> now = stitches();
    ASSERT_EQ(now.size(), 2u);
    // The rebuilt fill takes the old one's place in the order, before the motif.
    CStitch_Fill_Fill* rebuilt = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, now[0]);
    ASSERT_NE(rebuilt, nullptr);
    // The expected value repeats the lower limit: a spacing of 0.4 would give 0.2, but 0.15 would
    // give 0.1 and not 0.075.
    EXPECT_NEAR(rebuilt->Spacing, std::max(spacing / 2, 0.1), 1e-9);
    // A generated fill does not double exactly, so more than one and a half times the old count is
    // enough.
    EXPECT_GT(knots(rebuilt), before * 3 / 2) << "generated again, denser";
    EXPECT_TRUE(rebuilt->IsSelected());
    EXPECT_EQ(now[1], motif);
    EXPECT_EQ(knots(motif), 3);
    // The motif was part of the target but could not be changed, so it drops out of the selection
    // and the target shrinks from a group to one object.
    EXPECT_FALSE(motif->IsSelected());
    EXPECT_EQ(cmd->m_pTarget, rebuilt) << "the changed objects are the new target";
    EXPECT_EQ(text(countBar()->m_eCount), std::to_string(knots(rebuilt)));
    EXPECT_EQ(text(countBar()->m_ePercent), "100");

    // Compares the knot count of the first object and not its address.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(knots((CStitch*)doc->GetStiList()->GetHead()), before);
}

TEST_F(ChgNumSizeCommand, CountModeRespacesAManualColumnBehindItsUnderlay)
{
    CStitch_Manual_Normal* column = addColumn(10, 10, 41, 5);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    const int steps = undoSteps();
    countBar()->m_ePercent.SetWindowText("200");
    pressEnter();
    EXPECT_EQ(undoSteps(), steps + 1);
    std::vector<CStitch*> now = stitches();
    ASSERT_EQ(now.size(), 1u);
    CStitch* respaced = now[0];
    ASSERT_NE(respaced, column);
    int n = knots(respaced);
    // 41 stitches have 40 gaps; at half the spacing these become 80, so 81 stitches. The 5
    // underlay points are taken off first because they are not multiplied.
    EXPECT_NEAR(n - 5, 81, 8) << "about twice the column's stitches";
    for (int i = 0; i < n; i++)
        EXPECT_EQ(respaced->GetAttribute(i), i < 5 ? kUnderlay : 0u) << i;
    // addColumn puts the run at y + 2, here 10 + 2 = 12, which also tells it from zigzag points at
    // 10 and 14.
    for (int i = 0; i < 5; i++)
        EXPECT_NEAR(respaced->GetKnotArray()[i].y, at(0, 12).y, 1e-3) << "the underlay run stays in front";
    EXPECT_EQ(text(countBar()->m_eCount), std::to_string(n));
}

TEST_F(ChgNumSizeCommand, FamiliesModeRebuildsOnlyTheChangedFamily)
{
    CStitch_Fill_Fill* fill = addFill(10, 10);
    ASSERT_NE(fill, nullptr);
    CStitch_Manual_Normal* column = addColumn(10, 50, 21, 0);
    const double spacing = fill->Spacing;
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    pickWay(2);
    ASSERT_NE(familiesBar(), nullptr);

    // Only the radial percentage: the fill stays as it is and selected, the others are rebuilt.
    familiesBar()->m_eRadialPercent.SetWindowText("50");
    pressEnter();
    std::vector<CStitch*> now = stitches();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], fill);
    EXPECT_TRUE(fill->IsSelected());
    EXPECT_NE(now[1], column);
    EXPECT_TRUE(now[1]->IsSelected());
    // Back at 100 after being applied, so the next Enter changes the fill alone.
    EXPECT_EQ(text(familiesBar()->m_eRadialPercent), "100");

    // The fill percentage: the fill is generated again at half the density.
    familiesBar()->m_eFillPercent.SetWindowText("50");
    pressEnter();
    now = stitches();
    ASSERT_EQ(now.size(), 2u);
    ASSERT_NE(now[0], fill);
    // Half the density is twice the spacing: 100 / 50 = 2, so 0.4 would become 0.8.
    EXPECT_NEAR(((CStitch_Fill*)now[0])->Spacing, spacing * 2, 1e-9);
}

TEST_F(ChgNumSizeCommand, SizeModeScalesAboutTheTargetsCentre)
{
    CStitch_Fill_Fill* fill = addFill(20, 20);
    ASSERT_NE(fill, nullptr);
    CStitch_Manual_Normal* column = addColumn(20, 50, 41, 0);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // The boxes are copied by value before the change, because the fill is resized in place and
    // its own box changes with it.
    CRectD box = *cmd->m_pTarget->GetBoundingBox();
    CRectD columnBox = *column->GetBoundingBox();
    CRectD fillBox = *fill->GetBoundingBox();
    pickWay(1);
    ASSERT_NE(sizeBar(), nullptr);

    // Both percentages 100: nothing happens.
    int steps = undoSteps();
    pressEnter();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(inDesign(column));

    sizeBar()->m_eWidthPercent.SetWindowText("150");
    sizeBar()->m_eHeightPercent.SetWindowText("150");
    pressEnter();
    EXPECT_EQ(undoSteps(), steps + 1);
    std::vector<CStitch*> now = stitches();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], fill) << "transformed in place";
    CRectD scaled = *fill->GetBoundingBox();
    EXPECT_NEAR(scaled.Width(), fillBox.Width() * 1.5, 0.5);
    // The centre is that of the whole target, not of each object. Across x the target runs from
    // about 20 to 40 mm, so the centre is near 30 and the fill's left edge goes from 20 to 30 +
    // (20 - 30) * 1.5 = 15.
    CPointD c = box.Center();
    EXPECT_NEAR(scaled.left, c.x + (fillBox.left - c.x) * 1.5, 0.5);
    EXPECT_NEAR(scaled.bottom, c.y + (fillBox.bottom - c.y) * 1.5, 0.5);

    CStitch* resized = now[1];
    // Unlike the fill, the column is replaced by a new object, because its stitches are laid
    // again.
    ASSERT_NE(resized, column);
    EXPECT_TRUE(resized->IsKindOf(RUNTIME_CLASS(CStitch_Manual)));
    EXPECT_TRUE(resized->IsSelected());
    CRectD resizedBox = *resized->GetBoundingBox();
    EXPECT_NEAR(resizedBox.Width(), columnBox.Width() * 1.5, 0.2);
    EXPECT_NEAR(resizedBox.left, c.x + (columnBox.left - c.x) * 1.5, 0.2);
    EXPECT_NEAR(resizedBox.top, c.y + (columnBox.top - c.y) * 1.5, 0.2);
    // The column grows from 12 to 18 mm; at the same 0.3 mm step that takes about 1.5 times the
    // stitches, roughly 61 instead of 41.
    EXPECT_NEAR(knots(resized), 41 * 1.5, 6) << "the stretched column keeps its density";
    EXPECT_EQ(text(sizeBar()->m_eWidthPercent), "100");
    // The bar is refilled from the new target, so a further percentage starts from the new size.
    EXPECT_NEAR(sizeBar()->Values.Width, cmd->m_pTarget->GetBoundingBox()->Width(), 1e-9);
}

TEST_F(ChgNumSizeCommand, APercentageThatIsNotPositiveIsRefused)
{
    CStitch_Manual_Normal* column = addColumn(10, 10, 21, 0);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // enter is a function because the bar's fields can only be reached once pickWay has shown that
    // bar.
    struct Case {
        int way;
        std::function<void()> enter;
    } cases[] = {
        {0, [&] { countBar()->m_ePercent.SetWindowText("0"); }},
        {0, [&] { countBar()->m_ePercent.SetWindowText("-50"); }},
        {1, [&] { sizeBar()->m_eWidthPercent.SetWindowText("0"); }},
        {2, [&] { familiesBar()->m_eFillPercent.SetWindowText("0"); }},
        {2, [&] { familiesBar()->m_eRadialPercent.SetWindowText("0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        pickWay(c.way);
        c.enter();
        beeps.clear();
        int steps = undoSteps();
        pressEnter();
        // A refusal is one beep with no undo step, and the column must be the same object with the
        // same stitches and still be the target.
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(stitches(), std::vector<CStitch*>{column});
        EXPECT_EQ(knots(column), 21);
        EXPECT_EQ(cmd->m_pTarget, column);
    }
}

TEST_F(ChgNumSizeCommand, ClicksPickTheTargetAndCtrlAddsEachObjectOnce)
{
    CStitch_Manual_Normal* first = addColumn(10, 10, 11, 0);
    CStitch_Manual_Normal* second = addColumn(10, 40, 11, 0);
    // addColumn selects what it makes, so the second column is deselected to let the command start
    // with the first alone.
    second->SetSelected(FALSE);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, first);

    setKeys(true);
    clickAt(at(150, 150)); // nothing there: the target stays
    EXPECT_EQ(cmd->m_pTarget, first);
    // The second click on the same object and the click on the first, already the target, must add
    // nothing: two members, 11 + 11 = 22 stitches.
    clickOn(second);
    clickOn(second);
    clickOn(first);
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, cmd->m_pTarget);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMemberCount(), 2);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(text(countBar()->m_eCount), "22");

    // Without Ctrl a click replaces the target; beside every object it empties it.
    setKeys(false);
    clickOn(second);
    EXPECT_EQ(cmd->m_pTarget, second);
    EXPECT_FALSE(first->IsSelected());
    clickAt(at(150, 150));
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(text(countBar()->m_eCount), "0");

    // The view's next-object command retargets.
    cmd->OnCommand((LONG_PTR)first, kMsgObjectChosen);
    EXPECT_EQ(cmd->m_pTarget, first);
}

TEST_F(ChgNumSizeCommand, ThePopupsFinishAppliesTheBar)
{
    CStitch_Manual_Normal* column = addColumn(10, 10, 21, 0);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    countBar()->m_ePercent.SetWindowText("50");
    const int steps = undoSteps();
    // Installed only around the right click, and the previous tracker is put back at once so that
    // later popups don't end in readMenu.
    AFX_MENUTRACKER previous = AfxSetMenuTracker(readMenu);
    EXPECT_EQ(cmd->OnRButtonDown(0, 10, 10), 1);
    AfxSetMenuTracker(previous);
    EXPECT_EQ(menuSeen.finish, stringOf(16038));
    EXPECT_EQ(menuSeen.display, stringOf(16000));
    EXPECT_EQ(menuSeen.firstOption, stringOf(16017));
    // Runs the waiting messages before the check, so a finish that arrives as a posted message has
    // been handled.
    pumpMessages();
    EXPECT_EQ(undoSteps(), steps + 1) << "Finish applies as Enter does";
    EXPECT_FALSE(inDesign(column));
}

TEST_F(ChgNumSizeCommand, AnObjectThatLeftTheDesignIsSkipped)
{
    CStitch_Manual_Normal* kept = addColumn(10, 10, 21, 0);
    CStitch_Manual_Normal* gone = addColumn(10, 40, 21, 0);
    CCmdStiEditChgNumSize* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(DYNAMIC_DOWNCAST(CEleGroup, cmd->m_pTarget), nullptr);
    // Removed after the launch, so the command's group still lists an object that the document no
    // longer has.
    ASSERT_TRUE(doc->RemoveStitchObject(gone));
    countBar()->m_ePercent.SetWindowText("200");
    pressEnter();
    std::vector<CStitch*> now = stitches();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], kept);
    EXPECT_EQ(knots(gone), 21) << "the object out of the design is neither changed nor deleted";
    // The removed object now belongs to the test. It is deleted only after Enter, since the
    // command's group still referred to it until then, and after its knots have been read.
    delete gone;
}
