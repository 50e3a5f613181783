// Disk I/O layer of the machine floppies (see mdisk.h): geometry presets over the floppy driver,
// bounded sector access, interleaved tracks, message texts, boxes, progress and file copies.
#include "machine/mdisk.h"

#include "machine/mpath.h"
#include "platform/flomx.h"
#include "platform/pathfile.h"

#include <cstdio>
#include <cstring>

namespace
{

// Turns (cylinder, head, sector) requests into linear sector calls to the floppy driver, using one
// current geometry that mdiskSetPreset picks from a table. The count, head-0 and interleaved calls
// funnel into mdiskReadRange and mdiskWriteRange, which check the bounds and call the driver.
// Limits and sector arithmetic read the current geometry, so an operation must set its preset
// before touching sectors and end with mdiskClose. Texts, boxes and progress go through
// replaceable callbacks with fallbacks for when none is installed. Geometry, track buffer and
// message buffer are shared globals, so operations must not overlap.
struct Preset {
    int sectors;
    int heads;
    int sectorBytes;
    int fill;
    int driveType;
};

// The row index is the preset number, and the columns follow Preset's fields: in row 0, 9 sectors
// of 512 bytes make a 4608-byte track. Inserting or reordering rows would change what callers'
// preset numbers select.
const Preset kPresets[5] = {
    {9, 2, 512, 0xF6, 0},  {18, 2, 512, 0xF6, 3}, {16, 2, 256, 0xE5, 1},
    {16, 2, 256, 0xE5, 1}, {10, 1, 256, 0xE5, 2},
};

const int kCylinders = 80;
const int kInterleavedSectors = 16;
const int kInterleavedBytes = 256;

// A copy of the row, not a reference to it; it starts as preset 0, so the geometry queries give
// usable values before the first mdiskSetPreset.
Preset gGeometry = kPresets[0];

// The physical image of an interleaved track while it is reordered.
unsigned char gTrack[kInterleavedSectors * kInterleavedBytes];

// The text of the last message asked for.
char gMessage[1024];

// All hooks start null, and each use tests for that first.
MdiskBeginFn gBegin = nullptr;
MdiskStepFn gStep = nullptr;
MdiskEndFn gEnd = nullptr;
MdiskTextFn gText = nullptr;
MdiskBoxFn gBoxHook = nullptr;
// Only the pointer is kept, so the installed table must outlive its use here.
const MdiskDriveOps* gDriveOps = nullptr;

struct Message {
    int id;
    const char* text;
};

// Found by a linear search on the id, so row order does not matter. MDISK_MSG_EMPTY has no row on
// purpose of its empty text.
const Message kMessages[] = {
    {MDISK_MSG_ABORT, "ABORT !"},
    {MDISK_MSG_DISK_ERROR, "DISK ERROR"},
    {MDISK_MSG_FILE_EXISTS, "File already exists !"},
    {MDISK_MSG_WRITE_FILE, "Write File"},
    {MDISK_MSG_INSERT_OTHER, "Insert another diskette !"},
    {MDISK_MSG_DISK_FULL, "DISK FULL"},
    {MDISK_MSG_FMC_NAMES, "Barudan FMC needs names as A01-A36"},
    {MDISK_MSG_NAME_ERROR, "NAME ERROR"},
    {MDISK_MSG_ZSK_NUMBER, "ZSK needs number for file name"},
    {MDISK_MSG_FMT_TAJIMA, "TAJIMA DISK FORMAT"},
    {MDISK_MSG_FMT_FDR, "BARUDAN FDR DISK FORMAT"},
    {MDISK_MSG_FMT_FMC, "BARUDAN FMC DISK FORMAT"},
    {MDISK_MSG_FMT_ZSK, "ZSK DISK FORMAT"},
    {MDISK_MSG_FMT_MELCO, "MELCO (NORMAL) DISK FORMAT"},
    {MDISK_MSG_FMT_MELCO_DOS, "MELCO (DOS) DISK FORMAT"},
    {MDISK_MSG_FMT_PLINZ, "PLINZ DISK FORMAT"},
    {MDISK_MSG_FORMATTING_TAJIMA, "Formatting TAJIMA Disk..."},
    {MDISK_MSG_FORMATTING_FDR, "Formatting BARUDAN FDR Disk..."},
    {MDISK_MSG_FORMATTING_FMC, "Formatting BARUDAN FMC Disk..."},
    {MDISK_MSG_FORMATTING_ZSK, "Formatting ZSK Disk..."},
    {MDISK_MSG_FORMATTING_MELCO_DOS, "Formatting MELCO (DOS) Disk..."},
    {MDISK_MSG_FORMATTING_MELCO, "Formatting MELCO (NORMAL) Disk..."},
    {MDISK_MSG_FORMATTING_PLINZ, "Formatting PLINZ Disk..."},
    {MDISK_MSG_READING, "Reading"},
    {MDISK_MSG_WRITING, "Writing"},
    {MDISK_MSG_INSERT_HD, "Please insert HD diskette"},
    {MDISK_MSG_INSERT_DD, "Please insert DD diskette"},
    {MDISK_MSG_NO_DRIVE, "No floppy drive: drive A: is not linked to a diskette image or a folder"},
    {MDISK_MSG_NOT_FLOPPY, "Drive A: is not a floppy drive: set its type to Floppy disk"},
    {MDISK_MSG_WRITE_PROTECTED, "The diskette is write-protected"},
    {MDISK_MSG_NOT_FORMATTED, "The diskette is not formatted for this machine"},
    {MDISK_MSG_NOT_ON_DISK, "The design is not on the diskette"},
    {MDISK_MSG_IO_FAILED, "The diskette cannot be read or written"},
    {MDISK_MSG_FOLDER_NO_FORMAT, "Drive A: is a folder: only a diskette image can be formatted"},
};

// 1 when (cylinder, head) is a track of the geometry and first..last a range of its sectors.
bool validRange(int cylinder, int head, int first, int last)
{
    // Sectors count from 1 while cylinders and heads count from 0. Because last stays within the
    // track, a transfer cannot run on into the next head's sectors.
    return cylinder >= 0 && cylinder < kCylinders && head >= 0 && head < gGeometry.heads && first >= 1 &&
           first <= last && last <= gGeometry.sectors;
}

int absoluteSector(int cylinder, int head, int sector)
{
    // Heads alternate within a cylinder. With 9 sectors and 2 heads, cylinder 2, head 1, sector 5
    // gives (1 + 2 x 2) x 9 + 4 = 49; cylinder 0, head 0, sector 1 gives 0.
    return (head + cylinder * gGeometry.heads) * gGeometry.sectors + sector - 1;
}

// The last sector of a run of `count` from `first`, or 0 for a count that gives no run (the
// range check then refuses it).
int lastOfCount(int first, int count)
{
    // Both limits are tested before the addition, so a huge count or first sector cannot overflow
    // it. With 16 sectors, first 9 and count 8 give 16; count 9 gives 17, which validRange then
    // refuses.
    return count >= 1 && count <= gGeometry.sectors && first <= gGeometry.sectors ? first + count - 1 : 0;
}

bool interleaved()
{
    // Tests the track's shape, not the preset number, so presets 2 and 3 both pass. It also guards
    // gTrack, which has room for exactly this shape.
    return gGeometry.sectors == kInterleavedSectors && gGeometry.sectorBytes == kInterleavedBytes;
}

// Logical sector i of an interleaved track lies in physical sector (step x i) mod 16.
int readTrack(int step, int cylinder, int head, void* buffer)
{
    // The shape test must come before the read, because a track of another geometry could be
    // larger than gTrack.
    if (!buffer || !interleaved() || mdiskReadRange(cylinder, head, 1, kInterleavedSectors, gTrack) < 0)
        return -1;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    // The step must be odd, so that it shares no factor with 16 and the 16 values of i reach 16
    // different sectors. With step 5, logical sectors 0, 1, 2, 3, 4 come from physical indexes 0,
    // 5, 10, 15, 4.
    for (int i = 0; i < kInterleavedSectors; i++)
        memcpy(out + i * kInterleavedBytes, gTrack + (step * i % kInterleavedSectors) * kInterleavedBytes,
               kInterleavedBytes);
    return 0;
}

int writeTrack(int step, int cylinder, int head, void* buffer)
{
    if (!buffer || !interleaved())
        return -1;
    unsigned char* data = static_cast<unsigned char*>(buffer);
    // The inverse of the loop in readTrack: the same index formula, now on the destination side.
    for (int i = 0; i < kInterleavedSectors; i++)
        memcpy(gTrack + (step * i % kInterleavedSectors) * kInterleavedBytes, data + i * kInterleavedBytes,
               kInterleavedBytes);
    // The caller's buffer is overwritten before the write is tried, so it holds physical order
    // even when the write fails. Passing it in again would interleave it a second time.
    memcpy(data, gTrack, sizeof gTrack);
    return mdiskWriteRange(cylinder, head, 1, kInterleavedSectors, data) < 0 ? -1 : 0;
}

// Calls begin with a title cut to 99 characters.
void beginWithTitle(int stepCount, const char* title)
{
    char cut[100];
    snprintf(cut, sizeof cut, "%s", title ? title : "");
    if (gBegin)
        gBegin(stepCount, cut);
}

struct CopyProgress {
    int stepsDone;
};

// One progress step per 2048 bytes copied.
void reportCopied(long long copied, void* context)
{
    CopyProgress* progress = static_cast<CopyProgress*>(context);
    // Rounds up, so a started block counts: 2048 bytes give 1 step, 2049 give 2.
    int steps = (int)((copied + 2047) / 2048);
    // One report may cover several blocks; the loop still sends every step number in turn, and
    // none twice.
    while (progress->stepsDone < steps)
        mdiskProgressStep(++progress->stepsDone);
}

} // namespace

// ---- Geometry and driver bracket ----

int mdiskSetPreset(int preset)
{
    _flomx_init(nullptr);
    if (preset < 0 || preset > 4)
        return -1;
    // Reached only for a known preset, so an unknown one leaves the previous geometry in force.
    gGeometry = kPresets[preset];
    return _flomx_reset_disk(nullptr, gGeometry.driveType);
}

void mdiskClose()
{
    _flomx_fini();
}

int mdiskCylinders()
{
    return kCylinders;
}

int mdiskTrackBytes()
{
    return gGeometry.sectors * gGeometry.sectorBytes;
}

int mdiskSectorsPerTrack()
{
    return gGeometry.sectors;
}

int mdiskSectorBytes()
{
    return gGeometry.sectorBytes;
}

int mdiskHeads()
{
    return gGeometry.heads;
}

int mdiskFillByte()
{
    return gGeometry.fill;
}

// ---- Sectors ----

int mdiskReadRange(int cylinder, int head, int first, int last, void* buffer)
{
    if (!buffer || !validRange(cylinder, head, first, last))
        return -1;
    // The driver takes a start sector and a count: sectors 3 to 5 are 3 sectors, which at 512
    // bytes each need a 1536-byte buffer.
    int result = _flomx_read_disk(nullptr, absoluteSector(cylinder, head, first), last - first + 1, buffer);
    return result < 0 ? -1 : result;
}

int mdiskWriteRange(int cylinder, int head, int first, int last, const void* buffer)
{
    if (!buffer || !validRange(cylinder, head, first, last))
        return -1;
    int result = _flomx_write_disk(nullptr, absoluteSector(cylinder, head, first), last - first + 1, buffer);
    return result < 0 ? -1 : result;
}

int mdiskReadCount(int cylinder, int head, int first, int count, void* buffer)
{
    return mdiskReadRange(cylinder, head, first, lastOfCount(first, count), buffer);
}

int mdiskWriteCount(int cylinder, int head, int first, int count, const void* buffer)
{
    return mdiskWriteRange(cylinder, head, first, lastOfCount(first, count), buffer);
}

int mdiskReadHead0(int cylinder, int index, int count, void* buffer)
{
    // Checked before 1 is added, so the largest int cannot overflow. Index 9 with count 3 means
    // sectors 10 to 12.
    if (index < 0 || index >= gGeometry.sectors)
        return -1;
    return mdiskReadRange(cylinder, 0, index + 1, lastOfCount(index + 1, count), buffer);
}

int mdiskWriteHead0(int cylinder, int index, int count, const void* buffer)
{
    if (index < 0 || index >= gGeometry.sectors)
        return -1;
    return mdiskWriteRange(cylinder, 0, index + 1, lastOfCount(index + 1, count), buffer);
}

int mdiskFormatTrack(int cylinder, int head)
{
    // Sector 1 exists in every preset, so this tests only the cylinder and head.
    if (!validRange(cylinder, head, 1, 1))
        return -1;
    // Only 0 counts as success here, whereas the sector calls pass on positive driver results.
    return _flomx_format_disk(nullptr, cylinder, head, gGeometry.fill, 1) == 0 ? 0 : -1;
}

int mdiskReadTrack5(int cylinder, int head, void* buffer)
{
    return readTrack(5, cylinder, head, buffer);
}

int mdiskReadTrack3(int cylinder, int head, void* buffer)
{
    return readTrack(3, cylinder, head, buffer);
}

int mdiskWriteTrack5(int cylinder, int head, void* buffer)
{
    return writeTrack(5, cylinder, head, buffer);
}

int mdiskWriteTrack3(int cylinder, int head, void* buffer)
{
    return writeTrack(3, cylinder, head, buffer);
}

// ---- Floppy drive ----

int mdiskDriveKind(int driveNumber)
{
    return gDriveOps && gDriveOps->driveKind ? gDriveOps->driveKind(driveNumber) : 0;
}

int mdiskFind35Drive(int* driveIndex)
{
    for (int index = 0; index < 2; index++) {
        // Drive kinds are asked for by number from 1, but the result is an index from 0. Without a
        // 3.5-inch drive, *driveIndex is left untouched.
        if (mdiskDriveKind(index + 1) == 350) {
            if (driveIndex)
                *driveIndex = index;
            return 1;
        }
    }
    return 0;
}

int mdiskMediaPresent(int driveIndex)
{
    return gDriveOps && gDriveOps->mediaPresent ? gDriveOps->mediaPresent(driveIndex) : 0;
}

int mdiskDriveImage(int driveIndex, char* path, size_t size)
{
    // Cleared before the other checks, so the caller finds an empty path even when no drive
    // operations are installed.
    if (path && size)
        path[0] = 0;
    if (!path || size == 0 || !gDriveOps || !gDriveOps->driveImage)
        return 0;
    // An image reported without a file name counts as no image.
    return gDriveOps->driveImage(driveIndex, path, size) == 1 && path[0] ? 1 : 0;
}

void mdiskUseImage(const char* path)
{
    flomxUseImage(path);
}

void mdiskSetDriveOps(const MdiskDriveOps* ops)
{
    gDriveOps = ops;
}

// ---- Messages and boxes ----

const char* mdiskMessage(int id)
{
    memset(gMessage, 0, sizeof gMessage);
    if (gText) {
        // A text callback replaces the built-in table entirely: when it returns 0 the text is
        // empty, with no fallback. It is not told the buffer's size, so it must stay within the
        // 1024 bytes.
        if (gText(id, gMessage) == 0)
            gMessage[0] = 0;
        gMessage[sizeof gMessage - 1] = 0;
        return gMessage;
    }
    for (const Message& m : kMessages) {
        if (m.id == id) {
            snprintf(gMessage, sizeof gMessage, "%s", m.text);
            break;
        }
    }
    return gMessage;
}

void mdiskSetBoxHook(MdiskBoxFn hook)
{
    gBoxHook = hook;
}

MdiskBoxFn mdiskGetBoxHook()
{
    return gBoxHook;
}

int mdiskMessageBox(int textId, int captionId, unsigned type)
{
    // The text needs its own copy, because fetching the caption reuses gMessage; without it both
    // would show the caption.
    char text[sizeof gMessage];
    snprintf(text, sizeof text, "%s", mdiskMessage(textId));
    const char* caption = mdiskMessage(captionId);
    if (gBoxHook)
        return gBoxHook(text, caption, type);
    // The low four bits select the buttons and the icon lies above them: an OK box with the error
    // icon is 0x10, which masks to 0 and answers OK.
    return (type & 0xF) == MDISK_BOX_OK ? MDISK_IDOK : MDISK_IDCANCEL;
}

void mdiskFailBox(int textId)
{
    mdiskMessageBox(textId, MDISK_MSG_DISK_ERROR, MDISK_BOX_OK | MDISK_BOX_ICONERROR);
}

void mdiskErrorBox()
{
    mdiskMessageBox(MDISK_MSG_ABORT, MDISK_MSG_DISK_ERROR, MDISK_BOX_OK | MDISK_BOX_ICONERROR);
}

void mdiskAbortBox(int captionId)
{
    mdiskMessageBox(MDISK_MSG_ABORT, captionId, MDISK_BOX_OK | MDISK_BOX_ICONERROR);
}

int mdiskAskDD(int captionId)
{
    return mdiskMessageBox(MDISK_MSG_INSERT_DD, captionId, MDISK_BOX_OKCANCEL) == MDISK_IDOK ? 0 : -1;
}

int mdiskAskHD(int captionId)
{
    return mdiskMessageBox(MDISK_MSG_INSERT_HD, captionId, MDISK_BOX_OKCANCEL) == MDISK_IDOK ? 0 : -1;
}

// ---- Progress ----

void mdiskProgressBegin(int stepCount, const char* name, int messageId)
{
    char title[100];
    const char* text = mdiskMessage(messageId);
    // The name "A01" with MDISK_MSG_READING gives "Reading A01 ...".
    if (name)
        snprintf(title, sizeof title, "%s %s ...", text, name);
    else
        snprintf(title, sizeof title, "%s", text);
    beginWithTitle(stepCount, title);
}

int mdiskProgressStep(int stepsDone)
{
    // Without a callback the answer is 0, so nothing asks the operation to stop.
    return gStep ? gStep(stepsDone) : 0;
}

void mdiskProgressEnd()
{
    if (gEnd)
        gEnd();
}

void mdiskSetCallbacks(MdiskBeginFn begin, MdiskStepFn step, MdiskEndFn end)
{
    gBegin = begin;
    gStep = step;
    gEnd = end;
}

void mdiskSetTextCallback(MdiskTextFn text)
{
    gText = text;
}

// ---- File copy ----

int mdiskCopyFile(const char* source, const char* target, int ask, const char* progressName)
{
    if (!source || !target)
        return 0;
    // Comes before the question, so copying a file onto itself never asks about overwriting.
    if (mpathSameFile(source, target))
        return 1;
    long long size = mpathRegularFileSize(source);
    if (size < 0)
        return 0;
    // Without a box hook this question answers Cancel, so an existing target is kept and the call
    // still returns 1.
    if (ask && pathfileExists(target) &&
        mdiskMessageBox(MDISK_MSG_FILE_EXISTS, MDISK_MSG_WRITE_FILE, MDISK_BOX_OKCANCEL) != MDISK_IDOK)
        return 1;
    // One step per 2048 bytes, and one for an empty file.
    beginWithTitle((int)((size - 1) / 2048 + 1), progressName);
    CopyProgress progress = {0};
    int copied = mpathCopyFile(source, target, -1, reportCopied, &progress);
    // An empty file was announced as one step, but reportCopied derives 0 steps from 0 bytes, so
    // that step is sent here.
    if (copied == 0 && progress.stepsDone == 0)
        mdiskProgressStep(1);
    // Runs after a failed copy too, so every begin is matched by an end.
    mdiskProgressEnd();
    return copied >= 0 ? 1 : 0;
}
