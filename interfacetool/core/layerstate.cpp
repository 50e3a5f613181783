/*
 * Edits the layer window's choices in a record the caller owns. Opening fills it from the
 * document's words, the toggles and selections change it, and the copy writes the marks back into
 * such words. Whatever clears or flips marks sets the current layer's again. That step uses
 * current as an index without a check, so the record must already hold a valid one, as opening
 * leaves it.
 */
#include "interfacetool/core/layerstate.h"

#include <cstring>

namespace
{
bool isLayer(int layer)
{
    return layer >= 0 && layer < kLayerWindowLayers;
}

int clampTo(int value, int lo, int hi)
{
    return value < lo ? lo : value > hi ? hi : value;
}
} // namespace

void layerStateOpen(LayerWindowState* state, const WORD* words, int count, int current)
{
    state->current = clampTo(current, 0, kLayerWindowLayers - 1);
    std::memset(state->visible, 0, sizeof state->visible);
    // With null words or a count below 100, the remaining layers keep the 0 from the memset.
    for (int i = 0; i < count && i < kLayerWindowLayers && words != nullptr; i++)
        state->visible[i] = (words[i] & kLayerWindowVisibleBit) != 0;
    state->visible[state->current] = 1;
    state->preview = state->current;
}

void layerStateToggleVisible(LayerWindowState* state, int layer)
{
    if (!isLayer(layer))
        return;
    state->visible[layer] = !state->visible[layer];
    // Undoes the toggle when the layer is the current one: its mark goes from 1 to 0 and back to
    // 1.
    state->visible[state->current] = 1;
}

bool layerStateSetCurrent(LayerWindowState* state, int layer)
{
    if (!isLayer(layer) || layer == state->current)
        return false;
    state->current = layer;
    state->visible[layer] = 1;
    return true;
}

bool layerStateSetPreview(LayerWindowState* state, int layer)
{
    if (!isLayer(layer) || layer == state->preview)
        return false;
    state->preview = layer;
    return true;
}

void layerStateShowAll(LayerWindowState* state)
{
    std::memset(state->visible, 1, sizeof state->visible);
}

void layerStateShowOnlyCurrent(LayerWindowState* state)
{
    std::memset(state->visible, 0, sizeof state->visible);
    state->visible[state->current] = 1;
}

void layerStateCopyVisible(const LayerWindowState* state, WORD* words, int count)
{
    if (words == nullptr)
        return;
    for (int i = 0; i < count; i++) {
        // The other bits of the word survive. Words from index 100 on lose the bit and never get
        // it back.
        words[i] &= (WORD)~kLayerWindowVisibleBit;
        if (i < kLayerWindowLayers && state->visible[i])
            words[i] |= kLayerWindowVisibleBit;
    }
}

int layerStateScrollMax(int visibleRows)
{
    // Lets the list run half a page past its end: 20 visible rows give 90, so the last position
    // shows layers 90 to 99 in the upper half.
    return kLayerWindowLayers - visibleRows / 2;
}

int layerStateScroll(int position, int max, int request, int thumb)
{
    switch (request) {
    case SB_LINEUP:
        return clampTo(position - 1, 0, max);
    case SB_LINEDOWN:
        return clampTo(position + 1, 0, max);
    case SB_PAGEUP:
        return clampTo(position - 5, 0, max);
    case SB_PAGEDOWN:
        return clampTo(position + 5, 0, max);
    case SB_THUMBTRACK:
        return clampTo(thumb, 0, max);
    default:
        return position;
    }
}
