// The frame's machine disk dialogs: formatting a machine diskette in a chosen layout, and
// receiving a design that a machine sends over a serial port.
//
// Both are modal dialogs on templates of the resource library (1195 and 1240). Their boxes go
// through the disk layer's box hook (machine/mdisk.h), so that tests answer them.
#pragma once

#include <windows.h>

// Runs the disk-format dialog over `parent`: the user picks a layout and formats as often as
// wanted. 0, or -1 when the dialog cannot be shown.
int mfmtShowDiskFormatDialog(HWND parent);
// Formats the diskette in the layout selected in the dialog's list, with the disk layer's
// progress and boxes bound to the dialog. 0, or -1 when no line is selected.
int mfmtFormatSelectedDisk(HWND dialog);

// Runs the receive dialog over `parent`; on Receive the design the chosen machine sends is kept
// in the designs data folder as its machine file and the stream made from it, and a box names the
// machine file. 0 when a design was received and converted, -1 when cancelled or failed.
// `number` is kept and not used.
int mfmtShowReceiveDialog(HWND parent, int number);
// Receives from the current port into `path` for the machine of `key`, with `headerSize` bytes
// of `header` (when given) in front. 1 on success, 0 on failure.
int mfmtReceiveFile(HWND dialog, int key, const char* path, const void* header, int headerSize);
