// CViewDrawer: the renderer the design view holds as a member: its 256-entry colour table (of the
// CDrawer base), the device context it draws on, the view that owns it and the view's coordinate
// mapping. The drawing operations come with the renderer family; until then it draws nothing.
//
// It owns its mapping; the DC and the owner view are the view's.
#pragma once

#include "Zuvo/viewmapping.h"
#include "elements/drawer.h"

class CZuvoView;

class CViewDrawer : public CDrawer
{
public:
    CViewDrawer() : m_nShowMarks(1), m_pOwnerView(NULL), m_pDC(NULL) {}

    // Makes dc the drawing target; answers the previous one.
    CDC* SetDC(CDC* dc)
    {
        CDC* previous = m_pDC;
        m_pDC = dc;
        return previous;
    }
    void SetShowMarks(int on) { m_nShowMarks = on != 0; }

    int m_nShowMarks; // 1: selection marks, handles and knot squares are drawn
    CZuvoView* m_pOwnerView;
    CDC* m_pDC;
    CViewMapping m_mapping;
};
