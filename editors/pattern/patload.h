// Loading pattern files, and the current fill pattern, motif and emblem that the program loads at
// start-up from the "Pattern", "Motif" and "Emblem" data-folder entries and frees at exit.
#pragma once

class CFillPattern;

// A new pattern from a ".pat" file or from an older file holding the class library's archive form
// of a pattern; its elements are the pattern editor's classes. An archive-form file is rewritten in
// place as a ".pat" file (the pattern is returned even when that fails). Null when the file is
// neither.
CFillPattern* patLoadFillPatternFile(const char* path);
// Makes the file that the "Pattern" entry names the current fill pattern (none when it names no
// readable pattern file).
void patLoadCurrentFillPattern();

// The current fill pattern, motif and emblem from their entries, in that order; 0.
int editorsLoadStartupDefaults();
// Frees the three; 0.
int editorsFreeStartupDefaults();
