// Enhanced metafiles into artwork: the platform converts the enhanced metafile to Windows metafile
// bytes, which the portable import (artwork/artmetafile.h) reads into a new design. The design is
// the caller's (artDesignFree).
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

// Reads the enhanced metafile of the path and imports it. 0 with the new design; 1 when the file is
// no enhanced metafile, the conversion fails or memory is short; else the result of
// artImportMetafileBits. The out design is null unless 0 is returned.
int32_t artImportEnhMetafile(const char* path, ArtDesign** design, int32_t keepOrientation);
