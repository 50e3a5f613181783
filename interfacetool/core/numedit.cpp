/*
 * Decides what a numeric field may hold, from typing to losing the focus. A range kind is looked
 * up in a table for its format and limits, two filters judge a typed character, and the final
 * check compares the text with the one at focus and writes what the field shows next. Nothing is
 * kept between calls, so the caller has to hold on to the text at focus.
 */
#include "interfacetool/core/numedit.h"

#include "platform/decimal.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
struct KindRow {
    // Shorter lists are padded with 0 by the initialiser; a full row of six has no 0 and ends with
    // the array.
    int kinds[6]; // 0 ends the list
    NumEditRange range;
};

const KindRow kKindRows[] = {
    {{2}, {false, 0, 10}},
    {{3}, {false, 0, 50}},
    {{4}, {true, 0, 50}},
    {{5}, {true, 0.01, 9.99}},
    {{6}, {false, 1, 20}},
    {{7}, {false, 0, 359}},
    {{8, 9, 23, 35}, {false, 10, 100}},
    {{10, 11, 12, 13, 28, 30}, {true, 0, 99.9}},
    {{14}, {true, 1, 95.9}},
    {{15}, {true, 5, 99.9}},
    {{16, 25, 33}, {true, 0.1, 9.99}},
    {{17, 24, 31, 32, 34}, {true, 0.5, 12.7}},
    {{18}, {true, 0.5, 10}},
    {{19}, {false, 2, 50}},
    {{20, 21}, {true, 1, 12.7}},
    {{22}, {true, 0.1, 10}},
    {{26}, {false, 20, 150}},
    {{27}, {true, 3, 99.9}},
};

const double kTolerance = 0.0001;

bool isExponent(char c)
{
    return c == 'e' || c == 'E';
}
} // namespace

NumEditRange numEditRangeOfKind(int kind)
{
    for (const KindRow& row : kKindRows)
        for (int k : row.kinds) {
            if (k == 0)
                break;
            if (k == kind)
                return row.range;
        }
    // Reached by kinds that no row lists, such as 29, and by 0, which ends a row before it can
    // match.
    return {true, 0, 10};
}

bool numEditAcceptsChar(const char* text, int caret, char ch)
{
    if (text == nullptr)
        text = "";
    int length = (int)std::strlen(text);
    if (ch >= '0' && ch <= '9')
        return true;
    if (ch == '-') {
        if (caret == 0)
            return text[0] != '-';
        // The bounds on caret keep text[caret - 1] inside the string. In "1e" the sign is taken at
        // caret 2 and refused at caret 1.
        return caret > 0 && caret <= length && isExponent(text[caret - 1]);
    }
    if (isExponent(ch)) {
        if (caret == 0 || (caret == 1 && text[0] == '-'))
            return false;
        return std::strpbrk(text, "eE") == nullptr;
    }
    if (ch == '.') {
        if (std::strchr(text, '.') != nullptr)
            return false;
        // Only letters before the caret count: in "1e5" a point is taken at caret 1 but refused at
        // caret 3.
        for (int i = 0; i < caret && i < length; i++)
            if (isExponent(text[i]))
                return false;
        return true;
    }
    return false;
}

bool numEditPassesField(bool isFloat, char ch)
{
    if (ch == 'e')
        return false;
    return isFloat || ch != '.';
}

void numEditFormat(double value, bool isFloat, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    if (isFloat) {
        std::snprintf(out, size, "%0.2f", value);
        return;
    }
    double whole = std::trunc(value);
    // Limited before the cast, because converting a double outside the int range is undefined.
    int shown = whole >= (double)INT_MAX ? INT_MAX : whole <= (double)INT_MIN ? INT_MIN : (int)whole;
    std::snprintf(out, size, "%d", shown);
}

NumEditVerdict numEditValidate(const char* text, const char* textAtFocus, const NumEditRange& range,
                               char* shown, size_t size)
{
    double value = decimalValue(text != nullptr ? text : "");
    double old = decimalValue(textAtFocus != nullptr ? textAtFocus : "");
    // Tested before the range, so leaving a field untouched never changes its value, even one
    // outside the limits.
    if (std::fabs(value - old) < kTolerance) {
        numEditFormat(old, range.isFloat, shown, size);
        return kNumEditUnchanged;
    }
    if (range.minimum <= value && value <= range.maximum) {
        numEditFormat(value, range.isFloat, shown, size);
        return kNumEditAccepted;
    }
    // The clamps look at the old value, not the typed one. With a range of 10 to 100 and 150
    // typed, an old 120 gives "100.00", while an old 50 falls through and comes back as it was.
    if (old > range.maximum) {
        std::snprintf(shown, size, "%.2f", range.maximum);
        return kNumEditClampedToMax;
    }
    if (old < range.minimum) {
        std::snprintf(shown, size, "%.2f", range.minimum);
        return kNumEditClampedToMin;
    }
    std::snprintf(shown, size, "%s", textAtFocus != nullptr ? textAtFocus : "");
    return kNumEditRejected;
}
