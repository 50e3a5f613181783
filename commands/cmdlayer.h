// The layer control command: while the layer window is open it is the view's current command,
// and every change the user makes in the window (command 12321) is applied to the document's
// layer words at once. It adds no state of its own; the view deletes it when the window closes.
#pragma once

#include "Zuvo/docview/cmd.h"

class CCmd3LayerCtrl : public CCmd3
{
    DECLARE_SERIAL(CCmd3LayerCtrl)
public:
    CCmd3LayerCtrl() {}
    explicit CCmd3LayerCtrl(CZuvoView* owner) : CCmd3(owner) {}

    // Opens the layer window modally over the view; 0 when it has closed.
    short OnStart() override;
    // 12321: the window's visible flags and current layer become the document's (the current
    // layer always visible), objects of hidden layers are deselected and the design repainted.
    // Other ids are ignored.
    void OnCommand(LONG_PTR value, UINT id) override;
};
