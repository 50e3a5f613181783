// The current parameter set: the settings file the main frame's default stitch parameters were
// last taken from ("Default" for "...\Setting\Default.set"), or "On File", the set stored in the
// open design. The frame sets it when it loads its defaults and stores the path as the "Setting"
// data folder entry when it closes; the main tool box's set box and the settings pages read and
// change it. Program-wide, UI thread.
//
// Both texts start empty. A name or path that does not fit its buffer (name 255 characters, path
// 259) is refused and the current set stays as it was: a cut path would name another file.
#pragma once

#include <windows.h>

class CDefStiPara;
struct DesignData;

// The name the set stored in the open design is listed under.
extern const char kOnFileSetName[];

// The current set's file title (no folder, no extension) and its full path.
const char* defStiGetSetName();
const char* defStiGetSetPath();
// Makes the name current, its path built from the current path's drive and folder, the name
// and the current path's extension (just the name when the path is empty). False, and nothing
// changed, for a null name or a name or path that does not fit.
bool defStiSetSetName(const char* name);
// Makes the path current (null: empty) and its file title the name. False, and nothing changed,
// for a path that does not fit.
bool defStiSetSetPath(const char* path);

// The copy of the default parameters that the plain parameter dialog reads. SyncCopy takes the
// main frame's defaults, or the given set when there is no frame (nothing for null); SetCopy
// takes the given set (nothing for null).
void defStiSyncCopy(const CDefStiPara* set);
void defStiSetCopy(const CDefStiPara* set);
CDefStiPara* defStiGetCopy();

// The parameter set stored in a design, unpacked and validated (its bytes come from a file: a
// value out of range is clamped before the set can become the program's defaults). Null when the
// design stores none or it does not unpack; the caller deletes the set.
CDefStiPara* defStiStoredSet(DesignData* design);

// Fills a combo box with the sets of the "Setting" data folder: "On File" first when asked, then
// the title of every "*.set" file there that loads as a settings file (a file titled "On File" is
// deleted first, so that no file can carry the reserved name). When any set file was found the
// current set's name is selected, looked up whole and ignoring case; a name not listed empties the
// current name and path and selects the first entry. Nothing when the handle is not a window.
void defStiFillSetCombo(HWND combo, bool withOnFile);
