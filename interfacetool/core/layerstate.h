// The layer window's choices, kept for the life of the process: which of the design's 100 layers
// are marked visible, the current layer (always visible), the layer whose objects the preview
// shows and the first row of the list. The window changes them through these rules and the layer
// command reads them when the user confirms. Layers are 0..99.
#pragma once

#include <windows.h>

constexpr int kLayerWindowLayers = 100;
constexpr WORD kLayerWindowVisibleBit = 2; // bit 1 of a document's layer word

struct LayerWindowState {
    unsigned char visible[kLayerWindowLayers]; // 1: marked visible in the window
    int current;                               // 0..99
    int preview;                               // the previewed (highlighted) layer
    int firstRow;                              // the layer in the list's first row
};

// Takes the document's words (bit 1: visible) and current layer (above 99 taken as 99, below 0 as
// 0); the current layer is always marked visible and becomes the previewed one. The first row
// stays as it was.
void layerStateOpen(LayerWindowState* state, const WORD* words, int count, int current);
// Toggles a layer's mark; the current layer stays visible. Layers outside 0..99 are ignored.
void layerStateToggleVisible(LayerWindowState* state, int layer);
// Makes a layer current and visible. False (nothing changed) when it already is current or is
// outside 0..99.
bool layerStateSetCurrent(LayerWindowState* state, int layer);
// Makes a layer the previewed one. False when it already is or is outside 0..99.
bool layerStateSetPreview(LayerWindowState* state, int layer);
void layerStateShowAll(LayerWindowState* state);
// Every layer but the current one unmarked.
void layerStateShowOnlyCurrent(LayerWindowState* state);
// Clears bit 1 of every word, then sets it on word i (i below count and 100) when layer i is marked.
void layerStateCopyVisible(const LayerWindowState* state, WORD* words, int count);

// The list's scroll range: 0 to 100 - visibleRows / 2.
int layerStateScrollMax(int visibleRows);
// The bar's new position for a scroll request (SB_LINEUP, SB_LINEDOWN by 1, SB_PAGEUP,
// SB_PAGEDOWN by 5, SB_THUMBTRACK to thumb), kept within 0..max; other requests keep position.
int layerStateScroll(int position, int max, int request, int thumb);
