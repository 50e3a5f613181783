// The Motif Editor's size dialogs run modally from the resource library's templates by a script,
// and its size and colour controls on a motif document with the size boxes in a test window; read
// back the fields, the knots, the colours and the undo steps.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Zuvo/services/helpers.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "editors/motif/moteditsizectl.h"
#include "editors/motif/moteditsizedlg.h"
#include "editors/motif/moteditxform.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/answeringapp_fixture.h"
#include "elements/dudlist.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"

namespace
{
// Returns a polyline that no one owns yet; the tests pass it straight to document(), which adds it
// to a document.
CMotPly* polyline(std::vector<CPointD> knots, UINT colour = 1)
{
    CPly source;
    for (const CPointD& k : knots)
        source.AppendKnot(&k);
    source.ComputeBoundingBox();
    CMotPly* ply = new CMotPly(&source);
    ply->SetColor(colour);
    return ply;
}

// A document of the polylines on a canvas of width x height, each selected when asked.
std::unique_ptr<MotifDoc> document(double width, double height, std::vector<CMotPly*> plys,
                                   std::vector<bool> selected)
{
    std::unique_ptr<MotifDoc> doc(new MotifDoc);
    doc->m_dWidth = width;
    doc->m_dHeight = height;
    for (size_t i = 0; i < plys.size(); i++) {
        // A list of flags shorter than the list of polylines is allowed: the polylines without a
        // flag count as not selected.
        plys[i]->SetSelected(i < selected.size() && selected[i]);
        doc->AddElement(plys[i]);
    }
    // Setting the flags does not fill the selection list, so it is built from them once all
    // elements are in. The size functions and GetListBounds work on that list.
    doc->RebuildSelection(1);
    return doc;
}

CPointD knot(MotifDoc* doc, int element, int index)
{
    // Element and knot both count from 0, and the element must exist, since the position found is
    // used unchecked. The element is looked up anew on each call, so a test keeps no pointer to it
    // across a resize or an undo.
    POSITION pos = doc->m_pElements->FindIndex(element);
    return ((CPly*)doc->m_pElements->GetAt(pos))->GetKnot(index);
}

bool canUndo(MotifDoc* doc)
{
    UndoEntry* entry = nullptr;
    // The query may hand out an entry that the caller has to free, whatever the answer was.
    const bool can = undoCanUndo(doc->m_pUndo, &entry);
    if (entry != nullptr)
        undoFreeEntry(entry);
    return can;
}

// The defaults for a new motif and the options of the canvas dialog outlive the dialogs, so SetUp
// sets them before each test. The size boxes are created only in tests that ask for them, inside
// one host window.
class MotifSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        setInch(0);
        // These 10 x 10 mm are the "10.00" that the New Motif dialog shows when it opens.
        motNewMotifSetDefaults(10, 10);
        // Both options start switched off, so a single click in a script switches one on.
        motCanvasSizeSetOptions(0, 0);
        theApp.boxes.clear();
        beeps.clear();
        was = appSetBeepListener(recordBeep);
    }
    void TearDown() override
    {
        appSetBeepListener(was);
        setInch(0);
        // The two edit controls are children of the host and go with it, while their CEdit members
        // still exist.
        if (host != nullptr)
            DestroyWindow(host);
    }
    static void setInch(int inch)
    {
        DesignOptions options = *optGetOptions();
        options.inchUnit = (uint8_t)inch;
        optSetOptions(&options);
    }
    // A visible window with the two size boxes, as the editor's tool bar holds them.
    MotSizeBoxes boxes(int keep, int percent)
    {
        // The controls are made on the first call and keep their texts on later ones; a repeated
        // call only gives other flags. The result points to members of the fixture, so it is good
        // for the length of the test.
        if (host == nullptr) {
            host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, NULL, NULL, NULL,
                                   NULL);
            width.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 60, 20), CWnd::FromHandle(host),
                         kMotDlgWidthBox);
            height.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(70, 0, 130, 20),
                          CWnd::FromHandle(host), kMotDlgHeightBox);
        }
        return {&width, &height, keep, percent};
    }
    static std::string text(CEdit& box)
    {
        char buffer[64] = "";
        box.GetWindowText(buffer, sizeof buffer);
        return buffer;
    }
    static void type(CEdit& box, const char* value)
    {
        // Ends with the focus in the box, as it is when a user has typed there.
        box.SetWindowText(value);
        box.SetFocus();
    }

    AppBeepListener was = nullptr;
    HWND host = nullptr;
    CEdit width, height;
};
} // namespace

TEST(MotifAngleTest, AnglesComeIntoRangeByWholeTurnsAndNoAngleIsRefused)
{
    // Whole turns of 360 are added or taken off until the angle is within the limit on either
    // side: 450 - 360 = 90, -190 + 360 = 170. Both ends belong to the range, so 180 and -180 stay
    // different, and -90 stays negative with a limit of 360. At 1e300 neighbouring doubles lie
    // much further apart than 360, so taking off a turn changes nothing; such a value is refused.
    struct Case {
        double typed, limit;
        bool taken;
        double angle;
    } cases[] = {
        {450, 180, true, 90},
        {-270, 180, true, 90},
        {370, 180, true, 10},
        {90, 180, true, 90},
        {180, 180, true, 180},
        {-180, 180, true, -180},
        {-190, 180, true, 170},
        {370, 360, true, 10},
        {-90, 360, true, -90},
        {720, 360, true, 0},
        {-370, 360, true, -10},
        {1e300, 180, false, 1e300},
        {std::numeric_limits<double>::infinity(), 180, false, 0},
        {std::nan(""), 360, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        double angle = c.typed;
        EXPECT_EQ(motEditNormalizeAngle(&angle, c.limit), c.taken);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(angle, c.angle);
        } else if (std::isfinite(c.typed)) {
            EXPECT_EQ(angle, c.typed) << "a refused angle stays as it was";
        }
    }
}

TEST_F(MotifSizeTest, TheNewMotifInchFieldKeepsTheMillimetresBehindItsRoundedText)
{
    CMotEditNewMotifDlg dialog(nullptr);
    std::vector<std::string> seen;
    HWND focusAfterInvalid = nullptr, heightField = nullptr;
    const int result = optscript::run(
        [&](HWND d) {
            seen.push_back(optscript::text(d, kMotNewMotifWidth));
            optscript::type(d, kMotNewMotifWidth, "50");
            seen.push_back(optscript::text(d, kMotNewMotifWidthInches));
            // As text this differs from the "1.969" shown, but as a number it is the same, so the
            // width must not be computed again. 1.969 x 25.4 would be 50.0126, not the 50 typed
            // before.
            optscript::type(d, kMotNewMotifWidthInches, "1.9690");
            seen.push_back(optscript::text(d, kMotNewMotifWidthInches));
            seen.push_back(optscript::text(d, kMotNewMotifWidth));
            // The word nan can be read as a number by the C library, yet the field must refuse it:
            // it shows the former 10.00 again.
            optscript::type(d, kMotNewMotifHeight, "nan");
            seen.push_back(optscript::text(d, kMotNewMotifHeight));
            // Noted while the dialog is open, since the focus moves on once OK closes it.
            focusAfterInvalid = GetFocus();
            heightField = GetDlgItem(d, kMotNewMotifHeight);
            optscript::click(d, IDOK, false);
        },
        [&] { return (int)dialog.DoModal(); }, kMotNewMotifWidth, kMotNewMotifHeightInches);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"10.00", "1.969", "1.969", "50", "10.00"}));
    EXPECT_EQ(focusAfterInvalid, heightField) << "an invalid value gives the field the focus back";
    EXPECT_EQ(dialog.m_dWidth, 50.0) << "recomputing from the rounded inches would give 50.01";
    EXPECT_EQ(dialog.m_dHeight, 10.0);

    // Another inch value is taken: the millimetres follow it.
    CMotEditNewMotifDlg again(nullptr);
    optscript::run(
        [&](HWND d) {
            optscript::type(d, kMotNewMotifWidthInches, "2");
            seen.push_back(optscript::text(d, kMotNewMotifWidth));
            seen.push_back(optscript::text(d, kMotNewMotifWidthInches));
            optscript::click(d, IDOK, false);
        },
        [&] { return (int)again.DoModal(); }, kMotNewMotifWidth, kMotNewMotifHeightInches);
    // The second script went on filling the same list, so its two texts follow the five of the
    // first: 2 x 25.4 = 50.80.
    EXPECT_EQ(seen[5], "50.80");
    EXPECT_EQ(seen[6], "2.000");
    EXPECT_NEAR(again.m_dWidth, 50.8, 1e-12);
}

TEST_F(MotifSizeTest, SetDefaultMakesTheNextNewMotifStartFromIt)
{
    CMotEditNewMotifDlg first(nullptr);
    std::string caption, label;
    bool hoopShown = true;
    optscript::run(
        [&](HWND d) {
            char buffer[64];
            GetWindowTextA(d, buffer, sizeof buffer);
            caption = buffer;
            label = optscript::text(d, kMotNewMotifLabel);
            hoopShown = IsWindowVisible(GetDlgItem(d, kMotNewMotifHidden)) != 0;
            // SetDlgItemTextA changes the text without moving the focus, so Set Default has to
            // work from what the fields hold at that moment.
            SetDlgItemTextA(d, kMotNewMotifWidth, "20");
            SetDlgItemTextA(d, kMotNewMotifHeight, "15");
            optscript::click(d, kMotNewMotifSetDefault, false);
            // Leaving with Cancel shows that the default is stored by its own button and does not
            // depend on OK.
            optscript::click(d, IDCANCEL, false);
        },
        [&] { return (int)first.DoModal(); }, kMotNewMotifWidth, kMotNewMotifHeightInches);
    EXPECT_EQ(caption, "New Motif");
    EXPECT_EQ(label, "Canvas Size");
    EXPECT_FALSE(hoopShown);

    // The test gives this dialog no size, so the 20 x 15 it shows can only be the stored default.
    CMotEditNewMotifDlg next(nullptr);
    std::string shown[2];
    optscript::run(
        [&](HWND d) {
            shown[0] = optscript::text(d, kMotNewMotifWidth);
            shown[1] = optscript::text(d, kMotNewMotifHeight);
            optscript::click(d, IDOK, false);
        },
        [&] { return (int)next.DoModal(); }, kMotNewMotifWidth, kMotNewMotifHeightInches);
    EXPECT_EQ(shown[0], "20.00");
    EXPECT_EQ(shown[1], "15.00");
}

TEST_F(MotifSizeTest, TheCanvasSizeKeepsItsProportionsFromEitherSide)
{
    CMotEditCanvasSizeDlg dialog(nullptr);
    dialog.m_dWidth = 40;
    dialog.m_dHeight = 20;
    std::vector<std::string> seen;
    optscript::run(
        [&](HWND d) {
            // The proportion is 40 : 20, that is 2 : 1. A width of 60 gives a height of 30 (1.181
            // in), and a height of 10 gives a width of 20 (0.787 in), so either field can lead.
            optscript::click(d, kMotCanvasKeepProportions);
            optscript::type(d, kMotCanvasWidth, "60");
            seen.push_back(optscript::text(d, kMotCanvasHeight));
            seen.push_back(optscript::text(d, kMotCanvasHeightInches));
            optscript::type(d, kMotCanvasHeight, "10");
            seen.push_back(optscript::text(d, kMotCanvasWidth));
            seen.push_back(optscript::text(d, kMotCanvasWidthInches));
            optscript::click(d, IDOK, false);
        },
        [&] { return (int)dialog.DoModal(); }, kMotCanvasWidth, kMotCanvasHeightInches);
    EXPECT_EQ(seen, (std::vector<std::string>{"30.00", "1.181", "20.00", "0.787"}));
    EXPECT_EQ(dialog.m_dWidth, 20.0);
    EXPECT_EQ(dialog.m_dHeight, 10.0);
    // Both start with the opposite of what is expected, so the checks fail if the call leaves one
    // of them unwritten.
    int keep = 0, scale = 1;
    motCanvasSizeGetOptions(&keep, &scale);
    EXPECT_EQ(keep, 1) << "OK remembers the options";
    EXPECT_EQ(scale, 0);
}

TEST_F(MotifSizeTest, ACanvasSmallerThanTheMotifIsRefusedUnlessTheMotifIsScaled)
{
    // The motif is 30 mm wide: 25 is refused, exactly 30 still fits, and 25 is taken when the
    // motif is scaled along. The scaled row must stay last, because OK remembers the option; a row
    // after it would open with scaling already on, and the click below would switch it off.
    struct Case {
        const char* width;
        int scale;
        bool accepted;
    } cases[] = {{"25", 0, false}, {"30", 0, true}, {"25", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + (c.scale ? " scaled" : ""));
        theApp.boxes.clear();
        CMotEditCanvasSizeDlg dialog(nullptr);
        dialog.m_dWidth = 40;
        dialog.m_dHeight = 20;
        // The dialog knows the motif only through these two members. The height of 12 fits in the
        // canvas's 20 throughout, so the width alone decides.
        dialog.m_dMotifWidth = 30;
        dialog.m_dMotifHeight = 12;
        int focused = 0;
        const int result = optscript::run(
            [&](HWND d) {
                if (c.scale)
                    optscript::click(d, kMotCanvasScaleMotif);
                optscript::type(d, kMotCanvasWidth, c.width);
                optscript::click(d, IDOK, false);
                // A refused OK leaves the dialog open, so the script has to cancel it or DoModal
                // would not return.
                if (!c.accepted) {
                    focused = GetDlgCtrlID(GetFocus());
                    optscript::click(d, IDCANCEL, false);
                }
            },
            [&] { return (int)dialog.DoModal(); }, kMotCanvasWidth, kMotCanvasHeightInches);
        if (c.accepted) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(theApp.boxes.empty());
            EXPECT_EQ(dialog.m_bScaleMotif, c.scale);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(focused, kMotCanvasWidth);
            EXPECT_EQ(theApp.boxes,
                      std::vector<std::string>{
                          "Canvas size(25.00,20.00) cannot smaller than Motif size(30.00,12.00)"});
        }
    }
}

TEST_F(MotifSizeTest, LeavingASizeBoxMakesTheOtherFollowWithKeepProportions)
{
    std::unique_ptr<MotifDoc> doc =
        document(40, 40, {polyline({CPointD(5, 5), CPointD(25, 15)})}, {true}); // a 20 x 10 selection
    // In lengths the selection's own 20 x 10 gives the proportion, so 30 leads to 15 and 1 in to
    // 0.5 in. In percent both sides get the same figure, 80 and 80. Without the option the other
    // box keeps its value and is only written out with two decimals.
    struct Case {
        int keep, percent, inch;
        const char *typed, *other;
        const char *shownWidth, *shownHeight;
    } cases[] = {
        {1, 0, 0, "30", "10", "30.00", "15.00"},
        {1, 1, 0, "80", "100", "80.00", "80.00"},
        {0, 0, 0, "30", "10", "30.00", "10.00"},
        {1, 0, 1, "1", "0.394", "1.000", "0.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.keep ? " keep" : "") + (c.percent ? " percent" : "") +
                     (c.inch ? " inch" : ""));
        setInch(c.inch);
        const MotSizeBoxes b = boxes(c.keep, c.percent);
        height.SetWindowText(c.other);
        type(width, c.typed);
        // The second argument tells which box was left: 1 for the width, 0 for the height.
        motEditSizeBoxLeft(b, 1, doc.get());
        EXPECT_EQ(text(width), c.shownWidth);
        EXPECT_EQ(text(height), c.shownHeight);
    }
    EXPECT_TRUE(beeps.empty());

    // A box left with no usable size beeps and keeps the focus with its text selected.
    setInch(0);
    const MotSizeBoxes b = boxes(1, 0);
    // At two decimals 0.001 would be 0.00, which is no size. The focus then moves to the other box
    // as it does when the user leaves, so the check below shows that it is brought back.
    type(height, "0.001");
    width.SetFocus();
    motEditSizeBoxLeft(b, 0, doc.get());
    EXPECT_EQ(beeps, std::vector<UINT>{(UINT)-1});
    EXPECT_EQ(GetFocus(), height.m_hWnd);
    DWORD start = 0, end = 0;
    // The selection from 0 to 5 covers all five characters of "0.001", so the typed text is still
    // there and the next key replaces it.
    height.SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
}

TEST_F(MotifSizeTest, ApplyingTheSizeBoxesScalesTheSelectionAboutItsCentreAsOneStep)
{
    // Two polylines selected (box 0..20 x 0..10, centre (10, 5)), a third one not.
    auto make = [] {
        return document(40, 40,
                        {polyline({CPointD(0, 0), CPointD(10, 10)}),
                         polyline({CPointD(10, 0), CPointD(20, 10)}),
                         polyline({CPointD(30, 30), CPointD(35, 35)})},
                        {true, true, false});
    };
    {
        std::unique_ptr<MotifDoc> doc = make();
        const MotSizeBoxes b = boxes(0, 1);
        width.SetWindowText("100");
        // Shown with two decimals this is 100.00, so it counts as no change.
        type(height, "100.0001");
        EXPECT_EQ(motEditApplySizeBoxes(b, doc.get(), nullptr), 0) << "100 and 100 change nothing";
        EXPECT_FALSE(canUndo(doc.get()));
        width.SetWindowText("50");
        type(height, "50");
        EXPECT_EQ(motEditApplySizeBoxes(b, doc.get(), nullptr), 1);
        // Each knot moves half way towards the centre (10, 5): x = 10 + (0 - 10) x 0.5 = 5 and y =
        // 5 + (0 - 5) x 0.5 = 2.5. Scaling each polyline about its own centre would give other
        // values.
        EXPECT_NEAR(knot(doc.get(), 0, 0).x, 5, 1e-9);
        EXPECT_NEAR(knot(doc.get(), 0, 0).y, 2.5, 1e-9);
        EXPECT_NEAR(knot(doc.get(), 1, 1).x, 15, 1e-9);
        EXPECT_NEAR(knot(doc.get(), 1, 1).y, 7.5, 1e-9);
        EXPECT_NEAR(knot(doc.get(), 2, 1).x, 35, 1e-12) << "the unselected polyline stays";
        // Percentages refer to the present size, so after the change the boxes go back to 100;
        // otherwise applying again would halve the selection once more.
        EXPECT_EQ(text(width), "100.00");
        EXPECT_EQ(text(height), "100.00");
        ASSERT_TRUE(canUndo(doc.get()));
        doc->UndoRedo(1);
        EXPECT_NEAR(knot(doc.get(), 1, 1).x, 20, 1e-6) << "one undo step gives the old size back";
        // Nothing is left to undo, so both polylines were changed in a single step and the earlier
        // call with 100 and 100 recorded none.
        EXPECT_FALSE(canUndo(doc.get()));
    }
    {
        // Lengths in inches: 1.000 makes the selection 25.4 mm wide; the height box as shown stays.
        setInch(1);
        std::unique_ptr<MotifDoc> doc = make();
        const MotSizeBoxes b = boxes(0, 0);
        height.SetWindowText("0.394");
        type(width, "1.000");
        EXPECT_EQ(motEditApplySizeBoxes(b, doc.get(), nullptr), 1);
        const CRectD box = GetListBounds(doc->m_pSelection);
        EXPECT_NEAR(box.Width(), 25.4, 1e-9);
        // The height follows the rounded text in its box, 0.394 x 25.4 = 10.0076 mm, and not the
        // 10 mm it had before.
        EXPECT_NEAR(box.Height(), 0.394 * 25.4, 1e-9);
        EXPECT_EQ(text(width), "1.000");
    }
    {
        // Lengths unchanged at the shown precision: nothing changes, no undo step.
        setInch(0);
        std::unique_ptr<MotifDoc> doc = make();
        const MotSizeBoxes b = boxes(0, 0);
        height.SetWindowText("10.00");
        // The selection is 20 wide, and 20.004 reads as 20.00, so the box counts as unchanged.
        type(width, "20.004");
        EXPECT_EQ(motEditApplySizeBoxes(b, doc.get(), nullptr), 0);
        EXPECT_FALSE(canUndo(doc.get()));
        // A refused first box beeps and changes nothing.
        type(width, "-3");
        EXPECT_EQ(motEditApplySizeBoxes(b, doc.get(), nullptr), -1);
        // The beeps are counted from SetUp on, so this also says that the blocks before made none.
        EXPECT_EQ(beeps.size(), 1u);
        EXPECT_FALSE(canUndo(doc.get()));
    }
}

TEST_F(MotifSizeTest, AColourGoesToEverySelectedPolylineAsOneUndoableStep)
{
    std::unique_ptr<MotifDoc> doc =
        document(40, 40,
                 {polyline({CPointD(0, 0), CPointD(1, 1)}, 1), polyline({CPointD(2, 2), CPointD(3, 3)}, 2),
                  polyline({CPointD(4, 4), CPointD(5, 5)}, 3)},
                 {true, true, false});
    // A negative colour stands for no choice: the call reports 0 and leaves the document alone.
    EXPECT_EQ(motEditSetSelectionColor(doc.get(), -1, nullptr), 0);
    EXPECT_EQ(motEditSetSelectionColor(doc.get(), 5, nullptr), 1);
    std::vector<UINT> colours;
    // The list is walked from its head, which gives the colours in the order the polylines were
    // added, the unselected one last.
    for (POSITION pos = doc->m_pElements->GetHeadPosition(); pos != nullptr;)
        colours.push_back(((CElement*)doc->m_pElements->GetNext(pos))->GetColor());
    EXPECT_EQ(colours, (std::vector<UINT>{5, 5, 3}));
    // Undo gives the old colours back in one step.
    ASSERT_EQ(doc->UndoRedo(1), 1);
    colours.clear();
    for (POSITION pos = doc->m_pElements->GetHeadPosition(); pos != nullptr;)
        colours.push_back(((CElement*)doc->m_pElements->GetNext(pos))->GetColor());
    EXPECT_EQ(colours, (std::vector<UINT>{1, 2, 3}));
    // One undo was enough for both polylines, and the call with -1 left no step behind.
    EXPECT_FALSE(canUndo(doc.get()));
}

TEST_F(MotifSizeTest, TheCanvasShrinksPastTheMotifByMovingItOrScalesItWithTheCanvas)
{
    {
        std::unique_ptr<MotifDoc> doc =
            document(30, 20, {polyline({CPointD(8, 2), CPointD(28, 12)})}, {false});
        // The fourth argument chooses between moving the motif (0) and scaling it with the canvas
        // (1).
        motEditResizeCanvas(doc.get(), 35, 25, 0, nullptr);
        EXPECT_EQ(knot(doc.get(), 0, 1).x, 28) << "growing moves nothing";
        // The motif reaches to x = 28, so a canvas 25 wide shifts it by 25 - 28 = -3. Its top at
        // 12 is within the height of 20, so y stays.
        motEditResizeCanvas(doc.get(), 25, 20, 0, nullptr);
        EXPECT_NEAR(knot(doc.get(), 0, 1).x, 25, 1e-12) << "the motif moves 3 mm to the left";
        EXPECT_NEAR(knot(doc.get(), 0, 0).x, 5, 1e-12);
        EXPECT_NEAR(knot(doc.get(), 0, 1).y, 12, 1e-12);
        EXPECT_EQ(doc->m_dWidth, 25);
        EXPECT_EQ(doc->m_dHeight, 20);
        // Takes back the last resize only, which brings the right end from 25 to 28 again.
        doc->UndoRedo(1);
        EXPECT_NEAR(knot(doc.get(), 0, 1).x, 28, 1e-6);
    }
    {
        std::unique_ptr<MotifDoc> doc = document(
            20, 20, {polyline({CPointD(5, 8), CPointD(15, 18)}), polyline({CPointD(2, 1), CPointD(5, 8)})},
            {false, false});
        // From 20 x 20 to 40 x 10 the factors are 2 in x and 0.5 in y, applied from the canvas
        // origin: (15, 18) goes to (30, 9). The point (5, 8) is in both polylines and lands on
        // (10, 4) in both, so lines that meet still meet.
        motEditResizeCanvas(doc.get(), 40, 10, 1, nullptr);
        const std::vector<std::pair<int, int>> knots = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        const double expected[4][2] = {{10, 4}, {30, 9}, {4, 0.5}, {10, 4}};
        for (size_t i = 0; i < knots.size(); i++) {
            const CPointD p = knot(doc.get(), knots[i].first, knots[i].second);
            EXPECT_NEAR(p.x, expected[i][0], 1e-9);
            EXPECT_NEAR(p.y, expected[i][1], 1e-9);
        }
    }
}

TEST_F(MotifSizeTest, ASelectionWithoutHeightKeepsTheOtherBoxWithKeepProportions)
{
    // A level line is 10 wide and 0 high, so it has no proportion from which a height could be
    // computed; that would mean dividing by zero.
    std::unique_ptr<MotifDoc> doc = document(40, 40, {polyline({CPointD(5, 5), CPointD(15, 5)})}, {true});
    const MotSizeBoxes b = boxes(1, 0);
    height.SetWindowText("0.00");
    type(width, "30");
    motEditSizeBoxLeft(b, 1, doc.get());
    EXPECT_EQ(text(height), "0.00");
    // The height of 0.00 is accepted here, although a size that small is refused for a selection
    // that has a height. The width goes from 10 to 30 about x = 10, so the line then runs from -5
    // to 25.
    EXPECT_EQ(motEditApplySizeBoxes(b, doc.get(), nullptr), 1);
    const CRectD box = GetListBounds(doc->m_pSelection);
    EXPECT_NEAR(box.Width(), 30, 1e-9);
    EXPECT_NEAR(box.Height(), 0, 1e-9);
    EXPECT_NEAR(box.Center().x, 10, 1e-9) << "scaled about the box's centre";
    EXPECT_TRUE(beeps.empty());
}

TEST_F(MotifSizeTest, TheColourBoxDrawsEachItemInItsColour)
{
    // The combo box gets no window: DrawItem needs only its colour list and the structure passed
    // to it.
    CMotEditColorCombo combo;
    combo.m_Colors.Add(RGB(10, 20, 30));
    combo.m_Colors.Add(RGB(200, 100, 50));
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO info = {};
    // With 32 bits per pixel the colours are stored exactly, so the pixels can be compared without
    // a tolerance on any display.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, 20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (UINT item : {0u, 1u}) {
        // Both states are drawn on the same bitmap, the unselected one first. The selected drawing
        // must therefore paint over the whole item, or the frame of the one before would still be
        // seen.
        for (UINT state : {0u, (UINT)ODS_SELECTED}) {
            DRAWITEMSTRUCT draw = {ODT_COMBOBOX, kMotCmdColor,   item, ODA_DRAWENTIRE, state, NULL,
                                   dc,           {0, 0, 40, 20}, 0};
            combo.DrawItem(&draw);
            EXPECT_EQ(GetPixel(dc, 20, 10), (COLORREF)combo.m_Colors[item]);
            // The dotted frame goes round an item that is not selected.
            bool framed = false;
            // The frame is dotted, so a single pixel may fall in a gap; four in a row on the top
            // edge are looked at to meet a dot.
            for (int x = 0; x < 4; x++)
                framed = framed || GetPixel(dc, x, 0) != combo.m_Colors[item];
            EXPECT_EQ(framed, state == 0) << item << " " << state;
        }
    }
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
