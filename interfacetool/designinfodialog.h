// The design information dialog: a modal dialog with two tabs. "General" edits the design's width
// and height (millimetres and inches, optionally keeping the proportions), what happens to the
// objects when the size changes (scaled with the design or kept centred), the start/end-point mode
// and the default size of new designs; "Design Information" edits the description and the
// keywords in a two-row grid.
//
// Module state (one dialog at a time, one UI thread): the option flags and the proportion, kept
// for the life of the process, and the working texts and results of the current run.
#pragma once

#include <windows.h>

class CDocument;
class CDudList;
class CPointD;
class CRectD;

// Option flags of the General page.
enum : int {
    kDesignInfoKeepProportions = 1,
    kDesignInfoScale = 2,
    kDesignInfoCentre = 4,
};

// The document's design information command: shows the dialog, stores the texts and the start/end
// mode, and applies a changed size when the objects still fit (scaled objects always do). -1 when
// the dialog is cancelled or fails, the size did not change or the new size is refused (with a
// beep and a status-bar text); otherwise the result of the size change.
int designInfoCommand(CDocument* doc);

// Shows the dialog over owner (the main window when it is null or no window). 0 on OK, with the
// description and keywords written back, the document marked modified and the outputs given
// filled: new width and height (mm, 10..5000), option flags and start/end mode (0..3). -1 when it
// is cancelled, the document is no design document or something cannot be made.
int designInfoDialog(CDocument* doc, HWND owner, float* width, float* height, int* flags, int* mode);

// 1 when the box of all objects of the list, moved by offset, lies inside rect; 0 otherwise and
// for a null list. The objects themselves are not moved.
int designListFitsShifted(CDudList* list, const CPointD& offset, const CRectD& rect);
