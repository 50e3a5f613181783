// The layer control command with the layer window: the user's clicks and buttons in the window
// (driven by a timer inside its modal loop) reach the document's layer words through command
// 12321, the current layer always stays visible, objects of hidden layers are deselected; and
// the window's preview draws only the previewed layer's stitches in their colours.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/toolids.h"
#include "commands/cmdlayer.h"
#include "commands/tests/command_fixture.h"
#include "elements/rectd.h"
#include "interfacetool/layerwindow.h"
#include "platform/tests/modal_answer.h"
#include "platform/win32/appmessages.h"

#include <functional>
#include <string>

namespace
{
// The layer window, found by its caption.
const ModalAnswer::Match layerWindow = ModalAnswer::withCaption("Layers");

// A click in the list: row (0 the first shown) and part (0 visibility box, 1 current box, 2 name).
void clickRow(HWND dialog, int row, int part)
{
    const int x[] = {10, 30, 80};
    SendMessageA(GetDlgItem(dialog, 1211), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x[part], row * 30 + 14));
}

void press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, id, 0);
}
} // namespace

class LayerControl : public CommandViewTest
{
protected:
    // Runs the layer command with the window answered by `steps`; the command's result.
    short runWindow(std::function<void(HWND)> steps)
    {
        ModalAnswer answer(layerWindow, steps);
        CCmd3LayerCtrl* cmd = new CCmd3LayerCtrl(view);
        view->SetCurrentCmd(cmd);
        short result = cmd->OnStart();
        EXPECT_EQ(answer.answered, 1);
        view->DeleteCommands(7);
        return result;
    }

    CRectD* addSelectedBox(int layer)
    {
        CRectD* box = new CRectD(10, 10, 20, 20);
        box->SetLayer(layer);
        doc->AddElement(box);
        box->SetSelected(TRUE);
        return box;
    }
};

TEST_F(LayerControl, MakingALayerCurrentMarksItVisibleAndHidesOthersObjects)
{
    doc->SetCurrentLayer(3);
    CRectD* onThree = addSelectedBox(3);
    doc->RebuildSelection();
    // The list opens at the current layer: row 4 is layer 7.
    EXPECT_EQ(runWindow([](HWND d) {
                  press(d, 1214);
                  clickRow(d, 4, 1);
                  clickRow(d, 0, 0); // layer 3 hidden again
                  press(d, IDOK);
              }),
              0);
    EXPECT_EQ(doc->GetCurrentLayer(), 7);
    for (int layer = 0; layer < kLayerCount; layer++)
        EXPECT_EQ(doc->IsLayerVisible(layer), layer == 7) << layer;
    EXPECT_FALSE(onThree->IsSelected()) << "an object of a hidden layer is deselected";
}

TEST_F(LayerControl, TheCurrentLayersBoxKeepsItVisible)
{
    doc->SetCurrentLayer(5);
    runWindow([](HWND d) {
        press(d, 1214);
        clickRow(d, 0, 0);
        press(d, IDOK);
    });
    EXPECT_EQ(doc->GetCurrentLayer(), 5);
    EXPECT_TRUE(doc->IsLayerVisible(5));
    EXPECT_FALSE(doc->IsLayerVisible(1));
}

TEST_F(LayerControl, ApplyThenCancelKeepsWhatApplyWrote)
{
    doc->SetCurrentLayer(2);
    runWindow([](HWND d) {
        press(d, 1214);
        press(d, 1215);
        press(d, 1213);
        press(d, IDCANCEL);
    });
    EXPECT_TRUE(doc->IsLayerVisible(2));
    EXPECT_FALSE(doc->IsLayerVisible(1)) << "Apply wrote the hidden layers; Cancel changed nothing after";
    runWindow([](HWND d) {
        press(d, 1213);
        press(d, IDCANCEL);
    });
    EXPECT_FALSE(doc->IsLayerVisible(1));
}

TEST_F(LayerControl, TheListOpensScrolledToTheCurrentLayerWithinTheBarsRange)
{
    const struct {
        int current;
    } cases[] = {{0}, {40}, {99}};
    for (const auto& c : cases) {
        doc->SetCurrentLayer(c.current);
        int position = -1, last = -1;
        runWindow([&](HWND d) {
            SCROLLINFO bar = {sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
            GetScrollInfo(GetDlgItem(d, 1211), SB_VERT, &bar);
            position = bar.nPos;
            last = bar.nMax - (int)bar.nPage + 1; // the last position the bar's page allows
            clickRow(d, 0, 1);                    // the first row's layer becomes current
            press(d, IDOK);
        });
        EXPECT_EQ(position, std::min(c.current, last)) << c.current;
        EXPECT_EQ(doc->GetCurrentLayer(), position) << "the first row shows the bar's layer";
    }
}

TEST_F(LayerControl, RefusesWithoutOwnerOrView)
{
    EXPECT_EQ(layerWindowShow(NULL, view), -1);
    EXPECT_EQ(layerWindowShow(view, NULL), -1);
}

TEST_F(LayerControl, IgnoresOtherCommands)
{
    CCmd3LayerCtrl cmd(view);
    cmd.OnCommand(0, 12320);
    EXPECT_EQ(doc->GetCurrentLayer(), 1);
    EXPECT_TRUE(doc->IsLayerVisible(2));
}

// The preview: only the previewed layer's stitches, in their thread colours, on a white area of
// the design's proportions inside button shadow.
TEST_F(LayerControl, PreviewDrawsOnlyThePreviewedLayer)
{
    doc->AddStitchObject(makeStitch({10, 50, 90, 50}, 4));
    CStitch* other = makeStitch({50, 10, 50, 90}, 5);
    doc->AddStitchObject(other);
    COLORREF colours[32] = {};
    colours[0] = RGB(200, 0, 0);

    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = NULL;
    HBITMAP dib = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, dib);
    layerWindowPaintPreview(dc, 200, 100, doc, 4, 100, 100, colours);
    auto pixel = [&](int x, int y) { return GetPixel(dc, x, y); };
    // 100 x 100 mm into 200 x 100: scale 1, centred horizontally at x 50..150.
    EXPECT_EQ(pixel(20, 20), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(60, 20), RGB(255, 255, 255));
    EXPECT_EQ(pixel(100, 50), RGB(200, 0, 0)) << "layer 4's horizontal line at y = 100 - 50";
    EXPECT_EQ(pixel(100, 20), RGB(255, 255, 255)) << "layer 5's vertical line is not drawn";
    layerWindowPaintPreview(dc, 200, 100, doc, 5, 100, 100, colours);
    EXPECT_EQ(pixel(100, 20), RGB(200, 0, 0));
    EXPECT_EQ(pixel(70, 50), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
}

// The main tool box's layer button: the view's commands make way for the layer control, which
// lives while its window is open; the main frame then presses its default tool again.
TEST_F(LayerControl, LayerButtonOpensTheWindow)
{
    view->SetCurrentCmd(new CCmd3(view));
    WORD flags = view->GetViewFlags();
    frame->m_messages.clear();
    ModalAnswer answer(layerWindow, [](HWND d) { press(d, IDCANCEL); });
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_LAYERS);
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(view->GetViewFlags(), flags);
    EXPECT_EQ(frame->count(kMsgDefaultTool), 1);
}
