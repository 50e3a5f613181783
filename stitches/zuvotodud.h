// Conversion of the class layer's design into the engine's records: one element into an outline
// node, one stitch object into an engine object with up to two parts (the leading underlay points
// in the secondary part, the rest in the primary), and a whole document into a DesignRecord with
// the links between its nodes and objects. Machine output and Save As use the whole-document
// conversion; the fill and radial glue use the single ones.
//
// State: the conversion height, the design height in tenths of a millimetre that flips y (engine
// y = height − y × 10, engine x = x × 10). The single conversions set it from their height for the
// call and restore it; the whole-document conversion leaves the record's height in it.
//
// Ownership: every record made here is the caller's (nodes and objects through the lists they
// are appended to, a design record through designFree). The class-layer objects are left as they
// were; the temporary pieces (a fill's parts, a lettering's outlines and the plain stitch objects
// of its lettering stitch) are deleted before the document conversion returns. Objects or elements that
// cannot be translated write the untranslated-object trace and the conversion goes on.
//
// The lettering classes build on the stitch objects: what the conversions ask of them comes
// through the lettering side, which lettering/ hands over when it registers its classes
// (letteringRegisterClasses). Until then a lettering is converted as one element, and the parts of
// a lettering stitch object converted whole take no underlay kind.
#pragma once

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"

class CElement;
class CStitch;
class CStitchDoc;
class CDudList;

// What the conversions ask of the lettering classes.
struct ConvLetteringSide {
    // The underlay setting of a lettering stitch object: the underlay kind of a radial one, with
    // *radial set; the underlay mode of a fill, column or fill-pattern one; 0 for any other.
    int (*underlay)(CStitch* stitch, bool* radial);
    // For a lettering element (a character group): its plain outlines and the plain stitch objects
    // of its lettering stitch object as new lists (CEleCharGrp::BreakApart and its answer); -1 for
    // any other element.
    int (*breakApart)(CElement* element, CDudList** outlines, CDudList** stitches);
};
// Sets the lettering side (copied); null clears it.
void convSetLetteringSide(const ConvLetteringSide* side);

// Appends the element's node to the list, the conversion height set from height (millimetres).
// 1, or 0 for a null element or list or a node that cannot be made.
int convElementAppend(CElement* element, ItemList* list, double height);
// The stitch object's engine object, the conversion height set from height; null for null.
EngObject* convElementToEngine(CStitch* stitch, double height);
// A new design record of the document into *record (null on failure). 1, or 0 for a null document
// or record pointer or a record that cannot be made.
int convDocToDesignRecord(CStitchDoc* doc, DesignRecord** record);

// A new node (state 1, 2 for a selected element) with the element's engine rectangle and path.
PathNode* convElementToNode(CElement* element);
// The element's outline path (its exact class decides the path type), or null.
Path* convElementToPath(CElement* element);
// A new engine object (state 2 for a selected stitch object, else 1) with its parts and extras.
EngObject* convStitchToObject(CStitch* stitch);
// The entry and exit point as engine points (either output may be null), with the height given.
void convEntryExitToEngine(CStitch* stitch, PointF* entryOut, PointF* exitOut, double height);
