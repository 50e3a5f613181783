// Wine side of the path-aware file layer (platform/pathfile.h).
//
// A winelib program calls pathfileWin32Install() once at start-up, before any file is opened
// by name: from then on the file layer maps a Windows path ("Z:\home\ann\rose.dud",
// "C:\users\ann\a.dud") to its Unix name through Wine. The call is explicit because a
// static-library initializer that nothing references would be dropped by the linker.
#pragma once

// Installs the Wine path mapper into the file layer. Safe to call more than once.
void pathfileWin32Install();

// Unix name of a Windows path through Wine, malloc'd (caller frees); null when Wine cannot
// map it. A "Z:" path that Wine cannot map (a missing parent folder) falls back to the
// native mapping, since Z: is the Unix root.
char* pathfileWin32Map(const char* path);
