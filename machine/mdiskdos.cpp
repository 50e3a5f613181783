#include "machine/mdiskdos.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskfat.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{

// ---- Drive and names ----

// The floppy of the DOS machine disks: its letter and, when the drive is a diskette image rather
// than a folder of the file system, the image (empty otherwise).
struct Floppy {
    char letter = 0;
    char image[kMachinePathMax] = "";
};

// Chooses the floppy. 0, or the id of the text that says why no drive can be chosen.
int chooseFloppy(Floppy* floppy)
{
    int index = -1;
    if (const char* choice = getenv("DISKETTE3")) {
        index = strcmp(choice, "B") == 0 ? 1 : 0;
        if (!mdiskDriveImage(index, floppy->image, sizeof floppy->image) && !mdiskMediaPresent(index))
            return MDISK_MSG_NO_DRIVE;
    } else {
        for (int i = 0; i < 2 && index < 0; i++) {
            if (mdiskDriveImage(i, floppy->image, sizeof floppy->image) || mdiskDriveKind(i + 1) == 350)
                index = i;
        }
        if (index < 0)
            return mdiskDriveKind(1) == 1 ? MDISK_MSG_NOT_FLOPPY : MDISK_MSG_NO_DRIVE;
    }
    floppy->letter = (char)('A' + index);
    return 0;
}

// The floppy's letter, or 0 after the box that says why no drive can be chosen.
char chooseDrive()
{
    Floppy floppy;
    if (const int reason = chooseFloppy(&floppy)) {
        mdiskFailBox(reason);
        return 0;
    }
    return floppy.letter;
}

bool isPathName(const char* name)
{
    return (isalpha((unsigned char)name[0]) && name[1] == ':') || (name[0] == '\\' && name[1] == '\\');
}

// For a plain design name, the floppy it goes to: 1 when that is a diskette image (in `floppy`),
// 0 for a folder of the file system or a path name, -1 after the box when no drive can be chosen.
int imageFloppy(const char* name, Floppy* floppy)
{
    if (isPathName(name))
        return 0;
    if (const int reason = chooseFloppy(floppy)) {
        mdiskFailBox(reason);
        return -1;
    }
    return floppy->image[0] ? 1 : 0;
}

// 1 when a file or folder of the program's paths can be written.
bool writable(const char* path)
{
    char* host = pathfileHostPath(path);
    const bool ok = host && access(host, W_OK) == 0;
    free(host);
    return ok;
}

int imageFailText(int code)
{
    switch (code) {
    case MDISKFAT_FULL:
        return MDISK_MSG_DISK_FULL;
    case MDISKFAT_NOT_FORMATTED:
        return MDISK_MSG_NOT_FORMATTED;
    case MDISKFAT_NOT_FOUND:
        return MDISK_MSG_NOT_ON_DISK;
    default:
        return MDISK_MSG_IO_FAILED;
    }
}

// Writes `source` onto the floppy's image as the file `name`. true, or false after the box that
// says what failed.
bool putOnImage(const Floppy& floppy, int preset, const char* name, const char* source)
{
    if (!writable(floppy.image)) {
        mdiskFailBox(MDISK_MSG_WRITE_PROTECTED);
        return false;
    }
    mdiskUseImage(floppy.image);
    const int result = mdiskFatWrite(preset, name, source, name);
    mdiskUseImage(nullptr);
    if (result < 0)
        mdiskFailBox(imageFailText(result));
    return result == 0;
}

// The short file name of a design name with an extension ("rose" + "exp" -> "rose.exp").
bool imageName(char* out, size_t size, const char* name, const char* ext)
{
    char safeName[kMachinePathMax];
    return mpathSafeName(safeName, sizeof safeName, name) == 0 &&
           snprintf(out, size, "%s.%s", safeName, ext) < (int)size;
}

// The file of a design name without extension: a path as it is, a plain name at the root of the
// floppy (reduced to one file-name component, so that it stays there). 0, or -1 after the disk
// error box when no drive can be chosen or the path does not fit.
int dosBasePath(char* out, size_t size, const char* name)
{
    if (isPathName(name))
        return snprintf(out, size, "%s", name) < (int)size ? 0 : (mdiskErrorBox(), -1);
    const char drive = chooseDrive();
    if (!drive)
        return -1;
    char safeName[kMachinePathMax], root[4] = {drive, ':', '\\', 0};
    if (mpathSafeName(safeName, sizeof safeName, name) < 0 ||
        mpathJoin(out, size, root, safeName, nullptr) < 0) {
        mdiskErrorBox();
        return -1;
    }
    return 0;
}

// The work file of a conversion: the work base path with an extension.
bool workFile(char* out, size_t size, const MachineJob& local, const char* ext)
{
    return mpathJoin(out, size, nullptr, local.streamPath, ext) == 0;
}

// Copies a file with progress, the disk error box on failure. true when copied.
bool copyOrBox(const char* source, const char* target, const char* progressName)
{
    if (mdiskCopyFile(source, target, 0, progressName))
        return true;
    // The folder of the target: a drive that cannot be written to is a write-protected diskette.
    char folder[kMachinePathMax + 8];
    snprintf(folder, sizeof folder, "%s", target);
    char* cut = strrchr(folder, '\\');
    if (cut)
        cut[1] = 0;
    mdiskFailBox(cut && !writable(folder) ? MDISK_MSG_WRITE_PROTECTED : MDISK_MSG_IO_FAILED);
    return false;
}

// A new empty file beside `target`, made exclusively so that nothing else is overwritten: the
// place where a new file is completed before it replaces the target. true with its path.
bool reserveBeside(char* out, size_t size, const char* target)
{
    for (int i = 1; i < 100; i++) {
        if (snprintf(out, size, "%s~%d", target, i) >= (int)size)
            return false;
        if (FILE* file = pathfileOpen(out, "wbx")) {
            fclose(file);
            return true;
        }
        if (!pathfileExists(out))
            return false;
    }
    return false;
}

// The Plinz pair: both new files are copied beside the old ones first and replace them only
// once both are complete. true on success; on failure the old pair is as it was.
bool replacePair(const char* workTap, const char* workMon, const char* tap, const char* mon)
{
    char newTap[kMachinePathMax + 8] = "", newMon[kMachinePathMax + 8] = "";
    bool ok = reserveBeside(newMon, sizeof newMon, mon) && reserveBeside(newTap, sizeof newTap, tap) &&
              mdiskCopyFile(workMon, newMon, 0, mon) && mdiskCopyFile(workTap, newTap, 0, tap) &&
              pathfileReplace(newTap, tap) == 0 && pathfileReplace(newMon, mon) == 0;
    if (!ok) {
        if (newTap[0])
            pathfileRemove(newTap);
        if (newMon[0])
            pathfileRemove(newMon);
    }
    return ok;
}

// Converts the job's stream in a new work folder (its path in `work`, to be removed by the
// caller); `local` names the work files. 0, or -1 for a failed conversion.
int convert(int type, const MachineJob* job, char* work, size_t workSize, MachineJob* local)
{
    if (!job) {
        work[0] = 0;
        return -1;
    }
    return mcodecWriteWork(type, job, work, workSize, local) < 0 ? -1 : 0;
}

void removeWork(const char* work)
{
    if (work[0])
        tempfileFolderRemove(work);
}

// Copies the design file `name` + `ext` of a diskette image into a new work folder (its path in
// `work`, to be removed by the caller); `copy` receives the copy's path. true, or false after the
// box that says what failed.
bool fetchFromImage(const Floppy& floppy, int preset, const char* name, const char* ext, char* work,
                    size_t workSize, char* copy, size_t copySize)
{
    work[0] = 0;
    char file[kMachinePathMax];
    if (!imageName(file, sizeof file, name, ext) || tempfileFolderNew(work, workSize, "zvmach") < 0 ||
        mpathJoin(copy, copySize, work, file, nullptr) < 0) {
        mdiskErrorBox();
        return false;
    }
    mdiskUseImage(floppy.image);
    const int result = mdiskFatRead(preset, file, copy);
    mdiskUseImage(nullptr);
    if (result < 0)
        mdiskFailBox(imageFailText(result));
    return result == 0;
}

// Reads a design of the type through the codec entry: the job's stream path names the design;
// the file with the extension must exist (on the floppy's image, for a plain name when the
// floppy is one). The entry's result; the job filled only on success.
int readThroughEntry(int type, const char* ext, int preset, MachineJob* job)
{
    char base[kMachinePathMax];
    MachineJob local = *job;
    Floppy floppy;
    const int onImage = imageFloppy(job->streamPath, &floppy);
    if (onImage < 0)
        return -1;
    if (onImage == 1) {
        char work[kMachinePathMax];
        int result = -1;
        if (fetchFromImage(floppy, preset, job->streamPath, ext, work, sizeof work, local.streamPath,
                           sizeof local.streamPath))
            result = mcodecReadEntry(type, ext, &local);
        removeWork(work);
        if (result >= 0)
            *job = local;
        return result;
    }
    if (dosBasePath(base, sizeof base, job->streamPath) < 0)
        return -1;
    // The file itself, with its extension: a design name may hold dots of its own.
    if (mpathJoin(local.streamPath, sizeof local.streamPath, nullptr, base, ext) < 0 ||
        !pathfileExists(local.streamPath)) {
        mdiskFailBox(MDISK_MSG_NOT_ON_DISK);
        return -1;
    }
    const int result = mcodecReadEntry(type, ext, &local);
    if (result >= 0)
        *job = local;
    return result;
}

// Reads a design named in a path buffer; the buffer then holds the stream's path.
int readPath(int type, const char* ext, int preset, char* path)
{
    if (!path)
        return -1;
    MachineJob job = {};
    if (snprintf(job.streamPath, sizeof job.streamPath, "%s", path) >= (int)sizeof job.streamPath)
        return -1;
    const int result = readThroughEntry(type, ext, preset, &job);
    if (result >= 0)
        memcpy(path, job.streamPath, sizeof job.streamPath);
    return result;
}

// ---- FAT12 volumes ----

// The parameters of a formatted volume (80 cylinders, 2 heads, 512-byte sectors).
struct DosLayout {
    int preset;
    int sectorsPerCluster;
    int rootEntries;
    int totalSectors;
    uint8_t media;
    int sectorsPerFat;
    int sectorsPerTrack;
    uint32_t serial;
};

const DosLayout kLayout720 = {0, 2, 112, 1440, 0xF9, 3, 9, 0x243613CD};
const DosLayout kLayout144 = {1, 1, 224, 2880, 0xF0, 9, 18, 0x38581A07};

constexpr int kSectorBytes = 512;
constexpr int kBootCodeOffset = 62;

// The boot code: a loader that prints its message through the video BIOS, waits for a key and
// asks the BIOS to boot again. It runs at 0000:7C00; the message follows the code, its offset
// patched in at kBootMessageAt.
const uint8_t kBootCode[] = {
    0xFA,             // cli
    0x31, 0xC0,       // xor ax, ax
    0x8E, 0xD8,       // mov ds, ax
    0x8E, 0xD0,       // mov ss, ax
    0xBC, 0x00, 0x7C, // mov sp, 7C00h
    0xFB,             // sti
    0xFC,             // cld
    0xBE, 0x00, 0x00, // mov si, message
    0xAC,             // print: lodsb
    0x84, 0xC0,       // test al, al
    0x74, 0x09,       // jz wait
    0xB4, 0x0E,       // mov ah, 0Eh (teletype output)
    0xBB, 0x07, 0x00, // mov bx, 7
    0xCD, 0x10,       // int 10h
    0xEB, 0xF2,       // jmp print
    0x30, 0xE4,       // wait: xor ah, ah
    0xCD, 0x16,       // int 16h (read a key)
    0xCD, 0x19,       // int 19h (boot again)
    0xEB, 0xFE,       // jmp $
};
constexpr int kBootMessageAt = 13;
const char kBootMessage[] = "\r\nNon-System disk or disk error\r\nReplace and press any key when ready\r\n";
static_assert(kBootCodeOffset + sizeof kBootCode + sizeof kBootMessage <= 510,
              "the boot code fits its sector");

// The boot sector; `label` is the volume label of its parameter block (11 characters).
void buildBootSector(uint8_t* sector, const DosLayout& layout, const char* label)
{
    static const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
    memcpy(sector, jump, sizeof jump);
    memcpy(sector + 3, "MSDOS5.0", 8);
    mbytesPut16(sector + 11, kSectorBytes);
    sector[13] = (uint8_t)layout.sectorsPerCluster;
    mbytesPut16(sector + 14, 1); // reserved sectors
    sector[16] = 2;              // FATs
    mbytesPut16(sector + 17, layout.rootEntries);
    mbytesPut16(sector + 19, layout.totalSectors);
    sector[21] = layout.media;
    mbytesPut16(sector + 22, layout.sectorsPerFat);
    mbytesPut16(sector + 24, layout.sectorsPerTrack);
    mbytesPut16(sector + 26, 2); // heads
    mbytesPut32(sector + 28, 0); // hidden sectors
    mbytesPut32(sector + 32, 0); // large total
    sector[36] = 0;              // drive number
    sector[38] = 0x29;           // extended signature
    mbytesPut32(sector + 39, layout.serial);
    memcpy(sector + 43, label, 11);
    memcpy(sector + 54, "FAT12   ", 8);
    uint8_t* code = sector + kBootCodeOffset;
    memcpy(code, kBootCode, sizeof kBootCode);
    mbytesPut16(code + kBootMessageAt, 0x7C00 + kBootCodeOffset + (int)sizeof kBootCode);
    memcpy(code + sizeof kBootCode, kBootMessage, sizeof kBootMessage);
    sector[510] = 0x55;
    sector[511] = 0xAA;
}

// The volume label entry of the Plinz disk.
void buildPlinzLabel(uint8_t* entry)
{
    memcpy(entry, "PLINZ      ", 11);
    entry[11] = 0x08;
    mbytesPut16(entry + 22, 0x7E5C);
    mbytesPut16(entry + 24, 0x1145);
}

// Writes the system area on a formatted disk: track 0 head 0 (boot sector, both FATs, the start
// of the root directory) and the rest of it at the start of track 0 head 1. 0 or -1.
int writeSystemArea(const DosLayout& layout, bool plinzLabel)
{
    std::vector<uint8_t> track((size_t)layout.sectorsPerTrack * kSectorBytes, 0);
    // The Plinz disk names its volume PLINZ in the root directory; its boot sector carries the
    // same label, so that the volume reads alike either way and checks clean.
    buildBootSector(track.data(), layout, plinzLabel ? "PLINZ      " : "NO NAME    ");
    for (int fat = 0; fat < 2; fat++) {
        uint8_t* start = track.data() + (size_t)(1 + fat * layout.sectorsPerFat) * kSectorBytes;
        start[0] = layout.media;
        start[1] = 0xFF;
        start[2] = 0xFF;
    }
    const int rootSector = 1 + 2 * layout.sectorsPerFat;
    if (plinzLabel)
        buildPlinzLabel(track.data() + (size_t)rootSector * kSectorBytes);
    if (mdiskWriteRange(0, 0, 1, layout.sectorsPerTrack, track.data()) < 0)
        return -1;
    const int systemSectors = rootSector + layout.rootEntries * 32 / kSectorBytes;
    const int rest = systemSectors - layout.sectorsPerTrack;
    std::fill(track.begin(), track.end(), 0);
    return mdiskWriteRange(0, 1, 1, rest, track.data()) < 0 ? -1 : 0;
}

int formatDisk(const DosLayout& layout, int captionId, int messageId, bool plinzLabel,
               const char* progressName = nullptr)
{
    if (mdiskSetPreset(layout.preset) != 0) {
        mdiskFailBox(MDISK_MSG_IO_FAILED);
        mdiskClose();
        return -1;
    }
    mdiskProgressBegin(mdiskCylinders(), progressName, messageId);
    int result = 0;
    for (int cylinder = 0; cylinder < mdiskCylinders() && result == 0; cylinder++) {
        if (mdiskFormatTrack(cylinder, 0) != 0 || mdiskFormatTrack(cylinder, 1) != 0) {
            mdiskFailBox(MDISK_MSG_IO_FAILED);
            result = -1;
        } else if (mdiskProgressStep(cylinder + 1) != 0) {
            mdiskAbortBox(captionId);
            result = -2;
        }
    }
    if (result == 0 && writeSystemArea(layout, plinzLabel) < 0) {
        mdiskFailBox(MDISK_MSG_IO_FAILED);
        result = -1;
    }
    mdiskProgressEnd();
    mdiskClose();
    return result;
}

// Formats the floppy the designs are written to: only a diskette image can be formatted, a
// folder cannot. 0, -1 after the box that says what failed, -2 when stopped.
int formatFloppy(const DosLayout& layout, int captionId, int messageId, bool plinzLabel)
{
    Floppy floppy;
    int reason = chooseFloppy(&floppy);
    if (!reason && !floppy.image[0])
        reason = MDISK_MSG_FOLDER_NO_FORMAT;
    else if (!reason && !writable(floppy.image))
        reason = MDISK_MSG_WRITE_PROTECTED;
    if (reason) {
        mdiskFailBox(reason);
        return -1;
    }
    mdiskUseImage(floppy.image);
    const int result = formatDisk(layout, captionId, messageId, plinzLabel);
    mdiskUseImage(nullptr);
    return result;
}

} // namespace

// ---- Writers ----

int plinzDiskWrite(MachineJob* job)
{
    char work[kMachinePathMax];
    MachineJob local;
    if (convert(MCODEC_PLINZ, job, work, sizeof work, &local) < 0) {
        removeWork(work);
        return -1;
    }
    int result = -1;
    char base[kMachinePathMax], workTap[kMachinePathMax + 8], workMon[kMachinePathMax + 8];
    char tap[kMachinePathMax + 8], mon[kMachinePathMax + 8];
    Floppy floppy;
    const int onImage = job ? imageFloppy(job->machinePath, &floppy) : -1;
    if (onImage == 1) {
        // On a diskette image: the description first, then the record file.
        if (!workFile(workTap, sizeof workTap, local, "plz") ||
            !workFile(workMon, sizeof workMon, local, "mon") ||
            !imageName(tap, sizeof tap, job->machinePath, "tap") ||
            !imageName(mon, sizeof mon, job->machinePath, "mon")) {
            mdiskErrorBox();
        } else {
            mdiskUseImage(floppy.image);
            const int exists = mdiskFatExists(kLayout720.preset, mon);
            mdiskUseImage(nullptr);
            if (exists == 1 && mdiskMessageBox(MDISK_MSG_FILE_EXISTS, MDISK_MSG_WRITE_FILE,
                                               MDISK_BOX_OKCANCEL) != MDISK_IDOK)
                result = -1;
            else if (putOnImage(floppy, kLayout720.preset, mon, workMon) &&
                     putOnImage(floppy, kLayout720.preset, tap, workTap))
                result = 0;
        }
    } else if (onImage == 0 && workFile(workTap, sizeof workTap, local, "plz") &&
               workFile(workMon, sizeof workMon, local, "mon") &&
               dosBasePath(base, sizeof base, job->machinePath) == 0 &&
               mpathJoin(tap, sizeof tap, nullptr, base, "tap") == 0 &&
               mpathJoin(mon, sizeof mon, nullptr, base, "mon") == 0) {
        if (pathfileExists(mon) &&
            mdiskMessageBox(MDISK_MSG_FILE_EXISTS, MDISK_MSG_WRITE_FILE, MDISK_BOX_OKCANCEL) != MDISK_IDOK)
            result = -1;
        else if (replacePair(workTap, workMon, tap, mon))
            result = 0;
        else
            mdiskErrorBox();
    }
    removeWork(work);
    return result;
}

int melcoDosWrite(MachineJob* job)
{
    const bool cnd = job && job->cndFlag != 0;
    char work[kMachinePathMax];
    MachineJob local;
    if (convert(cnd ? MCODEC_NONE : MCODEC_EXP, job, work, sizeof work, &local) < 0) {
        removeWork(work);
        return -1;
    }
    int result = -1;
    Floppy floppy;
    char base[kMachinePathMax], source[kMachinePathMax + 8], target[kMachinePathMax + 8];
    if (workFile(source, sizeof source, local, cnd ? "tap" : "exp")) {
        const int onImage = imageFloppy(job->machinePath, &floppy);
        if (onImage == 1) {
            if (!imageName(target, sizeof target, job->machinePath, cnd ? "cnd" : "exp"))
                mdiskErrorBox();
            else if (putOnImage(floppy, kLayout144.preset, target, source))
                result = 0;
        } else if (onImage == 0 && dosBasePath(base, sizeof base, job->machinePath) == 0 &&
                   mpathJoin(target, sizeof target, nullptr, base, cnd ? "cnd" : "exp") == 0 &&
                   copyOrBox(source, target, source)) {
            result = 0;
        }
    }
    removeWork(work);
    return result;
}

int tajimaDiskWrite(MachineJob* job)
{
    char work[kMachinePathMax];
    MachineJob local;
    if (convert(MCODEC_DST, job, work, sizeof work, &local) < 0) {
        removeWork(work);
        return -1;
    }
    char source[kMachinePathMax + 8], target[kMachinePathMax + 8];
    bool named = false, written = false;
    Floppy floppy;
    if (workFile(source, sizeof source, local, "dst")) {
        const int onImage = imageFloppy(job->machinePath, &floppy);
        if (onImage == 1) {
            // The machine numbers its designs: the first free number on the diskette.
            mdiskUseImage(floppy.image);
            int exists = 1;
            for (int number = 1; number <= 998 && exists == 1; number++) {
                snprintf(target, sizeof target, "G%03d.DST", number);
                exists = mdiskFatExists(kLayout720.preset, target);
            }
            mdiskUseImage(nullptr);
            if (exists != 0)
                mdiskFailBox(exists < 0 ? imageFailText(exists) : MDISK_MSG_DISK_FULL);
            else
                written = putOnImage(floppy, kLayout720.preset, target, source);
        } else if (onImage == 0 && isPathName(job->machinePath)) {
            named = mpathJoin(target, sizeof target, nullptr, job->machinePath, "dst") == 0;
        } else if (onImage == 0 && dosBasePath(target, sizeof target, "G") == 0) {
            // The machine numbers its designs: the first free number on the floppy.
            const char drive = target[0];
            for (int number = 1; number <= 998 && !named; number++) {
                snprintf(target, sizeof target, "%c:\\G%03d.dst", drive, number);
                named = !pathfileExists(target);
            }
            if (!named)
                mdiskFailBox(MDISK_MSG_DISK_FULL);
        }
    }
    const int result = written || (named && copyOrBox(source, target, target)) ? 0 : -1;
    removeWork(work);
    return result;
}

// ---- Readers ----

int plinzDiskRead(char* path)
{
    return readPath(MCODEC_PLINZ, "tap", kLayout720.preset, path);
}

int tajimaDiskRead(char* path)
{
    return readPath(MCODEC_DST, "dst", kLayout720.preset, path);
}

int melcoDosRead(MachineJob* job)
{
    if (!job)
        return -1;
    if (!job->cndFlag)
        return readThroughEntry(MCODEC_EXP, "exp", kLayout144.preset, job) < 0 ? -1 : 0;
    // The element file is not converted: it travels to a stream path of its own.
    char base[kMachinePathMax], source[kMachinePathMax + 8], safeName[kMachinePathMax], work[kMachinePathMax];
    char imageWork[kMachinePathMax] = "";
    Floppy floppy;
    const int onImage = imageFloppy(job->streamPath, &floppy);
    if (onImage < 0)
        return -1;
    if (onImage == 1) {
        // On a diskette image: the element file is fetched into a work folder first.
        if (!fetchFromImage(floppy, kLayout144.preset, job->streamPath, "cnd", imageWork, sizeof imageWork,
                            source, sizeof source) ||
            snprintf(base, sizeof base, "%s", job->streamPath) >= (int)sizeof base) {
            removeWork(imageWork);
            return -1;
        }
    } else {
        if (dosBasePath(base, sizeof base, job->streamPath) < 0)
            return -1;
        if (mpathJoin(source, sizeof source, nullptr, base, "cnd") < 0 || !pathfileExists(source)) {
            mdiskFailBox(MDISK_MSG_NOT_ON_DISK);
            return -1;
        }
    }
    if (mpathSafeName(safeName, sizeof safeName, mpathName(base)) < 0 ||
        tempfileFolderNew(work, sizeof work, "zvmach") < 0) {
        removeWork(imageWork);
        return -1;
    }
    int result = -1;
    char workBase[kMachinePathMax], workTap[kMachinePathMax + 8], stream[kMachinePathMax];
    if (mpathJoin(workBase, sizeof workBase, work, safeName, nullptr) == 0 &&
        mpathJoin(workTap, sizeof workTap, nullptr, workBase, "tap") == 0 &&
        copyOrBox(source, workTap, mpathName(source)) &&
        mcodecMoveStreamOut(workBase, stream, sizeof stream) == 0) {
        memcpy(job->streamPath, stream, sizeof stream);
        job->width = 0;
        job->height = 0;
        result = 0;
    }
    tempfileFolderRemove(work);
    removeWork(imageWork);
    return result;
}

// ---- Formatting ----

int plinzDiskFormat()
{
    if (mdiskAskDD(MDISK_MSG_FMT_PLINZ) < 0)
        return -1;
    return formatFloppy(kLayout720, MDISK_MSG_FMT_PLINZ, MDISK_MSG_FORMATTING_PLINZ, true);
}

int melcoDosFormat()
{
    if (mdiskAskHD(MDISK_MSG_FMT_MELCO_DOS) < 0)
        return -1;
    return formatFloppy(kLayout144, MDISK_MSG_FMT_MELCO_DOS, MDISK_MSG_FORMATTING_MELCO_DOS, false);
}

int tajimaDiskFormat()
{
    if (mdiskAskDD(MDISK_MSG_FMT_TAJIMA) < 0)
        return -1;
    return formatFloppy(kLayout720, MDISK_MSG_FMT_TAJIMA, MDISK_MSG_FORMATTING_TAJIMA, false);
}

int msdosImageFormat(const char* image)
{
    if (!image || !image[0] || !writable(image)) {
        mdiskFailBox(image && image[0] ? MDISK_MSG_WRITE_PROTECTED : MDISK_MSG_NO_DRIVE);
        return -1;
    }
    mdiskUseImage(image);
    const int result =
        formatDisk(kLayout144, MDISK_MSG_DISK_ERROR, MDISK_MSG_WRITING, false, mpathName(image));
    mdiskUseImage(nullptr);
    return result;
}
