/*
 * Reads, writes and looks up files in the root folder of a FAT12 diskette, sector by sector. Each
 * public call turns the name into its 11-character form, and begin selects the preset and has
 * openVolume load the first FAT and the root folder into a Volume on the stack. The lookup, the
 * read or the write then works on that copy. A write changes the FAT and root only in memory until
 * the file's data is on the disk, then stores both. mdiskClose follows begin whether or not it
 * succeeded.
 */
#include "machine/mdiskfat.h"

#include "machine/mbytes.h"
#include "machine/mdisk.h"
#include "platform/pathfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

constexpr int kSectorBytes = 512;
constexpr int kEntryBytes = 32;
constexpr uint8_t kDeleted = 0xE5;
constexpr uint8_t kLabel = 0x08;
constexpr uint8_t kFolder = 0x10;
constexpr uint8_t kArchive = 0x20;

// One open FAT12 volume: its parameter block, the first FAT and the root folder in memory.
struct Volume {
    int sectorsPerCluster = 0;
    int reserved = 0;
    int fats = 0;
    int rootEntries = 0;
    int totalSectors = 0;
    int sectorsPerFat = 0;
    int rootStart = 0;
    int dataStart = 0;
    int clusters = 0; // data clusters, numbered from 2
    std::vector<uint8_t> fat;
    std::vector<uint8_t> root;
};

// A sector by its number on the disk (the absolute numbering of the disk layer).
int sectorIo(bool write, int sector, void* buffer)
{
    // Sectors count from 0 on the disk but from 1 within a track. With 18 sectors per track and 2
    // heads, sector 33 is cylinder 0, head 1, sector 16.
    const int spt = mdiskSectorsPerTrack(), heads = mdiskHeads();
    const int cylinder = sector / (spt * heads), head = sector / spt % heads, first = sector % spt + 1;
    return write ? mdiskWriteCount(cylinder, head, first, 1, buffer)
                 : mdiskReadCount(cylinder, head, first, 1, buffer);
}

bool readSectors(int first, int count, uint8_t* out)
{
    for (int i = 0; i < count; i++) {
        if (sectorIo(false, first + i, out + (size_t)i * kSectorBytes) < 0)
            return false;
    }
    return true;
}

// Stops at the first sector that fails; the sectors before it stay written.
bool writeSectors(int first, int count, uint8_t* data)
{
    for (int i = 0; i < count; i++) {
        if (sectorIo(true, first + i, data + (size_t)i * kSectorBytes) < 0)
            return false;
    }
    return true;
}

// Reads and checks the parameter block, the FAT and the root folder. MDISKFAT_OK or a code.
int openVolume(Volume* v)
{
    uint8_t boot[kSectorBytes];
    // An unreadable boot sector counts as not formatted, while a later failure to read the FAT or
    // root gives MDISKFAT_FAILED.
    if (!readSectors(0, 1, boot))
        return MDISKFAT_NOT_FORMATTED;
    const int diskSectors = mdiskCylinders() * mdiskHeads() * mdiskSectorsPerTrack();
    v->sectorsPerCluster = boot[13];
    v->reserved = mbytesGet16(boot + 14);
    v->fats = boot[16];
    v->rootEntries = mbytesGet16(boot + 17);
    v->totalSectors = mbytesGet16(boot + 19);
    v->sectorsPerFat = mbytesGet16(boot + 22);
    // These limits protect the arithmetic below: the cluster size cannot be zero, the root folder
    // fills whole sectors (16 entries each), and the volume is exactly as large as the geometry of
    // the selected preset.
    const bool sane = boot[510] == 0x55 && boot[511] == 0xAA && mbytesGet16(boot + 11) == kSectorBytes &&
                      (v->sectorsPerCluster == 1 || v->sectorsPerCluster == 2 || v->sectorsPerCluster == 4) &&
                      v->reserved >= 1 && v->fats >= 1 && v->fats <= 2 && v->rootEntries > 0 &&
                      v->rootEntries % (kSectorBytes / kEntryBytes) == 0 && v->totalSectors == diskSectors &&
                      v->sectorsPerFat >= 1 && v->sectorsPerFat <= 12;
    if (!sane)
        return MDISKFAT_NOT_FORMATTED;
    // The volume is laid out as reserved sectors, FAT copies, root folder, data. With 1 reserved
    // sector, 2 FATs of 9 sectors and 224 root entries, the root starts at sector 19 and the data
    // at 19 + 14 = 33.
    v->rootStart = v->reserved + v->fats * v->sectorsPerFat;
    v->dataStart = v->rootStart + v->rootEntries * kEntryBytes / kSectorBytes;
    if (v->dataStart >= v->totalSectors)
        return MDISKFAT_NOT_FORMATTED;
    // Sectors left over at the end that do not fill a cluster are not counted.
    v->clusters = (v->totalSectors - v->dataStart) / v->sectorsPerCluster;
    // FAT12 entries of every cluster must fit the FAT.
    if ((v->clusters + 2) * 3 / 2 + 1 > v->sectorsPerFat * kSectorBytes)
        return MDISKFAT_NOT_FORMATTED;
    // The check above lets fatGet and fatSet touch two bytes for any valid cluster without a
    // bounds test of their own. For 2847 clusters it asks for 2849 * 3 / 2 + 1 = 4274 bytes, and 9
    // sectors give 4608.
    v->fat.assign((size_t)v->sectorsPerFat * kSectorBytes, 0);
    v->root.assign((size_t)v->rootEntries * kEntryBytes, 0);
    if (!readSectors(v->reserved, v->sectorsPerFat, v->fat.data()) ||
        !readSectors(v->rootStart, v->rootEntries * kEntryBytes / kSectorBytes, v->root.data()))
        return MDISKFAT_FAILED;
    return MDISKFAT_OK;
}

// Two 12-bit entries share three bytes. Cluster 4 takes the low 12 bits of bytes 6 and 7, cluster
// 5 the high 12 bits of bytes 7 and 8. The cluster must be in range, which callers ensure first.
int fatGet(const Volume& v, int cluster)
{
    const size_t at = (size_t)cluster * 3 / 2;
    const int pair = v.fat[at] | v.fat[at + 1] << 8;
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

// Changes only the memory copy, and keeps the half byte that belongs to the neighbouring entry.
// Setting cluster 3 to 0x123 puts 3 in the high half of byte 4 and 0x12 in byte 5.
void fatSet(Volume* v, int cluster, int value)
{
    const size_t at = (size_t)cluster * 3 / 2;
    if (cluster & 1) {
        v->fat[at] = (uint8_t)((v->fat[at] & 0x0F) | (value << 4 & 0xF0));
        v->fat[at + 1] = (uint8_t)(value >> 4);
    } else {
        v->fat[at] = (uint8_t)value;
        v->fat[at + 1] = (uint8_t)((v->fat[at + 1] & 0xF0) | (value >> 8 & 0x0F));
    }
}

// Also serves as the end test of a chain: 0 (free) is below the range, and the 0xFFF that
// writeFile stores in a last cluster is above it for every volume openVolume accepts.
bool validCluster(const Volume& v, int cluster)
{
    return cluster >= 2 && cluster < v.clusters + 2;
}

// The entry of a file of the root folder, or -1.
int findEntry(const Volume& v, const char* shortName)
{
    for (int i = 0; i < v.rootEntries; i++) {
        const uint8_t* e = v.root.data() + (size_t)i * kEntryBytes;
        // A first byte of 0 marks this entry and those after it as unused, so the search can end
        // here.
        if (e[0] == 0)
            break;
        // The label bit also rules out long-name entries, whose attribute is 0x0F. The comparison
        // is exact, so shortName must be upper case and padded with spaces, as mdiskFatShortName
        // leaves it.
        if (e[0] != kDeleted && !(e[11] & (kLabel | kFolder)) && memcmp(e, shortName, 11) == 0)
            return i;
    }
    return -1;
}

// Frees the chain from `cluster` (bounded by the number of clusters, so a looped chain ends).
void freeChain(Volume* v, int cluster)
{
    for (int n = 0; validCluster(*v, cluster) && n < v->clusters; n++) {
        // The link has to be read before the entry is cleared, or the rest of the chain would be
        // lost.
        const int next = fatGet(*v, cluster);
        fatSet(v, cluster, 0);
        cluster = next;
    }
}

// Opens the bracket and the volume; the caller closes the bracket.
int begin(int preset, Volume* v)
{
    // Other presets are refused before the disk layer is asked for anything.
    if (preset != 0 && preset != 1)
        return MDISKFAT_FAILED;
    if (mdiskSetPreset(preset) != 0)
        return MDISKFAT_NOT_FORMATTED;
    return openVolume(v);
}

// DOS date and time of now.
void stampNow(uint8_t* entry)
{
    const time_t now = time(nullptr);
    struct tm t = {};
    if (const struct tm* local = localtime(&now))
        t = *local;
    const int year = t.tm_year + 1900 < 1980 ? 0 : t.tm_year + 1900 - 1980;
    // Seconds are stored in steps of two: 13:45:30 becomes 13 << 11 | 45 << 5 | 15 = 0x6DAF.
    mbytesPut16(entry + 22, t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    // Years count from 1980 in seven bits: 17 May 2024 becomes 44 << 9 | 5 << 5 | 17 = 0x58B1.
    mbytesPut16(entry + 24, (year & 0x7F) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

// The local file is read whole before the volume is changed, so its size is known when room is
// sought and a local read error cannot interrupt the disk writes.
int writeFile(Volume* v, const char* shortName, const char* source, const char* progressName)
{
    FILE* in = pathfileOpen(source, "rb");
    if (!in)
        return MDISKFAT_FAILED;
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, in)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    const bool readOk = !ferror(in);
    fclose(in);
    // The directory entry has only 32 bits for the size.
    if (!readOk || data.size() > 0xFFFFFFFFu)
        return MDISKFAT_FAILED;

    // The directory entry: the file's own when it exists (its clusters are freed), else a free one.
    int entry = findEntry(*v, shortName);
    if (entry >= 0) {
        const uint8_t* e = v->root.data() + (size_t)entry * kEntryBytes;
        // Freed before the search for room, so a replacement can reuse the old file's clusters,
        // even on a full disk.
        freeChain(v, mbytesGet16(e + 26));
    } else {
        // Taking the first free entry leaves no unused entry before a used one, which matters
        // because findEntry stops at the first unused entry.
        for (int i = 0; i < v->rootEntries && entry < 0; i++) {
            const uint8_t first = v->root[(size_t)i * kEntryBytes];
            if (first == 0 || first == kDeleted)
                entry = i;
        }
        if (entry < 0)
            return MDISKFAT_FULL;
    }
    const size_t clusterBytes = (size_t)v->sectorsPerCluster * kSectorBytes;
    // Rounds up: 1025 bytes in 512-byte clusters need 3, and an empty file needs none.
    const size_t needed = (data.size() + clusterBytes - 1) / clusterBytes;
    std::vector<int> chain;
    // Takes the lowest free clusters, which need not be adjacent; the FAT links join them.
    for (int c = 2; c < v->clusters + 2 && chain.size() < needed; c++) {
        if (fatGet(*v, c) == 0)
            chain.push_back(c);
    }
    // Up to here only the memory copy has changed, so a full disk is reported with nothing
    // written.
    if (chain.size() < needed)
        return MDISKFAT_FULL;

    // The size is kept before the padding, as the directory needs the true length while the disk
    // takes whole clusters.
    const size_t fileSize = data.size();
    data.resize(needed * clusterBytes, 0);
    mdiskProgressBegin((int)needed, progressName, MDISK_MSG_WRITING);
    for (size_t i = 0; i < needed; i++) {
        // Data clusters are numbered from 2, so cluster 2 lies at dataStart; with one sector per
        // cluster and data at 33, cluster 5 is sector 36.
        const int sector = v->dataStart + (chain[i] - 2) * v->sectorsPerCluster;
        if (!writeSectors(sector, v->sectorsPerCluster, data.data() + i * clusterBytes)) {
            mdiskProgressEnd();
            return MDISKFAT_FAILED;
        }
        // Each cluster points to the next one chosen and the last gets the end mark: for clusters
        // 2, 3 and 7 the entries become 3, 7 and 0xFFF.
        fatSet(v, chain[i], i + 1 < needed ? chain[i + 1] : 0xFFF);
        mdiskProgressStep((int)i + 1);
    }
    mdiskProgressEnd();

    uint8_t* e = v->root.data() + (size_t)entry * kEntryBytes;
    // Clears what an earlier file left in the entry; it must come before stampNow and the other
    // fields.
    memset(e, 0, kEntryBytes);
    memcpy(e, shortName, 11);
    e[11] = kArchive;
    stampNow(e);
    // An empty file owns no cluster and stores 0 as its first.
    mbytesPut16(e + 26, chain.empty() ? 0 : chain[0]);
    mbytesPut32(e + 28, (int64_t)fileSize);
    // Every FAT copy gets the same contents. The root folder follows last, so a new entry reaches
    // the disk only after its data and its chain.
    for (int copy = 0; copy < v->fats; copy++) {
        if (!writeSectors(v->reserved + copy * v->sectorsPerFat, v->sectorsPerFat, v->fat.data()))
            return MDISKFAT_FAILED;
    }
    return writeSectors(v->rootStart, v->rootEntries * kEntryBytes / kSectorBytes, v->root.data())
               ? MDISKFAT_OK
               : MDISKFAT_FAILED;
}

int readFile(const Volume& v, const char* shortName, const char* target)
{
    const int entry = findEntry(v, shortName);
    if (entry < 0)
        return MDISKFAT_NOT_FOUND;
    const uint8_t* e = v.root.data() + (size_t)entry * kEntryBytes;
    size_t left = mbytesGet32(e + 28);
    int cluster = mbytesGet16(e + 26);
    const size_t clusterBytes = (size_t)v.sectorsPerCluster * kSectorBytes;
    // A size larger than the whole data area is refused before the target is opened.
    if (left > (size_t)v.clusters * clusterBytes)
        return MDISKFAT_FAILED;
    FILE* out = pathfileOpen(target, "wb");
    if (!out)
        return MDISKFAT_FAILED;
    std::vector<uint8_t> buffer(clusterBytes);
    bool ok = true;
    // The size in the entry decides how much is read, not the end mark. An empty file skips the
    // loop and gives an empty target.
    for (int n = 0; ok && left > 0; n++) {
        // A chain that ends early, leaves the disk or loops is a damaged file.
        if (!validCluster(v, cluster) || n >= v.clusters ||
            !readSectors(v.dataStart + (cluster - 2) * v.sectorsPerCluster, v.sectorsPerCluster,
                         buffer.data())) {
            ok = false;
            break;
        }
        // The last cluster is cut to the size: 1300 bytes in 512-byte clusters are written as 512,
        // 512 and 276.
        const size_t take = left < clusterBytes ? left : clusterBytes;
        ok = fwrite(buffer.data(), 1, take, out) == take;
        left -= take;
        cluster = fatGet(v, cluster);
    }
    // Buffered output may fail only when it is flushed at the close, so the close counts towards
    // success.
    if (pathfileClose(out) != 0)
        ok = false;
    if (!ok) {
        // An incomplete copy is removed so that it cannot be taken for the file.
        pathfileRemove(target);
        return MDISKFAT_FAILED;
    }
    return MDISKFAT_OK;
}

} // namespace

int mdiskFatShortName(char out[12], const char* name)
{
    memset(out, ' ', 11);
    out[11] = 0;
    if (!name || !*name)
        return -1;
    // Only the last dot separates the extension; earlier ones become '_', so "a.b.c" gives "A_B"
    // with extension "C".
    const char* dot = strrchr(name, '.');
    const size_t baseLength = dot ? (size_t)(dot - name) : strlen(name);
    // Spaces are skipped without using up room in the field. Cutting makes different names equal:
    // "pattern01.dst" and "pattern02.dst" both become "PATTERN0DST" and mean the same directory
    // entry.
    auto put = [](char* field, size_t room, const char* from, size_t length) {
        for (size_t i = 0, k = 0; i < length && k < room; i++) {
            // isalnum and toupper need a value in the unsigned char range, which a plain char
            // above 127 may not be.
            const unsigned char c = (unsigned char)from[i];
            if (c == ' ')
                continue;
            field[k++] = (char)(isalnum(c) || strchr("!#$%&'()-@^_`{}~", c) ? toupper(c) : '_');
        }
    };
    put(out, 8, name, baseLength);
    if (dot)
        put(out + 8, 3, dot + 1, strlen(dot + 1));
    // A name with nothing before its dot, such as ".dst", is refused although its extension was
    // filled in.
    if (out[0] == ' ')
        return -1;
    return 0;
}

int mdiskFatExists(int preset, const char* name)
{
    char shortName[12];
    if (mdiskFatShortName(shortName, name) < 0)
        return MDISKFAT_FAILED;
    Volume v;
    int result = begin(preset, &v);
    // A found entry gives 1, not its index, because index 0 is a valid entry.
    if (result == MDISKFAT_OK)
        result = findEntry(v, shortName) >= 0 ? 1 : 0;
    mdiskClose();
    return result;
}

int mdiskFatWrite(int preset, const char* name, const char* source, const char* progressName)
{
    char shortName[12];
    // Arguments are checked before begin, so a bad name or a null source never reaches the drive
    // and needs no mdiskClose.
    if (mdiskFatShortName(shortName, name) < 0 || !source)
        return MDISKFAT_FAILED;
    Volume v;
    int result = begin(preset, &v);
    if (result == MDISKFAT_OK)
        result = writeFile(&v, shortName, source, progressName);
    mdiskClose();
    return result;
}

int mdiskFatRead(int preset, const char* name, const char* target)
{
    char shortName[12];
    if (mdiskFatShortName(shortName, name) < 0 || !target)
        return MDISKFAT_FAILED;
    Volume v;
    int result = begin(preset, &v);
    if (result == MDISKFAT_OK)
        result = readFile(v, shortName, target);
    // Closes the bracket after a failed begin too, and result keeps the code of the first failure.
    mdiskClose();
    return result;
}
