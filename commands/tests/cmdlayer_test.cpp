// The layer control command: the layer window's changes (12321) reach the document's layer words,
// the current layer always stays visible, and objects of hidden layers are deselected.
#include "Zuvo/zuvodoc.h"
#include "commands/cmdlayer.h"
#include "commands/layerwindow.h"
#include "commands/tests/command_fixture.h"
#include "elements/rectd.h"

#include <cstring>

class LayerControl : public CommandViewTest
{
protected:
    void TearDown() override
    {
        unsigned char all[kLayerWindowLayers];
        std::memset(all, 1, sizeof all);
        layerWindowSetState(all, 1);
        CommandViewTest::TearDown();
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

TEST_F(LayerControl, AppliesTheWindowsFlagsAndCurrentLayer)
{
    unsigned char flags[kLayerWindowLayers] = {};
    CCmd3LayerCtrl cmd(view);
    EXPECT_EQ(cmd.OnStart(), 0) << "the window has closed";

    // Layer 3 current, hidden in the window: it stays visible, with its selection.
    layerWindowSetState(flags, 3);
    cmd.OnCommand(0, 12321);
    ASSERT_EQ(doc->GetCurrentLayer(), 3);
    EXPECT_TRUE(doc->IsLayerVisible(3)) << "the current layer stays visible";
    CRectD* onThree = addSelectedBox(3);
    CRectD* onFour = addSelectedBox(4);
    doc->RebuildSelection();
    ASSERT_TRUE(onThree->IsSelected());

    // Layer 4 current and shown, layer 3 hidden.
    flags[4] = 1;
    layerWindowSetState(flags, 4);
    cmd.OnCommand(0, 12321);
    WORD* words = doc->GetLayerWords();
    EXPECT_EQ(doc->GetCurrentLayer(), 4);
    EXPECT_TRUE(words[4] & kLayerCurrent);
    EXPECT_FALSE(words[3] & kLayerCurrent) << "the old current layer is no longer marked";
    for (int layer : {0, 1, 3, 99})
        EXPECT_FALSE(words[layer] & kLayerVisible) << "layer " << layer;
    EXPECT_FALSE(onThree->IsSelected()) << "an object of a hidden layer is deselected";
    EXPECT_FALSE(onThree->IsSelectable());
    onFour->SetSelected(TRUE);
    EXPECT_TRUE(onFour->IsSelected()) << "an object of the shown current layer can be picked";
}

TEST_F(LayerControl, IgnoresOtherCommands)
{
    unsigned char none[kLayerWindowLayers] = {};
    layerWindowSetState(none, 5);
    CCmd3LayerCtrl cmd(view);
    cmd.OnCommand(0, 12320);
    EXPECT_EQ(doc->GetCurrentLayer(), 1);
    EXPECT_TRUE(doc->IsLayerVisible(2));
}

// The window's current layer is written into one of the document's 100 words: an index past
// either end must land on an end, not beside the words.
TEST_F(LayerControl, CurrentLayerKeptInTheWordsRange)
{
    const struct {
        int fromWindow;
        int current;
    } cases[] = {{100, 99}, {250, 99}, {-1, 0}, {0, 0}, {99, 99}};
    unsigned char none[kLayerWindowLayers] = {};
    for (const auto& c : cases) {
        layerWindowSetState(none, c.fromWindow);
        CCmd3LayerCtrl cmd(view);
        cmd.OnCommand(0, 12321);
        EXPECT_EQ(doc->GetCurrentLayer(), c.current) << c.fromWindow;
        EXPECT_TRUE(doc->IsLayerVisible(c.current)) << c.fromWindow;
    }
}

// The main tool box's layer button: the view's commands make way for the layer control, which
// lives while its window is open; the main frame then presses its default tool again.
TEST_F(LayerControl, LayerButtonRunsTheCommandWhileTheWindowIsOpen)
{
    view->SetCurrentCmd(new CCmd3(view));
    WORD flags = view->GetViewFlags();
    frame->m_messages.clear();
    view->SendMessage(1236, 0, 17001);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(view->GetViewFlags(), flags);
    EXPECT_EQ(frame->count(1254), 1);
}
