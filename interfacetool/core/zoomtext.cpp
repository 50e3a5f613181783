/*
 * Converts between zoom values and their texts in both directions, with the same bounds check on
 * either side. The two special texts are compared before any number is read, and results are
 * written only on success, so a caller keeps its old value or text after a refusal.
 */
#include "interfacetool/core/zoomtext.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const int kListValues[kZoomListCount] = {6400, 3200, 1600, 800, 400, 200, 125, 100, 75, 50, 30, -1, -2};

bool sameIgnoringCase(const std::string& a, const char* b)
{
    // A null text matches nothing. Equal lengths are required first, so one index is valid for
    // both texts in the loop.
    if (b == NULL || a.size() != strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

bool inBounds(long value)
{
    return value >= kZoomPercentMin && value <= kZoomPercentMax;
}
} // namespace

int zoomListValue(int index)
{
    return index >= 0 && index < kZoomListCount ? kListValues[index] : 0;
}

bool zoomValueText(int value, const char* wholeText, const char* selectionText, char* buffer, size_t size)
{
    char text[16] = "";
    const char* shown = text;
    if (value == kZoomWholeDesign)
        shown = wholeText != NULL ? wholeText : "";
    else if (value == kZoomSelection)
        shown = selectionText != NULL ? selectionText : "";
    else if (inBounds(value))
        snprintf(text, sizeof text, "%d%c", value, '%');
    else
        return false;
    // The >= keeps a byte for the closing zero: "150%" needs a size of 5. Checking before the copy
    // leaves the buffer untouched on failure.
    if (buffer == NULL || strlen(shown) >= size)
        return false;
    strcpy(buffer, shown);
    return true;
}

bool zoomTextValue(const char* text, const char* wholeText, const char* selectionText, int* value)
{
    if (text == NULL || value == NULL)
        return false;
    std::string trimmed(text);
    size_t first = trimmed.find_first_not_of(' ');
    size_t last = trimmed.find_last_not_of(' ');
    // A text of spaces only has no first character to keep, and substr would throw for a start of
    // npos.
    trimmed = first == std::string::npos ? std::string() : trimmed.substr(first, last - first + 1);
    if (sameIgnoringCase(trimmed, wholeText)) {
        *value = kZoomWholeDesign;
        return true;
    }
    if (sameIgnoringCase(trimmed, selectionText)) {
        *value = kZoomSelection;
        return true;
    }
    // The number before the percent sign; strtol saturates where atoi's result is undefined.
    std::string number = trimmed.substr(0, trimmed.find('%'));
    // strtol sets errno on overflow but does not clear it on success, so an old error would refuse
    // a good number. A text without digits reads as 0, which the lower bound rejects.
    errno = 0;
    long read = strtol(number.c_str(), NULL, 10);
    if (errno != 0 || !inBounds(read))
        return false;
    *value = (int)read;
    return true;
}
