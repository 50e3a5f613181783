// Button sounds, the shell start at shut-down and the system exit.
#include "library/toolkit/win32/sound.h"

#include "library/toolkit/toolkitini.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// In slot order: index 0 fills slot 1 and index 3 fills slot 4.
const char* const kSoundKeys[4] = {"soundbuttondown", "soundbuttonup", "soundmousepress",
                                   "soundmouserelease"};
// A wave file larger than this is not a button sound; it is not read.
const DWORD kMaxSoundBytes = 64u << 20;

// Slot n lies at index n - 1. While gFlags holds SND_MEMORY the buffers are malloc'd and belong to
// this module; without it the pointers are only kept and played, not freed.
void* gSlots[8];
// The starting flags lack SND_MEMORY, so nothing is freed before soundLoad or soundSet changes
// them.
DWORD gFlags = SND_ASYNC | SND_NOWAIT | SND_ALIAS;

BOOL playSound(const char* sound, HMODULE module, DWORD flags)
{
    return PlaySoundA(sound, module, flags);
}
UINT startProgram(const char* commandLine, UINT show)
{
    return WinExec(commandLine, show);
}
BOOL exitWindows(UINT flags, DWORD reason)
{
    return ExitWindowsEx(flags, reason);
}
SoundPlayer gPlayer = playSound;
ProgramStarter gStarter = startProgram;
WindowsExit gExit = exitWindows;

// The whole file in a malloc'd buffer, or null.
void* readWholeFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    void* data = nullptr;
    DWORD size = GetFileSize(file, nullptr);
    if (size != INVALID_FILE_SIZE && size > 0 && size <= kMaxSoundBytes) {
        data = std::malloc(size);
        DWORD read = 0;
        // A short read counts as a failure, so a caller gets a whole file or null, not a partly
        // filled buffer.
        if (data && (!ReadFile(file, data, size, &read, nullptr) || read != size)) {
            std::free(data);
            data = nullptr;
        }
    }
    CloseHandle(file);
    return data;
}

// The sound named by the value: the value itself, beside the ini file, then that with ".wav".
void* loadSound(const char* iniPath, const char* value)
{
    // A missing ini key reads as an empty string too, which leaves its slot null and therefore
    // silent.
    if (!value[0])
        return nullptr;
    if (void* data = readWholeFile(value))
        return data;
    char folder[MAX_PATH];
    toolkitPathFolder(folder, sizeof folder, iniPath);
    // Nothing is put between folder and value, so the folder has to end in its separator. The
    // longest result fits: 259 characters of folder, 255 of value, 4 of ".wav" and the terminator
    // make 519 of 520 bytes.
    char path[2 * MAX_PATH];
    std::snprintf(path, sizeof path, "%s%s", folder, value);
    if (void* data = readWholeFile(path))
        return data;
    std::snprintf(path, sizeof path, "%s%s.wav", folder, value);
    return readWholeFile(path);
}

void freeSlots()
{
    for (void*& slot : gSlots) {
        std::free(slot);
        slot = nullptr;
    }
}

// Call it straight after the failing call, because any API call in between may replace the last
// error. The format must take exactly one int.
void reportFailure(const char* format)
{
    char text[128];
    std::snprintf(text, sizeof text, format, int(GetLastError()));
    MessageBoxA(nullptr, text, nullptr, MB_OK);
}

} // namespace

int soundLoad(const char* iniPath)
{
    for (int i = 0; i < 4; i++) {
        char value[256];
        GetPrivateProfileStringA("system", kSoundKeys[i], "", value, sizeof value, iniPath);
        // The flags change only after the loop, so all four old buffers are judged by the flags
        // they were stored under.
        if ((gFlags & SND_MEMORY) && gSlots[i])
            std::free(gSlots[i]);
        gSlots[i] = loadSound(iniPath, value);
    }
    gFlags = SND_ASYNC | SND_NOWAIT | SND_ALIAS | SND_MEMORY;
    return 0;
}

int soundFree()
{
    if (gFlags & SND_MEMORY)
        freeSlots();
    return 0;
}

int soundSet(void* s1, void* s2, void* s3, void* s4, void* s5, void* s6, void* s7, void* s8, DWORD flags)
{
    void* sounds[8] = {s1, s2, s3, s4, s5, s6, s7, s8};
    // Only eight nulls together with flags 0 mean a reload. Eight nulls with non-zero flags empty
    // the slots, and a buffer with flags 0 is stored under the flags already in force.
    bool none = flags == 0;
    for (void* s : sounds)
        none = none && !s;
    if (none) {
        soundFree();
        return soundLoad(toolkitIniPath());
    }
    for (int i = 0; i < 8; i++) {
        // A buffer the toolkit owns and that is replaced is freed, not dropped.
        if ((gFlags & SND_MEMORY) && gSlots[i] != sounds[i])
            std::free(gSlots[i]);
        gSlots[i] = sounds[i];
    }
    // Must follow the loop, which needs the old flags to decide whether the old buffers are freed.
    // Flags with SND_MEMORY hand the new buffers over to this module, so they have to come from
    // malloc.
    if (flags)
        gFlags = flags;
    return 0;
}

int soundPlay(int slot)
{
    // An empty slot is not passed on, because PlaySound with a null sound stops the one that is
    // playing.
    if (slot >= 1 && slot <= 8 && gSlots[slot - 1])
        gPlayer(static_cast<const char*>(gSlots[slot - 1]), nullptr, gFlags);
    return 0;
}

const void* soundSlot(int slot)
{
    return slot >= 1 && slot <= 8 ? gSlots[slot - 1] : nullptr;
}

DWORD soundFlags()
{
    return gFlags;
}

int shellHook(HINSTANCE, int phase)
{
    if (phase == 0)
        shellEnsureRunning();
    return 1;
}

int shellEnsureRunning()
{
    if (toolkitGetVar(kVarNoShellStart))
        return 0;
    if (FindWindowA("Progman", "Program Manager"))
        return 0;
    // By full path: explorer.exe lives in the Windows folder, and a bare name would be looked up
    // along the search path first.
    char path[MAX_PATH + 16];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    // For a buffer that is too small the call returns the size it needs instead of filling the
    // path, so a length of MAX_PATH or more is as useless as 0.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    // Only a root folder already ends in a backslash: "C:\Windows" becomes
    // "C:\Windows\explorer.exe", "D:\" becomes "D:\explorer.exe". The 16 spare bytes cover the 13
    // added characters and the terminator.
    std::snprintf(path + length, sizeof path - length, "%sexplorer.exe",
                  path[length - 1] == '\\' ? "" : "\\");
    gStarter(path, SW_SHOWNA);
    return 0;
}

int systemExit(int restart)
{
    // The high bit of GetVersion is clear on the NT family, where ExitWindowsEx needs the shutdown
    // privilege enabled in the process token. The older Windows line has no such privileges, so
    // the step is left out there.
    if (!(GetVersion() & 0x80000000u)) {
        OutputDebugStringA("Setting token");
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
            reportFailure("OpenProcessToken Error #%d");
        } else {
            TOKEN_PRIVILEGES privileges = {};
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid) ||
                !AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr))
                reportFailure("AdjustTokenPrivileges Error #%d");
            CloseHandle(token);
        }
    }
    // A restart lets running programs refuse, while a shut-down forces them to close. The exit is
    // tried even when enabling the privilege failed; that failure has only been reported.
    UINT flags = restart ? EWX_REBOOT : (EWX_SHUTDOWN | EWX_FORCE);
    if (!gExit(flags, 0))
        reportFailure("Error ExitWindows Error #%d");
    return 0;
}

SoundPlayer soundSetPlayer(SoundPlayer player)
{
    SoundPlayer previous = gPlayer;
    gPlayer = player;
    return previous;
}

ProgramStarter shellSetStarter(ProgramStarter starter)
{
    ProgramStarter previous = gStarter;
    gStarter = starter;
    return previous;
}

WindowsExit systemSetExit(WindowsExit exitFn)
{
    WindowsExit previous = gExit;
    gExit = exitFn;
    return previous;
}
