// The toolkit's start-up, library browsers and shut-down.
#include "library/toolkit/win32/startup.h"

#include "library/libcurrent.h"
#include "library/libentryblock.h"
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/besideload.h"
#include "library/toolkit/win32/colorpopup.h"
#include "library/toolkit/win32/filemgr.h"
#include "library/toolkit/win32/libmgr.h"
#include "library/toolkit/win32/scriptimage.h"
#include "library/toolkit/win32/sound.h"

#include <cstdio>
#include <initializer_list>

namespace
{

const char kResourceLibrary[] = "zavedaza.dll";
const char kMainScript[] = "virev.iro";
const char kAppName[] = "PLENIDOR";
const int kLanguageId = 100, kLanguageType = 888;

HINSTANCE gApplication;
char gIniPath[512];
HMODULE gLibrary;
HINSTANCE gLibraryCell; // the cell toolkitInit keeps
Script* gMainScript;
HICON gIcon;
HACCEL gAccelerators;
HWND gMainWindow, gMdiClient; // the host's cells; this start-up has neither

HWND gBrowserParent;
LibMgr* gBrowsers[6]; // by manager kind 1-5

// The descriptions of library entries take their texts from the toolkit resource library.
void libraryString(int id, char* text, int capacity)
{
    if (capacity <= 0)
        return;
    // Set first, so that the caller gets an empty string and not old buffer contents when no
    // resource library is loaded.
    text[0] = '\0';
    if (gLibrary)
        LoadStringA(gLibrary, UINT(id), text, capacity);
}

} // namespace

int toolkitPopupClasses(HINSTANCE instance, int registerClasses)
{
    if (registerClasses) {
        colorPopupRegister(instance);
        fileMgrViewRegister(instance);
    } else {
        colorPopupUnregister(instance);
        fileMgrViewUnregister(instance);
    }
    return 1;
}

int toolkitStartup(HINSTANCE instance, const char* iniPath)
{
    gApplication = instance;
    // Copied because the browsers and toolkitInit use the path later. A null path becomes an empty
    // string, and one longer than 511 characters is cut.
    std::snprintf(gIniPath, sizeof gIniPath, "%s", iniPath ? iniPath : "");
    gLibrary = toolkitLoadBeside(kResourceLibrary);
    // Nothing has been registered or loaded yet, so a caller that gets 0 here has nothing to undo.
    if (!gLibrary)
        return 0;
    shellHook(gLibrary, 1);
    libMgrSetInstance(gLibrary);
    toolkitPopupClasses(gLibrary, 1);
    // The global macros are read before the main script, so that they are already defined when it
    // is parsed.
    scriptLoadDefines(gLibrary, kLanguageId, kLanguageType, "Language");
    scriptSetLibrary(nullptr, nullptr);
    gMainScript = toolkitLoadScript(kMainScript, gIniPath);
    gIcon = LoadIconA(gLibrary, kAppName);
    gAccelerators = LoadAcceleratorsA(gLibrary, kAppName);
    // toolkitInit gets the addresses of this cell and of the icon, window and accelerator cells,
    // which is why they are statics and not locals.
    gLibraryCell = gLibrary;
    return toolkitInit(&gLibraryCell, kAppName, nullptr, &gIcon, &gMainWindow, &gMdiClient, gIniPath,
                       &gAccelerators) == 0
               ? 1
               : 0;
}

void toolkitShutdown()
{
    scriptFree(gMainScript);
    gMainScript = nullptr;
    scriptFreeGlobalDefines();
    // The classes were registered for the library's instance, so they are unregistered while that
    // module is still loaded.
    toolkitPopupClasses(gLibrary, 0);
    libMgrSetInstance(gLibrary);
    shellHook(gLibrary, 0);
    toolkitCloseResources();
    if (gLibrary)
        FreeLibrary(gLibrary);
    // With the handle cleared, libraryString gives empty texts, toolkitOpenBrowsers refuses and
    // toolkitResourceLibrary answers null.
    gLibrary = nullptr;
    gIcon = nullptr;
    gAccelerators = nullptr;
    scriptForgetFolder();
}

int toolkitOpenBrowsers(HWND parent, const char* fontLibrary, const char* emblemLibrary)
{
    if (!gLibrary)
        return 0;
    gBrowserParent = parent;
    // In place before the first manager is created, so that item descriptions can find their texts
    // from the start.
    libSetStringSource(libraryString);
    libMgrStartup(gApplication, gIniPath);
    struct Row {
        int kind;
        const char* className;
        const char* folder;
        const char* title;
        const char* caption;
    };
    const Row rows[] = {
        {kLibMgrFont, "libmgr_font", fontLibrary, "Font Library", "font library browser"},
        {kLibMgrEmblem, "libmgr_emblem", emblemLibrary, "Emblem Library", "Emblem library browser"},
        {kLibMgrMotif, "libmgr_motif", "Motif", "Motif Library", "Motif library browser"},
        {kLibMgrPattern, "libmgr_pattern", "Pattern", "Pattern Library", "Pattern library browser"},
        {kLibMgrObject, "libmgr_object", "Object", "Object Library", "Object library browser"},
    };
    for (const Row& row : rows) {
        // The kind is the array index, so entry 0 stays unused. The caption goes before the title
        // here, the reverse of their order in Row.
        gBrowsers[row.kind] = libMgrCreate(parent, row.className, row.folder, row.caption, row.title);
        // Only the font and emblem managers are required, and their rows come first, so a failure
        // stops before the others are made. If the emblem manager fails, the font manager stays in
        // gBrowsers until toolkitCloseBrowsers. The other three may be null and are handed on as
        // null.
        if (!gBrowsers[row.kind] && (row.kind == kLibMgrFont || row.kind == kLibMgrEmblem))
            return 0;
    }
    libSetManagers(gBrowsers[kLibMgrPattern], gBrowsers[kLibMgrMotif], gBrowsers[kLibMgrObject],
                   gBrowsers[kLibMgrFont], gBrowsers[kLibMgrEmblem]);
    return 1;
}

int toolkitCloseBrowsers()
{
    // The library access lets go of the managers first, so that it does not hold pointers to freed
    // ones during the loop.
    libSetManagers(nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int kind : {kLibMgrMotif, kLibMgrPattern, kLibMgrObject, kLibMgrEmblem, kLibMgrFont}) {
        libMgrFree(gBrowsers[kind]);
        gBrowsers[kind] = nullptr;
    }
    // Removed after the managers, which may still ask for texts while they are being freed.
    libSetStringSource(nullptr);
    return libMgrShutdown();
}

HMODULE toolkitResourceLibrary()
{
    return gLibrary;
}

Script* toolkitMainScript()
{
    return gMainScript;
}

HICON toolkitIcon()
{
    return gIcon;
}

HACCEL toolkitAccelerators()
{
    return gAccelerators;
}

LibMgr* toolkitBrowser(int kind)
{
    // The check keeps other numbers from reading outside the six entries, and index 0 is not a
    // kind.
    return kind >= 1 && kind <= 5 ? gBrowsers[kind] : nullptr;
}
