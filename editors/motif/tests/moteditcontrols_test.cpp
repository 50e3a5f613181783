// The Motif Editor's preview, size boxes, colour box and canvas-size command in the editor itself,
// over the program's own main frame, with a scratch folder of one ".mtf" file named by the "Motif"
// data folder: the tool bar's commands and keys sent as the user's clicks and keys send them; read
// back the preview's stitch object, the Apply button, the boxes and the motif's knots and colours.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditlist.h"
#include "editors/motif/moteditpreview.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/dudlist.h"
#include "elements/elementclasses.h"
#include "files/motiffile.h"
#include "ornaments/motifcurrent.h"
#include "stitches/fillvariants.h"

namespace
{
class MotifEditorControlsTest : public ProgramFramesTest
{
protected:
    void SetUp() override
    {
        elementsRegisterClasses();
        ProgramFramesTest::SetUp();
        folder = makeScratchFolder("motcontrols");
        // Two zig-zags side by side (5 x 4 mm together), in palette colours 0 and 1.
        CDudList list;
        for (double x : {0.0, 3.0}) {
            CPly* ply = new CPly;
            for (const CPointD& k : {CPointD(x, 0), CPointD(x + 1, 4), CPointD(x + 2, 0)})
                ply->AppendKnot(&k);
            ply->SetColor(x == 0 ? 0 : 1);
            ply->ComputeBoundingBox();
            list.AddTail(ply);
        }
        const uint8_t colours[6] = {255, 0, 0, 0, 0, 255};
        ASSERT_EQ(motifWriteFile(file().c_str(), &list, colours, 2), 0);
        list.DeleteAll();
        pathSetMotifFolder((folder + "\\none.mtf").c_str());
        motifEditorOpen();
        pumpMessages();
        dlg = motifEditorGet();
        ASSERT_NE(dlg, nullptr);
        doc = dlg->GetCurrentDoc();
        ASSERT_NE(doc, nullptr);
        preview = dlg->m_pPreviewWnd;
        ASSERT_NE(preview, nullptr);
    }
    void TearDown() override
    {
        if (CMotEditDlg* open = motifEditorGet()) {
            for (int i = 0; open->GetListWnd() != nullptr && i < open->GetListWnd()->GetCount(); i++)
                open->GetListWnd()->GetMotif(i)->m_bModified = 0;
            open->SendMessage(WM_CLOSE);
        }
        pumpMessages();
        ProgramFramesTest::TearDown();
        motifFreeCurrent();
        removeScratchFolder(folder);
    }
    std::string file() const { return folder + "\\zigzag.mtf"; }
    // Selects every polyline, as a band round them all does, and lets the select tool show them.
    void selectAll()
    {
        doc->SelectAll(1);
        doc->RebuildSelection(1);
        dlg->GetDesignWnd()->SendMessage(kMotMsgSetMotif, 0, (LPARAM)doc);
    }
    std::string text(CEdit& box)
    {
        char buffer[64] = "";
        box.GetWindowText(buffer, sizeof buffer);
        return buffer;
    }
    bool applyEnabled() { return ::IsWindowEnabled(::GetDlgItem(dlg->m_hWnd, kMotDlgApply)) != 0; }

    std::string folder;
    CMotEditDlg* dlg = nullptr;
    MotifDoc* doc = nullptr;
    CMotEditPreviewWnd* preview = nullptr;
};
} // namespace

TEST_F(MotifEditorControlsTest, ThePreviewSewsTheCurrentMotifAndEmptiesForAMotifWithoutPolylines)
{
    ASSERT_NE(preview->GetStitch(), nullptr);
    EXPECT_TRUE(preview->GetToolBar()->IsWindowVisible());
    EXPECT_TRUE(applyEnabled());
    // Another kind sews the current motif again.
    preview->SendMessage(WM_COMMAND, ID_OPTION_MOTIF_ROWS + 1);
    ASSERT_NE(preview->GetStitch(), nullptr);
    EXPECT_EQ(preview->GetStitch()->MotifArrangement, 2);

    // A new motif has no polylines: the preview is grey, its tool bar hidden, Apply disabled.
    optscript::run([](HWND d) { optscript::click(d, IDOK, false); },
                   [this] {
                       dlg->SendMessage(WM_COMMAND, 720);
                       return 0;
                   },
                   kMotNewMotifWidth, kMotNewMotifHeightInches);
    pumpMessages();
    ASSERT_NE(dlg->GetCurrentDoc(), doc);
    EXPECT_EQ(preview->GetStitch(), nullptr);
    EXPECT_FALSE(preview->GetToolBar()->IsWindowVisible());
    EXPECT_FALSE(applyEnabled());
}

TEST_F(MotifEditorControlsTest, EnterInASizeBoxScalesTheSelectionAndTheUnitButtonShowsLengths)
{
    selectAll();
    EXPECT_EQ(text(dlg->m_widthBox), "100.00");
    EXPECT_EQ(text(dlg->m_heightBox), "100.00");
    const CRectD before = GetListBounds(doc->m_pSelection);

    dlg->m_widthBox.SetWindowText("50");
    dlg->m_heightBox.SetWindowText("50");
    dlg->m_widthBox.SetFocus();
    MSG enter = {dlg->m_widthBox.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(dlg->PreTranslateMessage(&enter));
    const CRectD after = GetListBounds(doc->m_pSelection);
    EXPECT_NEAR(after.Width(), before.Width() / 2, 1e-9);
    EXPECT_NEAR(after.Height(), before.Height() / 2, 1e-9);
    EXPECT_NEAR(after.Center().x, before.Center().x, 1e-9);
    EXPECT_EQ(text(dlg->m_widthBox), "100.00");

    // The unit button turns the boxes to millimetres.
    dlg->SendMessage(WM_COMMAND, kMotCmdUnitPercent);
    EXPECT_EQ(dlg->m_bPercent, 0);
    CString width;
    width.Format("%0.2lf", after.Width());
    EXPECT_EQ(text(dlg->m_widthBox), (const char*)width);
}

TEST_F(MotifEditorControlsTest, TheColourBoxColoursTheSelectionAndTheCanvasSizeScalesTheMotif)
{
    selectAll();
    ASSERT_NE(dlg->m_pColorCombo, nullptr);
    dlg->m_pColorCombo->SetCurSel(5);
    dlg->m_toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(kMotCmdColor, CBN_SELCHANGE),
                               (LPARAM)dlg->m_pColorCombo->m_hWnd);
    for (POSITION pos = doc->m_pElements->GetHeadPosition(); pos != nullptr;)
        EXPECT_EQ(((CElement*)doc->m_pElements->GetNext(pos))->GetColor(), 5u);

    const double width = doc->m_dWidth, height = doc->m_dHeight;
    const CRectD box = GetListBounds(doc->m_pElements);
    optscript::run(
        [&](HWND d) {
            optscript::click(d, kMotCanvasScaleMotif);
            CString twice;
            twice.Format("%0.2lf", width * 2);
            optscript::type(d, kMotCanvasWidth, twice);
            optscript::click(d, IDOK, false);
        },
        [this] {
            dlg->SendMessage(WM_COMMAND, kMotCmdCanvasSize);
            return 0;
        },
        kMotCanvasWidth, kMotCanvasHeightInches);
    pumpMessages();
    EXPECT_NEAR(doc->m_dWidth, width * 2, 0.01);
    EXPECT_EQ(doc->m_dHeight, height);
    const CRectD scaled = GetListBounds(doc->m_pElements);
    EXPECT_NEAR(scaled.Width(), box.Width() * doc->m_dWidth / width, 1e-6);
    EXPECT_NEAR(scaled.Height(), box.Height(), 1e-6);
}
