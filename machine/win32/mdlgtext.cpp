// Texts and boxes of the machine dialogs.
#include "machine/win32/mdlgtext.h"
#include "machine/mdisk.h"

#include "Zuvo/stringload.h"

// Fills dialogs with texts from the string table and shows boxes through the disk layer's hook;
// mdlgBoxId loads its strings and passes them to mdlgBox.
void mdlgSetTexts(HWND dialog, const DialogText* texts, int count)
{
    for (int i = 0; i < count; ++i) {
        HWND window = texts[i].control == 0 ? dialog : GetDlgItem(dialog, texts[i].control);
        char text[256];
        if (window != NULL && LoadStringBuf(texts[i].string, text, sizeof text) > 0)
            SetWindowTextA(window, text);
    }
}

int mdlgBox(const char* text, const char* caption, UINT type)
{
    MdiskBoxFn hook = mdiskGetBoxHook();
    if (hook)
        return hook(text ? text : "", caption ? caption : "", type);
    // The low four bits of the type hold the button set, so an OK box with an icon flag still
    // counts as one.
    return (type & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

int mdlgBoxId(UINT textString, UINT captionString, UINT type)
{
    char text[256] = {};
    char caption[256] = {};
    if (textString != 0)
        LoadStringBuf(textString, text, sizeof text);
    if (captionString != 0)
        LoadStringBuf(captionString, caption, sizeof caption);
    return mdlgBox(text, caption, type);
}
