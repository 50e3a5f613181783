// Library items: self-describing blocks stored as the data of library file entries. An item is
// a 14-byte header (tag "MTIL" or "DTIL", total length, format word, kind) followed by its
// payload. Font libraries hold one font header item (kind 1, in slot 1) and one glyph item
// (kind 2) per character code c in slot c + 1; emblem libraries hold object records (kind 3).
//
// Stored items are outside data: they are read through libItemDup, which copies an item only
// when its tag is valid and its total length lies between 14 and the bytes available (an
// entry's stored length). The other operations work on such copies or on items made here and
// trust their total length. Items are malloc'd blocks owned by the caller (libItemFree).
//
// Font header payload (220 bytes): u16 size 220 at 0, u32 version 10 at 2, bytes copied from an
// imported font file at 6-42, doubles at 43 cell width, 51 cell height, 59 metric A, 67 metric
// B, 75 metric C, 83 metric D (the metrics as fractions of the cell height), 128 flag bytes at 91
// (bit 0: the library holds a glyph for that code 0-127) and the font kind (1 or 2) at 219.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    kLibItemTagM = 0x4C49544Du, // "MTIL", the tag written
    kLibItemTagD = 0x4C495444u, // "DTIL", also accepted
    kLibItemHeaderSize = 14,
    kLibItemFormat = 10,
    kFontHeaderPayloadSize = 220,
    kFontHeaderAtWidth = 43,
    kFontHeaderAtHeight = 51,
    kFontHeaderAtMetricA = 59,
    kFontHeaderAtMetricB = 67,
    kFontHeaderAtMetricC = 75,
    kFontHeaderAtMetricD = 83,
    kFontHeaderAtFlags = 91,
    kFontHeaderFlagCount = 128,
    kFontHeaderAtKind = 219,
};

// Item kinds.
enum {
    LIB_ITEM_FONT_HEADER = 1,
    LIB_ITEM_GLYPH = 2,
    LIB_ITEM_OBJECT = 3,
};

#pragma pack(push, 1)
// The item header; the payload follows it.
struct LibraryItem {
    uint32_t tag;    // kLibItemTagM or kLibItemTagD
    uint32_t length; // header and payload in bytes
    uint32_t format; // 10 when written; the payload is readable for 10 and 21
    uint16_t kind;   // LIB_ITEM_*
};
#pragma pack(pop)
static_assert(sizeof(LibraryItem) == 14, "LibraryItem is the 14-byte item header");

// The font header's metrics as callers use them: two words (0 when read), then cell width, cell
// height, metric B, metric C, metric A, metric D (B and C come before A).
struct FontMetrics {
    uint32_t reserved[2];
    float width;
    float height;
    float metricB;
    float metricC;
    float metricA;
    float metricD;
};

// A new item of payloadSize + 14 bytes, zero-filled, tag "MTIL", format 10, the kind, and the
// payload copied when given. Null when memory is short or the size passes 2^32 - 1.
LibraryItem* libItemNew(int kind, uint32_t payloadSize, const void* payload);
// 1 when the item is not null and its tag is "MTIL" or "DTIL".
int libItemIsValid(const void* item);
// Frees a valid item; anything else is left alone.
void libItemFree(LibraryItem* item);
// A byte copy of the item's total length; null for null, a length under 14, or no memory.
LibraryItem* libItemCopy(const LibraryItem* item);
// A copy of the stored item at `item` of which `available` bytes are readable: null unless the
// tag is valid and 14 <= total length <= available (or no memory).
LibraryItem* libItemDup(const void* item, size_t available);
// Total length of a valid item, else 0.
uint32_t libItemSize(const LibraryItem* item);
// Kind of a valid item, else 0.
int libItemKind(const LibraryItem* item);
// The payload of a valid item with format 10 or 21, else null.
uint8_t* libItemPayload(const LibraryItem* item);
// Total length - 14 under the same conditions, else 0.
uint32_t libItemPayloadSize(const LibraryItem* item);

// The font kind byte of the stored font header item at `item` (`available` readable bytes), or
// 0 when it is not a valid kind-1 item with a readable payload of at least 220 bytes. `metrics`,
// when given, receives the metrics.
int fontHeaderRead(const void* item, size_t available, FontMetrics* metrics);
// A new font header item: the metrics, the font kind, every character flag clear.
LibraryItem* fontHeaderMake(const FontMetrics* metrics, int fontKind);
// 1 when the item is a font header with any character flag set.
int fontHeaderHasGlyphs(const LibraryItem* item);
// Sets the flag of `code` (0-127) in place: 1, or 0 for another code or an item that is not a
// readable font header.
int fontHeaderMarkGlyph(LibraryItem* item, int code);
