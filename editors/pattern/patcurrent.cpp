/*
 * Checks the needle lines in row order and stops at the first unusable one, whose index stays in
 * the optional output.
 */
#include "editors/pattern/patcurrent.h"

#include "engine/records/path.h"
#include "engine/records/pattern.h"

int patValidateNeedleLines(const PatternRecord* lines, int* row)
{
    if (row != nullptr)
        *row = -1;
    if (lines == nullptr || lines->rows == nullptr)
        return 0;
    int count = lines->rowCount;
    if (count < 1)
        return 0;
    float width = lines->width;
    for (int i = 0; i < count; i++) {
        if (row != nullptr)
            *row = i;
        const Path* r = lines->rows[i];
        if (r == nullptr || r->points == nullptr || r->count <= 2)
            return 0;
        for (int j = 1; j < r->count; j++) {
            // The 0.5 gap is waived only between the left end point and the first needle: 0, 0.25,
            // 1 passes, while 0, 1, 1.25 fails at j = 2.
            float a = r->points[j - 1].x, b = r->points[j].x;
            // Written so that a NaN fails every test.
            if (!(a < b) || !(a >= 0) || !(b <= width) || (!(b - a >= 0.5f) && j != 1))
                return 0;
        }
    }
    return 1;
}
