// ZSK machine disks.
#include "machine/mdiskzsk.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskwork.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

constexpr int kPreset = 3;
constexpr int kBlockBytes = 1024;
constexpr int kBlocks = 640;
constexpr int kSystemBytes = 2048;
constexpr int kDirBlock = 8;
constexpr int kFirstData = 9;
constexpr int kMaxEntries = 46;
constexpr int kEntryBytes = 20;
constexpr int kTable = 768; // the block table in the system area
constexpr int kNameDigits = 8;

// Entry fields.
constexpr int kPosition = 0;
constexpr int kBlockCount = 2;
constexpr int kFirst = 4;
constexpr int kLast = 6;
constexpr int kNumber = 8;

int blockIo(int block, int count, void* buffer, bool write)
{
    const int cylinder = block / 8, head = (block % 8) / 4, first = 4 * (block % 4) + 1;
    const int last = first + 4 * count - 1;
    if (block < 0 || block >= kBlocks || last > 16)
        return -1;
    const int done = write ? mdiskWriteRange(cylinder, head, first, last, buffer)
                           : mdiskReadRange(cylinder, head, first, last, buffer);
    return done < 0 ? -1 : 0;
}

int readBlock(int block, uint8_t* buffer)
{
    return blockIo(block, 1, buffer, false);
}

int writeBlock(int block, const uint8_t* buffer)
{
    return blockIo(block, 1, (void*)buffer, true);
}

// The system area, blocks 2 and 3 (one run of 8 sectors).
int readSystem(uint8_t* area)
{
    return blockIo(2, 2, area, false);
}

int writeSystem(const uint8_t* area)
{
    return blockIo(2, 2, (void*)area, true);
}

int tableWord(const uint8_t* area, int i)
{
    return (int16_t)mbytesGet16(area + kTable + 2 * i);
}

void setTableWord(uint8_t* area, int i, int value)
{
    mbytesPut16(area + kTable + 2 * i, value);
}

// The number of designs of a directory block, or -1 when the block is damaged: word 1 must be
// 6 + 22 n for 0 <= n <= 46 and every entry must lie inside the block.
int dirCount(const uint8_t* dir)
{
    const int word = (int16_t)mbytesGet16(dir + 2);
    if (word < 6 || (word - 6) % 22 != 0 || (word - 6) / 22 > kMaxEntries)
        return -1;
    const int n = (word - 6) / 22;
    for (int i = 0; i < n; i++) {
        const int offset = (int16_t)mbytesGet16(dir + 4 + 2 * i);
        if (offset + 2 < 0 || offset + 2 + kEntryBytes > kBlockBytes)
            return -1;
    }
    return n;
}

// Entry i of a directory that dirCount accepted.
const uint8_t* dirEntry(const uint8_t* dir, int i)
{
    return dir + (int16_t)mbytesGet16(dir + 4 + 2 * i) + 2;
}

// Reads and checks the system area and the directory. The number of designs; -1 when a read
// failed, -2 when the disk is damaged (W[1] below 9 or a bad directory).
int readTables(uint8_t* area, uint8_t* dir)
{
    if (readSystem(area) < 0 || readBlock(kDirBlock, dir) < 0)
        return -1;
    const int n = dirCount(dir);
    return n < 0 || tableWord(area, 1) < kFirstData ? -2 : n;
}

// The design number of a name: its last eight characters as 4-bit digits, right-aligned, any
// character but a digit counting as 0.
uint32_t designNumber(const char* name)
{
    const size_t length = strlen(name);
    const size_t from = length > kNameDigits ? length - kNameDigits : 0;
    uint32_t number = 0;
    for (size_t i = from; i < length; i++)
        number = number << 4 | (name[i] >= '0' && name[i] <= '9' ? (uint32_t)(name[i] - '0') : 0u);
    return number;
}

void numberText(uint32_t number, char* out)
{
    for (int i = 0; i < kNameDigits; i++)
        out[i] = (char)('0' + ((number >> (4 * (kNameDigits - 1 - i))) & 0xF));
    out[kNameDigits] = 0;
}

// The directory with one more entry: the offsets and the old entries move up by 2 bytes to make
// room for the new offset, and the new entry follows the old ones.
void addEntry(const uint8_t* dir, int n, int blocks, int first, uint32_t number, uint8_t* out)
{
    memset(out, 0, kBlockBytes);
    memcpy(out, dir, 2);
    mbytesPut16(out + 2, (int16_t)mbytesGet16(dir + 2) + 22);
    int offset = 8;
    for (int i = 0; i < n; i++) {
        offset = (int16_t)mbytesGet16(dir + 4 + 2 * i) + 2;
        mbytesPut16(out + 4 + 2 * i, offset);
    }
    mbytesPut16(out + 4 + 2 * n, n > 0 ? offset + kEntryBytes : 8);
    memcpy(out + 10 + 2 * n, dir + 8 + 2 * n, (size_t)(kEntryBytes * n));
    uint8_t* entry = out + 10 + 22 * n;
    mbytesPut16(entry + kPosition, n + 1);
    mbytesPut16(entry + kBlockCount, blocks);
    mbytesPut16(entry + kFirst, first);
    mbytesPut16(entry + kLast, first + blocks - 1);
    mbytesPut32(entry + kNumber, number);
}

// Writes the machine file as the design numbered by the job's name: the driver bracket, the
// capacity checks (with another diskette when full), then data, table and directory.
int writeDesign(const char* file, const MachineJob* job)
{
    FILE* in = nullptr;
    long long size = 0;
    const int begun = mdiskWorkWriteBegin(kPreset, file, &in, &size);
    if (begun < 0)
        return begun;
    const long long blocks = (size + 1) / kBlockBytes + 1;

    uint8_t area[kSystemBytes], dir[kBlockBytes], block[kBlockBytes];
    int n = 0;
    for (;;) {
        n = readTables(area, dir);
        if (n < 0) {
            fclose(in);
            return mdiskWorkEnd(false, -1, true);
        }
        const int w0 = tableWord(area, 0), w1 = tableWord(area, 1);
        const int freeBlocks = w0 - 1 < kBlocks - w1 ? w0 - 1 : kBlocks - w1;
        if (blocks <= freeBlocks && n < kMaxEntries)
            break;
        if (mdiskWorkAskFull(kPreset) < 0) {
            fclose(in);
            return -1;
        }
    }
    const int first = tableWord(area, 1);

    // The data: two zero bytes and 1022 bytes of the file, then 1024 bytes a block.
    bool progress = false;
    for (long long i = 0; i < blocks; i++) {
        memset(block, 0, sizeof block);
        const size_t at = i == 0 ? 2 : 0;
        const size_t got = fread(block + at, 1, sizeof block - at, in);
        if ((got < sizeof block - at && ferror(in)) || writeBlock(first + (int)i, block) < 0) {
            fclose(in);
            return mdiskWorkEnd(progress, -1, true);
        }
        if (i == 0) {
            mdiskProgressBegin((int)blocks - 1, job->machinePath, MDISK_MSG_WRITING);
            progress = true;
        } else if (mdiskProgressStep((int)i) != 0) {
            fclose(in);
            return mdiskWorkEnd(true, -2, true);
        }
    }
    fclose(in);

    // The table, then the directory.
    setTableWord(area, 1, first + (int)blocks);
    setTableWord(area, 0, tableWord(area, 0) - (int)blocks);
    setTableWord(area, first + (int)blocks - 1, 0);
    if (writeSystem(area) < 0)
        return mdiskWorkEnd(true, -1, true);
    addEntry(dir, n, (int)blocks, first, designNumber(job->machinePath), block);
    if (writeBlock(kDirBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}

// Gathers design `position` (which must carry the number) from the disk into the work file.
void readDesign(MdiskGather* gather, int position, uint32_t number, const char* progressName)
{
    uint8_t area[kSystemBytes], dir[kBlockBytes], block[kBlockBytes];
    const int n = readTables(area, dir);
    if (n < 0)
        return mdiskGatherFail(gather, -1, true);
    if (position < 0 || position >= n || mbytesGet32(dirEntry(dir, position) + kNumber) != number)
        return mdiskGatherFail(gather, -3, false);
    const uint8_t* entry = dirEntry(dir, position);
    const int first = (int16_t)mbytesGet16(entry + kFirst), last = (int16_t)mbytesGet16(entry + kLast);
    if (first < kFirstData || first > last || last >= kBlocks || readBlock(first, block) < 0)
        return mdiskGatherFail(gather, -1, true);
    mdiskGatherPut(gather, block + 2, sizeof block - 2);
    mdiskProgressBegin(last - first, progressName, MDISK_MSG_READING);
    gather->progress = true;
    for (int b = first + 1; b <= last && gather->result == 0; b++) {
        if (readBlock(b, block) < 0)
            return mdiskGatherFail(gather, -1, true);
        mdiskGatherPut(gather, block, sizeof block);
        if (mdiskProgressStep(b - first) != 0)
            return mdiskGatherFail(gather, -2, true);
    }
}

} // namespace

int zskDiskList(char** names, int limit)
{
    if (!names)
        return -1;
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -1, true);
    uint8_t area[kSystemBytes], dir[kBlockBytes];
    const int n = readTables(area, dir);
    // A read failure shows the error box; a damaged disk is only not listed.
    if (n < 0)
        return mdiskWorkEnd(false, -1, n == -1);
    mdiskClose();
    int count = 0;
    for (int i = 0; i < n && i < limit; i++, count++)
        numberText(mbytesGet32(dirEntry(dir, i) + kNumber), names[i]);
    return count;
}

int zskDiskRead(MachineJob* job)
{
    if (!job)
        return -1;
    char name[kMachinePathMax];
    if (mpathSplit(job->streamPath, nullptr, 0, name, sizeof name, nullptr, 0) < 0)
        return -1;
    MdiskGather gather;
    if (mdiskGatherBegin(&gather, name) < 0)
        return -2;
    if (mdiskSetPreset(kPreset) != 0)
        mdiskGatherFail(&gather, -1, true);
    else
        readDesign(&gather, job->cndFlag, designNumber(name), job->streamPath);
    return mdiskGatherEnd(&gather, MCODEC_ZSK, job);
}

int zskDiskWrite(MachineJob* job)
{
    if (!job)
        return -1;
    for (const char* c = job->machinePath; *c; c++) {
        if (*c < '0' || *c > '9') {
            mdiskMessageBox(MDISK_MSG_ZSK_NUMBER, MDISK_MSG_NAME_ERROR, MDISK_BOX_OK | MDISK_BOX_ICONWARNING);
            return -1;
        }
    }
    return mdiskWorkWrite(MCODEC_ZSK, job, writeDesign);
}

int zskDiskFormat()
{
    const int tracks = mdiskWorkFormat(kPreset, MDISK_MSG_FMT_ZSK, MDISK_MSG_FORMATTING_ZSK);
    if (tracks < 0)
        return tracks;

    uint8_t area[kSystemBytes], block[kBlockBytes];
    memset(block, 0, sizeof block);
    memset(area, 0, sizeof area);
    memcpy(area + 512, "ZSK-DISK  KS", 12);
    area[524] = 1;
    mbytesPut16(area + 528, 1);
    mbytesPut16(area + 530, 1);
    const int head[] = {kBlocks - kFirstData + 1, kFirstData, 0, 1, kDirBlock, kDirBlock, 0, 0, 0};
    for (int i = 0; i < kFirstData; i++)
        setTableWord(area, i, head[i]);
    for (int b = kFirstData; b < kBlocks - 1; b++)
        setTableWord(area, b, b + 1);
    setTableWord(area, kBlocks - 1, kDirBlock);
    if (writeBlock(0, block) < 0 || writeBlock(1, block) < 0 || writeSystem(area) < 0)
        return mdiskWorkEnd(true, -1, true);
    mbytesPut16(block, 0x4000);
    mbytesPut16(block + 2, 6);
    if (writeBlock(kDirBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    memset(block, 0, sizeof block);
    for (int b = kFirstData; b < kFirstData + 3; b++)
        if (writeBlock(b, block) < 0)
            return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}
