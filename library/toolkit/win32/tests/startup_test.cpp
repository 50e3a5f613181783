// The toolkit's start-up, browsers and shut-down with our own resource library and scripts.
#include "library/toolkit/win32/startup.h"

#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/colorpopup.h"
#include "library/toolkit/win32/filemgr.h"
#include "library/toolkit/win32/sound.h"
#include "library/toolkit/win32/tablectl.h"
#include "library/toolkit/win32/tests/libmgr_fixture.h"

using namespace libmgrtest;

namespace
{

// The libraries the start-up asked for; the answer: the library mapped as data, or null.
struct Loads {
    std::vector<std::string> paths;
    bool refuse = false;
};
Loads& loads()
{
    static Loads l;
    return l;
}
HMODULE testLoader(const char* path)
{
    loads().paths.push_back(path);
    return loads().refuse ? nullptr : LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::vector<std::string>& started()
{
    static std::vector<std::string> lines;
    return lines;
}
UINT recordStart(const char* commandLine, UINT)
{
    started().push_back(commandLine);
    return 33;
}

// Every class the start-up registers: panels and their items, table, drag window, file manager,
// colour popup and the file manager's view.
std::vector<const char*> toolkitClasses()
{
    return {gControlPanelWindowClass, gButtonWindowClass,     gBackgroundWindowClass,
            gTipWindowClass,          gFastHelpWindowClass,   jTableClientWindowClass,
            jTableEditBoxWindowClass, gDragDropWindowClass,   gFileMgrWindowClass,
            gModlessPopupWindowClass, gFileMgrViewWindowClass};
}

// A 32 x 32 two-colour cursor file.
std::vector<uint8_t> cursorFile()
{
    std::vector<uint8_t> f;
    for (uint16_t v : {0, 2, 1})
        add(f, v);
    const uint32_t imageSize = 40 + 8 + 128 + 128;
    add<uint8_t>(f, 32);
    add<uint8_t>(f, 32);
    add<uint16_t>(f, 0);
    add<uint16_t>(f, 16); // hot spot
    add<uint16_t>(f, 16);
    add<uint32_t>(f, imageSize);
    add<uint32_t>(f, 22);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 32;
    h.biHeight = 64;
    h.biPlanes = 1;
    h.biBitCount = 1;
    add(f, h);
    add<uint32_t>(f, 0);
    add<uint32_t>(f, 0xFFFFFF);
    f.resize(f.size() + 128, 0x55);
    f.resize(f.size() + 128, 0x00);
    return f;
}

bool registered(HINSTANCE instance, const char* name)
{
    WNDCLASSA info{};
    return GetClassInfoA(instance, name, &info) != 0;
}

class ToolkitStartup : public LibraryManagers
{
protected:
    void SetUp() override
    {
        LibraryManagers::SetUp();
        // The managers' module is the start-up's to start here.
        libMgrShutdown();
        cpmgrUnregisterClasses(instance);
        dragWindowUnregister(instance);
        loads() = Loads{};
        started().clear();
        oldLoader = toolkitSetLibraryLoader(testLoader);
        oldStarter = shellSetStarter(recordStart);
        // A library of the same name in the current folder is never the one taken.
        GetCurrentDirectoryA(sizeof oldFolder, oldFolder);
        writeFile("zavedaza.dll", std::vector<uint8_t>(64, 0));
        SetCurrentDirectoryA(win("").c_str());
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(oldFolder);
        toolkitSetLibraryLoader(oldLoader);
        shellSetStarter(oldStarter);
        LibraryManagers::TearDown();
    }
    LibraryLoader oldLoader = nullptr;
    ProgramStarter oldStarter = nullptr;
    char oldFolder[MAX_PATH] = "";
};

TEST_F(ToolkitStartup, AMissingResourceLibraryInitialisesNothing)
{
    loads().refuse = true;
    EXPECT_EQ(toolkitStartup(GetModuleHandleA(nullptr), ini), 0);
    ASSERT_EQ(loads().paths.size(), 1u);
    char beside[MAX_PATH];
    ASSERT_EQ(toolkitPathBesideProgram("zavedaza.dll", beside), 0);
    EXPECT_EQ(loads().paths[0], beside);
    EXPECT_NE(loads().paths[0], win("zavedaza.dll"));
    EXPECT_EQ(toolkitResourceLibrary(), nullptr);
    EXPECT_EQ(toolkitMainScript(), nullptr);
    for (const char* name : toolkitClasses())
        EXPECT_FALSE(registered(nullptr, name)) << name;
    EXPECT_EQ(toolkitOpenBrowsers(parent.window, "Fonts", "Emblems"), 0);
}

TEST_F(ToolkitStartup, StartsWithOurLibraryOpensTheBrowsersAndLeavesNothingBehind)
{
    // The hand cursor is taken beside the program only; the current folder's is not used.
    CreateDirectoryA(win("cursors").c_str(), nullptr);
    writeFile("cursors\\hand.ani", cursorFile());
    ASSERT_NE(LoadCursorFromFileA(win("cursors\\hand.ani").c_str()), nullptr);
    ErrorBoxCapture errors;
    ASSERT_EQ(toolkitStartup(GetModuleHandleA(nullptr), ini), 1)
        << (shownErrors().empty() ? "" : shownErrors()[0]);
    HMODULE library = toolkitResourceLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(toolkitInstance(), library);
    for (const char* name : toolkitClasses())
        EXPECT_TRUE(registered(library, name)) << name;
    WNDCLASSA background{};
    GetClassInfoA(library, gBackgroundWindowClass, &background);
    EXPECT_EQ(background.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_NE(toolkitMainScript(), nullptr);
    EXPECT_NE(cpMenuFind(toolkitMainScript(), "IDM_MAIN"), nullptr);
    EXPECT_NE(toolkitIcon(), nullptr);
    EXPECT_NE(toolkitAccelerators(), nullptr);
    EXPECT_STREQ(toolkitIniPath(), ini);

    // The five managers, handed to the library access in the order pattern, motif, object, font,
    // emblem.
    ASSERT_EQ(toolkitOpenBrowsers(parent.window, win("Fonts").c_str(), win("Emblems").c_str()), 1);
    struct Row {
        LibMgr* registeredAs;
        int kind;
    };
    for (Row r : {Row{libPatternManager(), kLibMgrPattern}, Row{libMotifManager(), kLibMgrMotif},
                  Row{libObjectManager(), kLibMgrObject}, Row{libFontManager(), kLibMgrFont},
                  Row{libEmblemManager(), kLibMgrEmblem}}) {
        ASSERT_NE(r.registeredAs, nullptr) << r.kind;
        EXPECT_EQ(r.registeredAs, toolkitBrowser(r.kind));
        EXPECT_EQ(r.registeredAs->kind, r.kind);
    }
    char title[64] = "";
    GetWindowTextA(libMgrWindow(libFontManager()), title, sizeof title);
    EXPECT_STREQ(title, "font library browser");
    EXPECT_EQ(toolkitCloseBrowsers(), 0);
    EXPECT_EQ(libPatternManager(), nullptr);
    EXPECT_EQ(toolkitBrowser(kLibMgrFont), nullptr);

    toolkitFinish();
    toolkitShutdown();
    for (const char* name : toolkitClasses())
        EXPECT_FALSE(registered(library, name)) << name;
    EXPECT_EQ(toolkitResourceLibrary(), nullptr);
    EXPECT_EQ(toolkitMainScript(), nullptr);
    EXPECT_EQ(scriptGlobalString("IDS_TITLE"), nullptr);
    // Without a shell window the shut-down asks for the shell once.
    EXPECT_LE(started().size(), 1u);
}

// A failing table registration stops the class groups there: no drag window, no file manager.
TEST_F(ToolkitStartup, AFailingTableRegistrationGivesTwo)
{
    WNDCLASSA taken{};
    taken.style = CS_GLOBALCLASS;
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = instance;
    taken.lpszClassName = jTableClientWindowClass;
    ASSERT_NE(RegisterClassA(&taken), 0);
    HINSTANCE cell = instance;
    HWND mainWindow = nullptr, client = nullptr;
    HACCEL accelerators = nullptr;
    EXPECT_EQ(toolkitInit(&cell, "PLENIDOR", nullptr, nullptr, &mainWindow, &client, ini, &accelerators), 2);
    EXPECT_TRUE(registered(instance, gControlPanelWindowClass));
    EXPECT_FALSE(registered(instance, gDragDropWindowClass));
    EXPECT_FALSE(registered(instance, gFileMgrWindowClass));
    UnregisterClassA(jTableClientWindowClass, instance);
    toolkitFinish();
}

} // namespace
