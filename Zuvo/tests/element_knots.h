// The knots of an outline as the tests compare them.
#pragma once

#include "elements/element.h"

#include <vector>

// The element's knots (none where it yields none), through the copy it hands out.
inline std::vector<CPointD> knotsOf(CElement* e)
{
    int n = 0;
    CPointD* knots = e->GetKnots(&n);
    std::vector<CPointD> out(knots, knots + (knots != NULL ? n : 0));
    delete[] knots;
    return out;
}
