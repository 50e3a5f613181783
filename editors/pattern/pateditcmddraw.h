// The drawing commands of the pattern editor's canvas: compound shapes of polyline and curve
// pieces (ID_TOOL_POLYLINE and ID_TOOL_CURVE choose the mode), arcs through three points, and the
// two-corner shapes: polygons of 3 to 8 corners (ID_TOOL_TRIANGLE to ID_TOOL_OCTAGON), ellipse,
// rectangle, circle and square. The command shows its rubber band in the pattern's temporary list;
// a finished shape becomes a pattern-editor element, appended in one undo step and selected. The
// tool stays for the next shape.
#pragma once

#include "Zuvo/res/toolids.h"
#include "editors/pattern/pateditcmd.h"
#include "editors/pattern/pateditgeom.h"

class CPatEditCompound;

// The texts of the canvas's context menu (menu 2240's submenu 1) from the string table; a string
// that does not load keeps the resource's text.
void patEditSetMenuTexts(HMENU menu);

class CPatEditCmd3DrawCompound : public CPatEditCmd3
{
    DECLARE_SERIAL(CPatEditCmd3DrawCompound)
public:
    CPatEditCmd3DrawCompound() = default;
    CPatEditCmd3DrawCompound(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);
    ~CPatEditCmd3DrawCompound() override;

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    int OnLButtonDblClk(UINT flags, const CPointD& point) override;
    int OnRButton(UINT flags, const CPointD& point) override;
    // Enter finishes, Backspace takes the last point back, F4 switches the next piece's kind.
    int OnKey(UINT virtualKey, UINT keyFlags) override;
    // The second text: the extra point's offset from the start of the current segment.
    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;

    // The kind the next piece gets: ID_TOOL_POLYLINE polyline or ID_TOOL_CURVE curve. SetDrawingMode makes
    // `mode` the next piece's kind (the canvas's answer to the tool bar while a shape is being drawn); the
    // dialog hears of a change through 1136 only from F4.
    int GetDrawingMode() const { return m_mode; }
    void SetDrawingMode(int mode);
    // Puts the finished temporary compound into the pattern as one element (undo step first).
    void CreateElements(CPatEditCompound* compound);

private:
    void Finish(const CPointD& point);
    void ForgetShape();

    int m_snap = 0;                         // 1 while the rubber band ends on the first point
    int m_mode = ID_TOOL_POLYLINE;          // the next piece's kind
    CPatEditCompound* m_compound = nullptr; // the shape being drawn, in the temporary list
};

class CPatEditCmd3DrawArc : public CPatEditCmd3
{
    DECLARE_SERIAL(CPatEditCmd3DrawArc)
public:
    CPatEditCmd3DrawArc() = default;
    CPatEditCmd3DrawArc(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    int OnKey(UINT virtualKey, UINT keyFlags) override;
    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;

    void CreateArc(const CPointD& start, const CPointD& middle, const CPointD& end);

private:
    CPointD m_second;
    CPointD m_third;
};

class CPatEditCmd3DrawBase : public CPatEditCmd3
{
    DECLARE_SERIAL(CPatEditCmd3DrawBase)
public:
    CPatEditCmd3DrawBase() = default;
    CPatEditCmd3DrawBase(int id, CPatEditDesignWnd* canvas, PatEditPattern* pattern);

    int OnLButtonDown(UINT flags, const CPointD& point) override;
    int OnMouseMove(UINT flags, const CPointD& point) override;
    int OnKey(UINT virtualKey, UINT keyFlags) override;
    int FormatStatus(const CPointD* point, const void* extra, CString& first, CString& second) override;

    void CreateElement(const CPointD& first, const CPointD& second, int ctrl);

private:
    CPointD m_second;
};
