// Vector import: the outlines of a Windows metafile (with the placeable header) or an enhanced
// metafile as point-list elements in millimetres, the open dialog with its import options, the
// question asked when the artwork is larger than the design, and the placement of the artwork in
// a design. The command itself is the application's (CZuvoApp::OnImportVector).
//
// Module state (one import at a time, UI thread): the import options and the remembered path. The
// centre option and the path are kept between imports for the life of the process; the others are
// set again at the start of every import (vecimpResetOptions).
#pragma once

#include "output/core/wmfpoly.h"

#include <windows.h>

class CDudList;
class CPointD;
class CRectD;
class CDesignDoc;

struct VecImportOptions {
    int plain;           // the dialog shows no options (no design is open)
    int newDesign;       // the artwork goes into a new design of its size
    int fit;             // scaled into the design frame (else kept at its size)
    int keepProportions; // fit: one scale for both directions
    int centre;          // placed at the design's centre (kept between imports)
    int enlarge;         // larger artwork: enlarge the design (else shrink the artwork)
};

// The program-wide options (never null).
VecImportOptions* vecimpOptions();
// The options at the start of an import: plain mode and a new design when no design is open, fit
// off, keep proportions on; centre and enlarge stay.
void vecimpResetOptions(int designOpen);
// Forgets the remembered path (the dialog then starts in the "Emblem" data folder).
void vecimpForgetPath();

// The outlines of the metafile file as a new list of CPly (open) and CPlygon (closed) elements in
// millimetres with the artwork's lower-left corner at (0, 0); the elements' bounding box into
// *box when given. Null when the file cannot be read or holds no outline.
CDudList* metafileToElements(const char* path, CRectD* box);

// Reads the file (at most 5 MB): a placeable Windows metafile as it is, anything else as an
// enhanced metafile converted to Windows metafile records. scale: the coordinates become
// millimetres. 0 with the list and count (wmfFreePolylines frees them), -1 with both cleared.
int wmfReadPolylines(const char* path, WmfPolyline** list, int* count, int scale);

// The open dialog (filter of .wmf and .emf files, the options unless plain mode), starting at the
// remembered path. 0 with the chosen path in the buffer (remembered for the next time), -1 when
// nothing was chosen.
int vecimpChooseFile(HWND owner, char* path, int size);
// The hook of the open dialog: texts, fonts and the enabling rules of the option controls.
UINT_PTR CALLBACK vecimpOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The texts of the dialog and its option controls from the resource strings (an empty string
// keeps the template's text).
void vecimpSetDialogTexts(HWND dialog);

// Asks whether a design too small for the artwork grows or the artwork shrinks: 0 when confirmed
// (the choice in the enlarge option), -1 when cancelled.
int vecimpAskOversize(HWND owner);

// Moves the elements by offset, then scales them by (scaleX, scaleY) about centre.
void vecimpTransform(CDudList* list, CPointD offset, CPointD centre, double scaleX, double scaleY);
// Moves the elements so that their bounding box's lower-left corner lies at (0, 0).
void vecimpMoveToOrigin(CDudList* list);
// Appends the elements to the document, selected, as one undo step, and deletes the emptied list.
void vecimpInsert(CDesignDoc* doc, CDudList* list);
