// The settings record of a set: its bytes, unpacking of both layouts and their versions, and
// settings files: saving, loading, refusals, failed writes and the load at start-up.
#include "stitches/defstifile.h"

#include "defsti_fields.h"
#include "platform/tests/file_limit.h"
#include "files/crc.h"
#include "platform/pathfile.h"
#include "platform/tests/scratch_fixture.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

// Checks the settings record at two levels. The first tests work in memory: a set is packed into
// bytes, the bytes are compared with a table of offsets or altered and resealed, and unpacking
// must give the expected set or null. The later ones run on a scratch folder and follow the same
// records through saving, loading, conversion of the older layout and the start-up search.
// Expected values account for what the storage loses: single precision, 16-bit and 8-bit integers.
typedef std::vector<unsigned char> Bytes;

// Packs a set and hands the bytes over as a vector, releasing the record with free, which is the
// caller's duty after defStiPackRecord.
Bytes pack(const CDefStiPara& s)
{
    // Starts at a value that no record has, so a size left unset shows up in the check below.
    long size = -1;
    DefStiRecord* record = defStiPackRecord(&s, &size);
    EXPECT_NE(record, nullptr);
    EXPECT_EQ(size, 2356);
    // EXPECT_NE does not stop the function, so the null case has to leave before the bytes are
    // copied.
    if (!record)
        return Bytes();
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(record);
    Bytes b(raw, raw + size);
    free(record);
    return b;
}

// Copied with memcpy because the record is packed without padding: Fill.AdjustPercent, for one,
// sits at the odd offset 65.
float floatAt(const Bytes& b, size_t at)
{
    float v;
    memcpy(&v, b.data() + at, 4);
    return v;
}

int int16At(const Bytes& b, size_t at)
{
    // Low byte first. The cast back to 16 bits restores the sign: the bytes FB FF make 65531,
    // which becomes -5.
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

uint32_t uint32At(const Bytes& b, size_t at)
{
    // The top byte is widened to unsigned before its shift, because shifting a value of 128 or
    // more by 24 does not fit in an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void putUint32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

void putFloat(Bytes& b, size_t at, float v)
{
    memcpy(b.data() + at, &v, 4);
}

// Makes an altered record pass the checksum again, so that a test reaches the check or the
// conversion it is after. The checksum covers the whole record with its own four bytes at offset
// 12 taken as zero, hence the clearing before the calculation.
void reseal(Bytes& b)
{
    putUint32(b, 12, 0);
    putUint32(b, 12, crcUpdate(0, b.data(), b.size()));
}

// The set returned belongs to the caller, who deletes it; null means that the record was refused.
CDefStiPara* unpack(const Bytes& b)
{
    return defStiUnpack(b.data(), static_cast<long>(b.size()));
}

// Where each field of the set is stored in the current layout: a float, an int16 or a byte.
struct Slot {
    // Counted from the start of the record in currentSlots, but from the start of the body, 10
    // bytes in, in oldSlots.
    size_t offset;
    // The older table uses two more letters, 'd' for a double and 'i' for an int32. Only oldRecord
    // understands those; slotValue and slotWidth take a letter other than 'f' and 'h' as a single
    // byte.
    char type; // 'f', 'h', 'b'
    const char* field;
};

// The stored type need not be the field's own. Fill.MaxSpacing is a double kept as an int16 and
// loses its fraction, Fill.UnderlayMode is an int kept in one byte, and the two WidthPercent
// integers are kept as floats. Stretches between the parts, such as 48 to 63, belong to no field
// and must be zero.
const Slot currentSlots[] = {
    {32, 'f', "General.MaxStitchLength"},
    {36, 'f', "General.MinStitchLength"},
    {40, 'f', "General.ManualLengthA"},
    {44, 'f', "General.ManualLengthB"},
    {64, 'b', "Fill.AdjustIsPercent"},
    {65, 'f', "Fill.AdjustPercent"},
    {69, 'f', "Fill.AdjustDistance"},
    {73, 'f', "Fill.ExtraPercent"},
    {77, 'f', "Fill.AuxLength"},
    {81, 'h', "Fill.Divisions"},
    {83, 'h', "Fill.Angle"},
    {85, 'f', "Fill.UnderlayPercent"},
    {89, 'f', "Fill.Spacing"},
    {93, 'f', "Fill.StitchLength"},
    {97, 'f', "Fill.UnderlaySpacing"},
    {101, 'f', "Fill.UnderlayStitchLength"},
    {105, 'h', "Fill.BleedsPercentA"},
    {107, 'h', "Fill.BleedsPercentB"},
    {109, 'b', "Fill.UnderlayMode"},
    {110, 'h', "Fill.MaxSpacing"},
    {144, 'b', "Radial.AdjustIsPercent"},
    {145, 'f', "Radial.AdjustPercent"},
    {149, 'f', "Radial.AdjustDistance"},
    {153, 'f', "Radial.ExtraPercent"},
    {157, 'f', "Radial.AuxLength"},
    {161, 'h', "Radial.Divisions"},
    {163, 'f', "Radial.UnderlayPercent"},
    {167, 'f', "Radial.Spacing"},
    {171, 'f', "Radial.StitchLength"},
    {175, 'f', "Radial.UnderlaySpacing"},
    {179, 'f', "Radial.UnderlayStitchLength"},
    {183, 'h', "Radial.BleedsPercentA"},
    {185, 'h', "Radial.BleedsPercentB"},
    {187, 'f', "Radial.MaxSpacing"},
    {191, 'h', "Radial.RatioPercent"},
    {193, 'f', "Radial.Width"},
    {197, 'b', "Radial.UnderlayKind"},
    {198, 'f', "Radial.ReservedDistance"},
    {230, 'f', "Line.StitchLength"},
    {234, 'f', "Line.Width"},
    {238, 'h', "Line.RatioPercent"},
    {240, 'f', "Line.EWidth"},
    {260, 'f', "FontFill.AdjustPercent"},
    {264, 'h', "FontFill.ExtraPercent"},
    {266, 'f', "FontFill.AuxLength"},
    {270, 'h', "FontFill.Divisions"},
    {272, 'f', "FontFill.AdjustDistance"},
    {276, 'h', "FontFill.Angle"},
    {278, 'f', "FontFill.UnderlaySpacing"},
    {282, 'f', "FontFill.Spacing"},
    {286, 'f', "FontFill.StitchLength"},
    {290, 'f', "FontFill.UnderlayStitchLength"},
    {294, 'h', "FontFill.UnderlayPercent"},
    {296, 'h', "FontFill.BleedsPercentA"},
    {298, 'h', "FontFill.BleedsPercentB"},
    {300, 'f', "FontFill.Width"},
    {304, 'f', "FontFill.WidthPercent"},
    {308, 'f', "FontFill.Height"},
    {312, 'f', "FontFill.CharSpacing"},
    {316, 'f', "FontFill.LineSpacing"},
    {320, 'f', "FontFill.BorderWidth"},
    {324, 'f', "FontFill.BorderStitchLength"},
    {328, 'f', "FontFill.BorderSpacing"},
    {332, 'h', "FontFill.UnderlayMode"},
    {334, 'b', "FontFill.AdjustIsPercent"},
    {335, 'b', "FontFill.BorderType"},
    {336, 'h', "FontFill.BorderRatioPercent"},
    {338, 'f', "FontFill.MaxSpacing"},
    {366, 'f', "FontRadial.Spacing"},
    {370, 'f', "FontRadial.StitchLength"},
    {374, 'f', "FontRadial.AdjustPercent"},
    {378, 'f', "FontRadial.UnderlaySpacing"},
    {382, 'f', "FontRadial.Width"},
    {386, 'f', "FontRadial.UnderlayStitchLength"},
    {390, 'f', "FontRadial.AdjustDistance"},
    {394, 'h', "FontRadial.UnderlayPercent"},
    {396, 'f', "FontRadial.WidthPercent"},
    {400, 'f', "FontRadial.Height"},
    {404, 'f', "FontRadial.CharSpacing"},
    {408, 'f', "FontRadial.LineSpacing"},
    {412, 'f', "FontRadial.MaxSpacing"},
    {416, 'h', "FontRadial.UnderlayKind"},
    {418, 'b', "FontRadial.AdjustIsPercent"},
    {419, 'h', "FontRadial.RatioPercent"},
    {450, 'f', "Cross.Spacing"},
    {454, 'f', "Cross.StitchLength"},
    {458, 'h', "Cross.Angle"},
    {476, 'f', "Contour.ContourLengthA"},
    {480, 'f', "Contour.ContourLengthB"},
    {484, 'f', "Contour.Spacing"},
    {488, 'f', "Contour.StitchLength"},
    {492, 'f', "Contour.ContourLengthE"},
    {512, 'f', "Motif.MotifLengthA"},
    {516, 'f', "Motif.MotifLengthB"},
    {520, 'f', "Motif.MotifSize"},
    {524, 'f', "Motif.MotifLengthD"},
    {528, 'h', "Motif.Angle"},
    {530, 'h', "Motif.MotifPercent"},
    {546, 'f', "Parallel.StitchLength"},
    {550, 'f', "Parallel.Spacing"},
    {570, 'f', "Overlap.AdjustPercent"},
    {574, 'f', "Overlap.AdjustDistance"},
    {578, 'h', "Overlap.ExtraPercent"},
    {580, 'h', "Overlap.Divisions"},
    {582, 'f', "Overlap.AuxLength"},
    {586, 'h', "Overlap.Angle"},
    {588, 'f', "Overlap.UnderlaySpacing"},
    {592, 'h', "Overlap.UnderlayPercent"},
    {594, 'f', "Overlap.UnderlayStitchLength"},
    {598, 'f', "Overlap.StitchLength"},
    {602, 'f', "Overlap.Spacing"},
    {606, 'h', "Overlap.BleedsPercentB"},
    {608, 'h', "Overlap.BleedsPercentA"},
    {642, 'f', "FontLine.StitchLength"},
    {646, 'f', "FontLine.Width"},
    {650, 'f', "FontLine.Spacing"},
    {654, 'h', "FontLine.RatioPercent"},
    {672, 'f', "FontMotif.MotifLengthA"},
    {676, 'f', "FontMotif.MotifLengthB"},
    {680, 'f', "FontMotif.MotifSize"},
    {684, 'f', "FontMotif.MotifLengthD"},
    {688, 'h', "FontMotif.Angle"},
    {690, 'h', "FontMotif.MotifPercent"},
    {732, 'f', "Flow.StitchLength"},
    {736, 'f', "Flow.Spacing"},
};

// A float is widened without rounding, so the value to compare with must itself have gone through
// float: 0.15 is not equal to what a stored 0.15 gives, 0.15f is.
double slotValue(const Bytes& b, const Slot& s)
{
    switch (s.type) {
    case 'f':
        return floatAt(b, s.offset);
    case 'h':
        return int16At(b, s.offset);
    default:
        return b[s.offset];
    }
}

size_t slotWidth(char type)
{
    return type == 'f' ? 4 : type == 'h' ? 2 : 1;
}

} // namespace

// Pins the header and a sample of the factory values to literal numbers, independently of the
// field table, so a mistake shared by packing and unpacking would still show.
TEST(DefStiFile, PackedFactorySet)
{
    CDefStiPara s;
    Bytes b = pack(s);
    ASSERT_EQ(b.size(), 2356u);
    EXPECT_EQ(int16At(b, 0), 2198);
    EXPECT_EQ(int16At(b, 2), 352);
    // The two sizes add up to the whole record, 32 + 2324 = 2356, and the first field is stored at
    // offset 32.
    EXPECT_EQ(uint32At(b, 4), 32u);
    EXPECT_EQ(uint32At(b, 8), 2324u);
    // The checksum is recomputed on a copy whose checksum bytes are zero, the state over which it
    // is defined.
    Bytes zeroed = b;
    putUint32(zeroed, 12, 0);
    EXPECT_EQ(uint32At(b, 12), crcUpdate(0, zeroed.data(), zeroed.size()));

    // Fractions carry the f suffix because slotValue returns the stored float widened to double;
    // without it 0.4 would compare unequal.
    struct Value {
        size_t offset;
        char type;
        double value;
    } values[] = {
        {32, 'f', 12.0f},  {36, 'f', 0.15f}, {64, 'b', 0},      {69, 'f', 0.4f},   {81, 'h', 3},
        {101, 'f', 3.5f},  {105, 'h', 70},   {109, 'b', 1},     {110, 'h', 1},     {197, 'b', 5},
        {198, 'f', 0.1f},  {238, 'h', 50},   {272, 'f', 0.3f},  {304, 'f', 100},   {308, 'f', 25.4f},
        {328, 'f', 0.23f}, {335, 'b', 1},    {336, 'h', 50},    {338, 'f', 1.0f},  {396, 'f', 100},
        {400, 'f', 12.7f}, {416, 'h', 6},    {458, 'h', 45},    {492, 'f', 0.15f}, {530, 'h', 50},
        {580, 'h', 1},     {592, 'h', 30},   {650, 'f', 0.19f}, {690, 'h', 50},    {736, 'f', 0.25f},
    };
    // The slot is built with an empty name, since reading a value needs just the offset and the
    // type.
    for (const Value& v : values)
        EXPECT_EQ(slotValue(b, {v.offset, v.type, ""}), v.value) << "offset " << v.offset;
}

// Uses values that differ from field to field, so two numeric fields swapped in the record would
// be caught, which equal factory values such as the many 4.0 lengths would hide.
TEST(DefStiFile, EveryFieldAtItsOffsetAndTheRestZero)
{
    CDefStiPara s;
    setDistinct(s);
    Bytes b = pack(s);
    ASSERT_EQ(b.size(), 2356u);
    std::vector<bool> used(b.size(), false);
    // The first 16 bytes hold the two leading 16-bit numbers, the two sizes and the checksum. They
    // are marked as taken because they are not zero; bytes 16 to 31 are left to the zero check.
    for (size_t i = 0; i < 16; ++i)
        used[i] = true;
    std::map<std::string, int> seen;
    for (const Slot& slot : currentSlots) {
        ++seen[slot.field];
        double want = getField(s, slot.field);
        // Stored as an int16, so only whole millimetres survive. setDistinct gives this field 6.0
        // at its present place in the table, and the cut keeps the expectation right if the table
        // is reordered.
        if (std::string(slot.field) == "Fill.MaxSpacing")
            want = std::trunc(want);
        EXPECT_EQ(slotValue(b, slot), static_cast<double>(slot.type == 'f' ? static_cast<float>(want) : want))
            << slot.field << " at " << slot.offset;
        // Marks each byte that the slot covers; a byte already marked means that two slots overlap
        // or that one reaches into the header.
        for (size_t k = 0; k < slotWidth(slot.type); ++k) {
            EXPECT_FALSE(used[slot.offset + k]) << "overlap at " << slot.offset;
            used[slot.offset + k] = true;
        }
    }
    // The map counts distinct names, and getField has already thrown for a name outside the table,
    // so equal sizes mean that no field was left without a slot.
    EXPECT_EQ(seen.size(), defStiFields().size()) << "every field has its place";
    for (size_t i = 0; i < b.size(); ++i) {
        if (!used[i]) {
            // Stops at the first stray byte, because one misplaced field could otherwise report a
            // long run of failures.
            ASSERT_EQ(b[i], 0) << "reserved byte " << i;
        }
    }
}

// Equality with the double factory values holds because stored floats are rounded to four decimals
// on reading: 0.15 goes in, becomes the nearest float, and returns as exactly 0.15.
TEST(DefStiFile, FactorySetComesBack)
{
    CDefStiPara factory;
    CDefStiPara* s = unpack(pack(factory));
    ASSERT_NE(s, nullptr);
    for (const DefStiField& f : defStiFields()) {
        double want = f.factory;
        if (std::string(f.name) == "Radial.ReservedDistance")
            want = 0.1f; // read without rounding
        EXPECT_EQ(getField(*s, f), want) << f.name;
    }
    delete s;
}

// Many of these values lie far outside the factory range, such as 13.5 for FontFill.Spacing, and
// still return unchanged: unpacking alone does not validate, which is left to LoadFromFile.
TEST(DefStiFile, EveryFieldComesBack)
{
    CDefStiPara a;
    setDistinct(a);
    CDefStiPara* b = unpack(pack(a));
    ASSERT_NE(b, nullptr);
    for (const DefStiField& f : defStiFields()) {
        double want = getField(a, f);
        if (std::string(f.name) == "Fill.MaxSpacing")
            want = std::trunc(want);
        EXPECT_EQ(getField(*b, f), want) << f.name;
    }
    delete b;
}

TEST(DefStiFile, NarrowingOnTheWayThrough)
{
    // Integers keep their low bits: 70000 - 65536 = 4464 in 16 bits, 300 - 256 = 44 in 8. Bytes
    // come back unsigned, so -1 returns as 255, while 16-bit fields keep their sign.
    // Fill.MaxSpacing is cut towards zero, and 1e12 gives -1, the low 16 bits of the largest int.
    // A flag counts as set only when it is 1, so 7 and 2 read as 0. ManualLengthA is rounded to
    // four decimals, ManualLengthB is not, and 1e300 is beyond a float and turns into infinity.
    struct Case {
        const char* field;
        double in, out;
    } cases[] = {
        {"Fill.MaxSpacing", 1.5, 1.0},
        {"Fill.MaxSpacing", 2.99, 2.0},
        {"Fill.MaxSpacing", -2.5, -2.0},
        {"Fill.MaxSpacing", 1e12, -1.0},
        {"Fill.AdjustIsPercent", 7, 0},
        {"Radial.AdjustIsPercent", 1, 1},
        {"FontRadial.AdjustIsPercent", 2, 0},
        {"Fill.UnderlayMode", 258, 2},
        {"Fill.UnderlayMode", 255, 255},
        {"Radial.UnderlayKind", -1, 255},
        {"Fill.Divisions", 70000, 4464},
        {"Fill.Angle", -5, -5},
        {"FontFill.BorderType", 300, 44},
        {"FontFill.WidthPercent", 120, 120},
        {"FontRadial.WidthPercent", -7, -7},
        {"General.ManualLengthB", 0.1, 0.1f},
        {"General.ManualLengthA", 0.1, 0.1},
        {"Fill.Spacing", 1.23456, 1.2346},
        {"General.MaxStitchLength", 1e300, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        // A fresh factory set for each case, so the one field changed cannot be influenced by an
        // earlier case.
        CDefStiPara a;
        setField(a, c.field, c.in);
        CDefStiPara* b = unpack(pack(a));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(getField(*b, c.field), c.out) << c.field << " of " << c.in;
        delete b;
    }
}

TEST(DefStiFile, OlderVersionsLackSomeFields)
{
    // The first version that stores each field; older records give its factory value.
    const std::map<std::string, int> since = {
        {"FontFill.WidthPercent", 352},
        {"FontRadial.WidthPercent", 352},
        {"FontFill.BorderRatioPercent", 257},
        {"FontRadial.RatioPercent", 288},
        {"FontLine.StitchLength", 288},
        {"FontLine.Width", 288},
        {"FontLine.Spacing", 288},
        {"FontLine.RatioPercent", 288},
        {"FontMotif.MotifLengthA", 288},
        {"FontMotif.MotifLengthB", 288},
        {"FontMotif.MotifSize", 288},
        {"FontMotif.MotifLengthD", 288},
        {"FontMotif.Angle", 288},
        {"FontMotif.MotifPercent", 336},
        {"Radial.ReservedDistance", 304},
        {"Flow.StitchLength", 304},
        {"Flow.Spacing", 304},
        {"Motif.MotifPercent", 320},
    };
    // The record holds distinct values for the newer fields as well; only its version number is
    // lowered. A factory value in the result therefore shows that the version decides, not the
    // bytes found at the offset.
    CDefStiPara a;
    setDistinct(a);
    Bytes b = pack(a);
    // The versions stand on both sides of each step in the map: 287 and 288, 303 and 304, 319 and
    // 320, 335 and 336, 351 and 352. For the step at 257 they are 256 and 280.
    for (int version : {256, 280, 287, 288, 303, 304, 319, 320, 335, 336, 351, 352}) {
        // The version is a 16-bit number at offset 2, low byte first: 352 is 0x160, stored as 60
        // 01.
        b[2] = static_cast<unsigned char>(version & 0xFF);
        b[3] = static_cast<unsigned char>(version >> 8);
        reseal(b);
        CDefStiPara* s = unpack(b);
        ASSERT_NE(s, nullptr) << version;
        const std::vector<DefStiField>& fields = defStiFields();
        for (size_t i = 0; i < fields.size(); ++i) {
            auto first = since.find(fields[i].name);
            // A field first stored in a later version than the record's gets its factory value. At
            // version 287 FontLine.Width is 1.0; from 288 on it is the packed one.
            double want =
                first != since.end() && version < first->second ? fields[i].factory : getField(a, fields[i]);
            if (std::string(fields[i].name) == "Fill.MaxSpacing")
                want = std::trunc(want);
            EXPECT_EQ(getField(*s, fields[i]), want) << fields[i].name << " version " << version;
        }
        delete s;
    }
}

// A stored bound above the spacing is kept, as 0.25 is over 0.2. Otherwise the result is the
// larger of 1.0 and the spacing plus 0.2: spacing 0.2 gives 1.0, spacing 1.5 gives 1.7. A bound
// equal to the spacing, a negative one and a NaN are replaced too.
TEST(DefStiFile, FillLetteringSpacingBoundStaysAboveTheSpacing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double spacing, stored, read;
    } cases[] = {
        {0.2, 0.1, 1.0}, {1.5, 0.5, 1.7}, {0.2, 0.19, 1.0}, {0.2, 0.25, 0.25},
        {1.5, 2.0, 2.0}, {1.0, 1.0, 1.2}, {0.5, nan, 1.0},  {3.0, -1.0, 3.2},
    };
    for (const Case& c : cases) {
        CDefStiPara a;
        a.FontFill.Spacing = c.spacing;
        a.FontFill.MaxSpacing = c.stored;
        CDefStiPara* s = unpack(pack(a));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->FontFill.MaxSpacing, c.read) << c.spacing << " / " << c.stored;
        delete s;
    }
}

// Covers a null pointer, sizes of zero and below, the 32 bytes before the first field alone, and a
// record one byte short.
TEST(DefStiFile, UnpackRefusals)
{
    CDefStiPara a;
    Bytes b = pack(a);
    EXPECT_EQ(defStiUnpack(nullptr, 2356), nullptr);
    EXPECT_EQ(defStiUnpack(b.data(), 0), nullptr);
    EXPECT_EQ(defStiUnpack(b.data(), -1), nullptr);
    EXPECT_EQ(defStiUnpack(b.data(), 32), nullptr);
    EXPECT_EQ(defStiUnpack(b.data(), 2355), nullptr);
    // One flipped bit is enough for a refusal wherever it falls: in the leading number, a size,
    // the checksum itself, the reserved bytes, the fields or the very last byte.
    for (size_t at :
         {size_t(0), size_t(5), size_t(12), size_t(20), size_t(100), size_t(1000), size_t(2355)}) {
        Bytes flipped = b;
        flipped[at] ^= 0x10;
        EXPECT_EQ(unpack(flipped), nullptr) << "byte " << at;
    }
    // Preset to -1 so that the 0 expected below must have been written by the call that was
    // refused.
    long size = -1;
    EXPECT_EQ(defStiPackRecord(nullptr, &size), nullptr);
    EXPECT_EQ(size, 0);
}

// The percentage is an int kept as a float, so a record can hold numbers that no int can.
// Fractions are cut towards zero, NaN reads as 0, and values out of range stop at the largest or
// smallest int.
TEST(DefStiFile, WidthPercentFromAnyFloat)
{
    CDefStiPara a;
    Bytes b = pack(a);
    struct Case {
        float stored;
        int read;
    } cases[] = {
        {120.9f, 120}, {-3.5f, -3}, {std::nanf(""), 0}, {1e30f, INT_MAX}, {-1e30f, INT_MIN},
    };
    for (const Case& c : cases) {
        // The same buffer serves all cases, since each overwrites these four bytes; the checksum
        // has to be renewed after each change.
        putFloat(b, 304, c.stored);
        reseal(b);
        CDefStiPara* s = unpack(b);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->FontFill.WidthPercent, c.read) << c.stored;
        delete s;
    }
}

namespace
{

// Where each field is stored in the older layout's body: a double or an int32.
const Slot oldSlots[] = {
    {0, 'd', "General.MaxStitchLength"},
    {8, 'd', "General.MinStitchLength"},
    {16, 'd', "General.ManualLengthA"},
    {24, 'd', "General.ManualLengthB"},
    {32, 'i', "Fill.AdjustIsPercent"},
    {36, 'd', "Fill.AdjustDistance"},
    {44, 'd', "Fill.AdjustPercent"},
    {52, 'd', "Fill.ExtraPercent"},
    {60, 'd', "Fill.AuxLength"},
    {68, 'i', "Fill.Divisions"},
    {72, 'i', "Fill.Angle"},
    {76, 'd', "Fill.UnderlayPercent"},
    {84, 'd', "Fill.Spacing"},
    {92, 'd', "Fill.StitchLength"},
    {100, 'd', "Fill.UnderlaySpacing"},
    {108, 'd', "Fill.UnderlayStitchLength"},
    {116, 'i', "Fill.BleedsPercentA"},
    {120, 'i', "Fill.BleedsPercentB"},
    {124, 'd', "Motif.MotifLengthA"},
    {132, 'd', "Motif.MotifLengthB"},
    {140, 'd', "Motif.MotifSize"},
    {148, 'd', "Motif.MotifLengthD"},
    {156, 'i', "Fill.UnderlayMode"},
    {160, 'i', "Radial.AdjustIsPercent"},
    {164, 'd', "Radial.AdjustDistance"},
    {172, 'd', "Radial.AdjustPercent"},
    {180, 'd', "Radial.ExtraPercent"},
    {188, 'd', "Radial.AuxLength"},
    {196, 'i', "Radial.Divisions"},
    {200, 'd', "Radial.UnderlayPercent"},
    {208, 'd', "Radial.Spacing"},
    {216, 'd', "Radial.StitchLength"},
    {224, 'd', "Radial.UnderlaySpacing"},
    {232, 'd', "Radial.UnderlayStitchLength"},
    {240, 'i', "Radial.BleedsPercentA"},
    {244, 'i', "Radial.BleedsPercentB"},
    {248, 'd', "Radial.MaxSpacing"},
    {256, 'i', "Radial.RatioPercent"},
    {260, 'd', "Radial.Width"},
    {268, 'i', "Radial.UnderlayKind"},
    {272, 'd', "Line.StitchLength"},
    {280, 'd', "Line.Width"},
    {288, 'i', "Line.RatioPercent"},
    {292, 'd', "Line.EWidth"},
    {308, 'd', "FontFill.AdjustPercent"},
    {316, 'i', "FontFill.ExtraPercent"},
    {320, 'd', "FontFill.AuxLength"},
    {328, 'i', "FontFill.Divisions"},
    {332, 'd', "FontFill.AdjustDistance"},
    {340, 'i', "FontFill.Angle"},
    {344, 'd', "FontFill.UnderlaySpacing"},
    {352, 'd', "FontFill.Spacing"},
    {360, 'd', "FontFill.StitchLength"},
    {368, 'd', "FontFill.UnderlayStitchLength"},
    {376, 'i', "FontFill.UnderlayPercent"},
    {380, 'i', "FontFill.BleedsPercentA"},
    {384, 'i', "FontFill.BleedsPercentB"},
    {388, 'd', "FontFill.Width"},
    {404, 'd', "FontFill.Height"},
    {412, 'd', "FontFill.CharSpacing"},
    {420, 'd', "FontFill.LineSpacing"},
    {428, 'd', "FontFill.BorderWidth"},
    {436, 'd', "FontFill.BorderStitchLength"},
    {444, 'd', "FontFill.BorderSpacing"},
    {452, 'i', "FontFill.UnderlayMode"},
    {456, 'd', "FontRadial.Spacing"},
    {464, 'd', "FontRadial.StitchLength"},
    {472, 'd', "FontRadial.AdjustPercent"},
    {480, 'd', "FontRadial.UnderlaySpacing"},
    {488, 'd', "FontRadial.Width"},
    {496, 'd', "FontRadial.UnderlayStitchLength"},
    {504, 'd', "FontRadial.AdjustDistance"},
    {512, 'i', "FontRadial.UnderlayPercent"},
    {524, 'd', "FontRadial.Height"},
    {532, 'd', "FontRadial.CharSpacing"},
    {540, 'd', "FontRadial.LineSpacing"},
    {548, 'd', "FontRadial.MaxSpacing"},
    {556, 'i', "FontRadial.UnderlayKind"},
    {560, 'd', "Cross.Spacing"},
    {568, 'd', "Cross.StitchLength"},
    {576, 'i', "Cross.Angle"},
    {580, 'd', "Contour.ContourLengthA"},
    {588, 'd', "Contour.ContourLengthB"},
    {596, 'd', "Contour.Spacing"},
    {604, 'd', "Contour.StitchLength"},
    {612, 'd', "Contour.ContourLengthE"},
    {652, 'd', "Fill.MaxSpacing"},
    {680, 'd', "Parallel.StitchLength"},
    {688, 'd', "Parallel.Spacing"},
    {696, 'd', "Overlap.AdjustPercent"},
    {704, 'd', "Overlap.AdjustDistance"},
    {712, 'i', "Overlap.ExtraPercent"},
    {716, 'i', "Overlap.Divisions"},
    {720, 'd', "Overlap.AuxLength"},
    {728, 'i', "Overlap.Angle"},
    {732, 'd', "Overlap.UnderlaySpacing"},
    {740, 'i', "Overlap.UnderlayPercent"},
    {744, 'd', "Overlap.UnderlayStitchLength"},
    {752, 'd', "Overlap.StitchLength"},
    {760, 'd', "Overlap.Spacing"},
    {768, 'i', "Overlap.BleedsPercentB"},
    {772, 'i', "Overlap.BleedsPercentA"},
};

// A hand-made older-layout record: each stored field gets a value of its own (doubles 2.5, 3.5,
// ...; integers 3, 4, ...), the unread gaps hold 0xAB, and the set the conversion must give.
Bytes oldRecord(CDefStiPara& expected)
{
    // 10 bytes of header and 776 of body; the last field, an int32 at body offset 772, ends
    // exactly there. Filling with 0xAB first means that a gap read by mistake gives a conspicuous
    // value instead of a harmless zero.
    Bytes b(786, 0xAB);
    // The header holds 17 as a 16-bit number, the total length at offset 2 and the byte sum at
    // offset 6.
    b[0] = 17;
    b[1] = 0;
    putUint32(b, 2, 786);
    // Starts from factory values, so the parts that the older layout has no room for, such as
    // FontLine and Flow, are already as expected.
    expected.ResetDefaults();
    int n = 0;
    for (const Slot& slot : oldSlots) {
        size_t at = 10 + slot.offset;
        if (slot.type == 'd') {
            // The counter runs over both types: the first slot gets 2.5, the second 3.5, and the
            // fifth, an integer, 3 + 4 = 7.
            double v = 2.5 + n;
            memcpy(b.data() + at, &v, 8);
            setField(expected, slot.field, v);
        } else {
            int32_t v = 3 + n;
            memcpy(b.data() + at, &v, 4);
            // A flag stored as 7 is expected to read as 1: here a nonzero number counts as set,
            // unlike in the current layout, where a flag of 7 reads as 0.
            setField(expected, slot.field, strstr(slot.field, "AdjustIsPercent") ? 1 : v);
        }
        ++n;
    }
    // The sum takes in the body only, gaps included, so it must be formed after the last field has
    // been written.
    uint32_t sum = 0;
    for (size_t i = 10; i < b.size(); ++i)
        sum += b[i];
    putUint32(b, 6, sum);
    // What the older layout does not carry.
    expected.Motif.Angle = expected.Fill.Angle;
    // Most of these repeat factory values. The exceptions are Motif.Angle, which follows the fill
    // angle, BorderType, which is 0 where the factory has 1, and FontFill.MaxSpacing, which is
    // derived from the spacing read.
    expected.Motif.MotifPercent = 50;
    expected.Radial.ReservedDistance = 0.1;
    expected.FontFill.AdjustIsPercent = 0;
    expected.FontFill.BorderType = 0;
    expected.FontFill.BorderRatioPercent = 50;
    expected.FontFill.WidthPercent = 100;
    expected.FontFill.MaxSpacing = expected.FontFill.Spacing + 0.2;
    expected.FontRadial.AdjustIsPercent = 0;
    expected.FontRadial.RatioPercent = 50;
    return b;
}

// Compares exactly and does not stop at the first difference, so a failure lists the fields that
// differ by name.
void expectSame(CDefStiPara& got, CDefStiPara& want)
{
    for (const DefStiField& f : defStiFields())
        EXPECT_EQ(getField(got, f), getField(want, f)) << f.name;
}

} // namespace

TEST(DefStiFile, OlderLayoutConverts)
{
    CDefStiPara expected;
    Bytes b = oldRecord(expected);
    // Checks the expected set itself, so that a slip in oldRecord cannot quietly excuse the same
    // slip in the conversion.
    EXPECT_EQ(expected.FontLine.StitchLength, 4.0) << "the lettering line part keeps its factory values";
    EXPECT_EQ(expected.Flow.Spacing, 0.25);
    CDefStiPara* s = unpack(b);
    ASSERT_NE(s, nullptr);
    expectSame(*s, expected);
    delete s;

    // Flipping the lowest bit changes the byte sum by one, enough for a refusal; the second flip
    // restores the record for the next check.
    b[500] ^= 1;
    EXPECT_EQ(unpack(b), nullptr) << "byte sum";
    b[500] ^= 1;
    // Only the length is wrong here. The byte dropped is the high byte of the last integer, which
    // is 0, so the byte sum still holds, and the length in the header is set to agree.
    Bytes shorter(b.begin(), b.begin() + 785);
    putUint32(shorter, 2, 785);
    EXPECT_EQ(unpack(shorter), nullptr);
}

// Adds plain byte access to the scratch folder, going around the settings code, so tests can plant
// damaged files and compare what is on disk. The read and write helpers take full paths made with
// at(), while exists takes a bare name.
class DefStiFiles : public ScratchFolderTest
{
protected:
    // A failed ASSERT leaves this helper only; the calling test goes on and is reported as failed.
    void write(const std::string& path, const Bytes& bytes)
    {
        FILE* f = pathfileOpen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // An empty vector may have a null data pointer, so nothing is handed to fwrite then.
        if (!bytes.empty()) {
            ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        fclose(f);
    }
    // A file that cannot be opened gives an empty vector, which then fails the comparison with the
    // bytes expected.
    Bytes read(const std::string& path)
    {
        Bytes bytes;
        FILE* f = pathfileOpen(path.c_str(), "rb");
        if (!f)
            return bytes;
        // An int, so that the byte 0xFF stays distinct from EOF.
        int c;
        while ((c = fgetc(f)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        fclose(f);
        return bytes;
    }
    bool exists(const std::string& name) { return pathfileExists(at(name).c_str()) == 1; }
};

TEST_F(DefStiFiles, SaveThenLoad)
{
    CDefStiPara a;
    // Far above the factory 12.0, yet it must return: the field table gives this field no clamp
    // rule.
    a.General.MaxStitchLength = 500.0;
    a.Fill.Spacing = 0.35;
    a.Fill.MaxSpacing = 3.0;
    a.Radial.Width = 3.25;
    a.FontFill.WidthPercent = 120;
    a.Cross.Angle = 30;
    a.Overlap.Divisions = 7;
    ASSERT_TRUE(a.SaveToFile(at("Mine.set").c_str()));
    EXPECT_EQ(read(at("Mine.set")).size(), 2356u);

    CDefStiPara b;
    ASSERT_TRUE(b.LoadFromFile(at("Mine.set").c_str()));
    b.Radial.ReservedDistance = a.Radial.ReservedDistance; // stored in single precision
    expectSame(b, a);
}

// defStiSaveFile writes the set as it stands, so the file holds values out of range and the
// correction must come from LoadFromFile. The stitch length goes back to 4.0, whereas the width
// percentage stops at 150.
TEST_F(DefStiFiles, LoadValidates)
{
    CDefStiPara a;
    a.Fill.StitchLength = 0.3;
    a.FontFill.WidthPercent = 200;
    ASSERT_EQ(defStiSaveFile(&a, at("Wild.set").c_str()), 0);
    CDefStiPara b;
    ASSERT_TRUE(b.LoadFromFile(at("Wild.set").c_str()));
    EXPECT_EQ(b.Fill.StitchLength, 4.0);
    EXPECT_EQ(b.FontFill.WidthPercent, 150);
}

TEST_F(DefStiFiles, FailedLoadsGiveTheFactorySet)
{
    CDefStiPara good;
    Bytes record = pack(good);
    // Lengths of 32 and 33 bytes lie on either side of the point where the first field begins.
    write(at("Short32.set"), Bytes(record.begin(), record.begin() + 32));
    write(at("Short33.set"), Bytes(record.begin(), record.begin() + 33));
    Bytes bad = record;
    bad[1000] ^= 4;
    write(at("Flipped.set"), bad);
    Bytes newer = record;
    // The high byte stays 1, so the version becomes 0x161, one above the 352 written now.
    // Resealing makes the version the reason for the refusal, not the checksum.
    newer[2] = 0x61; // version 353
    reseal(newer);
    write(at("Newer.set"), newer);
    pathfileMakeFolder(at("Folder.set").c_str());

    for (const char* name :
         {"Missing.set", "Short32.set", "Short33.set", "Flipped.set", "Newer.set", "Folder.set"}) {
        CDefStiPara s;
        // Filled with other values first, so the factory values found afterwards must come from
        // the failed load and not from the constructor.
        setDistinct(s);
        EXPECT_FALSE(s.LoadFromFile(at(name).c_str())) << name;
        for (const DefStiField& f : defStiFields())
            ASSERT_EQ(getField(s, f), f.factory) << name << ": " << f.name;
        EXPECT_EQ(defStiLoadFile(at(name).c_str()), nullptr) << name;
    }
    EXPECT_EQ(defStiLoadFile(""), nullptr);
    EXPECT_EQ(defStiLoadFile(nullptr), nullptr);
}

// Loading has a side effect here: a file in the older layout is replaced on disk by a current
// record of the same set.
TEST_F(DefStiFiles, OlderLayoutFileIsRewritten)
{
    CDefStiPara expected;
    Bytes old = oldRecord(expected);
    write(at("Old.set"), old);
    CDefStiPara* s = defStiLoadFile(at("Old.set").c_str());
    ASSERT_NE(s, nullptr);
    expectSame(*s, expected);

    Bytes now = read(at("Old.set"));
    ASSERT_EQ(now.size(), 2356u);
    // Gives a record that the caller releases with free, like the one from defStiPackRecord.
    DefStiRecord* record = defStiCheckRecord(now.data(), static_cast<long>(now.size()));
    EXPECT_NE(record, nullptr) << "a valid current record";
    free(record);
    CDefStiPara* again = unpack(now);
    ASSERT_NE(again, nullptr);
    // The conversion gave exactly 0.1, while the rewritten file returns the single-precision
    // value; it is levelled here so that the loop can compare all fields.
    again->Radial.ReservedDistance = 0.1;
    // The converted value ends in .5 like the other doubles of oldRecord, so the rewrite really
    // drops a fraction; afterwards the field is levelled for the loop.
    EXPECT_EQ(again->Fill.MaxSpacing, std::trunc(s->Fill.MaxSpacing)) << "whole millimetres";
    again->Fill.MaxSpacing = s->Fill.MaxSpacing;
    // Tolerates a difference in the last bits. FontFill.MaxSpacing is a computed sum, spacing plus
    // 0.2, and may not equal its four-decimal rounding exactly.
    for (const DefStiField& f : defStiFields())
        EXPECT_DOUBLE_EQ(getField(*again, f), getField(*s, f)) << f.name;
    delete again;
    delete s;

    // The older layout also arrives in a design's block: unpacked, never written.
    s = defStiUnpack(old.data(), static_cast<long>(old.size()));
    ASSERT_NE(s, nullptr);
    delete s;
}

// A rewrite that fails must cost neither the set just read nor the file it came from.
TEST_F(DefStiFiles, FailedRewriteKeepsTheOlderFile)
{
    CDefStiPara expected;
    Bytes old = oldRecord(expected);
    write(at("Old.set"), old);
    CDefStiPara* s;
    SKIP_WITHOUT_FILE_LIMIT();
    {
        // A current record needs 2356 bytes, so a limit of 1000 makes the rewrite fail. The block
        // ends the life of the limit before the file is read back.
        FileSizeLimit limit(1000);
        s = defStiLoadFile(at("Old.set").c_str());
    }
    ASSERT_NE(s, nullptr) << "the set is still read";
    expectSame(*s, expected);
    delete s;
    EXPECT_EQ(read(at("Old.set")), old);
}

// Saves that fail return -1 or false, leave an existing file byte for byte as it was, and leave no
// partial file under a new name.
TEST_F(DefStiFiles, FailedWritesKeepThePreviousFile)
{
    CDefStiPara a;
    ASSERT_EQ(defStiSaveFile(&a, at("Keep.set").c_str()), 0);
    Bytes before = read(at("Keep.set"));

    CDefStiPara b;
    // Out of range on purpose: SaveToFile corrects the set in memory before it tries to write, so
    // 4.0 is found below although the save fails.
    b.Fill.StitchLength = 0.3;
    b.Fill.Angle = 30;
    SKIP_WITHOUT_FILE_LIMIT();
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(defStiSaveFile(&b, at("Keep.set").c_str()), -1);
        EXPECT_FALSE(b.SaveToFile(at("Keep.set").c_str()));
        EXPECT_FALSE(b.SaveToFile(at("New.set").c_str()));
    }
    EXPECT_EQ(read(at("Keep.set")), before);
    EXPECT_FALSE(exists("New.set"));
    EXPECT_EQ(b.Fill.StitchLength, 4.0) << "validated before the write";
    EXPECT_EQ(b.Fill.Angle, 30);

    // Refused without a size limit: an empty or null path, a null set, a path that is a folder,
    // and a path through folders that do not exist.
    EXPECT_EQ(defStiSaveFile(&a, ""), -1);
    EXPECT_EQ(defStiSaveFile(&a, nullptr), -1);
    EXPECT_EQ(defStiSaveFile(nullptr, at("Null.set").c_str()), -1);
    EXPECT_EQ(defStiSaveFile(&a, dir.c_str()), -1) << "a folder";
    EXPECT_EQ(defStiSaveFile(&a, at("no\\such\\x.set").c_str()), -1);
}

TEST_F(DefStiFiles, PathsOf260CharactersAreRefused)
{
    // The scratch folder as Windows resolves it (a Windows program puts the drive before the
    // rooted folder), so that the lengths below are those the file calls see.
    std::string folder = dir;
#if defined(_WIN32) && !defined(__WINE__)
    char full[1024];
    if (_fullpath(full, dir.c_str(), sizeof full))
        folder = full;
#endif
    // Fills the name with n up to the exact total length, allowing 1 for the separator and 4 for
    // ".set": a folder of 40 characters and a length of 259 take 214 of them. The folder must be
    // short enough to leave the subtraction positive.
    auto named = [&](size_t length) {
        return folder + "\\" + std::string(length - folder.size() - 1 - 4, 'n') + ".set";
    };
    // The longest path accepted; with its terminating null it takes 260 characters.
    std::string longest = named(259);
    ASSERT_EQ(longest.size(), 259u);
    std::string tooLong = named(260);
    CDefStiPara a;
    EXPECT_TRUE(a.SaveToFile(longest.c_str()));
    EXPECT_TRUE(a.LoadFromFile(longest.c_str()));
    EXPECT_FALSE(a.SaveToFile(tooLong.c_str()));
    EXPECT_FALSE(pathfileExists(tooLong.c_str()));
    // The lower-level function does not apply the limit, so the file exists and the refusals that
    // follow are due to the length of the path, not to a missing file.
    ASSERT_EQ(defStiSaveFile(&a, tooLong.c_str()), 0) << "the file itself can be written";
    // Changed from the factory 0, so that the check below shows the reset done by the refused
    // load.
    a.Fill.Angle = 12;
    EXPECT_FALSE(a.LoadFromFile(tooLong.c_str()));
    EXPECT_EQ(a.Fill.Angle, 0) << "factory values";
    CString path;
    EXPECT_FALSE(a.LoadAtStartup(tooLong.c_str(), path));
    EXPECT_TRUE(pathfileExists(tooLong.c_str())) << "not moved aside";
}

// The result false means that no set was read from a file, even though the defaults have been
// written and the path is filled in. A folder gives the same path with and without its trailing
// backslash.
TEST_F(DefStiFiles, StartUpWithoutAFileWritesTheDefaults)
{
    for (std::string entry : {dir, dir + "\\"}) {
        // Removes the file that the previous round wrote, so the second spelling of the folder
        // also starts without one.
        pathfileRemove(at("Default.set").c_str());
        CDefStiPara s;
        setDistinct(s);
        CString path;
        EXPECT_FALSE(s.LoadAtStartup(entry.c_str(), path));
        EXPECT_STREQ((LPCSTR)path, at("Default.set").c_str());
        CDefStiPara factory;
        expectSame(s, factory);
        EXPECT_EQ(read(at("Default.set")), pack(factory));
        EXPECT_FALSE(exists("Default.bak"));
    }
}

// A file that does not load is moved to Default.bak before the defaults take its place, so the
// user's settings can still be recovered.
TEST_F(DefStiFiles, StartUpKeepsAFileThatDoesNotLoad)
{
    CDefStiPara a;
    a.Fill.Angle = 30;
    Bytes whole = pack(a);
    Bytes truncated(whole.begin(), whole.begin() + 1000);
    write(at("Default.set"), truncated);

    CDefStiPara s;
    CString path;
    EXPECT_FALSE(s.LoadAtStartup(dir.c_str(), path));
    EXPECT_EQ(read(at("Default.bak")), truncated) << "the user's bytes survive";
    CDefStiPara factory;
    EXPECT_EQ(read(at("Default.set")), pack(factory));
    expectSame(s, factory);
}

// When the old file cannot be moved aside, keeping it comes before writing the defaults.
TEST_F(DefStiFiles, StartUpWritesNothingWhenTheFileCannotBeKept)
{
    Bytes junk(100, 0x42);
    write(at("Default.set"), junk);
    // A folder that is not empty occupies the backup's name, so the file cannot be moved there.
    pathfileMakeFolder(at("Default.bak").c_str());
    write(at("Default.bak\\inside"), Bytes(1, 1));

    CDefStiPara s;
    CString path;
    EXPECT_FALSE(s.LoadAtStartup(dir.c_str(), path));
    EXPECT_EQ(read(at("Default.set")), junk);
}

TEST_F(DefStiFiles, StartUpLoadsAValidFileWithoutRewritingIt)
{
    CDefStiPara a;
    a.Cross.Angle = 30;
    Bytes record = pack(a);
    // With the high byte left at 1 this makes 0x140. The lower version is what exposes a rewrite,
    // since the bytes would otherwise come out the same.
    record[2] = 0x40; // version 320: a rewrite would store 352
    reseal(record);
    write(at("Mine.set"), record);
    write(at("Default.set"), record);

    struct Case {
        std::string entry, path;
    } cases[] = {{at("Mine.set"), at("Mine.set")}, {dir, at("Default.set")}};
    // The entry may be the file itself or a folder, in which case Default.set is looked up inside
    // it.
    for (const Case& c : cases) {
        CDefStiPara s;
        CString path;
        EXPECT_TRUE(s.LoadAtStartup(c.entry.c_str(), path)) << c.entry;
        EXPECT_STREQ((LPCSTR)path, c.path.c_str());
        EXPECT_EQ(s.Cross.Angle, 30);
        EXPECT_EQ(read(c.path), record) << "not rewritten";
    }
    EXPECT_FALSE(exists("Default.bak"));
}

// An entry ending in a name with ".set" is taken as the file. The others here are folders,
// including one called just ".set" and one that ends in a dot, and get Default.set added with a
// single backslash.
TEST_F(DefStiFiles, StartUpEntryNamingAFileOrAFolder)
{
    struct Case {
        std::string entry, path;
    } cases[] = {
        {at("Other.set"), at("Other.set")},
        {at("Settings"), at("Settings") + "\\Default.set"},
        {at("Settings") + "\\", at("Settings") + "\\Default.set"},
        {at("Settings") + "\\.set", at("Settings") + "\\.set\\Default.set"},
        {at("Settings."), at("Settings.") + "\\Default.set"},
    };
    pathfileMakeFolder(at("Settings").c_str());
    pathfileMakeFolder(at("Settings.").c_str());
    pathfileMakeFolder(at("Settings\\.set").c_str());
    for (const Case& c : cases) {
        CDefStiPara s;
        CString path;
        // The result differs between cases: the first use of the Settings folder finds no file and
        // writes one, which the second then loads. What must hold in each is the path reported and
        // the file being there afterwards.
        s.LoadAtStartup(c.entry.c_str(), path);
        EXPECT_STREQ((LPCSTR)path, c.path.c_str()) << c.entry;
        EXPECT_TRUE(pathfileExists(c.path.c_str())) << c.path;
    }
}
