// Stitch-object records of the element data block: one record per stitch object of a design, with
// its element fields, family and type, the parameter block of its type, its sub-record (fill
// pattern, motif outlines or extra values), its points blocks (members of lettering and motif
// objects each in their own block) with the part records of fills, and its source links. The byte
// layouts are files/stirecbytes.h; this module maps them onto the stitch classes and registers
// itself as the block's stitch-object side (files/eblk.h) with stiRecRegister.
//
// Writers give malloc'd bytes (free()) or null; readers give new objects owned by the caller, or
// null, and never read past the bytes they are given. Objects that a reader discards are deleted
// with everything attached to them.
//
// State: while a block is parsed, the character, piece and outline indices of lettering members
// are kept in a table of this module (never in the members' attached lists); the pass after the
// parse turns them into links to the lettering's outlines and empties the table.
#pragma once

#include <cstddef>
#include <cstdint>

class CDudList;
class CFillPattern;
class CObject;
class CStitch;
struct RecordLinks;
struct StiCharLink;
struct StiRecView;

// Makes this module the element data block's stitch-object side; repeated calls change nothing.
void stiRecRegister();

// The record of a stitch object, its source links being positions in `elements` (may be null).
// Null only for an object that is no stitch object or without memory for even a placeholder: any
// part that cannot be written makes a 129-byte placeholder record that readers skip.
uint8_t* stiRecWrite(CObject* stitch, CDudList* elements);
// A new stitch object from a record of `available` bytes, or null for a placeholder, an unknown
// family or type, or a record that is damaged or leaves the object empty. Links are not read here.
CStitch* stiRecRead(const uint8_t* record, uint64_t available);
// The block parser's entry for a stitch-object record: the object (null when refused) and its
// distinct link indices; null for a record of another kind or not lying within the bytes given.
RecordLinks* eblkParseStitchRecord(uint8_t* record, uint64_t available);

// The 103-byte parameter block of the object's type; null for a type without one.
uint8_t* stiParamsWrite(CStitch* stitch);
// The sub-record of the object's type; null for a type without one (or nothing to write).
uint8_t* stiSubRecWrite(CStitch* stitch);
// The pattern sub-record of a fill pattern; null without its needle rows or memory.
uint8_t* stiPatternWrite(CFillPattern* pattern);
// The outline-list sub-record of the polylines of 2 to 10000 knots in `outlines`; null when none.
uint8_t* stiOutlinesWrite(CDudList* outlines);
// A new pattern from a pattern sub-record of `available` bytes, or null.
CFillPattern* stiPatternRead(const uint8_t* sub, uint64_t available);
// A new list of the outlines of an outline-list sub-record, or null when none reads.
CDudList* stiOutlinesRead(const uint8_t* sub, uint64_t available);
// The pattern sub-record of a CFillPattern for a pattern file, with its size; null (size 0) for
// anything else.
uint8_t* stiPatternForFile(CObject* pattern, uint32_t* size);
// A new pattern from a pattern file's bytes: null unless there are more than 45, the kind is the
// sub-record's and the sub-record's own size fits in them.
CFillPattern* stiPatternFromBuffer(const uint8_t* buffer, uint64_t size);

// The points block of the object's own points, with a character link when `owner` is a lettering
// stitch object; null without points. *size is its size.
uint8_t* stiPointsWrite(CStitch* stitch, CStitch* owner, uint32_t* size);
// Takes a points block into the object of the record `record` (a member for objects with a member
// group). 0 when taken, -1 when refused.
int stiPointsRead(CStitch* stitch, const uint8_t* block, uint64_t available, const StiRecView* record);
// The part record of a fill-bleeds member or multi-pattern part of `fill`; null for anything else.
uint8_t* stiPartWrite(CStitch* part, CStitch* fill, uint32_t* size);
// Adds the part of a part record to the fill: 0, or -1 when refused.
int stiPartRead(CStitch* fill, const uint8_t* record, uint64_t available);
// The character, piece and outline indices of a lettering member within its lettering (-1 each
// when not found).
void stiCharLinkFind(CStitch* member, CStitch* owner, StiCharLink* link);
// 1 when the member's sources match the piece's outlines (with the outline's position, or -1 for
// the whole piece), else 0.
int stiSourcesMatch(CDudList* memberSources, CDudList* pieceOutlines, int* position);

// Links the members of a parsed lettering stitch object to the outlines its indices name: 0, or -1
// when it has no members or its first source is no lettering with characters.
int eblkBindLetteringStitches(CStitch* stitch);
// The pass over a parsed stitch-object list once links are two-way: trim bit of the kind word,
// guide lines of radial objects, lettering members.
void stiRecAfterParse(CDudList* stitches);
// Drops the links between members of stitch objects and elements, both ways.
void stiRecUnlinkMembers(CDudList* stitches);
