// The file types of the design open and save dialogs and the name rules of their confirmation,
// without a window: the filter blocks (text and pattern pairs, each zero-terminated, the block
// ending in an empty string), the machine format key of each row, which rows are machine disks,
// the extensions a typed name is tried with and the join of a typed name with one of them.
#pragma once

#include <cstddef>

// Rows of the open dialog: four design rows, then one row per machine key below.
constexpr int kOpenDesignRows = 4;
constexpr int kOpenMachineRows = 16;
constexpr int kOpenTypeCount = kOpenDesignRows + kOpenMachineRows;
// Machine rows of the save dialog (after its one native row).
constexpr int kSaveMachineRows = 11;
// The bytes the filter blocks are built in (zero-filled first).
constexpr int kOpenFilterSize = (16 + 5) * 100;
constexpr int kSaveFilterSize = 1024;

extern const int kOpenMachineKeys[kOpenMachineRows];
extern const int kSaveMachineKeys[kSaveMachineRows];

// Builds the open dialog's 20 rows into `block` (`size` bytes, zero-filled first). 0, or -1 when
// the rows do not fit (or a null block).
int designOpenFilter(char* block, size_t size);
// The save dialog's native row and, with `machines`, its eleven machine rows. 0 or -1 as above.
int designSaveFilter(char* block, size_t size, bool machines);

// The machine format key of the open dialog's one-based row n, -1 for the design rows (1-4) and
// rows outside 1-20.
int openTypeMachineKey(int n);
// 1 when row n lists the designs of a machine disk instead of files, else 0.
int openTypeIsDisk(int n);
// The design information kind read for row n (0 native, 1 older stitch file, 2 reader file, 0 for
// backups), -1 for the machine rows.
int openTypeInfoKind(int n);
// What the save dialog reports for its zero-based row: 0 for the native row, the machine key + 1
// for a machine row, -1 outside the rows offered.
int saveTypeMachineOut(int index, bool machines);

// The machine format key of the file rows (not the machine disks) whose extension is the
// extension of `path` (compared without case), the first in row order; -1 when the extension names
// no machine file that the dialog lists, or for a path without extension.
int openFileMachineKey(const char* path);

// The extensions (with their dot) a name typed without a matching file is tried with for the open
// dialog's row n, in order, into exts (each at least 16 bytes): the native row tries ".dud" and
// then ".qhf", every other row the extension of its pattern. The number written, 0 for rows outside
// 1-20.
int openTypeExtensions(int n, char exts[2][16]);

// Joins the drive, folder and base name of `typed` with `ext` (replacing any extension typed) into
// `out`. 0; -1 when the result with its terminating zero does not fit `size` (out is then left
// empty) or an argument is null.
int designJoinTypedName(const char* typed, const char* ext, char* out, size_t size);
