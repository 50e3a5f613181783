// The stored panel layout: its checksum, which stored values are taken, and the round trip
// through the registry.
#include "Zuvo/frame/panellayout.h"

#include "Zuvo/services/tests/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Stores the low byte first, so 153 becomes 0x99, 0x00. The index is not checked: the vector must
// already reach past at + 1.
void put16(std::vector<uint8_t>& v, size_t at, unsigned value)
{
    v[at] = (uint8_t)value;
    v[at + 1] = (uint8_t)(value >> 8);
}

// Low byte first as in put16, over four bytes.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        v[at + i] = (uint8_t)(value >> (8 * i));
}

// A layout with a floating stitch bar and a moved main window, as its stored value.
std::vector<uint8_t> sampleValue()
{
    // Starts from the defaults so that nothing from an earlier test enters the value. The sample
    // stays behind as the current layout, which callers have to reckon with.
    layoutSetDefaults();
    PanelPlacement* main = layoutRecord(kPanelMainWindow);
    *main = {kPanelMainWindow, 10, 20, 810, 620, 0, SW_SHOWNORMAL};
    *layoutRecord(kPanelStitchBar) = {kPanelStitchBar, 300, 200, 500, 260, 4, 1};
    layoutSaveRulerFlag(1);
    std::vector<uint8_t> value(kLayoutValueSize);
    layoutBuildValue(value.data());
    return value;
}

// Renews the checksum over the value's covered length.
void reseal(std::vector<uint8_t>& v)
{
    // The covered length is read from the value itself, so put16 at offset 12 must come before
    // reseal. The minimum below keeps the sum inside the vector when that length is too large.
    size_t total = v[12] | v[13] << 8;
    put32(v, 6, layoutChecksum(v.data(), std::min(total, v.size())));
}

// The sample layout differs from the defaults in the main window's state, the ruler flag and the
// stitch bar's record, so a layout left over from it is noticed.
bool holdsDefaults()
{
    return layoutRecord(kPanelMainWindow)->visible == SW_SHOWMAXIMIZED && layoutGetRulerFlag() == 0 &&
           !layoutHasRecord(kPanelStitchBar) && layoutGetFloatWidth() == kLayoutOneRow;
}

} // namespace

TEST(PanelLayoutValue, ChecksumAddsEvenBytesAndInvertedOddBytesWithoutItsOwnField)
{
    uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 0xFF, 0xFF, 0xFF, 0xFF, 7, 8};
    // Even offsets: 1 + 3 + 5 + 7; odd offsets inverted: (255-2) + (255-4) + (255-6) + (255-8); the
    // checksum field (offsets 6..9) counts as zero bytes: 0 at even, 255 at odd offsets.
    uint32_t expected = 1 + 3 + 5 + 7 + (253 + 251 + 249 + 247) + 2 * 255;
    // The three groups come to 16 + 1000 + 510 = 1526.
    EXPECT_EQ(layoutChecksum(bytes, sizeof bytes), expected);
}

TEST(PanelLayoutValue, BuiltValueIsTakenBackWhole)
{
    std::vector<uint8_t> value = sampleValue();
    EXPECT_EQ(value[0], kLayoutHeaderSize);
    EXPECT_EQ(value[2], kLayoutVersion);
    EXPECT_EQ(value[12] | value[13] << 8, kLayoutValueSize);

    // Without this the checks below would pass on the records sampleValue() left in place.
    layoutSetDefaults();
    ASSERT_EQ(layoutParseValue(value.data(), value.size()), 1);
    EXPECT_EQ(layoutRecord(kPanelMainWindow)->left, 10);
    EXPECT_EQ(layoutRecord(kPanelMainWindow)->bottom, 620);
    EXPECT_EQ(layoutRecord(kPanelStitchBar)->dock, 4);
    EXPECT_EQ(layoutGetRulerFlag(), 1);
}

TEST(PanelLayoutValue, UnusableValuesGiveTheDefaults)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*spoil)(std::vector<uint8_t>&);
    };
    // The cases with a bad field renew the checksum, so that the field alone is at fault; only the
    // first leaves the checksum wrong on purpose.
    const Case cases[] = {
        {"one byte changed", [](std::vector<uint8_t>& v) { v[40] ^= 1; }},
        {"header size not 20", [](std::vector<uint8_t>& v) { put16(v, 0, 21), reseal(v); }},
        {"version not 17", [](std::vector<uint8_t>& v) { put32(v, 2, 16), reseal(v); }},
        {"record count 0", [](std::vector<uint8_t>& v) { put16(v, 10, 0), reseal(v); }},
        {"record count 13", [](std::vector<uint8_t>& v) { put16(v, 10, 13), reseal(v); }},
        // The records and the checksum field lie beyond a short value: it is never read past its end.
        {"value of 31 bytes covering itself",
         [](std::vector<uint8_t>& v) {
             v.resize(31);
             put16(v, 12, 31);
             reseal(v);
         }},
        {"value of 151 bytes",
         [](std::vector<uint8_t>& v) {
             // One byte short of the 152 a whole value takes.
             v.resize(151);
             put16(v, 12, 151);
             reseal(v);
         }},
        {"covered length beyond the value",
         [](std::vector<uint8_t>& v) {
             // Claims one byte more than the value has, with a checksum that is right for the
             // bytes present.
             put16(v, 12, 153);
             put32(v, 6, layoutChecksum(v.data(), v.size()));
         }},
        {"covered length below 152", [](std::vector<uint8_t>& v) { put16(v, 12, 100), reseal(v); }},
        {"value above 1024 bytes", [](std::vector<uint8_t>& v) { v.resize(1025); }},
    };
    for (const Case& c : cases) {
        // A fresh value for each case, and the sample layout becomes current again, so
        // holdsDefaults() shows that the refused parse itself restored the defaults.
        std::vector<uint8_t> value = sampleValue();
        c.spoil(value);
        EXPECT_EQ(layoutParseValue(value.data(), value.size()), 0) << c.what;
        EXPECT_TRUE(holdsDefaults()) << c.what;
    }
}

TEST(PanelLayoutValue, LongerValueCoveringMoreIsTaken)
{
    std::vector<uint8_t> value = sampleValue();
    value.resize(200, 0x5A);
    // The added bytes now count towards the checksum, so it has to be renewed after this.
    put16(value, 12, 200);
    reseal(value);
    EXPECT_EQ(layoutParseValue(value.data(), value.size()), 1);
    EXPECT_EQ(layoutRecord(kPanelStitchBar)->dock, 4);
}

using PanelLayoutRegistry = ShellRegistryTest;

TEST_F(PanelLayoutRegistry, SavedLayoutLoadsBackAndMissingValueGivesDefaults)
{
    // Nothing has been saved yet, so this is the load without a value.
    layoutLoad();
    EXPECT_TRUE(holdsDefaults());

    // Called for its effect on the current layout, which layoutSave() then writes; the returned
    // bytes are not needed.
    sampleValue();
    layoutSave();
    std::string stored;
    ASSERT_TRUE(getValue("Software\\Zaravaz\\Dravok8\\WindowPos", "Window Position Layout", &stored));
    EXPECT_EQ(stored.size(), (size_t)kLayoutValueSize);

    // Clears the sample from memory, so what is checked below was read from the registry.
    layoutSetDefaults();
    layoutLoad();
    EXPECT_EQ(layoutRecord(kPanelStitchBar)->dock, 4);
    EXPECT_EQ(layoutGetRulerFlag(), 1);
}
