// Machine files for the tests that open them: DST files made from stitch steps.
#pragma once

#include "machine/mcodecdst.h"

#include <cstdint>
#include <utility>
#include <vector>

// A DST file of colour blocks, each of stitches by the given steps (engine units, y upward as the
// machine counts), with a colour change record between two blocks.
inline std::vector<uint8_t> dstFileOfBlocks(const std::vector<std::vector<std::pair<int, int>>>& blocks)
{
    std::vector<uint8_t> file(kDstHeaderSize, ' ');
    for (size_t b = 0; b < blocks.size(); b++) {
        uint8_t record[3];
        if (b > 0) {
            dstEncodeStep(DST_COLOR, 0, 0, record);
            file.insert(file.end(), record, record + 3);
        }
        for (auto [dx, dy] : blocks[b]) {
            dstEncodeStep(DST_STITCH, dx, dy, record);
            file.insert(file.end(), record, record + 3);
        }
    }
    file.insert(file.end(), {0, 0, DST_END});
    return file;
}

// A DST file of stitches by the given steps (engine units, y upward as the machine counts).
inline std::vector<uint8_t> dstFile(const std::vector<std::pair<int, int>>& steps)
{
    return dstFileOfBlocks({steps});
}
