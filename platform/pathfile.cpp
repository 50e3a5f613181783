// Path-aware file layer: maps program paths to host paths and wraps the C library's calls.
#include "platform/pathfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace
{

// Carries out file operations on program paths by turning each one into a host path first. The
// public calls go through hostPath to pathfileHostPath, which picks the installed mapper or the
// native mapping, and then make the C library's call on the result. The mapper is the only state
// kept between calls, so it has to be installed before the first path that depends on it.
// Differences between the two platforms' libraries are held in a few small functions, so that the
// public calls are written once.
PathfileMapper gMapper = nullptr;

// The C library's calls on host paths. A Windows program's C runtime has no links (lstat), makes
// folders without a mode, renames only onto a free name and sizes files in 32 bits unless asked.
#ifdef _WIN32
typedef struct _stat64 StatBuf;
int statPath(const char* path, StatBuf* st)
{
    return _stat64(path, st);
}
int lstatPath(const char* path, StatBuf* st)
{
    return _stat64(path, st);
}
int makeFolder(const char* path)
{
    return _mkdir(path);
}
// MoveFileExA answers nonzero for success, the reverse of the C library, hence the conversion. It
// does not set errno.
int replaceFile(const char* from, const char* to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}
#else
typedef struct stat StatBuf;
int statPath(const char* path, StatBuf* st)
{
    return stat(path, st);
}
// Looks at a link itself rather than its target, so a link whose target is gone still counts as
// present. pathfileRemove and pathfileRename depend on that.
int lstatPath(const char* path, StatBuf* st)
{
    return lstat(path, st);
}
int makeFolder(const char* path)
{
    // The process's umask takes bits away from 0777: with a umask of 022 the folder gets 0755.
    return mkdir(path, 0777);
}
int replaceFile(const char* from, const char* to)
{
    return rename(from, to);
}
#endif

char* dupString(const std::string& s)
{
    // Uses malloc because callers release the result with free; the extra byte is for the
    // terminating null.
    char* out = static_cast<char*>(malloc(s.size() + 1));
    if (out)
        memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// Host path as a string; false when the path cannot be mapped.
bool hostPath(const char* path, std::string& out)
{
    if (!path)
        return false;
    // The mapped path is copied into the string and freed here, so callers have nothing to
    // release. On failure out keeps its former value.
    char* mapped = pathfileHostPath(path);
    if (!mapped)
        return false;
    out = mapped;
    free(mapped);
    return true;
}

} // namespace

char* pathfileNativePath(const char* path)
{
    if (!path)
        return nullptr;
    std::string s(path);
#ifdef _WIN32
    // A Windows program's paths are the host's.
    return dupString(s);
#endif
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        errno = ENOENT; // a network path names no host file here
        return nullptr;
    }
    if (s.size() >= 2 && (s[0] == 'Z' || s[0] == 'z') && s[1] == ':') {
        s.erase(0, 2);
        // "Z:" alone is the root, and an empty string would name nothing. Without a separator the
        // rest stays relative: "Z:a.dud" becomes "a.dud".
        if (s.empty())
            s = "/";
    }
    std::replace(s.begin(), s.end(), '\\', '/');
    return dupString(s);
}

void pathfileSetMapper(PathfileMapper mapper)
{
    gMapper = mapper;
}

char* pathfileHostPath(const char* path)
{
    if (!path)
        return nullptr;
    // An empty path does not begin with '/', so it goes to the mapper as well when one is
    // installed.
    if (gMapper && path[0] != '/')
        return gMapper(path);
    return pathfileNativePath(path);
}

FILE* pathfileOpen(const char* path, const char* mode)
{
    std::string host;
    if (!mode || !hostPath(path, host))
        return nullptr;
    // The C library here opens a folder for reading; the program's platform never does.
    StatBuf st;
    // A failing stat is no error here, because a file about to be created does not exist yet.
    if (statPath(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
#ifdef _WIN32
    // The Windows programs' C library passes over fopen's "x": the system call makes the new file
    // exclusively instead, failing with EEXIST when the name is taken.
    if (std::strchr(mode, 'x') != nullptr) {
        std::string plain;
        for (const char* m = mode; *m; m++)
            if (*m != 'x')
                plain += *m;
        // Exclusive creation makes sense only for writing: "wbx" is reduced to "wb" and goes on,
        // while "rx" leaves "r" and is refused.
        if (plain.empty() || plain[0] != 'w') {
            errno = EINVAL;
            return nullptr;
        }
        // "w+bx" gives read and write access in binary mode; "wx" gives write access in text mode.
        const int flags = _O_CREAT | _O_EXCL | (plain.find('+') != std::string::npos ? _O_RDWR : _O_WRONLY) |
                          (plain.find('b') != std::string::npos ? _O_BINARY : _O_TEXT);
        const int fd = _open(host.c_str(), flags, _S_IREAD | _S_IWRITE);
        if (fd < 0)
            return nullptr;
        // On success the stream owns the descriptor and closes it; only on failure is it still to
        // be closed here.
        FILE* file = _fdopen(fd, plain.c_str());
        if (!file)
            _close(fd);
        return file;
    }
#endif
    return fopen(host.c_str(), mode);
}

int pathfileClose(FILE* stream)
{
    // ferror also catches a write that failed earlier, even if this last flush succeeds.
    bool failed = fflush(stream) != 0 || ferror(stream) != 0;
    // fclose stands on the left of || so that it runs even when a failure is already known; the
    // other way round the stream would stay open.
    failed = fclose(stream) != 0 || failed;
    return failed ? -1 : 0;
}

int pathfileExists(const char* path)
{
    std::string host;
    StatBuf st;
    // stat follows links, so a link whose target is gone counts as not existing.
    return hostPath(path, host) && !host.empty() && statPath(host.c_str(), &st) == 0 ? 1 : 0;
}

int pathfileIsFolder(const char* path)
{
    std::string host;
    StatBuf st;
    return hostPath(path, host) && !host.empty() && statPath(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
               ? 1
               : 0;
}

int pathfileMakeFolder(const char* path)
{
    std::string host;
    if (!hostPath(path, host) || host.empty())
        return -1;
    return makeFolder(host.c_str()) == 0 ? 0 : -1;
}

int pathfileRemove(const char* path)
{
    std::string host;
    StatBuf st;
    // Because lstat does not follow links, a link to a folder passes the folder test and the link
    // itself is removed, not the folder.
    if (!hostPath(path, host) || host.empty() || lstatPath(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return unlink(host.c_str()) == 0 ? 0 : -1;
}

int pathfileRemoveFolder(const char* path)
{
    std::string host;
    if (!hostPath(path, host) || host.empty())
        return -1;
    return rmdir(host.c_str()) == 0 ? 0 : -1;
}

int pathfileRename(const char* from, const char* to)
{
    std::string hostFrom, hostTo;
    StatBuf st;
    if (!hostPath(from, hostFrom) || !hostPath(to, hostTo) || hostFrom.empty() || hostTo.empty())
        return -1;
    if (lstatPath(hostTo.c_str(), &st) == 0)
        return -1; // the platform's rename never replaces an existing target
    return rename(hostFrom.c_str(), hostTo.c_str()) == 0 ? 0 : -1;
}

int pathfileReplace(const char* from, const char* to)
{
    std::string hostFrom, hostTo;
    StatBuf st;
    if (!hostPath(from, hostFrom) || !hostPath(to, hostTo) || hostFrom.empty() || hostTo.empty())
        return -1;
    // stat follows links, so a link that leads to a folder is refused as well. A missing target
    // passes.
    if (statPath(hostTo.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return -1;
    return replaceFile(hostFrom.c_str(), hostTo.c_str()) == 0 ? 0 : -1;
}

long long pathfileSize(const char* path)
{
    std::string host;
    StatBuf st;
    if (!hostPath(path, host) || statPath(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size);
}

int pathfileMatch(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return 0;
    // By the general rules "*.*" would need a dot in the name; this case lets it match "README"
    // too.
    if (strcmp(pattern, "*.*") == 0)
        return 1;
    // Iterative wildcard match with backtracking to the last '*'.
    const char* p = pattern;
    const char* n = name;
    const char* star = nullptr;
    const char* starName = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            starName = n;
        } else if (*p && (*p == '?' || tolower(static_cast<unsigned char>(*p)) ==
                                           tolower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (star) {
            // The last '*' takes one more character and matching resumes after it. For "*ab"
            // against "aab", 'b' fails on the second 'a', so the star takes the first 'a' and "ab"
            // then matches.
            p = star + 1;
            n = ++starName;
        } else {
            return 0;
        }
    }
    // Stars left at the end match nothing at all, so "rose*" accepts "rose".
    while (*p == '*')
        ++p;
    return *p == '\0' ? 1 : 0;
}

int pathfileList(const char* search, PathfileListFn fn, void* context)
{
    if (!search || !*search)
        return -1;
    // Split at the last separator of the program path: folder and pattern.
    std::string s(search);
    // The colon counts as a separator, so "Z:*.dst" splits into "Z:" and "*.dst". The folder keeps
    // its separator; otherwise "/x" would leave an empty folder instead of the root.
    size_t cut = s.find_last_of("\\/:");
    std::string folder, pattern;
    if (cut == std::string::npos) {
        folder = ".";
        pattern = s;
    } else {
        folder = s.substr(0, cut + 1);
        pattern = s.substr(cut + 1);
    }
    if (pattern.empty())
        return -1;
    std::string hostFolder;
    if (!hostPath(folder.c_str(), hostFolder))
        return -1;
    if (hostFolder.empty())
        hostFolder = ".";
    DIR* dir = opendir(hostFolder.c_str());
    if (!dir)
        return -1;
    // Names are collected and the folder is closed before fn is first called, so what fn does to
    // the files cannot disturb the reading.
    std::vector<std::string> names;
    while (struct dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (pathfileMatch(pattern.c_str(), e->d_name))
            names.push_back(e->d_name);
    }
    closedir(dir);
    // readdir promises no order. The sort compares bytes, so "Z" comes before "a".
    std::sort(names.begin(), names.end());
    if (hostFolder.back() != '/')
        hostFolder += '/';
    int count = 0;
    for (const std::string& name : names) {
        std::string full = hostFolder + name;
        StatBuf st;
        if (statPath(full.c_str(), &st) != 0)
            continue; // vanished or a dangling link
        PathfileEntry entry;
        // Points into the local list, so fn has to copy the name if it wants to keep it.
        entry.name = name.c_str();
        entry.isFolder = S_ISDIR(st.st_mode) ? 1 : 0;
        entry.isHidden = name[0] == '.' ? 1 : 0;
        entry.size = entry.isFolder ? 0 : static_cast<long long>(st.st_size);
        // Counted before fn runs, so the entry that stops the listing is included; with a null fn
        // the matches are simply counted.
        ++count;
        if (fn && fn(&entry, context))
            break;
    }
    return count;
}
