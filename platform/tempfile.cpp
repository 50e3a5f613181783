// Private temporary files and folders, created exclusively under the temporary folder.
#include "platform/tempfile.h"

#include "platform/pathfile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/random.h>
#endif

namespace
{

// Bounds the retries after a name collision; a failure other than EEXIST ends the loops at once.
constexpr int kAttempts = 100;
constexpr size_t kPathMax = 4096;
// Exclusive creation, private to the process; a Windows program's files are binary (no text
// translation) and have no links to refuse.
#ifdef _WIN32
constexpr int kCreateFlags = O_RDWR | O_CREAT | O_EXCL | O_BINARY | O_NOINHERIT;
#else
// O_CREAT with O_EXCL makes open fail with EEXIST when the name is taken, which is what
// tempfileOpen's retry tests for.
constexpr int kCreateFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
#endif

// A name suffix nobody can count on: from the system's random source, else from the clock mixed
// with a counter (exclusive creation keeps either safe; randomness only avoids collisions).
uint64_t nameBits()
{
    static uint64_t counter;
#ifndef _WIN32
    uint64_t bits = 0;
    // GRND_NONBLOCK makes the call fail instead of waiting for the random source; a failed or
    // short read falls through to the clock.
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == (ssize_t)sizeof bits)
        return bits;
#endif
    // The counter separates calls made within one second. Of the process id, the 48-bit mask in
    // candidateName keeps the low 16 bits.
    return (uint64_t)time(nullptr) * 0x9E3779B97F4A7C15ull ^ (uint64_t)getpid() << 32 ^ ++counter * 40503u;
}

// out := folder + separator + prefix + 12 hex digits; false when it does not fit.
bool candidateName(char* out, size_t size, const char* folder, const char* prefix)
{
    size_t len = strlen(folder);
    const char* sep = "";
    // Follows the folder's own style: "C:\Temp" gets a backslash, "/tmp" and a path mixing both
    // get a slash, "/tmp/" gets nothing.
    if (len && folder[len - 1] != '/' && folder[len - 1] != '\\')
        sep = (strchr(folder, '\\') && !strchr(folder, '/')) ? "\\" : "/";
    int n = snprintf(out, size, "%s%s%s%012llx", folder, sep, prefix ? prefix : "",
                     (unsigned long long)(nameBits() & 0xFFFFFFFFFFFFull));
    // snprintf returns the full length without the terminator, so n equal to size already means a
    // cut name.
    return n >= 0 && (size_t)n < size;
}

int removeEntry(const PathfileEntry* entry, void* context)
{
    const char* folder = (const char*)context;
    char path[kPathMax];
    int n = snprintf(path, sizeof path, "%s/%s", folder, entry->name);
    // Subfolders are skipped, so one left inside makes the final pathfileRemoveFolder fail.
    if (!entry->isFolder && n >= 0 && (size_t)n < sizeof path)
        pathfileRemove(path);
    return 0;
}

} // namespace

int tempfileFolder(char* out, size_t size)
{
    if (!out || size == 0)
        return -1;
    out[0] = 0;
    const char* candidates[] = {getenv("TMP"), getenv("TMPDIR"), "/tmp"};
    for (const char* folder : candidates) {
        if (folder && *folder && pathfileIsFolder(folder)) {
            int n = snprintf(out, size, "%s", folder);
            // A folder that exists but does not fit ends the search; the next candidate is not
            // tried.
            if (n < 0 || (size_t)n >= size) {
                out[0] = 0;
                return -1;
            }
            return 0;
        }
    }
    return -1;
}

int tempfileFolderNew(char* out, size_t size, const char* prefix)
{
    char temp[kPathMax];
    if (!out || size == 0 || tempfileFolder(temp, sizeof temp) < 0)
        return -1;
    for (int attempt = 0; attempt < kAttempts; attempt++) {
        if (!candidateName(out, size, temp, prefix))
            break;
        if (pathfileMakeFolder(out) == 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    // The last candidate name was not created by this call, so it is cleared before the caller
    // could use or remove it.
    out[0] = 0;
    return -1;
}

int tempfileFolderRemove(const char* folder)
{
    if (!folder || !*folder)
        return -1;
    char search[kPathMax];
    int n = snprintf(search, sizeof search, "%s/*", folder);
    if (n >= 0 && (size_t)n < sizeof search)
        pathfileList(search, removeEntry, (void*)folder);
    // Failures on single files are not counted; they show here, because a folder that is not empty
    // cannot be removed.
    return pathfileRemoveFolder(folder);
}

FILE* tempfileOpen(char* out, size_t size, const char* prefix)
{
    char temp[kPathMax];
    if (!out || size == 0 || tempfileFolder(temp, sizeof temp) < 0)
        return nullptr;
    for (int attempt = 0; attempt < kAttempts; attempt++) {
        if (!candidateName(out, size, temp, prefix))
            break;
        char* host = pathfileHostPath(out);
        if (!host)
            break;
        int fd = open(host, kCreateFlags, 0600);
        // Saved before free, which may change errno.
        int error = errno;
        free(host);
        if (fd >= 0) {
            FILE* stream = fdopen(fd, "w+b");
            if (stream)
                return stream;
            // fdopen takes over the descriptor only on success; here it is still ours to close,
            // and the new empty file must go too.
            close(fd);
            pathfileRemove(out);
            break;
        }
        if (error != EEXIST)
            break;
    }
    out[0] = 0;
    return nullptr;
}
