/*
 * Copies flags into and out of one static state, so a caller's buffer must hold 100 bytes and need
 * not outlive the call.
 */
#include "commands/layerwindow.h"

#include <cstring>

namespace
{
struct LayerWindowState {
    unsigned char visible[kLayerWindowLayers];
    int current;
    LayerWindowState() : current(1) { std::memset(visible, 1, sizeof visible); }
};

LayerWindowState state;
} // namespace

int layerWindowShow(CWnd*, CZuvoView*)
{
    return 0;
}

void layerWindowGetVisibleFlags(unsigned char* flags)
{
    if (flags != nullptr)
        std::memcpy(flags, state.visible, sizeof state.visible);
}

int layerWindowGetCurrent()
{
    return state.current;
}

void layerWindowSetState(const unsigned char* flags, int current)
{
    // Null flags keep the stored ones, while the current layer is still replaced.
    if (flags != nullptr)
        std::memcpy(state.visible, flags, sizeof state.visible);
    state.current = current;
}
