// The motif editor's commands in the open Motif Editor, over the program's own main frame: the
// size boxes they fill and the dialog flags they read, driven by mouse messages at the design
// window's own mapping.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Zuvo/services/datafolders.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/motif/moteditcmd.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/dudlist.h"
#include "ornaments/motifcurrent.h"

namespace
{
class MotifEditorCommandsTest : public ProgramFramesTest
{
protected:
    void SetUp() override
    {
        ProgramFramesTest::SetUp();
        folder = makeScratchFolder("motcmd");
        pathSetMotifFolder((folder + "\\none.mtf").c_str());
        motifEditorOpen();
        pumpMessages();
        dlg = motifEditorGet();
        ASSERT_NE(nullptr, dlg);
        wnd = dlg->GetDesignWnd();
        ASSERT_NE(nullptr, wnd);
        // A 10 x 10 mm square on a 40 x 40 mm canvas, at twice the size.
        doc = new MotifDoc;
        doc->m_dWidth = doc->m_dHeight = 40;
        doc->m_dZoom = 2;
        CMotPly* square = new CMotPly;
        for (CPointD k : {CPointD(10, 10), CPointD(20, 10), CPointD(20, 20), CPointD(10, 20)})
            square->AppendKnot(&k);
        doc->AddElement(square);
        wnd->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc);
    }
    void TearDown() override
    {
        if (dlg != nullptr && motifEditorGet() == dlg) {
            wnd->SendMessage(kMotMsgSetMotif, 0, 0);
            dlg->SendMessage(WM_CLOSE);
            pumpMessages();
        }
        delete doc;
        removeScratchFolder(folder);
        ProgramFramesTest::TearDown();
    }
    void mouse(UINT message, WPARAM flags, CPointD p)
    {
        const CPoint c = wnd->DesignToClient(p);
        wnd->SendMessage(message, flags, MAKELPARAM(c.x, c.y));
    }
    static std::string text(CEdit& box)
    {
        CString s;
        box.GetWindowText(s);
        return (const char*)s;
    }
    // The top-right handle, 8 pixels out from the corner of the selection box.
    CPointD topRightHandle() const
    {
        const double out = 8 / kMotPixelsPerMm / doc->m_dZoom;
        return CPointD(20 + out, 20 + out);
    }
    std::string folder;
    CMotEditDlg* dlg = nullptr;
    CMotEditDesignWnd* wnd = nullptr;
    MotifDoc* doc = nullptr;
};
} // namespace

TEST_F(MotifEditorCommandsTest, SizeBoxesShowTheSelectionAndThePreviewsWhileScaling)
{
    // Nothing selected: the boxes are empty and disabled.
    ASSERT_NE(nullptr, doc->m_pCmdB);
    doc->m_pCmdB->ShowSelectionSize();
    EXPECT_EQ("", text(dlg->m_widthBox));
    EXPECT_FALSE(dlg->m_widthBox.IsWindowEnabled());
    // A click selects the square: 100 in percent mode while nothing is being transformed.
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, CPointD(15, 10));
    mouse(WM_LBUTTONUP, 0, CPointD(15, 10));
    ASSERT_NE(nullptr, doc->m_pSelection);
    EXPECT_EQ("100.00", text(dlg->m_widthBox));
    EXPECT_EQ("100.00", text(dlg->m_heightBox));
    EXPECT_TRUE(dlg->m_heightBox.IsWindowEnabled());
    // Dragging the top-right corner outward by 2.5 mm shows the previews' share.
    const CPointD handle = topRightHandle();
    mouse(WM_MOUSEMOVE, 0, handle);
    ASSERT_NE(nullptr, dynamic_cast<CMotEditCmd2ScaleMove*>(doc->m_pCmdA));
    mouse(WM_LBUTTONDOWN, MK_LBUTTON, handle);
    const CPointD to(handle.x + 2.5, handle.y + 2.5);
    mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
    const double grown = 10 + 2 * (wnd->ClientToDesign(wnd->DesignToClient(to)).x -
                                   wnd->ClientToDesign(wnd->DesignToClient(handle)).x);
    char expected[32];
    snprintf(expected, sizeof expected, "%0.2lf", grown * 10);
    EXPECT_EQ(expected, text(dlg->m_widthBox));
    EXPECT_EQ(expected, text(dlg->m_heightBox));
    mouse(WM_LBUTTONUP, 0, to);
    EXPECT_EQ("100.00", text(dlg->m_widthBox));
    // In length mode the boxes show millimetres.
    dlg->m_bPercent = 0;
    doc->m_pCmdB->ShowSelectionSize();
    snprintf(expected, sizeof expected, "%0.2lf", grown);
    EXPECT_EQ(expected, text(dlg->m_widthBox));
}

TEST_F(MotifEditorCommandsTest, SideHandlesTakeTheDialogsKeepProportions)
{
    doc->SelectAll(1);
    for (int keep : {0, 1}) {
        dlg->m_bKeepProportions = keep;
        // The right-side handle, 8 pixels out; a new command for each pass.
        mouse(WM_MOUSEMOVE, 0, CPointD(1, 1));
        EXPECT_EQ(nullptr, doc->m_pCmdA);
        const CRectD box = GetListBounds(doc->m_pSelection);
        const CPointD handle(box.right + 8 / kMotPixelsPerMm / doc->m_dZoom, box.Center().y);
        mouse(WM_MOUSEMOVE, 0, handle);
        auto* side = dynamic_cast<CMotEditCmd2ScaleMove*>(doc->m_pCmdA);
        ASSERT_NE(nullptr, side) << keep;
        EXPECT_EQ(117, side->GetMode());
        EXPECT_EQ(keep, side->m_bKeepProportions);
    }
}
