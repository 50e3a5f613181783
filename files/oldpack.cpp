// The older packed design file: unpacking, and the payload steps of packing.
#include "files/oldpack.h"

#include "engine/records/design.h"
#include "engine/records/fileutil.h"
#include "files/oldbody.h"
#include "files/oldfile.h"
#include "library/bytediff.h"
#include "machine/mbytes.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"
#include "platform/random15.h"
#include "platform/tempfile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// One slot shared by the process: oldFileUnwrapPayload fills it, and both it and oldFileUnpack
// return its address. The next unwrap overwrites it, so a caller that needs the trailer for longer
// must copy it.
OldPayloadTrailer gTrailer;

// zlib's largest expansion of deflated data.
const uint64_t kInflateRatio = 1032;

// Owns the malloc'd block that fileReadAll hands over, so every early return below frees it. Pass
// it by reference: a copy would free the same block twice.
struct Buffer {
    char* data = nullptr;
    long size = 0;
    ~Buffer() { std::free(data); }
};

// The payload section of a packed file, read whole into memory; null on any fault.
uint8_t* readPayload(const char* path, uint32_t* length)
{
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return nullptr;
    uint8_t header[kOldHeaderSize], table[kOldTableSize];
    uint8_t* payload = nullptr;
    // The order matters: the table is read from where the header ended, and only once the tag and
    // version have been accepted.
    bool ok = fread(header, 1, kOldHeaderSize, file) == kOldHeaderSize && oldFileHeaderAccepted(header) &&
              oldFileIsPacked(header) && fread(table, 1, kOldTableSize, file) == kOldTableSize;
    uint64_t fileSize = 0;
    // The end position gives the file size that both section checks below measure against. If the
    // seek fails the size stays 0, and the payload check then refuses the file.
    if (ok && fseeko(file, 0, SEEK_END) == 0) {
        const off_t end = ftello(file);
        ok = end >= 0;
        fileSize = static_cast<uint64_t>(end);
    }
    const OldSection data = oldFileSection(table, kOldSectionPayload);
    const OldSection summary = oldFileSection(table, kOldSectionSummary);
    // The summary, when present, must be readable in its layout.
    if (ok && summary.size != 0)
        ok = uint64_t(summary.offset) + oldSummaryLength(header) <= fileSize;
    // The sum is made in 64 bits because offset and size are both 32-bit file values: 0xFFFFFFF0 +
    // 0x20 would wrap to 0x10 and seem to lie inside the file. Checking before malloc also keeps
    // the allocation no larger than the file.
    ok = ok && data.size >= 1 && uint64_t(data.offset) + data.size <= fileSize;
    if (ok)
        payload = static_cast<uint8_t*>(std::malloc(data.size));
    if (payload && (fseeko(file, static_cast<off_t>(data.offset), SEEK_SET) != 0 ||
                    fread(payload, 1, data.size, file) != data.size)) {
        std::free(payload);
        payload = nullptr;
    }
    fclose(file);
    *length = payload ? data.size : 0;
    return payload;
}

// Runs a zlib whole-buffer call (uncompress or compress) from the source's bytes into an output of
// `capacity` bytes and writes exactly the output to the target; a zlib failure or an empty output
// is a failure.
bool zlibToFile(const Buffer& in, uint64_t capacity, const char* target,
                int (*run)(Bytef*, uLongf*, const Bytef*, uLong))
{
    // zlib takes the capacity in through this variable and leaves the number of bytes produced in
    // it, which is the length written to the target.
    uLongf outLength = static_cast<uLongf>(capacity);
    Bytef* out = static_cast<Bytef*>(std::malloc(capacity));
    if (!out)
        return false;
    bool ok =
        run(out, &outLength, reinterpret_cast<const Bytef*>(in.data), static_cast<uLong>(in.size)) == Z_OK &&
        outLength > 0;
    ok = ok && fileWriteAll(target, out, static_cast<long>(outLength)) == 0;
    std::free(out);
    return ok;
}

} // namespace

// The key is stored in front of the payload, so unwrapping never recomputes it and this mix may
// change without affecting existing files. Length 2 with bytes 1 and 2 gives 2 * 31 + 1 = 63, then
// 63 * 31 + 2 = 1955; overflow simply wraps.
uint32_t oldFileChooseKey(const uint8_t* data, long length)
{
    // A running mix of the bytes; the key only has to be non-zero.
    uint32_t key = static_cast<uint32_t>(length);
    for (long i = 0; data && i < length; ++i)
        key = key * 31u + data[i];
    // The mix can come out as zero, for instance with length 0. Two 15-bit draws then make a
    // 30-bit key, repeated until it is non-zero.
    while (key == 0)
        key = static_cast<uint32_t>(random15Next()) << 15 | static_cast<uint32_t>(random15Next());
    return key;
}

// Turns the wrapped file at `path` into its bare data, in place. The layout is a 4-byte key, then
// the data and the trailer encoded together; a file without at least one data byte is refused. The
// data may still be compressed afterwards, as the trailer's method tells.
const OldPayloadTrailer* oldFileUnwrapPayload(const char* path)
{
    Buffer file;
    if (fileReadAll(path, &file.data, &file.size) != 0 || file.size <= 4 + kOldTrailerSize)
        return nullptr;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(file.data);
    const uint32_t key = mbytesGet32(bytes);
    // Data and trailer were encoded as one run, so the whole run is decoded before the trailer can
    // be cut off its end.
    byteDiffDecode(bytes + 4, file.size - 4, key);
    const long dataLength = file.size - 4 - kOldTrailerSize;
    std::memcpy(gTrailer.bytes, bytes + 4 + dataLength, kOldTrailerSize);
    if (fileWriteAll(path, bytes + 4, dataLength) != 0)
        return nullptr;
    return &gTrailer;
}

// The reverse of oldFileUnwrapPayload, also in place: the file grows by the 4 key bytes and the
// trailer.
bool oldFileWrapPayload(const char* path, const OldPayloadTrailer* trailer)
{
    Buffer file;
    if (!trailer || fileReadAll(path, &file.data, &file.size) != 0 || file.size < 1)
        return false;
    const long total = 4 + file.size + kOldTrailerSize;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(total)));
    if (!out)
        return false;
    const uint32_t key = oldFileChooseKey(reinterpret_cast<uint8_t*>(file.data), file.size);
    mbytesPut32(out, key);
    std::memcpy(out + 4, file.data, static_cast<size_t>(file.size));
    std::memcpy(out + 4 + file.size, trailer->bytes, kOldTrailerSize);
    // Encoding starts after the key, which must stay readable because the decoder takes it from
    // the first four bytes.
    byteDiffEncode(out + 4, total - 4, key);
    const bool written = fileWriteAll(path, out, total) == 0;
    std::free(out);
    return written;
}

bool oldFileInflate(const char* source, const char* target, uint32_t uncompressedLength)
{
    Buffer in;
    if (fileReadAll(source, &in.data, &in.size) != 0 || in.size < 1)
        return false;
    const uint64_t compressed = static_cast<uint64_t>(in.size);
    // The length comes from the trailer, so it is bounded before it sizes an allocation: 10
    // compressed bytes can claim at most 10320.
    if (uncompressedLength > kInflateRatio * compressed || uncompressedLength > kOldUnpackedMax)
        return false;
    // The stated length only sets the room; what zlib really produces is written. With 1000
    // compressed bytes the room is at least 1036, so a stated 500 gives 1036 and a stated 5000
    // gives 5000. Output that does not fit makes uncompress fail.
    return zlibToFile(in, std::max<uint64_t>(uncompressedLength, compressed * 102 / 100 + 16), target,
                      uncompress);
}

bool oldFileDeflate(const char* source, const char* target)
{
    Buffer in;
    if (fileReadAll(source, &in.data, &in.size) != 0 || in.size < 1)
        return false;
    // compressBound is the worst case for this input, so data that does not shrink still fits.
    return zlibToFile(in, compressBound(static_cast<uLong>(in.size)), target, compress);
}

bool oldFileCopyWhole(const char* source, const char* target)
{
    Buffer in;
    return fileReadAll(source, &in.data, &in.size) == 0 && in.size >= 1 &&
           fileWriteAll(target, in.data, in.size) == 0;
}

// The payload goes to a work file, is unwrapped there, and is then copied or inflated to the
// target as the trailer's method says. An unknown method fails. The result points to the shared
// trailer.
const OldPayloadTrailer* oldFileUnpack(const char* packedPath, const char* targetPath)
{
    if (!packedPath || !packedPath[0] || !targetPath || !targetPath[0])
        return nullptr;
    uint32_t length = 0;
    uint8_t* payload = readPayload(packedPath, &length);
    if (!payload)
        return nullptr;
    // The work file lives in a folder of its own, so no one else's file is touched.
    char folder[kFilePathMax], work[kFilePathMax];
    bool ok = tempfileFolderNew(folder, sizeof folder, "zuvo-unpack-") == 0;
    // Kept apart from `ok`, which later steps may clear, so the folder is removed after a failure
    // too.
    const bool madeFolder = ok;
    ok = ok && mpathJoin(work, sizeof work, folder, "payload", ".tmp") == 0 &&
         fileWriteAll(work, payload, static_cast<long>(length)) == 0;
    std::free(payload);
    const OldPayloadTrailer* trailer = ok ? oldFileUnwrapPayload(work) : nullptr;
    if (trailer) {
        const uint32_t method = mbytesGet32(trailer->bytes + kOldTrailerAtMethod);
        const uint32_t unpacked = mbytesGet32(trailer->bytes + kOldTrailerAtLength);
        if (method == kOldMethodStored)
            ok = oldFileCopyWhole(work, targetPath);
        else if (method == kOldMethodZlib)
            ok = oldFileInflate(work, targetPath, unpacked);
        else
            ok = false;
    }
    if (madeFolder)
        tempfileFolderRemove(folder);
    return ok && trailer ? trailer : nullptr;
}

// Lays the design's extra information out at the trailer's fixed offsets. Table entry i goes to 76
// + 4 * i, so the last one fills bytes 328 to 331.
void oldFileTrailerFromDesign(const DesignRecord* design, OldPayloadTrailer* trailer)
{
    const DesignExtInfo info = design->extInfo;
    uint8_t* t = trailer->bytes;
    std::memset(t, 0, kOldTrailerSize);
    mbytesPut32(t, info.value1);
    mbytesPut32(t + 4, info.value2);
    std::memcpy(t + 8, info.text1, sizeof info.text1);
    mbytesPut32(t + 72, info.value3);
    for (int i = 0; i < 64; ++i)
        mbytesPut32(t + 76 + 4 * i, info.table[i]);
    mbytesPut32(t + kOldTrailerAtMethod, info.value4);
    mbytesPut32(t + kOldTrailerAtLength, info.value5);
    std::memcpy(t + 340, info.text2, sizeof info.text2);
}

bool oldFilePack(bool deleteSource, const char* stitchPath, const char* targetPath, DesignRecord* design,
                 const OldPreviewPicture* preview)
{
    if (!stitchPath || !stitchPath[0] || !targetPath || !targetPath[0] || !design)
        return false;
    const long long length = pathfileSize(stitchPath);
    if (length < 1 || length > static_cast<long long>(kOldUnpackedMax))
        return false;
    // These two must be set before the trailer is built from them, as unpacking relies on them.
    // They stay changed in the caller's design, even when packing fails later.
    design->extInfo.value4 = kOldMethodZlib;
    design->extInfo.value5 = static_cast<int32_t>(length);
    OldPayloadTrailer trailer;
    oldFileTrailerFromDesign(design, &trailer);
    char folder[kFilePathMax], work[kFilePathMax];
    if (tempfileFolderNew(folder, sizeof folder, "zuvo-pack-") != 0)
        return false;
    bool ok =
        mpathJoin(work, sizeof work, folder, "payload", ".tmp") == 0 && oldFileDeflate(stitchPath, work);
    // The source goes once the deflate step has run, whatever its result; the returns above leave
    // it in place.
    if (deleteSource)
        pathfileRemove(stitchPath);
    Buffer payload;
    ok = ok && oldFileWrapPayload(work, &trailer) && fileReadAll(work, &payload.data, &payload.size) == 0;
    tempfileFolderRemove(folder);
    if (!ok)
        return false;
    // The first call only measures, so the offsets can be fixed before allocation. The summary
    // starts at 128 + 512 = 640 and the preview at 640 + 9576 = 10216, which is where the payload
    // starts when there is no preview.
    const uint64_t previewLength = oldFilePreviewBytes(preview, nullptr);
    const uint64_t summaryAt = kOldHeaderSize + kOldTableSize;
    const uint64_t previewAt = summaryAt + kOldSummaryFull;
    const uint64_t payloadAt = previewAt + previewLength;
    const uint64_t total = payloadAt + static_cast<uint64_t>(payload.size);
    // Zeroed memory matters: table pairs not written below read as size 0, meaning no such
    // section.
    uint8_t* bytes = static_cast<uint8_t*>(std::calloc(total, 1));
    if (!bytes)
        return false;
    oldFileMakeHeader(bytes, kOldKindPacked);
    uint8_t* table = bytes + kOldTableAt;
    // A pair takes 8 bytes, size first and offset 4 bytes later, so the payload's pair 7 starts at
    // table byte 56.
    mbytesPut32(table + 8 * kOldSectionSummary, kOldSummaryFull);
    mbytesPut32(table + 8 * kOldSectionSummary + 4, static_cast<int64_t>(summaryAt));
    oldSummaryBuild(design, bytes + summaryAt);
    if (previewLength > 0) {
        mbytesPut32(table + 8 * kOldSectionPreview, static_cast<int64_t>(previewLength));
        mbytesPut32(table + 8 * kOldSectionPreview + 4, static_cast<int64_t>(previewAt));
        oldFilePreviewBytes(preview, bytes + previewAt);
    }
    mbytesPut32(table + 8 * kOldSectionPayload, payload.size);
    mbytesPut32(table + 8 * kOldSectionPayload + 4, static_cast<int64_t>(payloadAt));
    std::memcpy(bytes + payloadAt, payload.data, static_cast<size_t>(payload.size));
    ok = fileWriteAll(targetPath, bytes, static_cast<long>(total)) == 0;
    std::free(bytes);
    return ok;
}

int oldFileSaveWrapped(DesignRecord* design, const char* targetPath, const OldPreviewPicture* preview,
                       bool withoutBackground, const OldProgress* progress)
{
    char folder[kFilePathMax], work[kFilePathMax];
    const bool haveFolder = tempfileFolderNew(folder, sizeof folder, "zuvo-save-") == 0;
    // Without a work path the writer still gets an empty one and its error is returned; should it
    // return 0, oldFilePack refuses the empty path and the result is -101.
    if (!haveFolder || mpathJoin(work, sizeof work, folder, "design", ".sti") != 0)
        work[0] = 0;
    // The background is hidden from the writer for the call and given back afterwards.
    uint8_t* image = design ? design->image : nullptr;
    if (design && withoutBackground)
        design->image = nullptr;
    int result = oldFileWriteDesign(work, design, preview, progress);
    // Restored before the result is looked at, so the design gets its image back on failure as
    // well.
    if (design)
        design->image = image;
    // The writer's own codes pass through unchanged; -101 stands for a failure in packing. The
    // unpacked work file is deleted along the way.
    if (result == 0 && !oldFilePack(true, work, targetPath, design, preview))
        result = -101;
    if (haveFolder)
        tempfileFolderRemove(folder);
    return result;
}
