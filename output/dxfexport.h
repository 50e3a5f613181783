// Export of a design's outlines (the element list, not the stitches) as a DXF drawing or, for a
// name ending in ".wmf", as a placeable Windows metafile (output/wmfexport.h).
#pragma once

class CZuvoDoc;
class CDudList;

// Asks for the file name (save dialog, through the application's file prompt) and writes the
// document's element list with the element type list made by eleTypeCollect over it. 1 when the
// DXF file was written, the metafile export's result for a ".wmf" name, 0 when cancelled, without
// an element list or when the file could not be written completely (no file is left then).
int dxfExport(CZuvoDoc* doc, CDudList* types);
