// Which thread colour a punched object takes: equal colours are reused, colours no stitch object
// sews with are taken over, and a design whose 32 colours are all sewn changes none of them.
#include "stitches/punchslots/punchslots.h"

#include <gtest/gtest.h>

namespace
{
const uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kDarkRed = 0x0000F0;

// Thread colours 0..31 all different greys (none of them red, green, blue or near red).
PunchSlots slotsOfGreys(std::initializer_list<int> used)
{
    uint32_t colours[kPunchSlotCount];
    // Slot i gets grey level i + 1, so slot 0 is 0x010101 and slot 31 is 0x202020. No slot is
    // black, and no two are equal.
    for (int i = 0; i < kPunchSlotCount; i++)
        colours[i] = 0x010101u * (uint32_t)(i + 1);
    PunchSlots s;
    punchSlotsInit(&s, colours, kPunchSlotCount);
    for (int i : used)
        punchSlotsMarkUsed(&s, i);
    return s;
}
} // namespace

TEST(PunchSlots, ColoursAreReusedOrTakenOverAsTheObjectsAllow)
{
    const struct {
        const char* name;
        std::initializer_list<int> used;
        uint32_t preset[2]; // colours given to slots 3 and 9 first (0: left)
        int c;
        uint32_t rgb;
        int expected;
        bool changes;
    } cases[] = {
        {"its own colour already", {3}, {kRed, 0}, 3, kRed, 3, false},
        {"its slot free", {}, {0, 0}, 3, kRed, 3, true},
        {"slot used: an equal colour elsewhere", {3}, {0, kRed}, 3, kRed, 9, false},
        {"slot used: the first free slot", {0, 1, 3}, {0, 0}, 3, kRed, 2, true},
        {"an index past the table: the first free slot", {0}, {0, 0}, 40, kGreen, 1, true},
        {"a negative index: an equal colour", {}, {kBlue, 0}, -1, kBlue, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PunchSlots s = slotsOfGreys(c.used);
        // Presets go straight into rgb, so inUse and changed keep their values and a reused preset
        // can be told from a slot that was taken over.
        if (c.preset[0] != 0)
            s.rgb[3] = c.preset[0];
        if (c.preset[1] != 0)
            s.rgb[9] = c.preset[1];
        // The copy lets the loop below show that no slot but the returned one was recoloured.
        PunchSlots before = s;
        const int got = punchSlotsAssign(&s, c.c, c.rgb);
        EXPECT_EQ(got, c.expected);
        // This holds for each case because none of them falls through to the nearest colour, which
        // may differ from the request.
        EXPECT_EQ(s.rgb[got], c.rgb);
        EXPECT_EQ(s.changed[got] != 0, c.changes);
        for (int i = 0; i < kPunchSlotCount; i++) {
            if (i != got) {
                EXPECT_EQ(s.rgb[i], before.rgb[i]) << "slot " << i;
            }
        }
    }
}

TEST(PunchSlots, ATakenSlotIsNotTakenAgainByAnotherColour)
{
    PunchSlots s = slotsOfGreys({0});
    EXPECT_EQ(punchSlotsAssign(&s, 5, kRed), 5);
    // Slot 5 now belongs to red and no slot is green, so the search for a free slot passes slot 0,
    // marked at the start, and stops at 1.
    EXPECT_EQ(punchSlotsAssign(&s, 5, kGreen), 1);
    EXPECT_EQ(punchSlotsAssign(&s, 5, kRed), 5);
    EXPECT_EQ(punchSlotsAssign(&s, 0, kRed), 5) << "an equal colour is reused before a free slot";
}

TEST(PunchSlots, WithEverySlotSewnTheNearestColourIsTakenAndNoneChanges)
{
    std::initializer_list<int> all = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    PunchSlots s = slotsOfGreys(all);
    s.rgb[12] = kRed;
    const PunchSlots before = s;
    // Dark red is 225 from the red in slot 12, while the lightest grey, in slot 31, is 208 * 208 +
    // 2 * 32 * 32 = 45312 away. Index 31 is a used slot of another colour and 99 lies outside the
    // table, so both requests end in the nearest search.
    EXPECT_EQ(punchSlotsAssign(&s, 31, kDarkRed), 12);
    EXPECT_EQ(punchSlotsAssign(&s, 99, kDarkRed), 12);
    for (int i = 0; i < kPunchSlotCount; i++) {
        EXPECT_EQ(s.rgb[i], before.rgb[i]);
        EXPECT_EQ(s.changed[i], 0);
    }
}

TEST(PunchSlots, NullAndShortTables)
{
    EXPECT_EQ(punchSlotsAssign(nullptr, 0, kRed), -1);
    punchSlotsMarkUsed(nullptr, 0);
    punchSlotsInit(nullptr, nullptr, 0);
    uint32_t two[2] = {kRed, kGreen};
    PunchSlots s;
    punchSlotsInit(&s, two, 2);
    EXPECT_EQ(s.rgb[1], kGreen);
    // Entries past the given count stay zero from the memset.
    EXPECT_EQ(s.rgb[2], 0u);
    // 32 and -1 are the first indices beyond each end of the table.
    punchSlotsMarkUsed(&s, 32);
    punchSlotsMarkUsed(&s, -1);
    for (int i = 0; i < kPunchSlotCount; i++)
        EXPECT_EQ(s.inUse[i], 0);
}
