// Windows metafiles as pictures, the parts that need no window: the 22-byte header of a placeable
// Windows metafile and its checksum, telling the three metafile forms apart by their signatures,
// the bounds checks that come before a placeable metafile is converted, the arithmetic that fits
// a picture into an area, and the small cache of named metafiles.
//
// The cache holds 8 slots of {used, use count, metafile, name}; the metafiles are opaque handles
// made and deleted by the caller's loader (the script toolkit gives one for the metafile images of
// its scripts, library/toolkit/win32/scriptimage.h).
// A slot owns its metafile: an evicted slot's metafile is released through the loader, and
// emfCacheEmpty releases them all. Module-wide state, one thread.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The placeable header: the Windows metafile follows it.
struct WmfPlaceableHeader {
    uint32_t magic;  // kWmfPlaceableMagic
    uint16_t handle; // 0
    int16_t left, top, right, bottom;
    uint16_t unitsPerInch;
    uint32_t reserved; // 0
    uint16_t checksum; // XOR of the ten 16-bit words before it
};
#pragma pack(pop)
static_assert(sizeof(WmfPlaceableHeader) == 22, "the placeable header is 22 bytes");

enum : uint32_t {
    kWmfPlaceableMagic = 0x9AC6CDD7,
    kEmfSignature = 0x464D4520, // " EMF" at byte 40 of an enhanced metafile
};

// The three forms of metafile data.
enum EmfForm : int32_t {
    kEmfFormNone = 0,      // no data
    kEmfFormEnhanced = 1,  // the signature at byte 40 (44 bytes at least)
    kEmfFormPlaceable = 2, // the placeable magic in the first four bytes
    kEmfFormPlain = 3,     // anything else: a plain Windows metafile
};

// The XOR of the first ten 16-bit words (little-endian) of a 22-byte header.
uint16_t wmfPlaceableChecksum(const uint8_t* header);
// Which form the data are; the signatures count only where the data reach them.
EmfForm emfFormOf(const uint8_t* bytes, size_t size);
// The length of an enhanced metafile's data: its header's byte count (at byte 48) when that is at
// least the 80-byte header and no more than size; 0 otherwise (also for another form).
size_t emfEnhancedLength(const uint8_t* bytes, size_t size);
// The length of a plain Windows metafile's data: 2 * its size in words (the u32 at byte 6) when
// its 18-byte header fits and the words are there; 0 otherwise.
size_t wmfPlainLength(const uint8_t* bytes, size_t size);
// Checks a placeable metafile of size bytes: the header and the plain metafile's 18-byte header
// must fit, and so must the 2 * (its size in words) bytes it announces. 1 with the header and the
// plain metafile's bytes and size; 0 when the data are too short.
int32_t wmfPlaceableSplit(const uint8_t* bytes, size_t size, WmfPlaceableHeader* header, const uint8_t** wmf,
                          size_t* wmfSize);
// A placeable header for the box with its checksum.
WmfPlaceableHeader wmfPlaceableMake(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                    uint16_t unitsPerInch);

// An area rectangle (left, top, right, bottom).
struct EmfRect {
    int32_t left, top, right, bottom;
};
// Fits a picture of width0 x height0 pixels into the area (0, 0)-(right, bottom) less the margin:
// centred across when its width at the area's height is smaller than right, else at the bottom
// with the area's width. 1 with the rectangle; 0 for a picture of zero width or height.
int32_t emfFitRect(int32_t width0, int32_t height0, int32_t right, int32_t bottom, int32_t margin,
                   EmfRect* out);

// How the cache makes and deletes metafiles: load(script, name) gives a metafile or null.
struct EmfCacheLoader {
    void* (*load)(const void* script, const char* name);
    void (*release)(void* metafile);
};
enum : int32_t {
    kEmfCacheSlots = 8,
    kEmfCacheNameBytes = 128,
};
// The named metafile: a used slot with that name (case-insensitive) gains a use and gives its
// metafile; otherwise the first free slot, or when all are used the one with the fewest uses (the
// first among equals, its metafile released), takes the loaded metafile under the name (cut to
// 127 characters) with its use count as it was (0 for a fresh or emptied slot). Null when the
// loader gives nothing; the slot then stays free.
void* emfCacheGet(const void* script, const char* name, const EmfCacheLoader* loader);
// Releases every cached metafile and frees every slot.
void emfCacheEmpty(const EmfCacheLoader* loader);
