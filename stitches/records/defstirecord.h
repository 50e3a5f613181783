// The stitch settings record: the 2,356-byte stored form of the default stitch parameters, the
// content of "*.set" settings files and of a design's parameter block, and the older 786-byte
// layout that settings files of early versions hold.
//
// Both layouts are outside input. This module owns every byte check made on them: the current
// header (tag, version, header and body sizes, CRC-32), the older layout's total size and byte
// sum, and the bounded copies of their bodies. The class layer (stitches/defstifile.h) maps the
// checked fields to and from CDefStiPara.
//
// Records are little-endian and packed; the structs below hold only fixed-width fields at their
// stored offsets. Read their fields by value (never bind a reference or pointer to one).
// Results are malloc'd and freed by the caller with free(); nothing keeps state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int16_t kDefStiTag = 2198;
constexpr int16_t kDefStiVersion = 352; // the version written
constexpr int16_t kDefStiVersionMin = 256;
constexpr int32_t kDefStiHeaderSize = 32;
constexpr int32_t kDefStiBodySize = 2324;
constexpr long kDefStiRecordSize = kDefStiHeaderSize + kDefStiBodySize;

constexpr int16_t kDefStiOldTag = 17;
constexpr long kDefStiOldHeaderSize = 10;
constexpr long kDefStiOldBodySize = 776;
constexpr uint32_t kDefStiOldTotalMax = 1552; // larger total sizes are summed only this far

// Settings files are read up to this many bytes.
constexpr long kDefStiFileReadMax = 10240;

#pragma pack(push, 1)

struct DefStiRecGeneral {
    float MaxStitchLength, MinStitchLength, ManualLengthA, ManualLengthB;
    uint8_t reserved[16];
};

struct DefStiRecFill {
    uint8_t AdjustIsPercent;
    float AdjustPercent, AdjustDistance, ExtraPercent, AuxLength;
    int16_t Divisions, Angle;
    float UnderlayPercent, Spacing, StitchLength, UnderlaySpacing, UnderlayStitchLength;
    int16_t BleedsPercentA, BleedsPercentB;
    uint8_t UnderlayMode;
    int16_t MaxSpacing; // whole millimetres
    uint8_t reserved[32];
};

struct DefStiRecRadial {
    uint8_t AdjustIsPercent;
    float AdjustPercent, AdjustDistance, ExtraPercent, AuxLength;
    int16_t Divisions;
    float UnderlayPercent, Spacing, StitchLength, UnderlaySpacing, UnderlayStitchLength;
    int16_t BleedsPercentA, BleedsPercentB;
    float MaxSpacing;
    int16_t RatioPercent;
    float Width;
    uint8_t UnderlayKind;
    float ReservedDistance;
    uint8_t reserved[28];
};

struct DefStiRecLine {
    float StitchLength, Width;
    int16_t RatioPercent;
    float EWidth;
    uint8_t reserved[16];
};

struct DefStiRecFontFill {
    float AdjustPercent;
    int16_t ExtraPercent;
    float AuxLength;
    int16_t Divisions;
    float AdjustDistance;
    int16_t Angle;
    float UnderlaySpacing, Spacing, StitchLength, UnderlayStitchLength;
    int16_t UnderlayPercent, BleedsPercentA, BleedsPercentB;
    float Width;
    float WidthPercent; // the integer percentage as a float
    float Height, CharSpacing, LineSpacing, BorderWidth, BorderStitchLength, BorderSpacing;
    int16_t UnderlayMode;
    uint8_t AdjustIsPercent, BorderType;
    int16_t BorderRatioPercent;
    float MaxSpacing;
    uint8_t reserved[24];
};

struct DefStiRecFontRadial {
    float Spacing, StitchLength, AdjustPercent, UnderlaySpacing, Width, UnderlayStitchLength, AdjustDistance;
    int16_t UnderlayPercent;
    float WidthPercent; // the integer percentage as a float
    float Height, CharSpacing, LineSpacing, MaxSpacing;
    int16_t UnderlayKind;
    uint8_t AdjustIsPercent;
    int16_t RatioPercent;
    uint8_t reserved[29];
};

struct DefStiRecCross {
    float Spacing, StitchLength;
    int16_t Angle;
    uint8_t reserved[16];
};

struct DefStiRecContour {
    float ContourLengthA, ContourLengthB, Spacing, StitchLength, ContourLengthE;
    uint8_t reserved[16];
};

struct DefStiRecMotif {
    float MotifLengthA, MotifLengthB, MotifSize, MotifLengthD;
    int16_t Angle, MotifPercent;
    uint8_t reserved[14];
};

struct DefStiRecParallel {
    float StitchLength, Spacing;
    uint8_t reserved[16];
};

struct DefStiRecOverlap {
    float AdjustPercent, AdjustDistance;
    int16_t ExtraPercent, Divisions;
    float AuxLength;
    int16_t Angle;
    float UnderlaySpacing;
    int16_t UnderlayPercent;
    float UnderlayStitchLength, StitchLength, Spacing;
    int16_t BleedsPercentB, BleedsPercentA;
    uint8_t reserved[32];
};

struct DefStiRecFontLine {
    float StitchLength, Width, Spacing;
    int16_t RatioPercent;
    uint8_t reserved[16];
};

struct DefStiRecFontMotif {
    float MotifLengthA, MotifLengthB, MotifSize, MotifLengthD;
    int16_t Angle, MotifPercent;
    uint8_t reserved[40];
};

struct DefStiRecFlow {
    float StitchLength, Spacing;
    uint8_t reserved[1616];
};

// The current layout: a 32-byte header, then the parts at fixed offsets.
struct DefStiRecord {
    int16_t tag;
    int16_t version;
    int32_t headerSize;
    int32_t bodySize;
    uint32_t crc; // CRC-32 of headerSize + bodySize bytes, taken with this field zero
    uint8_t reserved[16];
    DefStiRecGeneral general;
    DefStiRecFill fill;
    DefStiRecRadial radial;
    DefStiRecLine line;
    DefStiRecFontFill fontFill;
    DefStiRecFontRadial fontRadial;
    DefStiRecCross cross;
    DefStiRecContour contour;
    DefStiRecMotif motif;
    DefStiRecParallel parallel;
    DefStiRecOverlap overlap;
    DefStiRecFontLine fontLine;
    DefStiRecFontMotif fontMotif;
    DefStiRecFlow flow;
};

// The older layout's body (776 bytes after its 10-byte header: tag 17, uint32 total size,
// uint32 byte sum). Doubles and int32 fields as the set holds them; gaps are not read.
struct DefStiOldBody {
    double generalMaxStitchLength, generalMinStitchLength, generalManualLengthA, generalManualLengthB;
    int32_t fillAdjustIsPercent;
    double fillAdjustDistance, fillAdjustPercent, fillExtraPercent, fillAuxLength;
    int32_t fillDivisions;
    int32_t fillAngle; // also the motif part's angle
    double fillUnderlayPercent, fillSpacing, fillStitchLength, fillUnderlaySpacing, fillUnderlayStitchLength;
    int32_t fillBleedsPercentA, fillBleedsPercentB;
    double motifMotifLengthA, motifMotifLengthB, motifMotifSize, motifMotifLengthD;
    int32_t fillUnderlayMode;
    int32_t radialAdjustIsPercent;
    double radialAdjustDistance, radialAdjustPercent, radialExtraPercent, radialAuxLength;
    int32_t radialDivisions;
    double radialUnderlayPercent, radialSpacing, radialStitchLength, radialUnderlaySpacing,
        radialUnderlayStitchLength;
    int32_t radialBleedsPercentA, radialBleedsPercentB;
    double radialMaxSpacing;
    int32_t radialRatioPercent;
    double radialWidth;
    int32_t radialUnderlayKind;
    double lineStitchLength, lineWidth;
    int32_t lineRatioPercent;
    double lineEWidth;
    uint8_t unread1[8];
    double fontFillAdjustPercent;
    int32_t fontFillExtraPercent;
    double fontFillAuxLength;
    int32_t fontFillDivisions;
    double fontFillAdjustDistance;
    int32_t fontFillAngle;
    double fontFillUnderlaySpacing, fontFillSpacing, fontFillStitchLength, fontFillUnderlayStitchLength;
    int32_t fontFillUnderlayPercent, fontFillBleedsPercentA, fontFillBleedsPercentB;
    double fontFillWidth;
    uint8_t unread2[8];
    double fontFillHeight, fontFillCharSpacing, fontFillLineSpacing, fontFillBorderWidth,
        fontFillBorderStitchLength, fontFillBorderSpacing;
    int32_t fontFillUnderlayMode;
    double fontRadialSpacing, fontRadialStitchLength, fontRadialAdjustPercent, fontRadialUnderlaySpacing,
        fontRadialWidth, fontRadialUnderlayStitchLength, fontRadialAdjustDistance;
    int32_t fontRadialUnderlayPercent;
    uint8_t unread3[8];
    double fontRadialHeight, fontRadialCharSpacing, fontRadialLineSpacing, fontRadialMaxSpacing;
    int32_t fontRadialUnderlayKind;
    double crossSpacing, crossStitchLength;
    int32_t crossAngle;
    double contourContourLengthA, contourContourLengthB, contourSpacing, contourStitchLength,
        contourContourLengthE;
    uint8_t unread4[32];
    double fillMaxSpacing;
    uint8_t unread5[20];
    double parallelStitchLength, parallelSpacing;
    double overlapAdjustPercent, overlapAdjustDistance;
    int32_t overlapExtraPercent, overlapDivisions;
    double overlapAuxLength;
    int32_t overlapAngle;
    double overlapUnderlaySpacing;
    int32_t overlapUnderlayPercent;
    double overlapUnderlayStitchLength, overlapStitchLength, overlapSpacing;
    int32_t overlapBleedsPercentB, overlapBleedsPercentA;
};

#pragma pack(pop)

static_assert(sizeof(DefStiRecord) == 2356, "the settings record is 2,356 bytes");
static_assert(sizeof(DefStiOldBody) == 776, "the older layout's body is 776 bytes");

// True when the buffer holds at least the two bytes of a tag and the tag is the older layout's
// (17); every other buffer is read as the current layout.
bool defStiIsOldRecord(const void* buffer, long size);

// Checks a current-layout record of `size` bytes: at least 32 bytes, tag 2198, version 256 to
// 352, a header size of at least 32, a body size of 0 to 2,324, header and body within the
// buffer, and the CRC-32 of the header and body (taken with the CRC field zero) equal to the
// stored one. The buffer is not changed. Answers a new zero-filled record holding the first 32
// bytes of the header and the body moved to offset 32 (a shorter body reads as zeros past its
// end), or null when a check fails or memory runs out.
DefStiRecord* defStiCheckRecord(const void* buffer, long size);

// Checks an older-layout record of `size` bytes: at least the 786 bytes of header and body, tag
// 17, a total size of at least 776 and within the buffer, and the byte sum from offset 10 to the
// total size (at most 1,552) equal to the stored sum. The buffer is not changed. Answers a new
// copy of the 776-byte body, or null.
DefStiOldBody* defStiCheckOldRecord(const void* buffer, long size);

// Writes the header of a record whose body is filled in: tag 2198, version 352, sizes 32 and
// 2,324, the reserved bytes cleared and the CRC-32 over the whole record.
void defStiSealRecord(DefStiRecord* record);

// The value rounded to four decimals, as printing it with "%10.4f" and reading the text back
// gives it; infinities and NaN come back unchanged.
double defStiRound4(float value);

// Reads a settings file: at most 10,240 bytes into a new buffer (the caller frees it), with the
// count of bytes actually read in *size. Null (and *size 0) when the file cannot be opened or
// read, or holds 32 bytes or less.
unsigned char* defStiReadFile(const char* path, long* size);
