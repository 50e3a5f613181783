#include "machine/mdiskfdr.h"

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
constexpr int kTrackBytes = 4096;
constexpr uint8_t kFreeEntry = 0xFF;
constexpr uint16_t kNoCluster = 0xFFFF;
constexpr int kOffName = 1;
constexpr int kOffNumber = 9;
constexpr int kOffClusters = 12;
constexpr int kOffBytes = 28;
constexpr int kNameWidth = 8;

struct ClusterPlace {
    int cylinder;
    int head;
    int half;
};

// Where a cluster lies: the directory track and the track after it come first.
ClusterPlace clusterPlace(int cluster)
{
    int t = cluster < 4 ? 160 + cluster : cluster < 164 ? cluster - 4 : cluster;
    return {t / 4, (t / 2) % 2, t % 2};
}

int readCluster(int cluster, uint8_t* out)
{
    uint8_t track[kTrackBytes];
    ClusterPlace place = clusterPlace(cluster);
    if (mdiskReadTrack5(place.cylinder, place.head, track) < 0)
        return -1;
    memcpy(out, track + place.half * kFdrClusterBytes, kFdrClusterBytes);
    return 0;
}

// Puts `count` bytes at the start of the cluster; the rest of it keeps what it held.
int writeCluster(int cluster, const uint8_t* bytes, int count)
{
    uint8_t track[kTrackBytes];
    ClusterPlace place = clusterPlace(cluster);
    if (mdiskReadTrack5(place.cylinder, place.head, track) < 0)
        return -1;
    memcpy(track + place.half * kFdrClusterBytes, bytes, (size_t)count);
    return mdiskWriteTrack5(place.cylinder, place.head, track) < 0 ? -1 : 0;
}

int readDirectory(uint8_t* directory)
{
    return mdiskReadTrack5(kFdrDirCylinder, 0, directory) < 0 ? -1 : 0;
}

// The index of the first free entry, which ends the directory; kFdrEntries when none is free.
int directoryEnd(const uint8_t* directory)
{
    int end = 0;
    while (end < kFdrEntries && directory[end * kFdrEntryBytes] != kFreeEntry)
        end++;
    return end;
}

// The last cluster of an entry: the one before the first 0xFFFF of its list (the eighth when
// there is none), -1 for an empty list.
int lastCluster(const uint8_t* entry)
{
    int last = -1;
    for (int i = 0; i < kFdrClustersPerExtent; i++) {
        uint16_t cluster = mbytesGet16(entry + kOffClusters + 2 * i);
        if (cluster == kNoCluster)
            break;
        last = cluster;
    }
    return last;
}

int entryBytes(const uint8_t* entry)
{
    return (int16_t)mbytesGet16(entry + kOffBytes);
}

struct FdrDesign {
    int first;  // first cluster
    int last;   // last cluster
    long total; // bytes stored, the header included
};

// Finds the design of the name at the position among the first-extent entries. A design whose
// clusters lie outside the disk, or whose first extent holds less than its header, is not found.
// 0, or -1 when not found.
int findDesign(const uint8_t* directory, const char* name, int position, FdrDesign* design)
{
    const int end = directoryEnd(directory);
    int count = 0;
    for (int i = 0; i < end; i++) {
        const uint8_t* entry = directory + i * kFdrEntryBytes;
        if (entry[0] != 0 || count++ != position)
            continue;
        char shown[kNameWidth + 1];
        mdiskWorkShownName(shown, entry + kOffName, kNameWidth);
        if (strcasecmp(shown, name) != 0)
            return -1;
        design->first = mbytesGet16(entry + kOffClusters);
        design->last = lastCluster(entry);
        design->total = entryBytes(entry);
        if (design->total < kFdrHeaderBytes)
            return -1;
        for (int j = i + 1, extent = 1; j < end && directory[j * kFdrEntryBytes] == extent; j++, extent++) {
            design->last = lastCluster(directory + j * kFdrEntryBytes);
            design->total += entryBytes(directory + j * kFdrEntryBytes);
        }
        bool inside = design->first < kFdrClusters && design->last >= 0 && design->last < kFdrClusters;
        return inside ? 0 : -1;
    }
    return -1;
}

// "%02d" of the entry's running number plus 1, its first two characters into the entry.
void nextNumber(uint8_t* entry)
{
    int number = 0;
    for (int i = 1; i < 3 && entry[kOffNumber + i] >= '0' && entry[kOffNumber + i] <= '9'; i++)
        number = number * 10 + (entry[kOffNumber + i] - '0');
    char text[16];
    snprintf(text, sizeof text, "%02d", number + 1);
    memcpy(entry + kOffNumber + 1, text, 2);
}

// Copies the machine file onto the disk after the last design and appends its entries.
int writeDesign(const char* name, const MdiskWork* work)
{
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -1, true);
    const long long size = pathfileSize(work->file);
    if (size < 0)
        return mdiskWorkEnd(false, -1, false);
    const long long clusters = (size + kFdrHeaderBytes - 1) / kFdrClusterBytes + 1;
    const long long extents = (clusters - 1) / kFdrClustersPerExtent + 1;

    // Capacities first: nothing is written to a disk that cannot take the whole design.
    uint8_t directory[kTrackBytes];
    uint8_t previous[kFdrEntryBytes];
    int end = 0, start = 0;
    for (;;) {
        if (readDirectory(directory) < 0)
            return mdiskWorkEnd(false, -1, true);
        end = directoryEnd(directory);
        if (end == 0) {
            memset(previous, 0xFF, sizeof previous);
            mbytesPut16(previous + kOffClusters, 1);
            memcpy(previous + kOffNumber, "U00", 3);
        } else {
            memcpy(previous, directory + (end - 1) * kFdrEntryBytes, sizeof previous);
        }
        // A last cluster of 0 or none would put the design over the directory.
        const int last = lastCluster(previous);
        if (last < 1 || last >= kFdrClusters)
            return mdiskWorkEnd(false, -1, true);
        start = last + 1;
        if (kFdrClusters - start >= clusters && end + extents <= kFdrEntries)
            break;
        int next = mdiskWorkAskFull(kPreset);
        if (next < 0)
            return -1;
    }

    std::vector<uint8_t> data;
    if (mdiskWorkLoad(work, size, &data) < 0)
        return mdiskWorkEnd(false, -1, false);

    // The data: the header and the file's first bytes in the first cluster, then 2048 bytes a
    // cluster.
    uint8_t cluster[kFdrClusterBytes];
    memset(cluster, 0, kFdrHeaderBytes);
    memset(cluster, '0', 128);
    mbytesPut32(cluster + 140, size / 3);
    std::vector<int> extentBytes((size_t)extents, 0);
    mdiskProgressBegin((int)clusters, name, MDISK_MSG_WRITING);
    size_t taken = 0;
    for (int k = 0; k < clusters; k++) {
        const int offset = k == 0 ? kFdrHeaderBytes : 0;
        const size_t count = std::min(data.size() - taken, (size_t)(kFdrClusterBytes - offset));
        memcpy(cluster + offset, data.data() + taken, count);
        taken += count;
        if (writeCluster(start + k, cluster, offset + (int)count) < 0)
            return mdiskWorkEnd(true, -1, true);
        extentBytes[(size_t)(k / kFdrClustersPerExtent)] += offset + (int)count;
        if (k + 1 < clusters && mdiskProgressStep(k) != 0)
            return mdiskWorkEnd(true, -3, true);
    }

    // The directory last, all entries of the design in one write.
    if (readDirectory(directory) < 0)
        return mdiskWorkEnd(true, -1, true);
    uint8_t entry[kFdrEntryBytes];
    memcpy(entry, previous, sizeof entry);
    mdiskWorkPutName(entry + kOffName, name, kNameWidth);
    nextNumber(entry);
    for (int e = 0; e < extents; e++) {
        entry[0] = (uint8_t)e;
        for (int i = 0; i < kFdrClustersPerExtent; i++) {
            long long k = (long long)e * kFdrClustersPerExtent + i;
            mbytesPut16(entry + kOffClusters + 2 * i, k < clusters ? start + k : kNoCluster);
        }
        mbytesPut16(entry + kOffBytes, extentBytes[(size_t)e]);
        mbytesPut16(entry + kOffBytes + 2, 0);
        memcpy(directory + (end + e) * kFdrEntryBytes, entry, sizeof entry);
    }
    if (mdiskWriteTrack5(kFdrDirCylinder, 0, directory) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}

} // namespace

int fdrDiskList(char** names, int limit)
{
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -1, true);
    uint8_t directory[kTrackBytes];
    int count = 0;
    if (names && readDirectory(directory) == 0) {
        const int end = directoryEnd(directory);
        for (int i = 0; i < end && count < limit; i++) {
            const uint8_t* entry = directory + i * kFdrEntryBytes;
            if (entry[0] == 0)
                mdiskWorkShownName(names[count++], entry + kOffName, kNameWidth);
        }
    }
    return mdiskWorkEnd(false, count, false);
}

int fdrDiskRead(MachineJob* job)
{
    if (!job)
        return -1;
    const char* name = mpathName(job->streamPath);
    if (mdiskSetPreset(kPreset) != 0)
        return mdiskWorkEnd(false, -3, true);
    uint8_t directory[kTrackBytes];
    FdrDesign design;
    if (readDirectory(directory) < 0 || findDesign(directory, name, job->cndFlag, &design) < 0)
        return mdiskWorkEnd(false, -1, true);
    MdiskGather gather;
    if (mdiskGatherBegin(&gather, name) < 0)
        return mdiskWorkEnd(false, -2, false);

    // The first cluster holds the header and up to 1792 bytes of the file; the byte counts of
    // the entries decide how much of each cluster belongs to the file.
    uint8_t cluster[kFdrClusterBytes];
    long remainder = 0;
    if (readCluster(design.first, cluster) < 0) {
        mdiskGatherFail(&gather, -1, true);
    } else {
        const long n = std::min(design.total, (long)kFdrClusterBytes);
        mdiskGatherPut(&gather, cluster + kFdrHeaderBytes, (size_t)std::max(0L, n - kFdrHeaderBytes));
        remainder = std::max(0L, design.total - n);
    }
    if (gather.result == 0) {
        mdiskProgressBegin(design.last - design.first, job->streamPath, MDISK_MSG_READING);
        gather.progress = true;
    }
    for (int c = design.first + 1; gather.result == 0 && c <= design.last; c++) {
        if (readCluster(c, cluster) < 0) {
            mdiskGatherFail(&gather, -2, true);
            break;
        }
        const long count = std::min(remainder, (long)kFdrClusterBytes);
        mdiskGatherPut(&gather, cluster, (size_t)count);
        remainder -= count;
        if (mdiskProgressStep(c - design.first) != 0)
            mdiskGatherFail(&gather, -3, true);
    }
    return mdiskGatherEnd(&gather, MCODEC_FDR, job);
}

int fdrDiskWrite(MachineJob* job)
{
    if (!job)
        return -1;
    mdiskWorkUpper(job->machinePath);
    MdiskWork work;
    if (mdiskWorkNew(&work, job->machinePath) < 0)
        return -1;
    int result = -1;
    if (mdiskWorkFromStream(&work, MCODEC_FDR, job) >= 0)
        result = writeDesign(job->machinePath, &work);
    mdiskWorkRemove(&work);
    return result;
}

int fdrDiskFormat()
{
    int formatted = mdiskWorkFormat(kPreset, MDISK_MSG_FMT_FDR, MDISK_MSG_FORMATTING_FDR);
    if (formatted < 0)
        return formatted;
    // Every sector of the directory: free entries, the first of them marked 0x0F in byte 3.
    uint8_t directory[kTrackBytes];
    static const uint8_t first[8] = {0xFF, 0x00, 0x00, 0x0F, 0x00, 0xFF, 0xFF, 0xFF};
    static const uint8_t rest[8] = {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    for (int offset = 0; offset < kTrackBytes; offset += 8)
        memcpy(directory + offset, offset % 256 == 0 ? first : rest, 8);
    if (mdiskWriteTrack5(kFdrDirCylinder, 0, directory) < 0)
        return mdiskWorkEnd(true, -1, true);
    return mdiskWorkEnd(true, 0, false);
}
