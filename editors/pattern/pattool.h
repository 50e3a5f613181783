// The main frame's pattern tool: it opens the Pattern Library or the Pattern Editor, as the
// editor-requested flag says (the library's Editor button sets it; closing either dialog clears it).
#pragma once

#include <windows.h>

void patToolOpen();
// 1 makes the pattern tool open the Pattern Editor, 0 the Pattern Library (0 at start).
int patToolEditorRequested();
void patToolSetEditorRequested(int requested);

// How the program releases a pattern's preview image: an icon for a folder entry (kind 10), else
// a bitmap. Installed with fillPatternSetImageRelease at start-up.
void patReleaseImage(HANDLE image, int entryKind);
