// The machine code-set editor: the user picks a machine of the system archive ("Sysfltr.ftr"
// beside the program), picks one of its codes and edits the code's expansion as text, adds a
// machine as a copy of an existing one, or deletes one. The archive is read when the editor opens
// and written back when it closes.
//
// Modal dialogs on templates 1390 (editor) and 1375 (add machine) of the resource library; boxes
// go through the disk layer's box hook (machine/mdisk.h). One editor at a time.
#pragma once

#include <windows.h>

// Runs the editor over `parent`. 0 (also when the editor cannot open).
int mcfShowEditor(HWND parent);
// Runs the add-machine dialog over `parent` (the editor): 0 when a machine was added to the system
// archive (its name becomes the last added name), -1 otherwise.
int mcfShowAddMachine(HWND parent);
// Parses the editor's expansion text, when not empty, into the code being edited. A text that does
// not parse leaves the code as it was, without a message.
void mcfStoreEditedCode(HWND dialog);
