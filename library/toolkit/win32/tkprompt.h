// The toolkit's message boxes and beeps. They go through hooks so that tests see what would be
// shown and answer for the user; without a hook the platform's MessageBoxA and MessageBeep run.
#pragma once

#include "library/toolkit/win32/toolkit.h"

typedef int (*ToolkitMessageBoxFn)(HWND owner, const char* text, const char* caption, UINT type);
typedef void (*ToolkitBeepFn)(UINT type);

// Each setter returns the previous hook (null: the platform's).
ToolkitMessageBoxFn toolkitSetMessageBoxHook(ToolkitMessageBoxFn hook);
ToolkitBeepFn toolkitSetBeepHook(ToolkitBeepFn hook);

int toolkitMessageBox(HWND owner, const char* text, const char* caption, UINT type);
void toolkitBeep(UINT type);
