// The dictionary between element records (run lines, columns between two rails, fill areas; the
// OutlineRecord of the CND codec, machine/cnd/mcnd.h) and the stitch engine: which object kinds a
// record stands for, how its stitch values become a part's StitchParams and back, the contents of
// new records, and the colour-change mark records carry.
//
// Record values are hundredths of a millimetre; StitchParams lengths are engine units (0.1 mm), so
// a value v reads as v / 10 and a length l is written as l x 10, truncated toward zero and
// saturated at the 16-bit field (a value that is not a number writes 0).
//
// StitchParams fields by their meaning here (byte offset, engine field):
//   row spacing 26 `spacing`; underlay density 38 `extraValue1`; the two working values 46 and 50
//   `compensation`, `extraValue3`; second length 54 `runStitchLength`; run flag 58
//   `splitLongStitches`; mode word 62 `extraFlag`; column flag (a fill record's angle) 74
//   `extraOption1`; pattern word 78 `mode`; pattern length 82 `extraOption2`; flag word copy 86
//   `extraOption3`; end flag 102 `reserved4`.
//
// Module state: the last colour of the colour-change marks (initially -1). One import or export
// at a time.
#pragma once

#include "machine/cnd/mcnd.h"

#include <cstdint>

struct DesignRecord;
struct StitchParams;

// Object kind standing for "no stitches".
constexpr int kRecKindNone = 2001;

// Record flag byte bits.
constexpr uint8_t kRecColourChange = 0x01;
constexpr uint8_t kRecPairs = 0x04;       // type 13: the guide pairs all points of both rails
constexpr uint8_t kRecSecondLine = 0x10;  // types 1, 2: the second line kind
constexpr uint8_t kRecSecondLineB = 0x20; // the same, as the other code writes it
constexpr uint8_t kRecClosingMark = 0x40; // the previous object ended in a closing mark
// Record flag word bits.
constexpr uint16_t kRecEndFlag = 0x01;
constexpr uint16_t kRecNoColumnFlag = 0x02;
constexpr uint16_t kRecSecondColumn = 0x04;
constexpr uint16_t kRecUnderlay = 0x08;
constexpr uint16_t kRecModeTwo = 0x10;

// Primary and secondary object kinds of the record; 1 for a null record (both 2001), else 0.
int recObjectKinds(const OutlineRecord* record, int* primary, int* secondary);

// Stitch parameters of the record's kinds: engine defaults, then the design's family record
// (when it has one), then the record's values. 1 for a null record, 3 when both kinds are 2001,
// else 0; *hasSecondary is 1 when the secondary parameters were made.
int recToParams(const OutlineRecord* record, DesignRecord* design, StitchParams* primary,
                StitchParams* secondary, int* hasSecondary);

// Writes the parameters back into the record by its type (other types untouched). 1 for a null
// record, else 0.
int recFromParams(OutlineRecord* record, const StitchParams* primary, const StitchParams* secondary);

// New-record templates: a run line (type 1), a column (type 11) and a fill (type 21); every
// other field of the record is zeroed.
void recInitLine(OutlineRecord* record);
void recInitColumn(OutlineRecord* record);
void recInitFill(OutlineRecord* record);

// Bit 6 of the flag byte for the known types; 0 for other types and null.
int recMarkFlag(const OutlineRecord* record);

// Colour-change marks. recMarkColour clears bit 0 when the colour is the last colour or the last
// colour is negative, else sets it, then remembers the colour. recMoveColourMark moves bit 0 from
// the later record to the earlier one when the later has it and the earlier has not.
void recSetLastColour(int colour);
void recMarkColour(OutlineRecord* record, int colour);
void recMoveColourMark(OutlineRecord* earlier, OutlineRecord* later);
// The flag byte of a record of a known type; null otherwise.
uint8_t* recFlagByte(OutlineRecord* record);

// A known element type (1, 2, 11-14, 21).
bool recTypeKnown(int type);
bool recTypeIsColumn(int type);

// v truncated toward zero and saturated into 0..65535 (a value that is not a number gives 0). A
// value within 0.001 below a whole number counts as that number: lengths held in single precision
// (42.35 is 42.3499985) come back to the hundredths they were read from.
uint16_t recSatU16(double v);
// v truncated toward zero and saturated into -32768..32767 (not a number: 0).
int16_t recSatI16(double v);
