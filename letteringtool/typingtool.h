// CCmd3Typing, the lettering tool: it shows a placeholder box where the first letter goes, lets
// the user move it with the mouse and size it on the typing bar, and on the first typed character
// starts the typing command of the font option bar's kind (ID_TOOL_EMBROIDERY_LETTERING embroidery fonts,
// ID_TOOL_TRUETYPE_LETTERING TrueType) through the view's lettering tool-bar handler. The placeholder,
// carrying that character, passes to the new command as the last element of the view's feedback list.
#pragma once

#include "Zuvo/docview/cmd.h"

class CStitch;

class CCmd3Typing : public CCmd3
{
    DECLARE_SERIAL(CCmd3Typing)
public:
    CCmd3Typing();
    explicit CCmd3Typing(CZuvoView* owner);
    // Deletes a placeholder that no typing command took and restores the stitch tool bar.
    ~CCmd3Typing() override;

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    void OnChar(UINT ch, UINT repeat, UINT keyFlags) override;
    // 1227: the current colour changed; 1264: a value of the typing bar is being edited.
    void OnCommand(LONG_PTR value, UINT id) override;

    // The typing bar's values into the placeholder: same left edge and top, new height and width.
    void RefreshFromBar();
    // Moves the placeholder back inside the design area.
    void KeepInside();

    int savedGroupId;
    int savedTypeId;
    CStitch* placeholder; // owned until a typing command takes it
    bool handedOver;      // the first character started a typing command, which took it

private:
    void moveBy(CPointD offset);
    void redraw();
};
