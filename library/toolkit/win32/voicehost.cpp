// The voice-command host binding.
#include "library/toolkit/win32/voicehost.h"

#include "engine/records/trace.h"
#include "library/toolkit/dlgplace.h"
#include "library/toolkit/toolkitini.h"
#include "library/toolkit/win32/besideload.h"

namespace
{

// Binds a voice library at run time through three entry points kept in the single gHost record.
// The ini path has to be set first, then the library loaded, then its window opened, because
// opening reads the window position from that ini file. The host reports back through
// voiceHostNotify, which forwards commands to the caller and, on the close message, saves the
// position and drops the window handle.
const char kHostLibrary[] = "sorvel.dll";
const char kSection[] = "system";
const char kPositionKey[] = "VoiceComdHost";

struct VoiceHost {
    HMODULE library;
    SvlInitFn init;
    SvlOpenFn open;
    SvlCloseFn close;
    char iniPath[MAX_PATH];
    char datPath[MAX_PATH];
    char bmpPath[MAX_PATH];
    HWND window;
    VoiceCommandFn callback;
};
VoiceHost gHost;

// The library's entry of that name as a function of type T.
template <typename T> T entry(HMODULE library, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

} // namespace

int voiceHostSetIniPath(const char* path)
{
    // A null path is stored as empty, and a longer one is cut to MAX_PATH - 1 characters.
    lstrcpynA(gHost.iniPath, path ? path : "", MAX_PATH);
    return 0;
}

int voiceHostLoad(LPARAM first, LPARAM second, VoiceCommandFn callback)
{
    // From the program's folder only: a library of that name elsewhere is never run.
    HMODULE library = toolkitLoadBeside(kHostLibrary);
    if (!library)
        return 1;
    auto init = entry<SvlInitFn>(library, "_svl_init");
    auto open = entry<SvlOpenFn>(library, "_svl_open");
    auto close = entry<SvlCloseFn>(library, "_svl_close");
    // Checked before gHost is touched, so a failed load leaves an earlier binding intact.
    if (!init || !open || !close)
        return 2;
    gHost.library = library;
    gHost.init = init;
    gHost.open = open;
    gHost.close = close;
    // The host's data files lie beside it, named as the library is.
    char path[256];
    DWORD length = GetModuleFileNameA(library, path, sizeof path);
    // GetModuleFileNameA returns the buffer size when it truncates, so a length of 256 counts as
    // failure. Both data paths are then empty, and init still runs.
    if (length == 0 || length >= sizeof path ||
        dlgDataPaths(path, gHost.datPath, gHost.bmpPath, MAX_PATH) != 0)
        gHost.datPath[0] = gHost.bmpPath[0] = 0;
    // Stored before init, so a command sent during that call already reaches the caller.
    gHost.callback = callback;
    init(first, second, gHost.datPath, gHost.bmpPath, voiceHostNotify);
    return 0;
}

int voiceHostOpen(LPARAM value)
{
    if (!gHost.open)
        return 1;
    char text[64];
    GetPrivateProfileStringA(kSection, kPositionKey, "0,0", text, sizeof text, gHost.iniPath);
    int x = 0, y = 0;
    toolkitParsePosition(text, &x, &y);
    HWND window = gHost.open(value, x, y);
    if (!window)
        return 2;
    gHost.window = window;
    return 0;
}

HWND voiceHostWindow()
{
    return gHost.window;
}

LRESULT CALLBACK voiceHostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        traceMessage(0, kTraceRight, "voice cmd:%d", int(wParam));
        if (gHost.callback)
            gHost.callback(window, message, wParam, lParam);
    } else if (message == WM_CLOSE) {
        RECT r;
        // The position comes from the remembered handle, not the parameter, and can be read only
        // while that window still exists.
        if (gHost.window && IsWindow(gHost.window) && GetWindowRect(gHost.window, &r)) {
            char text[32];
            toolkitFormatPosition(text, sizeof text, r.left, r.top);
            WritePrivateProfileStringA(kSection, kPositionKey, text, gHost.iniPath);
        }
        gHost.window = nullptr;
    }
    return 0;
}

void voiceHostReset()
{
    char iniPath[MAX_PATH];
    // The assignment below clears the whole record, so the ini path is carried across it.
    lstrcpynA(iniPath, gHost.iniPath, MAX_PATH);
    gHost = VoiceHost{};
    lstrcpynA(gHost.iniPath, iniPath, MAX_PATH);
}
