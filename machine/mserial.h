// The portable half of the serial link to embroidery machines: the paper-tape banner that frames
// a design sent to a tape-reader interface, and the filter that turns the bytes a machine sends
// back into a machine file. The port itself is the Win32 side's (machinetool/mseriallink.h);
// nothing here touches a port, so the framing and the filter run and are tested natively.
#pragma once

#include <cstdint>

// ---- Banner ----

// The 5 column bytes of the 5 by 7 dot glyph of character c (bit 6 the top row, bit 0 the bottom
// one). The glyph of c's low 7 bits; below 0x20 (control bytes) the space glyph.
const uint8_t* serialGlyph(unsigned char c);

// The machine type name shown in the banner for a machine format key ("Tajima" ... "Plinz",
// "Unknown" for any other key).
const char* serialMachineTypeName(int key);

// Receives each glyph of a banner, 5 bytes; what it returns is ignored.
typedef void (*SerialGlyphFn)(const uint8_t* glyph, void* user);

// Draws the leader (trailer 0) or trailer (1) banner of a machine file through `write`: 30 space
// glyphs, the design name (the file name of `path` without folder, up to its first '.'), a space,
// "[" type name "]", a space, the design number, on the trailer two spaces and "END", and 30
// space glyphs.
void serialBanner(const char* path, int key, int number, int trailer, SerialGlyphFn write, void* user);

// ---- Receiving ----

// 1 when `byte`, the first data byte after a leader of zero bytes, is one whose record began with
// two zero bytes that went with the leader: Tajima (key 0) bytes with byte & 0xC3 in 0x03, 0x83,
// 0xC3 or byte & 0xF3 == 0xF3; ZSK (key 3) bytes with bit 7 set; 0 for any other key.
int serialNeedsZeroPrefix(int key, unsigned char byte);

// State of one reception pass. The design ends at a run of kSerialEndZeros zero bytes, which is
// not kept. Tajima records are 3 bytes whose third byte has its two low bits set: the first
// kSerialAlignBytes data bytes after the leader are held back until they show how many of the
// zeros before them (none, one or two) began the first record.
constexpr int kSerialEndZeros = 10;
constexpr int kSerialAlignBytes = 6;
// Room that the filter's output needs beyond the chunk's length.
constexpr int kSerialFilterExtra = kSerialAlignBytes + 2;
struct SerialReceiveFilter {
    int key;         // machine format key of the sender
    int gotFirst;    // 1 once the pass's first chunk came in
    int written;     // 1 once the pass has written data
    int zeroRun;     // zero bytes in a row at the end of what was written
    long long kept;  // length of the file to keep (header and earlier passes included)
    int leaderZeros; // zero bytes before the first data byte, at most 2 counted
    int held;        // data bytes held back while the record start is unknown
    uint8_t heldBytes[kSerialAlignBytes];
};

// Starts a pass that appends to a file whose kept length is `kept`.
void serialFilterStart(SerialReceiveFilter* filter, int key, long long kept);

// Results of serialFilterChunk.
enum { SERIAL_FILTER_MORE = 0, SERIAL_FILTER_END = 1, SERIAL_FILTER_REFUSED = -1 };

// Takes one received chunk of n bytes (at most 80). `out` (room for n + kSerialFilterExtra bytes)
// receives what is to be written to the file, *outLength its length; the filter counts it into
// `kept`. The leader's zero bytes are dropped before the first data byte, and the zeros of the
// first record that went with the leader are put back: for Tajima as many as the record layout of
// the first data bytes shows (else as serialNeedsZeroPrefix says), for other keys two when
// serialNeedsZeroPrefix says so. SERIAL_FILTER_REFUSED when the pass's first chunk does not begin
// with a zero byte (nothing to write), SERIAL_FILTER_END when the end run was reached (`kept` then
// stops before the run; the caller cuts the file there), else SERIAL_FILTER_MORE.
int serialFilterChunk(SerialReceiveFilter* filter, const uint8_t* chunk, int n, uint8_t* out, int* outLength);

// Ends a pass that stopped (silence) while data bytes were still held back: they are given in
// `out` (room for kSerialFilterExtra bytes) as serialFilterChunk would have given them.
int serialFilterFinish(SerialReceiveFilter* filter, uint8_t* out, int* outLength);
