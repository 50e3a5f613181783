// The floppy driver on a diskette image file (see flomx.h). One image is open between a reset
// and _flomx_fini; every read, write and format checks its range and the image's size first and
// reports a failed seek, transfer or flush.
#include "platform/flomx.h"

#include "platform/pathfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct Geometry {
    int sectors;     // per track
    int heads;       // 1 or 2
    int sectorBytes; // 256 or 512
};

const Geometry kGeometries[4] = {{9, 2, 512}, {16, 2, 256}, {10, 1, 256}, {18, 2, 512}};
const int kCylinders = 80;

std::string gProgramFolder;
std::string gDriveImage; // the image a drive is linked to, while a DOS disk operation runs
std::string gPath;       // image of the current operation, set by _flomx_init
FILE* gImage = nullptr;  // open from a successful reset until _flomx_fini
int gType = -1;          // drive type of the last successful reset

void closeImage()
{
    if (gImage)
        fclose(gImage);
    gImage = nullptr;
    gType = -1;
}

long long totalSectors(int type)
{
    const Geometry& g = kGeometries[type];
    return (long long)kCylinders * g.heads * g.sectors;
}

// 1 when the open image is a regular file of exactly the whole-disk size of the current type.
bool wholeDisk()
{
    struct stat st;
    return gImage && fstat(fileno(gImage), &st) == 0 && S_ISREG(st.st_mode) &&
           (long long)st.st_size == flomxDiskBytes(gType);
}

// The byte offset of a sector range on the disk, or -1 when the range is refused.
long long rangeOffset(int sector, int count, const void* buffer)
{
    if (!gImage || !buffer || count < 1 || sector < 0 || (long long)sector + count > totalSectors(gType) ||
        !wholeDisk())
        return -1;
    return (long long)sector * kGeometries[gType].sectorBytes;
}

bool seekTo(long long offset)
{
    return fseek(gImage, (long)offset, SEEK_SET) == 0;
}

// Opens the image for update, creating an empty one when none exists; null when the path names
// anything but a regular file or cannot be opened.
FILE* openImage(const char* path)
{
    char* host = pathfileHostPath(path);
    if (!host)
        return nullptr;
    struct stat st;
    bool exists = stat(host, &st) == 0;
    free(host);
    // A device or a pipe is never opened: opening or reading one could block.
    if (exists && !S_ISREG(st.st_mode))
        return nullptr;
    FILE* f = pathfileOpen(path, "r+b");
    if (!f && !exists) {
        // Created exclusively, so a file made in between is opened as it is, never emptied.
        f = pathfileOpen(path, "w+bx");
        if (!f && errno == EEXIST)
            f = pathfileOpen(path, "r+b");
    }
    if (f && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
        fclose(f);
        f = nullptr;
    }
    return f;
}

} // namespace

long long flomxDiskBytes(int driveType)
{
    if (driveType < 0 || driveType > 3)
        return 0;
    return totalSectors(driveType) * kGeometries[driveType].sectorBytes;
}

void flomxUseImage(const char* path)
{
    gDriveImage = path ? path : "";
}

void flomxSetProgramFolder(const char* folder)
{
    gProgramFolder = folder ? folder : "";
}

int _flomx_init(void* window)
{
    (void)window;
    closeImage();
    const char* env = getenv("FLOMX_IMAGE");
    if (!gDriveImage.empty()) {
        gPath = gDriveImage;
    } else if (env && *env) {
        gPath = env;
    } else if (!gProgramFolder.empty()) {
        gPath = gProgramFolder;
        char last = gPath.back();
        if (last != '\\' && last != '/')
            gPath +=
                (gPath.find('\\') != std::string::npos && gPath.find('/') == std::string::npos) ? "\\" : "/";
        gPath += "Floppy.img";
    } else {
        gPath.clear();
    }
    return 0;
}

int _flomx_reset_disk(void* window, int driveType)
{
    (void)window;
    closeImage();
    if (driveType < 0 || driveType > 3 || gPath.empty())
        return -1;
    gImage = openImage(gPath.c_str());
    if (!gImage)
        return -1;
    gType = driveType;
    return 0;
}

int _flomx_read_disk(void* window, int sector, int count, void* buffer)
{
    (void)window;
    long long offset = rangeOffset(sector, count, buffer);
    if (offset < 0 || !seekTo(offset))
        return -1;
    size_t bytes = (size_t)count * (size_t)kGeometries[gType].sectorBytes;
    return fread(buffer, 1, bytes, gImage) == bytes ? 0 : -1;
}

int _flomx_write_disk(void* window, int sector, int count, const void* buffer)
{
    (void)window;
    long long offset = rangeOffset(sector, count, buffer);
    if (offset < 0 || !seekTo(offset))
        return -1;
    size_t bytes = (size_t)count * (size_t)kGeometries[gType].sectorBytes;
    if (fwrite(buffer, 1, bytes, gImage) != bytes)
        return -1;
    return fflush(gImage) == 0 ? 0 : -1;
}

int _flomx_format_disk(void* window, int cylinder, int head, int fill, int one)
{
    (void)window;
    (void)one;
    if (!gImage || cylinder < 0 || cylinder >= kCylinders || head < 0 || head >= kGeometries[gType].heads)
        return -1;
    const Geometry& g = kGeometries[gType];
    // The first track of a format empties the disk: until the last track is written the image
    // is shorter than the whole disk, so an interrupted format leaves no readable sector.
    if (cylinder == 0 && head == 0 && (fflush(gImage) != 0 || ftruncate(fileno(gImage), 0) != 0))
        return -1;
    long long offset = (long long)(head + cylinder * g.heads) * g.sectors * g.sectorBytes;
    if (!seekTo(offset))
        return -1;
    unsigned char track[18 * 512];
    size_t bytes = (size_t)g.sectors * (size_t)g.sectorBytes;
    memset(track, fill & 0xFF, bytes);
    if (fwrite(track, 1, bytes, gImage) != bytes)
        return -1;
    return fflush(gImage) == 0 ? 0 : -1;
}

int _flomx_fini()
{
    closeImage();
    return 0;
}
