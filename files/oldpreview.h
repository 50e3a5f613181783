// The reader of older design files that the program uses for previews, design information and
// opening: an older stitch file is read directly, an older packed design file is unpacked into a
// private work folder and the stitch file inside it read in turn (packed files nested in packed
// files up to a few levels). The reading is lenient: short reads leave zeros and go on, damaged
// links are traced and dropped, nodes without points are kept, no progress, no message boxes. The
// design is named after the file given.
//
// State: the body reader's trace hooks (files/oldbody.h). Work folders are removed before the call
// returns. One call at a time.
#pragma once

#include <cstddef>

struct DesignRecord;

// Results of oldFilePreviewRead besides those of the body reader (files/oldbody.h, 3 and up).
enum {
    kOldPreviewNoDesign = -1,
    kOldPreviewOpen = 1,   // the file cannot be opened for reading
    kOldPreviewHeader = 2, // neither tag, or a version above 200
    kOldPreviewNoName = 3, // packed file: the path has no base name (stitch file: end of file)
    kOldPreviewUnpack = 4, // packed file: unpacking failed, or packed too deep
};

// Reads the older file into the design: 0 when the design holds the file's design, named after the
// file (its base name, at most 14 characters); otherwise the design keeps its node and object
// lists, summary fields and name.
int oldFilePreviewRead(const char* path, DesignRecord* design);

// The work file for a packed file: folder, the path's base name and ".tmp". 0, or -1 with an
// empty buffer when the path has no base name or the result does not fit.
int oldFilePreviewTempPath(const char* path, const char* folder, char* buffer, size_t size);
