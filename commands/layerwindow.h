// The layer window's calls as the layer command uses them. The window itself is not in the
// program yet: layerWindowShow returns at once as if the user had closed it, and the visible
// flags and the current layer it reports are the ones last given to layerWindowSetState (all
// layers visible, layer 1 current until then).
//
// State: one set of 100 visible flags and a current layer index, kept here; nothing is owned by
// the caller.
#pragma once

class CWnd;
class CZuvoView;

constexpr int kLayerWindowLayers = 100;

// Shows the layer window modally over owner for the view's document: 0 after it closed.
int layerWindowShow(CWnd* owner, CZuvoView* view);
// Copies the window's 100 visible flags (non-zero: visible) into flags.
void layerWindowGetVisibleFlags(unsigned char* flags);
// The layer the window marks current, as the window holds it (not checked).
int layerWindowGetCurrent();
// Sets what the window reports: 100 visible flags and the current layer.
void layerWindowSetState(const unsigned char* flags, int current);
