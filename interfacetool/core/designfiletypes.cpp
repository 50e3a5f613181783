/*
 * Builds the file type lists of the open and save dialogs and translates a chosen row back into a
 * machine key, an information kind or extensions. The filter builders and the row functions rely
 * on the same order, design rows first and then the key tables, so a change to one must be made in
 * the others. Open rows are counted from 1 and save rows from 0. The texts and extensions of
 * machine rows are fetched by key from the machine format functions.
 */
#include "interfacetool/core/designfiletypes.h"

#include "machine/mformat.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// The position in the table decides the row: key 0 is open row 5 and key 10 is row 6. The save
// table leaves out keys 5, 8, 1, 2 and 3, so the same position can mean different keys in the two
// tables.
const int kOpenMachineKeys[kOpenMachineRows] = {0, 10, 4, 5, 7, 8, 1, 2, 3, 13, 14, 11, 12, 16, 17, 15};
const int kSaveMachineKeys[kSaveMachineRows] = {0, 10, 4, 7, 13, 14, 11, 12, 16, 17, 15};

namespace
{
// Appends one zero-terminated string at *used; false when it and the block's final empty string
// would not fit.
bool append(char* block, size_t size, size_t* used, const char* text)
{
    const size_t length = std::strlen(text);
    // The 2 stands for the text's own zero and the zero of the closing empty string, so "abc"
    // needs five free bytes. The closing zero is already there from the zero fill in start.
    if (*used + length + 2 > size)
        return false;
    std::memcpy(block + *used, text, length + 1);
    *used += length + 1;
    return true;
}

bool appendMachineRow(char* block, size_t size, size_t* used, int key)
{
    char text[80], ext[16], pattern[24];
    // A key without text or extension fails the whole list, since leaving out one row would shift
    // the numbers of the rows after it.
    if (mfmtGetFilter(key, text) != 0 || mfmtGetExtension(key, ext) != 0)
        return false;
    std::snprintf(pattern, sizeof pattern, "*.%s", ext);
    return append(block, size, used, text) && append(block, size, used, pattern);
}

bool start(char* block, size_t size)
{
    if (block == nullptr || size < 2)
        return false;
    std::memset(block, 0, size);
    return true;
}
} // namespace

int designOpenFilter(char* block, size_t size)
{
    if (!start(block, size))
        return -1;
    char name[64] = "", ext[16] = "", text[128], pattern[32];
    fileGetDesignTypeName(name);
    fileGetDesignExt(ext);
    // The native extension brings its own dot, so the pattern is "*%s" here but "*.%s" for machine
    // rows.
    std::snprintf(text, sizeof text, "%s(*%s, *.qhf)", name, ext);
    std::snprintf(pattern, sizeof pattern, "*%s;*.qhf", ext);
    size_t used = 0;
    bool fits = append(block, size, &used, text) && append(block, size, &used, pattern) &&
                append(block, size, &used, "Zuvo6_7 Files(*.qdf)") && append(block, size, &used, "*.qdf") &&
                append(block, size, &used, "QDP Reader Files(*.qdp)") &&
                append(block, size, &used, "*.qdp") && append(block, size, &used, "Backup Files(*.bak)") &&
                append(block, size, &used, "*.bak");
    for (int i = 0; fits && i < kOpenMachineRows; i++)
        fits = appendMachineRow(block, size, &used, kOpenMachineKeys[i]);
    // A list that does not fit is wiped, so the caller never sees a partial one.
    if (!fits) {
        std::memset(block, 0, size);
        return -1;
    }
    return 0;
}

int designSaveFilter(char* block, size_t size, bool machines)
{
    if (!start(block, size))
        return -1;
    char name[64] = "", ext[16] = "", text[128], pattern[32];
    fileGetDesignTypeName(name);
    fileGetDesignExt(ext);
    std::snprintf(text, sizeof text, "%s(*%s)", name, ext);
    std::snprintf(pattern, sizeof pattern, "*%s", ext);
    size_t used = 0;
    bool fits = append(block, size, &used, text) && append(block, size, &used, pattern);
    // Without machines only the native row is offered, and saveTypeMachineOut needs the same flag
    // to judge the index.
    for (int i = 0; fits && machines && i < kSaveMachineRows; i++)
        fits = appendMachineRow(block, size, &used, kSaveMachineKeys[i]);
    if (!fits) {
        std::memset(block, 0, size);
        return -1;
    }
    return 0;
}

int openTypeMachineKey(int n)
{
    if (n <= kOpenDesignRows || n > kOpenTypeCount)
        return -1;
    return kOpenMachineKeys[n - kOpenDesignRows - 1];
}

int openTypeIsDisk(int n)
{
    const int key = openTypeMachineKey(n);
    // The key is tested first, so design rows do not reach mfmtIsDosFile with -1.
    return key >= 0 && !mfmtIsDosFile(key) ? 1 : 0;
}

int openTypeInfoKind(int n)
{
    if (n < 1 || n > kOpenDesignRows)
        return -1;
    // Rows 1 to 4 give 0, 1, 2 and 0.
    return n == kOpenDesignRows ? 0 : n - 1;
}

int openFileMachineKey(const char* path)
{
    if (path == nullptr)
        return -1;
    const char* name = path;
    for (const char* p = path; *p != 0; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    // The search starts at the file name, so a dot in a folder name is not taken for an extension:
    // "C:\a.b\rose" gives -1.
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot[1] == 0)
        return -1;
    for (int n = kOpenDesignRows + 1; n <= kOpenTypeCount; n++) {
        char ext[sizeof MachineFormats[0].extension] = "";
        const int key = openTypeMachineKey(n);
        if (!openTypeIsDisk(n) && mfmtGetExtension(key, ext) == 0 && strcasecmp(ext, dot + 1) == 0)
            return key;
    }
    return -1;
}

int saveTypeMachineOut(int index, bool machines)
{
    if (index == 0)
        return 0;
    if (!machines || index < 0 || index > kSaveMachineRows)
        return -1;
    // Adding 1 keeps machine key 0 apart from the native row's 0: index 1 gives 1, and index 2,
    // with key 10, gives 11.
    return kSaveMachineKeys[index - 1] + 1;
}

int openTypeExtensions(int n, char exts[2][16])
{
    if (n < 1 || n > kOpenTypeCount)
        return 0;
    if (n == 1) {
        if (fileGetDesignExt(exts[0]) != 0 || exts[0][0] == 0)
            return 0;
        std::snprintf(exts[1], 16, ".qhf");
        return 2;
    }
    // The first entry only keeps the indices in step with the rows, as row 1 has returned above.
    static const char* const designRows[] = {nullptr, ".qdf", ".qdp", ".bak"};
    if (n <= kOpenDesignRows) {
        std::snprintf(exts[0], 16, "%s", designRows[n - 1]);
        return 1;
    }
    char ext[sizeof MachineFormats[0].extension] = "";
    if (mfmtGetExtension(openTypeMachineKey(n), ext) != 0)
        return 0;
    std::snprintf(exts[0], 16, ".%s", ext);
    return 1;
}

int designJoinTypedName(const char* typed, const char* ext, char* out, size_t size)
{
    if (typed == nullptr || ext == nullptr || out == nullptr || size == 0)
        return -1;
    // This clears the output before the typed name is read, so the two must not share a buffer.
    out[0] = 0;
    // The base name runs from after the last folder separator (or drive colon) to its last dot.
    size_t nameStart = 0;
    for (size_t i = 0; typed[i] != 0; i++)
        if (typed[i] == '\\' || typed[i] == '/' || typed[i] == ':')
            nameStart = i + 1;
    size_t end = std::strlen(typed);
    const char* dot = std::strrchr(typed + nameStart, '.');
    // The end counts from the start of the whole path, which keeps the folder: "C:\a.b\rose.dud"
    // with ".qhf" becomes "C:\a.b\rose.qhf".
    if (dot != nullptr)
        end = (size_t)(dot - typed);
    const size_t extLength = std::strlen(ext);
    if (end + extLength + 1 > size)
        return -1;
    std::memcpy(out, typed, end);
    std::memcpy(out + end, ext, extLength + 1);
    return 0;
}
