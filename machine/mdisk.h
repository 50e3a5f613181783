// Disk I/O layer of the machine floppies: every list, read, write and format of the machine
// disk layouts (Melco, ZSK, Barudan FDR/FMC, DOS disks) stands on it.
//
// It keeps the geometry of the current operation (process-wide, set by mdiskSetPreset), turns
// (cylinder, head, sector) into calls of the floppy driver (platform/flomx.h), reads and writes
// the interleaved tracks of the Barudan disks, finds the floppy drive of the DOS disks, copies
// files with progress and owns the texts of every disk operation. Progress and texts go
// through callbacks that the host binds (mdiskHostBind, Win32 side); boxes go through one hook
// (mdiskSetBoxHook), so that tests can answer them.
//
// One disk operation at a time, on the user-interface thread. Every operation sets its preset
// first and calls mdiskClose on every way out. Results: 0 or more success, negative failure.
#pragma once

#include <cstddef>

// ---- Geometry and driver bracket ----

// Presets: 0 Plinz/Tajima DOS (9 x 2 x 512, fill 0xF6, drive type 0), 1 Melco DOS
// (18 x 2 x 512, 0xF6, type 3), 2 Barudan FDR/FMC and 3 ZSK (16 x 2 x 256, 0xE5, type 1),
// 4 Melco normal (10 x 1 x 256, 0xE5, type 2).
// Sets the geometry, calls _flomx_init and returns _flomx_reset_disk's result (0 ready).
// An unknown preset returns -1 (the driver bracket is then open all the same: call mdiskClose).
int mdiskSetPreset(int preset);
// Ends the driver bracket (_flomx_fini).
void mdiskClose();
int mdiskCylinders(); // 80
int mdiskTrackBytes();
int mdiskSectorsPerTrack();
int mdiskSectorBytes();
int mdiskHeads();
int mdiskFillByte();

// ---- Sectors ----
// Each returns a negative value for a bad argument (no driver call) or a driver failure, else
// the driver's result. Bounds: 0 <= cylinder <= 79, 0 <= head < heads, 1 <= first <= last <=
// sectors per track.

// Sectors first..last (1-based, inclusive) of one track.
int mdiskReadRange(int cylinder, int head, int first, int last, void* buffer);
int mdiskWriteRange(int cylinder, int head, int first, int last, const void* buffer);
// The same with a count instead of the last sector.
int mdiskReadCount(int cylinder, int head, int first, int count, void* buffer);
int mdiskWriteCount(int cylinder, int head, int first, int count, const void* buffer);
// Head 0 only, the first sector counted from 0: index >= 0, index + count - 1 < sectors.
int mdiskReadHead0(int cylinder, int index, int count, void* buffer);
int mdiskWriteHead0(int cylinder, int index, int count, const void* buffer);
// Formats one track with the geometry's fill byte. 0 success.
int mdiskFormatTrack(int cylinder, int head);

// Interleaved tracks of 16 sectors of 256 bytes (the Barudan layouts; -1 for another
// geometry): logical sector i lies in physical sector (k x i) mod 16, k = 5 (FDR) or 3 (FMC).
// The readers return the 16 logical sectors in logical order in the 4096-byte buffer; the
// writers put the buffer into physical order and write the whole track (the buffer then holds
// the physical order). 0 or -1.
int mdiskReadTrack5(int cylinder, int head, void* buffer);
int mdiskReadTrack3(int cylinder, int head, void* buffer);
int mdiskWriteTrack5(int cylinder, int head, void* buffer);
int mdiskWriteTrack3(int cylinder, int head, void* buffer);

// ---- Floppy drive of the DOS machine disks (Win32 side; natively 0 / no drive) ----

// 350 3.5-inch floppy, 525 5.25-inch, 800 8-inch, 1 fixed disk, 2 other removable, remote or
// optical, 0 otherwise. Drive number 1 for A:.
int mdiskDriveKind(int driveNumber);
// 1 and the index (0 A:, 1 B:) when A: or B: is a 3.5-inch drive, A: first; else 0.
int mdiskFind35Drive(int* driveIndex);
// 1 when the free space of the drive (index 0 for A:) can be read, else 0.
int mdiskMediaPresent(int driveIndex);

// 1 when the drive (index 0 for A:) is a diskette image rather than a folder of the platform's
// file system: `path` then names the image file (a program path). Else 0 and an empty path.
int mdiskDriveImage(int driveIndex, char* path, size_t size);

// Makes the disk operations act on the diskette image `path` (the image a drive is linked to)
// instead of the driver's own diskette; null or empty goes back to it.
void mdiskUseImage(const char* path);

// The platform side of the drive calls, installed by the Win32 side at start-up.
struct MdiskDriveOps {
    int (*driveKind)(int driveNumber);
    int (*mediaPresent)(int driveIndex);
    int (*driveImage)(int driveIndex, char* path, size_t size);
};
void mdiskSetDriveOps(const MdiskDriveOps* ops);

// ---- Messages and boxes ----

enum {
    MDISK_MSG_ABORT = 99901,         // "ABORT !"
    MDISK_MSG_DISK_ERROR = 99902,    // "DISK ERROR"
    MDISK_MSG_EMPTY = 99903,         // no text
    MDISK_MSG_FILE_EXISTS = 99904,   // "File already exists !"
    MDISK_MSG_WRITE_FILE = 99905,    // "Write File"
    MDISK_MSG_INSERT_OTHER = 99906,  // "Insert another diskette !"
    MDISK_MSG_DISK_FULL = 99907,     // "DISK FULL"
    MDISK_MSG_FMC_NAMES = 99908,     // "Barudan FMC needs names as A01-A36"
    MDISK_MSG_NAME_ERROR = 99909,    // "NAME ERROR"
    MDISK_MSG_ZSK_NUMBER = 99910,    // "ZSK needs number for file name"
    MDISK_MSG_FMT_TAJIMA = 99911,    // "TAJIMA DISK FORMAT"
    MDISK_MSG_FMT_FDR = 99912,       // "BARUDAN FDR DISK FORMAT"
    MDISK_MSG_FMT_FMC = 99913,       // "BARUDAN FMC DISK FORMAT"
    MDISK_MSG_FMT_ZSK = 99914,       // "ZSK DISK FORMAT"
    MDISK_MSG_FMT_MELCO = 99915,     // "MELCO (NORMAL) DISK FORMAT"
    MDISK_MSG_FMT_MELCO_DOS = 99916, // "MELCO (DOS) DISK FORMAT"
    MDISK_MSG_FMT_PLINZ = 99917,     // "PLINZ DISK FORMAT"
    MDISK_MSG_FORMATTING_TAJIMA = 99918,
    MDISK_MSG_FORMATTING_FDR = 99919,
    MDISK_MSG_FORMATTING_FMC = 99920,
    MDISK_MSG_FORMATTING_ZSK = 99921,
    MDISK_MSG_FORMATTING_MELCO_DOS = 99922,
    MDISK_MSG_FORMATTING_MELCO = 99923,
    MDISK_MSG_FORMATTING_PLINZ = 99924,
    MDISK_MSG_READING = 99925, // "Reading"
    MDISK_MSG_WRITING = 99926, // "Writing"
    MDISK_MSG_INSERT_HD = 99927,
    MDISK_MSG_INSERT_DD = 99928,
    // Why a DOS disk operation failed.
    MDISK_MSG_NO_DRIVE = 99929,
    MDISK_MSG_NOT_FLOPPY = 99930,
    MDISK_MSG_WRITE_PROTECTED = 99931,
    MDISK_MSG_NOT_FORMATTED = 99932,
    MDISK_MSG_NOT_ON_DISK = 99933,
    MDISK_MSG_IO_FAILED = 99934,
    MDISK_MSG_FOLDER_NO_FORMAT = 99935,
};

// Box types and results, with the values of the platform's message boxes.
enum {
    MDISK_BOX_OK = 0x0,
    MDISK_BOX_OKCANCEL = 0x1,
    MDISK_BOX_ICONERROR = 0x10,
    MDISK_BOX_ICONQUESTION = 0x20,
    MDISK_BOX_ICONWARNING = 0x30,
    MDISK_BOX_ICONINFO = 0x40,
    MDISK_IDOK = 1,
    MDISK_IDCANCEL = 2,
};

// The text of a message id (the text callback's, else the built-in table; empty for 99903 and
// unknown ids). Valid until the next message is asked for.
const char* mdiskMessage(int id);
// Every box of the disk operations goes through this hook: (text, caption, box type) -> the
// button chosen. Without a hook boxes answer IDCANCEL (OK for an OK-only box), so a native
// build never waits. The Win32 side installs a hook that shows a message box owned by the
// active window; tests install their own.
typedef int (*MdiskBoxFn)(const char* text, const char* caption, unsigned type);
void mdiskSetBoxHook(MdiskBoxFn hook);
MdiskBoxFn mdiskGetBoxHook();
// A box of message texts. The box's result.
int mdiskMessageBox(int textId, int captionId, unsigned type);
// "ABORT !" in a box titled "DISK ERROR", error icon.
void mdiskErrorBox();
// The text of `textId` (what failed) in a box titled "DISK ERROR", error icon.
void mdiskFailBox(int textId);
// "ABORT !" with the given caption, error icon.
void mdiskAbortBox(int captionId);
// "Please insert DD/HD diskette" with OK and Cancel: 0 for OK, -1 otherwise.
int mdiskAskDD(int captionId);
int mdiskAskHD(int captionId);

// ---- Progress ----

typedef int (*MdiskBeginFn)(int stepCount, const char* title);
typedef int (*MdiskStepFn)(int stepsDone); // non-zero asks the operation to stop
typedef void (*MdiskEndFn)();
typedef int (*MdiskTextFn)(int id, char* buffer); // 0: no text

// Title: the message text, or "<text> <name> ..." with a name; cut to 99 characters.
void mdiskProgressBegin(int stepCount, const char* name, int messageId);
int mdiskProgressStep(int stepsDone);
void mdiskProgressEnd();
void mdiskSetCallbacks(MdiskBeginFn begin, MdiskStepFn step, MdiskEndFn end);
void mdiskSetTextCallback(MdiskTextFn text);

// ---- File copy ----

// Copies a regular file on mpathCopyFile's rules (same file: success, nothing done; every step
// checked; written beside the target and replacing it only when complete, so a failed copy
// leaves no partial target), reporting one progress step per 2048 bytes under `progressName`.
// With `ask` and an existing target, "File already exists !" / "Write File" with OK and Cancel
// first: Cancel copies nothing and succeeds. 1 success, 0 failure.
int mdiskCopyFile(const char* source, const char* target, int ask, const char* progressName);

// ---- Host binding (Win32 side, machinetool/mdiskhost.h) ----
// mdiskHostBind(owner, title) installs the host's text, begin, step and end callbacks (the
// progress dialog 1330); mdiskHostUnbind() removes all callbacks again. Declared there.
