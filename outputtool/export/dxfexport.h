// Export of a design's outlines (the element list, not the stitches) as a DXF drawing or, for a
// name ending in ".wmf", as a placeable Windows metafile (outputtool/export/wmfexport.h).
//
// The element type list (elements/eletype.h) is made over the element list before the export:
// the writer walks both lists together and takes a record only for an element that has one (same
// rule as the list's making), checking that its type is the element's. A record of another type
// means the list was not made for these elements: nothing more is written from it.
#pragma once

class CDesignDoc;
class CDudList;
class CElement;
class DxfWriter;
struct ThreadColor;

// Asks for the file name (save dialog, through the application's file prompt) and writes the
// document's element list with the element type list made by eleTypeCollect over it. 1 when the
// DXF file was written, the metafile export's result for a ".wmf" name, 0 when cancelled, without
// an element list or when the file could not be written completely (no file is left then).
int dxfExport(CDesignDoc* doc, CDudList* types);

// The export to a named DXF file, without the dialog: 1, or 0 without an element list or when an
// open, write or close failed (the partial file is deleted).
int dxfExportFile(const char* path, CDesignDoc* doc, CDudList* types);

// The walk through the element type list.
struct DxfTypeCursor {
    CDudList* types;
    void* pos;   // the next record's POSITION
    bool broken; // a record did not match its element: no more records are taken
};
DxfTypeCursor dxfTypeCursor(CDudList* types);

// Raises *maximum to the layer written for the element (1..99, else 1) when it has a type record;
// with descend a group visits its members with their own records instead.
void dxfMaxLayer(CElement* element, DxfTypeCursor* cursor, bool descend, int* maximum);

// Writes the element with its type record: polylines, closed polygons, curves as their point
// lists, arcs, ellipses; a group member by member, in forcedColor (a colour index, -1 none), else
// in its own colour when its flag word has 0x100. Colours outside 0..31: 7.
void dxfWriteElement(DxfWriter* writer, CElement* element, DxfTypeCursor* cursor, const ThreadColor* colors,
                     int forcedColor);
