// The background image placement command: where the image lands for a cursor position (at least
// 20 pixels kept inside the design area, never a negative offset or size), what the view shows
// while placing, and how the placement ends: a left or right click starts one-touch punching when
// it was waiting for the image, another tool never does.
#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/cmdbkimage.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/buffer_pixel.h"
#include "commands/tests/command_fixture.h"
#include "elements/ply.h"
#include "files/designdata.h"

#include <cstdlib>
#include <vector>

namespace
{
int menusShown = 0;
UINT countMenu(CMenu*, UINT, int, int, CWnd*)
{
    menusShown++;
    return 0;
}

// A handle command that only notes its deletion: the view deletes its commands when one-touch
// punching starts. Bound to no view, it gives back no view mode when deleted.
class Sentinel : public CCmd4
{
public:
    explicit Sentinel(bool* deleted) : m_deleted(deleted) {}
    ~Sentinel() override { *m_deleted = true; }
    // Kept after a button's release, as long as nothing deletes the view's commands.
    BOOL IsPersistent() override { return TRUE; }
    bool* m_deleted;
};

struct Placement {
    int sx, sy, sw, sh, tx, ty, tw, th;
};
} // namespace

class BkImagePlacement : public CommandViewTest
{
protected:
    DesignData* design() { return doc->GetDesignData(); }

    // A design of width x height mm with an image of w x h pixels at the resolution, every pixel
    // of value 1, placed whole at the top-left corner.
    void giveImage(float width, float height, int w, int h, int resolution)
    {
        dsgSetDesignSize(design(), width, height);
        view->SetDesignSize(width, height);
        std::vector<uint8_t> pixels((size_t)w * h, 1);
        ASSERT_EQ(dsgSetBackImage(design(), w, h, resolution, resolution, pixels.data()), 1);
        dsgSetBackImagePlacement(design(), 0, 0, w, h, 0, 0, w, h);
        ASSERT_EQ(doc->RebuildBackImage(), 1);
        view->GetMapping()->m_fitPending = 1;
        view->RenderAll();
    }
    CCmdAdjustBkimagePosition* start()
    {
        view->StartAdjustBkImage();
        return dynamic_cast<CCmdAdjustBkimagePosition*>(view->GetCurrentCmd());
    }
    Placement placement()
    {
        Placement p = {};
        dsgGetBackImagePlacement(design(), &p.sx, &p.sy, &p.sw, &p.sh, &p.tx, &p.ty, &p.tw, &p.th);
        return p;
    }
    CPoint client(double x, double y) { return view->GetMapping()->DesignToClient(CPointD(x, y)); }
    void mouse(UINT message, CPoint p, UINT flags = 0)
    {
        view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
};

TEST_F(BkImagePlacement, TheImageIsCentredOnTheCursorAndKeepsTwentyPixelsInside)
{
    const struct {
        const char* what;
        float design[2]; // mm
        int image[2];
        int resolution;
        CPointD cursor;
        Placement want;
    } cases[] = {
        // 590 x 590 pixels of design area.
        {"top-left corner", {100, 100}, {2000, 1000}, 5906, {0, 100}, {1000, 500, 590, 500, 0, 0, 590, 500}},
        {"centre", {100, 100}, {2000, 1000}, 5906, {50, 50}, {705, 205, 590, 590, 0, 0, 590, 590}},
        {"far right", {100, 100}, {2000, 1000}, 5906, {1000, 50}, {0, 205, 20, 590, 570, 0, 20, 590}},
        {"far below left", {100, 100}, {2000, 1000}, 5906, {-1000, -1000}, {1980, 0, 20, 20, 0, 570, 20, 20}},
        // An image narrower than 20 pixels starts at its first pixel, shown whole.
        {"small image at the corner", {100, 100}, {10, 10}, 5906, {0, 100}, {0, 0, 10, 10, 0, 0, 10, 10}},
        {"small image far right", {100, 100}, {10, 10}, 5906, {1000, 0}, {0, 0, 10, 10, 570, 570, 10, 10}},
        // A design area narrower than 20 pixels (11 x 11) keeps the image at its left and top.
        {"small area far right", {2, 2}, {30, 30}, 5906, {1000, -1000}, {0, 0, 11, 11, 0, 0, 11, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        giveImage(c.design[0], c.design[1], c.image[0], c.image[1], c.resolution);
        doc->GetLayerWords()[0] &= ~kLayerVisible;
        CCmdAdjustBkimagePosition* cmd = start();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->imageWidth, c.image[0]);
        EXPECT_EQ(cmd->imageHeight, c.image[1]);

        EXPECT_EQ(cmd->OnMouseMove(0, c.cursor), 0);
        Placement got = placement();
        EXPECT_EQ(got.sx, c.want.sx);
        EXPECT_EQ(got.sy, c.want.sy);
        EXPECT_EQ(got.sw, c.want.sw);
        EXPECT_EQ(got.sh, c.want.sh);
        EXPECT_EQ(got.tx, c.want.tx);
        EXPECT_EQ(got.ty, c.want.ty);
        EXPECT_EQ(got.tw, c.want.tw);
        EXPECT_EQ(got.th, c.want.th);
        ASSERT_NE(doc->GetBkImage(), nullptr);
        EXPECT_EQ(doc->GetBkImage()->GetWidth(), c.want.tw);
        EXPECT_EQ(doc->GetBkImage()->GetHeight(), c.want.th);
        EXPECT_TRUE(doc->GetLayerWords()[0] & kLayerVisible);
        EXPECT_EQ(view->GetCrossPosition().x, (float)c.cursor.x);
        view->DeleteCommands(7);
    }
}

TEST_F(BkImagePlacement, WhilePlacingTheViewShowsTheImageOnly)
{
    // 40 x 40 pixels at 1000 pixels per metre: 40 mm of the 100 mm design.
    giveImage(100, 100, 40, 40, 1000);
    CPly* outline = new CPly(CPointD(5, 5), CPointD(95, 5));
    outline->SetColor(3);
    outline->SetLayer(doc->GetCurrentLayer());
    outline->SetSelectable(TRUE);
    outline->ComputeBoundingBox();
    doc->AddElement(outline);
    const WORD flags = view->GetViewFlags();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(view->GetViewMode(), 1);

    // The pointer over the design's centre puts the image at 30..70 mm (within the pointer's
    // pixel).
    mouse(WM_MOUSEMOVE, client(50, 50));
    Placement got = placement();
    EXPECT_NEAR(got.tx, 30, 1);
    EXPECT_NEAR(got.ty, 30, 1);
    CBitmap* shown = view->GetCompositionBitmap();
    // (Off the crosshair's lines through the pointer.)
    EXPECT_EQ(bufferPixel(shown, client(45, 55)), 32 + 1);
    EXPECT_NE(bufferPixel(shown, client(20, 50)), 32 + 1);
    EXPECT_NE(bufferPixel(shown, client(50, 5)), 3) << "outlines are not drawn while placing";

    // A click ends it: the whole design again, in view mode 0 with the flags from before.
    mouse(WM_LBUTTONDOWN, client(50, 50), MK_LBUTTON);
    mouse(WM_LBUTTONUP, client(50, 50));
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(view->GetViewFlags(), flags);
    EXPECT_EQ(bufferPixel(view->GetDesignBitmap(), client(50, 5)), 3);
    Placement kept = placement();
    EXPECT_EQ(kept.tx, got.tx);
    EXPECT_EQ(kept.ty, got.ty);
}

TEST_F(BkImagePlacement, OnlyAClickStartsThePendingOneTouchPunching)
{
    giveImage(100, 100, 40, 40, 1000);
    menusShown = 0;
    AFX_MENUTRACKER previous = AfxSetMenuTracker(countMenu);
    enum End { kLeftClick, kRightClick, kOtherTool };
    const struct {
        End end;
        int pending;
        bool punching;
    } cases[] = {
        {kLeftClick, 1, true},  {kRightClick, 1, true},  {kOtherTool, 1, false},
        {kLeftClick, 0, false}, {kRightClick, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "end " << c.end << " pending " << c.pending);
        doc->SetOneTouchPending(c.pending);
        ASSERT_NE(start(), nullptr);
        // Starting one-touch punching deletes the view's commands, this one among them.
        bool deleted = false;
        view->SetHandleCmd(new Sentinel(&deleted));
        CPoint p = client(50, 50);
        switch (c.end) {
        case kLeftClick:
            mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
            mouse(WM_LBUTTONUP, p);
            break;
        case kRightClick:
            mouse(WM_RBUTTONDOWN, p, MK_RBUTTON);
            mouse(WM_RBUTTONUP, p);
            break;
        case kOtherTool:
            view->DeleteCommands(2);
            break;
        }
        // Punching starts as the one-touch command, on the image just placed.
        EXPECT_EQ(view->GetCurrentCmd() != nullptr, c.punching);
        if (c.punching) {
            EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiEditOneTouch"));
        }
        EXPECT_EQ(deleted, c.punching);
        EXPECT_EQ(doc->IsOneTouchPending(), c.pending && !c.punching ? 1 : 0);
        view->DeleteCommands(7);
    }
    EXPECT_EQ(menusShown, 0) << "a right click shows no menu";
    AfxSetMenuTracker(previous);
}

TEST_F(BkImagePlacement, WithoutAnImageNothingIsPlaced)
{
    CCmdAdjustBkimagePosition* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->imageWidth, 0);
    EXPECT_EQ(cmd->OnMouseMove(0, CPointD(50, 50)), 0);
    EXPECT_EQ(placement().tw, 0);
    EXPECT_EQ(doc->GetBkImage(), nullptr);
}
