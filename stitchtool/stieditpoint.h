// The stitch editing view's entry and exit point window: a floating window that shows the current
// row's stitch object enlarged (its needle points, the design frame, the entry mark in green and
// the exit mark in red, dotted lines from the previous object's exit and to the next object's
// entry). A click on a mark picks it up and the next click puts it down: the row's pending copy
// takes the new point for the next Apply. Two clicks elsewhere mark a rectangle to zoom to. The
// part of the design shown is the visible area V on the row's thumbnail.
//
// Arithmetic (mapping, zoom, scrolling, V): interfacetool/core/stiedit.h.
#pragma once

#include "elements/pointd.h"
#include "interfacetool/core/stiedit.h"
#include "platform/mfc/afxext.h"
#include "platform/mfc/afxwin.h"

class CDudList;
class CRectD;
class CViewStiEdit;
struct StiEditRow;

class CStiEditPointFrame;

// The canvas: a child with both scroll bars whose messages the window handles first.
class CStiEditPointCanvas : public CWnd
{
public:
    CStiEditPointFrame* m_pFrame = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CStiEditPointFrame : public CWnd
{
public:
    CStiEditPointFrame(CViewStiEdit* owner, CDudList* stitches);
    ~CStiEditPointFrame() override;

    void SetCurrentRow(StiEditRow* row);
    StiEditRow* GetCurrentRow() const { return m_pRow; }
    void SetStitchList(CDudList* list) { m_pStitches = list; }
    void InvalidateCanvas();
    // The design (size in millimetres, the frame drawn) for a new view: zoom 1, extent unknown.
    void SetDesign(double width, double height, CRectD* frame, CPointD start, CPointD end);
    // Mouse input on the canvas at a client position (also what tests drive).
    void CanvasLButtonDown(CPoint client);
    void CanvasMouseMove(CPoint client);
    void CanvasRButtonDown();
    // Scrolling the canvas (SB_HORZ or SB_VERT, a scroll code, the 32-bit thumb position).
    void CanvasScroll(int bar, int code, int thumb);
    CPoint MappedEntry() { return mapped(m_entry); }
    CPoint MappedExit() { return mapped(m_exit); }
    CPoint ScrollPosition();
    void ZoomTo(PixRect r);

    CWnd* Canvas() { return &m_canvas; }
    const PointView& View() const { return m_view; }
    int DragState() const { return m_nDrag; }
    CPointD EntryPoint() const { return m_entry; }
    CPointD ExitPoint() const { return m_exit; }
    CPointD PreviousExit() const { return m_prevExit; }
    CPointD NextEntry() const { return m_nextEntry; }

    // What the canvas does with its messages before its own procedure: true when answered.
    bool CanvasMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void showRow(StiEditRow* row);
    void setScrollBars(bool keepPositions);
    void updateVisibleArea();
    void paintCanvas();
    void canvasClient(int* w, int* h);
    CPoint mapped(CPointD p);
    bool onCanvasSetCursor();

    CStiEditPointCanvas m_canvas;
    CViewStiEdit* m_pOwner;
    CStatusBar m_statusBar;
    StiEditRow* m_pRow;
    CDudList* m_pStitches;
    CRectD* m_pFrame;
    PointView m_view;
    bool m_bExtentKnown;
    int m_nDrag; // 0 idle, 1 entry, 2 exit, 3 zoom rectangle
    CPointD m_entry, m_exit;
    CPoint m_entryDrag, m_exitDrag;
    CPointD m_prevExit, m_nextEntry;
    CPointD m_start, m_end; // the design's start and end markers
    PixRect m_zoomRect;
};
