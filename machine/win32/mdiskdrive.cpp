// The platform side of the disk layer: what kind of drive a letter is, whether a medium is in it,
// and the message box of the disk operations.
#include "machine/mdisk.h"
#include "machine/win32/mdiskhost.h"
#include "platform/flomx.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdio>
#include <cstring>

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

// Asks the drive for the media types it supports. The kind of the first one, or 0; `unsupported`
// tells whether the drive answered that it has no such query (as Wine's drives do).
int mediaTypeKind(char letter, bool* unsupported)
{
    *unsupported = false;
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
    } else {
        *unsupported = GetLastError() == ERROR_NOT_SUPPORTED;
    }
    CloseHandle(drive);
    return kind;
}

int driveKind(int driveNumber)
{
    if (driveNumber < 1 || driveNumber > 26)
        return 0;
    const char letter = (char)('A' + driveNumber - 1);
    bool unsupported = false;
    int kind = mediaTypeKind(letter, &unsupported);
    if (kind != 0)
        return kind;
    char root[4] = {letter, ':', '\\', 0};
    switch (GetDriveTypeA(root)) {
    case DRIVE_FIXED:
        return 1;
    case DRIVE_REMOVABLE:
        // A drive that cannot tell its media types: a removable A: or B: is the floppy drive.
        return unsupported && driveNumber <= 2 ? 350 : 2;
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

int showBox(const char* text, const char* caption, unsigned type)
{
    return MessageBoxA(GetActiveWindow(), text, caption, type);
}

const MdiskDriveOps kDriveOps = {driveKind, mediaPresent, nullptr};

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
