/*
 * Holds two variables for the whole process, the document-opening flag and the beep listener,
 * which are changed through their setters alone. The other functions keep no state. They report
 * failure by their result or by an empty rectangle.
 */
#include "Zuvo/services/helpers.h"

#include "platform/mfc/afx.h"

#include <cstring>

namespace
{
int openingDocument = 0;
AppBeepListener beepListener = NULL;
} // namespace

void appSetOpeningDocument(int flag)
{
    openingDocument = flag != 0 ? 1 : 0;
}

int appIsOpeningDocument()
{
    return openingDocument;
}

int appProgramFilePath(const char* fileName, char* buffer, size_t size)
{
    if (buffer == NULL || size == 0)
        return -1;
    buffer[0] = 0;
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof program);
    // A length equal to the buffer size means the path was cut, so it counts as unknown.
    if (fileName == NULL || length == 0 || length >= sizeof program)
        return -1;
    char* slash = strrchr(program, '\\');
    if (slash == NULL)
        return -1;
    slash[1] = 0;
    // With >= the terminator still has its byte: 10 characters need a size of 11.
    if (strlen(program) + strlen(fileName) >= size)
        return -1;
    strcpy(buffer, program);
    strcat(buffer, fileName);
    return 0;
}

void GetDlgItemClientRect(HWND dialog, int id, RECT* rect)
{
    if (rect == NULL)
        return;
    SetRectEmpty(rect);
    HWND item = GetDlgItem(dialog, id);
    if (dialog == NULL || item == NULL)
        return;
    GetWindowRect(item, rect);
    // The rectangle is passed as its two corner points, hence the 2.
    MapWindowPoints(NULL, dialog, (POINT*)rect, 2);
}

AppBeepListener appSetBeepListener(AppBeepListener listener)
{
    AppBeepListener previous = beepListener;
    beepListener = listener;
    return previous;
}

void appMessageBeep(UINT type)
{
    if (beepListener != NULL)
        beepListener(type);
    else
        MessageBeep(type);
}

bool IsObjectOfClass(const CObject* object, const char* className)
{
    CRuntimeClass* cls = CRuntimeClass::FromName(className);
    return object != NULL && cls != NULL && object->IsKindOf(cls);
}
