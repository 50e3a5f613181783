// The program's current fill pattern, as far as the stitch objects need it today: the check that a
// pattern's needle lines can be sewn.
#pragma once

struct PatternRecord;

// 1 when every needle line holds needles (more than its two end points) whose x values increase,
// lie within 0..the record's width and, after the first needle, are at least 0.5 engine units
// (0.05 mm) apart; else 0. *row (optional) gets the line being checked, or -1 without lines.
int patValidateNeedleLines(const PatternRecord* lines, int* row = nullptr);
