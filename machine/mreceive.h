// Designs received from a machine: the machines a design can be received from and the names of the
// received files.
//
// A received design is kept as its machine file and the stitch stream made from it, side by side
// in one folder, named "tape_file" with a five-digit number. The number counts the receives of the
// process and skips every number whose machine file or stream is already in the folder, so that a
// receive never overwrites the design of an earlier one.
#pragma once

#include <cstddef>

// A machine a design can be received from.
struct MachineReceiveRow {
    int key;               // machine format key
    const char* name;      // shown in the receive dialog
    int codecType;         // the reader of the machine file (MachineCodecType)
    const char* extension; // of the machine file, as its reader opens it
    int headerBytes;       // zero bytes written before the received data
};

// Rows 0-3: Tajima, Barudan, ZSK, Melco EXP; null for another row.
const MachineReceiveRow* mfmtReceiveRow(int row);
// The row of a machine format key, or null.
const MachineReceiveRow* mfmtReceiveRowOfKey(int key);

// Counts the receive and writes into `path` the folder joined with "tape_file%05d" (no extension)
// for the next number whose machine file (with `extension`) and stream (".tap") are both absent.
// The number, or -1 (path emptied) for null arguments, a path that does not fit or when the
// numbers up to 99999 are used.
int mfmtNextReceiveName(const char* folder, const char* extension, char* path, size_t size);
