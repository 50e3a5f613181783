// CCmdStiManual: stitches punched by hand. Every click adds a straight segment from the previous
// point to the clicked point; while the divide option is on the segment is divided into stitches
// of the command's stitch length. Enter (or a double click) turns the collected segments into one
// manual stitch object in one undo step; the command stays current, so the next click starts the
// next object at the clicked point.
//
// The first segment of a fresh command runs from where the design's stitching ends (the last
// stitch object's exit, or the design start point). The segment from the last point to the
// pointer (the rubber segment) follows the mouse through the view's feedback list; the finished
// segments are members of a compound shown through the view's temporary list.
//
// The concrete commands: CCmdStiManual_Normal (sewn stitches, the default manual stitch length)
// and CCmdStiManual_Jump (jump stitches, the default manual jump length).
//
// Ownership: the command owns the compound of collected segments (with its members) and the
// rubber segment; both stand in the view's lists only while shown.
#pragma once

#include "stitchtool/cmdsti.h"

class CCompound;
class CStitch_Manual;

class CCmdStiManual : public CCmdSti
{
    DECLARE_SERIAL(CCmdStiManual)
public:
    // A command made by its class name: no view and no segments.
    CCmdStiManual();
    // Stitch mode for the view; the rubber segment starts where the design's stitching ends.
    explicit CCmdStiManual(CZuvoView* owner);
    // Takes both segment kinds off the view's lists and deletes them unstored.
    ~CCmdStiManual() override;

    // Sets the stitch length from the main frame's default stitch parameters; nothing here.
    virtual void LoadStitchLength() {}
    // A new stitch object from the collected segments; null here.
    virtual CStitch* CreateStitchObject() { return NULL; }

    // The rubber segment follows the point (under the view's axis lock). 0 without one.
    short OnMouseMove(UINT flags, CPointD p) override;
    // A click inside the design frame ends the rubber segment there and starts the next one; a
    // click outside beeps and changes nothing (0).
    short OnLButtonDown(UINT flags, CPointD p) override;
    // 1227 recolours the segments with the view's colour;
    // ID_OPTION_STITCH_LENGTH_ON/ID_OPTION_STITCH_LENGTH_OFF set and clear the divide option;
    // ID_OPTION_TIE_OFF_AT_TRIM, ID_OPTION_TIE_OFF_ALWAYS and ID_OPTION_TIE_OFF_NONE choose tie-off mode 2, 1
    // and 0.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The command's popup (menu 2320, its first popup): finish, undo last point, the display
    // options and cancel.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Takes back the last segment (or the rubber segment alone when none is collected).
    void OnBackspace() override;
    // Stores the collected segments as one stitch object. -1 when the design's stitch limit
    // refuses it: the segments stay and are shown again. 1 otherwise.
    short OnFinish() override;

    CCompound* m_pSegments; // the collected segments; null while none is complete
    double m_dStitchLength; // millimetres
    BYTE m_bDivide;         // divide the segments at the stitch length
    int m_nTieOffMode;      // 0 none, 1 always, 2 by the object's own kind
    BYTE m_bStarted;        // the option bar was read at the first click
    CStitch* m_pRubber;     // the segment from the last point to the pointer, or null
    CPointD m_lastPoint;    // where the next segment starts
    CPointD m_currentPoint; // the pointer at the last move, after the axis lock

protected:
    // The stitch length, divide option and tie-off mode into the new object.
    void applySettings(CStitch_Manual* stitch);

private:
    // A new rubber segment from the point to itself in the current colour, in the feedback list.
    void startRubber(CPointD from);
    // The rubber's knots from the last point to the current point, divided when asked.
    void shapeRubber(bool divide);
    void readOptionBar();
};

class CCmdStiManual_Normal : public CCmdStiManual
{
    DECLARE_SERIAL(CCmdStiManual_Normal)
public:
    CCmdStiManual_Normal() {}
    explicit CCmdStiManual_Normal(CZuvoView* owner);
    // The default manual stitch length.
    void LoadStitchLength() override;
    // A sewn manual object whose clicked points carry the key-point bit, finished with the
    // command's tie-off mode.
    CStitch* CreateStitchObject() override;
};

class CCmdStiManual_Jump : public CCmdStiManual
{
    DECLARE_SERIAL(CCmdStiManual_Jump)
public:
    CCmdStiManual_Jump() {}
    explicit CCmdStiManual_Jump(CZuvoView* owner);
    // The default manual jump length.
    void LoadStitchLength() override;
    // A manual jump: the jump code on every point, the key-point bit on the first.
    CStitch* CreateStitchObject() override;
};
