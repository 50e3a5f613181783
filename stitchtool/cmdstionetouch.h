// CCmdStiEditOneTouch: punches the document's background picture into stitch objects. The placed
// part of the picture is copied into an engine design record; the auto-punch routines find the
// regions of its colours and make outlines and stitch objects of them, which go into the document
// as elements and stitch objects linked both ways, one undo step per punch.
//
// The "One Touch" tool window lists the picture's colours (the background colour last) with the
// punching order and two options; its punch button punches the whole picture. In the design a
// click punches the region under the pointer (Shift or Ctrl: every region of its colour) and the
// right button offers the same on a popup. A picture whose colours cannot be punched opens the
// "Image Color Reduction" window instead; once a reduction is applied, the command offers to start
// again on the reduced picture (a new command, installed after the window's handler returns).
//
// State: the image offset (where the placed picture's bottom-left corner lies in the design) and
// the last popup point are module-wide: one command at a time, as the view's command slot gives.
// Ownership: the command owns both tool windows' bars and the image record.
#pragma once

#include "Zuvo/docview/cmd.h"

#include <cstdint>

class CDialogBar;
class CDudList;
class CZuvoDoc;
struct DesignRecord;
struct EngObject;
struct PathNode;
struct PathPoint;
struct ItemList;

class CCmdStiEditOneTouch : public CCmd3
{
    DECLARE_SERIAL(CCmdStiEditOneTouch)
public:
    CCmdStiEditOneTouch();
    // Stitch mode with view flags 11; the picture copied and prepared, then the One Touch window
    // (or the reduction window for a picture that cannot be punched). Without a usable picture:
    // prompt 18113 with a beep and nothing else.
    explicit CCmdStiEditOneTouch(CZuvoView* owner);
    ~CCmdStiEditOneTouch() override;

    // Punches every region of the window's colours. 0 when a result went into the document, else -1.
    int PunchAll();
    // Punches the region under the design point (region 1) or every region of its colour (0).
    // 0 when a result went into the document, else -1.
    int PunchAtPoint(CPointD p, int region);
    // The reduction window when it is open, else the One Touch window, shown again.
    int ShowToolWindow();
    // The punch result of the record into the document: 0 when anything was added, else -1. The
    // record's result lists are emptied in any case.
    int ApplyPunchResult(DesignRecord* image, CZuvoView* owner);

    // Punch: the region (or with Shift or Ctrl, the colour) under the point; reduction: toggles the
    // colour under the point. -1 when nothing was under it.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Backspace and Enter do nothing here.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // ID_REDUCTION_APPLY/ID_REDUCTION_UNDO: the reduction window's Apply and Undo;
    // ID_PUNCH_REGION/ID_PUNCH_COLOR: the region or colour at the last popup point; ID_PUNCH_WHOLE_PICTURE:
    // the whole picture.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The reduction popup (2280) or the punch popup (2305) at the cursor. 0.
    short OnRButtonDown(UINT flags, int x, int y) override;

    CDialogBar* m_pOneTouchWnd; // owned, null while closed
    CDialogBar* m_pReduceWnd;   // owned, null while closed
    DesignRecord* m_pImage;     // owned copy of the placed picture, null when none
    int m_nPunchReady;          // 1 once the picture's colours were prepared for punching
    bool m_bRestart;            // a reduction was applied and the user asked to start again

    // The design point of the last right click in the punch state.
    static CPointD s_lastMenuPoint;
};

// Where the placed picture's left and bottom edges lie in the design, millimetres; set before each
// punch and added to every point of its result.
struct PunchImageOffset {
    float x, y;
};
PunchImageOffset* punchImageOffset();

// Numbers the picture's colours (the count entries of the list) 0, 1, ... in the order of their
// palette entries, moving the entries along, so that the One Touch window, which shows colour numbers from 0,
// shows the picture's own colours whatever palette entries they have. 1 when anything changed, 0
// when the colours already were numbers from 0 (or for no picture).
int NumberColoursInOrder(DesignRecord* image, const uint8_t* colours, int count);
// The pixel (column, row) of the placed picture under the design point: 0, or -1 when the point
// is off the picture (the outputs then hold the pixel outside it, or 0 for a point far off).
int DesignToImagePixel(CZuvoView* view, CPointD p, int pixel[2]);
// Toggles the colour of the record's pixel in the reduction window: 0, or -1 for a pixel outside
// the picture.
int PickReductionColor(DesignRecord* image, int column, int row);
// The popups' texts from the resource library.
void SetReductionMenuTexts(HMENU menu);
void SetPunchMenuTexts(HMENU menu);
// The tool windows' callbacks: the punch button punches the whole picture; after an applied
// reduction the user is asked whether to start again on the reduced picture. -1 unless the
// argument is a command.
int OnPunchButton(void* command);
int OnReductionApplied(void* command);

// The document and the image record that the conversions below work on: the image's height
// places the points, the document's current layer takes the new elements. Null clears them. 0.
int SetPunchContext(CZuvoDoc* doc, DesignRecord* image);
// The punch result's lists emptied (the auxiliary node list freed). -1 for a null record, else 0.
int ResetPunchResult(DesignRecord* image);
// Engine points (0.1 mm, y down from the picture's top) as design points of the placed picture.
int EngineToDesignPoints(CPointD* target, const PathPoint* source, int count, int mode);
// The element of an open (1005) or closed (1006) outline node appended to the list; 0, or -1 when
// nothing was made.
int AddElementFromPath(CDudList* list, PathNode* node);
// The stitch object of an engine object appended to the list; 0, or -1 when nothing was made.
int AddStitchFromObject(CDudList* list, EngObject* object, CZuvoDoc* doc);
// Links the new elements and stitch objects both ways as their engine nodes and objects are, and
// puts the guide lines of radial objects onto their outlines. 0.
int LinkPunchSources(CDudList* elements, CDudList* stitches, ItemList* paths, ItemList* objects);
