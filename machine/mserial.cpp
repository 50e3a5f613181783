// Banner glyphs and the receive filter of the serial link.
#include "machine/mserial.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// Glyphs of the characters 0x20 to 0x7F, one byte per column from left to right.
const uint8_t kGlyphs[96][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, // ' '
    {0x00, 0x00, 0x79, 0x00, 0x00}, // '!'
    {0x00, 0x70, 0x00, 0x70, 0x00}, // '"'
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, // '#'
    {0x12, 0x2A, 0x7F, 0x2A, 0x24}, // '$'
    {0x62, 0x64, 0x08, 0x13, 0x23}, // '%'
    {0x36, 0x49, 0x55, 0x22, 0x05}, // '&'
    {0x00, 0x50, 0x60, 0x00, 0x00}, // "'"
    {0x00, 0x1C, 0x22, 0x41, 0x00}, // '('
    {0x00, 0x41, 0x22, 0x1C, 0x00}, // ')'
    {0x14, 0x08, 0x3E, 0x08, 0x14}, // '*'
    {0x08, 0x08, 0x3E, 0x08, 0x08}, // '+'
    {0x00, 0x05, 0x06, 0x00, 0x00}, // ','
    {0x08, 0x08, 0x08, 0x08, 0x08}, // '-'
    {0x00, 0x00, 0x03, 0x03, 0x00}, // '.'
    {0x02, 0x04, 0x08, 0x10, 0x20}, // '/'
    {0x3E, 0x45, 0x49, 0x51, 0x3E}, // '0'
    {0x00, 0x21, 0x7F, 0x01, 0x00}, // '1'
    {0x21, 0x43, 0x45, 0x49, 0x31}, // '2'
    {0x42, 0x41, 0x51, 0x69, 0x46}, // '3'
    {0x0C, 0x14, 0x24, 0x7F, 0x04}, // '4'
    {0x72, 0x51, 0x51, 0x51, 0x4E}, // '5'
    {0x1E, 0x29, 0x49, 0x49, 0x06}, // '6'
    {0x40, 0x47, 0x48, 0x50, 0x60}, // '7'
    {0x36, 0x49, 0x49, 0x49, 0x36}, // '8'
    {0x30, 0x49, 0x49, 0x4A, 0x3C}, // '9'
    {0x00, 0x36, 0x36, 0x00, 0x00}, // ':'
    {0x00, 0x35, 0x36, 0x00, 0x00}, // ';'
    {0x08, 0x14, 0x22, 0x41, 0x00}, // '<'
    {0x14, 0x14, 0x14, 0x14, 0x14}, // '='
    {0x00, 0x41, 0x22, 0x14, 0x08}, // '>'
    {0x20, 0x40, 0x45, 0x48, 0x30}, // '?'
    {0x26, 0x49, 0x4F, 0x41, 0x3E}, // '@'
    {0x3F, 0x44, 0x44, 0x44, 0x3F}, // 'A'
    {0x7F, 0x49, 0x49, 0x49, 0x36}, // 'B'
    {0x3E, 0x41, 0x41, 0x41, 0x22}, // 'C'
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, // 'D'
    {0x7F, 0x49, 0x49, 0x49, 0x41}, // 'E'
    {0x7F, 0x48, 0x48, 0x48, 0x40}, // 'F'
    {0x3E, 0x41, 0x49, 0x49, 0x2F}, // 'G'
    {0x7F, 0x08, 0x08, 0x08, 0x7F}, // 'H'
    {0x00, 0x41, 0x7F, 0x41, 0x00}, // 'I'
    {0x02, 0x01, 0x41, 0x7E, 0x40}, // 'J'
    {0x7F, 0x08, 0x14, 0x22, 0x41}, // 'K'
    {0x7F, 0x01, 0x01, 0x01, 0x01}, // 'L'
    {0x7F, 0x20, 0x18, 0x20, 0x7F}, // 'M'
    {0x7F, 0x10, 0x08, 0x04, 0x7F}, // 'N'
    {0x3E, 0x41, 0x41, 0x41, 0x3E}, // 'O'
    {0x7F, 0x48, 0x48, 0x48, 0x30}, // 'P'
    {0x3E, 0x41, 0x45, 0x42, 0x3D}, // 'Q'
    {0x7F, 0x49, 0x49, 0x49, 0x31}, // 'R'
    {0x31, 0x49, 0x49, 0x49, 0x46}, // 'S'
    {0x40, 0x40, 0x7F, 0x40, 0x40}, // 'T'
    {0x7E, 0x01, 0x01, 0x01, 0x7E}, // 'U'
    {0x7C, 0x02, 0x01, 0x02, 0x7C}, // 'V'
    {0x7E, 0x01, 0x0E, 0x01, 0x7E}, // 'W'
    {0x63, 0x14, 0x08, 0x14, 0x63}, // 'X'
    {0x70, 0x08, 0x07, 0x08, 0x70}, // 'Y'
    {0x43, 0x45, 0x49, 0x51, 0x61}, // 'Z'
    {0x00, 0x7F, 0x41, 0x41, 0x00}, // '['
    {0x54, 0x34, 0x1F, 0x34, 0x54}, // '\\'
    {0x00, 0x41, 0x41, 0x7F, 0x00}, // ']'
    {0x10, 0x20, 0x40, 0x20, 0x10}, // '^'
    {0x01, 0x01, 0x01, 0x01, 0x01}, // '_'
    {0x00, 0x40, 0x20, 0x10, 0x00}, // '`'
    {0x02, 0x15, 0x15, 0x15, 0x0F}, // 'a'
    {0x7F, 0x09, 0x11, 0x11, 0x0E}, // 'b'
    {0x0E, 0x11, 0x11, 0x11, 0x02}, // 'c'
    {0x0E, 0x11, 0x11, 0x09, 0x7F}, // 'd'
    {0x0E, 0x15, 0x15, 0x15, 0x0C}, // 'e'
    {0x08, 0x3F, 0x48, 0x40, 0x20}, // 'f'
    {0x18, 0x25, 0x25, 0x25, 0x3E}, // 'g'
    {0x7F, 0x08, 0x10, 0x10, 0x0F}, // 'h'
    {0x00, 0x11, 0x5F, 0x01, 0x00}, // 'i'
    {0x02, 0x01, 0x11, 0x5E, 0x00}, // 'j'
    {0x7F, 0x04, 0x0A, 0x11, 0x00}, // 'k'
    {0x00, 0x41, 0x7F, 0x01, 0x00}, // 'l'
    {0x1F, 0x10, 0x0C, 0x10, 0x0F}, // 'm'
    {0x1F, 0x08, 0x10, 0x10, 0x0F}, // 'n'
    {0x0E, 0x11, 0x11, 0x11, 0x0E}, // 'o'
    {0x1F, 0x14, 0x14, 0x14, 0x08}, // 'p'
    {0x08, 0x14, 0x14, 0x0C, 0x1F}, // 'q'
    {0x1F, 0x08, 0x10, 0x10, 0x08}, // 'r'
    {0x09, 0x15, 0x15, 0x15, 0x02}, // 's'
    {0x10, 0x7E, 0x11, 0x01, 0x02}, // 't'
    {0x1E, 0x01, 0x01, 0x02, 0x1F}, // 'u'
    {0x1C, 0x02, 0x01, 0x02, 0x1C}, // 'v'
    {0x1E, 0x01, 0x06, 0x01, 0x1E}, // 'w'
    {0x11, 0x0A, 0x04, 0x0A, 0x11}, // 'x'
    {0x18, 0x05, 0x05, 0x05, 0x1E}, // 'y'
    {0x11, 0x13, 0x15, 0x19, 0x11}, // 'z'
    {0x00, 0x08, 0x36, 0x41, 0x00}, // '{'
    {0x00, 0x00, 0x7F, 0x00, 0x00}, // '|'
    {0x00, 0x41, 0x36, 0x08, 0x00}, // '}'
    {0x08, 0x08, 0x2A, 0x1C, 0x08}, // '~'
    {0x08, 0x1C, 0x2A, 0x08, 0x08}, // DEL
};

// Indexed directly by the machine format key, so the order is fixed: key 3 must stay "ZSK" and key
// 8 "Melco EXP (NORMAL/CPM)". A new name belongs at the end.
const char* const kTypeNames[] = {"Tajima",
                                  "Barudan FMC",
                                  "Barudan FDR",
                                  "ZSK",
                                  "Melco CND (DOS)",
                                  "Melco CND (NORMAL/CPM)",
                                  "Melco CND (HI-RAL)",
                                  "Melco EXP (DOS)",
                                  "Melco EXP (NORMAL/CPM)",
                                  "Melco EXP (HI-RAL)",
                                  "Plinz"};

void glyphs(const char* text, SerialGlyphFn write, void* user)
{
    for (; *text; text++)
        write(serialGlyph((unsigned char)*text), user);
}

void spaces(int count, SerialGlyphFn write, void* user)
{
    for (int i = 0; i < count; i++)
        write(serialGlyph(' '), user);
}

} // namespace

const uint8_t* serialGlyph(unsigned char c)
{
    // Dropping the top bit and sending control codes to the blank keeps the index within 0 to 95
    // for any byte: 0xC1 becomes 0x41, index 0x21, the glyph of 'A'.
    int code = c & 0x7F;
    return kGlyphs[code < 0x20 ? 0 : code - 0x20];
}

const char* serialMachineTypeName(int key)
{
    if (key < 0 || key >= (int)(sizeof kTypeNames / sizeof kTypeNames[0]))
        return "Unknown";
    return kTypeNames[key];
}

// Sends the banner glyph by glyph through `write`, holding no buffer of its own. For
// "C:\work\rose.dst", key 0 and number 2 the text is "rose [Tajima] 2" between two runs of 30
// blanks, 75 glyphs in all; a trailer adds five more.
void serialBanner(const char* path, int key, int number, int trailer, SerialGlyphFn write, void* user)
{
    spaces(30, write, user);
    const char* name = path ? path : "";
    // `p` scans the whole path while `name` only marks the start of the last component, so a path
    // ending in a separator leaves an empty name.
    for (const char* p = name; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    // The name ends at its first dot: "rose.v2.dst" is written as "rose".
    for (const char* p = name; *p && *p != '.'; p++)
        write(serialGlyph((unsigned char)*p), user);
    spaces(1, write, user);
    glyphs("[", write, user);
    glyphs(serialMachineTypeName(key), write, user);
    glyphs("]", write, user);
    spaces(1, write, user);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    glyphs(digits, write, user);
    if (trailer) {
        spaces(2, write, user);
        glyphs("END", write, user);
    }
    spaces(30, write, user);
}

// Tells from the first data byte alone whether two zeros belong in front of it. Only keys 0 and 3
// have a rule; other keys get 0.
int serialNeedsZeroPrefix(int key, unsigned char byte)
{
    if (key == 0) {
        // The mask keeps the two top and two low bits. 0x07 gives 0x03 and passes; 0x43 stays 0x43
        // and does not, although its low bits are set.
        int low = byte & 0xC3;
        return low == 0x03 || low == 0x83 || low == 0xC3 || (byte & 0xF3) == 0xF3;
    }
    if (key == 3)
        return (byte & 0x80) != 0;
    return 0;
}

// Must run before the first chunk, since the later calls rely on cleared counters and flags.
// `kept` starts at the caller's figure, so bytes already counted there stay in the total.
void serialFilterStart(SerialReceiveFilter* filter, int key, long long kept)
{
    std::memset(filter, 0, sizeof *filter);
    filter->key = key;
    filter->kept = kept;
}

namespace
{
// How many zero bytes began the first Tajima record, given the first data bytes after the leader
// and the leader zeros seen (at most 2): the count for which every third byte of a record falls on
// a byte with its two low bits set. Of several such counts the larger is taken; without any, the
// first byte decides as serialNeedsZeroPrefix says.
int tajimaLeadingZeros(const uint8_t* bytes, int count, int leaderZeros)
{
    for (int zeros = std::min(2, leaderZeros); zeros >= 0; zeros--) {
        bool fits = true;
        // With `zeros` put in front, the third byte of the first record is bytes[2 - zeros]. For
        // 01 83 00 00 C3 and two leader zeros, a count of 2 fails on 01, then a count of 1 fits on
        // 83 and C3. When `count` is too small to reach any tested position, the count fits
        // untested.
        for (int at = 2 - zeros; at < count && fits; at += 3)
            fits = (bytes[at] & 0x03) == 0x03;
        if (fits)
            return zeros;
    }
    return serialNeedsZeroPrefix(0, bytes[0]) ? 2 : 0;
}

// Counts what was put in out[from, *outLength) into the kept length and the end run.
int countWritten(SerialReceiveFilter* filter, const uint8_t* out, int from, int outLength)
{
    long long before = filter->kept;
    filter->kept += outLength - from;
    for (int i = from; i < outLength; i++) {
        // The run lives in the filter, so an end mark split over two chunks is still found.
        filter->zeroRun = out[i] == 0 ? filter->zeroRun + 1 : 0;
        if (filter->zeroRun == kSerialEndZeros) {
            // Takes the whole end run off again: with `before` 100 and the run completed at index
            // 19 from 0, `kept` is 120 less kSerialEndZeros. It can fall below `before` when the
            // run began in an earlier chunk. The output length is left alone, so `kept` alone
            // marks where the data ends.
            filter->kept = before + (i - from) + 1 - kSerialEndZeros;
            return SERIAL_FILTER_END;
        }
    }
    return SERIAL_FILTER_MORE;
}

// Writes the first record's zeros and the held bytes; the pass has written data from then on.
void releaseHeld(SerialReceiveFilter* filter, uint8_t* out, int* outLength)
{
    int zeros = tajimaLeadingZeros(filter->heldBytes, filter->held, filter->leaderZeros);
    for (int i = 0; i < zeros; i++)
        out[(*outLength)++] = 0;
    std::memcpy(out + *outLength, filter->heldBytes, (size_t)filter->held);
    *outLength += filter->held;
    filter->held = 0;
    filter->written = 1;
}
} // namespace

// Works in two phases. Until `written` is set it drops the zero leader and settles how many zeros
// the first record needs; afterwards chunks are copied through unchanged. `out` must have room for
// more than `n` bytes: up to two restored zeros plus bytes held from earlier chunks.
int serialFilterChunk(SerialReceiveFilter* filter, const uint8_t* chunk, int n, uint8_t* out, int* outLength)
{
    *outLength = 0;
    if (n <= 0)
        return SERIAL_FILTER_MORE;
    int start = 0;
    if (!filter->written) {
        // Only the very first byte is tested. A refusal leaves the filter unchanged, so the next
        // chunk is tested the same way.
        if (!filter->gotFirst && chunk[0] != 0)
            return SERIAL_FILTER_REFUSED;
        filter->gotFirst = 1;
        // Once a byte is held the leader is over, and a zero at the start of the next chunk is
        // data that must not be skipped.
        if (filter->held == 0) {
            while (start < n && chunk[start] == 0) {
                start++;
                // Two is enough to remember, because a three-byte record that has a nonzero byte
                // can begin with at most two zeros.
                filter->leaderZeros = std::min(filter->leaderZeros + 1, 2);
            }
            // This return also guarantees that chunk[start] below exists and is the first nonzero
            // byte.
            if (start == n)
                return SERIAL_FILTER_MORE; // still the leader
        }
        if (filter->key == 0) {
            // The record alignment is judged from several bytes, which may arrive in separate
            // chunks, so they are collected in the filter and nothing is output until enough are
            // there.
            while (start < n && filter->held < kSerialAlignBytes)
                filter->heldBytes[filter->held++] = chunk[start++];
            if (filter->held < kSerialAlignBytes)
                return SERIAL_FILTER_MORE;
            releaseHeld(filter, out, outLength);
        } else {
            // The leader was dropped whole, so zeros that belong to the first record are put back
            // here. For key 3, a first byte of 0x80 goes out as 00 00 80.
            if (serialNeedsZeroPrefix(filter->key, chunk[start])) {
                out[(*outLength)++] = 0;
                out[(*outLength)++] = 0;
            }
            filter->written = 1;
        }
    }
    // Copies what the start phase did not consume; in later chunks `start` is 0 and this is the
    // whole chunk.
    std::memcpy(out + *outLength, chunk + start, (size_t)(n - start));
    *outLength += n - start;
    // Counting starts at 0 so that restored zeros and released bytes enter both the kept length
    // and the zero run.
    return countWritten(filter, out, 0, *outLength);
}

// Call once when the transmission stops: a key 0 stream too short to fill the alignment buffer
// still has its data bytes held, and they would be lost otherwise.
int serialFilterFinish(SerialReceiveFilter* filter, uint8_t* out, int* outLength)
{
    *outLength = 0;
    // Nothing is pending after normal output or when only leader zeros came, so the output stays
    // empty.
    if (filter->written || filter->held == 0)
        return SERIAL_FILTER_MORE;
    releaseHeld(filter, out, outLength);
    return countWritten(filter, out, 0, *outLength);
}
