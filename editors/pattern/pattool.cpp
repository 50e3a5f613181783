#include "editors/pattern/pattool.h"

#include "editors/library/patternlibdlg.h"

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
    // The editor's place: the library stands in for it until the editor is built.
    patternLibraryOpen();
}

void patReleaseImage(HANDLE image, int entryKind)
{
    if (image == nullptr)
        return;
    if (entryKind == 10)
        ::DestroyIcon((HICON)image);
    else
        ::DeleteObject(image);
}
