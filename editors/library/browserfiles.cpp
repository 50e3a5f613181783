/*
 * Answers the browser's questions about file types from one static table, which fill() builds on
 * the first call of browserFileType. Kind lookup and search patterns both go through that
 * function, so they find the table ready. The type texts of a kind and the thread length do not
 * need the table. Results written to a caller's buffer are cut to its size or, for the parent
 * path, refused.
 */
#include "editors/library/browserfiles.h"

#include "machine/mformat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// The machine formats of rows 4-14, in row order.
const int kMachineRows[] = {0, 4, 7, 10, 11, 12, 13, 14, 15, 16, 17};
// An additional extension of native files. It has no row of its own, so browserKindOfPath and
// browserRowPatterns each handle it separately.
constexpr const char* kNativeAlias = ".qhf";

BrowserFileType table[kBrowserTypeRows];
bool filled = false;

// Always leaves a terminated string when the buffer has room for one; null text becomes an empty
// string.
void copyCut(char* out, size_t size, const char* text)
{
    if (out == nullptr || size == 0)
        return;
    snprintf(out, size, "%s", text != nullptr ? text : "");
}

void fill()
{
    if (filled)
        return;
    filled = true;
    char name[80] = "", ext[16] = "";
    fileGetDesignTypeName(name);
    fileGetDesignExt(ext);
    table[0] = {1000, "All format files", ""};
    table[1].code = kBrowserNative;
    // A type name too long for the row is cut: the row still lists the native files.
    if (snprintf(table[1].text, sizeof table[1].text, "%s(*%s, *.qhf)", name, ext) < 0)
        table[1].text[0] = '\0';
    // The native extension brings its own dot, while the machine extensions below do not and get
    // one in their format string.
    snprintf(table[1].pattern, sizeof table[1].pattern, "*%s", ext);
    table[2] = {kBrowserOlder, "Zuvo6_7 Files(*.qdf)", "*.qdf"};
    table[3] = {kBrowserReader, "QDP Reader Files(*.qdp)", "*.qdp"};
    // The eleven keys fill rows 4 to 14, so a key added to the list also needs kBrowserTypeRows
    // raised.
    int row = 4;
    for (int key : kMachineRows) {
        BrowserFileType& t = table[row++];
        t.code = key;
        char filter[128] = "";
        mfmtGetFilter(key, filter);
        copyCut(t.text, sizeof t.text, filter);
        mfmtGetExtension(key, ext);
        snprintf(t.pattern, sizeof t.pattern, "*.%s", ext);
    }
    // Row 0 joins the patterns of the other rows, so it has to be completed last.
    std::string all;
    for (int r = 1; r < kBrowserTypeRows; r++) {
        if (r > 1)
            all += "|";
        all += table[r].pattern;
    }
    copyCut(table[0].pattern, sizeof table[0].pattern, all.c_str());
}

// The extension of the path's file name (from its last dot), or null.
const char* extensionOf(const char* path)
{
    // The dot is searched for only after the last separator of either sort: "a.b\file" has no
    // extension, and neither has "file.".
    const char* name = strrchr(path, '\\');
    const char* slash = strrchr(path, '/');
    if (slash != nullptr && (name == nullptr || slash > name))
        name = slash;
    name = name != nullptr ? name + 1 : path;
    const char* dot = strrchr(name, '.');
    return dot != nullptr && dot[1] != 0 ? dot : nullptr;
}
} // namespace

const BrowserFileType* browserFileType(int row)
{
    if (row < 0 || row >= kBrowserTypeRows)
        return nullptr;
    fill();
    return &table[row];
}

int browserStartRow(int typeIndex)
{
    return typeIndex >= 1 && typeIndex <= 3 ? typeIndex : 0;
}

int browserKindOfPath(const char* path)
{
    if (path == nullptr)
        return kBrowserUnknown;
    const char* ext = extensionOf(path);
    if (ext == nullptr)
        return kBrowserUnknown;
    if (strcasecmp(ext, kNativeAlias) == 0)
        return kBrowserNative;
    // Starts at row 1 because row 0 holds joined patterns. The first matching row wins.
    for (int row = 1; row < kBrowserTypeRows; row++) {
        const char* dot = strrchr(browserFileType(row)->pattern, '.');
        if (dot != nullptr && strcasecmp(dot, ext) == 0)
            return table[row].code;
    }
    return kBrowserUnknown;
}

void browserRowPatterns(int row, char* out, size_t size)
{
    const BrowserFileType* type = browserFileType(row);
    if (type == nullptr) {
        copyCut(out, size, "");
        return;
    }
    std::string patterns = type->pattern;
    if (row <= 1)
        patterns += std::string("|*") + kNativeAlias;
    copyCut(out, size, patterns.c_str());
}

void browserKindText(int kind, char* out, size_t size)
{
    char name[80] = "";
    switch (kind) {
    case kBrowserNative:
        fileGetDesignTypeName(name);
        copyCut(out, size, name);
        return;
    case kBrowserOlder:
        copyCut(out, size, "Zuvo6_7 Files");
        return;
    case kBrowserReader:
        copyCut(out, size, "QDP Reader Files");
        return;
    default:
        break;
    }
    // Only listed keys have a text: kind 4 gets one, while kind 1 ends with an empty string.
    for (int key : kMachineRows) {
        if (key == kind) {
            snprintf(name, sizeof name, "%s Format Files", mfmtFind(key)->name);
            copyCut(out, size, name);
            return;
        }
    }
    copyCut(out, size, "");
}

bool browserParentPath(const char* folder, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return false;
    out[0] = 0;
    if (folder == nullptr || folder[0] == 0)
        return false;
    const size_t n = strlen(folder);
    const bool slash = folder[n - 1] == '\\';
    // Counts the separator if missing, two dots and the terminator: "C:\Data" needs 7 + 1 + 2 + 1
    // = 11 bytes, "C:\" needs 3 + 0 + 2 + 1 = 6.
    const size_t needed = n + (slash ? 0 : 1) + 2 + 1;
    if (needed > size)
        return false;
    snprintf(out, size, "%s%s..", folder, slash ? "" : "\\");
    return true;
}

double browserThreadLength(int kind, const uint8_t* summary, size_t summarySize)
{
    if (summary != nullptr && summarySize >= 16) {
        // The float takes bytes 12 to 15, hence the minimum of 16; memcpy avoids an unaligned
        // read.
        float length = 0;
        memcpy(&length, summary + 12, sizeof length);
        return length;
    }
    return kind == kBrowserNative ? 0.0 : -1.0;
}
