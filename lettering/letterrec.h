// Lettering in element records: a row (CEleRow) or a paragraph of rows (CEleParaGraph) stored as
// a lettering body, which nests one row record per row, one character record per character
// (with its glyph record) and one strike record per stroke, with the outlines as path and
// compound bodies. The byte layouts and their checks are in files/eblkletter.h; this module
// turns objects into those bytes and back.
//
// eblkUseLetteringRecords hands the body writer and reader to the element records
// (files/elemrec.h), after which a lettering in an element list is written into element data
// blocks and read back from them. Call it once at start-up, with the classes registered.
//
// Writers give malloc'd bytes (free()) or null when the object or any part of it has no record
// form; readers take a record or body with the bytes they may read and give a new object (the
// caller's) or null, discarding everything they made when a nested record fails. Readers follow
// the read context's version (files/eblkbytes.h): rows of blocks before 262 have no frame or
// shape lines, width ratios before 263 are 1.0, stored mean half heights count from 272 on.
#pragma once

#include <cstdint>

class CElement;
class CEleCharGrp;
class CEleRow;
class CEleChar;
class CStdChar;
class CStrike;

// Installs the lettering side of element records.
void eblkUseLetteringRecords();

uint8_t* eblkMakeLetteringBody(CElement* lettering);
uint8_t* eblkMakeRowRecord(CEleRow* row, int withShapeLines);
uint8_t* eblkMakeCharRecord(CEleChar* character);
uint8_t* eblkMakeGlyphRecord(CStdChar* glyph);
uint8_t* eblkMakeStrikeRecord(CStrike* strike);

// A new CEleParaGraph, or a CEleRow for a body of one row; `kind` is the element record's kind
// word, of which the lettering keeps all but the two lettering kind bits, set from the body.
CEleCharGrp* eblkReadLetteringBody(uint8_t* body, uint64_t available, uint16_t kind);
CEleRow* eblkReadRowRecord(uint8_t* record, uint64_t available);
CEleChar* eblkReadCharRecord(uint8_t* record, uint64_t available);
CStdChar* eblkReadGlyphRecord(uint8_t* record, uint64_t available);
CStrike* eblkReadStrikeRecord(uint8_t* record, uint64_t available);
