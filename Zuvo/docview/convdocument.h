// An engine design made into an open document: its thread colours, design data (size, margins,
// start and end points, dates, name, description, background palette) and its two object lists,
// as the conversion into lists makes them (files/convstitch/convdesign.h). The document's Open
// command calls it for older stitch files and machine designs.
#pragma once

class CZuvoDoc;
struct DesignRecord;

// Fills a freshly created document from the record: thread colours 0 to the record's colour
// count (at most 32), the design data, and element and stitch-object lists that replace the
// document's (the previous ones are deleted with their objects). 1, or 0 (nothing changed) for a
// null record or document. The record stays the caller's.
int convRecordToDocument(DesignRecord* record, CZuvoDoc* document);
