/*
 * Builds, copies and checks tagged memory blocks, and reads and writes the font header payload
 * inside them. The accessors test the tag before they use another header field and answer 0 or
 * null on failure, so they can be chained on a null item without tests in between. The font
 * functions that take an existing item reach its bytes through fontPayload; fontHeaderRead first
 * makes a bounded copy with libItemDup and frees it before returning. No state is kept between
 * calls.
 */
#include "library/libitem.h"

#include <cstdlib>
#include <cstring>

namespace
{

uint32_t tagOf(const void* item)
{
    uint32_t tag;
    // Copied as bytes because a stored item may start at an address that is not aligned for a
    // 32-bit read.
    std::memcpy(&tag, item, sizeof tag);
    return tag;
}

// The font header payload of an item, or null when the item is not a readable kind-1 item
// with at least the header's 220 bytes.
uint8_t* fontPayload(const LibraryItem* item)
{
    // The kind test also turns away null and untagged items, for which libItemKind answers 0. The
    // size test makes every payload offset up to 219 readable.
    if (libItemKind(item) != LIB_ITEM_FONT_HEADER || libItemPayloadSize(item) < kFontHeaderPayloadSize)
        return nullptr;
    return libItemPayload(item);
}

// The doubles sit at odd offsets such as 43, so they are copied out instead of being read through
// a double pointer.
float readDouble(const uint8_t* payload, uint32_t at)
{
    double value;
    std::memcpy(&value, payload + at, sizeof value);
    return static_cast<float>(value);
}

void writeDouble(uint8_t* payload, uint32_t at, float value)
{
    const double wide = value;
    std::memcpy(payload + at, &wide, sizeof wide);
}

} // namespace

LibraryItem* libItemNew(int kind, uint32_t payloadSize, const void* payload)
{
    // Tested before the addition, which would otherwise wrap to a tiny length; the largest payload
    // accepted is 2^32 - 15 bytes.
    if (payloadSize > UINT32_MAX - kLibItemHeaderSize)
        return nullptr;
    const uint32_t length = payloadSize + kLibItemHeaderSize;
    auto* item = static_cast<LibraryItem*>(std::calloc(1, length));
    if (!item)
        return nullptr;
    item->tag = kLibItemTagM;
    item->length = length;
    item->format = kLibItemFormat;
    item->kind = static_cast<uint16_t>(kind);
    if (payload && payloadSize)
        std::memcpy(reinterpret_cast<uint8_t*>(item) + kLibItemHeaderSize, payload, payloadSize);
    return item;
}

int libItemIsValid(const void* item)
{
    if (!item)
        return 0;
    const uint32_t tag = tagOf(item);
    return tag == kLibItemTagM || tag == kLibItemTagD;
}

void libItemFree(LibraryItem* item)
{
    // The tag decides whether the block is released, so it must stay intact for the item's whole
    // life.
    if (libItemIsValid(item))
        std::free(item);
}

LibraryItem* libItemCopy(const LibraryItem* item)
{
    // The item's own length decides how many bytes are read, so the block must really be that
    // long; libItemDup is the variant that takes a limit.
    if (!item || item->length < kLibItemHeaderSize)
        return nullptr;
    auto* copy = static_cast<LibraryItem*>(std::malloc(item->length));
    if (copy)
        std::memcpy(copy, item, item->length);
    return copy;
}

LibraryItem* libItemDup(const void* item, size_t available)
{
    if (!libItemIsValid(item) || available < kLibItemHeaderSize)
        return nullptr;
    LibraryItem header;
    std::memcpy(&header, item, sizeof header);
    // The lower bound keeps the later subtraction of 14 from wrapping, the upper one keeps the
    // copy inside the caller's bytes. A complete font header has length 14 + 220 = 234 and needs
    // at least 234 available.
    if (header.length < kLibItemHeaderSize || header.length > available)
        return nullptr;
    auto* copy = static_cast<LibraryItem*>(std::malloc(header.length));
    if (copy)
        std::memcpy(copy, item, header.length);
    return copy;
}

uint32_t libItemSize(const LibraryItem* item)
{
    return libItemIsValid(item) ? item->length : 0;
}

int libItemKind(const LibraryItem* item)
{
    return libItemIsValid(item) ? item->kind : 0;
}

uint8_t* libItemPayload(const LibraryItem* item)
{
    if (!libItemIsValid(item) || (item->format != 10 && item->format != 21) ||
        item->length < kLibItemHeaderSize)
        return nullptr;
    return reinterpret_cast<uint8_t*>(const_cast<LibraryItem*>(item)) + kLibItemHeaderSize;
}

uint32_t libItemPayloadSize(const LibraryItem* item)
{
    // A non-null payload implies a length of at least 14, so the subtraction cannot go below 0.
    return libItemPayload(item) ? item->length - kLibItemHeaderSize : 0;
}

int fontHeaderRead(const void* item, size_t available, FontMetrics* metrics)
{
    LibraryItem* copy = libItemDup(item, available);
    const uint8_t* payload = fontPayload(copy);
    int kind = 0;
    if (payload) {
        kind = payload[kFontHeaderAtKind];
        // Reached for a readable header only; otherwise the caller's metrics stay as they were.
        if (metrics) {
            *metrics = FontMetrics{};
            metrics->width = readDouble(payload, kFontHeaderAtWidth);
            metrics->height = readDouble(payload, kFontHeaderAtHeight);
            metrics->metricB = readDouble(payload, kFontHeaderAtMetricB);
            metrics->metricC = readDouble(payload, kFontHeaderAtMetricC);
            metrics->metricA = readDouble(payload, kFontHeaderAtMetricA);
            metrics->metricD = readDouble(payload, kFontHeaderAtMetricD);
        }
    }
    libItemFree(copy);
    return kind;
}

LibraryItem* fontHeaderMake(const FontMetrics* metrics, int fontKind)
{
    LibraryItem* item = libItemNew(LIB_ITEM_FONT_HEADER, kFontHeaderPayloadSize, nullptr);
    uint8_t* payload = libItemPayload(item);
    // Also covers a failed allocation: the payload of a null item is null, and null is returned.
    if (!payload)
        return item;
    const uint16_t size = kFontHeaderPayloadSize;
    const uint32_t version = kLibItemFormat;
    std::memcpy(payload, &size, sizeof size);
    std::memcpy(payload + 2, &version, sizeof version);
    if (metrics) {
        writeDouble(payload, kFontHeaderAtWidth, metrics->width);
        writeDouble(payload, kFontHeaderAtHeight, metrics->height);
        writeDouble(payload, kFontHeaderAtMetricB, metrics->metricB);
        writeDouble(payload, kFontHeaderAtMetricC, metrics->metricC);
        writeDouble(payload, kFontHeaderAtMetricA, metrics->metricA);
        writeDouble(payload, kFontHeaderAtMetricD, metrics->metricD);
    }
    payload[kFontHeaderAtKind] = static_cast<uint8_t>(fontKind);
    return item;
}

int fontHeaderHasGlyphs(const LibraryItem* item)
{
    const uint8_t* payload = fontPayload(item);
    if (!payload)
        return 0;
    for (uint32_t c = 0; c < kFontHeaderFlagCount; ++c)
        if (payload[kFontHeaderAtFlags + c] & 1)
            return 1;
    return 0;
}

int fontHeaderMarkGlyph(LibraryItem* item, int code)
{
    uint8_t* payload = fontPayload(item);
    if (!payload || code < 0 || code >= static_cast<int>(kFontHeaderFlagCount))
        return 0;
    // Code 65 sets bit 0 of payload byte 91 + 65 = 156; the other seven bits keep their values.
    payload[kFontHeaderAtFlags + code] |= 1;
    return 1;
}
