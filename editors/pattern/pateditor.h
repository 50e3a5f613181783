// The fill-pattern editor as the stitch commands reach it. The editor's dialog is not part of the
// program yet: until it is, opening the editor is only counted.
#pragma once

class CFillPattern;

// A new cleaned copy of the current fill pattern, the caller's; null, after a beep and the reason
// in the status bar, when there is none or it cannot be sewn.
CFillPattern* patEditorGetFillPattern();
// Opens the editor, or brings it to the front.
void patEditorOpen();
// How often the editor was opened.
int patEditorOpenCount();
