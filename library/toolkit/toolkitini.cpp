// The toolkit's ini positions and file names.
#include "library/toolkit/toolkitini.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

// A decimal integer at p (blanks, sign, digits as atoi reads it), clamped to the int range; the
// position after it in *end.
int readInt(const char* p, const char** end)
{
    // A null end is allowed, for callers that need only the value. Without digits the result is 0.
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Growth stops once the value has passed INT_MAX, so a long run of digits cannot overflow
        // long long, yet every digit is still consumed and *end lands after the number.
        // "99999999999" stops at 9999999999 and is then clamped.
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
        p++;
    }
    if (end)
        *end = p;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void copyText(char* out, size_t size, const char* text, size_t length)
{
    // Size 0 leaves no room even for the terminator, and size - 1 below would wrap around.
    if (size == 0)
        return;
    if (length >= size)
        length = size - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

int toolkitParsePosition(const char* text, int* x, int* y)
{
    *x = *y = 0;
    if (!text)
        return 0;
    const char* start = std::strpbrk(text, "+-0123456789");
    if (!start)
        return 0;
    *x = readInt(start, nullptr);
    // The search begins at the first number, so an earlier comma does not count: "a,b 3,4" gives x
    // = 3 and y = 4.
    const char* comma = std::strchr(start, ',');
    if (comma)
        *y = readInt(comma + 1, nullptr);
    return 1;
}

void toolkitFormatPosition(char* out, size_t size, int x, int y)
{
    std::snprintf(out, size, "%d,%d", x, y);
}

void toolkitPathFolder(char* out, size_t size, const char* path)
{
    size_t length = 0;
    // The last separator or colon wins, so "C:a.ini" gives "C:".
    for (size_t i = 0; path && path[i]; i++)
        if (isSeparator(path[i]) || path[i] == ':')
            length = i + 1;
    copyText(out, size, path ? path : "", length);
}

void toolkitIniNames(ToolkitIniNames* names, const char* programPath)
{
    char folder[260];
    toolkitPathFolder(folder, sizeof folder, programPath);
    // The folder is a prefix of the path, so its length is the offset of the name: 8 for
    // "C:\zuvo\zuvo.exe", leaving "zuvo.exe" with stem 4.
    const char* name = programPath ? programPath + std::strlen(folder) : "";
    // The name without its extension (the last dot of the name part).
    const char* dot = std::strrchr(name, '.');
    size_t stem = dot ? size_t(dot - name) : std::strlen(name);
    char base[256];
    copyText(base, sizeof base, name, stem);
    // The other two names are built from this one, so it comes first.
    std::snprintf(names->current, sizeof names->current, "%s.ini", base);
    std::snprintf(names->parent, sizeof names->parent, "..\\%s", names->current);
    std::snprintf(names->beside, sizeof names->beside, "%s%s", folder, names->current);
}
