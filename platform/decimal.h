// Numbers from text: the one reader of decimal numbers typed by users, kept in settings or read
// from text files. It accepts finite decimal numbers only ("nan", "inf" and hexadecimal floats,
// which the C library's strtod and atof take, are not numbers here), so a value read from text
// always passes or fails range checks as a number does. No state.
#pragma once

#include <cstddef>

// Reads the number at the start of text: blanks, an optional sign, digits with an optional '.'
// and fraction (at least one digit in all), and an optional exponent ("e" or "E", an optional
// sign, digits). Returns the number of characters read, blanks included, with the value in
// *value; 0 (and *value 0) when no number starts there or its value is beyond a double's range.
size_t decimalRead(const char* text, double* value);

// The value of the number at the start of text, as atof gives it: 0 when none starts there.
double decimalValue(const char* text);
