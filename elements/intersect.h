// CIntersect: the crossings found between two design elements, as a list of
// CIntersectPoint records ordered along the first element. The rectangle's line
// crossing fills it here; the general element-by-element computation builds on
// the same records.
#pragma once

#include "elements/element.h"

// One crossing (or, for a line along a rectangle's edge, one overlap).
class CIntersectPoint : public CObject
{
public:
    CIntersectPoint() = default;
    CPointD m_point;      // the crossing point
    double m_dParamA = 0; // parameter on the first element
    double m_dParamB = 0; // parameter on the second element
    BYTE m_bOverlap = 0;  // 1 for an overlap along an edge, else 0
    double m_dSpanA = 0;  // parameter span on the first element an overlap or crossing covers
    double m_dSpanB = 0;  // parameter span on the second element of an overlap
};

class CIntersect : public CObject
{
    DECLARE_SERIAL(CIntersect)
public:
    CIntersect();
    ~CIntersect() override;
    // Forgets both elements and deletes the records and their list.
    void Clear();

    CDudList* m_pResults; // CIntersectPoint records, owned; null when there is none
    CElement* m_pFirst;   // not owned
    CElement* m_pSecond;  // not owned
};
