// Binding pad files to pad names, and the list's text fitting.
#include "interfacetool/core/colorcard.h"

#include <cctype>
#include <cstring>

namespace
{
// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}
} // namespace

std::vector<int> colorCardBindPads(const std::vector<std::string>& entries,
                                   const std::vector<std::string>& fileNames)
{
    std::vector<int> fileOf(entries.size(), -1);
    for (size_t file = 0; file < fileNames.size(); file++)
        for (size_t entry = 0; entry < entries.size(); entry++)
            if (fileOf[entry] < 0 && equalIgnoringCase(entries[entry], fileNames[file])) {
                // Leaving the loop here gives each file at most one entry: entries "Red", "Red"
                // with files "red", "RED" get 0 and 1. Without the break, file 0 would take both.
                fileOf[entry] = (int)file;
                break;
            }
    return fileOf;
}

bool listFitText(const char* text, int width, int offset, const ListTextWidth& measure, char* out,
                 size_t capacity)
{
    if (capacity == 0)
        return false;
    int length = text != nullptr ? (int)std::strlen(text) : 0;
    bool shortened = length > 0 && offset + measure(text, length) > width;
    if (shortened) {
        // The dots are measured with the terminating zero, as the list has always measured them.
        int dots = measure("...", 4);
        // At one character the loop ends without a further fitting test, so in a very narrow
        // column the result can still be wider than the space.
        while (length > 1) {
            length--;
            if (offset + measure(text, length) + dots <= width)
                break;
        }
    }
    size_t room = capacity - 1;
    size_t kept = (size_t)length < room ? (size_t)length : room;
    if (kept > 0)
        std::memcpy(out, text, kept);
    // Dots go in only while there is room before the zero: four kept characters and a capacity of
    // 6 leave space for one dot.
    if (shortened)
        for (int i = 0; i < 3 && kept < room; i++)
            out[kept++] = '.';
    out[kept] = 0;
    return shortened;
}

int listColumnAlignment(int column, int format, bool shortened)
{
    if (column == 0 || shortened)
        return 0;
    // Only the low two bits count, and a value of 3 falls to the left-aligned default.
    switch (format & 3) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}
