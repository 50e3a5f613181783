/*
 * Finds a slot in a fixed colour table for each requested colour and recolours a slot only while
 * it is free. punchSlotsInit must run first, then punchSlotsMarkUsed for the colours already sewn,
 * then the assign calls. Slots taken over by one assign call stay claimed for the next, so the
 * order of requests affects the result.
 */
#include "stitches/punchslots/punchslots.h"

#include <cstring>

namespace
{
bool inTable(int index)
{
    return index >= 0 && index < kPunchSlotCount;
}

long long channel(uint32_t rgb, int shift)
{
    return (long long)((rgb >> shift) & 0xFF);
}

// The signed type lets a channel difference go negative before squaring. 0x0000FF against 0x0000F0
// gives 15 * 15 = 225.
long long distance(uint32_t a, uint32_t b)
{
    long long total = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        long long d = channel(a, shift) - channel(b, shift);
        total += d * d;
    }
    return total;
}

int take(PunchSlots* slots, int index, uint32_t rgb)
{
    slots->inUse[index] = 1;
    if (slots->rgb[index] != rgb) {
        slots->rgb[index] = rgb;
        slots->changed[index] = 1;
    }
    return index;
}
} // namespace

void punchSlotsInit(PunchSlots* slots, const uint32_t* colours, int count)
{
    if (slots == nullptr)
        return;
    std::memset(slots, 0, sizeof *slots);
    for (int i = 0; colours != nullptr && i < count && i < kPunchSlotCount; i++)
        slots->rgb[i] = colours[i];
}

void punchSlotsMarkUsed(PunchSlots* slots, int index)
{
    if (slots != nullptr && inTable(index))
        slots->inUse[index] = 1;
}

int punchSlotsAssign(PunchSlots* slots, int c, uint32_t rgb)
{
    if (slots == nullptr)
        return -1;
    if (inTable(c)) {
        if (slots->rgb[c] == rgb)
            return c;
        if (!slots->inUse[c])
            return take(slots, c, rgb);
    }
    for (int i = 0; i < kPunchSlotCount; i++)
        if (slots->rgb[i] == rgb)
            return i;
    for (int i = 0; i < kPunchSlotCount; i++)
        if (!slots->inUse[i])
            return take(slots, i, rgb);
    // Every colour is sewn already: the nearest one, so that no existing object changes colour.
    int nearest = 0;
    // The strict comparison keeps the lowest index when two slots are equally near.
    for (int i = 1; i < kPunchSlotCount; i++)
        if (distance(slots->rgb[i], rgb) < distance(slots->rgb[nearest], rgb))
            nearest = i;
    return nearest;
}
