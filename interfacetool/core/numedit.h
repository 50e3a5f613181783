// The rules of the bars' numeric edit fields without a window: the range kinds that give a field
// its format and range, the characters a field lets through at the caret, and the verdict on the
// text a field holds when it loses the focus. The window classes (interfacetool/stnumedit.h) apply
// them; plain functions over text, no state.
#pragma once

#include <cstddef>

// A field's display format and inclusive range.
struct NumEditRange {
    bool isFloat; // true: two decimals ("%0.2f"); false: a whole number ("%d")
    double minimum;
    double maximum;
};

// The format and range of a range kind (2 to 35); any other kind gives two decimals, 0 to 10.
NumEditRange numEditRangeOfKind(int kind);

// Whether a typed character may continue the number in text with the caret at index caret: digits
// always; "-" at index 0 unless the text begins with one, elsewhere only right after "e" or "E";
// "e"/"E" not at index 0, not at index 1 after a leading "-", and only once; "." only once and not
// after an exponent letter before the caret. Everything else (control characters too) is refused.
bool numEditAcceptsChar(const char* text, int caret, char ch);

// The field's own filter before the one above: a lower-case "e" never passes, nor a "." into a
// whole-number field.
bool numEditPassesField(bool isFloat, char ch);

// The value shown in a field's format: "%0.2f", or "%d" of the value cut toward zero (kept within
// the int range, so a huge value cannot overflow the conversion).
void numEditFormat(double value, bool isFloat, char* out, size_t size);

enum NumEditVerdict {
    kNumEditUnchanged,    // within 0.0001 of the text at focus: that value is shown again
    kNumEditAccepted,     // within the range: shown in the field's format
    kNumEditClampedToMax, // out of range, and the text at focus lay above the maximum
    kNumEditClampedToMin, // out of range, and the text at focus lay below the minimum
    kNumEditRejected,     // out of range: the text at focus comes back (beep and prompt)
};

// Judges the text a field holds against the text it had when it got the focus. shown receives the
// text the field shows afterwards; for the two clamped verdicts the text at focus takes it too (the
// maximum or minimum as "%.2f"). Texts are read as the program reads typed numbers (no number: 0).
NumEditVerdict numEditValidate(const char* text, const char* textAtFocus, const NumEditRange& range,
                               char* shown, size_t size);
