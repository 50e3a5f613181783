// The Motif Editor's size and colour controls: the size boxes (width 795 and height 797 of the
// selection) with their keep-proportions button (790) and unit buttons (791 percent, 792
// millimetres, 793 inches), the colour box (784, CMotEditColorCombo) and the canvas-size command
// (782). The editor dialog and the transform panel own the boxes and flags; these functions do the
// work on them and on the motif document, and tell the design window (1134) when the motif changed.
//
// A box's value counts only above 0.001: a smaller one, or no number, beeps and gives the box the
// focus back with its text selected. Lengths are millimetres, or inches with the inch unit option;
// in percent mode both boxes are percentages of the selection box.
#pragma once

#include <windows.h>

#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditwnd.h"
#include "elements/rectd.h"
#include "platform/mfc/afxcoll.h"
#include "platform/mfc/afxext.h"
#include "platform/mfc/controls.h"

class MotifDoc;

// The colour box: one item per palette entry, drawn in its colour.
class CMotEditColorCombo : public CComboBox
{
public:
    ~CMotEditColorCombo() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    // The colour of each item, by item number.
    CDWordArray m_Colors;
};

// The size boxes of the editor's tool bar or of the transform panel and the flags that govern them.
struct MotSizeBoxes {
    CEdit* width;
    CEdit* height;
    int keepProportions;
    int percent;
};

// The bounding box of the document's selection; false without a document or a selection.
bool motEditSelectionBox(MotifDoc* doc, CRectD* box);

// Keep proportions (790): inverts *keep and shows button 790 pressed and checked, or released.
void motEditToggleKeepProportions(CToolBar* bar, int* keep);
// Size unit (791-793): inverts *percent and gives both unit buttons of the bar (the first one with
// id 791, 792 or 793 and the button three places after it) the id and image of the new state.
void motEditToggleSizeUnit(CToolBar* bar, int* percent);

// Shows the selection's size in the editor's size boxes as the select tool does, keeping button 728
// of the editor's tool bar pressed when it was.
void motEditRefreshSizeBoxes(HWND toolBar, HWND designWnd, MotifDoc* doc);

// Leaving the width (widthLeft 1) or height box: the other box follows with keep proportions, and
// both are written again in the display format. Nothing without a selection of some size.
void motEditSizeBoxLeft(const MotSizeBoxes& boxes, int widthLeft, MotifDoc* doc);

// Reads the two boxes for applying them: the box with the focus first, the other following it with
// keep proportions (a typed other value must be usable too). 1 with *w and *h as typed (in the box
// unit) and the selection box in *selection, 0 when there is nothing to apply to (no document,
// selection or size), -1 when a value was refused (beep).
int motEditReadSizeBoxes(const MotSizeBoxes& boxes, MotifDoc* doc, double* w, double* h, CRectD* selection);
// The box values turned into millimetres of the selection box: in percent mode shares of it, in
// length mode the values in the display unit. 0 when they equal the selection box at the shown
// precision (nothing to change); else 1.
int motEditSizeTarget(const MotSizeBoxes& boxes, const CRectD& box, double* w, double* h);
// Writes the selection box's size into the boxes: millimetres ("%0.2lf") or inches ("%0.3lf"), or
// 100 ("%0.2lf") each in percent mode.
void motEditShowSizeBoxes(const MotSizeBoxes& boxes, const CRectD& box);
// Scales every selected element about the centre of box so that box becomes w x h millimetres.
void motEditScaleSelection(MotifDoc* doc, const CRectD& box, double w, double h);
// Enter in a size box: scales the selection to the typed size as one undo step and tells the
// design window. 1 when the selection changed, 0 when nothing changed, -1 when a value was
// refused.
int motEditApplySizeBoxes(const MotSizeBoxes& boxes, MotifDoc* doc, HWND designWnd);

// Colour (784): every selected element takes palette index, then one undo step. 1, or 0 without a
// document, selection or index.
int motEditSetSelectionColor(MotifDoc* doc, int index, HWND designWnd);

// Resizes the document's canvas to width x height as one undo step: with scale the motif is scaled
// with it about the canvas origin; else, where the canvas shrinks past the motif, the motif moves
// left and down by what sticks out. Sends 1125 with the document to the design window.
void motEditResizeCanvas(MotifDoc* doc, double width, double height, int scale, HWND designWnd);
// Canvas size (782): runs the canvas-size dialog over parent with the document's size and resizes
// on OK. 1 when resized, 0 otherwise.
int motEditCanvasSizeCommand(CWnd* parent, MotifDoc* doc, HWND designWnd);
