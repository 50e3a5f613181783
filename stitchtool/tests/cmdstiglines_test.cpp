// The guide-line editor of free-hand radial stitching in a design window, over two straight rails
// of three points 20 mm apart: the proposed guide lines, drawing a guide line from either rail or
// between them, dragging ends, deleting, the popup, Enter's start and end guide lines and Escape.
#include "Zuvo/docview/viewmapping.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/tests/fakedebuglog.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstiglines.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
typedef CCmdSti_RadialFreeHand_ProcGLine Editor;

struct PopupSeen {
    UINT deleteState = 0, deleteAllState = 0;
    std::string deleteText;
};
PopupSeen popupSeen;

UINT readPopup(CMenu* menu, UINT, int, int, CWnd*)
{
    char text[256] = {};
    GetMenuStringA(menu->m_hMenu, ID_DELETE_GUIDE_LINE, text, sizeof text, MF_BYCOMMAND);
    popupSeen.deleteText = text;
    popupSeen.deleteState = GetMenuState(menu->m_hMenu, ID_DELETE_GUIDE_LINE, MF_BYCOMMAND);
    popupSeen.deleteAllState = GetMenuState(menu->m_hMenu, ID_DELETE_ALL_GUIDE_LINES, MF_BYCOMMAND);
    return 0;
}

// The rails' pick finds a parameter to within a small fraction of a segment.
const double kPickSlack = 0.02;

bool samePlace(CPointD a, CPointD b)
{
    const double slack = 20 * kPickSlack; // millimetres along 20 mm segments
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack;
}
} // namespace

class GuideLineEditor : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        box = *(CRectD*)doc->GetAuxList()->GetHead();
        first = railThrough({at(10, 10), at(30, 10), at(50, 10)});
        second = railThrough({at(10, 30), at(30, 30), at(50, 30)});
        editor = new Editor(view);
        editor->SetRails(first, second);
        editor->AutoCreateGLines();
    }
    void TearDown() override
    {
        delete editor;
        delete first;
        delete second;
        AfxSetMenuTracker(NULL);
        DesignInFramesTest::TearDown();
    }
    CPointD at(double x, double y) { return CPointD(box.left + x, box.bottom + y); }
    CCompound* railThrough(std::vector<CPointD> points)
    {
        std::vector<double> pairs;
        for (CPointD p : points) {
            pairs.push_back(p.x);
            pairs.push_back(p.y);
        }
        CCompound* rail = new CCompound;
        rail->AddMember(new CPly(pairs.data(), (int)points.size()));
        rail->ComputeBoundingBox();
        return rail;
    }
    CDudList* guides() { return editor->GetGuideLines(); }
    CGuideLine* guide(int k) { return (CGuideLine*)guides()->GetAtIndex(k); }
    std::vector<std::pair<double, double>> params()
    {
        std::vector<std::pair<double, double>> out;
        for (POSITION pos = guides()->GetHeadPosition(); pos != NULL;) {
            CGuideLine* g = (CGuideLine*)guides()->GetNext(pos);
            out.push_back({g->m_dFirstParam, g->m_dSecondParam});
        }
        return out;
    }
    typedef std::vector<std::pair<double, double>> Params;
    void expectParams(const Params& expected)
    {
        Params seen = params();
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); i++) {
            EXPECT_NEAR(seen[i].first, expected[i].first, kPickSlack) << "guide line " << i;
            EXPECT_NEAR(seen[i].second, expected[i].second, kPickSlack) << "guide line " << i;
        }
    }

    CRectD box;
    CCompound* first = NULL;
    CCompound* second = NULL;
    Editor* editor = NULL;
};

TEST_F(GuideLineEditor, ProposesOneGuideLinePerPointPair)
{
    expectParams((Params{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(samePlace(guide(1)->GetKnot(0), at(30, 10)));
    EXPECT_TRUE(samePlace(guide(1)->GetKnot(1), at(30, 30)));
    EXPECT_EQ(guide(1)->GetColor(), 240u);
    EXPECT_NE(view->GetFeedbackList()->Find(guide(2)), nullptr);

    // Rails of different point counts: no guide line, and a trace naming this program's source.
    CCompound* shorter = railThrough({at(10, 30), at(50, 30)});
    Editor other(view);
    other.SetRails(first, shorter);
    fakelog::install();
    other.AutoCreateGLines();
    std::vector<fakelog::Trace> traces = fakelog::traces;
    fakelog::uninstallFake();
    EXPECT_TRUE(other.GetGuideLines()->IsEmpty());
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].level, 4);
    EXPECT_EQ(traces[0].format, "%s (%d) : Failed to AutoCreateGLines().\n");
    const std::string file = "cmdstiglines.cpp";
    EXPECT_EQ(traces[0].text.substr(traces[0].text.size() - std::min(file.size(), traces[0].text.size())),
              file)
        << traces[0].text;
    delete shorter;
}

TEST_F(GuideLineEditor, ANewGuideLineRunsFromOneRailToTheOther)
{
    editor->OnCommand(0, ID_DELETE_ALL_GUIDE_LINES);
    ASSERT_TRUE(guides()->IsEmpty());
    // Started on the first rail: its second parameter is open and its far end follows the pointer.
    EXPECT_EQ(editor->OnLButtonDown(0, at(20, 10)), 1);
    EXPECT_EQ(editor->GetPhase(), 1);
    expectParams((Params{{0.5, -1}}));
    editor->OnMouseMove(0, at(22, 25));
    EXPECT_TRUE(samePlace(guide(0)->GetKnot(1), at(22, 25)));
    EXPECT_TRUE(samePlace(guide(0)->GetKnot(0), at(20, 10)));
    // The same rail again is ignored; the other completes it.
    EXPECT_EQ(editor->OnLButtonDown(0, at(40, 10)), 1);
    EXPECT_EQ(editor->GetPhase(), 1);
    expectParams((Params{{0.5, -1}}));
    EXPECT_EQ(editor->OnLButtonDown(0, at(25, 30)), 1);
    EXPECT_EQ(editor->GetPhase(), 0);
    expectParams((Params{{0.5, 0.75}}));
    EXPECT_TRUE(samePlace(guide(0)->GetKnot(1), at(25, 30)));

    // Started on the second rail and completed where it crosses the first.
    editor->OnLButtonDown(0, at(40, 30));
    ASSERT_EQ(editor->GetPhase(), 1);
    editor->OnMouseMove(0, at(40, 0));
    EXPECT_EQ(editor->OnLButtonDown(0, at(40, 0)), 1) << "off both rails, crossing the first";
    EXPECT_EQ(editor->GetPhase(), 0);
    ASSERT_EQ(guides()->GetCount(), 2);
    EXPECT_NEAR(guide(1)->m_dFirstParam, 1.5, kPickSlack);
    EXPECT_NEAR(guide(1)->m_dSecondParam, 1.5, kPickSlack);
    EXPECT_TRUE(samePlace(guide(1)->GetKnot(0), at(40, 10)));

    // A completing click that neither hits nor crosses the other rail is refused.
    editor->OnLButtonDown(0, at(45, 10));
    editor->OnMouseMove(0, at(45, 20));
    EXPECT_EQ(editor->OnLButtonDown(0, at(45, 20)), 0);
    EXPECT_EQ(editor->GetPhase(), 1);
}

TEST_F(GuideLineEditor, AClickBetweenTheRailsStartsOnTheNearerOne)
{
    struct Case {
        double y;
        bool onFirst;
    } cases[] = {{18, true}, {22, false}, {20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        editor->OnCommand(0, ID_DELETE_ALL_GUIDE_LINES);
        editor->OnLButtonDown(0, at(20, c.y));
        ASSERT_EQ(guides()->GetCount(), 1);
        EXPECT_EQ(editor->GetPhase(), 1);
        if (c.onFirst) {
            expectParams((Params{{0.5, -1}}));
            EXPECT_TRUE(samePlace(guide(0)->GetKnot(0), at(20, 10)));
        } else {
            expectParams((Params{{-1, 0.5}}));
            EXPECT_TRUE(samePlace(guide(0)->GetKnot(1), at(20, 30)));
        }
    }
}

TEST_F(GuideLineEditor, DraggingAnEndAlongItsRail)
{
    // An end is grabbed before the rail it lies on.
    EXPECT_EQ(editor->OnLButtonDown(0, at(30, 10)), 1);
    EXPECT_EQ(editor->GetPhase(), 2);
    EXPECT_EQ(editor->GetHoveredHandle(), 2);
    ASSERT_NE(editor->GetDragCopy(), nullptr);
    EXPECT_EQ(editor->GetDragCopy()->GetColor(), 247u);
    EXPECT_EQ(guides()->GetCount(), 3) << "no new guide line";

    // Dropped on the other rail: nothing happens until the next move without the button.
    editor->OnMouseMove(MK_LBUTTON, at(35, 30));
    EXPECT_TRUE(samePlace(editor->GetDragCopy()->GetKnot(0), at(35, 30)));
    EXPECT_EQ(editor->OnLButtonUp(0, at(35, 30)), 1);
    EXPECT_EQ(editor->GetPhase(), 2);
    editor->OnMouseMove(0, at(35, 31));
    EXPECT_EQ(editor->GetPhase(), 0);
    EXPECT_EQ(editor->GetDragCopy(), nullptr);
    expectParams((Params{{0, 0}, {1, 1}, {2, 2}}));

    // Dropped on its own rail.
    editor->OnLButtonDown(0, at(30, 10));
    editor->OnMouseMove(MK_LBUTTON, at(40, 10));
    EXPECT_EQ(editor->OnLButtonUp(0, at(40, 10)), 1);
    EXPECT_EQ(editor->GetPhase(), 0);
    expectParams((Params{{0, 0}, {1.5, 1}, {2, 2}}));
    EXPECT_TRUE(samePlace(guide(1)->GetKnot(0), at(40, 10)));

    // Dropped off both rails: the end goes where the dragged copy crosses its rail.
    editor->OnLButtonDown(0, at(10, 30));
    EXPECT_EQ(editor->GetHoveredHandle(), 1);
    editor->OnMouseMove(MK_LBUTTON, at(20, 40));
    EXPECT_EQ(editor->OnLButtonUp(0, at(20, 40)), 1);
    EXPECT_NEAR(guide(0)->m_dSecondParam, 1.0 / 3.0, kPickSlack);
    EXPECT_NEAR(guide(0)->GetKnot(1).x, at(10 + 20.0 / 3.0, 30).x, 1e-6) << "the crossing itself";
    // A drop that crosses nothing cancels the drag.
    editor->OnLButtonDown(0, at(50, 30));
    editor->OnMouseMove(MK_LBUTTON, at(60, 20));
    EXPECT_EQ(editor->OnLButtonUp(0, at(60, 20)), 0);
    EXPECT_EQ(editor->GetPhase(), 0);
    EXPECT_NEAR(guide(2)->m_dSecondParam, 2, 1e-9);
}

TEST_F(GuideLineEditor, SelectingDeletingAndThePopup)
{
    AfxSetMenuTracker(readPopup);
    // A click on a guide line off the rails selects it.
    EXPECT_EQ(editor->OnLButtonDown(0, at(30, 20)), 1);
    EXPECT_EQ(editor->GetPhase(), 3);
    EXPECT_EQ(editor->GetCurrentGuideLine(), guide(1));
    EXPECT_EQ(guide(1)->GetColor(), 247u) << "highlighted";
    editor->OnRButtonDown(0, 0, 0);
    EXPECT_FALSE(popupSeen.deleteState & MF_GRAYED);
    EXPECT_FALSE(popupSeen.deleteAllState & MF_GRAYED);
    EXPECT_EQ(popupSeen.deleteText, "&Delete Guide Line\tDel");
    EXPECT_EQ(editor->GetPhase(), 0);
    EXPECT_EQ(guide(1)->GetColor(), 240u);
    CGuideLine* chosen = guide(1);
    editor->OnCommand(0, ID_DELETE_GUIDE_LINE);
    EXPECT_EQ(guides()->Find(chosen), nullptr);
    expectParams((Params{{0, 0}, {2, 2}}));

    // The popup over an empty place: nothing to delete there.
    CPoint empty = view->GetMapping()->DesignToDevice(at(70, 70));
    editor->OnRButtonDown(0, empty.x, empty.y);
    EXPECT_TRUE(popupSeen.deleteState & MF_GRAYED);
    CPoint onGuide = view->GetMapping()->DesignToDevice(at(50, 20));
    editor->OnRButtonDown(0, onGuide.x, onGuide.y);
    EXPECT_FALSE(popupSeen.deleteState & MF_GRAYED);
    EXPECT_EQ(editor->GetCurrentGuideLine(), guide(1));
    // While a guide line is drawn, deleting them all is not offered.
    editor->OnLButtonDown(0, at(20, 10));
    editor->OnRButtonDown(0, empty.x, empty.y);
    EXPECT_TRUE(popupSeen.deleteAllState & MF_GRAYED);
}

TEST_F(GuideLineEditor, EnterAddsTheMissingStartAndEndGuideLines)
{
    struct Case {
        const char* name;
        Params kept; // the guide lines left before Enter
        Params after;
    } cases[] = {
        {"none", {}, {{0, 0}, {2, 2}}},
        {"one at the start", {{0, 0}}, {{0, 0}, {2, 2}}},
        {"one at the end", {{2, 2}}, {{2, 2}, {0, 0}}},
        {"one between", {{1, 1}}, {{1, 1}, {0, 0}, {2, 2}}},
        {"two between", {{0.5, 0.5}, {1, 1}}, {{0.5, 0.5}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete editor;
        editor = new Editor(view);
        editor->SetRails(first, second);
        for (const auto& p : c.kept) {
            CGuideLine* g = new CGuideLine(first->PointAtParam(p.first), second->PointAtParam(p.second));
            g->m_dFirstParam = p.first;
            g->m_dSecondParam = p.second;
            guides()->AddTail(g);
        }
        EXPECT_EQ(editor->OnFinish(), 1);
        EXPECT_EQ(editor->GetPhase(), 4);
        expectParams(c.after);
    }

    // A guide line being drawn is dropped first; the list survives the editor after Enter.
    delete editor;
    editor = new Editor(view);
    editor->SetRails(first, second);
    editor->AutoCreateGLines();
    editor->OnLButtonDown(0, at(20, 10));
    ASSERT_EQ(guides()->GetCount(), 4);
    editor->OnFinish();
    expectParams((Params{{0, 0}, {1, 1}, {2, 2}}));
    CDudList* taken = guides();
    delete editor;
    editor = NULL;
    EXPECT_EQ(taken->GetCount(), 3);
    taken->DeleteAll();
    delete taken;
}

TEST_F(GuideLineEditor, EscapeBringsBackTheProposedGuideLines)
{
    editor->OnCommand(0, ID_DELETE_ALL_GUIDE_LINES);
    editor->OnLButtonDown(0, at(20, 10));
    editor->OnLButtonDown(0, at(20, 30));
    editor->OnLButtonDown(0, at(40, 10));
    expectParams((Params{{0.5, 0.5}, {1.5, -1}}));
    EXPECT_EQ(editor->OnCancelInput(), 1);
    EXPECT_EQ(editor->GetPhase(), 0);
    expectParams((Params{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(editor->GetCurrentGuideLine(), nullptr);
}
