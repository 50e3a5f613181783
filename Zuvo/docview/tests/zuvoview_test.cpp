// The design view: the first paint fits the design and makes both buffers, buffer widths, the
// colour table with its fade, the command slots (deleted with the view, in their order, the view
// mode and flags given back by the commands), the command defaults, and the background image
// record's sizes, placements and visible part.
#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/cmd.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/design_fixture.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"

#include <vector>

namespace
{
const double K = 96.0 / 25.4;

// Records its destruction and what the view's slots held meanwhile.
struct SlotLog {
    std::vector<int> deleted;
    bool slotHeldItself = true;
};

class CLoggedCmd : public CCmd4
{
public:
    CLoggedCmd(CZuvoView* v, SlotLog* log, int id, BOOL persistent = FALSE)
        : CCmd4(v), m_log(log), m_id(id), m_persistent(persistent)
    {
    }
    ~CLoggedCmd() override
    {
        m_log->deleted.push_back(m_id);
        if (view->GetHandleCmd() != this && view->GetTempTool() != this && view->GetCurrentCmd() != this)
            m_log->slotHeldItself = false;
    }
    BOOL IsPersistent() override { return m_persistent; }
    SlotLog* m_log;
    int m_id;
    BOOL m_persistent;
};

int bitmapWidth(CBitmap* bitmap)
{
    BITMAP info = {};
    if (bitmap == NULL || GetObjectA((HBITMAP)bitmap->m_hObject, sizeof info, &info) == 0)
        return -1;
    return info.bmWidth;
}
} // namespace

class DesignView : public OpenDesignTest
{
protected:
    void paint()
    {
        view->InvalidateRect(NULL, FALSE);
        view->UpdateWindow();
    }
};

TEST_F(DesignView, TheFirstPaintFitsTheDesignAndMakesTheBuffers)
{
    setClientSize(view, 520, 420);
    view->GetMapping()->m_fitPending = 1;
    paint();
    CViewMapping* m = view->GetMapping();
    EXPECT_EQ(m->m_fitPending, 0);
    EXPECT_EQ(m->m_originX, 60);
    EXPECT_NEAR(m->GetZoom(), 4.0 / K, 1e-12);
    EXPECT_NEAR(m->GetZoom(), 1.0583, 1e-4);
    EXPECT_EQ(bitmapWidth(view->GetDesignBitmap()), 524);
    EXPECT_EQ(bitmapWidth(view->GetCompositionBitmap()), 524);

    // Every width gets 1 to 4 pixels more, up past the next multiple of 4.
    const int widths[][2] = {{500, 504}, {501, 504}, {503, 504}, {504, 508}};
    for (const auto& w : widths) {
        setClientSize(view, w[0], 80);
        EXPECT_EQ(bitmapWidth(view->GetDesignBitmap()), w[1]) << w[0];
        EXPECT_EQ(bitmapWidth(view->GetCompositionBitmap()), w[1]) << w[0];
    }
    // The buffers start at the background index and take the colour table.
    RGBQUAD table[256];
    ASSERT_EQ(GetDIBColorTable(view->GetDesignDC()->m_hDC, 0, 256, table), 256u);
    EXPECT_EQ(table[243].rgbRed, 255);
    EXPECT_EQ(table[243].rgbGreen, 0);
    int x = 0, y = 0, w = 0, h = 0;
    uint8_t* pixels =
        dibExtractRect((HBITMAP)view->GetCompositionBitmap()->m_hObject, &x, &y, &w, &h, NULL, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[w * h - 1], 255);
    free(pixels);
}

TEST_F(DesignView, ColourTableAndFade)
{
    const COLORREF* table = view->GetColorTable();
    EXPECT_EQ(table[240], RGB(0, 0, 0));
    EXPECT_EQ(table[246], RGB(255, 0, 128));
    EXPECT_EQ(table[255], RGB(255, 255, 255));
    EXPECT_EQ(table[0], doc->GetColorTable()[0].rgb);

    const uint8_t entry[3] = {200, 100, 0};
    dsgSetPalette(doc->GetDesignData(), 0, 1, entry);
    view->SetFadeFactor(0.5f);
    view->UpdateColorTable(0); // no background image: the image entries stay
    EXPECT_EQ(table[32], RGB(0, 0, 0));

    HBITMAP bitmap = dibCreate8Bit(2, 2, entry, 1, 0);
    ASSERT_EQ(doc->SetBackImageFromBitmap(bitmap), 1);
    view->SetFadeFactor(0.5f);
    view->UpdateColorTable(0);
    EXPECT_EQ(table[32], RGB(227, 177, 127));
    view->UpdateColorTable(1);
    EXPECT_EQ(table[32], RGB(200, 100, 0));
    EXPECT_EQ(view->GetFadeFactor(), 1.0f);
}

TEST_F(DesignView, DeletingCommandsInTheirOrder)
{
    SlotLog log;
    view->SetCurrentCmd(new CLoggedCmd(view, &log, 2));
    view->SetTempTool(new CLoggedCmd(view, &log, 1));
    view->SetHandleCmd(new CLoggedCmd(view, &log, 4));
    EXPECT_EQ(view->DeleteCommands(5), 0);
    EXPECT_EQ(log.deleted, (std::vector<int>{4, 1}));
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_EQ(view->GetTempTool(), nullptr);
    EXPECT_NE(view->GetCurrentCmd(), nullptr);
    EXPECT_TRUE(log.slotHeldItself);

    // Deleting the view deletes what is left.
    view->SetHandleCmd(new CLoggedCmd(view, &log, 4));
    view->GetParentFrame()->DestroyWindow();
    pumpMessages();
    EXPECT_EQ(log.deleted, (std::vector<int>{4, 1, 4, 2}));
}

TEST_F(DesignView, CommandsGiveBackTheViewModeAndFlags)
{
    SlotLog log;
    view->SetViewFlags(3);
    CLoggedCmd* cmd = new CLoggedCmd(view, &log, 2);
    EXPECT_EQ(cmd->savedViewMode, 0);
    EXPECT_EQ(cmd->savedViewFlags, 3);
    view->SetCurrentCmd(cmd);
    // A stitch command's mode and flags.
    view->SetViewMode(1);
    view->SetViewFlags(10);

    // Mode 0 keeps a handle command; a non-zero mode drops it.
    view->SetHandleCmd(new CLoggedCmd(view, &log, 4));
    view->SetViewMode(0);
    EXPECT_NE(view->GetHandleCmd(), nullptr);
    view->SetViewMode(1);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_EQ(log.deleted, (std::vector<int>{4}));

    view->DeleteCommands(7);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_EQ(view->GetViewFlags(), 3);

    // A command saved in a non-zero mode drops a handle command made meanwhile.
    view->SetViewMode(1);
    view->SetCurrentCmd(new CLoggedCmd(view, &log, 2));
    view->SetViewMode(0);
    view->SetHandleCmd(new CLoggedCmd(view, &log, 4, TRUE));
    view->DeleteCommands(2);
    EXPECT_EQ(view->GetHandleCmd(), nullptr);
    EXPECT_EQ(view->GetViewMode(), 1);
}

TEST_F(DesignView, CommandDefaults)
{
    CCmd4 cmd(view);
    EXPECT_EQ(cmd.step, 0);
    EXPECT_EQ(cmd.view, view);
    EXPECT_EQ(cmd.drawer, view->GetDrawer());
    EXPECT_EQ(cmd.constrainMode, 50);
    EXPECT_EQ(cmd.anchor, nullptr);
    const CPointD p(1, 1);
    EXPECT_EQ(cmd.OnLButtonDownDev(0, 1, 1), -1);
    EXPECT_EQ(cmd.OnLButtonDown(0, p), -1);
    EXPECT_EQ(cmd.OnLButtonDblClk(0, 1, 1), -1);
    EXPECT_EQ(cmd.OnMouseMove(0, p), -1);
    EXPECT_EQ(cmd.OnLButtonUp(0, p), -1);
    EXPECT_EQ(cmd.OnFinish(), -1);
    EXPECT_EQ(cmd.OnStart(), -1);
    EXPECT_TRUE(cmd.AllowsDocOperation(1));
    EXPECT_FALSE(cmd.IsPersistent());
    EXPECT_FALSE(cmd.HasTarget());
    cmd.target = doc->GetAuxList();
    EXPECT_TRUE(cmd.HasTarget());
    EXPECT_TRUE(cmd.IsKindOf(RUNTIME_CLASS(CCmd3)));
    cmd.anchor = new CPointD(1, 2); // owned: the destructor deletes it

    // Enter finishes, Backspace takes back the last input.
    struct CKeyCmd : CCmd3 {
        using CCmd3::CCmd3;
        int finished = 0, back = 0;
        short OnFinish() override { return (short)++finished; }
        void OnBackspace() override { back++; }
    } keys(view);
    keys.OnKeyDown(VK_RETURN, 1, 0);
    keys.OnKeyDown(VK_BACK, 1, 0);
    keys.OnKeyDown('A', 1, 0);
    EXPECT_EQ(keys.finished, 1);
    EXPECT_EQ(keys.back, 1);
    EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), 0);
    keys.launchStitchesOnEnter = 1;
    keys.OnKeyDown(VK_RETURN, 1, 0);
    EXPECT_EQ(keys.finished, 2);
    EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_CREATE_STITCHES), 1);
}

TEST(BackgroundImageRecord, SizesAndPalette)
{
    CBkImage image;
    EXPECT_EQ(image.GetResolutionX(), 5906);
    EXPECT_EQ(image.GetWidth(), 0);
    const int sizes[][3] = {{10000, 10000, 0}, {10001, 1, -1}, {0, 5, -1}, {1, 10001, -1}, {1, 1, 0}};
    for (const auto& s : sizes) {
        CBkImage r;
        EXPECT_EQ(r.SetSize(s[0], s[1]), s[2]) << s[0] << "x" << s[1];
        EXPECT_EQ(r.GetWidth(), s[2] == 0 ? s[0] : 0);
    }
    BYTE* block = (BYTE*)VirtualAlloc(NULL, 6, MEM_COMMIT, PAGE_READWRITE);
    image.AttachPixels(block, 3, 2);
    int w = 0, h = 0;
    EXPECT_EQ(image.GetPixels(&w, &h), block);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(image.SetSize(4, 4), 0);
    EXPECT_EQ(image.GetPixels(NULL, NULL), nullptr); // released
    image.AttachPixels(NULL, 3, 2);
    EXPECT_EQ(image.GetWidth(), 0);

    BYTE palette[768] = {};
    palette[767] = 9;
    CBkImage withPalette(5, 5, palette);
    EXPECT_EQ(withPalette.GetPalette()[767], 9);
    withPalette.SetPalette(NULL);
    EXPECT_EQ(withPalette.GetPalette()[767], 9);
    EXPECT_FALSE(withPalette.UpdateFromDesign()); // no pixels
}

TEST(BackgroundImageRecord, PlacementsInMillimetres)
{
    EXPECT_DOUBLE_EQ(CBkImage::PlacementToMm(5906, 5906), 1000.0);
    EXPECT_NEAR(CBkImage::PlacementToMm(59, 5906), 9.99, 0.001);
    EXPECT_EQ(CBkImage::PlacementToMm(59, 0), 0.0);
}

TEST_F(DesignView, TheVisiblePartOfTheBackgroundImage)
{
    setClientSize(view, 520, 420);
    view->GetMapping()->m_fitPending = 1;
    paint();
    // 100 x 100 pixels at 1000 pixels per metre fill the 100 mm design area.
    std::vector<uint8_t> pixels(100 * 100, 1);
    DesignData* d = doc->GetDesignData();
    ASSERT_EQ(dsgSetBackImage(d, 100, 100, 1000, 1000, pixels.data()), 1);
    dsgSetBackImagePlacement(d, 0, 0, 100, 100, 0, 0, 100, 100);
    ASSERT_EQ(doc->RebuildBackImage(), 1);
    CBkImage* image = doc->GetBkImage();
    ASSERT_NE(image, nullptr);
    CRect client;
    int sx = -1, sy = -1, sw = -1, sh = -1;
    ASSERT_EQ(image->GetVisiblePart(&client, &sx, &sy, &sw, &sh), 1);
    EXPECT_EQ(client.left, 60);
    EXPECT_EQ(client.top, 10);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(sw, 100);
    EXPECT_EQ(sh, 100);

    // Placed beyond the right edge of what the window shows: nothing is visible.
    dsgSetDesignSize(d, 5000, 100);
    dsgSetBackImagePlacement(d, 0, 0, 100, 100, 4000, 0, 100, 100);
    EXPECT_EQ(image->GetVisiblePart(&client, &sx, &sy, &sw, &sh), 0);

    // A resolution that is not above 0 shows nothing.
    dsgSetDesignSize(d, 100, 100);
    dsgSetBackImagePlacement(d, 0, 0, 100, 100, 0, 0, 100, 100);
    ASSERT_EQ(image->GetVisiblePart(&client, &sx, &sy, &sw, &sh), 1);
    d->backResolutionX = 0;
    EXPECT_EQ(image->GetVisiblePart(&client, &sx, &sy, &sw, &sh), 0);

    CBkImage unbound;
    EXPECT_EQ(unbound.GetVisiblePart(&client, &sx, &sy, &sw, &sh), 0);
}

// The view reaches only the program's own main frame and child frame: with frames of other
// classes its calls into them do nothing.
using PlainFrames = DesignAppTest;

TEST_F(PlainFrames, CallsIntoOtherFramesDoNothing)
{
    CZuvoView* view = NULL;
    openDesign(&view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMainFrameLink(), nullptr);
    EXPECT_EQ(view->GetChildFrameLink(), nullptr);
    EXPECT_EQ(view->GetColorBar(), nullptr);
    view->ShowPointerPosition(CPointD(1, 2), CPointD(3, 4));
    view->UpdateRulerMarks(1, 2);
    view->InvalidateDesignRect(NULL);
    // The tool message still goes out, without a tool box.
    EXPECT_EQ(frame->count(kMsgToolCommand, ID_TOOL_SELECT), 1);
}
