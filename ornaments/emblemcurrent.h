// The program-wide current emblem: the element list the emblem command puts around a selection.
// It is loaded at start-up from the metafile the "Emblem" data-folder entry names; the emblem
// library dialog (editors/library/emblemlibdlg.cpp) chooses another one. emblemLoadCurrent reads
// the shell's data folders and the metafile reader, so it is built with the Win32 side of the
// editors (editors/library/emblemload.cpp); the rest is window-free.
#pragma once

class CDudList;

// Frees the current emblem and reads the metafile the "Emblem" entry names into it. An empty entry
// or a file that cannot be read leaves no current emblem.
void emblemLoadCurrent();
// A new list (the caller's) of clones of the current emblem's elements; null when there is no
// current emblem or it is empty.
CDudList* emblemCloneCurrent();
// Forgets the current emblem and frees its elements.
void emblemFreeCurrent();
// Copies the elements as the current emblem (null or an empty list: none).
void emblemSetCurrentElements(CDudList* elements);
// Makes the list (taken over, with its elements) the current emblem; null: none.
void emblemTakeCurrent(CDudList* elements);
