// Fill pattern files.
#include "files/patternfile.h"

#include "engine/records/fileutil.h"
#include "files/crc.h"
#include "machine/mbytes.h"
#include "platform/pathfile.h"

#include <algorithm>
#include <cstring>

namespace
{

// The fields lie without padding: the name takes the 256 bytes from 30 to 285, and the checksum's
// four bytes from 294 end the header at 298. The doubles at 6, 14 and 22 are not aligned, which is
// why they go through the byte helpers and not through a struct laid over the data.
enum {
    kAtMagic = 0,
    kAtVersion = 2,
    kAtWidth = 6,
    kAtHeight = 14,
    kAtSpacing = 22,
    kAtName = 30,
    kAtOffset = 286,
    kAtSize = 290,
    kAtCrc = 294,
};

// Means "no checksum" in version 256 only; in version 257 this value is compared like any other.
const uint32_t kNoChecksum = 0xFFFFFFFFu;

// The CRC-32 of the first `length` bytes with the checksum field read as zero (when it lies within
// them).
uint32_t fileCrc(const uint8_t* data, uint64_t length)
{
    // The input is const, so the checksum field is blanked in a copy of the header; the rest is
    // summed where it lies.
    uint8_t head[kPatternFileHeader];
    const uint64_t headLength = std::min<uint64_t>(length, kPatternFileHeader);
    std::memcpy(head, data, headLength);
    // A length of 296 covers two bytes of the field, and only those two are zeroed.
    if (headLength > kAtCrc)
        std::memset(head + kAtCrc, 0, std::min<uint64_t>(4, headLength - kAtCrc));
    uint32_t crc = crcUpdate(0, head, headLength);
    return crcUpdate(crc, data + headLength, length - headLength);
}

} // namespace

int patternFileCheck(const uint8_t* data, size_t size, PatternFileHeader* header, const uint8_t** record,
                     uint32_t* recordSize)
{
    // A file of exactly 298 bytes is refused too. Past this line all fixed header offsets can be
    // read.
    if (!data || size <= kPatternFileHeader || mbytesGet16(data + kAtMagic) != kPatternFileMagic)
        return -1;
    const uint64_t offset = mbytesGet32(data + kAtOffset), length = mbytesGet32(data + kAtSize);
    // The checksum runs to this end as well, so bytes behind the record are neither summed nor
    // refused.
    const uint64_t end = offset + length;
    if (end > size)
        return -1;
    const uint32_t version = mbytesGet32(data + kAtVersion);
    if (version != kPatternFileVersion && version != kPatternFileVersionOld)
        return -1;
    const uint32_t stored = mbytesGet32(data + kAtCrc);
    const bool unchecked = version == kPatternFileVersionOld && stored == kNoChecksum;
    if (!unchecked && fileCrc(data, end) != stored)
        return -1;
    if (header) {
        header->width = mbytesGetDouble(data + kAtWidth);
        header->height = mbytesGetDouble(data + kAtHeight);
        header->spacing = mbytesGetDouble(data + kAtSpacing);
        const uint8_t* name = data + kAtName;
        size_t n = 0;
        // Stops at 255 at the latest, which leaves the last byte of the array for the terminator.
        while (n < kPatternNameMax && name[n])
            ++n;
        std::memcpy(header->name, name, n);
        header->name[n] = 0;
    }
    // Points into the caller's bytes and is valid only as long as they are.
    if (record)
        *record = data + offset;
    if (recordSize)
        *recordSize = static_cast<uint32_t>(length);
    return 0;
}

bool patternFileBuild(const uint8_t* record, uint32_t size, const PatternFileHeader& header,
                      std::vector<uint8_t>* out)
{
    if (!record || size == 0)
        return false;
    // The zero fill matters: it terminates and pads the name, and it leaves the checksum field
    // zero for the sum below.
    out->assign(static_cast<size_t>(kPatternFileHeader) + size, 0);
    uint8_t* b = out->data();
    std::memcpy(b + kPatternFileHeader, record, size);
    mbytesPut32(b + kAtOffset, kPatternFileHeader);
    mbytesPut32(b + kAtSize, size);
    mbytesPut16(b + kAtMagic, kPatternFileMagic);
    mbytesPut32(b + kAtVersion, kPatternFileVersion);
    mbytesPutDouble(b + kAtWidth, header.width);
    mbytesPutDouble(b + kAtHeight, header.height);
    mbytesPutDouble(b + kAtSpacing, header.spacing);
    const size_t n = strnlen(header.name, kPatternNameMax);
    std::memcpy(b + kAtName, header.name, n);
    // Has to come last, as it covers all the other fields. It is computed while its own field is
    // still zero, the state that fileCrc recreates when checking.
    mbytesPut32(b + kAtCrc, crcOfBuffer(b, out->size()));
    return true;
}

int patternFileLoad(const char* path, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    FILE* file = path && path[0] ? pathfileOpen(path, "rb") : nullptr;
    if (!file)
        return -1;
    bytes->resize(kPatternFileReadMax);
    // Shrinks the vector to the bytes really read. A record reaching past the read limit is then
    // refused by the end test in patternFileCheck.
    bytes->resize(fread(bytes->data(), 1, bytes->size(), file));
    fclose(file);
    if (bytes->size() <= kPatternFileHeader) {
        bytes->clear();
        return -1;
    }
    return 0;
}

int patternFileSave(const char* path, const std::vector<uint8_t>& bytes)
{
    if (!path || !path[0] || bytes.empty())
        return -1;
    return fileWriteAll(path, bytes.data(), static_cast<long>(bytes.size())) == 0 ? 0 : -1;
}
