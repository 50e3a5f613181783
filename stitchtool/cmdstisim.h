// The sewing simulation: while it is the view's current command the view's display mode is 8, and
// instead of drawing the stitches as lines the view's render asks it to fill the design buffer
// with a realistic image of the threads over the part of the design frame that the window shows;
// everywhere else the buffer shows the background colour. The rendering gives both of the view's
// buffers the realistic image's colour table; the command saves the design buffer's table when it
// starts and puts it back into both when it ends, so that outlines, stitches and the background
// image get their own colours again.
//
// Ownership: the stitch list, the bitmaps and the DCs are the document's and the view's,
// referenced only; the realistic image is made and deleted within one draw.
#pragma once

#include "Zuvo/docview/cmd.h"

class CCmdStiViewSimulation : public CCmd3
{
    DECLARE_SERIAL(CCmdStiViewSimulation)
public:
    CCmdStiViewSimulation();
    // Switches the view into the simulation (view mode 1, view flags 11) and starts it.
    explicit CCmdStiViewSimulation(CZuvoView* owner);
    // The display mode and, when the simulation was started, the colour tables of both buffers
    // as before; then the whole view is drawn again.
    ~CCmdStiViewSimulation() override;

    // Display mode 8; the document's stitch list and the design buffer's colour table taken.
    // FALSE when the view has no design buffer whose table could be saved.
    BOOL StartSimulation();
    // The design buffer: the background colour, and the realistic threads over the visible part
    // of the design frame. The view's render calls it in display mode 8.
    void DrawSimulation() override;

    short savedDisplayMode; // the view's display mode before the simulation
    int active;             // 1 once the simulation started and the colour table was saved
    BYTE savedTable[768];   // the design buffer's colour table at the start, RGB per entry
    CDudList* stitches;     // the document's stitch list at the start
    CRect frameRect;        // the design frame in client pixels, as the last draw found it
    CBitmap* designBitmap;  // the view's, refreshed by every draw
    CBitmap* compositionBitmap;
    CDC* compositionDC;
    CDC* designDC;
};
