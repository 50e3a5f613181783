// Fill pattern files (".pat"): one fill pattern per file. A 298-byte header (magic 0x4150, version,
// the pattern's width, height and spacing as doubles, its name, the offset and size of the pattern
// record, a CRC-32 of the whole file taken with its own field as zero), then the pattern record
// of the element data block. This module handles the bytes and the file; turning the record into
// a fill pattern and back is the stitch objects' side (stitches/patternio.h).
//
// The reader trusts nothing of the file: it reads at most kPatternFileReadMax bytes, the record
// must lie inside the bytes read (64-bit sum) before the checksum runs over them, and the name is
// taken up to its first zero byte and never beyond 255 characters. The writer builds the whole
// file in memory and replaces the target only with a complete file, so a failed write leaves the
// user's pattern as it was.
//
// No state; byte vectors are the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum {
    kPatternFileMagic = 0x4150,
    kPatternFileVersion = 257,
    kPatternFileVersionOld = 256, // read; the checksum may be missing (all ones)
    kPatternFileHeader = 298,
    kPatternNameMax = 255,
};

// The most bytes of a pattern file that are read.
constexpr long kPatternFileReadMax = 0x500000;

// What the header carries besides the record's place.
struct PatternFileHeader {
    double width;
    double height;
    double spacing;
    char name[kPatternNameMax + 1]; // zero-terminated
};

// Checks a pattern file's bytes: magic, record inside the bytes, version 256 or 257, checksum.
// Fills the header and points `record` at the pattern record inside `data` with its size.
// 0, or -1 with nothing filled.
int patternFileCheck(const uint8_t* data, size_t size, PatternFileHeader* header, const uint8_t** record,
                     uint32_t* recordSize);

// The whole file for a pattern record of `size` bytes (at least one) and the header's values (the
// name cut to 255 characters). False for a null or empty record.
bool patternFileBuild(const uint8_t* record, uint32_t size, const PatternFileHeader& header,
                      std::vector<uint8_t>* out);

// The first kPatternFileReadMax bytes of the file at `path`. 0, or -1 (bytes emptied) when it
// cannot be opened or holds no more than the header.
int patternFileLoad(const char* path, std::vector<uint8_t>* bytes);

// Writes the bytes as the whole file, replacing the target only when complete. 0 or -1.
int patternFileSave(const char* path, const std::vector<uint8_t>& bytes);
