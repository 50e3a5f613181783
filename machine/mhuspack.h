// The plane coder of Viking Husqvarna files. A HUS file keeps its 3-byte records as three byte
// planes (function bytes, dx bytes, dy bytes), each compressed on its own: an LZ77 parse into
// a 511-symbol alphabet (256 literals, 254 match lengths 3-256 each followed by a distance of
// 1-768, and the end symbol 510), coded in blocks with static canonical Huffman codes whose
// code lengths travel run-length and Huffman coded in the block's head. Bits fill each byte
// from its most significant bit.
//
// Nothing is kept between calls. Buffers handed out are malloc'd and belong to the caller.
#pragma once

#include "machine/mformat.h"

#include <cstdint>
#include <cstdio>

// The file head: mark, record count, colour count, extents, plane offsets and the name; the
// colour list (two bytes a colour) follows.
constexpr int kHusHeaderSize = 42;
constexpr uint32_t kHusMark = 0x00C8AF5B;
// Most records and colours a file may hold (the design stitch limit; the job's colour runs).
constexpr long long kHusMaxRecords = 3600100;
constexpr int kHusMaxColours = 256;
// Symbols of the main alphabet.
constexpr int kHusEndSymbol = 510;
constexpr int kHusFirstMatch = 256;
constexpr int kHusMaxDistance = 768;
constexpr int kHusMaxMatch = 256;
// The longest code a decoder takes.
constexpr int kHusMaxCodeLength = 16;

// A growing string of bits, most significant bit of each byte first.
struct HusBits {
    uint8_t* bytes;
    long long count; // bits written
    long long room;  // bytes allocated
    bool failed;     // memory ran out; later puts do nothing
};

// Appends the n low bits of the value (n at most 32), most significant first.
void husBitsPut(HusBits* bits, uint32_t value, int n);
// The small-number coding of code lengths: 3 bits; 7 is followed by a 1-bit for each further
// unit and a closing 0-bit (8 is 111 1 0).
void husBitsPutSmall(HusBits* bits, int value);
void husBitsFree(HusBits* bits);

// The LZ77 parse of a plane: the symbols in order, each match symbol followed by its distance
// less one; the nearest of equal matches wins, and the last two bytes are never searched. A
// new malloc'd array in *symbols; 1, or 0 when memory runs out.
int husParse(const uint8_t* plane, long length, int32_t** symbols, long* count);

// Minimum-redundancy code lengths of n frequencies (zero frequencies get no code), computed in
// place over the frequencies in ascending order (equal ones in symbol order); a lone symbol
// gets length 1. Returns the number of levels of the code tree (the longest length plus one),
// 0 when no symbol has a frequency, -1 when memory runs out.
int husCodeLengths(const uint32_t* frequencies, int n, uint8_t* lengths);

// One plane compressed: its blocks, the last holding the end symbol. A block takes 984
// symbols, then 256 more at a time while its main code stays below 13 bits and its symbol
// count within 16 bits. A block whose matches share one distance class gets a second class
// with a count of 1, so that every code can be read. *out is a new malloc'd buffer; 1, or 0
// when memory runs out.
int husCompressPlane(const uint8_t* plane, long length, uint8_t** out, long* outLength);

// Decodes one compressed plane into `length` bytes at out[0], out[stride], ... (the caller
// zeroes them: a plane that ends early leaves zeros). Decoding stops after exactly `length`
// bytes, even inside a block or a match. 1, or 0 when the data runs out, a bit sequence leads
// to no symbol, a count or length is out of range (more than 19 length-code lengths, a zero
// run past the main count, a length above 16, lengths promising more codes than bits allow)
// or a distance reaches before the first byte. A position count of 0 is followed by the one
// distance class every match of the block uses.
int husDecompressPlane(const uint8_t* in, long inLength, uint8_t* out, long length, int stride);

// The record file of the HUS writer (its 42-byte head, colour list and records, as an open file
// read from its start) compressed into a HUS file at the output path, with the plane offsets
// set in its head. The output replaces an existing file only when written whole. 1, or 0 when
// the record file is short, memory runs out or the output cannot be written.
int husCompress(const char* outputPath, FILE* recordFile);

// A HUS file expanded into its records (3 bytes each) at the output path; the colour count
// and colour indexes go into the job. 1, or 0 when the file cannot be read, holds more than
// 3,600,100 records or 256 colours, its plane offsets do not follow its colour list in order
// within the file, or a plane does not decode.
int husDecompressFile(const char* outputPath, const char* inputPath, MachineJob* job);
