// Melco CND element files: a design as outline elements (point chains, columns between two
// rails, fill areas with control points) and the stitch parameters the machine sews them with,
// stored as 5-byte records: point records of four kinds, 14-bit magnitudes in sixths of an
// element unit, and function records that set the parameters. The reader turns a file into a
// list of element records; the writer turns such a list into a file.
//
// Element records are nodes of a circular list (engine/records/clist.h): each is one block
// from recNewElement holding the record and its points; recListFree releases a list. Element
// coordinates are 16-bit, 0.1 mm, y downward.
//
// Nothing is kept between calls: every read and write starts from the default parameters.
#pragma once

#include "engine/records/clist.h"

#include <cstdint>

// Element types.
constexpr uint8_t kCndChain = 1;      // a run of points
constexpr uint8_t kCndCurveChain = 2; // a run through kind-3 points
constexpr uint8_t kCndColumn = 11;    // two rails, points alternating
constexpr uint8_t kCndArcColumn = 12; // five points on one list
constexpr uint8_t kCndCurvedColumn = 13;
constexpr uint8_t kCndBlockColumn = 14;
constexpr uint8_t kCndFill = 21; // two outlines and four control points

// Marks: what the file said before the element.
constexpr uint8_t kCndMarkColour = 0x01;   // code 45, or 13/8
constexpr uint8_t kCndMarkContinue = 0x02; // continues from the previous element's end
constexpr uint8_t kCndMarkPairs = 0x04;    // type 13 read from alternating points
constexpr uint8_t kCndMarkNine = 0x10;     // code 9
constexpr uint8_t kCndMarkSix = 0x20;      // code 6
constexpr uint8_t kCndMarkClose = 0x40;    // code 13/7
// Flags: the parameter switches in force.
constexpr uint16_t kCndFlagMode = 0x01;     // mode 21 is 1
constexpr uint16_t kCndFlagSwitch2 = 0x02;  // switch 2 is set
constexpr uint16_t kCndFlagSwitch19 = 0x04; // switch 19 is set: selector, pattern and angle
constexpr uint16_t kCndFlagUnderlay = 0x08; // switch 7 is set: the underlay values
constexpr uint16_t kCndFlagSwitch11 = 0x10; // switch 11 is set
constexpr uint16_t kCndFlagSelector = 0x20; // type 21: the parameter 7 selector is below 2

// Most points one element holds (its counts have 16 bits).
constexpr int kCndMaxPoints = 65535;
// Largest coordinate magnitude a file holds (14 bits in sixths).
constexpr int kCndMaxCoordinate = 16383 / 6;

struct OutlinePoint {
    int16_t x, y;
};

// One element. The fields after the common ones belong to the element's type; the points
// follow the record in its block (recPoints).
struct OutlineRecord {
    CircNode link;
    uint8_t type;
    uint8_t marks;
    uint16_t flags;
    uint16_t stitchLength; // code 20 (types 1, 2, 11-14); code 7/20 (type 21)
    union {
        struct {
            uint16_t count;
        } chain; // types 1 and 2
        struct {
            uint16_t spacing;         // code 19/0
            uint16_t maximum;         // code 25 (tens)
            uint16_t selector;        // code 7's sub-code (switch 19)
            int32_t pattern;          // code 24's packed value (switch 19)
            int16_t angle;            // code 7/21 (switch 19)
            uint8_t underlayKind;     // switch 16 + 1 (switch 7)
            uint8_t underlayPercent;  // code 32/12 (switch 7)
            uint16_t underlayLength;  // code 32/13, tens (switch 7)
            uint16_t underlaySpacing; // code 19/4 (switch 7)
            uint16_t countA;          // points of the first rail
            uint16_t countB;          // points of the second (0 for type 12)
        } column;                     // types 11-14
        struct {
            uint16_t spacing;       // code 7's value
            uint16_t patternLength; // code 7's sub-code
            uint32_t pattern;       // code 24's packed value
            uint16_t angle;         // code 7/21
            OutlinePoint corners[4];
            uint16_t countA; // points of the first outline
            uint16_t countB; // points of the second
        } fill;              // type 21
    };
};

// A zeroed element of the type with room for `points` points (types 1, 2: the chain; 11-14:
// both rails; 21: both outlines, the corners aside), its type set. Null for another type, a
// count outside 0..65535*2 or no memory.
OutlineRecord* recNewElement(int type, int points);
// The element's points: the chain, or the first rail (outline) followed by the second.
OutlinePoint* recPoints(OutlineRecord* record);
// Appends a record at the end of the list. 0, or 1 for a null record.
int recListAppend(CircNode** list, OutlineRecord* record);
// Frees every record of the list and empties it.
void recListFree(CircNode** list);

// Reads a CND file into a new list of elements in file order, their points moved so that the
// least point of the file is at (0, 0) and y runs downward. 0 when at least one element was
// read; 1 with an empty list when the file cannot be read or holds none. The list belongs to
// the caller (recListFree).
int cndRead(const char* path, CircNode** elements, int* count);

// Writes the first `count` elements of the list as a CND file, centred on the origin with y
// upward (the elements' points are moved so: the list is changed). The file is replaced only
// when written whole. 0, or 1 when there is nothing to write, a coordinate is beyond
// kCndMaxCoordinate from the centre, a value does not fit its record (14 bits; tens in 7 bits
// for codes 25 and 32/13) or the file cannot be written.
int cndWrite(const char* path, CircNode** elements, int count);
