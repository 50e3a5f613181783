// Melco normal machine disks.
#include "machine/mdiskmelco.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskwork.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

constexpr int kPreset = 4;
constexpr int kBlockBytes = 256;
constexpr int kBlocks = 800;
constexpr int kHeaderBlock = 0;
constexpr int kDirBlock = 10;
constexpr int kDirBlocks = 10;
constexpr int kMapBlock = 20;
constexpr int kEntryBytes = 16;
constexpr int kEntriesPerBlock = kBlockBytes / kEntryBytes;
constexpr int kEntries = kDirBlocks * kEntriesPerBlock; // 160
constexpr int kFirstDesignEntry = 3;
// One bit for each block: 800 / 8 = 100 bytes, so the copy takes bytes 100 to 199 of the map
// block.
constexpr int kMapBytes = kBlocks / 8; // 100, then the copy
// The numbers start at byte 4 and take two bytes each: 4 + 126 * 2 = 256 fills the index block
// exactly.
constexpr int kPerIndex = 126;         // data blocks one index block lists
constexpr int kGroup = kPerIndex + 1;  // an index block and the blocks it lists
constexpr uint8_t kInUse = 0xAC;
constexpr int kNameLength = 6;

// Entry fields.
constexpr int kStatus = 0;
constexpr int kName = 1;
constexpr int kType = 7;
// The number of data blocks less one, which is also the index of the last one.
constexpr int kLastIndex = 9;
// The bytes used in the last block less one, so that a single byte covers 1 to 256.
constexpr int kLastBytes = 11;
constexpr int kFirstBlock = 12;

// Index block fields.
constexpr int kPrevious = 0;
constexpr int kNext = 2;
constexpr int kNumbers = 4;

int readBlock(int block, uint8_t* buffer)
{
    // Block numbers read from entries and index blocks come here unchecked as signed values, so
    // this test is what refuses a damaged number. Block 137 is passed on as 13 and 7.
    if (block < 0 || block >= kBlocks)
        return -1;
    return mdiskReadHead0(block / 10, block % 10, 1, buffer) < 0 ? -1 : 0;
}

int writeBlock(int block, const uint8_t* buffer)
{
    if (block < 0 || block >= kBlocks)
        return -1;
    return mdiskWriteHead0(block / 10, block % 10, 1, buffer) < 0 ? -1 : 0;
}

// The directory, read through one block held at a time.
struct Directory {
    int cached; // the directory block held, -1 for none
    uint8_t block[kBlockBytes];
};

// Entry e (0-159): its 16 bytes, or null when its block cannot be read.
const uint8_t* dirEntry(Directory* dir, int e)
{
    const int block = kDirBlock + e / kEntriesPerBlock;
    if (dir->cached != block) {
        // The cache is marked empty before the read, so that a failed read cannot leave a
        // half-filled buffer passing for the old block.
        dir->cached = -1;
        if (readBlock(block, dir->block) < 0)
            return nullptr;
        dir->cached = block;
    }
    // The pointer leads into the cache and holds only until an entry of another block is asked
    // for. Entry 20 is at byte 64 of block 11.
    return dir->block + (e % kEntriesPerBlock) * kEntryBytes;
}

// The comparison form of a name: at most 6 characters, cut at the first space, upper case.
void nameKey(const char* name, size_t length, char key[kNameLength + 1])
{
    size_t n = 0;
    while (n < length && n < (size_t)kNameLength && name[n] && name[n] != ' ') {
        key[n] = (char)toupper((unsigned char)name[n]);
        n++;
    }
    key[n] = 0;
}

bool entryInUse(const uint8_t* entry, int type)
{
    // The type is compared as a signed 16-bit value, so the 0x9B00 of the system files is negative
    // and never matches a design type, 3 or 4.
    return entry[kStatus] == kInUse && (int16_t)mbytesGet16(entry + kType) == type;
}

bool entryNamed(const uint8_t* entry, const char* key)
{
    char own[kNameLength + 1];
    // The name field has no terminator; the length passed keeps nameKey inside its six bytes. A
    // field padded with spaces gives the same key as the bare name.
    nameKey((const char*)entry + kName, kNameLength, own);
    return strcmp(own, key) == 0;
}

// The first entry from 3 on in use for the type with the name, -1 for none, -2 when the
// directory cannot be read.
int findEntry(Directory* dir, const char* key, int type)
{
    for (int e = kFirstDesignEntry; e < kEntries; e++) {
        const uint8_t* entry = dirEntry(dir, e);
        if (!entry)
            return -2;
        if (entryInUse(entry, type) && entryNamed(entry, key))
            return e;
    }
    return -1;
}

bool mapUsed(const uint8_t* map, int block)
{
    return (map[block / 8] >> (block % 8)) & 1;
}

void mapMark(uint8_t* map, int block)
{
    map[block / 8] |= (uint8_t)(1 << (block % 8));
    // The whole byte is copied, so the second map follows the first for all eight blocks of that
    // byte. Block 21 is bit 5 of bytes 2 and 102.
    map[kMapBytes + block / 8] = map[block / 8];
}

// The first block of the first run of `need` free blocks, or -1.
int freeRun(const uint8_t* map, long need)
{
    long run = 0;
    for (int b = 0; b < kBlocks; b++) {
        // A used block starts the count again. With need 3 and blocks 24 to 26 free, the run
        // reaches 3 at b = 26 and the result is 26 - 3 + 1 = 24.
        run = mapUsed(map, b) ? 0 : run + 1;
        if (run >= need)
            return b - (int)need + 1;
    }
    return -1;
}

// Index block k of a file of `dataBlocks` data blocks whose run starts at `start`.
void buildIndex(uint8_t* block, int start, long dataBlocks, long k)
{
    memset(block, 0, kBlockBytes);
    // Groups of 127 blocks lie one after another, so the links are plain arithmetic, with 0 at
    // either end of the chain. For start 24 and 200 data blocks, index block 0 is block 24, lists
    // 25 to 150 and links to 151; index block 1 is block 151, links back to 24 and lists 152 to
    // 225.
    mbytesPut16(block + kPrevious, k == 0 ? 0 : start + kGroup * (k - 1));
    mbytesPut16(block + kNext, dataBlocks > kPerIndex * (k + 1) ? start + kGroup * (k + 1) : 0);
    const long first = start + kGroup * k + 1;
    long count = dataBlocks - kPerIndex * k;
    if (count > kPerIndex)
        count = kPerIndex;
    for (long i = 0; i < count; i++)
        mbytesPut16(block + kNumbers + 2 * i, first + i);
}

// Writes the machine file onto the disk under the job's name and kind: the driver bracket, the
// capacity checks (with another diskette when full), then data, map and entry.
int writeDesign(const char* file, const MachineJob* job)
{
    const int type = job->cndFlag ? 4 : 3;
    uint8_t entry[kEntryBytes] = {0};
    entry[kStatus] = kInUse;
    mdiskWorkPutName(entry + kName, job->machinePath, kNameLength);
    char key[kNameLength + 1];
    // Only the first six characters count, so "FLOWER1" and "FLOWER2" are the same name here.
    nameKey(job->machinePath, kNameLength, key);

    FILE* in = nullptr;
    long long size = 0;
    const int begun = mdiskWorkWriteBegin(kPreset, file, &in, &size);
    if (begun < 0)
        return begun;
    // A file of 1000 bytes takes 999 / 256 + 1 = 4 data blocks and one index block, so need is 5.
    // The entry stores 3 as the last index and 999 & 0xFF = 231, from which the reader gets 3 *
    // 256 + 232 = 1000. An empty file still takes one data block.
    const long long dataBlocks = size > 0 ? (size - 1) / kBlockBytes + 1 : 1;
    const long long need = dataBlocks + (dataBlocks - 1) / kPerIndex + 1;
    mbytesPut16(entry + kType, type);
    mbytesPut16(entry + kLastIndex, dataBlocks - 1);
    entry[kLastBytes] = (uint8_t)((size - 1) & 0xFF);

    // Capacities: the name, a free entry and a run of free blocks, on this diskette or another.
    uint8_t map[kBlockBytes];
    int slot = -1, start = -1;
    for (;;) {
        // Each diskette gets a new, empty cache; entries of the one before must not be looked up
        // on its successor. The name check, the slot and the map are all done again for the same
        // reason.
        Directory dir = {-1, {0}};
        // The type is part of the match, so a design and a CND element file may share a name.
        const int same = findEntry(&dir, key, type);
        if (same >= 0) {
            fclose(in);
            mdiskClose();
            mdiskMessageBox(MDISK_MSG_FILE_EXISTS, MDISK_MSG_NAME_ERROR,
                            MDISK_BOX_OK | MDISK_BOX_ICONWARNING);
            return -1;
        }
        slot = -1;
        // When findEntry could not read the directory (-2) the search is skipped and slot stays
        // -1, which ends the write below. Status bytes other than 0xAC count as free.
        for (int e = kFirstDesignEntry; same == -1 && e < kEntries && slot < 0; e++) {
            const uint8_t* at = dirEntry(&dir, e);
            if (!at)
                break;
            if (at[kStatus] != kInUse)
                slot = e;
        }
        if (slot < 0 || readBlock(kMapBlock, map) < 0) {
            fclose(in);
            return mdiskWorkEnd(false, -1, true);
        }
        // The size test comes first, so that the narrowing to long is done only for a need of at
        // most 800 blocks.
        start = need <= kBlocks ? freeRun(map, (long)need) : -1;
        if (start >= 0)
            break;
        if (mdiskWorkAskFull(kPreset) < 0) {
            fclose(in);
            return -1;
        }
    }
    // The first block is filled in last because it depends on the diskette finally chosen.
    mbytesPut16(entry + kFirstBlock, start);

    // The data: index blocks and the file's blocks.
    mdiskProgressBegin((int)need, job->machinePath, MDISK_MSG_WRITING);
    uint8_t block[kBlockBytes];
    long long left = size;
    for (long i = 0; i < need; i++) {
        // The same grouping as in buildIndex: i = 0, 127, 254 and so on are index blocks, the 126
        // after each are data.
        if (i % kGroup == 0) {
            buildIndex(block, start, (long)dataBlocks, i / kGroup);
        } else {
            // The rest of a short last block goes to the disk as zeros. For an empty file want is
            // 0, which fread meets, and the whole block is zero.
            memset(block, 0, sizeof block);
            const size_t want = left < kBlockBytes ? (size_t)(left > 0 ? left : 0) : (size_t)kBlockBytes;
            if (fread(block, 1, want, in) != want) {
                fclose(in);
                return mdiskWorkEnd(true, -1, true);
            }
            left -= (long long)want;
        }
        if (writeBlock(start + (int)i, block) < 0) {
            fclose(in);
            return mdiskWorkEnd(true, -1, true);
        }
        if (mdiskProgressStep((int)i + 1) != 0) {
            fclose(in);
            return mdiskWorkEnd(true, -2, true);
        }
    }
    fclose(in);

    // Allocation, then the entry.
    for (long i = 0; i < need; i++)
        mapMark(map, start + (int)i);
    // The map goes out before the entry, so a design is listed only once its blocks are marked and
    // later writes cannot be given them. A failure or stop in the data loop happens before either,
    // and leaves the listing as it was.
    if (writeBlock(kMapBlock, map) < 0)
        return mdiskWorkEnd(true, -1, true);
    const int dirBlock = kDirBlock + slot / kEntriesPerBlock;
    // The directory block is read again because its other 15 entries have to be written back
    // unchanged. Slot 20 replaces bytes 64 to 79 of block 11.
    if (readBlock(dirBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    memcpy(block + (slot % kEntriesPerBlock) * kEntryBytes, entry, sizeof entry);
    if (writeBlock(dirBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}

// Gathers the design of the name and type from the disk into the work file.
void readDesign(MdiskGather* gather, const char* key, int type, const char* progressName)
{
    Directory dir = {-1, {0}};
    const int e = findEntry(&dir, key, type);
    // The entry's block is still cached from the search, so this does not read the disk again.
    const uint8_t* entry = e >= 0 ? dirEntry(&dir, e) : nullptr;
    if (!entry)
        return mdiskGatherFail(gather, -1, true);
    const int last = (int16_t)mbytesGet16(entry + kLastIndex);
    const int lastBytes = entry[kLastBytes] + 1;
    int index = (int16_t)mbytesGet16(entry + kFirstBlock);
    // A file longer than the disk cannot be there.
    if (last < 0 || last >= kBlocks)
        return mdiskGatherFail(gather, -1, true);
    mdiskProgressBegin(last + 1, progressName, MDISK_MSG_READING);
    gather->progress = true;
    uint8_t indexBlock[kBlockBytes], block[kBlockBytes];
    for (int i = 0; i <= last; i++) {
        // Every 126 data blocks the next index block is loaded and its own link is kept for the
        // group after it. At i = 126 the second one is read and its first number used. The loop is
        // bounded by last, below 800, so a chain that runs in a circle still ends.
        if (i % kPerIndex == 0) {
            if (readBlock(index, indexBlock) < 0)
                return mdiskGatherFail(gather, -1, true);
            index = (int16_t)mbytesGet16(indexBlock + kNext);
        }
        const int data = (int16_t)mbytesGet16(indexBlock + kNumbers + 2 * (i % kPerIndex));
        if (readBlock(data, block) < 0)
            return mdiskGatherFail(gather, -1, true);
        // Only the used part of the last block is passed on, which gives the file back its exact
        // length without the zero padding.
        mdiskGatherPut(gather, block, i == last ? (size_t)lastBytes : (size_t)kBlockBytes);
        if (gather->result != 0)
            return;
        if (mdiskProgressStep(i + 1) != 0)
            return mdiskGatherFail(gather, -2, true);
    }
}

} // namespace

int melcoDiskList(char** names, int variant, int limit)
{
    if (!names)
        return -1;
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -1, true);
    const int type = (variant ? 1 : 0) + 3;
    const int lastEntry = limit < kEntries - 1 ? limit : kEntries - 1;
    // The names are collected here and handed over only after the whole directory has been read,
    // so an error leaves the caller's buffers untouched. Each name copies 7 bytes, the terminator
    // included.
    char found[kEntries][kNameLength + 1];
    int count = 0;
    Directory dir = {-1, {0}};
    for (int e = kFirstDesignEntry; e <= lastEntry; e++) {
        const uint8_t* entry = dirEntry(&dir, e);
        if (!entry)
            return mdiskWorkEnd(false, -1, true);
        if (entryInUse(entry, type))
            mdiskWorkShownName(found[count++], entry + kName, kNameLength);
    }
    mdiskClose();
    for (int i = 0; i < count; i++)
        memcpy(names[i], found[i], sizeof found[i]);
    return count;
}

int melcoDiskRead(MachineJob* job)
{
    if (!job)
        return -1;
    const int variant = job->cndFlag ? 1 : 0;
    char name[kMachinePathMax];
    if (mpathSplit(job->streamPath, nullptr, 0, name, sizeof name, nullptr, 0) < 0)
        return -1;
    char key[kNameLength + 1];
    nameKey(name, strlen(name), key);
    MdiskGather gather;
    if (mdiskGatherBegin(&gather, name) < 0)
        return -3;
    // Both outcomes go on to mdiskGatherEnd, which gives the result to return.
    if (mdiskSetPreset(kPreset) != 0)
        mdiskGatherFail(&gather, -1, true);
    else
        readDesign(&gather, key, variant + 3, job->streamPath);
    const int result = mdiskGatherEnd(&gather, variant ? MCODEC_NONE : MCODEC_EXP, job);
    // A CND element file passes through no codec that could fill in its size, so the old values of
    // the job are cleared.
    if (result >= 0 && variant) {
        job->width = 0;
        job->height = 0;
    }
    return result;
}

int melcoDiskWrite(MachineJob* job)
{
    if (!job)
        return -1;
    // The name is changed in the job itself, and writeDesign then takes both the entry's name and
    // the progress text from it.
    mdiskWorkUpper(job->machinePath);
    // A CND element file is written as it is: the stream path with ".tap".
    if (job->cndFlag) {
        char file[kMachinePathMax + 8];
        return mcodecJobPath(file, sizeof file, job, ".tap") < 0 ? -1 : writeDesign(file, job);
    }
    // Other designs are converted to the EXP form, and writeDesign is handed over as the step that
    // puts the machine file on the disk.
    return mdiskWorkWrite(MCODEC_EXP, job, writeDesign);
}

int melcoDiskFormat()
{
    const int tracks = mdiskWorkFormat(kPreset, MDISK_MSG_FMT_MELCO, MDISK_MSG_FORMATTING_MELCO);
    if (tracks < 0)
        return tracks;
    uint8_t block[kBlockBytes];
    memset(block, 0, sizeof block);
    // The header holds 10 and 20 for the directory and the map, then 24, the first block the new
    // map leaves free, and 799, the last block.
    const int header[] = {kDirBlock, kMapBlock, 24, kBlocks - 1};
    for (int i = 0; i < 4; i++)
        mbytesPut16(block + 2 * i, header[i]);
    if (writeBlock(kHeaderBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);

    // The system files: the directory (blocks 10-19), the map (block 20) and the empty list of
    // bad blocks, with their index blocks 21, 22 and 23.
    struct SystemFile {
        const char* name;
        int lastIndex;
        int lastBytes;
        int index;
    };
    const SystemFile system[] = {{"M$DIR ", 9, 0xFF, 21}, {"M$MAP ", 0, 0xFF, 22}, {"M$BAD ", 0, 0x00, 23}};
    // The fill byte differs from the in-use mark 0xAC, so entries 3 to 15 of this block are free.
    memset(block, 0xE5, sizeof block);
    for (int e = 0; e < 3; e++) {
        uint8_t* entry = block + e * kEntryBytes;
        memset(entry, 0, kEntryBytes);
        entry[kStatus] = kInUse;
        memcpy(entry + kName, system[e].name, kNameLength);
        mbytesPut16(entry + kType, 0x9B00);
        mbytesPut16(entry + kLastIndex, system[e].lastIndex);
        entry[kLastBytes] = (uint8_t)system[e].lastBytes;
        mbytesPut16(entry + kFirstBlock, system[e].index);
    }
    if (writeBlock(kDirBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);

    memset(block, 0, sizeof block);
    // Blocks 0 to 23 cover the header, the directory, the map and the three index blocks. With
    // them marked, freeRun gives the first design on the new disk block 24.
    for (int b = 0; b < 24; b++)
        mapMark(block, b);
    if (writeBlock(kMapBlock, block) < 0)
        return mdiskWorkEnd(true, -1, true);

    // Index block 21 lists blocks 10 to 19; its links stay 0 because one index block is enough.
    memset(block, 0, sizeof block);
    for (int i = 0; i < kDirBlocks; i++)
        mbytesPut16(block + kNumbers + 2 * i, kDirBlock + i);
    if (writeBlock(21, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    memset(block, 0, sizeof block);
    mbytesPut16(block + kNumbers, kMapBlock);
    if (writeBlock(22, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    memset(block, 0, sizeof block);
    if (writeBlock(23, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}
