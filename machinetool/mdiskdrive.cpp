// The platform side of the disk layer: what kind of drive a letter is, whether a medium is in it,
// and the message box of the disk operations.
#include "machine/mdisk.h"
#include "machinetool/mdiskhost.h"
#include "platform/flomx.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{

// The drive kind of a media type the drive supports, 0 for a type that says nothing.
int kindOfMediaType(MEDIA_TYPE type)
{
    switch (type) {
    case F5_1Pt2_512:
    case F5_360_512:
    case F5_320_512:
    case F5_320_1024:
    case F5_180_512:
    case F5_160_512:
        return 525;
    case F3_1Pt44_512:
    case F3_2Pt88_512:
    case F3_20Pt8_512:
    case F3_720_512:
        return 350;
    case RemovableMedia:
        return 2;
    case FixedMedia:
        return 1;
    default:
        return 0;
    }
}

// Asks the drive for the media types it supports. The kind of the first one, or 0 when the drive
// cannot be opened as a device or has no such query (as Wine's drives do).
int mediaTypeKind(char letter)
{
    char device[8];
    snprintf(device, sizeof device, "\\\\.\\%c:", letter);
    HANDLE drive = CreateFileA(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (drive == INVALID_HANDLE_VALUE)
        return 0;
    DISK_GEOMETRY geometry[480 / sizeof(DISK_GEOMETRY)];
    DWORD bytes = 0;
    int kind = 0;
    if (DeviceIoControl(drive, IOCTL_DISK_GET_MEDIA_TYPES, NULL, 0, geometry, sizeof geometry, &bytes,
                        NULL)) {
        if (bytes >= sizeof(DISK_GEOMETRY))
            kind = kindOfMediaType(geometry[0].MediaType);
    }
    CloseHandle(drive);
    return kind;
}

int driveKind(int driveNumber)
{
    if (driveNumber < 1 || driveNumber > 26)
        return 0;
    const char letter = (char)('A' + driveNumber - 1);
    const int kind = mediaTypeKind(letter);
    if (kind == 525 || kind == 350 || (kind != 0 && driveNumber > 2))
        return kind;
    char root[4] = {letter, ':', '\\', 0};
    switch (GetDriveTypeA(root)) {
    case DRIVE_FIXED:
        return 1;
    case DRIVE_REMOVABLE:
        // A drive that names no diskette size (Wine's floppy drives either cannot be opened as a
        // device or cannot tell their media types): a removable A: or B: is the floppy drive.
        return driveNumber <= 2 ? 350 : 2;
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return 2;
    default:
        return 0;
    }
}

int mediaPresent(int driveIndex)
{
    if (driveIndex < 0 || driveIndex > 25)
        return 0;
    char root[4] = {(char)('a' + driveIndex), ':', '\\', 0};
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    return GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) ? 1 : 0;
}

#ifdef _WIN32
// Under Wine a drive may be linked to a diskette image: a link in the prefix's folder of drive
// links (dosdevices) that leads to a regular file, which the drive calls see as a drive without a
// medium. Wine's kernel32 names the Unix file of a Windows path (wine_get_unix_file_name, looked
// up by name: Windows has none, and there no drive is an image), and Wine opens a Unix path given
// in its \\?\unix\ form. 1 with the image's path in that form, else 0.
int driveImage(int driveIndex, char* path, size_t size)
{
    if (driveIndex < 0 || driveIndex > 25 || !path || size == 0)
        return 0;
    path[0] = 0;
    typedef char*(CDECL * UnixFileName)(LPCWSTR);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    UnixFileName unixFileName =
        kernel ? (UnixFileName)(void*)GetProcAddress(kernel, "wine_get_unix_file_name") : NULL;
    if (!unixFileName)
        return 0;
    std::string folder;
    const WCHAR driveC[] = {'C', ':', '\\', 0};
    if (char* c = unixFileName(driveC)) {
        folder = c;
        HeapFree(GetProcessHeap(), 0, c);
    }
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || folder.compare(slash, std::string::npos, "/c:") != 0)
        return 0;
    std::string link = "\\\\?\\unix" + folder.substr(0, slash) + "/" + (char)('a' + driveIndex) + ":";
    for (char& c : link)
        if (c == '/')
            c = '\\';
    const DWORD attributes = GetFileAttributesA(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    if (snprintf(path, size, "%s", link.c_str()) >= (int)size) {
        path[0] = 0;
        return 0;
    }
    return 1;
}
#else
// The folder of Wine's drive links (dosdevices), found from where drive C: lies; empty when the
// program does not run under Wine.
std::string dosDevices()
{
    std::string folder;
    const WCHAR driveC[] = {'C', ':', '\\', 0};
    if (char* c = wine_get_unix_file_name(driveC)) {
        folder = c;
        HeapFree(GetProcessHeap(), 0, c);
    }
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && folder.compare(slash, std::string::npos, "/c:") == 0)
        return folder.substr(0, slash);
    if (const char* prefix = getenv("WINEPREFIX"))
        return std::string(prefix) + "/dosdevices";
    if (const char* home = getenv("HOME"))
        return std::string(home) + "/.wine/dosdevices";
    return std::string();
}

// A drive linked to a diskette image: its dosdevices link leads to a regular file, which the
// file system cannot open as a drive. 1 with the image's program path, else 0.
int driveImage(int driveIndex, char* path, size_t size)
{
    if (driveIndex < 0 || driveIndex > 25 || !path || size == 0)
        return 0;
    path[0] = 0;
    const std::string devices = dosDevices();
    if (devices.empty())
        return 0;
    const std::string link = devices + "/" + (char)('a' + driveIndex) + ":";
    struct stat st;
    if (stat(link.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    char* target = realpath(link.c_str(), nullptr);
    if (!target)
        return 0;
    bool ok = false;
    if (WCHAR* dos = wine_get_dos_file_name(target)) {
        ok = WideCharToMultiByte(CP_ACP, 0, dos, -1, path, (int)size, NULL, NULL) > 0;
        HeapFree(GetProcessHeap(), 0, dos);
    }
    // A file outside every drive: its host path, which the program's file layer takes as it is.
    if (!ok)
        ok = snprintf(path, size, "%s", target) < (int)size;
    free(target);
    if (!ok)
        path[0] = 0;
    return ok ? 1 : 0;
}
#endif

int showBox(const char* text, const char* caption, unsigned type)
{
    return MessageBoxA(GetActiveWindow(), text, caption, type);
}

const MdiskDriveOps kDriveOps = {driveKind, mediaPresent, driveImage};

} // namespace

void mdiskWin32Install()
{
    mdiskSetDriveOps(&kDriveOps);
    mdiskSetBoxHook(showBox);
    char program[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(NULL, program, MAX_PATH);
    program[n < MAX_PATH ? n : MAX_PATH] = 0;
    char* slash = strrchr(program, '\\');
    if (slash)
        slash[1] = 0;
    else
        program[0] = 0;
    flomxSetProgramFolder(program);
}
