// The toolkit's message boxes and beeps through their hooks.
#include "library/toolkit/win32/tkprompt.h"

namespace
{
// Null stands for the platform's function. A setter may therefore return null, and passing that
// back restores the default.
ToolkitMessageBoxFn gMessageBox = nullptr;
ToolkitBeepFn gBeep = nullptr;
} // namespace

ToolkitMessageBoxFn toolkitSetMessageBoxHook(ToolkitMessageBoxFn hook)
{
    ToolkitMessageBoxFn previous = gMessageBox;
    gMessageBox = hook;
    return previous;
}

ToolkitBeepFn toolkitSetBeepHook(ToolkitBeepFn hook)
{
    ToolkitBeepFn previous = gBeep;
    gBeep = hook;
    return previous;
}

int toolkitMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // The hook's result becomes the user's answer, so it has to be a value that MessageBoxA could
    // return, such as IDOK.
    if (gMessageBox)
        return gMessageBox(owner, text, caption, type);
    return MessageBoxA(owner, text, caption, type);
}

void toolkitBeep(UINT type)
{
    if (gBeep)
        gBeep(type);
    else
        MessageBeep(type);
}
