// Colour pad files (".clr") without windows: the text format in which the colour bar and the
// colour card keep sets of thread colours, and the lightness rules of the colour swatches.
//
// A pad is text with CR LF line ends: "DUD COLOR PAD 100", "NAME:" and the pad's name,
// "DESCRIPTION:DUD Color Pad File", an empty line, the "CONTENTS: [...]" line, then one line per
// colour: "R, G, B, name, number, Pantone, price, aux 1, aux 2". The reader takes the colour lines
// after the first five; their count is the number of LF plus 1, minus 6 (so a pad without a final
// line end loses its last colour). Fields are split at every "," and trimmed; only a CR at the end
// of a line is dropped, so LF-only pads read whole. A line with fewer than nine fields keeps the
// missing ones as the line before had them. R, G and B keep their low 8 bits.
#pragma once

#include <cstddef>
#include <cstdint>

struct ThreadColor;

// The number of fields of a colour line and the longest field text kept while splitting.
constexpr int kColorPadFieldCount = 9;
constexpr size_t kColorPadFieldMax = 255;

// The nine field texts of a colour line (R, G, B, name, number, Pantone, price, aux 1, aux 2),
// each NUL-terminated and at most kColorPadFieldMax characters; they persist from line to line.
struct ColorPadFields {
    char field[kColorPadFieldCount][kColorPadFieldMax + 1];
};

// The first five lines of a pad as the program writes them, for the pad named `name`.
// The size of the text written into `buffer` (without the zero), or 0 when it does not fit.
size_t colorPadStandardHeader(const char* name, char* buffer, size_t size);

// The number of colour lines of the pad text (LF count + 1 - 6), 0 when below 1.
int colorPadColorCount(const char* text, size_t size);

// The length of the pad's first five lines up to and including the fifth LF; 0 when the text
// has fewer than five LF.
size_t colorPadHeaderLength(const char* text, size_t size);

// Splits one colour line (without its LF) into the fields: a last CR is dropped, every field is
// trimmed of white space, and the fields the line lacks keep their texts. Longer texts are cut
// to kColorPadFieldMax characters.
void colorPadSplitLine(const char* line, size_t length, ColorPadFields* fields);

// The record of the fields: R | G << 8 | B << 16 with each read as a decimal integer (leading
// white space and a sign, digits up to the first other character, none 0) keeping its low 8 bits;
// the texts cut to their record fields (31 characters for name, number and Pantone, 15 for price,
// aux 1 and aux 2).
void colorPadFieldsToColor(const ColorPadFields& fields, ThreadColor* record);

// Reads the colour lines of the pad text into `records`, at most `capacity` of them; the number
// read (0 for a pad with no colour line).
int colorPadRead(const char* text, size_t size, ThreadColor* records, int capacity);

// The pad's name: the first line that contains "NAME:", from its sixth character on, less a last
// CR, trimmed. False (and an empty name) when no line has it or the part after it is empty;
// the name is cut to fit the buffer.
bool colorPadReadName(const char* text, size_t size, char* name, size_t capacity);

// The name a pad file gets from its path: the file name cut at its first ".".
void colorPadNameFromPath(const char* path, char* name, size_t capacity);

// The colour line of a record with its CR LF: "%d, %d, %d, name, number, Pantone, price, aux 1,
// aux 2"; each text is read within its record field (texts from designs may lack their zero).
// The length written (without the zero), 0 when the buffer is too small.
size_t colorPadFormatLine(const ThreadColor& record, char* buffer, size_t size);

// Writes a pad of `count` colours to `path` as a whole (the old file stays whole when the write
// fails): `header` (its `headerLength` bytes, the first five lines of an existing pad) when given,
// else the five standard lines with the name taken from the path. 1 on success, 0 on any failure
// (null or empty path, null records, count below 0, no memory, the write failed).
int colorPadWrite(const char* path, const char* header, size_t headerLength, const ThreadColor* records,
                  int count);

// The colour bar's pad of the 32 records, written as colorPadWrite writes it: 1 on success, 0 on
// any failure.
int SaveColorPad(const char* path, const ThreadColor* records);

// Reads the pad file at `path` into `records` (at most `capacity`); the number read in *count.
// 1 when the file was read, 0 when it could not be read (*count 0).
int colorPadReadFile(const char* path, ThreadColor* records, int capacity, int* count);

// Whether a swatch of this colour takes a black number: with L = (max + min of R, G, B) / 2 *
// 240 / 256, L >= 90.
bool IsLightColor(uint32_t colour);
// Whether a check mark on this colour is drawn black: r*r + g*g + b*b > 44999.
bool IsBrightColor(uint32_t colour);
