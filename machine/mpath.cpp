#include "machine/mpath.h"

#include "engine/records/fileutil.h"
#include "platform/pathfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace
{

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

#ifdef _WIN32
// The identity of an existing file or folder; false when it cannot be opened.
bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info)
{
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return known;
}
#endif

} // namespace

int mpathJoin(char* out, size_t size, const char* folder, const char* name, const char* ext)
{
    if (!out || size == 0)
        return -1;
    out[0] = 0;
    if (!name)
        return -1;
    if (!folder)
        folder = "";
    if (!ext)
        ext = "";
    size_t folderLen = strlen(folder);
    const char* sep = "";
    if (folderLen && !isSeparator(folder[folderLen - 1]))
        sep = (strchr(folder, '\\') && !strchr(folder, '/')) ? "\\" : "/";
    const char* dot = (*ext && *ext != '.') ? "." : "";
    int n = snprintf(out, size, "%s%s%s%s%s", folder, sep, name, dot, ext);
    if (n < 0 || (size_t)n >= size) {
        out[0] = 0;
        return -1;
    }
    return 0;
}

static int copyPart(char* out, size_t size, const char* from, size_t len)
{
    if (!out)
        return 0;
    if (len >= size) {
        if (size)
            out[0] = 0;
        return -1;
    }
    memcpy(out, from, len);
    out[len] = 0;
    return 0;
}

int mpathSplit(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize, char* ext,
               size_t extSize)
{
    if (!path)
        return -1;
    size_t len = strlen(path);
    size_t nameStart = 0;
    for (size_t i = 0; i < len; i++) {
        if (isSeparator(path[i]) || (i == 1 && path[1] == ':'))
            nameStart = i + 1;
    }
    size_t extStart = len;
    for (size_t i = len; i > nameStart; i--) {
        if (path[i - 1] == '.') {
            extStart = i - 1;
            break;
        }
    }
    int result = 0;
    result |= copyPart(folder, folderSize, path, nameStart);
    result |= copyPart(name, nameSize, path + nameStart, extStart - nameStart);
    result |= copyPart(ext, extSize, extStart < len ? path + extStart + 1 : path + len,
                       extStart < len ? len - extStart - 1 : 0);
    return result ? -1 : 0;
}

const char* mpathName(const char* path)
{
    if (!path)
        return "";
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if (isSeparator(*p) || (p == path + 1 && *p == ':'))
            name = p + 1;
    }
    return name;
}

int mpathSafeName(char* out, size_t size, const char* name)
{
    if (!out || size == 0 || !name)
        return -1;
    const char* start = name;
    for (const char* p = name; *p; p++) {
        if (isSeparator(*p) || *p == ':')
            start = p + 1;
    }
    while (*start == '.' || *start == ' ')
        start++;
    size_t n = 0;
    for (const char* p = start; *p && n + 1 < size; p++) {
        unsigned char c = (unsigned char)*p;
        out[n++] = (c < 32 || c == 127 || strchr("<>:\"/\\|?*", c)) ? '_' : (char)c;
    }
    while (n > 0 && (out[n - 1] == '.' || out[n - 1] == ' '))
        n--;
    if (n == 0 && size > 1)
        out[n++] = '_';
    out[n] = 0;
    return 0;
}

int mpathSameFile(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    char* hostA = pathfileHostPath(a);
    char* hostB = pathfileHostPath(b);
    int same = 0;
#ifdef _WIN32
    // A Windows C library's stat numbers no files (st_ino is 0 for every one): the system's own
    // identity of each, its volume and file index.
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (hostA && hostB && fileIdentity(hostA, &ia) && fileIdentity(hostB, &ib))
        same = ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
#else
    struct stat sa, sb;
    if (hostA && hostB && stat(hostA, &sa) == 0 && stat(hostB, &sb) == 0)
        same = sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    free(hostA);
    free(hostB);
    return same;
}

long long mpathRegularFileSize(const char* path)
{
    char* host = pathfileHostPath(path);
    struct stat st;
    bool regular = host && stat(host, &st) == 0 && S_ISREG(st.st_mode);
    free(host);
    return regular ? (long long)st.st_size : -1;
}

int mpathCopyFile(const char* from, const char* to, long long maxBytes, MpathCopyProgressFn progress,
                  void* context)
{
    if (!from || !to)
        return -1;
    if (mpathSameFile(from, to))
        return 1;
    long long size = mpathRegularFileSize(from);
    if (size < 0 || (maxBytes >= 0 && size > maxBytes))
        return -1;
    FILE* in = pathfileOpen(from, "rb");
    if (!in)
        return -1;
    // The file opened must be the one tested: a name swapped for a device in between fails.
    struct stat st;
    if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(in);
        return -1;
    }
    // The destination is written as a new file beside it and replaces it only when complete:
    // a full disk or a failed close leaves the user's old file as it was.
    FileReplacement out;
    if (fileReplaceBegin(&out, to) != 0) {
        fclose(in);
        return -1;
    }
    // Large pieces: each is one system call on either side, and a machine file is copied two or
    // three times on its way to the user's folder.
    char buffer[32768];
    int failed = 0;
    long long copied = 0;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) {
        copied += (long long)n;
        // A file that grows while it is copied still stops at the bound.
        if ((maxBytes >= 0 && copied > maxBytes) || fwrite(buffer, 1, n, out.file) != n) {
            failed = 1;
            break;
        }
        if (progress)
            progress(copied, context);
    }
    if (ferror(in))
        failed = 1;
    fclose(in);
    return fileReplaceEnd(&out, failed) == 0 ? 0 : -1;
}
