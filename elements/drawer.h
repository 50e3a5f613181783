// CDrawer: the renderer interface through which design objects draw themselves
// (double dispatch: an element's Draw, DrawTransformed or DrawRange calls the
// renderer operation of its own class, passing itself). This base draws nothing:
// every drawing operation answers false, the pen operations -1 and SetDC null.
// The real renderers (the design view's, the overview's, the previews') derive
// from it in the application and add the device-context work and the mapping.
//
// State: the current colour index, the 256-entry colour table (filled by the
// owner), the show-marks switch, the owner view and the target DC. The renderer
// owns none of them but its own table.
#pragma once

#include "platform/mfc/afx.h"

class CElement;
class CElePoint;
class CRectD;
class CPly;
class CPlygon;
class CCurve;
class CClsCurve;
class CArc;
class CEllipse;
class CEleGroup;
class CCompound;
class CDudGl;
class CStitch;
class CEleCharGrp;
class CEleChar;
class CDC;
class CZuvoView;

class CDrawer : public CObject
{
public:
    CDrawer();
    ~CDrawer() override = default;

    // Pushes a pen state (raster operation, colour, object whose colour and style are
    // used or null, width, style, three further values; -1 and -2 mean the defaults).
    virtual int PushPen(int rop, int color, CElement* object, int width, int style, int extra1, int extra2,
                        int extra3);
    virtual int PopPen(int unused);
    // Makes dc the drawing target; answers the previous one (this base stores nothing).
    virtual CDC* SetDC(CDC* dc);
    // Two places no renderer uses.
    virtual void* Reserved1(void*, void*) { return NULL; }
    virtual BOOL Reserved2(void*) { return FALSE; }

    virtual BOOL DrawPoint(CElePoint* point);
    virtual BOOL DrawRect(CRectD* rect);
    virtual BOOL DrawPlyRange(CPly* ply, double start, double span);
    virtual BOOL DrawPly(CPly* ply, CDudGl* gl);
    virtual BOOL DrawPolygonRange(CPlygon* polygon, double start, double span);
    virtual BOOL DrawPolygon(CPlygon* polygon, CDudGl* gl);
    // The generated points of a curve over a knot-parameter range, and all of them.
    virtual BOOL DrawCurveRange(CCurve* curve, double start, double span);
    virtual BOOL DrawCurve(CCurve* curve);
    virtual BOOL DrawClosedCurveRange(CClsCurve* curve, double start, double span);
    virtual BOOL DrawClosedCurve(CClsCurve* curve);
    virtual BOOL DrawEllipse(CEllipse* ellipse);
    // The whole arc (range drawing of an arc draws all of it).
    virtual BOOL DrawArcRange(CArc* arc, double start, double span);
    virtual BOOL DrawArc(CArc* arc);
    // Every member of a group (transformed when gl is given) and the group's marks.
    virtual BOOL DrawGroup(CEleGroup* group, CDudGl* gl);
    // A lettering: every character of it (each through its own Draw) and the lettering's marks.
    virtual BOOL DrawLettering(CEleCharGrp* lettering);
    virtual BOOL DrawCompoundRange(CCompound* compound, double start, double span);
    // The part of a stitch object over a parameter range, and one whole stitch object (needle
    // points, markers, entry and exit points; drawn as selected when its draw-selected mark is set).
    virtual BOOL DrawStitchRange(CStitch* stitch, double start, double span);
    virtual BOOL DrawStitch(CStitch* stitch);
    // The four edit handles of a character, placed through gl.
    virtual BOOL DrawCharHandles(CEleChar* character, CDudGl* gl);

    void SetShowMarks(int on) { m_nShowMarks = on != 0 ? 1 : 0; }
    void SetColorIndex(int index) { m_nColorIndex = (BYTE)index; }
    int GetColorIndex() const { return m_nColorIndex; }

    BYTE m_nColorIndex;
    COLORREF m_colorTable[256]; // colour of every colour index, filled by the owner
    int m_nShowMarks;           // 1: selection marks, handles, arrows and stitch marks are drawn
    CZuvoView* m_pOwnerView;    // the view whose display words and handle table are used; null for previews
    // The device context every operation draws on; null in this base, where elements that select
    // pens of their own (a character's outline) do no pen work.
    CDC* m_pDC;
};
