// CIntersect: the crossings found between two design elements, as a list of
// CIntersectPoint records ordered along the first element (by parameter on it).
// Elements cross through their parameter boxes, split until tiny; curves cross as
// the polyline of their generated points and compounds piece by piece. The
// rectangle's line crossing fills the same records.
#pragma once

#include "elements/rectd.h"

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

    // Finds where a and b cross: true with the records in m_pResults, ordered along a.
    bool Compute(CElement* a, CElement* b);

    // A new list of the same boxes by decreasing diagonal (earlier first among equals).
    static CDudList* SortedByDiagonal(CDudList* boxes);
    // Inserts the box before the first smaller one; true when the list then holds more than 700 boxes.
    static bool InsertByDiagonal(CDudList* list, CSepBox* box);
    // Orders the records by increasing parameter on the second element.
    void SortByParamB();
    // Exchanges the two elements and the two parameters of every record.
    void SwapElements();

    CDudList* m_pResults; // CIntersectPoint records, owned; null when there is none
    CElement* m_pFirst;   // not owned
    CElement* m_pSecond;  // not owned

private:
    // Compounds and curves: 1 or 0 when they decide the answer, -1 when neither is one.
    int computeSpecial(CElement* a, CElement* b);
    // Takes over the other's result list.
    void takeResults(CIntersect* other);
};
