// The test fonts in a Font folder of the test's own, in the temporary folder, as the folder the
// program reads its embroidery fonts from; on request the program's font lists read it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "interfacetool/fontlibops.h"
#include "lettering/fontlib.h"
#include "lettering/fontlist.h"
#include "library/tests/testfonts.h"

namespace testfontfolder
{
inline std::string path;
inline bool listsSet = false;

inline int source(char* buffer)
{
    std::snprintf(buffer, kFontPathSize, "%s", path.c_str());
    return 0;
}
inline bool openFont(const char* name, int readOnly)
{
    char bare[kFontPathSize];
    std::snprintf(bare, sizeof bare, "%s", name);
    return fontOpenCurrent(bare, readOnly) != 0;
}
inline Path** noGlyph(int, int* count)
{
    *count = 0;
    return NULL;
}
inline const FontLibOps kLists = {fontFillCombo, openFont, noGlyph, fontCloseCurrent};
} // namespace testfontfolder

// The folder "<temp><name>_<process>\" written with the test fonts and made the font folder;
// with lists the font lists list and open its fonts.
inline void openTestFontFolder(const char* name, bool lists)
{
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
    testfontfolder::path = std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(testfontfolder::path.c_str(), NULL);
    ASSERT_EQ(testFontWriteFolder(testfontfolder::path.c_str()), 0);
    fontSetFolderSource(testfontfolder::source);
    testfontfolder::listsSet = lists;
    if (lists)
        fontLibSetOps(&testfontfolder::kLists);
}

// The program's own font lists and folder back; the fonts and the folder removed.
inline void closeTestFontFolder()
{
    if (testfontfolder::listsSet)
        fontLibSetOps(NULL);
    testfontfolder::listsSet = false;
    fontSetFolderSource(NULL);
    DeleteFileA((testfontfolder::path + "Outline.qfl").c_str());
    DeleteFileA((testfontfolder::path + "Stroke.qfl").c_str());
    RemoveDirectoryA(testfontfolder::path.c_str());
}
