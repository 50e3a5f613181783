// The cursors of the toolkit's resource library, which its windows load by these ids from the
// instance they are given.
#pragma once

enum : int {
    kTkCursorItem = 7101,     // the item browser's tiles
    kTkCursorButton = 10011,  // the control panels' buttons and the stitch browser's tiles
    kTkCursorDrag = 10012,    // a drag over a window that takes the drop
    kTkCursorNoDrop = 10013,  // and over one that does not
    kTkCursorFrame = 10014,   // the file manager's frame
    kTkCursorPreview = 10015, // the library manager's preview
};
