#include "machine/mdiskfmc.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskwork.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{

constexpr int kPreset = 2;
constexpr uint8_t kFill = 0xE5;
constexpr int kOffName = 1;
constexpr int kOffType = 9;
constexpr int kOffExtent = 12;
constexpr int kOffRecords = 15;
constexpr int kOffBlocks = 16;
constexpr int kNameWidth = 8;
constexpr int kCatalogueBytes = 0x480; // 36 records; the rest of the block holds 0xE5
constexpr int kExtentBytes = 16384;    // the bytes an extent number counts

int blockCylinder(int block)
{
    return (block + 4) / 2;
}

int readBlock(int block, uint8_t* buffer)
{
    return mdiskReadTrack3(blockCylinder(block), block % 2, buffer) < 0 ? -1 : 0;
}

// The buffer is left in the disk's physical order.
int writeBlock(int block, uint8_t* buffer)
{
    return mdiskWriteTrack3(blockCylinder(block), block % 2, buffer) < 0 ? -1 : 0;
}

const uint8_t* entryAt(const uint8_t* directory, int index)
{
    return directory + index * kFmcEntryBytes;
}

// The last block of an entry: its last non-zero block number, 0 when it has none.
int lastBlock(const uint8_t* entry)
{
    int last = 0;
    for (int i = 0; i < kFmcBlocksPerEntry; i++)
        if (entry[kOffBlocks + i] != 0)
            last = entry[kOffBlocks + i];
    return last;
}

struct FmcDesign {
    int first; // first block
    int last;  // last block
};

// Walks the designs of the directory in order: an entry in use starts a design and the entries in
// use after it with the same name belong to it. Calls `fn` with the first and the last entry of
// each design until it returns false.
template <typename Fn> void eachDesign(const uint8_t* directory, Fn fn)
{
    int i = 1;
    while (i < kFmcEntries) {
        const uint8_t* first = entryAt(directory, i);
        if (first[0] != 0) {
            i++;
            continue;
        }
        int j = i + 1;
        while (j < kFmcEntries && entryAt(directory, j)[0] == 0 &&
               memcmp(entryAt(directory, j) + kOffName, first + kOffName, kNameWidth) == 0)
            j++;
        if (!fn(first, entryAt(directory, j - 1)))
            return;
        i = j;
    }
}

// Finds the first design of the name; one whose blocks lie outside 2-159 is not found. 0 or -1.
int findDesign(const uint8_t* directory, const char* name, FmcDesign* design)
{
    int result = -1;
    eachDesign(directory, [&](const uint8_t* first, const uint8_t* last) {
        char shown[kNameWidth + 1];
        mdiskWorkShownName(shown, first + kOffName, kNameWidth);
        if (strcasecmp(shown, name) != 0)
            return true;
        design->first = first[kOffBlocks];
        design->last = lastBlock(last);
        bool inside = design->first >= kFmcFirstDataBlock && design->first <= kFmcLastBlock &&
                      design->last >= kFmcFirstDataBlock && design->last <= kFmcLastBlock;
        result = inside ? 0 : -1;
        return false;
    });
    return result;
}

// Names A01 to A36: three characters, 'A' and two digits.
bool goodName(const char* name)
{
    if (strlen(name) != 3 || name[0] != 'A' || name[1] < '0' || name[1] > '9' || name[2] < '0' ||
        name[2] > '9')
        return false;
    int number = (name[1] - '0') * 10 + (name[2] - '0');
    return number >= 1 && number <= kFmcSlots;
}

// The catalogue record of a slot (1-36).
int slotOffset(int slot)
{
    return kFmcSlot1Offset - kFmcEntryBytes * (slot - 1);
}

// The first slot whose record holds no design, kFmcSlots + 1 when every slot is taken.
int freeSlot(const uint8_t* catalogue)
{
    int slot = 1;
    while (slot <= kFmcSlots && memcmp(catalogue + slotOffset(slot) + 8, "FMC", 3) == 0)
        slot++;
    return slot;
}

// The 126-byte header of an FMC file: its record count in packed decimal digits, the extremes of
// its running moves, its needle changes and its catalogue slot.
void fillHeader(uint8_t* header, const std::vector<uint8_t>& file, int slot)
{
    memset(header, 0, kFmcHeaderBytes);
    const long records = (long)(file.size() / 3);
    char digits[24];
    int count = records > 0 ? snprintf(digits, sizeof digits, "%ld", records) : 0;
    count = std::min(count, 6);
    for (int i = 0; i < count; i++) {
        uint8_t* byte = header + 6 - i / 2;
        *byte |= (uint8_t)((digits[i] - '0') << (i % 2 == 0 ? 4 : 0));
    }
    header[7] = (uint8_t)count;
    long sum1 = 0, sum2 = 0, max1 = 0, min1 = 0, max2 = 0, min2 = 0;
    int needles = 0;
    for (long r = 0; r < records; r++) {
        const uint8_t* record = file.data() + 3 * r;
        const int function = record[0] & 0x9F;
        if (function == 0x80 || function == 0x81) {
            sum1 += (record[0] & 0x40) ? -record[1] : record[1];
            sum2 += (record[0] & 0x20) ? -record[2] : record[2];
            max1 = std::max(max1, sum1);
            min1 = std::min(min1, sum1);
            max2 = std::max(max2, sum2);
            min2 = std::min(min2, sum2);
        }
        if (function >= 0x88 && function <= 0x8F)
            needles++;
    }
    mbytesPut16(header + 8, max2);
    mbytesPut16(header + 10, min2);
    mbytesPut16(header + 12, max1);
    mbytesPut16(header + 14, min1);
    header[16] = (uint8_t)needles;
    char text[64];
    snprintf(text, sizeof text, "FMC %02d%18s", slot, "");
    memcpy(header + 32, text, 24);
}

// Copies the machine file onto the disk after the last design, then adds its entries and its
// catalogue record.
int writeDesign(const char* name, const MdiskWork* work)
{
    const long long size = pathfileSize(work->file);
    if (size < 0)
        return mdiskWorkEnd(false, -1, false);
    const long long units = (size + kFmcHeaderBytes - 1) / kFmcBlockBytes + 1;
    const long long entries = (units - 1) / kFmcBlocksPerEntry + 1;

    // Capacities first: blocks, directory entries and a catalogue slot.
    uint8_t directory[kFmcBlockBytes], catalogue[kFmcBlockBytes];
    int end = 0, first = 0, slot = 0;
    for (;;) {
        if (readBlock(0, directory) < 0)
            return mdiskWorkEnd(false, -1, true);
        // The directory ends after its last entry in use: a design that a machine deleted
        // leaves a free entry before later designs, and writing there would put the new
        // design's entries and blocks over theirs.
        end = kFmcEntries;
        while (end > 1 && entryAt(directory, end - 1)[0] != 0)
            end--;
        // A last block of 0 would put the design over the directory.
        const int last = lastBlock(entryAt(directory, end - 1));
        if (last < 1 || last > kFmcLastBlock)
            return mdiskWorkEnd(false, -1, true);
        if (readBlock(1, catalogue) < 0)
            return mdiskWorkEnd(false, -1, true);
        first = last + 1;
        slot = freeSlot(catalogue);
        if (kFmcLastWriteBlock + 1 - first >= units && end + entries <= kFmcEntries && slot <= kFmcSlots)
            break;
        if (mdiskWorkAskFull(kPreset) < 0)
            return -1;
    }

    std::vector<uint8_t> data;
    if (mdiskWorkLoad(work, size, &data) < 0)
        return mdiskWorkEnd(false, -1, false);

    // The data: the header and the file's first 3970 bytes in the first block, then 4096 bytes a
    // block, the end of the last one filled with 0xE5.
    uint8_t block[kFmcBlockBytes];
    memset(block, kFill, sizeof block);
    fillHeader(block, data, slot);
    mdiskProgressBegin((int)units, name, MDISK_MSG_WRITING);
    size_t taken = 0;
    for (int k = 1; k <= units; k++) {
        const int offset = k == 1 ? kFmcHeaderBytes : 0;
        const size_t count = std::min(data.size() - taken, (size_t)(kFmcBlockBytes - offset));
        memcpy(block + offset, data.data() + taken, count);
        taken += count;
        if (writeBlock(first + k - 1, block) < 0)
            return mdiskWorkEnd(true, -1, true);
        memset(block, kFill, sizeof block);
        if (mdiskProgressStep(k) != 0)
            return mdiskWorkEnd(true, -3, true);
    }

    // Then the directory and last the catalogue.
    if (readBlock(0, directory) < 0)
        return mdiskWorkEnd(true, -1, true);
    for (int e = 0; e < entries; e++) {
        uint8_t* entry = directory + (end + e) * kFmcEntryBytes;
        memset(entry, 0, kFmcEntryBytes);
        mdiskWorkPutName(entry + kOffName, name, kNameWidth);
        memcpy(entry + kOffType, "DAT", 3);
        const bool lastEntry = e == entries - 1;
        const long long extent = lastEntry ? (units - 1) / 4 : 3 + 4 * e;
        entry[kOffExtent] = (uint8_t)extent;
        entry[kOffRecords] =
            (uint8_t)(lastEntry ? ((size + kFmcHeaderBytes) - kExtentBytes * extent - 1) / 128 + 1 : 0x80);
        for (int i = 0; i < kFmcBlocksPerEntry; i++) {
            long long k = (long long)e * kFmcBlocksPerEntry + i;
            entry[kOffBlocks + i] = (uint8_t)(k < units ? first + k : 0);
        }
    }
    if (writeBlock(0, directory) < 0 || readBlock(1, catalogue) < 0)
        return mdiskWorkEnd(true, -1, true);
    char record[64];
    snprintf(record, sizeof record, "%-8.8sFMC %02d%18s", name, slot, "");
    memcpy(catalogue + slotOffset(slot), record, kFmcEntryBytes);
    if (writeBlock(1, catalogue) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}

} // namespace

int fmcDiskList(char** names, int limit)
{
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -1, true);
    uint8_t directory[kFmcBlockBytes];
    int count = 0;
    if (names && readBlock(0, directory) == 0) {
        eachDesign(directory, [&](const uint8_t* first, const uint8_t*) {
            if (count >= limit)
                return false;
            mdiskWorkShownName(names[count++], first + kOffName, kNameWidth);
            return true;
        });
    }
    return mdiskWorkEnd(false, count, false);
}

int fmcDiskRead(MachineJob* job)
{
    if (!job)
        return -1;
    const char* name = mpathName(job->streamPath);
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -3, true);
    uint8_t block[kFmcBlockBytes];
    FmcDesign design;
    if (readBlock(0, block) < 0 || findDesign(block, name, &design) < 0)
        return mdiskWorkEnd(false, -1, true);
    MdiskGather gather;
    if (mdiskGatherBegin(&gather, name) < 0)
        return mdiskWorkEnd(false, -2, false);

    // The first block after its header, then every further block whole: the codec ends at the
    // file's end record or at the 0xE5 filling.
    if (readBlock(design.first, block) < 0) {
        mdiskGatherFail(&gather, -2, true);
    } else {
        mdiskGatherPut(&gather, block + kFmcHeaderBytes, kFmcBlockBytes - kFmcHeaderBytes);
    }
    if (gather.result == 0) {
        mdiskProgressBegin(design.last - design.first, job->streamPath, MDISK_MSG_READING);
        gather.progress = true;
    }
    for (int b = design.first + 1; gather.result == 0 && b <= design.last; b++) {
        if (readBlock(b, block) < 0) {
            mdiskGatherFail(&gather, -2, true);
            break;
        }
        mdiskGatherPut(&gather, block, kFmcBlockBytes);
        if (mdiskProgressStep(b - design.first) != 0)
            mdiskGatherFail(&gather, -3, true);
    }
    return mdiskGatherEnd(&gather, MCODEC_FMC, job);
}

int fmcDiskWrite(MachineJob* job)
{
    if (!job)
        return -1;
    mdiskWorkUpper(job->machinePath);
    const char* name = job->machinePath;
    if (!goodName(name)) {
        mdiskMessageBox(MDISK_MSG_FMC_NAMES, MDISK_MSG_NAME_ERROR, MDISK_BOX_OK);
        return -1;
    }
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -1, true);
    uint8_t directory[kFmcBlockBytes];
    bool exists = false;
    if (readBlock(0, directory) == 0) {
        int listed = 0;
        eachDesign(directory, [&](const uint8_t* first, const uint8_t*) {
            char shown[kNameWidth + 1];
            mdiskWorkShownName(shown, first + kOffName, kNameWidth);
            exists = strcasecmp(shown, name) == 0;
            return !exists && ++listed < kFmcSlots;
        });
    }
    if (exists) {
        mdiskWorkEnd(false, -6, false);
        mdiskMessageBox(MDISK_MSG_FILE_EXISTS, MDISK_MSG_NAME_ERROR, MDISK_BOX_OK);
        return -6;
    }
    MdiskWork work;
    if (mdiskWorkNew(&work, name) < 0)
        return mdiskWorkEnd(false, -1, false);
    int result = mdiskWorkFromStream(&work, MCODEC_FMC, job) < 0 ? mdiskWorkEnd(false, -1, false)
                                                                 : writeDesign(name, &work);
    mdiskWorkRemove(&work);
    return result;
}

int fmcDiskFormat()
{
    int formatted = mdiskWorkFormat(kPreset, MDISK_MSG_FMT_FMC, MDISK_MSG_FORMATTING_FMC);
    if (formatted < 0)
        return formatted;
    // The directory: the catalogue file's entry, which owns block 1 with 9 records, and free
    // entries. The catalogue: 36 empty records.
    uint8_t block[kFmcBlockBytes];
    memset(block, kFill, sizeof block);
    memset(block, 0, kFmcEntryBytes);
    memcpy(block + kOffName, "FILE    DIR", 11);
    block[kOffRecords] = 9;
    block[kOffBlocks] = 1;
    if (writeBlock(0, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    memset(block, kFill, sizeof block);
    memset(block, ' ', kCatalogueBytes);
    if (writeBlock(1, block) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}
