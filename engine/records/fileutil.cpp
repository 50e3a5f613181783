// File, folder and memory-mapped-file utilities. Files are reached through the file layer;
// mapped files use the POSIX calls on the host path's stream.
#include "engine/records/fileutil.h"

#include <cerrno>

#include "platform/pathfile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace
{

// Reads and writes whole files, replaces a file by way of a work file, resolves paths, makes and
// removes folders, and maps files into memory. A replacement runs in two steps: fileReplaceBegin
// opens the work file, the caller writes to it, and fileReplaceEnd closes it and moves it over the
// target. A MappedFile gains its file, mapping and view in that order and loses them in reverse,
// with separate mapping code for Windows and POSIX. Status results use 0 for success, and
// fileFolderExists likewise answers 0 when the folder is there.
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Length of a file from the C runtime (seek to the end and back to the start); -1 when
// unknown.
long streamLength(FILE* file)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

// Reads `length` bytes from the stream's start into a new buffer. 0 ok, 2 no memory,
// 3 short read.
int readBlock(FILE* file, long length, char** buffer)
{
    // The length must be positive: the cast would turn a negative one into a huge size.
    // fileReadOpen rules that out before calling.
    char* data = static_cast<char*>(malloc(static_cast<size_t>(length)));
    if (!data)
        return 2;
    // Reading from the start relies on streamLength having moved the stream back there.
    if (fread(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        free(data);
        return 3;
    }
    *buffer = data;
    return 0;
}

} // namespace

// The stream stays open for the caller, who also releases the buffer with free. Result 1 covers an
// empty file as well as an unknown length; 2 and 3 come from readBlock. No terminating zero is
// added to the data.
int fileReadOpen(FILE* file, char** buffer, long* size)
{
    *buffer = nullptr;
    *size = 0;
    long length = streamLength(file);
    if (length <= 0)
        return 1;
    int result = readBlock(file, length, buffer);
    if (result == 0)
        *size = length;
    return result;
}

int fileReadAll(const char* path, char** buffer, long* size)
{
    *buffer = nullptr;
    *size = 0;
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return 1;
    int result = fileReadOpen(file, buffer, size);
    fclose(file);
    // Codes move up by one because 1 already means the file could not be opened: 2 is empty or of
    // unknown length, 3 no memory, 4 a short read.
    return result == 0 ? 0 : result + 1;
}

// A negative size is refused before the cast to size_t, and size 0 succeeds without touching the
// buffer.
int fileWriteBlock(FILE* file, const void* buffer, long size)
{
    if (size < 0)
        return 1;
    if (size == 0)
        return 0;
    return fwrite(buffer, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size) ? 0 : 1;
}

// After a 0 the replacement holds the open work file and both names until fileReplaceEnd is
// called. After a 1 it is empty and there is nothing to end.
int fileReplaceBegin(FileReplacement* replacement, const char* path)
{
    *replacement = FileReplacement{};
    if (!path || !*path || pathfileIsFolder(path))
        return 1;
    // A fresh name beside the target: an existing file (another writer's, or a link placed
    // there) is never opened, and the final move stays inside one folder and one disk.
    std::string temp;
    FILE* file = nullptr;
    // Windows' file calls refuse a path of more than 259 characters: where the work name
    // beside a long target would pass that, a short one in the same folder serves.
    const std::string target(path);
    const size_t nameStart = target.find_last_of("\\/:") + 1; // 0 when there is no folder
    for (int n = 0; n < 100 && !file; ++n) {
        // For "a.txt" the names tried are "a.txt.~0.tmp", "a.txt.~1.tmp" and so on up to number
        // 99.
        temp = target + ".~" + std::to_string(n) + ".tmp";
        if (temp.size() > 259)
            temp = target.substr(0, nameStart) + "~" + std::to_string(n) + ".tmp";
        // The x in the mode makes the open fail when the name is taken. That error moves on to the
        // next number; another one, such as a missing folder, would repeat for each name and ends
        // the attempt.
        file = pathfileOpen(temp.c_str(), "w+bx");
        if (!file && errno != EEXIST)
            return 1;
    }
    if (!file)
        return 1;
    replacement->temp = strdup(temp.c_str());
    replacement->target = strdup(path);
    // Either name may be the one that failed; free accepts null, so both can be released without a
    // test.
    if (!replacement->temp || !replacement->target) {
        fclose(file);
        pathfileRemove(temp.c_str());
        free(replacement->temp);
        free(replacement->target);
        *replacement = FileReplacement{};
        return 1;
    }
    replacement->file = file;
    return 0;
}

// Finishes what fileReplaceBegin started and empties the replacement. Result 1 means nothing was
// open or the move failed. Result 2 means the caller reported a failure or the close failed, and
// then no move is tried.
int fileReplaceEnd(FileReplacement* replacement, int failed)
{
    if (!replacement->file)
        return 1;
    // A buffered write can fail only when the stream is flushed: the close counts too.
    if (pathfileClose(replacement->file) != 0)
        failed = 1;
    int result = 0;
    if (failed)
        result = 2;
    else if (pathfileReplace(replacement->temp, replacement->target) != 0)
        result = 1;
    // On success the work file has become the target, so there is something to remove only after a
    // failure.
    if (result != 0)
        pathfileRemove(replacement->temp);
    free(replacement->temp);
    free(replacement->target);
    *replacement = FileReplacement{};
    return result;
}

// Size 0 produces an empty file. A negative size makes fileWriteBlock fail, so the result is 2 and
// the target is not replaced.
int fileWriteAll(const char* path, const void* buffer, long size)
{
    FileReplacement replacement;
    if (fileReplaceBegin(&replacement, path) != 0)
        return 1;
    return fileReplaceEnd(&replacement, fileWriteBlock(replacement.file, buffer, size));
}

// Renames the file to its backup name, "a.txt" to "a.bak", rather than copying it, so afterwards
// the original name is free. The result is 0 even when the rename fails.
int fileMakeBackup(const char* path)
{
    if (!path || !*path)
        return 0;
    std::string backup(path);
    size_t nameStart = backup.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = backup.rfind('.');
    // The dot must lie in the file name, not in a folder name. In "dir.x/file" the dot is at 3 and
    // the name starts at 6, so ".bak" is appended instead.
    if (dot != std::string::npos && dot >= nameStart)
        backup.replace(dot + 1, std::string::npos, "bak");
    else
        backup += ".bak";
    // "design.bak" is its own backup name: removing the old backup would delete the file.
    if (strcasecmp(backup.c_str(), path) == 0)
        return 0;
    // The old backup goes first so that its name is free for the rename.
    pathfileRemove(backup.c_str());
    pathfileRename(path, backup.c_str());
    return 0;
}

// Extends the folder text in place, or returns null and leaves it unchanged when the result does
// not fit. "C:\a" with "b" needs 4 + 1 + 1 + 1 = 7 bytes, the last for the terminating zero. No
// separator is added to an empty text or after a backslash or colon.
char* pathAppend(char* folder, size_t capacity, const char* component)
{
    size_t length = strlen(folder);
    size_t add = strlen(component);
    bool separator = length > 0 && folder[length - 1] != '\\' && folder[length - 1] != ':';
    if (length + (separator ? 1 : 0) + add + 1 > capacity)
        return nullptr;
    if (separator)
        folder[length++] = '\\';
    memcpy(folder + length, component, add + 1);
    return folder;
}

namespace
{

// Returns 1 to stop the listing at its first entry, where collectFolders returns 0 to go on.
int firstMatch(const PathfileEntry* entry, void* context)
{
    *static_cast<int*>(context) = entry->isFolder;
    return 1;
}

// Absolute path test of a program path: rooted Unix or Windows path, drive path, network path.
bool isAbsolute(const char* path)
{
    if (isSeparator(path[0]))
        return true;
    // The tests run left to right, so path[2] is read only after path[1] proved to be a colon; a
    // one-letter path is not read past its end.
    return isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && isSeparator(path[2]);
}

} // namespace

// Asks through a listing, so the first entry found decides. A null path or one without a match
// gives -1.
int fileIsDirectory(const char* path)
{
    if (!path)
        return -1;
    int isFolder = -1;
    if (pathfileList(path, firstMatch, &isFolder) <= 0)
        return -1;
    return isFolder;
}

// Works on the text alone: the path need not exist and links are not followed. "/a/b/../c" becomes
// "/a/c" and "C:/x/./y" becomes "C:\x\y". The caller releases the result with free.
char* fileFullPath(const char* path)
{
    if (!path || !*path)
        return nullptr;
    std::string full;
    if (isAbsolute(path)) {
        full = path;
    } else if (isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        return nullptr; // a drive-relative path has no current folder to resolve against here
    } else {
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return nullptr;
        full = std::string(cwd) + "/" + path;
        free(cwd);
    }
    // Keep the root ("/", "\\server", "C:\") and resolve the components after it.
    char sep = full[0] == '/' ? '/' : '\\';
    size_t rootLength = 1;
    if (full[1] == ':')
        rootLength = 3;
    else if (isSeparator(full[0]) && isSeparator(full[1]))
        rootLength = 2;
    std::string root = full.substr(0, rootLength);
    for (char& c : root)
        if (isSeparator(c))
            c = sep;
    std::vector<std::string> parts;
    size_t i = rootLength;
    while (i <= full.size()) {
        size_t j = i;
        while (j < full.size() && !isSeparator(full[j]))
            ++j;
        std::string part = full.substr(i, j - i);
        // A ".." with no component left to remove is dropped, so "/../a" gives "/a".
        if (part == "..") {
            // A network path keeps its server and share names.
            if (parts.size() > (rootLength == 2 ? 2u : 0u))
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = root;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out += sep;
        out += parts[k];
    }
    // A trailing separator of the input is kept, as the platform's full-path call does.
    if (!parts.empty() && isSeparator(full.back()))
        out += sep;
    char* result = static_cast<char*>(malloc(out.size() + 1));
    if (result)
        memcpy(result, out.c_str(), out.size() + 1);
    return result;
}

// Answers 0 when the folder exists and -1 otherwise, so the result must be compared with 0 and not
// used as a truth value.
int fileFolderExists(const char* path)
{
    if (!path)
        return -1;
    if (pathfileIsFolder(path))
        return 0;
    if (!*path)
        return -1;
    std::string search(path);
    // The listing looks for the folder as an entry, so one trailing separator is taken off first.
    if (isSeparator(search.back()))
        search.pop_back();
    if (search.empty())
        return -1;
    int isFolder = -1;
    if (pathfileList(search.c_str(), firstMatch, &isFolder) > 0 && isFolder == 1)
        return 0;
    return -1;
}

// Creates the missing folders along the path. Result 1 is a path that cannot be resolved or is too
// long, 2 a network path without a share, 3 one with nothing after the share, and 4 a last folder
// that could not be made.
int fileMakeDirs(const char* path)
{
    char* resolved = fileFullPath(path);
    if (!resolved)
        return 1;
    std::string full(resolved);
    free(resolved);
    if (full.size() >= kFilePathMax)
        return 1;
    if (full.size() > 1 && isSeparator(full.back()))
        full.pop_back();
    if (fileFolderExists(full.c_str()) == 0 || pathfileMakeFolder(full.c_str()) == 0)
        return 0;

    size_t start = 0;
    // Server and share cannot be made as folders, so the walk starts behind them: for "\\s\sh\a\b"
    // it starts at index 6 and the first prefix is "\\s\sh\a".
    if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
        size_t server = full.find('\\', 2);
        if (server == std::string::npos)
            return 2;
        size_t share = full.find('\\', server + 1);
        if (share == std::string::npos)
            return 3;
        start = share;
    }
    // Keeps the drive itself out of the walk: for "C:\a\b" start becomes 2, and the first prefix
    // is "C:\a", not "C:".
    size_t colon = full.find(':', start);
    if (colon != std::string::npos && colon + 1 < full.size() && isSeparator(full[colon + 1]))
        start = colon + 1;

    size_t at = start;
    for (;;) {
        // fileFullPath leaves one kind of separator in the path, so the slash is looked for only
        // when no backslash follows.
        size_t next = full.find('\\', at + 1);
        if (next == std::string::npos)
            next = full.find('/', at + 1);
        if (next == std::string::npos)
            break;
        std::string prefix = full.substr(0, next);
        // A failure here is not reported; the last folder decides the result.
        if (fileFolderExists(prefix.c_str()) != 0)
            pathfileMakeFolder(prefix.c_str());
        at = next;
    }
    // The second test accepts a folder that appeared after the first check, for example one made
    // by another program.
    if (pathfileMakeFolder(full.c_str()) != 0 && fileFolderExists(full.c_str()) != 0)
        return 4;
    return 0;
}

namespace
{

int collectFolders(const PathfileEntry* entry, void* context)
{
    if (entry->isFolder)
        static_cast<std::vector<std::string>*>(context)->push_back(entry->name);
    return 0;
}

} // namespace

// Goes depth first: subfolders are handled before the folder that holds them, since a folder must
// be empty before it can be removed. The result is 0 whatever happened.
int fileRemoveTree(const char* folder)
{
    if (!folder)
        return 0;
    char search[kFilePathMax];
    std::vector<std::string> folders;
    if (strlen(folder) < sizeof search) {
        strcpy(search, folder);
        if (pathAppend(search, sizeof search, "*.*"))
            pathfileList(search, collectFolders, &folders);
    }
    for (const std::string& name : folders) {
        char child[kFilePathMax];
        // Names are collected only when the folder text fits a buffer of this same size, so this
        // copy fits as well.
        strcpy(child, folder);
        if (pathAppend(child, sizeof child, name.c_str())) // a name that does not fit is skipped
            fileRemoveTree(child);
    }
    pathfileRemoveFolder(folder);
    return 0;
}

// ---- Mapped files -------------------------------------------------------------------------

namespace
{

// The mapping of a MappedFile: the mapped length and its access.
struct MapfileMapping {
    // The view is mapped, flushed and, on POSIX, unmapped with this one length, so it must not
    // change while a view exists.
    size_t length;
    int writable;
#ifdef _WIN32
    HANDLE section; // the file-mapping object of a Windows program
#endif
};

#ifdef _WIN32
// A Windows program maps through a file-mapping object, which also grows a writable file to the
// mapped size.
MapfileMapping* mappingCreate(FILE* file, uint32_t size, int writable)
{
    if (size == 0)
        return nullptr;
    // Data still in the stream's buffer has to reach the file before it is mapped through the
    // handle.
    fflush(file);
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileno(file)));
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    HANDLE section =
        CreateFileMappingA(handle, nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, 0, size, nullptr);
    if (!section)
        return nullptr;
    MapfileMapping* mapping = static_cast<MapfileMapping*>(malloc(sizeof(MapfileMapping)));
    if (!mapping) {
        CloseHandle(section);
        return nullptr;
    }
    mapping->length = size;
    mapping->writable = writable;
    mapping->section = section;
    return mapping;
}

void* viewCreate(FILE*, const MapfileMapping* mapping)
{
    return MapViewOfFile(mapping->section, mapping->writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0,
                         mapping->length);
}

void viewRelease(MappedFile* mf)
{
    if (mf->view) {
        UnmapViewOfFile(mf->view);
        mf->view = nullptr;
    }
}

void mappingRelease(MappedFile* mf)
{
    if (mf->mapping)
        CloseHandle(static_cast<MapfileMapping*>(mf->mapping)->section);
    free(mf->mapping);
    mf->mapping = nullptr;
}
#else

// Makes the mapping: the file is grown to `size` bytes when writable (a zero size cannot be
// mapped). Null on failure.
MapfileMapping* mappingCreate(FILE* file, uint32_t size, int writable)
{
    if (size == 0)
        return nullptr;
    if (writable) {
        struct stat st;
        int fd = fileno(file);
        if (fstat(fd, &st) != 0)
            return nullptr;
        // Touching a mapped page that lies wholly past the end of the file raises SIGBUS, so the
        // file must reach the mapped size first. A longer file is not cut.
        if (static_cast<unsigned long long>(st.st_size) < size &&
            ftruncate(fd, static_cast<off_t>(size)) != 0)
            return nullptr;
    }
    // POSIX has no separate mapping object; this block just carries the length and access on to
    // mmap and munmap.
    MapfileMapping* mapping = static_cast<MapfileMapping*>(malloc(sizeof(MapfileMapping)));
    if (mapping) {
        mapping->length = size;
        mapping->writable = writable;
    }
    return mapping;
}

void* viewCreate(FILE* file, const MapfileMapping* mapping)
{
    int prot = mapping->writable ? PROT_READ | PROT_WRITE : PROT_READ;
    // MAP_SHARED lets writes through the view reach the file; a private mapping would keep them in
    // memory.
    void* view = mmap(nullptr, mapping->length, prot, MAP_SHARED, fileno(file), 0);
    return view == MAP_FAILED ? nullptr : view;
}

void viewRelease(MappedFile* mf)
{
    if (mf->view) {
        // The length comes from the mapping, so the view must be released before mappingRelease
        // frees it.
        munmap(mf->view, static_cast<MapfileMapping*>(mf->mapping)->length);
        mf->view = nullptr;
    }
}

void mappingRelease(MappedFile* mf)
{
    free(mf->mapping);
    mf->mapping = nullptr;
}
#endif

void fileRelease(MappedFile* mf)
{
    if (mf->file) {
        fclose(mf->file);
        mf->file = nullptr;
    }
}

// The mapping and view steps shared by both opens and the resize.
int mapAndView(MappedFile* mf, uint32_t size, int writable)
{
    // A failure undoes the earlier steps and closes the file as well, so the caller has nothing
    // left to release. Result 2 is the mapping, 3 the view.
    mf->mapping = mappingCreate(mf->file, size, writable);
    if (!mf->mapping) {
        fileRelease(mf);
        return 2;
    }
    mf->view = viewCreate(mf->file, static_cast<MapfileMapping*>(mf->mapping));
    if (!mf->view) {
        mappingRelease(mf);
        fileRelease(mf);
        return 3;
    }
    return 0;
}

// "w+b" empties or creates the file, while "r+b" keeps its contents and fails when there is none.
// That is why opening an existing file needs no test of its own.
FILE* openForDisposition(const char* path, int32_t disposition)
{
    int exists = pathfileExists(path);
    switch (disposition) {
    case kMapfileCreateNew:
        return exists ? nullptr : pathfileOpen(path, "w+b");
    case kMapfileCreateAlways:
        return pathfileOpen(path, "w+b");
    case kMapfileOpenExisting:
        return pathfileOpen(path, "r+b");
    case kMapfileOpenAlways:
        return pathfileOpen(path, exists ? "r+b" : "w+b");
    case kMapfileTruncateExisting:
        return exists ? pathfileOpen(path, "w+b") : nullptr;
    default:
        return nullptr;
    }
}

uint32_t fileSizeOf(FILE* file)
{
#ifdef _WIN32
    // A Windows program's plain stat has a 32-bit size: files past 2 GB need the 64-bit one.
    struct _stat64 st;
    if (_fstat64(_fileno(file), &st) != 0)
        return 0;
#else
    struct stat st;
    if (fstat(fileno(file), &st) != 0)
        return 0;
#endif
    const long long size = st.st_size;
    // Sizes above 4294967295 do not fit the 32-bit result and give 0, as do an empty file and a
    // failed query; a mapping of length 0 is then refused.
    if (size <= 0 || size > 0xFFFFFFFFll)
        return 0;
    return static_cast<uint32_t>(size);
}

} // namespace

// Result 1 means the file did not open; 2 and 3 come from mapAndView. An empty file gives 2,
// because a zero length cannot be mapped. The name is stored on success only.
int mapfileOpenRead(const char* path, const char* name, MappedFile* mf)
{
    mf->mode = 1;
    mf->file = nullptr;
    mf->mapping = nullptr;
    mf->view = nullptr;
    mf->file = pathfileOpen(path, "rb");
    if (!mf->file)
        return 1;
    uint32_t length = fileSizeOf(mf->file);
    if (length != 0)
        mf->size = length;
    int result = mapAndView(mf, length, 0);
    if (result != 0)
        return result;
    mf->name = name;
    return 0;
}

// Size 0 maps the file at its present length, so a newly created file needs a size or the result
// is 2. A larger size grows the file; a smaller one maps only its first bytes.
int mapfileOpenWrite(const char* path, const char* name, MappedFile* mf, int32_t disposition, uint32_t size)
{
    mf->mode = 2;
    mf->size = size;
    mf->file = nullptr;
    mf->mapping = nullptr;
    mf->view = nullptr;
    mf->file = openForDisposition(path, disposition);
    if (!mf->file)
        return 1;
    if (mf->size == 0)
        mf->size = fileSizeOf(mf->file);
    int result = mapAndView(mf, mf->size, 1);
    if (result != 0)
        return result;
    mf->name = name;
    mf->disposition = disposition;
    return 0;
}

// Takes the parts down in reverse order of their making. Each step skips a part that is already
// null, so closing after a failed open or closing twice does no harm.
int mapfileClose(MappedFile* mf)
{
    viewRelease(mf);
    mappingRelease(mf);
    fileRelease(mf);
    return 0;
}

// Read-only mappings have nothing to write back and are skipped. MS_SYNC makes the POSIX call wait
// until the data is written.
int mapfileFlush(MappedFile* mf)
{
    if (mf->mode == 2 && mf->view)
#ifdef _WIN32
        FlushViewOfFile(mf->view, static_cast<MapfileMapping*>(mf->mapping)->length);
#else
        msync(mf->view, static_cast<MapfileMapping*>(mf->mapping)->length, MS_SYNC);
#endif
    return 0;
}

// Changes the file length and maps it again, so pointers into the old view are no longer valid
// afterwards, even on failure. Read-only mappings and an unchanged size return 0 with nothing
// done. A new size of 0 ends with result 2 and the file closed.
int mapfileResize(MappedFile* mf, uint32_t newSize)
{
    if (mf->mode != 2 || newSize == mf->size || !mf->file)
        return 0;
    // Windows refuses to shorten a file that still has a mapping, so view and mapping go before
    // the length changes.
    viewRelease(mf);
    mappingRelease(mf);
    if (ftruncate(fileno(mf->file), static_cast<off_t>(newSize)) != 0)
        return 1;
    int result = mapAndView(mf, newSize, 1);
    if (result != 0)
        return result;
    mf->size = newSize;
    return 0;
}

// Finds the time stamp in a Windows program image held in memory, checking both signatures and the
// bounds on the way. A result of 4 leaves timeStamp unwritten.
int fileImageTimeStamp(const unsigned char* image, unsigned long long size, uint32_t* timeStamp)
{
    auto word = [image](unsigned long long at) {
        // Values are put together byte by byte, low byte first, so neither alignment nor the byte
        // order of the machine matters: bytes 4D 5A give 0x5A4D.
        return static_cast<uint32_t>(image[at] | image[at + 1] << 8);
    };
    auto dword = [&word](unsigned long long at) { return word(at) | word(at + 2) << 16; };
    // 64 bytes are the least that let the dword at offset 60 be read, which covers bytes 60 to 63.
    if (!image || size < 64 || word(0) != 0x5A4D)
        return 4;
    const unsigned long long header = dword(60);
    // header > size is tested first because the unsigned subtraction would otherwise wrap round to
    // a huge value. With 248 bytes left after the header offset, the read at header + 8 stays
    // inside the image.
    if (header > size || size - header < 248 || dword(header) != 0x4550)
        return 4;
    *timeStamp = dword(header + 8);
    return 0;
}
