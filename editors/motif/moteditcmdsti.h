// The tool commands of the motif editor's design window, held in the motif's command slot B: the
// stitch commands under CMotEditCmd3 (insert stitches after a stitch of a polyline, draw a new
// stitch polyline point by point), CMotEditCmd4 (no tool of its own) and the selection tools under
// CMotEditCmd5 (select whole polylines, select single stitches) with their rubber band.
//
// The mode of each command is the id that made it (moteditwnd.h): 728 select polylines, 785
// select stitches, 786 manual stitches, 2036 insert stitches. A stitch is a knot of a CMotPly; its mark (1 or
// 0) is its selection. The edited polyline of the insert and stitch-selection commands is the first element
// of the selection.
#pragma once

#include "editors/motif/moteditcmd.h"
#include "elements/rectd.h"

class CMotPly;
class CPly;

// Length of the stitches a manual polyline is divided into, mm.
const double kMotManualStitch = 2.25;

// Base of the stitch commands: the selection handles are hidden and the tool's button pressed for
// the command's life.
class CMotEditCmd3 : public CMotEditCmd
{
    DECLARE_DYNAMIC(CMotEditCmd3)
public:
    CMotEditCmd3(int mode, HWND window, MotifDoc* doc);
    ~CMotEditCmd3() override;

    // The base results as 0 or 1.
    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonUp(int flags, CPointD& point) override;
    int OnLButtonDblClk(int flags, CPointD& point) override;
    int OnRButtonDown(int flags, CPointD& point) override;
    int OnKeyDown(int key, int repeat, int keyFlags) override;

    CMotPly* m_pPreview; // the rubber polyline, held in the stitch list
};

// Inserts stitches into the first selected polyline after its current stitch m_nKnot: a press on
// a stitch of that polyline makes it the current one, a press elsewhere inserts a stitch there.
// Enter or a double click ends it (the window then installs the stitch selection tool).
class CMotEditCmd3InsertSti : public CMotEditCmd3
{
    DECLARE_DYNAMIC(CMotEditCmd3InsertSti)
public:
    // Knot mode on; acts at once, without a first press.
    CMotEditCmd3InsertSti(int mode, HWND window, MotifDoc* doc, int knot);
    // Knot mode off; the window fits the canvas to the content.
    ~CMotEditCmd3InsertSti() override;

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnRButtonDown(int flags, CPointD& point) override;
    // 1 only for Enter; every other key is consumed.
    int OnKeyDown(int key, int repeat, int keyFlags) override;

    int m_nKnot; // the current stitch, -1 for none
};

// Draws a new stitch polyline: each press adds the point, divided from the last one into stitches
// of 2.25 mm; a double click or Enter finishes it in the palette's first pure red.
class CMotEditCmd3ManualSti : public CMotEditCmd3
{
    DECLARE_DYNAMIC(CMotEditCmd3ManualSti)
public:
    // Deselects everything.
    CMotEditCmd3ManualSti(int mode, HWND window, MotifDoc* doc);

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonDblClk(int flags, CPointD& point) override;
    // Enter finishes as a double click; other keys pass.
    int OnKeyDown(int key, int repeat, int keyFlags) override;
};

// A tool without behaviour of its own.
class CMotEditCmd4 : public CMotEditCmd
{
    DECLARE_DYNAMIC(CMotEditCmd4)
public:
    CMotEditCmd4(int mode, HWND window, MotifDoc* doc);

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonUp(int flags, CPointD& point) override;
    int OnLButtonDblClk(int flags, CPointD& point) override;
    int OnRButtonDown(int flags, CPointD& point) override;
    int OnKeyDown(int key, int repeat, int keyFlags) override;
};

// Base of the selection tools: a drag beyond the drag threshold draws a dotted rubber band; the
// release goes on to the subclass (1) when the motif has elements.
class CMotEditCmd5 : public CMotEditCmd
{
    DECLARE_DYNAMIC(CMotEditCmd5)
public:
    CMotEditCmd5(int mode, HWND window, MotifDoc* doc);
    ~CMotEditCmd5() override;

    int OnMouseMove(int flags, CPointD& point) override;
    int OnLButtonDown(int flags, CPointD& point) override;
    int OnLButtonUp(int flags, CPointD& point) override;
    // 1 unless a band exists.
    int OnRButtonDown(int flags, CPointD& point) override;
    // The selection's size (100 and 100 in percent mode); empty, disabled boxes without one.
    void ShowSelectionSize() override;

    CPly* m_pBand; // the rubber band, held in the stitch list

protected:
    // The band's rectangle: the press point and the pointer, normalised.
    CRectD BandRect(const CPointD& point) const;
    // Drops the band pointer when the band is no longer in the stitch list.
    void ForgetLostBand();
};

// Selects whole polylines by click (Ctrl toggles, Shift or Ctrl adds) or by a band around them.
class CMotEditCmd5SelectEle : public CMotEditCmd5
{
    DECLARE_DYNAMIC(CMotEditCmd5SelectEle)
public:
    // Clears every knot mark.
    CMotEditCmd5SelectEle(int mode, HWND window, MotifDoc* doc);

    int OnLButtonUp(int flags, CPointD& point) override;
};

// Selects stitches of the first selected polyline by click or band, steps through them with the
// arrow keys and offers the stitch popup menu.
class CMotEditCmd5SelectSti : public CMotEditCmd5
{
    DECLARE_DYNAMIC(CMotEditCmd5SelectSti)
public:
    // Knot mode on.
    CMotEditCmd5SelectSti(int mode, HWND window, MotifDoc* doc);
    // Knot mode off, every knot mark cleared.
    ~CMotEditCmd5SelectSti() override;

    int OnLButtonUp(int flags, CPointD& point) override;
    // The stitch popup menu when stitches of a polyline are marked; 1 (the window's own menu)
    // otherwise.
    int OnRButtonDown(int flags, CPointD& point) override;
    // The arrow keys move the single marked stitch along the polyline.
    int OnKeyDown(int key, int repeat, int keyFlags) override;
};
