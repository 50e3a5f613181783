// Message boxes and beeps of the toolkit's windows. They go through seams so that tests answer the
// questions and count the beeps; by default MessageBoxA and MessageBeep.
#pragma once

#include "library/toolkit/win32/toolkit.h"

typedef int (*ToolkitMessageBoxFn)(HWND owner, const char* text, const char* caption, UINT type);
typedef BOOL (*ToolkitBeepFn)(UINT type);

// The answer of the message box (a null caption gives the default one).
int toolkitMessageBox(HWND owner, const char* text, const char* caption, UINT type);
void toolkitBeep(UINT type);
// Each setter returns the previous function; null restores the default.
ToolkitMessageBoxFn toolkitSetMessageBox(ToolkitMessageBoxFn fn);
ToolkitBeepFn toolkitSetBeep(ToolkitBeepFn fn);
