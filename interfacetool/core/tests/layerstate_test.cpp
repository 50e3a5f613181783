// The layer window's rules: what opening takes from the document, the current layer always
// visible, the buttons' effects, the words written back, and scrolling within the bar's range.
#include "interfacetool/core/layerstate.h"

#include <gtest/gtest.h>

namespace
{
// Drives the layer window's state without a window. Opening copies the visible marks out of the
// document's words and clamps the current layer; the button functions then change only the state,
// and copying puts the marks back into the words. Through all of this the current layer has to
// stay visible. The helper builds an opened state with the given layers marked, and the tests go
// on from there.
LayerWindowState opened(int current, std::initializer_list<int> shown)
{
    WORD words[kLayerWindowLayers] = {};
    // The extra bit 0x10 shows that opening looks at the visible bit alone and not at the whole
    // word.
    for (int layer : shown)
        words[layer] = kLayerWindowVisibleBit | 0x10;
    LayerWindowState state = {};
    // Set before opening, which must not reset the list's scroll position.
    state.firstRow = 12;
    layerStateOpen(&state, words, kLayerWindowLayers, current);
    return state;
}
} // namespace

TEST(LayerWindowState, OpeningTakesTheDocumentsMarksAndAClampedCurrentLayer)
{
    // Layers run from 0 to 99: 100 and 250 become 99, and -3 becomes 0.
    const struct {
        int current, expected;
    } cases[] = {{5, 5}, {0, 0}, {99, 99}, {100, 99}, {250, 99}, {-3, 0}};
    for (const auto& c : cases) {
        LayerWindowState state = opened(c.current, {2, 40});
        EXPECT_EQ(state.current, c.expected) << c.current;
        EXPECT_EQ(state.preview, c.expected) << "the current layer is previewed";
        EXPECT_TRUE(state.visible[c.expected]) << "the current layer is always visible";
        EXPECT_TRUE(state.visible[2] && state.visible[40]);
        EXPECT_FALSE(state.visible[3]);
        EXPECT_EQ(state.firstRow, 12) << "opening leaves the list's first row";
    }
}

TEST(LayerWindowState, TheCurrentLayerStaysVisible)
{
    LayerWindowState state = opened(5, {});
    // A toggle on the current layer has no effect; on another layer it switches back and forth, as
    // layer 8 shows.
    layerStateToggleVisible(&state, 5);
    EXPECT_TRUE(state.visible[5]);
    layerStateToggleVisible(&state, 8);
    EXPECT_TRUE(state.visible[8]);
    layerStateToggleVisible(&state, 8);
    EXPECT_FALSE(state.visible[8]);

    // The result tells whether anything changed, so it is false both for the layer already current
    // and for one outside 0 to 99, which leaves 7 in place.
    EXPECT_TRUE(layerStateSetCurrent(&state, 7));
    EXPECT_TRUE(state.visible[7]) << "a layer made current is marked visible";
    EXPECT_FALSE(layerStateSetCurrent(&state, 7)) << "already current";
    EXPECT_FALSE(layerStateSetCurrent(&state, 100));
    EXPECT_FALSE(layerStateSetCurrent(&state, -1));
    EXPECT_EQ(state.current, 7);

    layerStateShowOnlyCurrent(&state);
    for (int layer = 0; layer < kLayerWindowLayers; layer++)
        EXPECT_EQ(state.visible[layer], layer == 7) << layer;
    layerStateShowAll(&state);
    for (int layer = 0; layer < kLayerWindowLayers; layer++)
        EXPECT_TRUE(state.visible[layer]) << layer;

    // The preview follows the same rule for its result, but it is kept apart from the current
    // layer.
    EXPECT_TRUE(layerStateSetPreview(&state, 30));
    EXPECT_FALSE(layerStateSetPreview(&state, 30));
    EXPECT_FALSE(layerStateSetPreview(&state, 100));
    EXPECT_EQ(state.preview, 30);
}

TEST(LayerWindowState, CopyingWritesOnlyTheVisibleBit)
{
    LayerWindowState state = opened(3, {1});
    // Longer than the 100 layers, to reach the words that have no layer.
    WORD words[120];
    for (WORD& w : words)
        w = 0x13; // visible with other bits
    layerStateCopyVisible(&state, words, 120);
    // Layers 1 and 3 are visible and keep 0x13. The others lose bit 1 only: 0x13 without 0x02 is
    // 0x11, so the document's other bits survive.
    EXPECT_EQ(words[1], 0x13);
    EXPECT_EQ(words[3], 0x13);
    EXPECT_EQ(words[2], 0x11) << "only bit 1 is cleared";
    EXPECT_EQ(words[110], 0x11) << "words past the 100 layers are cleared";
    WORD few[2] = {0, 0};
    // With fewer words than layers only the given two are written. Layer 1 also shows the bit
    // being set in a word that was 0.
    layerStateCopyVisible(&state, few, 2);
    EXPECT_EQ(few[1], kLayerWindowVisibleBit);
}

TEST(LayerWindowState, ScrollingStaysWithinTheRange)
{
    // Both results equal 100 less half the argument, rounded down: 100 - 5 = 95 and 100 - 10 = 90.
    EXPECT_EQ(layerStateScrollMax(10), 95);
    EXPECT_EQ(layerStateScrollMax(21), 90);
    // A line moves by 1 and a page by 5, held between 0 and 95: 93 + 5 stops at 95. Tracking the
    // thumb takes its position, clamped in the same way, while the final thumb position and the
    // end of scrolling leave the place unchanged.
    const struct {
        int position, request, thumb, expected;
    } cases[] = {
        {0, SB_LINEUP, 0, 0},          {4, SB_LINEUP, 0, 3},        {95, SB_LINEDOWN, 0, 95},
        {10, SB_LINEDOWN, 0, 11},      {3, SB_PAGEUP, 0, 0},        {20, SB_PAGEUP, 0, 15},
        {93, SB_PAGEDOWN, 0, 95},      {20, SB_PAGEDOWN, 0, 25},    {20, SB_THUMBTRACK, 140, 95},
        {20, SB_THUMBTRACK, -4, 0},    {20, SB_THUMBTRACK, 44, 44}, {20, SB_ENDSCROLL, 0, 20},
        {20, SB_THUMBPOSITION, 5, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerStateScroll(c.position, 95, c.request, c.thumb), c.expected)
            << c.position << " " << c.request;
}
