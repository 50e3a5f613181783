// The older packed design file ("WVESK99_QDP"): outside, the header, the table, the full design
// summary and an optional preview picture that the summary reader shows without unpacking;
// inside, as the table's payload section, a whole older stitch file, compressed with zlib or
// stored as it is, followed by a 404-byte trailer, the whole scrambled by the keyed byte
// difference transform and preceded by its 32-bit key.
//
// oldFileUnpack writes the stitch file held in a packed file to a target path. Its work file
// lives in a private folder of its own, removed on every path, so no file of anyone else's is
// overwritten or deleted. Nothing of the file is trusted: the payload must lie inside the file,
// and the trailer's uncompressed length is believed only up to zlib's largest ratio over the
// compressed bytes and a fixed cap.
//
// State: the trailer of the last unpacking, valid until the next call. Files are reached by their
// program paths through the file layer. One thread.
#pragma once

#include <cstdint>

struct DesignRecord;
struct OldPreviewPicture;
struct OldProgress;

enum {
    kOldTrailerSize = 404,
    kOldTrailerAtMethod = 332,
    kOldTrailerAtLength = 336,
    kOldMethodStored = 0,
    kOldMethodZlib = 1,
};

// The largest stitch file that unpacking makes.
constexpr uint64_t kOldUnpackedMax = 256u << 20;

// The trailer: the design record's information block with the method and length words set.
struct OldPayloadTrailer {
    uint8_t bytes[kOldTrailerSize];
};

// Writes the stitch file packed in `packedPath` to `targetPath`. The module's trailer, or null
// when either path is empty, the file is not an accepted packed file, the payload does not lie
// inside it, is 408 bytes or fewer, names an unknown method or an implausible length, or when a
// file cannot be read or written. A failed unpacking leaves no work file behind.
const OldPayloadTrailer* oldFileUnpack(const char* packedPath, const char* targetPath);

// Makes a packed file at `targetPath` from the stitch file written from `design`: the design's
// summary, the preview picture (may be null) and the stitch file compressed and wrapped with the
// design's information block as trailer (its method and length words are set in the design).
// With `deleteSource` the stitch file is deleted once compressed, whatever the compression gave.
// The target is replaced only by a whole file. False on any failure.
bool oldFilePack(bool deleteSource, const char* stitchPath, const char* targetPath, DesignRecord* design,
                 const OldPreviewPicture* preview);

// Writes the design as a packed file: the stitch file is written in a private work folder and
// packed. `withoutBackground` leaves the background picture out. 0 written; the result of the
// stitch file writer when that failed; -101 when packing failed.
int oldFileSaveWrapped(DesignRecord* design, const char* targetPath, const OldPreviewPicture* preview,
                       bool withoutBackground, const OldProgress* progress);

// The trailer of a design: its information block as stored, field by field.
void oldFileTrailerFromDesign(const DesignRecord* design, OldPayloadTrailer* trailer);

// ---- Steps on whole files ----

// Undoes the transform of a payload file in place: the file then holds only the data, and the
// trailer is copied into the module's. Null when the file cannot be read or rewritten or holds
// 408 bytes or fewer.
const OldPayloadTrailer* oldFileUnwrapPayload(const char* path);
// Appends the trailer to the file's bytes, transforms them with a key chosen from them and puts
// the key in front. False when the file is empty or cannot be read or rewritten.
bool oldFileWrapPayload(const char* path, const OldPayloadTrailer* trailer);
// Decompresses the source into the target, which gets exactly the decompressed bytes. False for
// an empty source, an uncompressed length beyond 1032 times the source or the cap, or a zlib
// failure or empty output.
bool oldFileInflate(const char* source, const char* target, uint32_t uncompressedLength);
// Compresses the source into the target (zlib, default level). False for an empty source or a
// zlib failure.
bool oldFileDeflate(const char* source, const char* target);
// Copies the whole source into the target. False for an empty source or a short write.
bool oldFileCopyWhole(const char* source, const char* target);
// A non-zero key for the transform, taken from the data (a random one when that gives 0).
uint32_t oldFileChooseKey(const uint8_t* data, long length);
