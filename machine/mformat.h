// The table of machine formats (format keys 0-17) and the machine job, the request that every
// output path hands to the format writers and that the format readers fill.
#pragma once

#include <cstdint>

struct MCFArchive;
struct MachineCodeSet;

// One row of the format table.
struct MachineFormatInfo {
    int32_t key;
    int32_t flags; // bit value 1: machine disk layout only; 8: Melco CND (no code set)
    char name[40];
    char extension[10];
};

constexpr int kMachineFormatCount = 18;
constexpr int32_t MFMT_FLAG_DISK = 1;
constexpr int32_t MFMT_FLAG_CND = 8;

// The 18 rows, in the order of the lists built from the table.
extern const MachineFormatInfo MachineFormats[kMachineFormatCount];

// The request between machine output and the format codecs. Lengths in 0.1 mm; on writing the
// sizes, extents and points are y downward from the top edge of the design.
struct MachineJob {
    char streamPath[260];  // without extension; the stream is this path with ".tap"
    char machinePath[260]; // without extension: the destination
    int32_t cndFlag;
    int32_t colorCount;      // number of colour runs, 1-256
    int32_t colorMode;       // 0 on output; set by the readers
    int16_t colorIndex[256]; // per run in sewing order, -1 beyond the last run
    uint32_t colors[256];    // 0x00BBGGRR per run
    int32_t width;
    int32_t height;
    int32_t extentLeft;
    int32_t extentTop;
    int32_t extentRight;
    int32_t extentBottom;
    int32_t startX;
    int32_t startY;
    int32_t endX;
    int32_t endY;
};

// 1 for the formats written as ordinary files (keys 0, 4, 7, 10-17 and keys outside 0-17);
// 0 for those written only on machine disks (1, 2, 3, 5, 6, 8, 9).
int mfmtIsDosFile(int key);
// The table row of a key, or null.
const MachineFormatInfo* mfmtFind(int key);
// "<name> Files(*.<ext>)" of the key. 0, or -1 (buffer emptied) for a null buffer or an unknown key.
int mfmtGetFilter(int key, char* out);
// The extension of the key without a dot. 0, or -1 as above.
int mfmtGetExtension(int key, char* out);
// The codec type of a key (0 DST, 1 FDR, 2 FMC, 4 EXP, 5 ZSK, 6 Plinz, 7-13 HUS to PCM), -1 for
// the Melco CND keys 4-6 and unknown keys.
int mfmtCodecType(int key);
// The machine id whose code set serves the key, 0 for the CND keys and unknown keys.
int mfmtMachineIdFor(int key);
// The first code set of the archive with the machine id of the key, or null (always for 4-6).
MachineCodeSet* mfmtCodeSetFor(MCFArchive* archive, int key);

// ".dud", "ZUVO II Files" and ".~tql"; each 0, or -1 for a null buffer.
int fileGetDesignExt(char* out);
int fileGetDesignTypeName(char* out);
int fileGetTempExt(char* out);

// ---- Texts and names of the machine dialogs ----

// Trims a name typed into a machine dialog in place: leading and trailing characters with codes 1
// to 32 go, every remaining character below 32 becomes a blank. Codes 128-255 are letters.
void mfmtTrimText(char* text);

// Names the next design received from a machine: advances *counter (process-wide in the caller)
// past every number whose machine file "<folder>\tape_file%05d<extension>" or stream
// "<folder>\tape_file%05d.tap" already exists, and writes "<folder>\tape_file%05d" (no extension)
// into `path` (`size` bytes). 0, or -1 when the numbers are used up or the name does not fit.
int mfmtNextReceiveName(const char* folder, const char* extension, int* counter, char* path, int size);
