// The embroidery hoops of machine makers that the hoop size dialog lists: 42 entries built into
// the program, each with the string ids of its maker, model and hoop name (kHoopEmptyCell: none),
// its size as text and its width and height in millimetres.
#pragma once

constexpr int kHoopCount = 42;
constexpr unsigned kHoopEmptyCell = 15600;

struct HoopSize {
    unsigned maker;
    unsigned model;
    char size[40];
    unsigned hoop;
    float width; // mm
    float height;
};

// The column titles' string ids: maker, model, size, hoop.
extern const unsigned kHoopColumnTitles[4];
// Entries 1 to 42 are kHoopSizes[0] to kHoopSizes[41].
extern const HoopSize kHoopSizes[kHoopCount];
