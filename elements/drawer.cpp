#include "elements/drawer.h"

#include <cstring>

CDrawer::CDrawer() : m_nColorIndex(0)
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
