// The toolkit's shared context, loop steps, dispatch, variables, fonts and ini file locator.
#include "library/toolkit/win32/toolkit.h"

#include "engine/records/trace.h"
#include "imaging/win32/twain.h"
#include "library/toolkit/toolkitini.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/dragdrop.h"
#include "library/toolkit/win32/filemgr.h"
#include "library/toolkit/win32/sound.h"
#include "library/toolkit/win32/tablectl.h"

#include <commdlg.h>

#include <cstring>

namespace
{

ToolkitContext gContext = {nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr, 0};

// Slots 1 to 41; only 1, 3 and 10 to 41 are addressable.
int gVars[42];
// toolkitGetVar and toolkitSetVar check indexes here; code in this unit that writes gVars with its
// own constants does not.
bool hasSlot(int index)
{
    return index == 1 || index == 3 || (index >= 10 && index <= 41);
}

HFONT gFonts[4];

LOGFONTA gChosenFont;
int gChosenSize;

// The context keeps the addresses of the caller's window variables, so a window created after
// toolkitInit is found too. A null address counts as no window.
HWND cellWindow(HWND* cell)
{
    return cell ? *cell : nullptr;
}

// Steps 2 to 5 of a loop step, for a message taken.
int loopMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE)
        gVars[kVarActivity] = 0;
    bool consumed = false;
    if (gContext.acceleratorsOn) {
        // The main window's accelerators come first, then the MDI system keys such as Ctrl+F4. A
        // key taken by either is neither translated nor dispatched.
        HACCEL accelerators = gContext.accelerators ? *gContext.accelerators : nullptr;
        HWND client = cellWindow(gContext.mdiClient);
        if (accelerators && TranslateAcceleratorA(cellWindow(gContext.mainWindow), accelerators, msg))
            consumed = true;
        else if (client && TranslateMDISysAccel(client, msg))
            consumed = true;
    }
    if (!consumed) {
        TranslateMessage(msg);
        // Sees just the messages that no accelerator took, ahead of the window procedure. Its
        // result is ignored, so it cannot hold a message back.
        if (gContext.preDispatch)
            gContext.preDispatch(msg->hwnd, msg->message, msg->wParam, msg->lParam);
        DispatchMessageA(msg);
    }
    traceMessage(0, kTraceCursor, "%d %d %d", int(msg->pt.x), int(msg->pt.y), 0);
    // Read after the dispatch, so a handler that sets the flag ends the loop with this very step.
    return gContext.quit;
}

bool isFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

ToolkitContext* toolkitContext()
{
    return &gContext;
}

HINSTANCE toolkitInstance()
{
    return gContext.instance;
}

const char* toolkitIniPath()
{
    return gContext.iniPath ? gContext.iniPath : "";
}

// Registers the window classes one after another and stops at the first reported failure with 2, 3
// or 4, leaving the earlier ones registered. The instance is copied, but the windows, the
// accelerators and the ini path are kept as pointers, so the caller's variables must outlive the
// toolkit's use.
int toolkitInit(HINSTANCE* instance, const char*, void*, HICON*, HWND* mainWindow, HWND* mdiClient,
                char* iniPath, HACCEL* accelerators)
{
    gContext.instance = instance ? *instance : nullptr;
    gContext.mainWindow = mainWindow;
    gContext.mdiClient = mdiClient;
    gContext.accelerators = accelerators;
    gContext.iniPath = iniPath;
    // A failure among the panel classes goes unreported: the start-up goes on without them.
    toolkitRegisterPanelClasses(gContext.instance);
    if (tableRegister(gContext.instance) != 0)
        return 2;
    if (dragWindowRegister(gContext.instance) != 0)
        return 3;
    if (fileMgrRegister(gContext.instance) != 0)
        return 4;
    // Needs gContext.iniPath, which was set above.
    soundLoad(toolkitIniPath());
    return 0;
}

// Undoes toolkitInit in reverse order, while the instance in the context is still the one used to
// register.
int toolkitFinish()
{
    soundFree();
    fileMgrUnregister(gContext.instance);
    dragWindowUnregister(gContext.instance);
    tableUnregister(gContext.instance);
    toolkitUnregisterPanelClasses();
    return 0;
}

// 1 chooses the source and 0 scans to the clipboard; other commands give -1 without reaching the
// scanner code.
int toolkitScanner(int command)
{
    HWND main = cellWindow(gContext.mainWindow);
    if (command == 1)
        return twainSelectSource(main);
    if (command == 0)
        return twainAcquireToClipboard(main, 0);
    return -1;
}

int toolkitPeekStep()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
        return gContext.quit;
    // PeekMessageA returns WM_QUIT like any other message, so the flag is set by hand. With an
    // empty queue the step returns the flag at once.
    if (msg.message == WM_QUIT)
        gContext.quit = 1;
    return loopMessage(&msg);
}

int toolkitWaitStep()
{
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 on an error. Both end the loop, because msg holds
    // nothing to dispatch after an error.
    if (GetMessageA(&msg, nullptr, 0, 0) != 1) {
        gContext.quit = 1;
        return gContext.quit;
    }
    return loopMessage(&msg);
}

MsgHandler toolkitSetMsgHook(MsgHandler hook)
{
    MsgHandler previous = gContext.preDispatch;
    gContext.preDispatch = hook;
    return previous;
}

int toolkitQuitFlag()
{
    return gContext.quit;
}

int toolkitEnableAccelerators(int on)
{
    gContext.acceleratorsOn = on;
    return 0;
}

// An index such as 2 or 42 gives 0, which looks the same as a stored 0.
int toolkitGetVar(int index)
{
    return hasSlot(index) ? gVars[index] : 0;
}

int toolkitSetVar(int index, int value)
{
    if (!hasSlot(index))
        return 0;
    int previous = gVars[index];
    gVars[index] = value;
    return previous;
}

void toolkitNoShellStart()
{
    gVars[kVarNoShellStart] = 1;
}

// The previous font of the slot is deleted, so handles taken from toolkitFont must be fetched
// again and set anew in windows that use them.
int toolkitSetFont(int index, const char* face, int height)
{
    if (index < 0 || index > 3)
        return 0;
    if (gFonts[index])
        DeleteObject(gFonts[index]);
    gFonts[index] = CreateFontA(height ? height : 13, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                face ? face : "MS Sans Serif");
    return 0;
}

HFONT toolkitFont(int index)
{
    return index >= 0 && index <= 3 ? gFonts[index] : nullptr;
}

int toolkitMonitorSetting(const char* iniPath)
{
    return int(GetPrivateProfileIntA("system", "monitor", 0, iniPath));
}

// Takes the first existing file, current before parent, as a full path. Failing both, it gives the
// name beside the program without checking that the file exists, so out receives a path in either
// case. The buffer must hold MAX_PATH characters.
int toolkitFindIniFile(char* out, const char* programPath)
{
    ToolkitIniNames names;
    toolkitIniNames(&names, programPath);
    const char* candidates[] = {names.current, names.parent};
    for (const char* candidate : candidates) {
        if (isFile(candidate) && GetFullPathNameA(candidate, MAX_PATH, out, nullptr) != 0)
            return 0;
    }
    lstrcpynA(out, names.beside, MAX_PATH);
    return 0;
}

int fontChoose(HWND owner)
{
    CHOOSEFONTA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    // The same structure is input and output, so the dialog opens with the font chosen last time.
    choose.lpLogFont = &gChosenFont;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST | CF_SCALABLEONLY;
    choose.nFontType = SCREEN_FONTTYPE;
    if (ChooseFontA(&choose)) {
        // The size is in tenths of a point: 120 means 12 points.
        gChosenSize = choose.iPointSize;
        return 0;
    }
    // Cancelling also gives 0 here, so the result does not tell a cancel from a choice.
    return int(CommDlgExtendedError());
}

const char* fontChosenFace()
{
    return gChosenFont.lfFaceName;
}

int* fontChosenSize()
{
    return &gChosenSize;
}

LRESULT msgDefault(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (kind) {
    case kKindWindow:
        return DefWindowProcA(window, message, wParam, lParam);
    case kKindDialog:
        return DefDlgProcA(window, message, wParam, lParam);
    case kKindMdiChild:
        return DefMDIChildProcA(window, message, wParam, lParam);
    case kKindFrame:
        // Frames need the MDI client for their default handling, and it is read anew for each
        // message.
        return DefFrameProcA(window, cellWindow(gContext.mdiClient), message, wParam, lParam);
    default:
        return 0;
    }
}

// The first matching entry decides and its result is final. A handler that also wants the default
// behaviour has to call msgDefault itself.
LRESULT msgDispatch(const MsgTable* table, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < table->count; i++)
        if (table->entries[i].message == message)
            return table->entries[i].handler(window, message, wParam, lParam);
    return msgDefault(table->kind, window, message, wParam, lParam);
}

LRESULT cmdDispatch(const CmdTable* table, HWND window, WPARAM wParam, LPARAM lParam)
{
    // The low word is the command and the high word the notification code: 0x00010064 is id 100
    // with code 1.
    WORD id = LOWORD(wParam);
    for (int i = 0; i < table->count; i++)
        if (table->entries[i].id == id)
            return table->entries[i].handler(window, id, HIWORD(wParam), lParam);
    // Passed on with both words intact, since DefFrameProcA handles the commands that activate MDI
    // children from the window menu.
    return msgDefault(table->kind, window, WM_COMMAND, wParam, lParam);
}
