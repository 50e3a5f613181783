// Short stitch removal in the program's own frames: the launchers and the tool window, selecting
// by clicks, one apply over two selected objects in one undo step that one Undo takes back, a trim
// on top of its stitch kept, and the refusal with nothing selected.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "interfacetool/shortstiwnd.h"
#include "platform/mfc/afxext.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/stitchcodes.h"
#include "stitchtool/cmdstishortstirmv.h"

#include <cmath>
#include <vector>

class ShortStitchCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
    }
    // A manual stitch object along y through the x positions given (mm from the frame's corner).
    CStitch* addRow(std::vector<double> xs, double y, std::vector<DWORD> words = {})
    {
        CPointD* knots = new CPointD[xs.size()];
        for (size_t i = 0; i < xs.size(); i++)
            knots[i] = at(xs[i], y);
        CStitch* stitch = new CStitch_Manual(knots, (int)xs.size());
        for (size_t i = 0; i < words.size(); i++)
            stitch->SetAttribute((int)i, words[i]);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        stitch->ComputeBoundingBox();
        doc->AddStitchObject(stitch);
        return stitch;
    }
    CCmdStiEditShortStiRmv* launch(int id)
    {
        view->SendMessage(kMsgToolCommand, 0, id);
        return DYNAMIC_DOWNCAST(CCmdStiEditShortStiRmv, view->GetCurrentCmd());
    }
    void typeLength(const char* text) { SetDlgItemTextA(shortStiWndGetBar()->m_hWnd, 1469, text); }
    static std::vector<double> xsOf(CStitch* s, double originX)
    {
        std::vector<double> xs;
        for (int i = 0; i < s->CPly::GetKnotCount(); i++)
            xs.push_back(std::round((s->GetKnotArray()[i].x - originX) * 100) / 100);
        return xs;
    }
};

TEST_F(ShortStitchCommand, OneApplyTreatsEverySelectedObjectInOneUndoStep)
{
    CStitch* first = addRow({10, 12, 12.3, 15, 15.1, 18}, 20);
    CStitch* second = addRow({10, 13, 13, 16}, 40, {0, 0, STI_CODE_TRIM, 0});
    CStitch* untouched = addRow({10, 10.3, 13, 16}, 60);
    double x0 = at(0, 0).x;

    CCmdStiEditShortStiRmv* cmd = launch(ID_TOOL_SHORT_STITCH_REMOVAL);
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->toolWindow, nullptr);
    EXPECT_EQ(shortStiWndGetBar(), cmd->toolWindow);
    EXPECT_EQ(launch(ID_TOOL_REMOVE_SHORT_STITCHES), cmd) << "a current command only shows its window";

    // Click the first object, Shift-click the second.
    cmd->OnLButtonDown(0, at(12, 20));
    cmd->OnLButtonDown(MK_SHIFT, at(16, 40));
    ASSERT_TRUE(first->IsSelected());
    ASSERT_TRUE(second->IsSelected());
    ASSERT_FALSE(untouched->IsSelected());

    int steps = doc->GetUndoRing()->count;
    typeLength("0.5");
    ASSERT_EQ(shortStiWndApply(), 0);
    EXPECT_EQ(xsOf(first, x0), (std::vector<double>{10, 12, 15, 18}));
    EXPECT_EQ(xsOf(second, x0), (std::vector<double>{10, 13, 13, 16})) << "the trim on its stitch stays";
    EXPECT_EQ(xsOf(untouched, x0), (std::vector<double>{10, 10.3, 13, 16}));
    EXPECT_NEAR(first->Exit().GetPoint().x - x0, 18, 1e-9);
    EXPECT_EQ(doc->GetUndoRing()->count, steps + 1);

    // Nothing short enough any more: no second step.
    ASSERT_EQ(CCmdStiEditShortStiRmv::RemoveShortStitches(cmd, 0.5f, 0), -1);
    EXPECT_EQ(doc->GetUndoRing()->count, steps + 1);

    // One Undo gives every object back.
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    CDudList* list = doc->GetStiList();
    ASSERT_EQ(list->GetCount(), 3);
    CStitch* restored = DYNAMIC_DOWNCAST(CStitch, list->GetHead());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->CPly::GetKnotCount(), 6);
}

TEST_F(ShortStitchCommand, NothingSelectedBeepsAndSaysSo)
{
    addRow({10, 10.2, 13}, 20);
    CCmdStiEditShortStiRmv* cmd = launch(ID_TOOL_SHORT_STITCH_REMOVAL);
    ASSERT_NE(cmd, nullptr);
    beeps.clear();
    EXPECT_EQ(CCmdStiEditShortStiRmv::RemoveShortStitches(cmd, 0.5f, 0), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{(UINT)-1});
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString(stringOf(16689).c_str()));
    view->DeleteCommands(7);
    EXPECT_EQ(shortStiWndGetBar(), nullptr);
}
