/*
 * Gives each renderer operation an inert default, so a derived renderer need override just the
 * ones it supports and a plain CDrawer can stand in where no output is wanted. The operations
 * neither look at their arguments nor change the object's state, which the constructor alone sets
 * up here.
 */
#include "elements/drawer.h"

#include <cstring>

// Marks start switched on. The colour table is zeroed, so each index means black (COLORREF 0)
// until the owner fills it.
CDrawer::CDrawer() : m_nColorIndex(0), m_nShowMarks(1), m_pOwnerView(NULL), m_pDC(NULL)
{
    std::memset(m_colorTable, 0, sizeof(m_colorTable));
}

int CDrawer::PushPen(int, int, CElement*, int, int, int, int, int)
{
    return -1;
}
int CDrawer::PopPen(int)
{
    return -1;
}
// The argument is dropped, so m_pDC stays null even after a call.
CDC* CDrawer::SetDC(CDC*)
{
    return NULL;
}
BOOL CDrawer::DrawPoint(CElePoint*)
{
    return FALSE;
}
BOOL CDrawer::DrawRect(CRectD*)
{
    return FALSE;
}
BOOL CDrawer::DrawPlyRange(CPly*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawPly(CPly*, CDudGl*)
{
    return FALSE;
}
BOOL CDrawer::DrawPolygonRange(CPlygon*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawPolygon(CPlygon*, CDudGl*)
{
    return FALSE;
}
BOOL CDrawer::DrawCurveRange(CCurve*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawCurve(CCurve*)
{
    return FALSE;
}
BOOL CDrawer::DrawClosedCurveRange(CClsCurve*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawClosedCurve(CClsCurve*)
{
    return FALSE;
}
BOOL CDrawer::DrawEllipse(CEllipse*)
{
    return FALSE;
}
BOOL CDrawer::DrawArcRange(CArc*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawArc(CArc*)
{
    return FALSE;
}
BOOL CDrawer::DrawGroup(CEleGroup*, CDudGl*)
{
    return FALSE;
}
BOOL CDrawer::DrawCompoundRange(CCompound*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawStitchRange(CStitch*, double, double)
{
    return FALSE;
}
BOOL CDrawer::DrawStitch(CStitch*)
{
    return FALSE;
}
BOOL CDrawer::DrawLettering(CEleCharGrp*)
{
    return FALSE;
}
BOOL CDrawer::DrawCharHandles(CEleChar*, CDudGl*)
{
    return FALSE;
}
