// The blocks that the design file embeds: the packed block (a 100-byte header with a checksum and
// two key bytes, then the data, scrambled), the text block (the two groups of short texts and the
// long comment of a design record behind a 90-byte table), the two keyed byte scramblers and the
// two header checksums.
//
// The fixed values of the key derivation and of both scramblers are ours; the block keys travel
// in each block's header, so any reader with the same scrambler reads our files. The values are
// pinned by tests: changing one makes every file written before unreadable.
//
// Blocks handed out are malloc'd and freed by the caller with free(). No module state besides
// the CRC table of files/crc.h.
#pragma once

#include "files/designdata.h"

#include <cstddef>
#include <cstdint>

enum {
    kDsgPackMagic = 0x9276,
    kDsgPackHeaderSize = 100,
    kDsgTextMagic = 0x4896,
    kDsgTextVersion = 0x0100,
    kDsgTextHeaderSize = 90,
    kDsgTextStrings = 13, // seven info texts, five note texts, the comment
};

// The two key bytes of a block of `length` data bytes packed at the given milliseconds of the
// clock (0..999); neither is 0.
void dsgDeriveBlockKeys(uint32_t length, uint32_t milliseconds, uint32_t* key1, uint32_t* key2);
// Scramble (or unscramble) `count` bytes in place under the two key values. The state advances by
// the stored byte, so each is the other's inverse.
void dsgScrambleBlock(uint8_t* bytes, size_t count, uint32_t key1, uint32_t key2);
void dsgUnscrambleBlock(uint8_t* bytes, size_t count, uint32_t key1, uint32_t key2);
// Scrambles a header field in place under the key of design files (autoSave 0) or of auto-save
// copies; applying it twice with the same flag restores the bytes.
void dsgScrambleHeaderField(uint8_t* bytes, size_t count, int autoSave);

// The standard CRC-32 of the bytes, and the sum of the unsigned bytes kept to 32 bits.
uint32_t dsgHeaderCrc(const void* bytes, size_t count);
uint32_t dsgByteSum(const void* bytes, size_t count);

// Packs `length` (> 0) data bytes into a new block of length + 100 bytes: header, scrambled data
// under keys derived from the length and the clock's milliseconds, CRC-32 over the whole block.
// *size is the block's size; with a null block address only the size is given. 1, or 0 for no
// data or no memory (*size 0).
int dsgPackBlock(const void* data, uint32_t length, uint8_t** block, uint32_t* size);
// As dsgPackBlock with the milliseconds given, so that a block can be made again byte for byte.
int dsgPackBlockAt(const void* data, uint32_t length, uint32_t milliseconds, uint8_t** block, uint32_t* size);
// Checks a packed block of `length` bytes and gives a new copy of its data, unscrambled. The
// checksum is tested as the file's version numbers say: the byte sum up to 7.10, none for 7.11,
// CRC-32 from 7.12. With a null data address the block is only checked. The outputs are cleared
// first; 1, or 0 for a bad block (the block's bytes are left as they were) or no memory.
int dsgUnpackBlock(const uint8_t* block, size_t length, uint8_t** data, uint32_t* dataLength, int major,
                   int minor);
// As dsgUnpackBlock for the block of `length` bytes at `offset` in `buffer`, its data restored into
// the front of the buffer itself (no copy is made; the bytes before the block and the block's own
// are overwritten). 1 with *dataLength, or 0 for a bad block (the buffer is left as it was).
int dsgUnpackBlockToFront(uint8_t* buffer, size_t offset, size_t length, uint32_t* dataLength, int major,
                          int minor);

// Builds the text block of the record: each text cut to 255 characters, the comment to 32766
// (the record's comment length is set to the count stored). Without memory for the comment the
// block is built without it. The new block with its size, or null.
uint8_t* dsgBuildTextBlock(DesignData* record, uint32_t* size);
// Fills the record's texts and comment from a text block: both groups and the comment are cleared
// first (the design name stays); entries that reach beyond the block are skipped. 0, or -1 for a
// block that is null, too short or not a text block.
int dsgParseTextBlock(DesignData* record, const uint8_t* block, size_t size);
