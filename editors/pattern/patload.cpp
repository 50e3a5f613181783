#include "editors/pattern/patload.h"

#include "Zuvo/services/datafolders.h"
#include "ornaments/emblemcurrent.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patelements.h"
#include "stitches/patternio.h"

CFillPattern* patLoadFillPatternFile(const char* path)
{
    if (path == nullptr || path[0] == 0)
        return nullptr;
    if (CFillPattern* pattern = patternReadFile(path)) {
        pattern->SetElements(patConvertLoadedElements(pattern->TakeElements()));
        return pattern;
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return nullptr;
    CFillPattern* pattern = patReadArchive(&file);
    file.Close();
    if (pattern == nullptr)
        return nullptr;
    // Older files are rewritten as ".pat" files, so the next load reads them as such. The
    // writer replaces the file only when the new one is complete; when it fails the old file
    // stays and the pattern read from it is still good.
    patConvertForSave(pattern);
    patternWriteFile(pattern, path);
    return pattern;
}

void patLoadCurrentFillPattern()
{
    patFreeCurrentFillPattern();
    char path[260];
    pathGetPatternFolder(path);
    if (path[0] != 0)
        patSetCurrentFillPattern(patLoadFillPatternFile(path));
}

int editorsLoadStartupDefaults()
{
    patLoadCurrentFillPattern();
    motifLoadCurrent();
    emblemLoadCurrent();
    return 0;
}

int editorsFreeStartupDefaults()
{
    patFreeCurrentFillPattern();
    motifFreeCurrent();
    emblemFreeCurrent();
    return 0;
}
