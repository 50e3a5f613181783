// One-touch punching of a small background picture in the program's frames: the whole picture
// punched into elements and stitch objects linked both ways in one undo step, a click punching a
// region or (with Shift) a colour, the window's colours with the background last, placements that
// show nothing or reach past the picture, a picture that must be reduced first and the new command
// after a reduction, and the thread colours of a design whose 32 colours are all sewn.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "commands/tests/backimage_fixture.h"
#include "elements/dudlist.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/points.h"
#include "interfacetool/colorreducewnd.h"
#include "interfacetool/onetouchwnd.h"
#include "stitches/manual.h"
#include "stitches/stitch.h"
#include "stitchtool/cmdstionetouch.h"

#include <algorithm>
#include <vector>

namespace
{
// The 40 x 20 picture: background 0 with a block of colour 1 at columns 4-13, rows 4-15 and two
// blocks of colour 2 at columns 18-25 and 30-37, rows 3-12.
std::vector<uint8_t> threeColours()
{
    std::vector<uint8_t> pixels(40 * 20, 0);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++) {
            if (x >= 4 && x <= 13 && y >= 4 && y <= 15)
                pixels[y * 40 + x] = 1;
            if (((x >= 18 && x <= 25) || (x >= 30 && x <= 37)) && y >= 3 && y <= 12)
                pixels[y * 40 + x] = 2;
        }
    return pixels;
}
} // namespace

class OneTouch : public BackImageTest
{
protected:
    // The picture placed whole, pixel (x, y) at design-area pixel (10 + x, 30 + y).
    void placeWhole(const std::vector<uint8_t>& pixels) { setImage(pixels, 0, 0, 40, 20, 10, 30, 40, 20); }
    CCmdStiEditOneTouch* start()
    {
        view->OnTB_Stitch(ID_TOOL_ONE_TOUCH_PUNCH);
        return DYNAMIC_DOWNCAST(CCmdStiEditOneTouch, view->GetCurrentCmd());
    }
    // The design point over picture pixel (x, y) of the whole placement.
    CPointD over(int x, int y) { return pixelCentre(10 + x, 30 + y); }
    int elementCount() { return doc->GetEleList() != NULL ? doc->GetEleList()->GetCount() : 0; }
    int undoSteps() { return doc->GetUndoRing()->count; }
};

TEST_F(OneTouch, TheWholePictureBecomesLinkedObjectsInOneStep)
{
    placeWhole(threeColours());
    CCmdStiEditOneTouch* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(cmd->m_nPunchReady, 1);
    ASSERT_NE(oneTouchWndGetBar(), nullptr);
    EXPECT_EQ(oneTouchWndGetCount(), 3);
    EXPECT_EQ(oneTouchWndGetBackground(), 0);
    EXPECT_EQ(view->GetViewFlags(), 11);

    // A second press only shows the window again.
    view->OnTB_Stitch(ID_TOOL_ONE_TOUCH_PUNCH);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);

    const int steps = undoSteps(), elements = elementCount();
    ASSERT_EQ(cmd->PunchAll(), 0);
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_GE(stitchCount(), 3) << "one object per block";
    EXPECT_GT(elementCount(), elements);
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)doc->GetStiList()->GetNext(pos);
        CDudList* sources = s->CElement::GetAttachedList();
        ASSERT_NE(sources, nullptr);
        for (POSITION e = sources->GetHeadPosition(); e != NULL;) {
            CElement* outline = (CElement*)sources->GetNext(e);
            ASSERT_NE(outline->GetAttachedList(), nullptr);
            EXPECT_NE(outline->GetAttachedList()->FindPos(s), nullptr) << "linked both ways";
            EXPECT_NE(doc->GetEleList()->FindPos(outline), nullptr);
        }
        // The objects lie over the placed picture, not at the design's corner.
        CRectD* box = s->GetBoundingBox();
        ASSERT_NE(box, nullptr);
        EXPECT_GT(box->left, 10);
        EXPECT_LT(box->right, 51);
        EXPECT_GT(box->bottom, 49);
        EXPECT_LT(box->top, 71);
    }
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(stitchCount(), 0);
    EXPECT_EQ(elementCount(), elements);
}

// Pictures of four blocks of palette entries 1 to 4 (no pixel of entry 0, as in a scanned picture).
// Inside a border of the background they are punched; reaching the picture's sides, the stitches
// of the fills (their rows lengthened at both ends) would leave the picture's area, the engine
// refuses them, and the punch says it added nothing.
TEST_F(OneTouch, BlocksInsideABorderArePunchedAndBlocksAtTheSidesAreNot)
{
    const struct {
        const char* name;
        int border;
        int result;
        int objects;
    } cases[] = {{"inside a border", 3, 0, 3}, {"reaching the sides", 0, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeleteCommands(7);
        while (stitchCount() > 0)
            ASSERT_TRUE(doc->Undo());
        std::vector<uint8_t> pixels(40 * 20, 1);
        for (int y = c.border; y < 20 - c.border; y++)
            for (int x = c.border; x < 40 - c.border; x++)
                pixels[y * 40 + x] = (uint8_t)(c.border > 0 ? 2 + (x >= 20 ? 1 : 0) + (y >= 10 ? 1 : 0)
                                                            : 1 + (x >= 20 ? 1 : 0) + (y >= 10 ? 2 : 0));
        placeWhole(pixels);
        CCmdStiEditOneTouch* cmd = start();
        ASSERT_NE(cmd, nullptr);
        ASSERT_EQ(cmd->m_nPunchReady, 1);
        // The window numbers colours from 0: the picture's colours are numbered so and keep their
        // own RGB.
        const int count = oneTouchWndGetCount();
        int order[256] = {};
        ASSERT_EQ(oneTouchWndGetOrder(order, 256), 0);
        std::vector<int> shown;
        for (int i = 0; i < count; i++)
            shown.push_back(order[i] >= 0 ? order[i] : oneTouchWndGetBackground());
        std::vector<int> entries;
        for (int number : shown)
            entries.push_back(cmd->m_pImage->imagePalette[3 * number]); // palette entry v is red v
        std::vector<int> numbers, pictureEntries;
        for (int i = 0; i < count; i++) {
            numbers.push_back(i);
            pictureEntries.push_back(i + 1);
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, numbers);
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, pictureEntries);
        const int steps = undoSteps();
        EXPECT_EQ(cmd->PunchAll(), c.result);
        EXPECT_EQ(stitchCount(), c.objects);
        EXPECT_EQ(undoSteps(), steps + (c.objects > 0 ? 1 : 0));
    }
}

TEST_F(OneTouch, AClickPunchesARegionAndShiftItsColour)
{
    const struct {
        const char* name;
        UINT flags;
        int x, y;
        int objects;
    } cases[] = {{"plain click", 0, 20, 5, 1},
                 {"Shift", MK_SHIFT, 20, 5, 2},
                 {"left of the picture", 0, -2000, 5, 0},
                 {"far below, Shift", MK_SHIFT, 20, 5000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeleteCommands(7);
        while (stitchCount() > 0)
            ASSERT_TRUE(doc->Undo());
        placeWhole(threeColours());
        CCmdStiEditOneTouch* cmd = start();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->OnLButtonDown(c.flags, over(c.x, c.y)), 0);
        EXPECT_EQ(stitchCount(), c.objects);
    }
}

TEST_F(OneTouch, TwentyColoursShowTheFirstFifteenAndTheBackgroundLast)
{
    std::vector<uint8_t> pixels(40 * 20, 0);
    for (int v = 1; v < 20; v++)
        for (int y = 4; y < 8; y++)
            pixels[y * 40 + 2 * v] = (uint8_t)v;
    placeWhole(pixels);
    CCmdStiEditOneTouch* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_nPunchReady, 1);
    EXPECT_EQ(oneTouchWndGetCount(), 16);
    EXPECT_EQ(oneTouchWndGetBackground(), 0);
}

TEST_F(OneTouch, PlacementsThatShowNothingOrReachPastThePicture)
{
    // A target width of 0 (the view then asks for an image first: the command is installed as
    // the launcher does with one).
    setImage(threeColours(), 0, 0, 40, 20, 10, 30, 0, 20);
    view->DeleteCommands(7);
    CCmdStiEditOneTouch* cmd = new CCmdStiEditOneTouch(view);
    view->SetCurrentCmd(cmd);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{(UINT)MB_ICONQUESTION});
    EXPECT_EQ(status(), stringOf(18113));
    EXPECT_EQ(cmd->m_pImage, nullptr);
    EXPECT_EQ(cmd->OnLButtonDown(0, over(5, 5)), -1);
    EXPECT_EQ(cmd->PunchAll(), -1);

    // A source rectangle past the picture's right edge: the part inside is punched.
    view->DeleteCommands(7);
    setImage(threeColours(), 20, 0, 40, 20, 10, 30, 40, 20);
    cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->m_pImage, nullptr);
    EXPECT_EQ(cmd->m_pImage->imageWidth, 20);
    ASSERT_EQ(cmd->PunchAll(), 0);
    EXPECT_GE(stitchCount(), 1);
}

TEST_F(OneTouch, WithEveryThreadColourSewnNoObjectChangesColour)
{
    for (int c = 0; c < 32; c++) {
        CStitch_Manual_Normal* s =
            new CStitch_Manual_Normal(new CPointD[2]{CPointD(1 + c, 1), CPointD(1 + c, 2)}, 2);
        s->SetColor((UINT)c);
        placeStitch(s);
    }
    std::vector<uint32_t> before;
    for (int c = 0; c < 32; c++)
        before.push_back(doc->GetColorTable()[c].rgb);
    placeWhole(threeColours());
    CCmdStiEditOneTouch* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->PunchAll(), 0);
    EXPECT_GT(stitchCount(), 32);
    for (int c = 0; c < 32; c++)
        EXPECT_EQ(doc->GetColorTable()[c].rgb, before[c]) << "thread colour " << c;
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(((CStitch*)doc->GetStiList()->GetAtIndex(i))->GetColor(), (UINT)i);
}

TEST_F(OneTouch, APictureToReduceRestartsOnTheReducedPicture)
{
    std::vector<uint8_t> pixels = threeColours();
    pixels[0] = 200; // a palette index that cannot be punched
    placeWhole(pixels);
    CCmdStiEditOneTouch* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_nPunchReady, 0);
    EXPECT_NE(cmd->m_pReduceWnd, nullptr);
    EXPECT_EQ(status(), stringOf(18231));
    EXPECT_EQ(oneTouchWndGetBar(), nullptr);
    // Outside the picture a click picks nothing.
    EXPECT_EQ(cmd->OnLButtonDown(0, pixelCentre(1, 1)), -1);

    // The tool again only shows the window; once the user asked to start again (Yes after an
    // applied reduction) it installs a new command on the picture as it now is.
    view->OnTB_Stitch(ID_TOOL_ONE_TOUCH_PUNCH);
    EXPECT_EQ(view->GetCurrentCmd(), cmd);
    pixels[0] = 0;
    placeWhole(pixels);
    cmd->m_bRestart = true;
    view->OnTB_Stitch(ID_TOOL_ONE_TOUCH_PUNCH);
    CCmdStiEditOneTouch* again = DYNAMIC_DOWNCAST(CCmdStiEditOneTouch, view->GetCurrentCmd());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->m_bRestart);
    EXPECT_EQ(again->m_nPunchReady, 1);
    EXPECT_EQ(again->m_pReduceWnd, nullptr);
}

// The punch context's image places engine points: y runs down from the image's top; without a
// context the points are taken from y 0.
TEST(OneTouchContext, EnginePointsFollowTheContextsImage)
{
    DesignRecord* image = designNew(500, 800, 0, 0);
    ASSERT_NE(image, nullptr);
    const PunchImageOffset saved = *punchImageOffset();
    *punchImageOffset() = PunchImageOffset{3, 4};
    struct Case {
        DesignRecord* context;
        double x, y;
    } cases[] = {{image, 3 + 1.0, 4 + image->height / 10.0 - 2.0}, {nullptr, 3 + 1.0, 4 - 2.0}};
    const PathPoint source{10, 20, 0, 0};
    for (const Case& c : cases) {
        SetPunchContext(nullptr, c.context);
        CPointD point;
        EXPECT_EQ(EngineToDesignPoints(&point, &source, 1, 0), 0);
        EXPECT_NEAR(point.x, c.x, 1e-6) << (c.context != nullptr);
        EXPECT_NEAR(point.y, c.y, 1e-6) << (c.context != nullptr);
    }
    EXPECT_EQ(SetPunchContext(nullptr, nullptr), 0);
    *punchImageOffset() = saved;
    designFree(image);
}
