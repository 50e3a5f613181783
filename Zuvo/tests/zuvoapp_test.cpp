// The application object: a single instance, the resource library by full path, pruned recent
// files, the recovery of auto-save copies (a copy that cannot be opened is kept aside), the
// shut-down, and documents made from a bitmap.
#include "Zuvo/tests/shell_fixture.h"

#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "files/designdata.h"
#include "platform/tests/modal_answer.h"

#include <fstream>

namespace
{

// Writes an auto-save copy in the scratch folder standing for the design path.
void writeAutoSaveCopy(const std::string& copyPath, const std::string& designPath)
{
    // These assertions leave only this helper when they fail, so the calling test carries on
    // without a usable copy.
    DesignData* record = NULL;
    ASSERT_EQ(dsgCreate(&record), 0);
    dsgSetDesignSize(record, 100, 100);
    // The last argument marks the file as an auto-save copy; the check on the next lines depends
    // on it. Success is 1 here but 0 from dsgCreate.
    ASSERT_EQ(dsgWriteDesignFile(copyPath.c_str(), record, designPath.c_str(), 0, 1), 1);
    dsgDestroy(&record);
    ASSERT_TRUE(dsgIsAutoSaveFile(copyPath.c_str(), NULL));
}

// Takes a Windows path, so callers pass win(name) and not dir + "/name". A folder counts as
// existing too, since having attributes is enough.
bool exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

using ZuvoAppTest = ShellAppTest;

TEST_F(ZuvoAppTest, AboutBoxShowsTheDialogFontAndExitReleasesIt)
{
    ASSERT_NE(startApp(), nullptr);
    // Starts false and turns true only inside the callback, so a box that never appears fails the
    // test. After that a single control with another font makes it false for good.
    bool sharedFont = false;
    ModalAnswer about(ModalAnswer::withControl(1604), [&](HWND box) {
        sharedFont = true;
        for (HWND c = GetWindow(box, GW_CHILD); c != NULL; c = GetWindow(c, GW_HWNDNEXT))
            sharedFont = sharedFont && (HFONT)SendMessageA(c, WM_GETFONT, 0, 0) == uiGetDialogFont();
        // Posted, not sent: the callback returns first, and the box then closes from its own
        // message loop, which lets the SendMessage below return.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(about.answered, 1);
    EXPECT_TRUE(sharedFont);
    // The handle is fetched before the exit because the last check needs its old value:
    // GetObjectType gives 0 for a handle that no longer names a GDI object.
    HFONT font = uiGetDialogFont();
    closeFrame();
    stopApp();
    EXPECT_EQ(GetObjectType(font), 0u) << "the application's exit deletes the font";
}

TEST_F(ZuvoAppTest, SecondInstanceIsRefusedWhileTheMappingIsHeld)
{
    // The test takes the mapping itself and so plays the first instance; the start below must then
    // fail with one error box.
    ASSERT_EQ(appCheckSingleInstance(), 0);
    makeApp();
    EXPECT_EQ(startApp(), nullptr);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], kSecondInstanceText);
    EXPECT_EQ(app->captions[0], "Error");
    EXPECT_EQ(app->types[0] & MB_ICONMASK, (UINT)MB_ICONERROR);
    // Gives up the test's own hold, without which the second start would be refused as well.
    appCloseInstanceMapping();
    stopApp();

    ASSERT_NE(startApp(), nullptr);
    // OpenFileMapping never creates a mapping, so a handle here proves that the program holds one.
    HANDLE other = OpenFileMappingA(FILE_MAP_READ, FALSE, kInstanceMappingName);
    EXPECT_NE(other, nullptr) << "the running program holds the mapping";
    // Must come before stopApp: an open handle keeps the mapping alive, and the check after the
    // shut-down would still find it.
    CloseHandle(other);
    stopApp();
    other = OpenFileMappingA(FILE_MAP_READ, FALSE, kInstanceMappingName);
    EXPECT_EQ(other, nullptr) << "released at shut-down";
}

TEST_F(ZuvoAppTest, ResourceLibraryIsLoadedFromTheProgramFolder)
{
    // A current folder elsewhere does not change which library is taken.
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    SetCurrentDirectoryA(win().c_str());
    CMainFrame* main = startApp();
    // Restored before the assertions, so that a failed one does not leave the process in the
    // scratch folder.
    SetCurrentDirectoryA(before);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(app->m_hResourceModule, nullptr);
    char loaded[MAX_PATH], expected[MAX_PATH];
    GetModuleFileNameA(app->m_hResourceModule, loaded, sizeof loaded);
    ASSERT_EQ(appProgramFilePath("ZuvoRes.dll", expected, sizeof expected), 0);
    EXPECT_EQ(lstrcmpiA(loaded, expected), 0) << loaded;
}

TEST_F(ZuvoAppTest, RecentFilesLoseMissingForeignAndFolderEntries)
{
    std::string design = win("rose.dud"), upper = win("LILY.DUD");
    std::ofstream(dir + "/rose.dud") << "x";
    std::ofstream(dir + "/LILY.DUD") << "x";
    std::ofstream(dir + "/notes.txt") << "x";
    CreateDirectoryA(win("folder.dud").c_str(), NULL);
    // Only the second entry may survive: gone.dud has no file, notes.txt has another extension and
    // folder.dud is a directory. The design therefore moves up from the second place to list[0],
    // and list[1] is empty.
    const std::string entries[] = {win("gone.dud"), design, win("notes.txt"), win("folder.dud")};
    HKEY key;
    // Written before the start, because the list is loaded and pruned while the application
    // starts. MFC names the values from File1, whereas the list counts from 0.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zaravaz\\Dravok8\\Recent File List", 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &key, NULL),
              ERROR_SUCCESS);
    for (int i = 0; i < 4; i++) {
        std::string name = "File" + std::to_string(i + 1);
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, (const BYTE*)entries[i].c_str(),
                       (DWORD)entries[i].size() + 1);
    }
    RegCloseKey(key);

    ASSERT_NE(startApp(), nullptr);
    CRecentFileList& list = *app->m_pRecentFileList;
    EXPECT_EQ(std::string(list[0]), design);
    EXPECT_TRUE(list[1].IsEmpty());

    // The scan ends at the first empty slot: an entry behind it is not examined.
    list[0] = upper.c_str();
    list[1].Empty();
    list[2] = win("gone.dud").c_str();
    // The upper-case extension in list[0] must be accepted. list[2] names a missing file and would
    // be dropped if the scan got that far.
    appPruneRecentFiles(app);
    EXPECT_EQ(std::string(list[0]), upper);
    EXPECT_EQ(std::string(list[2]), win("gone.dud"));
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zaravaz");
}

TEST_F(ZuvoAppTest, RecoveryYesReopensEachCopyUnderItsDesignPathModified)
{
    writeAutoSaveCopy(dir + "/Design1.~tql", "C:\\designs\\Design1.dud");
    // The copy's name does not tell the design's: Design100.~tql stands for Rose.dud, so the path
    // must come from inside the file.
    writeAutoSaveCopy(dir + "/Design100.~tql", "C:\\designs\\Rose.dud");
    std::ofstream(dir + "/other.~tql") << "not a copy";
    // Queued before the start, since the question comes up during it. One answer serves both
    // copies.
    makeApp()->answers = {IDYES};
    CMainFrame* main = startApp();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(app->boxes.size(), 1u) << "asked once";
    EXPECT_EQ(app->boxes[0], kRecoverText);

    std::vector<std::string> paths;
    POSITION tpos = app->GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
    POSITION dpos = docTemplate->GetFirstDocPosition();
    while (dpos != NULL) {
        CDocument* doc = docTemplate->GetNextDoc(dpos);
        paths.push_back((LPCSTR)doc->GetPathName());
        EXPECT_TRUE(doc->IsModified());
    }
    // Sorted because the order in which the copies are reopened is not part of the check.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\designs\\Design1.dud", "C:\\designs\\Rose.dud"}));
    EXPECT_FALSE(exists(win("Design1.~tql")));
    EXPECT_FALSE(exists(win("Design100.~tql")));
    EXPECT_TRUE(exists(win("other.~tql"))) << "files that are no copies stay";
}

TEST_F(ZuvoAppTest, RecoveryNoDeletesTheCopiesAndIsNotAskedAgain)
{
    writeAutoSaveCopy(dir + "/Design1.~tql", "C:\\designs\\Design1.dud");
    makeApp()->answers = {IDNO};
    ASSERT_NE(startApp(), nullptr);
    EXPECT_EQ(app->boxes.size(), 1u);
    EXPECT_FALSE(exists(win("Design1.~tql")));
    stopApp();
    ASSERT_NE(startApp(), nullptr);
    EXPECT_TRUE(app->boxes.empty());
}

TEST_F(ZuvoAppTest, CopyThatFailsToOpenIsKeptAsideAndNotOfferedAgain)
{
    writeAutoSaveCopy(dir + "/Design2.~tql", "C:\\designs\\Broken.dud");
    // Yes answers the recovery question, OK the second box, which has to name the kept file.
    makeApp()->answers = {IDYES, IDOK};
    ASSERT_NE(startApp(), nullptr);
    ASSERT_EQ(app->boxes.size(), 2u);
    // The kept file has the copy's name with .~tql replaced by another extension, which takes it
    // out of both the search at the start and the deletion at exit.
    std::string kept = win("Design2") + kDamagedCopyExtension;
    EXPECT_NE(app->boxes[1].find(kept), std::string::npos) << app->boxes[1];
    EXPECT_FALSE(exists(win("Design2.~tql")));
    EXPECT_TRUE(exists(kept)) << "the user's unsaved work is kept";
    stopApp();

    // Neither the next start nor a normal exit touches it.
    ASSERT_NE(startApp(), nullptr);
    EXPECT_TRUE(app->boxes.empty());
    stopApp();
    EXPECT_TRUE(exists(kept));
}

TEST_F(ZuvoAppTest, ExitDeletesCopiesAndStoresTheSettings)
{
    ASSERT_NE(startApp(), nullptr);
    // Written after the start, otherwise the recovery would find the copy and ask about it before
    // the exit could delete it.
    writeAutoSaveCopy(dir + "/Design1.~tql", "C:\\designs\\Design1.dud");
    closeFrame();
    stopApp();
    EXPECT_FALSE(exists(win("Design1.~tql")));
    std::string value;
    EXPECT_TRUE(getValue("Software\\Zaravaz\\Dravok8\\WindowPos", "Window Position Layout", &value));
    EXPECT_EQ(value.size(), 152u);
    EXPECT_TRUE(getValue("Software\\Zaravaz\\Dravok8\\DesignOption", "", &value));
}

TEST_F(ZuvoAppTest, BitmapGoesWithTheNewDocument)
{
    ASSERT_NE(startApp(), nullptr);
    // The new document takes the bitmap as its background image and deletes it.
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, NULL);
    ASSERT_NE(bitmap, nullptr);
    // From here the bitmap belongs to the application, so the test must not delete it.
    EXPECT_EQ(app->NewDocumentFromBitmap(bitmap), 0);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    // The flag has to be back at 0, or the next new document would be treated as one made for an
    // import.
    EXPECT_EQ(app->m_nNewDocFromBitmap, 0);
}
