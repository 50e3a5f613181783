// The application object of the class library: command-line parsing, the registry profile, the
// recent-file list, message formatting and the wait cursor.
#include "platform/mfc/afxwin.h"

#include <gtest/gtest.h>

namespace
{

// Exercises the application object from the outside and checks what each call leaves behind:
// parsed command lines, registry values, list entries, menu items, captured message boxes and
// cursor counts. The profile tests share a fixture that gives them a registry key of their own and
// removes it afterwards, so the recent-file list starts empty. That list is first changed in
// memory, then saved and loaded again through the same profile. The message box and wait cursor
// tests call global helpers, which find the application object alive at that moment.
TEST(MfcWinApp, CommandLineParsing)
{
    struct Case {
        const char* cmdLine;
        int command;
        const char* fileName;
        const char* printer;
        BOOL embedded;
    };
    // In the "-pt" row the words after the file name are printer, driver and port, and only the
    // printer is compared. In the last row the extra blanks are skipped and the second bare name
    // does not replace the first, so "a.dud" stays.
    const Case cases[] = {
        {"", CCommandLineInfo::FileNew, "", "", FALSE},
        {"rose.dud", CCommandLineInfo::FileOpen, "rose.dud", "", FALSE},
        {"\"C:\\My Designs\\rose.dud\"", CCommandLineInfo::FileOpen, "C:\\My Designs\\rose.dud", "", FALSE},
        {"/p rose.dud", CCommandLineInfo::FilePrint, "rose.dud", "", FALSE},
        {"-pt rose.dud Laser drv port", CCommandLineInfo::FilePrintTo, "rose.dud", "Laser", FALSE},
        {"/dde", CCommandLineInfo::FileDDE, "", "", FALSE},
        {"/Embedding", CCommandLineInfo::FileNew, "", "", TRUE},
        {"/unregserver", CCommandLineInfo::AppUnregister, "", "", FALSE},
        {"  a.dud   b.dud ", CCommandLineInfo::FileOpen, "a.dud", "", FALSE},
    };
    for (const Case& c : cases) {
        // A new application and a new info object for each row keep flags set by one command line,
        // such as embedded, out of the next.
        CWinApp app("test");
        char buffer[200];
        // The row is copied to a writable array that stays in scope until the parse is over. A new
        // row must fit in 200 bytes with its terminator.
        lstrcpyA(buffer, c.cmdLine);
        app.m_lpCmdLine = buffer;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ((int)info.m_nShellCommand, c.command) << c.cmdLine;
        EXPECT_STREQ(info.m_strFileName, c.fileName) << c.cmdLine;
        EXPECT_STREQ(info.m_strPrinterName, c.printer) << c.cmdLine;
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << c.cmdLine;
    }
}

class MfcProfile : public ::testing::Test
{
protected:
    // Owned by the fixture: created in SetUp, deleted in TearDown.
    CWinApp* app = NULL;
    void SetUp() override
    {
        app = new CWinApp("MfcProfileTest");
        // Has to come before the first profile call, since it sends the profile to the registry
        // instead of an ini file.
        app->SetRegistryKey("ZuvoMfcWinAppTest");
        // A null entry name deletes the whole section, here one left by a run that ended early.
        app->WriteProfileString("Recent File List", NULL, NULL);
    }
    void TearDown() override
    {
        // The order matters: RegDeleteKey refuses a key that still has subkeys, so the sections go
        // first, then the profile's key, then its parent.
        app->WriteProfileString("Recent File List", NULL, NULL);
        app->WriteProfileString("Values", NULL, NULL);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZuvoMfcWinAppTest\\MfcProfileTest");
        ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZuvoMfcWinAppTest");
        // Comes last because the section deletes above go through this object.
        delete app;
    }
};

TEST_F(MfcProfile, RegistryKeyAndProfileName)
{
    EXPECT_STREQ(app->m_pszRegistryKey, "ZuvoMfcWinAppTest");
    EXPECT_STREQ(app->m_pszProfileName, "MfcProfileTest");
    // The application may replace the profile name with its own malloc'd copy.
    free((void*)app->m_pszProfileName);
    // Must again be a malloc'd string, because the pointer is passed to free further down.
    app->m_pszProfileName = strdup("Other");
    // The name is looked up at the time of the call, so the value lands under "Other", which the
    // raw registry call below confirms.
    EXPECT_TRUE(app->WriteProfileInt("Values", "n", 5));
    HKEY hKey;
    ASSERT_EQ(
        ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\ZuvoMfcWinAppTest\\Other\\Values", 0, KEY_READ, &hKey),
        ERROR_SUCCESS);
    ::RegCloseKey(hKey);
    // TearDown knows only the original name, so the "Other" branch is removed here.
    app->WriteProfileString("Values", NULL, NULL);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZuvoMfcWinAppTest\\Other");
    free((void*)app->m_pszProfileName);
    // With the old name back, the section deletes in TearDown reach the usual branch.
    app->m_pszProfileName = strdup("MfcProfileTest");
}

TEST_F(MfcProfile, ValuesRoundTrip)
{
    EXPECT_EQ(app->GetProfileInt("Values", "missing", 42), 42u);
    EXPECT_STREQ(app->GetProfileString("Values", "missing", "dflt"), "dflt");
    EXPECT_TRUE(app->WriteProfileInt("Values", "count", -3));
    // The value comes back unsigned; the cast turns it into -3 again.
    EXPECT_EQ((int)app->GetProfileInt("Values", "count", 0), -3);
    EXPECT_TRUE(app->WriteProfileString("Values", "name", "rose"));
    EXPECT_STREQ(app->GetProfileString("Values", "name"), "rose");
    // A null value deletes the entry, so the next read falls back to its default.
    EXPECT_TRUE(app->WriteProfileString("Values", "name", NULL));
    EXPECT_STREQ(app->GetProfileString("Values", "name", "gone"), "gone");
    // The zero byte in the middle shows that the stored length, not a terminator, decides how much
    // is read.
    BYTE data[5] = {1, 2, 3, 0, 255};
    EXPECT_TRUE(app->WriteProfileBinary("Values", "blob", data, sizeof data));
    LPBYTE read = NULL;
    UINT n = 0;
    // The call allocates the buffer and hands it to the caller, who releases it with delete[].
    ASSERT_TRUE(app->GetProfileBinary("Values", "blob", &read, &n));
    ASSERT_EQ(n, 5u);
    EXPECT_EQ(memcmp(read, data, 5), 0);
    delete[] read;
    // A string value read as a number gives the default.
    EXPECT_EQ(app->GetProfileInt("Values", "blob", 9), 9u);
}

TEST_F(MfcProfile, RecentFileListOfFourEntries)
{
    app->LoadStdProfileSettings(4);
    CRecentFileList* list = app->m_pRecentFileList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSize(), 4);
    for (const char* path : {"C:\\a.dud", "C:\\b.dud", "C:\\c.dud", "C:\\d.dud", "C:\\e.dud"})
        app->AddToRecentFileList(path);
    // Newest first; the oldest fell off.
    EXPECT_STREQ((*list)[0], "C:\\e.dud");
    // Five paths went into four slots: the list is now e, d, c, b, and a is gone.
    EXPECT_STREQ((*list)[3], "C:\\b.dud");
    // A listed path (in any case) moves to the top instead of being listed twice.
    app->AddToRecentFileList("c:\\C.DUD");
    // From e, d, c, b the list becomes C, e, d, b; the entry takes the new spelling.
    EXPECT_STREQ((*list)[0], "c:\\C.DUD");
    EXPECT_STREQ((*list)[1], "C:\\e.dud");
    EXPECT_STREQ((*list)[2], "C:\\d.dud");
    EXPECT_STREQ((*list)[3], "C:\\b.dud");
    // Removing closes the gap.
    list->Remove(1);
    // Removing index 1 drops e and leaves C, d, b and an empty last slot.
    EXPECT_STREQ((*list)[1], "C:\\d.dud");
    EXPECT_TRUE((*list)[3].IsEmpty());
    list->Remove(7); // outside: nothing happens

    // Saved in the profile and read back equal; a removed entry is gone from the registry.
    app->SaveStdProfileSettings();
    // Registry names count from 1 while indexes count from 0, so File4 stands for the empty slot
    // 3.
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File1"), "c:\\C.DUD");
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File4", "none"), "none");
    app->LoadStdProfileSettings(4);
    // Fetched again, so the checks hold even if loading has put another list object in place.
    list = app->m_pRecentFileList;
    EXPECT_STREQ((*list)[0], "c:\\C.DUD");
    EXPECT_STREQ((*list)[1], "C:\\d.dud");
    EXPECT_STREQ((*list)[2], "C:\\b.dud");
    EXPECT_TRUE((*list)[3].IsEmpty());
}

TEST_F(MfcProfile, RecentFileMenuShowsTheList)
{
    app->LoadStdProfileSettings(4);
    app->AddToRecentFileList("C:\\designs\\one.dud");
    app->AddToRecentFileList("C:\\designs\\two.dud");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, "Open");
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, "Exit");
    // Set up by hand as for a menu about to open: the placeholder is item 1 of 3.
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 1;
    state.m_nIndexMax = 3;
    state.m_nID = ID_FILE_MRU_FILE1;
    app->OnUpdateRecentFileMenu(&state);
    // One placeholder gave way to two entries, so three items become four: Open, two.dud, one.dud,
    // Exit.
    ASSERT_EQ(menu.GetMenuItemCount(), 4u);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&1 C:\\designs\\two.dud");
    EXPECT_EQ(menu.GetMenuItemID(2), (UINT)ID_FILE_MRU_FILE2);
    EXPECT_EQ(menu.GetMenuItemID(3), (UINT)ID_APP_EXIT);
}

TEST(MfcWinApp, MessageBoxesGoThroughTheApplication)
{
    // Takes the place of the real box, so the test never waits for a click. IDRETRY cannot come
    // from a box with only an OK button, which proves that the override's result is passed back.
    class CHookApp : public CWinApp
    {
    public:
        CString prompt;
        UINT type = 0, id = 0;
        int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override
        {
            prompt = lpszPrompt;
            type = nType;
            id = nIDPrompt;
            return IDRETRY;
        }
    } app;
    EXPECT_EQ(AfxMessageBox("Stitch Count Out of Range!", MB_OK | MB_ICONERROR), IDRETRY);
    EXPECT_STREQ(app.prompt, "Stitch Count Out of Range!");
    EXPECT_EQ(app.type, (UINT)(MB_OK | MB_ICONERROR));
    // A string id without a resource library gives the class library's own text.
    EXPECT_EQ(AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC), IDRETRY);
    EXPECT_STREQ(app.prompt, "Failed to open document.");
    EXPECT_EQ(app.id, (UINT)AFX_IDP_FAILED_TO_OPEN_DOC);
}

TEST(MfcWinApp, FormatStringsAndTitles)
{
    CString s;
    AfxFormatString1(s, AFX_IDP_ASK_TO_SAVE, "rose.dud");
    EXPECT_STREQ(s, "Save changes to rose.dud?");
    AfxFormatString2(s, AFX_IDP_PARSE_INT_RANGE, "1", "10");
    EXPECT_STREQ(s, "Please enter an integer between 1 and 10.");
    // A null argument is inserted as empty text, leaving the question mark right after the blank.
    AfxFormatString1(s, AFX_IDP_ASK_TO_SAVE, NULL);
    EXPECT_STREQ(s, "Save changes to ?");
    EXPECT_STREQ(AfxGetFileTitle("C:\\a\\b\\rose.dud"), "rose.dud");
    EXPECT_STREQ(AfxGetFileTitle("rose"), "rose");
    EXPECT_STREQ(AfxGetFileTitle("C:\\a\\"), "");
}

TEST(MfcWinApp, WaitCursorNests)
{
    CWinApp app("wait");
    {
        // The constructor raises the count and the destructor lowers it, so the inner block goes
        // from 1 to 2 and back.
        CWaitCursor outer;
        EXPECT_EQ(app.m_nWaitCursorCount, 1);
        {
            CWaitCursor inner;
            EXPECT_EQ(app.m_nWaitCursorCount, 2);
            // Shows the cursor again without opening another level, hence the unchanged 2.
            inner.Restore();
            EXPECT_EQ(app.m_nWaitCursorCount, 2);
        }
        EXPECT_EQ(app.m_nWaitCursorCount, 1);
    }
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
    app.DoWaitCursor(-1); // an unbalanced end does not go below zero
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

} // namespace
