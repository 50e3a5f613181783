// The older-file reader for previews.
#include "files/oldpreview.h"

#include "engine/records/design.h"
#include "engine/records/fileutil.h"
#include "files/oldbody.h"
#include "files/oldfile.h"
#include "files/oldpack.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Packed files inside packed files are unpacked this deep at most.
const int kNestingMax = 4;

// The base name of the path (no folder, no extension); false when it has none.
bool baseName(const char* path, char* name, size_t size)
{
    name[0] = 0;
    return path && mpathSplit(path, nullptr, 0, name, size, nullptr, 0) == 0 && name[0] != 0;
}

// Unpacked files are read by the same function one level deeper. `path` is the file read at this
// level, while `nameFrom` stays the path first asked for, so the work file names and the design's
// name come from that file at any depth.
int readFile(const char* path, DesignRecord* design, const char* nameFrom, int depth)
{
    const long long onDisk = pathfileSize(path);
    char* data = nullptr;
    long size = 0;
    // Checked before reading, so a file above 256 MiB is refused without being loaded.
    if (onDisk < 0 || onDisk > static_cast<long long>(kOldUnpackedMax))
        return kOldPreviewOpen;
    const int read = fileReadAll(path, &data, &size);
    if (read != 0 && read != 2)
        return kOldPreviewOpen;
    // Starts as zeros, so a file shorter than the header is judged on its own bytes followed by
    // zeros.
    uint8_t header[kOldHeaderSize] = {};
    if (size > 0)
        std::memcpy(header, data, static_cast<size_t>(std::min<long>(size, kOldHeaderSize)));
    int result = kOldReadOk;
    if (!oldFileHeaderAccepted(header)) {
        result = kOldPreviewHeader;
    } else if (oldFileIsPacked(header)) {
        // oldFileUnpack reads the file by its path, so this buffer goes now and the outer levels
        // hold no memory during the inner read. The null makes the free at the end harmless.
        std::free(data);
        data = nullptr;
        char folder[kFilePathMax], work[kFilePathMax];
        // Called with an empty folder only to learn whether there is a base name, before any
        // folder is made.
        if (oldFilePreviewTempPath(nameFrom, "", work, sizeof work) != 0)
            return kOldPreviewNoName;
        // The outermost file has depth 0, so depths 0 to 3 may unpack and a packed file met at
        // depth 4 is refused. The depth is tested first, so no folder is left over then.
        if (depth >= kNestingMax || tempfileFolderNew(folder, sizeof folder, "zuvo-preview-") != 0)
            return kOldPreviewUnpack;
        if (oldFilePreviewTempPath(nameFrom, folder, work, sizeof work) != 0)
            result = kOldPreviewNoName;
        else if (!oldFileUnpack(path, work))
            result = kOldPreviewUnpack;
        else
            result = readFile(work, design, nameFrom, depth + 1);
        // Runs only after the inner read has returned, since that read still needs the work file.
        tempfileFolderRemove(folder);
    } else if (size < kOldHeaderSize + kOldTableSize) {
        result = kOldPreviewNoName;
    } else {
        result = oldBodyRead(reinterpret_cast<const uint8_t*>(data), static_cast<uint64_t>(size), design,
                             true, nullptr);
        if (result == kOldReadOk) {
            char name[kFilePathMax];
            // Cleared whole, so a shorter name keeps no tail of the earlier one.
            std::memset(design->name, 0, sizeof design->name);
            // The name field keeps its last byte zero: longer names are cut.
            if (baseName(nameFrom, name, sizeof name))
                std::memcpy(design->name, name, std::min(std::strlen(name), sizeof design->name - 1));
        }
    }
    std::free(data);
    return result;
}

} // namespace

int oldFilePreviewTempPath(const char* path, const char* folder, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return -1;
    buffer[0] = 0;
    char name[kFilePathMax];
    if (!baseName(path, name, sizeof name))
        return -1;
    return mpathJoin(buffer, size, folder, name, ".tmp") == 0 ? 0 : -1;
}

int oldFilePreviewRead(const char* path, DesignRecord* design)
{
    if (!design)
        return kOldPreviewNoDesign;
    if (!path || !path[0])
        return kOldPreviewOpen;
    return readFile(path, design, path, 0);
}
