// Machine files for the tests that open them: a DST file made from stitch steps.
#pragma once

#include "machine/mcodecdst.h"

#include <cstdint>
#include <utility>
#include <vector>

// A DST file of stitches by the given steps (engine units, y upward as the machine counts).
inline std::vector<uint8_t> dstFile(const std::vector<std::pair<int, int>>& steps)
{
    std::vector<uint8_t> file(kDstHeaderSize, ' ');
    for (auto [dx, dy] : steps) {
        uint8_t record[3];
        dstEncodeStep(DST_STITCH, dx, dy, record);
        file.insert(file.end(), record, record + 3);
    }
    file.insert(file.end(), {0, 0, DST_END});
    return file;
}
