// Library entries for patterns and motifs: the blocks in which the pattern and motif libraries, and
// design files, store an engine pattern or motif. For now only the accessor that the stitch kernels
// use: the row count of a compact pattern.
//
// No state; nothing is allocated.
#pragma once

#include "engine/records/block.h"

#include <cstdint>

// The pattern's row count (its signed 16-bit field, sign-extended); 0 for a null pattern.
int32_t blockPatternRowCount(const BlockPattern* pattern);
