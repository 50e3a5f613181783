// Nearest-parameter search on an element's parameter boxes: refines the boxes by
// halving their parameter spans until the one nearest to the point is tiny.
#pragma once

#include "elements/rectd.h"

// An element and a list of its CSepBox parameter boxes.
struct CBoxSearch {
    CElement* m_pElement;
    CDudList* m_pBoxes;
};

class CParamFinder
{
public:
    // Answers the parameter of the element's point nearest to p through *value: -1.0 (and false)
    // when there is no element or no box to search.
    // Deletes the boxes of the record's list and the list (the record stays the caller's).
    BOOL FindNearestParam(CPointD p, CBoxSearch* search, double* value);
};
