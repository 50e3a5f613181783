// Byte level of the lettering bodies of element records: the lettering body (type 52) with its
// row records (51), character records (50), glyph records (49) and strike records (48), and the
// path or compound bodies of their outlines. This module knows only the layouts: the field
// offsets, and one check per record that says whether a record's nested records and bodies lie
// whole inside it, where they are, and the counts to read them by. The lettering classes build
// the records and read them into objects (lettering/letterrec.h) on top of these checks.
//
// Every check is given the number of bytes it may read and never reads past it; sizes, counts and
// offsets are summed in 64 bits; walks over nested records stop at a record smaller than its
// fixed header or larger than the bytes left. A check that normalises a field writes it back
// (a row header size of 0, a negative guide count) so that reading the record again gives the
// same result. No state.
#pragma once

#include "files/eblkbytes.h"

#include <cstddef>
#include <cstdint>

// Field offsets of the lettering body.
enum {
    kLetAtSize = 2,
    kLetAtText = 6,
    kLetTextBytes = 200,
    kLetAtOptions = 206,
    kLetAtShapeKind = 207,
    kLetAtWidthRatio = 208,
    kLetAtHeight = 212,
    kLetAtCharSpacing = 216,
    kLetAtLineSpacing = 220,
    kLetAtMatrix = 224,
    kLetAtFrame = 260,
    kLetAtRowCount = 276,
    kLetAtRowsOffset = 280,
    kLetAtRowsSize = 284,
    kLetAtRowsMarker = 288,
    kLetAtParts = 292, // five (size, marker) pairs: envelope, two shape lines, a row's two lines
    kLetAtFlagCount = 332,
    kLetAtFlagWords = 336,
    kLetFlagWords = 9,
    kLetAtMeanHalfHeight = 392,

    kLetParts = 5,
    // Option flags.
    kLetOptTrueType = 1,
    kLetOptSecondKind = 2,
    kLetOptBold = 4,
    kLetOptItalic = 8,
};

// Field offsets of the row record. Flag words beyond the eighth lie from the end of the 110-byte
// header on, which grows by 4 bytes per such word.
enum {
    kRowAtSize = 2,
    kRowAtCharCount = 6,
    kRowAtCharsMarker = 10,
    kRowAtHeaderSize = 14,
    kRowAtFlagCount = 18,
    kRowAtFlagWords = 22,
    kRowInlineWords = 8,
    kRowAtFrame = 54,
    kRowAtLines = 70, // two (offset, size) pairs
    kRowMaxFlags = 640,
    kRowMaxWords = 20,
};

// Field offsets of the character record.
enum {
    kChrAtSize = 2,
    kChrAtStart = 6,
    kChrAtEnd = 14,
    kChrAtFlag = 22,
    kChrAtFramePresent = 23,
    kChrAtFrame = 24,
    kChrAtStrikeCount = 56,
    kChrAtStrikesMarker = 58,
    kChrAtGlyphMarker = 70,
    kChrMinSize = 192,
};

// Field offsets of the glyph record.
enum {
    kGlyAtSize = 2,
    kGlyAtFlag = 6,
    kGlyAtPosition = 7,
    kGlyAtOffset = 15,
    kGlyAtScaleX = 23,
    kGlyAtScaleY = 27,
    kGlyAtFrame = 31,
    kGlyAtAngle = 63,
    kGlyAtFourth = 67,
    kGlyAtStrikeCount = 71,
    kGlyAtLastStrike = 75,
};

// Field offsets of the strike record.
enum {
    kStkAtSize = 2,
    kStkAtEndFlags = 6,
    kStkAtStartParam = 7,
    kStkAtEndParam = 11,
    kStkAtGuideCount = 15,
    kStkAtGuidesOffset = 17,
    kStkAtRailCount = 21,
    kStkAtLastRail = 25,
    // End flags: the main guide line starts / ends on the last rail.
    kStkStartsOnLast = 1,
    kStkEndsOnLast = 2,
};

// Where the nested records of a record lie: `count` of them back to back from `first`, ending
// exactly at `end` for the row and strike sections that fill their parent.
struct EblkNested {
    int32_t count;
    uint64_t first;
};

// A lettering body: its rows and its five optional parts (size 0 when absent; a part that is
// present lies at partAt[i] and has partSize[i] bytes, not yet checked as a body).
struct EblkLetteringBody {
    uint32_t size;
    EblkNested rows;
    uint32_t partSize[kLetParts];
    uint64_t partAt[kLetParts];
};

// Checks a lettering body of `available` bytes: type 52, size at least 416 and within the bytes
// given, a positive row count, a non-zero rows marker, rows lying after the header and larger
// than 110 bytes each, and rows offset + rows size + the five part sizes equal to the body size;
// the row records (type 51, each above 110 bytes) fill the rows size exactly. 1 with the
// fields, else 0.
int eblkCheckLetteringBody(const uint8_t* body, uint64_t available, EblkLetteringBody* lettering);
// The body's text: at most 199 characters, always terminated in `text` (200 bytes).
void eblkLetteringText(const uint8_t* body, char* text);

// A row record: its characters, its per-character flags as stored (count cut to the words that
// lie in the header) and, where the header has them, its frame and the two shape lines
// (lineSize 0 when absent or not a path body of exactly the stored size lying after the header).
struct EblkRowRecord {
    uint32_t size;
    uint32_t headerSize;
    EblkNested chars;
    int32_t flagCount;
    uint32_t flags[kRowMaxWords];
    int hasFrame;
    uint64_t lineAt[2];
    uint32_t lineSize[2];
};

// Checks a row record: type 51, size above 109 within the bytes given, a positive character
// count, a non-zero characters marker, 54 <= header size <= size (0 is the older 54-byte header
// and is written back as 54), and `count` character records (type 50, each above 96 bytes)
// after the header inside the record. 1 with the fields, else 0.
int eblkCheckRowRecord(uint8_t* record, uint64_t available, EblkRowRecord* row);
// The flag words of a row for `count` flags: 8 in the 110-byte header, the rest after it.
uint64_t eblkRowHeaderSize(int32_t flagCount);
// Offset of flag word `index` in a row record.
uint64_t eblkRowFlagWordAt(int index);

// A character record: its glyph record and the strike records after it.
struct EblkCharRecord {
    uint32_t size;
    uint64_t glyphAt;
    uint32_t glyphSize;
    EblkNested strikes;
};

// Checks a character record: type 50, size at least 192 within the bytes given, a strike count of
// at least 1, a glyph record (type 49) at offset 96 larger than 95 bytes and smaller than the size
// less 96, and `count` strike records (type 48, each above 45 bytes) after it inside the record.
// 1 with the fields, else 0 (the glyph's own fields are checked by eblkCheckGlyphRecord).
int eblkCheckCharRecord(const uint8_t* record, uint64_t available, EblkCharRecord* character);

struct EblkGlyphRecord {
    uint32_t size;
    EblkNested strikes;
};

// Checks a glyph record: type 49, size above 95 within the bytes given, a positive strike count,
// a non-zero last strike offset, and `count` strike records after the 95-byte header inside it.
int eblkCheckGlyphRecord(const uint8_t* record, uint64_t available, EblkGlyphRecord* glyph);

// A strike record: its guide pairs and rails (path bodies above 16 bytes, back to back).
struct EblkStrikeRecord {
    uint32_t size;
    int endFlags;
    int32_t guideCount;
    EblkNested rails;
};

// Checks a strike record: type 48, size above 45 within the bytes given, a positive rail count, a
// non-zero last rail offset; a positive guide count with a non-zero guides offset and its pairs
// inside the record, a guide count of 0 or less with a zero offset (a negative count is written
// back as 0); then `count` rail path bodies above 16 bytes after the pairs, inside the record.
int eblkCheckStrikeRecord(uint8_t* record, uint64_t available, EblkStrikeRecord* strike);

// Walks the records of a section found by a check: `kind` records with their size at offset 2,
// each at least `minSize` bytes, inside [nested.first, end) of `base`. Call eblkWalkNext on it.
void eblkWalkNested(EblkWalk* walk, const uint8_t* base, const EblkNested& nested, uint64_t end, int kind,
                    uint32_t minSize);
