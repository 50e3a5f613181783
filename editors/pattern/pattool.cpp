/*
 * Keeps one program-wide flag that decides which of two dialogs patToolOpen shows, and releases
 * preview images according to their kind.
 */
#include "editors/pattern/pattool.h"

#include "editors/library/patternlibdlg.h"
#include "editors/pattern/pateditdlg.h"

namespace
{
int editorRequested = 0;
} // namespace

int patToolEditorRequested()
{
    return editorRequested;
}

void patToolSetEditorRequested(int requested)
{
    editorRequested = requested != 0;
}

void patToolOpen()
{
    if (editorRequested)
        patEditorOpen();
    else
        patternLibraryOpen();
}

void patReleaseImage(HANDLE image, int entryKind)
{
    if (image == nullptr)
        return;
    // Icons and bitmaps have different destroy functions, so the kind must match the handle.
    if (entryKind == 10)
        ::DestroyIcon((HICON)image);
    else
        ::DeleteObject(image);
}
