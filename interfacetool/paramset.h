// The current parameter set: the settings file the main frame's default stitch parameters were
// last taken from. The frame sets it when it loads its defaults and stores it as the "Setting"
// data folder entry when it closes. Program-wide; both texts start empty; a longer text is cut to
// its buffer (path 259 characters, name 255). UI thread.
#pragma once

// The current set's path, and its file title (no folder, no extension).
const char* defStiGetSetPath();
const char* defStiGetSetName();
// Stores the path (null: empty) and takes its file title as the set's name.
void defStiSetSetPath(const char* path);
