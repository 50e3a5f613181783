// The main tool box in the program's own frames: the zoom box shows the active view's zoom and
// applies a picked or typed one (a text out of bounds warns and is put back), and the
// parameter-set box makes a set the frame's defaults: a named file, or the set stored in the
// design ("On File"), validated before it is taken.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designoptions.h"
#include "files/designdata.h"
#include "interfacetool/core/zoomtext.h"
#include "interfacetool/paramset.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

class MainToolBoxTest : public ShellAppTest
{
protected:
    CMainFrame* main = NULL;
    std::string settings;

    void SetUp() override
    {
        ShellAppTest::SetUp();
        makeApp()->docClass = RUNTIME_CLASS(CZuvoDoc);
        optCommitDialog(optGetFactoryOptions());
        main = startApp();
        ASSERT_NE(main, nullptr);
        // A Setting folder of the test's own with the default set.
        settings = win("Setting") + "\\";
        ASSERT_TRUE(CreateDirectoryA(settings.c_str(), NULL));
        CDefStiPara factory;
        ASSERT_EQ(defStiSaveFile(&factory, (settings + "Default.set").c_str()), 0);
        ASSERT_EQ(pathSetSettingFolder((settings + "Default.set").c_str()), 0);
        ASSERT_TRUE(defStiSetSetPath((settings + "Default.set").c_str()));
        box().FillParamSetBox();
    }
    CTBoxMain& box() { return main->m_wndMainToolBox; }
    std::string text(CWnd& window)
    {
        char buffer[300] = "";
        window.GetWindowText(buffer, sizeof buffer);
        return buffer;
    }
    // Types into the zoom box and presses Enter in its edit field.
    BOOL typeZoom(const char* typed)
    {
        box().m_zoomBox.SetWindowText(typed);
        CWnd* edit = box().m_zoomBox.GetWindow(GW_CHILD);
        MSG msg = {};
        msg.hwnd = edit != NULL ? edit->m_hWnd : box().m_zoomBox.m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_RETURN;
        return box().PreTranslateMessage(&msg);
    }
    double zoom() { return main->GetActiveZuvoView()->GetMapping()->GetZoom(); }
    void notify(CComboBox& combo, UINT code)
    {
        box().SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), code), (LPARAM)combo.m_hWnd);
    }
    // The document's stored set replaced by one with the fill's stitch length given.
    void storeSet(CZuvoDoc* doc, double fillStitchLength)
    {
        CDefStiPara set;
        set.Fill.StitchLength = fillStitchLength;
        long size = 0;
        DefStiRecord* record = defStiPackRecord(&set, &size);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(dsgSetParamBlob(doc->GetDesignData(), (uint32_t)size, record), 1);
        free(record);
    }
};

TEST_F(MainToolBoxTest, TheZoomBoxShowsAndAppliesTheViewsZoom)
{
    CComboBox& zoomBox = box().m_zoomBox;
    ASSERT_NE(zoomBox.m_hWnd, nullptr);
    EXPECT_FALSE(zoomBox.IsWindowEnabled()) << "disabled until a design is shown";
    ASSERT_EQ(zoomBox.GetCount(), 13);
    CString first, last;
    zoomBox.GetLBText(0, first);
    zoomBox.GetLBText(12, last);
    EXPECT_EQ(first, "6400%");
    EXPECT_EQ(last, "Selection");

    // Both boxes lie whole on the bar.
    CRect bar;
    box().GetClientRect(&bar);
    for (CComboBox* combo : std::initializer_list<CComboBox*>{&zoomBox, &box().m_setBox}) {
        CRect placed;
        combo->GetWindowRect(&placed);
        box().ScreenToClient(&placed);
        EXPECT_TRUE(combo->IsWindowVisible());
        EXPECT_GE(placed.left, bar.left);
        EXPECT_LE(placed.right, bar.right) << "the bar is wide enough for its last box";
    }

    ASSERT_NE(newDocument(), nullptr);
    EXPECT_TRUE(zoomBox.IsWindowEnabled());
    char shown[32] = "";
    EXPECT_TRUE(zoomValueText(box().m_nZoomValue, "Whole Design", "Selection", shown, sizeof shown));
    EXPECT_EQ(text(zoomBox), shown) << "the view's zoom";
    main->GetActiveZuvoView()->GetMapping()->SetZoom(0.3333);
    main->GetActiveZuvoView()->GetMapping()->ShowZoomPercent();
    EXPECT_EQ(text(zoomBox), "33%");

    EXPECT_TRUE(typeZoom("  150 % "));
    EXPECT_EQ(box().m_nZoomValue, 150);
    EXPECT_EQ(text(zoomBox), "150%");
    EXPECT_NEAR(zoom(), 1.5, 1e-9);

    for (const char* refused : {"20%", "7000", "zoom"}) {
        SCOPED_TRACE(refused);
        app->boxes.clear();
        app->types.clear();
        EXPECT_FALSE(typeZoom(refused));
        ASSERT_EQ(app->boxes.size(), 1u);
        EXPECT_NE(app->boxes[0].find("25"), std::string::npos);
        EXPECT_NE(app->boxes[0].find("6400"), std::string::npos);
        EXPECT_EQ(app->types[0] & MB_ICONMASK, (UINT)MB_ICONWARNING);
        EXPECT_EQ(text(zoomBox), "150%") << "the old value back";
        EXPECT_EQ(box().m_nZoomValue, 150);
        EXPECT_NEAR(zoom(), 1.5, 1e-9);
    }

    EXPECT_TRUE(typeZoom("sELECTION"));
    EXPECT_EQ(box().m_nZoomValue, -2);
    EXPECT_EQ(text(zoomBox), "Selection");

    // Picking an entry applies its value.
    zoomBox.SetCurSel(7);
    notify(zoomBox, CBN_SELENDOK);
    EXPECT_EQ(box().m_nZoomValue, 100);
    EXPECT_NEAR(zoom(), 1.0, 1e-9);
    EXPECT_EQ(text(zoomBox), "100%");
    zoomBox.SetCurSel(11);
    notify(zoomBox, CBN_SELENDOK);
    EXPECT_EQ(box().m_nZoomValue, -1);
    EXPECT_EQ(text(zoomBox), "Whole Design") << "the fit shows the view's zoom, then the box the choice";
}

TEST_F(MainToolBoxTest, OnFileTakesTheDesignsStoredSetValidated)
{
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    const double factoryLength = CDefStiPara().Fill.StitchLength;
    storeSet(doc, std::nan(""));
    CDefStiPara expected;
    expected.Fill.StitchLength = std::nan("");
    expected.Validate();
    ASSERT_TRUE(std::isfinite(expected.Fill.StitchLength));

    main->m_defaults.Fill.StitchLength = 9.0;
    box().SelectOnFileSet(doc);
    EXPECT_EQ(text(box().m_setBox), kOnFileSetName);
    EXPECT_STREQ(defStiGetSetName(), kOnFileSetName);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, expected.Fill.StitchLength)
        << "validated, never NaN";
    EXPECT_DOUBLE_EQ(defStiGetCopy()->Fill.StitchLength, expected.Fill.StitchLength);

    // While "On File" is shown, activating a design takes its set; a design without one changes
    // nothing.
    storeSet(doc, 3.5);
    box().ReloadOnFileSet(doc);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 3.5);
    dsgSetParamBlob(doc->GetDesignData(), 0, NULL);
    box().SelectOnFileSet(doc);
    box().ReloadOnFileSet(doc);
    notify(box().m_setBox, CBN_CLOSEUP);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 3.5);

    // A named set shown: activating leaves the defaults.
    box().m_setBox.SetCurSel(box().m_setBox.FindStringExact(-1, "Default"));
    notify(box().m_setBox, CBN_CLOSEUP);
    EXPECT_STREQ(defStiGetSetName(), "Default");
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, factoryLength);
    storeSet(doc, 4.25);
    box().ReloadOnFileSet(doc);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, factoryLength);
}

TEST_F(MainToolBoxTest, OpeningADesignWithAStoredSetSelectsOnFile)
{
    CZuvoDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // A design stores the frame's defaults when it is saved.
    main->m_defaults.Fill.StitchLength = 2.75;
    ASSERT_TRUE(doc->OnSaveDocument(win("stored.dud").c_str()));
    main->m_defaults.Fill.StitchLength = 4.0;
    EXPECT_EQ(text(box().m_setBox), "Default");

    ASSERT_NE(app->OpenDocumentFile(win("stored.dud").c_str()), nullptr);
    pumpMessages();
    EXPECT_EQ(text(box().m_setBox), kOnFileSetName);
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 2.75);
}

TEST_F(MainToolBoxTest, ANamedSetWhoseFileWentFallsBack)
{
    CDefStiPara thick;
    thick.Fill.StitchLength = 5.5;
    ASSERT_EQ(defStiSaveFile(&thick, (settings + "Thick.set").c_str()), 0);
    box().FillParamSetBox();
    CComboBox& setBox = box().m_setBox;
    setBox.SetCurSel(setBox.FindStringExact(-1, "Thick"));
    notify(setBox, CBN_CLOSEUP);
    EXPECT_STREQ(defStiGetSetName(), "Thick");
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, 5.5);

    // Back to Default, then Thick is chosen after its file was deleted.
    setBox.SetCurSel(setBox.FindStringExact(-1, "Default"));
    notify(setBox, CBN_CLOSEUP);
    ASSERT_TRUE(DeleteFileA((settings + "Thick.set").c_str()));
    main->m_defaults.Fill.StitchLength = 7.0;
    setBox.SetCurSel(setBox.FindStringExact(-1, "Thick"));
    notify(setBox, CBN_CLOSEUP);
    EXPECT_STREQ(defStiGetSetName(), "Default");
    EXPECT_EQ(text(setBox), "Default");
    EXPECT_EQ(setBox.FindStringExact(-1, "Thick"), CB_ERR) << "listed again";
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, CDefStiPara().Fill.StitchLength)
        << "Default reloaded";

    // A current set no longer listed restores factory defaults.
    ASSERT_TRUE(defStiSetSetName("Vanished"));
    main->m_defaults.Fill.StitchLength = 7.0;
    box().RestoreParamSet();
    EXPECT_DOUBLE_EQ(main->m_defaults.Fill.StitchLength, CDefStiPara().Fill.StitchLength);
}

} // namespace
