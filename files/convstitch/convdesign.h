// A whole engine design into the class layer's two object lists: every engine object into a
// stitch object and every outline node into an element, linked to each other (a stitch object's
// attached list holds its source outlines, an outline's attached list the stitch objects sewn
// from it). The conversion of older stitch files and machine designs into documents builds on it.
//
// State: none kept between calls; the maps from engine nodes and objects to what they became live
// only during a call. Ownership: the lists and every object in them are the caller's (delete each
// list with DeleteAll first); the record stays the caller's, its objects' kinds may be rewritten
// and kind 2042 objects resewn (see convObjectToStitch).
#pragma once

class CDudList;
struct DesignRecord;

// Converts the record into two new lists: stitch objects in the order of the record's objects
// (objects that make nothing left out), elements in the order of its outline nodes that have a
// path. After linking, a fill (other than a Melco fill) without source outlines, or whose
// outlines do not form one outer outline with separate holes, and a radial without sources or
// with three or more, become manual stitch objects (manual length 4 mm) keeping needle points,
// attribute words and base fields, their outlines unlinked; the sources of a fill that stays are
// put in order, the outer outline first. The guide lines of the radials that stay take the curve
// parameters of their ends on the first and the last source. 1, or 0 (outputs untouched) when an
// argument is null.
int convRecordToLists(DesignRecord* record, CDudList** elementsOut, CDudList** stitchesOut);
