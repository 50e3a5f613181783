// The fill-pattern editor as the stitch commands reach it. The editor's dialog is not part of the
// program yet: until it is, the pattern the editor shows is the one patEditorSetPattern gave (none
// at first), and opening the editor is only counted.
#pragma once

class CFillPattern;

// A new copy of the editor's pattern, the caller's; null, after a beep and the reason in the
// status bar, when the editor shows none.
CFillPattern* patEditorGetFillPattern();
// Opens the editor, or brings it to the front.
void patEditorOpen();

// The pattern the editor shows (copied; null: none), and how often it was opened.
void patEditorSetPattern(const CFillPattern* pattern);
int patEditorOpenCount();
