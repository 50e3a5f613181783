// The element type list of the outline export: one CDudEleType record per element of an element
// list, depth first, so that a writer walking the element list can tell each element's shape
// without asking its class again. One list per process, made before an export and freed after it.
#pragma once

#include "elements/dudlist.h"

// Type codes of the records.
enum {
    ELETYPE_PLY = 0,
    ELETYPE_PLYGON = 1,
    ELETYPE_CURVE = 2,
    ELETYPE_CLSCURVE = 3,
    ELETYPE_ARC = 4,
    ELETYPE_ELLIPSE = 5,
    ELETYPE_GROUP = 6,
};

class CDudEleType : public CObject
{
    DECLARE_DYNAMIC(CDudEleType)
public:
    explicit CDudEleType(int type) : m_nType(type) {}
    int GetType() const { return m_nType; }

private:
    int m_nType;
};

// The type code of an element: ELETYPE_GROUP for a CEleGroup or a class derived from it, else the
// first of CClsCurve, CCurve, CPlygon, CArc, CPly, CEllipse that it is a kind of; -1 for any other
// object (a point, a rectangle) and for null. An element gets a record exactly when this is not -1.
int eleTypeOf(const CObject* element);
// Appends to the process-wide list (made on first use) one record per element of the list in
// order, a group's record before those of its members. A null list appends nothing.
void eleTypeCollect(CDudList* elements);
// The process-wide list, null when none was made.
CDudList* eleTypeGetList();
// Deletes every record and the list, and forgets it.
void eleTypeFreeList();
