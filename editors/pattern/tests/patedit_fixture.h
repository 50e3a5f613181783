// Test helpers shared by the pattern editor's tests: the element classes registered before any
// test runs, and needles put into and read from a pattern's rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editors/pattern/pateditpattern.h"
#include "elements/elementclasses.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "ornaments/patelements.h"

// Registers the element classes, the general ones and the editor's own (registering again is
// harmless).
struct PatEditRegistered {
    PatEditRegistered()
    {
        elementsRegisterClasses();
        patRegisterElementClasses();
    }
};
inline const PatEditRegistered patEditRegistered;

// Inserts a needle at engine x into a row and gives the row's needles at that x the flags.
inline void addNeedle(PatEditPattern* p, int row, float x, int flag = 0)
{
    PathPoint q{};
    q.x = x;
    ASSERT_EQ(1, patternInsertNeedle(p->m_pLines, q, row, 0));
    Path* r = p->m_pLines->rows[row];
    for (int k = 1; k < r->count - 1; k++)
        if (r->points[k].x == x)
            r->points[k].flags = (uint8_t)flag;
}

// The needles (engine x) of a row, its ends left out.
inline std::vector<float> needlesOf(const PatEditPattern& p, int row)
{
    std::vector<float> xs;
    const Path* r = p.m_pLines->rows[row];
    for (int k = 1; k < r->count - 1; k++)
        xs.push_back(r->points[k].x);
    return xs;
}
