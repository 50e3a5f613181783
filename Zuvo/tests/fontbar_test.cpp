// The embroidery fonts of the Font folder in the lettering tool's option bar: the program installs
// the font libraries behind the bar's lists and their previews when it starts.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/tests/shell_fixture.h"
#include "engine/records/path.h"
#include "interfacetool/fontcombo.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/optbar.h"
#include "library/tests/testfonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> listed(CComboBox& combo)
{
    std::vector<std::string> names;
    for (int i = 0; i < combo.GetCount(); i++) {
        CString name;
        combo.GetLBText(i, name);
        names.push_back((LPCSTR)name);
    }
    return names;
}

// Pixels of the picture that are not white.
int inkOf(CBitmap& picture)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, picture.m_hObject);
    int ink = 0;
    for (int y = 0; y < CFontPreviewWnd::kHeight; y++)
        for (int x = 0; x < CFontPreviewWnd::kWidth; x++)
            ink += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    return ink;
}
} // namespace

TEST_F(StartedAppTest, TheLetteringBarListsAndPreviewsTheFontFolderLibraries)
{
    std::string folder = win("Font") + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    ASSERT_EQ(testFontWriteOutline((folder + "Outline.qfl").c_str()), 0);
    ASSERT_EQ(testFontWriteStroke((folder + "Stroke.qfl").c_str()), 0);
    ASSERT_EQ(pathSetFontFolder(folder.c_str()), 0);

    ASSERT_TRUE(main->ShowOptionBar(ID_TOOL_LETTERING));
    ASSERT_NE(main->m_pOptionBar, nullptr);
    ASSERT_TRUE(main->m_pOptionBar->IsKindOf(RUNTIME_CLASS(COptBarFont)));
    COptBarFont* bar = (COptBarFont*)main->m_pOptionBar;
    EXPECT_EQ(listed(bar->m_libCombo2), std::vector<std::string>{"Outline"});
    EXPECT_EQ(listed(bar->m_libCombo1), std::vector<std::string>{"Stroke"});

    for (CFontLibComboBox* list : {&bar->m_libCombo2, &bar->m_libCombo1}) {
        list->ShowPreviewOf(0);
        EXPECT_FALSE(list->m_preview.m_bShowText);
        EXPECT_GT(inkOf(list->m_preview.m_picture), 0) << "the letters drawn";
    }

    // A glyph reaches the bar as the paths of its strokes: "H" of the outline font has its left bar
    // and crossbar in one stroke and its right bar in another.
    ASSERT_TRUE(fontLibOps()->fontOpenCurrent("Outline", 1));
    int count = 0;
    Path** paths = fontLibOps()->fontGetGlyph('H', &count);
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(paths[0]->count, 4);
    fontFreeGlyphPaths(paths, count);
    EXPECT_EQ(fontLibOps()->fontGetGlyph('Z', &count), nullptr) << "not in the character table";
    EXPECT_EQ(count, 0);
    fontLibOps()->fontCloseCurrent();
    EXPECT_EQ(fontLibOps()->fontGetGlyph('H', &count), nullptr);
}
