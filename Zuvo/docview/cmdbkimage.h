// The background image placement command: after an image was imported or pasted the image follows
// the mouse, centred on the cursor, while the view shows only the image, the grid, the frame and
// the markers; a left or right click ends the placement. When the user had asked for one-touch
// punching before the design had an image, the click that ends the placement starts it.
//
// The image always keeps at least 20 pixels (columns and rows) inside the design area, and the
// placement never uses a negative offset or size, even for an image narrower than that.
//
// Unlike other commands this one deletes itself on the click that ends it: it clears the view's
// current-command slot first, so that whatever its end starts can become the current command.
#pragma once

#include "Zuvo/docview/cmd.h"

struct DesignData;

class CCmdAdjustBkimagePosition : public CCmd3
{
    DECLARE_SERIAL(CCmdAdjustBkimagePosition)
public:
    CCmdAdjustBkimagePosition();
    // The view shows only the image from now on; the image's size is read from the design.
    explicit CCmdAdjustBkimagePosition(CZuvoView* owner);
    // Ends the placement: the full design again, and one-touch punching when it was pending and
    // a click ended the placement.
    ~CCmdAdjustBkimagePosition() override;

    // The image centred on p (design millimetres); the background layer shown. 0.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Ends the placement (the command is deleted). 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // The same as a left click; no popup menu. 1.
    short OnRButtonDown(UINT flags, int x, int y) override;

    int startPunching;  // 1 once a click ended the placement
    DesignData* design; // the document's, referenced only
    int imageWidth;     // pixels, when the command started
    int imageHeight;

private:
    short endByClick();
};
