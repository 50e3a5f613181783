// Placeable headers, metafile forms, fitting and the named-metafile cache.
#include "imaging/metafile.h"

#include <cstring>
#include <strings.h>

namespace
{

// Reads byte by byte, so p needs no alignment. Widening before the shift keeps a top byte of 0x80
// or more out of the sign bit of an int.
uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Slot {
    bool used;
    // Counts cache hits, not loads, and decides which slot is evicted.
    int32_t uses;
    void* metafile;
    char name[kEmfCacheNameBytes];
};

Slot gSlots[kEmfCacheSlots];

// Leaves uses alone; both callers set it to 0 themselves.
void emptySlot(Slot* s, const EmfCacheLoader* loader)
{
    if (s->used && s->metafile && loader && loader->release)
        loader->release(s->metafile);
    s->used = false;
    s->metafile = nullptr;
    s->name[0] = 0;
}

} // namespace

uint16_t wmfPlaceableChecksum(const uint8_t* header)
{
    uint16_t sum = 0;
    // Ten words cover bytes 0 to 19, so the checksum field at byte 20 never enters its own sum. A
    // box of 0, 0, 100, 200 at 96 units per inch gives 0x57DD.
    for (int i = 0; i < 10; ++i)
        sum ^= uint16_t(header[2 * i] | (header[2 * i + 1] << 8));
    return sum;
}

EmfForm emfFormOf(const uint8_t* bytes, size_t size)
{
    if (!bytes || size == 0)
        return kEmfFormNone;
    // Tested before the placeable magic, so data carrying both signatures count as enhanced.
    if (size >= 44 && readU32(bytes + 40) == kEmfSignature)
        return kEmfFormEnhanced;
    if (size >= 4 && readU32(bytes) == kWmfPlaceableMagic)
        return kEmfFormPlaceable;
    return kEmfFormPlain;
}

size_t emfEnhancedLength(const uint8_t* bytes, size_t size)
{
    // The form test guarantees 44 bytes, but the length field ends at byte 52.
    if (emfFormOf(bytes, size) != kEmfFormEnhanced || size < 52)
        return 0;
    size_t length = readU32(bytes + 48);
    return (length >= 80 && length <= size) ? length : 0;
}

size_t wmfPlainLength(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 18)
        return 0;
    size_t words = readU32(bytes + 6);
    // Comparing with half the size avoids doubling an unchecked count, which could overflow a
    // 32-bit size_t.
    return words <= size / 2 ? 2 * words : 0;
}

int32_t wmfPlaceableSplit(const uint8_t* bytes, size_t size, WmfPlaceableHeader* header, const uint8_t** wmf,
                          size_t* wmfSize)
{
    constexpr size_t kHead = sizeof(WmfPlaceableHeader);
    // Must come before the subtraction below, which would wrap for shorter data. The magic is not
    // looked at here; emfFormOf tells the form.
    if (!bytes || size < kHead)
        return 0;
    size_t length = wmfPlainLength(bytes + kHead, size - kHead);
    if (length == 0)
        return 0;
    if (header)
        memcpy(header, bytes, kHead);
    // Points into the caller's bytes, so it lives no longer than they do.
    if (wmf)
        *wmf = bytes + kHead;
    if (wmfSize)
        *wmfSize = length;
    return 1;
}

WmfPlaceableHeader wmfPlaceableMake(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                    uint16_t unitsPerInch)
{
    WmfPlaceableHeader h{kWmfPlaceableMagic, 0, left, top, right, bottom, unitsPerInch, 0, 0};
    h.checksum = wmfPlaceableChecksum(reinterpret_cast<const uint8_t*>(&h));
    return h;
}

int32_t emfFitRect(int32_t width0, int32_t height0, int32_t right, int32_t bottom, int32_t margin,
                   EmfRect* out)
{
    if (width0 == 0 || height0 == 0 || !out)
        return 0;
    // The width at the area's height. A 200x100 picture in a 300x120 area with margin 10 gives
    // 200, below 300, and the rectangle 60, 10, 260, 110.
    int64_t fit = (int64_t(bottom) - 2 * int64_t(margin)) * width0 / height0;
    if (fit < right) {
        int64_t left = margin + (right - fit) / 2;
        *out = EmfRect{int32_t(left), margin, int32_t(left + fit), bottom - margin};
        return 1;
    }
    // A 400x100 picture in the same area would be 400 wide, so the width rules: 280 * 100 / 400 =
    // 70 rows, and the rectangle 10, 40, 290, 110.
    int64_t down = (int64_t(right) - 2 * int64_t(margin)) * height0 / width0;
    *out = EmfRect{margin, int32_t(bottom - margin - down), right - margin, bottom - margin};
    return 1;
}

void* emfCacheGet(const void* script, const char* name, const EmfCacheLoader* loader)
{
    if (!name || !loader || !loader->load)
        return nullptr;
    // Lookup uses the cut name, as stored in the slots, while the loader gets the full one. The
    // script is not part of the key.
    char cut[kEmfCacheNameBytes];
    strncpy(cut, name, kEmfCacheNameBytes - 1);
    cut[kEmfCacheNameBytes - 1] = 0;
    for (Slot& s : gSlots)
        if (s.used && strcasecmp(s.name, cut) == 0) {
            ++s.uses;
            return s.metafile;
        }
    Slot* slot = nullptr;
    for (Slot& s : gSlots)
        if (!s.used) {
            slot = &s;
            break;
        }
    if (!slot) {
        slot = &gSlots[0];
        for (Slot& s : gSlots)
            if (s.uses < slot->uses)
                slot = &s;
        // The old metafile goes before the new one is loaded, so a failed load still costs the
        // evicted entry, and handles to it given out earlier are no longer usable.
        emptySlot(slot, loader);
        slot->uses = 0;
    }
    void* metafile = loader->load(script, name);
    if (!metafile)
        return nullptr;
    // The slot is filled only after a successful load, which is what keeps it free on failure.
    slot->used = true;
    slot->metafile = metafile;
    memcpy(slot->name, cut, sizeof cut);
    return metafile;
}

void emfCacheEmpty(const EmfCacheLoader* loader)
{
    for (Slot& s : gSlots) {
        emptySlot(&s, loader);
        s.uses = 0;
    }
}
