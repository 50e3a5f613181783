// The sewing simulation: tool box B's button ID_TOOL_SEWING_SIMULATION and the main frame's command 604 start
// and end it with the button following; while it runs the design buffer shows the threads over the visible
// part of the design frame and the background colour everywhere else; afterwards both buffers have their
// colour tables from before. Pixels are read as colour indices: the fabric takes 32 and below, the thread
// ramps 33 and up, the background 255.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/buffer_pixel.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitch.h"
#include "stitchtool/cmdstisim.h"

#include <array>
#include <cstdlib>

namespace
{
typedef std::array<RGBQUAD, 256> Table;

Table tableOf(CDC* dc)
{
    Table table = {};
    EXPECT_EQ(GetDIBColorTable(dc->m_hDC, 0, 256, table.data()), 256u);
    return table;
}

bool sameTables(const Table& a, const Table& b)
{
    for (int i = 0; i < 256; i++)
        if (a[i].rgbRed != b[i].rgbRed || a[i].rgbGreen != b[i].rgbGreen || a[i].rgbBlue != b[i].rgbBlue)
            return false;
    return true;
}

// The fabric between the threads (the rendering's own fabric colours, or equal colours before
// them in the table).
bool isCloth(int index)
{
    return index >= 0 && index <= 32;
}

bool isThread(int index)
{
    return index >= 33 && index < 240;
}
} // namespace

class SewingSimulation : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        showAt(400, 300);
    }
    CRectD* frameBox() { return (CRectD*)doc->GetAuxList()->GetHead(); }
    // A stitch object of thread colour 2 through design points relative to the frame's corner.
    void addStitch(std::vector<double> pairs)
    {
        CRectD* f = frameBox();
        for (size_t i = 0; i < pairs.size(); i += 2) {
            pairs[i] += f->left;
            pairs[i + 1] += f->bottom;
        }
        CStitch* s = makeStitch(pairs, doc->GetCurrentLayer());
        s->SetColor(2);
        doc->AddStitchObject(s);
    }
    CPoint client(double x, double y)
    {
        CRectD* f = frameBox();
        return view->GetMapping()->DesignToClient(CPointD(f->left + x, f->bottom + y));
    }
    void pressButton()
    {
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxB, ID_TOOL_SEWING_SIMULATION);
    }
    bool buttonPressed()
    {
        return frame->m_wndToolBoxB.SendMessage(TB_ISBUTTONPRESSED, ID_TOOL_SEWING_SIMULATION, 0) != 0;
    }
    bool running() { return DYNAMIC_DOWNCAST(CCmdStiViewSimulation, view->GetCurrentCmd()) != NULL; }
    int designPixel(CPoint p) { return bufferPixel(view->GetDesignBitmap(), p); }
    CSize bufferSize()
    {
        BITMAP info = {};
        GetObjectA((HBITMAP)view->GetDesignBitmap()->m_hObject, sizeof info, &info);
        return CSize(info.bmWidth, std::abs(info.bmHeight));
    }
};

TEST_F(SewingSimulation, TheButtonAndCommand604StartAndEndIt)
{
    addStitch({10, 10, 40, 10, 40, 20});
    ASSERT_NE(frame->m_wndToolBoxB.CommandToIndex(ID_TOOL_SEWING_SIMULATION), -1)
        << "tool box B holds the button";
    const WORD display = view->GetDisplayMode();
    const WORD flags = view->GetViewFlags();
    const Table design = tableOf(view->GetDesignDC());
    const Table composition = tableOf(view->GetCompositionDC());

    for (bool viaButton : {true, false}) {
        SCOPED_TRACE(viaButton ? "tool box button" : "main frame command 604");
        auto toggle = [&] {
            if (viaButton)
                pressButton();
            else
                frame->SendMessage(WM_COMMAND, ID_SIMULATION, 0);
        };
        toggle();
        ASSERT_TRUE(running());
        EXPECT_EQ(view->GetDisplayMode(), kViewSimulation);
        EXPECT_EQ(view->GetViewMode(), 1);
        EXPECT_EQ(view->GetViewFlags(), 11);
        EXPECT_TRUE(buttonPressed());
        EXPECT_FALSE(sameTables(tableOf(view->GetDesignDC()), design)) << "the rendering's own table";

        toggle();
        EXPECT_FALSE(running());
        EXPECT_EQ(view->GetDisplayMode(), display);
        EXPECT_EQ(view->GetViewFlags(), flags);
        EXPECT_FALSE(buttonPressed());
        EXPECT_TRUE(sameTables(tableOf(view->GetDesignDC()), design));
        EXPECT_TRUE(sameTables(tableOf(view->GetCompositionDC()), composition));
    }

    // Another tool ends it the same way.
    pressButton();
    ASSERT_TRUE(running());
    frame->SendMessage(kMsgToolCommand, (WPARAM)frame->GetFirstToolBox(), ID_TOOL_SELECT);
    EXPECT_FALSE(running());
    EXPECT_FALSE(buttonPressed());
    EXPECT_EQ(view->GetDisplayMode(), display);
    EXPECT_TRUE(sameTables(tableOf(view->GetDesignDC()), design));
    EXPECT_TRUE(sameTables(tableOf(view->GetCompositionDC()), composition));
}

TEST_F(SewingSimulation, OnlyTheVisiblePartOfTheFrameShowsThreads)
{
    // A thick run of stitches across the lower left of the frame.
    std::vector<double> pairs;
    for (int i = 0; i < 40; i++) {
        pairs.push_back(5 + i);
        pairs.push_back(i % 2 == 0 ? 5 : 15);
    }
    addStitch(pairs);
    pressButton();
    ASSERT_TRUE(running());

    // The fixed colours top the table: the frame and the markers keep theirs.
    const Table table = tableOf(view->GetDesignDC());
    const uint32_t* fixed = palGetImagePalette();
    for (int i = 240; i < 256; i++) {
        EXPECT_EQ(table[i].rgbRed, fixed[i] & 0xFF) << i;
        EXPECT_EQ(table[i].rgbBlue, (fixed[i] >> 16) & 0xFF) << i;
    }

    // Fitted: the whole frame is visible, the margins around it are background (probes clear of
    // the frame's line).
    CRectD* f = frameBox();
    const double width = f->right - f->left, height = f->top - f->bottom;
    CPoint left = client(0, height / 2);
    EXPECT_EQ(designPixel(CPoint(left.x - 8, left.y)), 255);
    EXPECT_TRUE(isCloth(designPixel(client(width / 2, height - 10))));
    int threads = 0;
    for (int x = 5; x < 45; x++)
        threads += isThread(designPixel(client(x, 10)));
    EXPECT_GT(threads, 20);

    // Zoomed in on the frame's lower left corner: the frame fills the window beyond it, and
    // only the margin left of and below the corner is background.
    view->GetMapping()->ZoomAt(view->GetMapping()->GetZoom() * 4, CPointD(f->left, f->bottom));
    view->RenderAll();
    const CSize size = bufferSize();
    CPoint corner = client(0, 0);
    ASSERT_GT(corner.x, 8);
    ASSERT_LT(corner.y, size.cy - 9);
    EXPECT_EQ(designPixel(CPoint(corner.x - 8, corner.y - 50)), 255);
    EXPECT_EQ(designPixel(CPoint(corner.x + 50, corner.y + 8)), 255);
    for (CPoint p : {CPoint(size.cx - 1, 0), CPoint(corner.x + 8, 0), CPoint(size.cx - 1, corner.y - 8)})
        EXPECT_TRUE(isCloth(designPixel(p))) << p.x << ", " << p.y;

    // A frame wholly outside what the window shows: background only.
    const CRectD kept = *f;
    f->SetFromPoints(CPointD(kept.right + 1000, kept.top), CPointD(kept.right + 900, kept.bottom));
    view->RenderAll();
    for (CPoint p : {CPoint(0, 0), CPoint(size.cx / 2, size.cy / 2), CPoint(size.cx - 1, size.cy - 1),
                     CPoint(corner.x + 50, corner.y - 50)})
        EXPECT_EQ(designPixel(p), 255) << p.x << ", " << p.y;
    f->SetFromPoints(kept.TopRight(), kept.BottomLeft());
}
