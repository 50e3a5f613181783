// The Motif Editor dialog and its base over the program's own main frame: a scratch folder of ".mtf"
// files named by the "Motif" data folder, message boxes and file prompts answered by the test
// application, the New Motif dialog run by a script, commands and messages sent as the tool bar,
// the keyboard and the split bar send them; read back the list, the caption, the buttons, the
// panes, the current motif and the stitch tool bar's values.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/answeringframes_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/library/motiflibdlg.h"
#include "editors/motif/editorbasedlg.h"
#include "editors/motif/moteditcmdsti.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditlist.h"
#include "editors/motif/moteditpreview.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/dudlist.h"
#include "elements/elementclasses.h"
#include "elements/ply.h"
#include "elements/stitchtypeids.h"
#include "elements/stitypes.h"
#include "files/motiffile.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/tbstitch.h"
#include "ornaments/motifcurrent.h"
#include "stitches/tbvalues.h"

namespace
{
// The program's main frame in an application that answers message boxes (No once the answers
// are used up) and file prompts.
class CAnsweringMotifApp : public AnsweringApp
{
public:
    CAnsweringMotifApp()
        : AnsweringApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView), RUNTIME_CLASS(CChildFrame))
    {
        unanswered = IDNO;
    }
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*, LPCSTR, LPCSTR, LPCSTR,
                          LPCSTR) override
    {
        prompts++;
        if (chosenFile.empty())
            return FALSE;
        fileName = chosenFile.c_str();
        return TRUE;
    }
    std::string chosenFile;
    int prompts = 0;
};

struct Line {
    int color;
    std::vector<CPointD> knots;
};

class MotifEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        elementsRegisterClasses();
        folder = makeScratchFolder("moteditor");
        GetCurrentDirectoryA(sizeof previous, previous);
        loadShellResources();
        app = new CAnsweringMotifApp;
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        app->m_pMainWnd->MoveWindow(0, 0, 1000, 800);
        pathSetMotifFolder(path("none.mtf").c_str());
    }
    void TearDown() override
    {
        // Nothing modified is left open, so closing asks nothing.
        if (CMotEditDlg* dlg = motifEditorGet()) {
            for (int i = 0; dlg->GetListWnd() != nullptr && i < dlg->GetListWnd()->GetCount(); i++)
                dlg->GetListWnd()->GetMotif(i)->m_bModified = 0;
            dlg->SendMessage(WM_CLOSE);
        }
        motifLibraryClose();
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        pumpMessages();
        app->ExitInstance();
        delete app;
        motifFreeCurrent();
        SetCurrentDirectoryA(previous);
        removeScratchFolder(folder);
    }
    std::string path(const std::string& name) const { return folder + "\\" + name; }
    // A motif file of the polylines, with the palette's colours (RGB triples).
    void writeMotif(const std::string& name, const std::vector<Line>& lines, const std::vector<BYTE>& colours)
    {
        CDudList list;
        for (const Line& line : lines) {
            CPly* ply = new CPly;
            for (const CPointD& knot : line.knots)
                ply->AppendKnot(&knot);
            ply->SetColor((UINT)line.color);
            ply->ComputeBoundingBox();
            list.AddTail(ply);
        }
        ASSERT_EQ(motifWriteFile(path(name).c_str(), &list, colours.data(), (int)colours.size() / 3), 0);
        list.DeleteAll();
    }
    void writeSimpleMotif(const std::string& name, double size = 10)
    {
        writeMotif(name, {{0, {CPointD(0, 0), CPointD(size, size)}}}, {255, 0, 0});
    }
    CMotEditDlg* open()
    {
        motifEditorOpen();
        pumpMessages();
        return motifEditorGet();
    }
    static std::string caption(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        return (const char*)text;
    }
    static bool buttonEnabled(CMotEditDlg* dlg, int command)
    {
        return dlg->m_toolBar.SendMessage(TB_ISBUTTONENABLED, command) != 0;
    }
    static std::vector<std::string> names(CMotEditDlg* dlg)
    {
        std::vector<std::string> all;
        for (int i = 0; i < dlg->GetListWnd()->GetCount(); i++)
            all.push_back(dlg->GetListWnd()->GetMotif(i)->m_szFileName);
        return all;
    }
    // Runs New with the New Motif dialog answered OK at its starting size.
    static void newMotif(CMotEditDlg* dlg)
    {
        optscript::run([](HWND d) { optscript::click(d, IDOK, false); },
                       [dlg] {
                           dlg->SendMessage(WM_COMMAND, kMotCmdNew);
                           return 0;
                       },
                       kMotNewMotifWidth, kMotNewMotifHeight);
    }

    CAnsweringMotifApp* app = nullptr;
    std::string folder;
    char previous[MAX_PATH] = {};
};

// The base dialog with hooks that a test chooses: the real tool bar and status bar or none, and a
// record of the status-pane layouts.
class CProbeDlg : public CEditorBaseDlg
{
public:
    CProbeDlg(bool toolBar, bool statusBar)
        : CEditorBaseDlg(IDD_EDITOR, AfxGetMainWnd()), tool(toolBar), status(statusBar)
    {
    }
    int CreateToolBar() override
    {
        return tool && ReplaceWithToolBar(IDC_TOOLBAR_PLACE, IDR_MOTIF_EDITOR_BAR);
    }
    int CreateStatusBar() override
    {
        static const UINT indicators[3] = {0, 0, 0};
        return status && ReplaceWithStatusBar(kEditorDlgStatusBar, indicators, 3);
    }
    void LayoutStatusPanes() override
    {
        layouts.push_back(m_nameEdit.m_hWnd != nullptr);
        PlaceNameEdit(100);
    }
    bool tool, status;
    std::vector<bool> layouts;
};

TEST_F(MotifEditorTest, ABaseWhoseBarsFailKeepsThePlaceholdersWithoutLayout)
{
    for (bool toolBar : {false, true}) {
        CProbeDlg dlg(toolBar, false);
        ASSERT_TRUE(dlg.Create(IDD_EDITOR, AfxGetMainWnd()));
        char cls[32] = "";
        GetClassNameA(GetDlgItem(dlg.m_hWnd, kEditorDlgStatusBar), cls, sizeof cls);
        EXPECT_STREQ(cls, "Static") << toolBar;
        GetClassNameA(GetDlgItem(dlg.m_hWnd, kEditorDlgSplitBar), cls, sizeof cls);
        EXPECT_STREQ(cls, "Static") << "the split bar stays a placeholder";
        EXPECT_EQ(dlg.m_splitBar.m_hWnd, nullptr);
        EXPECT_EQ(dlg.m_nameEdit.m_hWnd, nullptr);
        EXPECT_TRUE(dlg.layouts.empty());
        EXPECT_TRUE(GetWindowLongA(dlg.m_hWnd, GWL_STYLE) & WS_THICKFRAME);
        dlg.DestroyWindow();
    }
}

TEST_F(MotifEditorTest, TheBaseLaysOutItsPanesAndPlacesTheNameEditFromTheSecondLayout)
{
    CProbeDlg dlg(true, true);
    ASSERT_TRUE(dlg.Create(IDD_EDITOR, AfxGetMainWnd()));
    ASSERT_GE(dlg.layouts.size(), 2u);
    EXPECT_FALSE(dlg.layouts[0]) << "the first layout comes before the name edit exists";
    EXPECT_TRUE(dlg.layouts[1]);
    CRect edit, status;
    dlg.m_nameEdit.GetWindowRect(&edit);
    dlg.m_statusBar.ScreenToClient(&edit);
    EXPECT_EQ(edit.left, 1);
    EXPECT_EQ(edit.right, 99);
    // The status bar kept its sizing frame off while it was made: no size grip.
    EXPECT_FALSE(dlg.m_statusBar.GetStyle() & SBARS_SIZEGRIP);
    EXPECT_TRUE(GetWindowLongA(dlg.m_hWnd, GWL_STYLE) & WS_THICKFRAME);

    dlg.MoveWindow(0, 0, 700, 500);
    auto rectOf = [&dlg](int id) {
        CRect r;
        GetWindowRect(GetDlgItem(dlg.m_hWnd, id), &r);
        dlg.ScreenToClient(&r);
        return r;
    };
    CRect client;
    dlg.GetClientRect(&client);
    const CRect split = rectOf(kEditorDlgSplitBar), bar = rectOf(IDC_TOOLBAR_PLACE);
    status = rectOf(kEditorDlgStatusBar);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.Width(), client.Width());
    EXPECT_EQ(bar.right, client.right);
    EXPECT_EQ(split.Width(), 3);
    EXPECT_EQ(split.bottom, status.top - 2);
    EXPECT_EQ(rectOf(kEditorDlgOverview), CRect(0, split.top, split.left - 1, split.top + 132));
    EXPECT_EQ(rectOf(kEditorDlgList), CRect(0, split.top + 134, split.left - 1, split.bottom));
    EXPECT_EQ(rectOf(kEditorDlgWork), CRect(split.right, split.top, client.right, split.bottom));

    // The split bar is confined from the dialog's left edge + 11 to the overview's left + 132.
    CRect window, area, overview;
    dlg.GetWindowRect(&window);
    GetWindowRect(GetDlgItem(dlg.m_hWnd, kEditorDlgOverview), &overview);
    EXPECT_EQ(dlg.SendMessage(kSplitMsgAreaWE, 0, (LPARAM)&area), 0);
    CRect screenSplit;
    dlg.m_splitBar.GetWindowRect(&screenSplit);
    EXPECT_EQ(area, CRect(window.left + 11, screenSplit.top, overview.left + 132, screenSplit.bottom));

    // A release without moving moves nothing but repaints the panes; a drag moves the bar.
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    for (int id : {kEditorDlgWork, kEditorDlgList})
        ValidateRect(GetDlgItem(dlg.m_hWnd, id), NULL);
    dlg.m_splitBar.m_bDragging = 1;
    dlg.m_splitBar.m_dragStart = CPoint(screenSplit.left, screenSplit.top + 5);
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(screenSplit.left, screenSplit.top + 5));
    EXPECT_EQ(rectOf(kEditorDlgSplitBar), split);
    EXPECT_EQ(dlg.m_splitBar.m_bDragging, 0);
    for (int id : {kEditorDlgWork, kEditorDlgList})
        EXPECT_TRUE(GetUpdateRect(GetDlgItem(dlg.m_hWnd, id), NULL, FALSE)) << id;
    dlg.m_splitBar.m_bDragging = 1;
    dlg.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(screenSplit.left - 30, screenSplit.top + 5));
    EXPECT_EQ(rectOf(kEditorDlgSplitBar).left, split.left - 30);
    EXPECT_EQ(rectOf(kEditorDlgWork).left, split.right - 30);
    EXPECT_EQ(rectOf(kEditorDlgOverview).right, split.left - 31);
    dlg.DestroyWindow();
}

TEST_F(MotifEditorTest, TipsAreTheTextAfterTheLineBreakCutTo79AndKeysGoToTheFocus)
{
    CProbeDlg dlg(true, true);
    ASSERT_TRUE(dlg.Create(IDD_EDITOR, AfxGetMainWnd()));
    struct Case {
        UINT id;
        const char* tip;
    };
    const std::string longText =
        "Click on the outlines to draw guide lines; drag their ends along the outlines. Pr";
    const Case cases[] = {
        {722, "Save (Ctrl+S)"},    // a name, a line break and the tip
        {16546, "Motif width"},    // no line break: the whole string
        {16693, longText.c_str()}, // cut to 79 characters and the terminator
    };
    for (const Case& c : cases) {
        TOOLTIPTEXTA tip = {};
        tip.hdr.idFrom = c.id;
        tip.hdr.code = TTN_NEEDTEXTA;
        LRESULT result = 1;
        EXPECT_TRUE(dlg.OnToolTipText(0, &tip.hdr, &result)) << c.id;
        EXPECT_EQ(std::string(tip.szText), std::string(c.tip).substr(0, 79)) << c.id;
        EXPECT_EQ(result, 0);
    }
    // The id may be a window handle; an id of 0 is not handled.
    TOOLTIPTEXTA tip = {};
    tip.uFlags = TTF_IDISHWND;
    tip.hdr.idFrom = (UINT_PTR)dlg.m_splitBar.m_hWnd;
    EXPECT_TRUE(dlg.OnToolTipText(0, &tip.hdr, nullptr));
    tip.hdr.idFrom = 0;
    tip.uFlags = 0;
    EXPECT_FALSE(dlg.OnToolTipText(0, &tip.hdr, nullptr));

    // Escape without a focus is swallowed and closes nothing; a key goes to the window that has
    // the focus.
    SetFocus(NULL);
    MSG msg = {};
    msg.hwnd = dlg.m_hWnd, msg.message = WM_KEYDOWN, msg.wParam = VK_ESCAPE;
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    EXPECT_TRUE(IsWindow(dlg.m_hWnd));
    dlg.m_nameEdit.SetWindowText("abc");
    dlg.m_nameEdit.SetFocus();
    dlg.m_nameEdit.SendMessage(EM_SETSEL, 3, 3);
    msg.hwnd = dlg.m_hWnd, msg.wParam = VK_HOME;
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    DWORD start = 0;
    dlg.m_nameEdit.SendMessage(EM_GETSEL, (WPARAM)&start, 0);
    EXPECT_EQ(start, 0u) << "Home reached the focused edit";
    dlg.DestroyWindow();
}

TEST_F(MotifEditorTest, AnEmptyFolderOpensWithOnlyNewOpenLibraryAndTheSizeButtonsEnabled)
{
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetListWnd()->GetCount(), 0);
    ASSERT_NE(dlg->GetDesignWnd(), nullptr);
    EXPECT_EQ(dlg->GetCurrentDoc(), nullptr);
    EXPECT_NE(dlg->m_pPreviewWnd, nullptr);
    EXPECT_EQ(motifEditorIsOpen(), 1);
    dlg->SendMessage(WM_TIMER, dlg->m_nTimer);
    for (int i = 0; i < dlg->m_toolBar.GetCount(); i++) {
        const int id = (int)dlg->m_toolBar.GetItemID(i);
        if (id == 0 || (dlg->m_toolBar.GetButtonStyle(i) & TBBS_SEPARATOR))
            continue;
        const bool expected = id == 720 || id == 721 || id == 738 || id == 790 || id == 791;
        EXPECT_EQ(buttonEnabled(dlg, id), expected) << id;
    }
    // The bar lost the clipboard buttons, canvas size and one colour button; one unit button
    // follows each size box; the colour box sits on the other colour button.
    for (UINT gone : {723u, 724u, 725u, 782u, 792u, 793u})
        EXPECT_EQ(dlg->m_toolBar.CommandToIndex(gone), -1) << gone;
    ASSERT_NE(dlg->m_pColorCombo, nullptr);
    EXPECT_EQ(dlg->m_pColorCombo->GetCount(), 32);
    EXPECT_EQ(dlg->m_pColorCombo->GetParent(), &dlg->m_toolBar);
    int units = 0;
    for (int i = 0; i < dlg->m_toolBar.GetCount(); i++)
        units += dlg->m_toolBar.GetItemID(i) == 791;
    EXPECT_EQ(units, 2);
    EXPECT_EQ(dlg->m_bPercent, 1);
    EXPECT_EQ(dlg->m_bKeepProportions, 0);
    EXPECT_FALSE(dlg->m_toolBar.GetToolBarCtrl().IsButtonPressed(790));
    EXPECT_EQ(GetParent(dlg->m_widthBox.m_hWnd), dlg->m_toolBar.m_hWnd);
    // Apply sits at the bar's right end, 70 pixels wide.
    CRect apply, bar;
    dlg->m_applyButton.GetWindowRect(&apply);
    dlg->m_toolBar.GetWindowRect(&bar);
    EXPECT_EQ(apply.right, bar.right);
    EXPECT_EQ(apply.Width(), 70);
    EXPECT_EQ(caption(dlg), "Motif Editor");

    // The first opening of the run: three quarters of the screen wide, as high as the screen less
    // 30, its right edge on the main window's (within the screen); the left panes 132 wide.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), w = screenWidth * 3 / 4;
    const int h = GetSystemMetrics(SM_CYSCREEN) - 30;
    CRect main, placed;
    AfxGetMainWnd()->GetWindowRect(&main);
    dlg->GetWindowRect(&placed);
    CRect expected(std::min((int)main.right, screenWidth) - w, std::max(0, (int)main.top), 0, 0);
    if (expected.left < 0)
        expected.left = 0;
    expected.right = expected.left + w;
    expected.bottom = std::min((int)expected.top + h, h);
    expected.top = expected.bottom - h;
    EXPECT_EQ(placed, expected);
    CRect split;
    dlg->m_splitBar.GetWindowRect(&split);
    dlg->ScreenToClient(&split);
    EXPECT_EQ(split.left, 132);
}

TEST_F(MotifEditorTest, TheNearestOf32ColoursTakesTheLaterOfTwoAtTheSameDistance)
{
    COLORREF colors[32] = {};
    for (int i = 0; i < 32; i++)
        colors[i] = RGB(255, 255, 255);
    colors[3] = RGB(10, 0, 0);
    colors[7] = RGB(0, 10, 0);
    EXPECT_EQ(motifNearestColorRef(colors, RGB(0, 0, 0)), 7);
    EXPECT_EQ(motifNearestColorRef(colors, RGB(12, 0, 0)), 3);
    EXPECT_EQ(motifNearestColorRef(colors, RGB(255, 255, 255)), 31);
}

TEST_F(MotifEditorTest, OpeningAndClosingRepeatedlyLeavesNoInstance)
{
    writeSimpleMotif("A.mtf");
    for (int round = 0; round < 3; round++) {
        CMotEditDlg* dlg = open();
        ASSERT_NE(dlg, nullptr) << round;
        EXPECT_EQ(open(), dlg) << "opening again shows the same dialog";
        std::unique_ptr<CDudList> edited(motifCloneCurrentElements(nullptr, 0));
        ASSERT_NE(edited, nullptr) << "the editor's motif";
        edited->DeleteAll();
        dlg->SendMessage(WM_CLOSE);
        EXPECT_EQ(motifEditorGet(), nullptr) << round;
        EXPECT_EQ(motifEditorIsOpen(), 0);
        EXPECT_EQ(motifCloneCurrentElements(nullptr, 0), nullptr) << "no current motif and no editor";
    }
    // The placement of the last opening comes back.
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    const CRect placed(40, 30, 940, 730);
    dlg->MoveWindow(&placed);
    dlg->SendMessage(WM_CLOSE);
    dlg = open();
    ASSERT_NE(dlg, nullptr);
    CRect again;
    dlg->GetWindowRect(&again);
    EXPECT_EQ(again, placed);
}

TEST_F(MotifEditorTest, TheCurrentMotifIsFoundInAnotherCaseAndApplyStartsDisabled)
{
    writeSimpleMotif("Beta.mtf", 12);
    writeSimpleMotif("alpha.mtf", 8);
    std::string current = path("BETA.MTF");
    pathSetMotifFolder(current.c_str());
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(names(dlg), (std::vector<std::string>{path("alpha.mtf"), path("Beta.mtf")}));
    EXPECT_EQ(dlg->GetListWnd()->GetCurrent(), 1);
    ASSERT_EQ(dlg->GetCurrentDoc(), dlg->GetListWnd()->GetMotif(1));
    EXPECT_FALSE(dlg->m_applyButton.IsWindowEnabled());
    // Loaded with 2.5 mm of canvas on every side.
    MotifDoc* beta = dlg->GetCurrentDoc();
    EXPECT_NEAR(beta->m_dWidth, 17, 1e-4);
    EXPECT_NEAR(GetListBounds(beta->m_pElements).left, 2.5, 1e-4);
    EXPECT_EQ(beta->m_bHasFileName, 1);
    EXPECT_TRUE(beta->m_pElements->GetHead()->IsKindOf(RUNTIME_CLASS(CMotPly)));

    // While the editor is open the stitch commands sew its motif, colours unchanged.
    ((CElement*)beta->m_pElements->GetHead())->SetColor(7);
    std::unique_ptr<CDudList> clones(motifCloneCurrentElements(nullptr, 0));
    ASSERT_NE(clones, nullptr);
    ASSERT_EQ(clones->GetCount(), 1);
    EXPECT_EQ(((CElement*)clones->GetHead())->GetColor(), 7u);
    clones->DeleteAll();
    dlg->SendMessage(WM_TIMER, dlg->m_nTimer);
    for (int id : {722, 728, 785, 786})
        EXPECT_TRUE(buttonEnabled(dlg, id)) << id;
    EXPECT_FALSE(buttonEnabled(dlg, 726)) << "nothing to undo yet";
    beta->PushUndo();
    dlg->SendMessage(WM_TIMER, dlg->m_nTimer);
    EXPECT_TRUE(buttonEnabled(dlg, 726));
}

TEST_F(MotifEditorTest, NewMotifsTakeTheFirstFreeUntitledName)
{
    writeSimpleMotif("Untitled1.mtf");
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->GetListWnd()->GetCount(), 1);
    newMotif(dlg);
    ASSERT_EQ(dlg->GetListWnd()->GetCount(), 2);
    MotifDoc* made = dlg->GetListWnd()->GetMotif(1);
    EXPECT_STREQ(made->m_szFileName, "Untitled2") << "a listed file Untitled1.mtf counts as Untitled1";
    EXPECT_EQ(made->m_bHasFileName, 0);
    EXPECT_EQ(dlg->GetListWnd()->GetCurrent(), 1);
    EXPECT_EQ(dlg->GetCurrentDoc(), made);
    EXPECT_TRUE(std::isfinite(made->m_dZoom) && made->m_dZoom > 0);
    int count = 0;
    const uint32_t* threads = palDefaultThreadColors(&count);
    ASSERT_GE(count, 32);
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(RGB(made->m_Palette[i * 3], made->m_Palette[i * 3 + 1], made->m_Palette[i * 3 + 2]),
                  threads[i])
            << i;
    newMotif(dlg);
    EXPECT_STREQ(dlg->GetListWnd()->GetMotif(2)->m_szFileName, "Untitled3");

    // With Untitled2 gone and Untitled1 and 3 listed, the free number 2 is taken.
    dlg->GetListWnd()->RemoveItem(1);
    newMotif(dlg);
    EXPECT_STREQ(dlg->GetListWnd()->GetMotif(dlg->GetListWnd()->GetCount() - 1)->m_szFileName, "Untitled2");
}

TEST_F(MotifEditorTest, ThePaletteTakesTheThreadColoursThatItLacks)
{
    int count = 0;
    const uint32_t* threads = palDefaultThreadColors(&count);
    ASSERT_GE(count, 32);
    auto rgb = [](uint32_t c) { return std::vector<BYTE>{GetRValue(c), GetGValue(c), GetBValue(c)}; };
    auto join = [](std::initializer_list<std::vector<BYTE>> parts) {
        std::vector<BYTE> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> colours;
        int firstThread; // thread colour of entry 3; the later entries count down from it
    };
    const Case cases[] = {
        {"own colours", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 31},
        {"thread colours 0-2", join({rgb(threads[0]), rgb(threads[1]), rgb(threads[2])}), 31},
        {"thread colours 29-31", join({rgb(threads[29]), rgb(threads[30]), rgb(threads[31])}), 28},
    };
    for (const Case& c : cases) {
        writeMotif("p.mtf",
                   {{0, {CPointD(0, 0), CPointD(4, 4)}},
                    {1, {CPointD(0, 4), CPointD(4, 0)}},
                    {2, {CPointD(1, 1), CPointD(3, 1)}}},
                   c.colours);
        const RECT fit = {0, 0, 200, 200};
        std::unique_ptr<MotifDoc> doc(motifDocFromFile(path("p.mtf").c_str(), fit));
        ASSERT_NE(doc, nullptr) << c.name;
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(doc->m_Palette[i], c.colours[(size_t)i]) << c.name;
        for (int k = 3; k < 32; k++) {
            const uint32_t expected = threads[c.firstThread - (k - 3)];
            EXPECT_EQ(RGB(doc->m_Palette[k * 3], doc->m_Palette[k * 3 + 1], doc->m_Palette[k * 3 + 2]),
                      expected)
                << c.name << " entry " << k;
        }
        EXPECT_EQ(doc->m_Palette[32 * 3], 0) << "entries past 31 stay as read";
    }
    const RECT fit = {0, 0, 200, 200};
    EXPECT_EQ(motifDocFromFile(path("missing.mtf").c_str(), fit), nullptr);
}

TEST_F(MotifEditorTest, ApplyMakesTheCurrentMotifAndFillsTheStitchToolBar)
{
    writeSimpleMotif("Star.mtf", 10);
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->GetCurrentDoc(), nullptr);
    ASSERT_NE(dlg->m_pPreviewWnd, nullptr);
    CMainFrame* main = GetMainFrame();
    CMotEditPreviewWnd* preview = dlg->m_pPreviewWnd;
    preview->m_dMotifLengthA = 3.5;
    preview->m_dMotifLengthB = 4.5;
    preview->m_dMotifSize = 5.5;
    preview->m_dMotifLengthD = 6.5;
    preview->m_nAngle = 30;
    preview->m_nKind = 2;

    // The main frame's current stitch bar of a group and type pair, made as the frame makes it.
    auto install = [main](int group, int type) {
        CTBStitch* bar = CreateStitchToolBarByCmdId(group, type);
        if (bar == nullptr)
            return false;
        delete main->m_pStitchBar;
        main->m_pStitchBar = bar;
        if (!bar->CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                           AFX_IDW_TOOLBAR))
            return false;
        bar->CreateControls();
        return true;
    };
    // The fill-motif bar takes all five values and the kind + 1.
    ASSERT_TRUE(install(ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_FILL));
    dlg->SendMessage(WM_COMMAND, kMotDlgApply);
    EXPECT_FALSE(dlg->m_applyButton.IsWindowEnabled());
    char entry[260];
    pathGetMotifFolder(entry);
    EXPECT_EQ(std::string(entry), path("Star.mtf"));
    std::unique_ptr<CDudList> current(motifCloneCurrentElements(nullptr, 0));
    ASSERT_NE(current, nullptr);
    current->DeleteAll();
    CTBValues_Fill_Motif* fill = dynamic_cast<CTBValues_Fill_Motif*>(main->GetStitchToolBar()->GetValues());
    ASSERT_NE(fill, nullptr);
    EXPECT_DOUBLE_EQ(fill->MotifLengthA, 3.5);
    EXPECT_DOUBLE_EQ(fill->MotifLengthB, 4.5);
    EXPECT_DOUBLE_EQ(fill->MotifSize, 5.5);
    EXPECT_DOUBLE_EQ(fill->MotifLengthD, 6.5);
    EXPECT_EQ(fill->Angle, 30);
    EXPECT_EQ(fill->MotifArrangement, 3);

    // The line-motif bar takes the third value only; a motif without elements beeps but the
    // values still go to the bar.
    ASSERT_TRUE(install(ID_STITCH_GROUP_SPECIAL, ID_STITCH_MOTIF_LINE));
    CTBValues_Line_Motif* line = dynamic_cast<CTBValues_Line_Motif*>(main->GetStitchToolBar()->GetValues());
    ASSERT_NE(line, nullptr);
    static int beeps;
    beeps = 0;
    AppBeepListener was = appSetBeepListener([](UINT) { beeps++; });
    CDudList* kept = dlg->GetCurrentDoc()->m_pElements;
    dlg->GetCurrentDoc()->m_pElements = nullptr;
    preview->m_dMotifSize = 7.25;
    dlg->SendMessage(WM_COMMAND, kMotDlgApply);
    dlg->GetCurrentDoc()->m_pElements = kept;
    appSetBeepListener(was);
    EXPECT_EQ(beeps, 1);
    EXPECT_DOUBLE_EQ(line->MotifSize, 7.25);

    // A new motif without a file becomes the current motif, but the data folder keeps naming a
    // file that the next start can load.
    newMotif(dlg);
    MotifDoc* made = dlg->GetCurrentDoc();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->m_bHasFileName, 0);
    made->AddElement(new CPly(CPointD(1, 1), CPointD(4, 1)));
    made->AddElement(new CPly(CPointD(1, 2), CPointD(4, 2)));
    dlg->SendMessage(WM_COMMAND, kMotDlgApply);
    dlg->DestroyWindow();
    current.reset(motifCloneCurrentElements(nullptr, 0));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetCount(), 2) << "the new motif is the current one";
    current->DeleteAll();
    pathGetMotifFolder(entry);
    EXPECT_EQ(std::string(entry), path("Star.mtf"));
}

TEST_F(MotifEditorTest, LibraryClosesTheEditorAndOpensTheMotifLibrary)
{
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    motifToolOpen();
    EXPECT_EQ(motifLibraryGet(), nullptr) << "the motif tool shows the open editor";
    EXPECT_EQ(motifEditorGet(), dlg);
    dlg->SendMessage(WM_COMMAND, kMotCmdLibrary);
    pumpMessages();
    EXPECT_EQ(motifEditorGet(), nullptr);
    EXPECT_EQ(motifEditorIsOpen(), 0);
    EXPECT_NE(motifLibraryGet(), nullptr);
}

TEST_F(MotifEditorTest, ClosingKeepsTheDialogWhenASaveTheUserAskedForDoesNotHappen)
{
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    newMotif(dlg);
    newMotif(dlg);
    ASSERT_EQ(dlg->GetListWnd()->GetCount(), 2);
    EXPECT_EQ(names(dlg), (std::vector<std::string>{"Untitled1", "Untitled2"}));
    for (int i = 0; i < 2; i++) {
        MotifDoc* doc = dlg->GetListWnd()->GetMotif(i);
        doc->AddElement(new CPly(CPointD(1, 1), CPointD(5, 5)));
        doc->m_bModified = 1;
    }
    // Yes to the first question, then the file choice is cancelled.
    app->answers = {IDYES};
    app->chosenFile.clear();
    dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(motifEditorGet(), dlg);
    EXPECT_TRUE(IsWindow(dlg->m_hWnd));
    EXPECT_EQ(dlg->GetListWnd()->GetCount(), 2);
    EXPECT_EQ(app->prompts, 1);
    // The Library command cancelled the same way leaves no library to open at a later close.
    app->answers = {IDCANCEL};
    dlg->SendMessage(WM_COMMAND, kMotCmdLibrary);
    EXPECT_EQ(motifEditorGet(), dlg);
    for (int i = 0; i < 2; i++)
        dlg->GetListWnd()->GetMotif(i)->m_bModified = 0;
    dlg->SendMessage(WM_CLOSE);
    pumpMessages();
    EXPECT_EQ(motifEditorGet(), nullptr);
    EXPECT_EQ(motifLibraryGet(), nullptr);
}

TEST_F(MotifEditorTest, TheToolCommandsUndoSaveAndTheSizeBoxKeysWorkOnTheShownMotif)
{
    writeSimpleMotif("Beta.mtf", 10);
    pathSetMotifFolder(path("Beta.mtf").c_str());
    CMotEditDlg* dlg = open();
    ASSERT_NE(dlg, nullptr);
    MotifDoc* doc = dlg->GetCurrentDoc();
    ASSERT_NE(doc, nullptr);

    // The stitch selection tool stays the same object when chosen again; the select tool and the
    // manual stitch tool replace it. Manual stitching starts at the motif's last knot.
    dlg->SendMessage(WM_COMMAND, kMotCmdSelectStitches);
    CMotEditCmd* first = doc->m_pCmdB;
    ASSERT_NE(dynamic_cast<CMotEditCmd5SelectSti*>(first), nullptr);
    dlg->SendMessage(WM_COMMAND, kMotCmdSelectStitches);
    EXPECT_EQ(doc->m_pCmdB, first);
    dlg->SendMessage(WM_COMMAND, kMotCmdSelect);
    EXPECT_NE(dynamic_cast<CMotEditCmd5SelectEle*>(doc->m_pCmdB), nullptr);
    dlg->SendMessage(WM_COMMAND, kMotCmdManualStitch);
    ASSERT_NE(dynamic_cast<CMotEditCmd3ManualSti*>(doc->m_pCmdB), nullptr);
    EXPECT_NEAR(doc->m_pCmdB->m_ptPress.x, 12.5, 1e-4);
    EXPECT_NEAR(doc->m_pCmdB->m_ptPress.y, 12.5, 1e-4);
    dlg->SendMessage(WM_COMMAND, kMotCmdSelect);

    // Undo and redo of a recorded move.
    CElement* line = (CElement*)doc->m_pElements->GetHead();
    doc->PushUndo();
    line->Move(CPointD(1, 0), nullptr);
    dlg->SendMessage(WM_COMMAND, kMotCmdUndo);
    EXPECT_NEAR(GetListBounds(doc->m_pElements).left, 2.5, 1e-4);
    dlg->SendMessage(WM_COMMAND, kMotCmdRedo);
    EXPECT_NEAR(GetListBounds(doc->m_pElements).left, 3.5, 1e-4);
    EXPECT_EQ(dlg->GetCurrentDoc(), doc);

    // Save writes the file and names the motif in the caption and the name field.
    dlg->SendMessage(WM_COMMAND, kMotCmdSave);
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(caption(dlg), "Motif Editor - [Beta (15.00 x 15.00)]");
    CString name;
    dlg->m_nameEdit.GetWindowText(name);
    EXPECT_EQ(std::string((const char*)name), path("Beta.mtf"));
    float w = 0, h = 0;
    CDudList* written = nullptr;
    ASSERT_EQ(motifReadFile(path("Beta.mtf").c_str(), &w, &h, nullptr, 0, &written), 0);
    EXPECT_NEAR(w, 10, 1e-3);
    written->DeleteAll();
    delete written;

    // Keys in a size box: caret keys reach the box, other keys become its characters.
    dlg->m_widthBox.EnableWindow(TRUE);
    dlg->m_widthBox.SetWindowText("12");
    dlg->m_widthBox.SetFocus();
    dlg->m_widthBox.SendMessage(EM_SETSEL, 2, 2);
    MSG msg = {};
    msg.hwnd = dlg->m_widthBox.m_hWnd, msg.message = WM_KEYDOWN, msg.wParam = VK_HOME;
    EXPECT_TRUE(dlg->PreTranslateMessage(&msg));
    DWORD start = 9;
    dlg->m_widthBox.SendMessage(EM_GETSEL, (WPARAM)&start, 0);
    EXPECT_EQ(start, 0u);
    msg.wParam = '3', msg.lParam = 0x00040001;
    EXPECT_TRUE(dlg->PreTranslateMessage(&msg));
    pumpMessages();
    EXPECT_EQ(caption(&dlg->m_widthBox), "312");

    // Enter in a size box applies both boxes: 50 and 50 percent halve the selection.
    doc->SelectAll(1);
    doc->RebuildSelection(1);
    const CRectD before = GetListBounds(doc->m_pElements);
    dlg->m_widthBox.SetWindowText("50");
    dlg->m_heightBox.SetWindowText("50");
    dlg->m_widthBox.SetFocus();
    msg.wParam = VK_RETURN, msg.lParam = 0;
    EXPECT_TRUE(dlg->PreTranslateMessage(&msg));
    const CRectD after = GetListBounds(doc->m_pElements);
    EXPECT_NEAR(after.Width(), before.Width() / 2, 1e-3);
    EXPECT_NEAR(after.Height(), before.Height() / 2, 1e-3);
}
} // namespace
