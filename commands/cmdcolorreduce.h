// The colour reduction command: while it is current, the placed part of the background image is
// held as an engine design record for the "Image Color Reduction" tool window, a left click toggles
// the palette colour under the pointer in the window's list of picked colours, and the window's
// Apply and Undo (also on the command's popup menu) act on the image.
//
// The placed part of the background image, as the image commands read it, is shared here too: the
// placement's source rectangle kept inside the image, and the conversion of a design point into a
// pixel of that rectangle. A placement read from a design file may reach past the image or carry
// sizes of 0: such a placement counts as no image, so no command divides by 0 or reads outside the
// image.
//
// Ownership: the command owns its dialog bar and the image record; the tool window module only
// borrows them while it is open.
#pragma once

#include "Zuvo/docview/cmd.h"

class CDialogBar;
class CZuvoDoc;
struct DesignRecord;

// The placement of the background image in the design area, ready to map design points.
struct PlacedBackImage {
    int imageWidth, imageHeight;  // the whole image, pixels
    int resolutionX, resolutionY; // pixels per metre
    // The placed part of the image (source, inside the image) and where it lies in the design area
    // (target, pixels from the area's top-left corner).
    int sourceX, sourceY, sourceWidth, sourceHeight;
    int targetX, targetY, targetWidth, targetHeight;
    double designWidth, designHeight; // mm
};

// Reads the document's background image placement with the source rectangle kept inside the image
// (a corner beyond the image moves onto its last column or row, the sides are cut at its edges).
// 0; -1 without a document or image, or when a resolution, a target side or a source side is not
// above 0 (the placement then shows nothing).
int ReadPlacedBackImage(CZuvoDoc* doc, PlacedBackImage* placed);
// The source pixel under design point p: 0 with (*px, *py) inside the source rectangle (counted
// from its corner), else -1 (the outputs then hold the pixel outside it, or 0 for a point too far
// off to count).
int PlacedPixelAt(const PlacedBackImage& placed, CPointD p, int* px, int* py);
// A malloc'd copy of the source rectangle's pixels, rows of source-width bytes top-down; null
// without pixels or memory.
unsigned char* CopyPlacedPixels(CZuvoDoc* doc, const PlacedBackImage& placed);
// The start of a command on the placed background image: stitch mode for the command's view (which
// must be set), then the placement read into *placed. Without a usable image string 18113 is the
// prompt, with a beep, and -1 (the caller redraws the view). With one the image layer is made
// visible (the selectable objects and the view brought up to date when it was hidden) and 0.
int OpenPlacedBackImage(CCmd* command, PlacedBackImage* placed);

class CCmd3ColorReduce : public CCmd3
{
    DECLARE_SERIAL(CCmd3ColorReduce)
public:
    CCmd3ColorReduce();
    // Stitch mode; without a usable background image string 18113 as prompt with a beep and no
    // window; with one the image layer is shown, the image record built and the tool window
    // opened on it (a record that cannot be built beeps instead).
    explicit CCmd3ColorReduce(CZuvoView* owner);
    // Frees the record, deletes the window and lets the window module forget it, and ends the
    // stitch mode.
    ~CCmd3ColorReduce() override;

    // Shows the tool window's frame again when it floats hidden.
    void ShowToolWindow();
    // Toggles the colour under p among the window's picked colours: 0; -1 without a record or
    // outside the placed image.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // With a window: ID_REDUCTION_APPLY presses its Apply, ID_REDUCTION_UNDO its Undo. Other ids do nothing.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The command's popup menu (Apply, Undo, display options) at the cursor; nothing without a
    // window. 1.
    short OnRButtonDown(UINT flags, int x, int y) override;

    // The image record of a document's placed background image: the palette, the design size of
    // the placed part in 0.1 mm and a copy of the source rectangle; null without a usable image or
    // memory. The caller frees it (designFree).
    static DesignRecord* BuildImageRecord(CZuvoDoc* doc);

    CDialogBar* toolWindow; // owned, null when none was opened
    DesignRecord* record;   // owned, null when none was built
};
