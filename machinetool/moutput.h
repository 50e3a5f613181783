// The machine output dialog (template 1130): writes the active design to a machine file or a
// machine disk (mode 0), or sends it to a machine over a serial port (mode 1: the tape-reader
// formats, mode 2: a Plinz tape). One dialog at a time; the mode, the outline-first
// flag and the machine chosen last are kept for the next opening.
//
// Boxes go through the disk layer's box hook (machine/mdisk.h), so tests answer them.
#pragma once

#include <windows.h>

class CDesignDoc;

// Sets the mode of the next opening (0, 1, 2; any other value is taken as 0). 0.
int mfmtSetOutputMode(int mode);
// Opens the dialog for the document over the parent: 0 after it closed, -1 without a document
// or when the document has no design record, code sets or stitch summary to write from.
int mfmtShowOutputDialog(HWND parent, CDesignDoc* document);
// The output of the dialog's current choice: 0 when it ran, -1 when it stopped early.
int mfmtDoOutput(HWND dialog);
// Sends the file from byte `headerBytes` on to the port chosen in the dialog, framed by the
// banners of the design named by the file, the format key and the number (mfmtSendToPort), or
// plain (mfmtSendTape). 0 when sent; 1 otherwise, with an error box naming the port unless the
// user cancelled.
int mfmtSendToPort(HWND dialog, const char* path, long headerBytes, int key, int total);
int mfmtSendTape(HWND dialog, const char* path, long headerBytes, int key, int total);
// The save-file dialog for the machine file of the current format, starting at the name in the
// buffer (260 characters): 0 with the chosen path (the format's extension) in the buffer, 1 when
// cancelled, -1 when the current format key has no table row.
int mfmtBrowseMachineFile(HWND dialog, char* name);
// The number of lines of the format list the dialog filled last.
int mfmtListCount();
