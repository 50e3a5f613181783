// Element records of the element data block: one 124-byte header with the element's layer,
// colour, flag and kind words and its links to stitch objects, then one body. This module writes
// and reads the geometry bodies (path bodies of polylines, polygons, curves, arcs and ellipses;
// compound bodies) and the records around them; the byte layouts themselves are in
// files/eblkbytes.h.
//
// Readers take a body or record and the number of bytes they may read from it, and give a new
// element (owned by the caller) or null; they never read past the bytes given. Writers give
// malloc'd bytes (free()) or null. A record's links are returned as a RecordLinks entry that the
// caller frees with eblkFreeRecordLinks (the element in it is the caller's to keep or delete).
//
// Readers follow the read context's version (files/eblkbytes.h): arcs of other than three points
// are read as curves from blocks of version 260 and below, and the body is written back as such.
//
// Lettering bodies are made and read by the lettering classes, which hand their writer and reader
// to this module with eblkSetLetteringSide (process-wide). Until they do, a lettering has no
// record form and a record with a lettering body gives an entry without element.
#pragma once

#include <cstddef>
#include <cstdint>

class CElement;
class CObject;
class CDudList;

// The parser's entry for one record: the object made from it (null when its body was refused)
// and the distinct, non-negative link indices in the order first met.
struct RecordLinks {
    CObject* object;
    int16_t count;
    int16_t* indices;
};

// A new entry with room for `capacity` indices and the object; null without memory.
RecordLinks* eblkNewRecordLinks(CObject* object, int capacity);
// Frees the entry and its indices, not the object.
void eblkFreeRecordLinks(RecordLinks* links);

// The lettering side of element records.
struct EblkLetteringSide {
    // The lettering body of an element, or null (not a lettering, or a part of it failed).
    uint8_t* (*write)(CElement* element);
    // A new lettering from a body of `available` bytes and the record's kind word, or null.
    CElement* (*read)(uint8_t* body, uint64_t available, uint16_t kind);
};

// Sets the lettering side (copied); null clears it.
void eblkSetLetteringSide(const EblkLetteringSide* side);

// Bodies of single elements; each null for an element of another class or without knots.
uint8_t* eblkMakePathBody(CElement* element);
uint8_t* eblkMakeEllipseBody(CElement* element);
uint8_t* eblkMakeCompoundBody(CElement* element);
// The compound body of a compound, else the ellipse body of an ellipse, else the path body of a
// knot element; null for anything else.
uint8_t* eblkMakeGeometryBody(CElement* element);

// The element record of a geometry element, its links being the positions of its attached
// stitch objects in `stitches` (may be null: no links). Null for an element without body form;
// without memory for the whole record, a record of the 124-byte header alone (body type 0, its
// first 32 links) that readers skip.
uint8_t* eblkMakeElementRecord(CElement* element, CDudList* stitches);

// New elements from bodies, or null.
CElement* eblkReadPathBody(uint8_t* body, uint64_t available);
CElement* eblkReadCompoundBody(uint8_t* body, uint64_t available);

// The entry of an element record of `available` bytes: null for a record of another kind or body
// type, one of 124 bytes or less or one larger than the bytes given; an entry without object when
// its size does not match its body and links or the body is refused. A negative link count is
// written back as 0.
RecordLinks* eblkParseElementRecord(uint8_t* record, uint64_t available);
