// Machine functions and the machine-independent stitch stream.
//
// Every machine format is written from and read into one form: a flat sequence of 5-byte
// records, each a machine function code with a relative needle step in 0.1 mm (x to the right,
// y upward). A stream ends at the first record with code MF_EOF_CODE or at the end of its file.
#pragma once

#include <cstdint>
#include <cstdio>

enum MachineFunctionCode {
    MF_HIT = 1,
    MF_JUMP = 2,
    MF_TRIM = 3,
    MF_STOP = 4,
    MF_NEEDLE_CHG = 5,
    MF_NEEDLE_1 = 6, // NEEDLE_n = 5 + n, n = 1..16
    MF_NEEDLE_16 = 21,
    MF_SLOW = 22,
    MF_FAST = 23,
    MF_FRAME_IN = 24,
    MF_FRAME_OUT = 25,
    MF_SEQ_ON = 26,
    MF_SEQ_OFF = 27,
    MF_BORDER_ON = 28,
    MF_BORDER_OFF = 29,
    MF_TAPE_END = 30,
    MF_NEEDLE_UP = 31,
    MF_EOF_CODE = 32,
    MF_TAKEUP_ON = 33,
    MF_TAKEUP_OFF = 34,
};

// One row of the function table.
struct MachineFunctionRow {
    uint8_t code;
    char name[32];
};

constexpr int kMachineFunctionCount = 34;

// The function table: 34 rows in code order, names as the code-set texts use them.
extern MachineFunctionRow MachineFunction[kMachineFunctionCount];

#pragma pack(push, 1)
// One stream record, stored little-endian exactly as laid out here.
struct MachineStitch {
    uint8_t code;
    int16_t dx;
    int16_t dy;
};
#pragma pack(pop)
static_assert(sizeof(MachineStitch) == 5, "a stream record is 5 bytes");

constexpr int kMachineStitchSize = 5;

// Name of the first table row with the code, or null when no row has it.
const char* mfuncName(int code);

// Replaces the name of the row with code n by the string of id 61880 + n - 1 that `loadString`
// returns (null leaves the name; at most 31 characters are kept). Returns the rows replaced.
typedef const char* (*MfuncStringLoader)(int id, void* context);
int mfuncReloadNames(MfuncStringLoader loadString, void* context);

// Record to its 5 stored bytes and back (inline: every record of every stream goes through them).
inline void mstreamRecordToBytes(const MachineStitch* record, uint8_t bytes[5])
{
    uint16_t dx = (uint16_t)record->dx, dy = (uint16_t)record->dy;
    bytes[0] = record->code;
    bytes[1] = (uint8_t)(dx & 0xFF);
    bytes[2] = (uint8_t)(dx >> 8);
    bytes[3] = (uint8_t)(dy & 0xFF);
    bytes[4] = (uint8_t)(dy >> 8);
}

inline void mstreamRecordFromBytes(const uint8_t bytes[5], MachineStitch* record)
{
    record->code = bytes[0];
    record->dx = (int16_t)(uint16_t)(bytes[1] | (bytes[2] << 8));
    record->dy = (int16_t)(uint16_t)(bytes[3] | (bytes[4] << 8));
}

// Writes one record to an open binary stream; 0, or -1 when the write fails.
int mstreamWriteRecord(FILE* file, const MachineStitch* record);
// Reads one record; 1 read, 0 at the end of the file (a shorter tail counts as the end), -1 on error.
int mstreamReadRecord(FILE* file, MachineStitch* record);

// Loads a stream file: the records up to (not including) the first record with code 32, or all
// whole records when none has it; a tail shorter than one record is ignored. *records is a new
// malloc'd array (null when the count is 0). Returns the count, -1 when the file cannot be read.
int mstreamLoad(const char* path, MachineStitch** records);

// A unique temporary file name starting with the prefix: in the folder named by the environment
// variable TMP when that folder exists, else in the given folder when it exists, else in the
// system temporary folder. The name is kept in one static buffer that the next call overwrites;
// null when no name can be made. With no prefix the name alone picks the temporary folder.
const char* mstreamTempName(const char* folder, const char* prefix);
