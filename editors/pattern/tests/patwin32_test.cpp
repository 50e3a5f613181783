/*
 * Runs the pattern editor's Windows side against real files, a real bitmap and real folder
 * listings. A static object registers the element classes before any test starts, and loading
 * files depends on that. The file tests work in a scratch folder that is the process's current
 * directory while they run, so the listing calls can take bare wildcards. The current directory,
 * the current pattern and the beep listener are shared by the whole process, so whatever changes
 * them puts them back or frees them.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "editors/pattern/filelist.h"
#include "editors/pattern/pateditor.h"
#include "editors/pattern/patgdidevice.h"
#include "editors/pattern/patload.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/compound.h"
#include "elements/elementclasses.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patelements.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "platform/mfc/afxcoll.h"
#include "platform/win32/pathfile_win32.h"
#include "stitches/patternio.h"

namespace
{
// The constructor runs during static initialisation, before gtest starts a test, so the tests need
// no registration step of their own.
struct Registered {
    Registered()
    {
        pathfileWin32Install();
        elementsRegisterClasses();
        patRegisterElementClasses();
    }
};
const Registered registered;

// A scratch folder, made current while the test runs.
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = makeScratchFolder("pattern");
        // The old directory has to be read before the switch, because TearDown returns to it.
        GetCurrentDirectoryA(sizeof previous, previous);
        SetCurrentDirectoryA(folder.c_str());
    }
    void TearDown() override
    {
        // Leave the folder before removing it: Windows does not delete a directory that is a
        // process's current one.
        SetCurrentDirectoryA(previous);
        removeScratchFolder(folder);
    }
    std::string path(const char* name) const { return folder + "\\" + name; }
    void touch(const char* name, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        // CREATE_ALWAYS with nothing written leaves an empty file. The handle is closed at once so
        // that the code under test can open the file.
        HANDLE h = CreateFileA(path(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, attributes, NULL);
        CloseHandle(h);
    }
    // The file holding the class library's archive form of the pattern.
    void writeArchive(CFillPattern* p, const char* name)
    {
        CFile file(path(name).c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        p->Serialize(ar);
        // Closing the archive flushes its buffer into the file, so it must come before the file is
        // closed.
        ar.Close();
        file.Close();
    }

    std::string folder;
    char previous[MAX_PATH] = "";
};

// A pattern with an editor compound among its elements.
CFillPattern* patternWithOutlines()
{
    // The caller owns the returned pattern; the tests put it in a unique_ptr.
    CFillPattern* p = patternOf(5, 2, 0.5, {10, 30});
    CDudList* list = new CDudList;
    list->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(4, 1)));
    CPatEditCompound* c = new CPatEditCompound;
    c->GetMembers()->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(2, 2)));
    list->AddTail(c);
    p->SetElements(list);
    return p;
}

std::vector<std::string> namesOf(CStringList& list, const std::string& folder)
{
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
        std::string p = (LPCSTR)list.GetNext(pos);
        EXPECT_EQ(p.compare(0, folder.size() + 1, folder + "\\"), 0) << p << " in " << folder;
        // substr throws when it starts past the end, so min turns a path that is too short into an
        // empty name after the failed check above. With folder "C:\t" the name starts at index 5,
        // and "C:\t\a.wmf" gives "a.wmf".
        out.push_back(p.substr(std::min(p.size(), folder.size() + 1)));
    }
    return out;
}
} // namespace

using PatternFiles = ScratchFolder;

TEST_F(PatternFiles, PatFilesAndArchiveFormFiles)
{
    std::unique_ptr<CFillPattern> source(patternWithOutlines());
    // A ".pat" file: the elements come back as the editor's classes.
    std::unique_ptr<CFillPattern> saved(source->Clone());
    // The conversion changes the pattern in place, so it gets a clone; source must keep its editor
    // compound for the archive written below.
    patConvertForSave(saved.get());
    ASSERT_EQ(patternWriteFile(saved.get(), path("a.pat").c_str()), 1);
    std::unique_ptr<CFillPattern> a(patLoadFillPatternFile(path("a.pat").c_str()));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->GetElements(), nullptr);
    // Only the first 8 characters are compared, so CPatEditPly and CPatEditCompound both pass.
    // GetNext also advances pos, which is what ends the loop.
    for (POSITION pos = a->GetElements()->GetHeadPosition(); pos != NULL;)
        EXPECT_EQ(std::string(a->GetElements()->GetNext(pos)->GetRuntimeClass()->m_lpszClassName)
                      .compare(0, 8, "CPatEdit"),
                  0);

    // An archive-form file loads and is rewritten as a ".pat" file.
    writeArchive(source.get(), "old.pat");
    std::unique_ptr<CFillPattern> none(patternReadFile(path("old.pat").c_str()));
    ASSERT_EQ(none, nullptr) << "not a .pat file yet";
    std::unique_ptr<CFillPattern> old(patLoadFillPatternFile(path("old.pat").c_str()));
    ASSERT_NE(old, nullptr);
    // Converted only after old.pat was written from the editor form, so the comparison shows that
    // loading did the same conversion.
    patConvertForSave(source.get());
    EXPECT_EQ(old->Compare(source.get()), 0) << "compounds are design compounds after the rewrite";
    std::unique_ptr<CFillPattern> rewritten(patternReadFile(path("old.pat").c_str()));
    EXPECT_NE(rewritten, nullptr) << "the next load reads it as a .pat file";

    // A rewrite that fails (the file is read-only) still gives the pattern.
    writeArchive(source.get(), "locked.pat");
    // The attribute is set after writing, since a read-only file could not be created with this
    // content.
    SetFileAttributesA(path("locked.pat").c_str(), FILE_ATTRIBUTE_READONLY);
    std::unique_ptr<CFillPattern> locked(patLoadFillPatternFile(path("locked.pat").c_str()));
    EXPECT_NE(locked, nullptr);

    // Neither form, no file, a folder: none.
    touch("junk.pat");
    EXPECT_EQ(patLoadFillPatternFile(path("junk.pat").c_str()), nullptr);
    EXPECT_EQ(patLoadFillPatternFile(path("missing.pat").c_str()), nullptr);
    EXPECT_EQ(patLoadFillPatternFile(folder.c_str()), nullptr);
}

TEST(PatternEditorCopy, NoCurrentPatternBeepsAndGivesNone)
{
    // An earlier test may have left a current pattern, and the first call needs there to be none.
    patFreeCurrentFillPattern();
    beeps.clear();
    AppBeepListener before = appSetBeepListener(recordBeep);
    EXPECT_EQ(patEditorGetFillPattern(), nullptr);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});

    std::unique_ptr<CFillPattern> good(patternOf(5, 1, 0.5, {10, 30}));
    ASSERT_EQ(patApplyFillPattern(good.get()), 1);
    std::unique_ptr<CFillPattern> copy(patEditorGetFillPattern());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), patGetCurrentFillPattern());
    // Still the one beep from the failed call: a successful copy is silent.
    EXPECT_EQ(beeps.size(), 1u);
    patFreeCurrentFillPattern();
    appSetBeepListener(before);
}

TEST(PatternEditorDrawing, PixelsOnADibSection)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 100;
    // A negative height makes the bitmap top-down, so row y starts at pixel y * 100; at 32 bits a
    // pixel the rows have no padding.
    bi.bmiHeader.biHeight = -100;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_NE(dib, (HBITMAP)NULL);
    HGDIOBJ old = SelectObject(dc, dib);
    PatBlt(dc, 0, 0, 100, 100, WHITENESS);
    auto pixel = [&](int x, int y) {
        // GDI batches its drawing, so it must be flushed before the bits are read directly. The
        // mask drops the unused top byte.
        GdiFlush();
        return static_cast<const uint32_t*>(bits)[y * 100 + x] & 0xFFFFFF; // 0xrrggbb
    };
    {
        // The inner block ends the device's life before the DC it draws on is deleted.
        CPatGdiDevice device(dc);
        PatDrawContext ctx;
        ctx.Set(&device, 0, 0, 0, 1.0, 10.0, 10.0);
        ctx.scale = 10.0;
        // With a scale of 10 and a height of 10, y = 8 lands on row (10 - 8) * 10 = 20, and x from
        // 1 to 9 covers columns 10 to 90, so column 50 is well inside the line.
        CPatEditPly preview(CPointD(1, 8), CPointD(9, 8)); // device row 20
        preview.SetColor(247);
        EXPECT_TRUE(preview.DrawInEditor(&ctx, R2_COPYPEN));
        CPatEditPly committed(CPointD(1, 2), CPointD(9, 2)); // device row 80
        committed.SetColor(240);
        EXPECT_TRUE(committed.DrawInEditor(&ctx, R2_COPYPEN));
        // A compound without members has nothing to draw and reports FALSE.
        CPatEditCompound empty;
        EXPECT_FALSE(empty.DrawInEditor(&ctx, R2_COPYPEN));
    }
    EXPECT_EQ(pixel(50, 20), 0x0000FFu) << "colour 247 draws blue";
    EXPECT_EQ(pixel(50, 80), 0xFF0000u) << "other colours draw red";
    EXPECT_EQ(pixel(50, 50), 0xFFFFFFu);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

using FileListing = ScratchFolder;

TEST_F(FileListing, SortedListsWithoutHiddenEntries)
{
    touch("b.wmf");
    touch("A.emf");
    touch("c.WMF");
    touch("secret.wmf", FILE_ATTRIBUTE_HIDDEN);
    touch("notes.txt");
    CreateDirectoryA(path("Zed").c_str(), NULL);
    CreateDirectoryA(path("alpha").c_str(), NULL);
    CreateDirectoryA(path("hidden").c_str(), NULL);
    SetFileAttributesA(path("hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);

    CStringList list;
    // The wildcards ignore case, so c.WMF counts; secret.wmf is hidden and notes.txt matches
    // neither.
    EXPECT_EQ(fileFindSorted("*.wmf|*.emf", &list, 1), 3);
    EXPECT_EQ(namesOf(list, folder), (std::vector<std::string>{"A.emf", "b.wmf", "c.WMF"}));
    // A file matching both wildcards is listed twice; clear = 0 adds to the list.
    EXPECT_EQ(fileFindSorted("b.*|*.wmf", &list, 0), 3 + 1 + 2);
    EXPECT_EQ(namesOf(list, folder),
              (std::vector<std::string>{"A.emf", "b.wmf", "b.wmf", "b.wmf", "c.WMF", "c.WMF"}));
    // Clearing drops the six file names first. "alpha" before "Zed" shows that the order ignores
    // case, as plain byte order would put "Z" first.
    EXPECT_EQ(folderListSubfolders(&list, 1), 2);
    EXPECT_EQ(namesOf(list, folder), (std::vector<std::string>{"alpha", "Zed"}));
}

TEST(FolderBrowser, StartFolder)
{
    struct Case {
        const char* start;
        const char* folder;
    } cases[] = {
        {"C:\\design.pat", "C:\\"},
        {"C:\\patterns\\design.pat", "C:\\patterns"},
        {"C:\\patterns\\deep\\", "C:\\patterns\\deep"},
        {"C:", "C:"},
    };
    // The text is cut at its last backslash, but a drive root keeps its own, because "C:" alone
    // means the current directory on that drive. Text without a backslash passes unchanged.
    for (const Case& c : cases) {
        char out[260];
        patBrowseStartFolder(c.start, out);
        EXPECT_STREQ(out, c.folder) << c.start;
    }
    char out[260];
    // A missing start or a missing output buffer gives 0; a dialog opened here would leave the
    // test waiting for a user.
    EXPECT_EQ(patBrowseForFolder(NULL, NULL, out), 0);
    EXPECT_EQ(patBrowseForFolder(NULL, "C:\\", NULL), 0);
}
