// The Motif Editor's preview window in a test window that stands in for the editor dialog (with an
// Apply button) and the design frame, its parameter boxes left as the user leaves them, its kind
// buttons and its size dialog run by a script; read back the stitch object, the boxes, the Apply
// button and the pixels of the back buffer.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/beeps_strings.h"
#include "editors/motif/moteditpreview.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/answeringapp_fixture.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "platform/designoptions.h"
#include "stitches/fillvariants.h"

namespace
{
// A motif of one zig-zag polyline, about 3 x 2 mm, in palette colour 0 (red).
std::unique_ptr<MotifDoc> zigzag()
{
    // The knots span 0 to 3 in x and 0 to 2 in y, which is the canvas size set below. The source
    // polyline ends with this function, while the CMotPly made from it goes on in the document.
    std::unique_ptr<MotifDoc> doc(new MotifDoc);
    CPly source;
    for (const CPointD& k : {CPointD(0, 0), CPointD(1, 2), CPointD(2, 0), CPointD(3, 2)})
        source.AppendKnot(&k);
    // The box is computed once all knots are in and before the CMotPly is made from the polyline.
    source.ComputeBoundingBox();
    CMotPly* ply = new CMotPly(&source);
    ply->SetColor(0);
    doc->AddElement(ply);
    doc->m_dWidth = 3;
    doc->m_dHeight = 2;
    // A COLORREF holds red in its lowest byte, so 255 is RGB(255, 0, 0).
    doc->m_Palette[0] = 255;
    return doc;
}

// Builds the window tree dialog > frame > preview, with the Apply button beside the frame. The
// display unit, the preview's kind and size, the message texts and the beeps live outside the
// windows, so SetUp puts them to known values and TearDown puts the unit, kind and size back.
// Otherwise one test's choice would show in the next.
class MotifPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        setInch(0);
        // Kind and size must be set before the preview is opened at the end of SetUp, because a
        // new preview takes up the remembered kind.
        motPreviewSetKind(0);
        motPreviewSetSize(50, 50);
        theApp.boxes.clear();
        beeps.clear();
        was = appSetBeepListener(recordBeep);
        // IsWindowVisible also asks the parents, so the dialog and the frame must be visible
        // themselves for the tests to see whether the preview shows its tool bar.
        dialog =
            CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 700, 600, NULL, NULL, NULL, NULL);
        // The test hands the preview no handle to this button; its control id and its place in the
        // dialog are what identify it.
        apply = CreateWindowExA(0, "BUTTON", "Apply", WS_CHILD | WS_VISIBLE, 0, 0, 70, 20, dialog,
                                (HMENU)(INT_PTR)kMotDlgApply, NULL, NULL);
        frame = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 30, 700, 570, dialog, NULL, NULL,
                                NULL);
        preview = open(500, 400);
    }
    void TearDown() override
    {
        // The windows go first, while their C++ objects still exist to handle the closing
        // messages, and the objects are deleted after that. The second loop relies on the preview
        // not deleting itself when its window is destroyed.
        for (CMotEditPreviewWnd* p : previews)
            if (p->m_hWnd != nullptr)
                p->DestroyWindow();
        for (CMotEditPreviewWnd* p : previews)
            delete p;
        DestroyWindow(dialog);
        appSetBeepListener(was);
        setInch(0);
        motPreviewSetKind(0);
        motPreviewSetSize(50, 50);
    }
    static void setInch(int inch)
    {
        // Changes one field in a copy of the current options, so that the other options stay as
        // they are.
        DesignOptions options = *optGetOptions();
        options.inchUnit = (uint8_t)inch;
        optSetOptions(&options);
    }
    CMotEditPreviewWnd* open(int width, int height)
    {
        CMotEditPreviewWnd* p = new CMotEditPreviewWnd;
        // Listed before the window is created, so TearDown deletes the object even when CreateEx
        // fails.
        previews.push_back(p);
        // A second preview lies over the first in the same frame. That does no harm, since the
        // tests read pixels from each preview's own back buffer and not from the screen.
        p->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "PreviewWnd", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                    CRect(0, 0, width, height), CWnd::FromHandle(frame), 0);
        p->m_dMotifLengthA = 3;
        p->m_dMotifLengthB = 3;
        p->m_dMotifSize = 1;
        p->m_dMotifLengthD = 1;
        return p;
    }
    // Types into box index of the preview and leaves it.
    static std::string leave(CMotEditPreviewWnd* p, int index, const char* typed)
    {
        CEdit* box = p->GetBox(index);
        box->SetWindowText(typed);
        // Setting the text moves no focus, so the notice that the box was left is sent by hand:
        // the control id in the low word, EN_KILLFOCUS in the high word. SendMessage returns after
        // the preview has handled it, so the text read next is the corrected one.
        p->SendMessage(WM_COMMAND, MAKEWPARAM(box->GetDlgCtrlID(), EN_KILLFOCUS), (LPARAM)box->m_hWnd);
        char text[64] = "";
        box->GetWindowText(text, sizeof text);
        return text;
    }
    // The colour of a pixel of the preview's drawing area (below its tool bar).
    static COLORREF pixel(CMotEditPreviewWnd* p, int x, int y)
    {
        HDC dc = CreateCompatibleDC(NULL);
        // GDI lets a bitmap be selected into one device context at a time, so the old bitmap goes
        // back in before the context is deleted. A point outside the bitmap reads as CLR_INVALID,
        // which equals none of the colours the tests expect.
        HGDIOBJ old = SelectObject(dc, p->GetBackBuffer());
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    }
    static bool checked(CMotEditPreviewWnd* p, int kind)
    {
        // The kind buttons have consecutive ids from ID_OPTION_MOTIF_ROWS on, so kind 2 is that id
        // plus 2.
        return p->GetToolBar()->SendMessage(TB_ISBUTTONCHECKED, ID_OPTION_MOTIF_ROWS + kind) != 0;
    }
    // Where the 50 x 50 mm outline lies in a drawing area of the preview's size.
    static MotPreviewMap mapOf(CMotEditPreviewWnd* p)
    {
        CRect client;
        p->GetClientRect(&client);
        MotPreviewMap map = {};
        // Runs the same fit for the client area less the tool bar. It holds only while the preview
        // size is the 50 x 50 mm from SetUp, so a test that changes the size can't use it.
        motPreviewFit(50, 50, client.Width(), client.Height() - kMotPreviewBarHeight, &map);
        return map;
    }

    AppBeepListener was = nullptr;
    HWND dialog = nullptr, apply = nullptr, frame = nullptr;
    CMotEditPreviewWnd* preview = nullptr;
    // Owns each preview that open() made; the other pointers to them only refer to it.
    std::vector<CMotEditPreviewWnd*> previews;
};
} // namespace

TEST(MotifPreviewMapTest, TheOutlineFitsTheAreaAndPointsSaturate)
{
    // In an area 400 high the rectangle runs from 20 to 390, so 50 mm take 370 pixels and the
    // scale is about 7.4 pixels per mm.
    MotPreviewMap map = {};
    // A square in a wide area: centred, as high as the area less 20 at the top and 10 at the bottom.
    ASSERT_EQ(motPreviewFit(50, 50, 500, 400, &map), 1);
    EXPECT_EQ(map.fitted.top, 20);
    EXPECT_EQ(map.fitted.bottom, 390);
    EXPECT_NEAR(map.scale, (map.fitted.right - map.fitted.left) / 50.0, 1e-12);
    // Motif y grows upwards and pixel y downwards, so the origin lies at the rectangle's lower
    // left corner.
    const POINT origin = motPreviewPoint(map, 0, 0);
    EXPECT_EQ(origin.x, map.fitted.left);
    EXPECT_EQ(origin.y, map.fitted.bottom);

    struct Distant {
        double x, y;
        int px, py;
    } distant[] = {{1e300, -1e300, INT_MAX, INT_MAX},
                   {-1e300, 1e300, INT_MIN, INT_MIN},
                   {std::nan(""), std::nan(""), 0, 0}};
    // Because y is turned over, a y of -1e300 ends at INT_MAX. Converting a double outside the
    // range of int is undefined in C++, so the limits and the 0 for NaN have to be settled before
    // the conversion.
    for (const Distant& d : distant) {
        const POINT p = motPreviewPoint(map, d.x, d.y);
        EXPECT_EQ(p.x, d.px);
        EXPECT_EQ(p.y, d.py);
    }
    // Nothing to fit: no size, no area, or no numbers.
    const double nothing[][4] = {{0, 50, 500, 400},
                                 {50, -1, 500, 400},
                                 {50, 50, 25, 400},
                                 {50, 50, 500, 25},
                                 {std::nan(""), 50, 500, 400}};
    // An area 25 high has nothing left after the margins: 25 - 20 - 10 = -5. NaN has a row of its
    // own because each ordering comparison with it is false, so a plain test for "zero or less"
    // lets it through.
    for (const auto& n : nothing)
        EXPECT_EQ(motPreviewFit(n[0], n[1], (int)n[2], (int)n[3], &map), 0) << n[0] << " " << n[1];
}

TEST(MotifPreviewMapTest, DimensionsReadInTheDisplayUnit)
{
    DesignOptions options = *optGetOptions();
    // There is no fixture here to put the unit back, so the options are saved and restored by
    // hand. The first check counts on the unit being millimetres at the start; 50 / 25.4 = 1.9685
    // then reads as 1.969.
    const DesignOptions saved = options;
    EXPECT_STREQ(motPreviewDimensionText(50), "50.00 mm");
    options.inchUnit = 1;
    optSetOptions(&options);
    EXPECT_STREQ(motPreviewDimensionText(50), "1.969 in");
    optSetOptions(&saved);
}

TEST_F(MotifPreviewTest, AnEmptyDocumentGivesAGreyPreviewWithoutToolBarAndApplyDisabled)
{
    MotifDoc empty;
    for (MotifDoc* doc : {(MotifDoc*)nullptr, &empty}) {
        // Enabled anew for each document, so that a disabled button afterwards can only come from
        // the message just sent.
        EnableWindow(apply, TRUE);
        preview->SendMessage(kMotMsgPreview, 0, (LPARAM)doc);
        EXPECT_EQ(preview->GetStitch(), nullptr);
        EXPECT_FALSE(preview->GetToolBar()->IsWindowVisible());
        EXPECT_FALSE(IsWindowEnabled(apply));
        EXPECT_EQ(pixel(preview, 200, 200), GetSysColor(COLOR_BTNFACE));
    }

    std::unique_ptr<MotifDoc> doc = zigzag();
    // The same preview that went grey gets a motif now, which shows that the tool bar and the
    // Apply button come back.
    preview->SendMessage(kMotMsgPreview, 0, (LPARAM)doc.get());
    ASSERT_NE(preview->GetStitch(), nullptr);
    EXPECT_GT(preview->GetStitch()->GetKnotCount(), 0);
    EXPECT_EQ(preview->GetStitch()->GetMotifElements(), nullptr) << "the motif is not kept after sewing";
    // Arrangement 1 belongs to kind 0 from SetUp: the kinds count from 0, the arrangements from 1.
    EXPECT_EQ(preview->GetStitch()->MotifArrangement, 1);
    EXPECT_TRUE(preview->GetToolBar()->IsWindowVisible());
    EXPECT_TRUE(IsWindowEnabled(apply));
    // White area, the outline in red at the fitted rectangle's corner.
    const MotPreviewMap map = mapOf(preview);
    // The point (2, 2) lies in the margin above the rectangle, clear of the outline and the
    // stitches.
    EXPECT_EQ(pixel(preview, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(pixel(preview, map.fitted.right, (map.fitted.top + map.fitted.bottom) / 2), RGB(255, 0, 0));
    EXPECT_EQ(doc->m_pElements->GetCount(), 1) << "the document keeps its motif";
}

TEST_F(MotifPreviewTest, TheParameterBoxesKeepTheirValuesWithinTheirLimits)
{
    // The rows run on one preview and build on each other. 1e300 beeps and shows 10 because the
    // row before left 10 there. An angle above a full turn loses whole turns (725 - 720 = 5),
    // while -90 becomes 0 and not 270. A length out of range or not a number becomes 0, not the 3
    // or 1 set by open().
    struct Case {
        int box;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {
        {0, "120", "0.00", 0}, {0, "2.5", "2.50", 0}, {3, "abc", "0.00", 0}, {4, "-90", "0", 0},
        {4, "370", "10", 0},   {4, "1e300", "10", 1}, {4, "725", "5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        beeps.clear();
        EXPECT_EQ(leave(preview, c.box, c.typed), c.shown);
        EXPECT_EQ((int)beeps.size(), c.beeps);
    }
    EXPECT_EQ(preview->m_dMotifLengthA, 2.5);
    EXPECT_EQ(preview->m_dMotifLengthD, 0.0);
    EXPECT_EQ(preview->m_nAngle, 5);
}

TEST_F(MotifPreviewTest, KindButtonsRegenerateAndAreRememberedForTheNextPreview)
{
    std::unique_ptr<MotifDoc> doc = zigzag();
    preview->SendMessage(kMotMsgPreview, 0, (LPARAM)doc.get());
    ASSERT_NE(preview->GetStitch(), nullptr);
    EXPECT_TRUE(checked(preview, 0));
    // Kept for comparing addresses only: the same pointer means that the preview did not
    // regenerate.
    CStitch_Fill_Motif* before = preview->GetStitch();
    preview->SendMessage(WM_COMMAND, ID_OPTION_MOTIF_ROWS);
    EXPECT_EQ(preview->GetStitch(), before) << "the current kind's button does nothing";

    // The test's frame holds no design window: the preview regenerates for no document.
    preview->SendMessage(WM_COMMAND, ID_OPTION_MOTIF_ROWS + 2);
    EXPECT_EQ(preview->GetStitch(), nullptr);
    EXPECT_EQ(preview->GetMotifMode(), 3);
    EXPECT_FALSE(checked(preview, 0));
    EXPECT_TRUE(checked(preview, 2));
    EXPECT_EQ(motPreviewKind(), 2);
    // Nothing hands the kind to this preview; it finds the remembered one while it is being
    // created.
    CMotEditPreviewWnd* next = open(300, 200);
    EXPECT_EQ(next->GetMotifMode(), 3);
    EXPECT_TRUE(checked(next, 2));
}

TEST_F(MotifPreviewTest, NarrowPreviewsDropTheDimensionLines)
{
    std::unique_ptr<MotifDoc> doc = zigzag();
    CMotEditPreviewWnd* narrow = open(150, 400);
    // Both previews can sew from one document, because sewing leaves the document's motif in
    // place.
    for (CMotEditPreviewWnd* p : {preview, narrow}) {
        p->SendMessage(kMotMsgPreview, 0, (LPARAM)doc.get());
        ASSERT_NE(p->GetStitch(), nullptr);
    }
    // The extension lines above the rectangle's top corners, in the face colour.
    const MotPreviewMap wide = mapOf(preview);
    // The rectangle starts at y = 20 here, so the point tested is at y = 8, on the line that rises
    // from the corner for the width. The next check does the same to the left of the lower corner
    // for the height.
    EXPECT_EQ(pixel(preview, wide.fitted.left, wide.fitted.top - 12), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixel(preview, wide.fitted.left - 12, wide.fitted.bottom), GetSysColor(COLOR_BTNFACE));
    const MotPreviewMap slim = mapOf(narrow);
    // Makes sure that the narrow area still holds a rectangle, so the white pixels below mean
    // left-out lines and not a preview that drew nothing.
    ASSERT_GT(slim.fitted.right, slim.fitted.left);
    EXPECT_EQ(pixel(narrow, slim.fitted.left, slim.fitted.top - 12), RGB(255, 255, 255));
    EXPECT_EQ(pixel(narrow, slim.fitted.left - 12, slim.fitted.bottom), RGB(255, 255, 255));
}

TEST_F(MotifPreviewTest, ThePreviewSizeIsClampedWhileTypingAndRefusedOutsideOnOk)
{
    std::vector<std::string> seen;
    std::string caption;
    bool boxesShown = true;
    RECT ok = {}, inch = {};
    // The first function works the dialog while the second keeps it open: its SendMessage returns
    // only when the modal dialog has closed. What the script reads must therefore be stored in
    // variables out here, as the controls are gone afterwards.
    const int result = optscript::run(
        [&](HWND d) {
            char buffer[64];
            GetWindowTextA(d, buffer, sizeof buffer);
            caption = buffer;
            boxesShown = IsWindowVisible(GetDlgItem(d, kMotCanvasKeepProportions)) ||
                         IsWindowVisible(GetDlgItem(d, kMotCanvasScaleMotif));
            GetWindowRect(GetDlgItem(d, IDOK), &ok);
            GetWindowRect(GetDlgItem(d, kMotCanvasHeightInches), &inch);
            // The limits are 10 and 1000 mm, and the inch fields follow the limited value: 5
            // becomes 10 mm, which is 0.394 in. In the inch field 0.1 is 2.54 mm, so it becomes 10
            // mm as well.
            optscript::type(d, kMotCanvasWidth, "5");
            seen.push_back(optscript::text(d, kMotCanvasWidth));
            seen.push_back(optscript::text(d, kMotCanvasWidthInches));
            optscript::type(d, kMotCanvasHeight, "2000");
            seen.push_back(optscript::text(d, kMotCanvasHeight));
            optscript::type(d, kMotCanvasHeightInches, "0.1");
            seen.push_back(optscript::text(d, kMotCanvasHeight));
            seen.push_back(optscript::text(d, kMotCanvasHeightInches));
            optscript::type(d, kMotCanvasHeight, "-4");
            seen.push_back(optscript::text(d, kMotCanvasHeight));
            optscript::click(d, IDOK, false);
        },
        [&] {
            // Disabled beforehand, so the check at the end shows that a new size does not enable
            // it.
            EnableWindow(apply, FALSE);
            preview->SendMessage(WM_COMMAND, kMotPreviewSizeCmd);
            return 0;
        },
        kMotCanvasWidth, kMotCanvasHeightInches);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(caption, "Change Preview Size");
    EXPECT_FALSE(boxesShown);
    EXPECT_GT(ok.top, inch.bottom) << "OK moves up under the height's inch field";
    EXPECT_EQ(seen, (std::vector<std::string>{"10.00", "0.394", "1000.00", "10.00", "0.394", "10.00"}));
    double width = 0, height = 0;
    motPreviewGetSize(&width, &height);
    EXPECT_EQ(width, 10.0);
    EXPECT_NEAR(height, 10.0, 1e-12);
    EXPECT_FALSE(IsWindowEnabled(apply)) << "the Apply button keeps its state";

    // Sizes outside the limits that reach OK are refused with a message.
    CMotEditPreviewSizeDlg dialogBox(nullptr);
    // Set in the members, the height of 5 gets past the limiting that is done while typing and is
    // still there when OK is pressed.
    dialogBox.m_dWidth = 50;
    dialogBox.m_dHeight = 5;
    int focused = 0;
    const int refused = optscript::run(
        [&](HWND d) {
            optscript::click(d, IDOK, false);
            // The refusal leaves the dialog open with the focus in the field at fault. This must
            // be read before Cancel, which is also what lets DoModal return.
            focused = GetDlgCtrlID(GetFocus());
            optscript::click(d, IDCANCEL, false);
        },
        [&] { return (int)dialogBox.DoModal(); }, kMotCanvasWidth, kMotCanvasHeightInches);
    EXPECT_EQ(refused, IDCANCEL);
    EXPECT_EQ(focused, kMotCanvasHeight);
    EXPECT_EQ(theApp.boxes, std::vector<std::string>{"Preview Size must between 10mm to 1000mm"});
}
