// The portable side of the toolkit's ini file and of its file look-ups: the "x,y" panel positions,
// the ini file names tried for a program, and the folder of a path.
//
// Paths are Windows paths ("C:\zuvo\zuvo.exe"); a slash counts as a separator too. Every output is
// a buffer with its size; results that do not fit are cut and stay terminated.
#pragma once

#include <cstddef>

// Reads a panel position: skips to the first of "+-0123456789", takes a decimal integer, then the
// integer after the first comma (0 when there is no comma). Values beyond the int range are clamped.
// 1 when the text holds a number, else 0 with x = y = 0.
int toolkitParsePosition(const char* text, int* x, int* y);
// Writes a position as "%d,%d".
void toolkitFormatPosition(char* out, size_t size, int x, int y);

// The drive and folder of a path, with its closing separator ("C:\zuvo\" of "C:\zuvo\a.ini"; empty
// when the path names no folder).
void toolkitPathFolder(char* out, size_t size, const char* path);
// The ini file names of a program: its name with the extension "ini" ("zuvo.ini"), the same in the
// parent folder ("..\zuvo.ini") and beside the program ("C:\zuvo\zuvo.ini").
struct ToolkitIniNames {
    char current[260];
    char parent[264];
    char beside[520];
};
void toolkitIniNames(ToolkitIniNames* names, const char* programPath);
