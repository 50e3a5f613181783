// The thread colours that a punched picture's objects take in a design: each picture colour goes to
// a thread colour of the design, reusing an equal colour or taking over a colour that no stitch
// object of the design uses, so that the objects already in the design keep their colours.
//
// Colours are 32-bit RGB words (red | green << 8 | blue << 16). The table stands for the design's
// 32 thread colours; a slot is in use once a stitch object sews with its colour (an existing one,
// or one that a colour was given to here). Plain records; nothing is kept between calls.
#pragma once

#include <cstdint>

constexpr int kPunchSlotCount = 32;

struct PunchSlots {
    uint32_t rgb[kPunchSlotCount];    // the thread colours as the design will have them
    uint8_t inUse[kPunchSlotCount];   // 1 when a stitch object sews with that colour
    uint8_t changed[kPunchSlotCount]; // 1 when rgb[i] was given a picture colour here
};

// The table over the design's colours (count entries, the rest black), no slot in use.
void punchSlotsInit(PunchSlots* slots, const uint32_t* colours, int count);
// Marks the colour index of an existing stitch object in use; indices outside 0..31 count for
// no slot.
void punchSlotsMarkUsed(PunchSlots* slots, int index);
// The thread colour index an object of picture colour rgb takes, given the index c it came with:
// c itself when its colour already is rgb, or when its slot is free (the slot then takes rgb); else
// the first equal colour; else the first free slot, which takes rgb; when every slot is in use,
// the nearest colour, and no colour changes. An index outside 0..31 is never looked up in the
// table: it takes an equal, a free or the nearest colour. -1 for a null table.
int punchSlotsAssign(PunchSlots* slots, int c, uint32_t rgb);
