// The layer window: a modal dialog listing the design's 100 layers ("Layer %d"), each row with a
// visibility box, a current-layer box and its name; clicking a name previews that layer's stitch
// objects beside the list. OK and Apply send command 12321 to the view's current command (the
// layer command), which reads the choices back through layerWindowGetVisibleFlags and
// layerWindowGetCurrent. Module-wide state: one window at a time; the choices and the list's
// first row outlive it.
#pragma once

#include <windows.h>

class CZuvoDoc;
class CZuvoView;
class CWnd;

// Shows the window modally over owner for the view's document. -1 when owner is not a window or
// the view is null (no window); otherwise 0 once it has closed, whatever closed it.
int layerWindowShow(CWnd* owner, CZuvoView* view);
// Clears bit 1 of every word, then sets it on word i (i below count and 100) when layer i is marked
// visible in the window.
void layerWindowGetVisibleFlags(WORD* words, int count);
// The current layer chosen in the window (0..99).
int layerWindowGetCurrent();

// Draws the stitch objects of doc on `layer` fitted into a width x height preview at the DC: button
// shadow around a white area of the design's proportions (design width and height in mm), each
// object in its thread colour (colours: 32 entries; black beyond them) and pen style.
void layerWindowPaintPreview(HDC dc, int width, int height, CZuvoDoc* doc, int layer, double designWidth,
                             double designHeight, const COLORREF* colours);
