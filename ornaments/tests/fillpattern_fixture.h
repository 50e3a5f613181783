// Test helper shared by the fill pattern's tests and the stitch objects' tests: a pattern built
// from plain numbers.
#pragma once

#include <cmath>
#include <initializer_list>

#include "engine/records/path.h"
#include "ornaments/fillpattern.h"

// A fill pattern w x h mm with rows `spacing` apart, each holding the needles (engine units)
// between its ends.
inline CFillPattern* patternOf(double w, double h, double spacing, std::initializer_list<float> needles)
{
    CFillPattern* p = new CFillPattern;
    p->m_dWidth = w;
    p->m_dHeight = h;
    p->m_dSpacing = spacing;
    int rows = (int)std::floor(h / spacing + 0.5);
    PatternRecord* lines = patternNew("t", 0, (float)(spacing * 10), (float)(w * 10), rows);
    for (int i = 0; i < rows; i++) {
        float y = (float)(i * spacing * 10);
        Path* row = pathNewWithCount((int)needles.size() + 2, 1005, 0);
        int j = 0;
        row->points[j++] = PathPoint{0, y, 0, 0};
        for (float x : needles)
            row->points[j++] = PathPoint{x, y, 0, 0};
        row->points[j++] = PathPoint{(float)(w * 10), y, 0, 0};
        pathFree(lines->rows[i]);
        lines->rows[i] = row;
    }
    p->SetNeedleLines(lines);
    return p;
}
