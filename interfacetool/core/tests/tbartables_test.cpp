// The tool bars' command tables: image look-ups and shown buttons, variant groups and counts, and
// the option ids that show a stitch object's own settings, for every stitch type that has them.
#include "interfacetool/core/tbartables.h"

#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The returned flag and the image are independent: 17218 yields image 258 but returns false. An id
// with no row gives image 0 and also false, so the return value alone cannot tell a hidden button
// from an unknown command.
TEST(TBarTables, ImageLookUpsGiveTheFirstRowAndWhetherItsButtonIsShown)
{
    const struct {
        bool (*lookUp)(int, int*);
        int id, image;
        bool shown;
    } cases[] = {
        {tbarStitchOptImage, 17218, 258, false}, {tbarStitchOptImage, 17205, 239, true},
        {tbarStitchOptImage, 17249, 248, false}, {tbarStitchOptImage, 17248, 247, false},
        {tbarStitchOptImage, 17219, 259, false}, {tbarStitchOptImage, 17227, 164, true},
        {tbarStitchOptImage, 17262, 356, true},  {tbarStitchOptImage, 17274, 17742, true},
        {tbarStitchOptImage, 17080, 0, false},   {tbarOptionImage, 17145, 351, true},
        {tbarOptionImage, 17205, 0, false},      {tbarOptionImage, 17245, 17726, true},
        {tbarCommandImage, 17047, 292, true},    {tbarCommandImage, 17390, 315, true},
        {tbarCommandImage, 17200, 0, false},     {tbarCommandImage, 0, 0, false},
    };
    for (const auto& c : cases) {
        // No row expects -5, so an unknown id such as 17080 passes only when the look-up itself
        // writes 0.
        int image = -5;
        EXPECT_EQ(c.lookUp(c.id, &image), c.shown) << c.id;
        EXPECT_EQ(image, c.image) << c.id;
        EXPECT_EQ(c.lookUp(c.id, nullptr), c.shown) << "a null image is allowed: " << c.id;
    }
    // The rows come from the table, but each image is asked for by command id, so this checks the
    // table and the look-up together.
    for (int kind : {1, 2, 3}) {
        int count = 0;
        const TBarImageRow* rows = tbarImageTable(kind, &count);
        for (int i = 0; i < count; i++) {
            // Starting at 0 makes a look-up that writes nothing fail in the same way as a row
            // without a bitmap.
            int image = 0;
            tbarKindImage(kind, rows[i].commandId, &image);
            EXPECT_NE(image, 0) << "every row names a bitmap: " << rows[i].commandId;
        }
    }
    // Kind 4 has no table. The count starts at 7 so that the call has to clear it as well as
    // return null.
    int count = 7;
    EXPECT_EQ(tbarImageTable(4, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(TBarTables, VariantGroupsListTheGroupInTableOrder)
{
    // Every member leads to the same group: 17390 and 17398 give equal lists. The order is that of
    // the table and not of the ids, as 17269 shows by coming third of four. A command that the
    // kind's table lacks (17146) and a kind without a table (4) both give an empty list.
    const struct {
        int kind, id;
        std::vector<int> expected;
    } cases[] = {
        {3, 17207, {17207, 17208, 17209}},
        {1, 17390, {17390, 17392, 17393, 17396, 17397, 17398}},
        {1, 17398, {17390, 17392, 17393, 17396, 17397, 17398}},
        {2, 17145, {17145}},
        {2, 17146, {}},
        {3, 17269, {17270, 17272, 17269, 17271}},
        {4, 17207, {}},
    };
    for (const auto& c : cases) {
        // The returned count covers the whole group even when it exceeds the capacity. That makes
        // ids + n a valid end only while each group listed here fits into 16 places; the longest
        // has 6.
        int ids[16] = {};
        int n = tbarCommandGroup(c.kind, c.id, ids, 16);
        EXPECT_EQ(std::vector<int>(ids, ids + n), c.expected) << c.kind << " " << c.id;
    }
    // With room for one id, the first member is written and the full size of 11 still comes back.
    // A null array with capacity 0 therefore asks for the size alone.
    int first = 0;
    EXPECT_EQ(tbarCommandGroup(1, 17351, &first, 1), 11) << "the count goes beyond the capacity";
    EXPECT_EQ(first, 17351);
    EXPECT_EQ(tbarCommandGroup(1, 17351, nullptr, 0), 11);
}

TEST(TBarTables, ToolVariantCountTakesTheFirstTableThatHoldsTheCommand)
{
    // No kind is passed here, unlike in the group look-up. The counts agree with the groups where
    // both are tested: 17351 gives 11 and 17145 gives 1. Ids that no table holds, such as 17020
    // and 0, count 0.
    const struct {
        unsigned id;
        int count;
    } cases[] = {{17200, 2}, {17202, 3}, {17182, 1}, {17255, 8}, {17351, 11},
                 {17145, 1}, {17222, 2}, {17024, 2}, {17020, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ToolVariantCount(c.id), c.count) << c.id;
}

TEST(TBarTables, StateAndToggleCommandLists)
{
    int count = 0;
    const int* ids = tbarStateCommandIds(&count);
    // This must stop the test on a mismatch, because ids[103] below would read past the end of a
    // shorter list.
    ASSERT_EQ(count, 104);
    EXPECT_EQ(ids[0], 17502);
    EXPECT_EQ(ids[103], 17268);
    // 17148 lies between two ids that are in the list, so membership cannot be tested as a range
    // of ids.
    EXPECT_TRUE(tbarIsStateCommand(17147));
    EXPECT_TRUE(tbarIsStateCommand(17274));
    EXPECT_FALSE(tbarIsStateCommand(17148));
    EXPECT_FALSE(tbarIsStateCommand(17020));
    ids = tbarToggleCommandIds(&count);
    // Asserted for the same reason as above: ids[17] is the last entry only if the count is 18.
    ASSERT_EQ(count, 18);
    EXPECT_EQ(ids[17], 17313);
}

namespace
{

// A stitch object of one class with its end options and its own options set.
struct StateCase {
    const char* name;
    // Allocates a new object at each call; the caller owns it and has to delete it.
    std::function<CStitch*()> make;
    // The ids that follow the two end ids. The test puts those two in front itself.
    std::vector<int> expected;
};

// Makes a factory that sets the options while the concrete type is still known and then hands the
// object out as its base. T has to be named at the call, since it cannot be deduced from a lambda;
// naming it also lets a lambda taking auto* receive a T*. The setter is captured by value, so the
// factory stays valid after this call returns.
template <class T> std::function<CStitch*()> with(std::function<void(T*)> set)
{
    return [set]() {
        T* o = new T;
        set(o);
        return (CStitch*)o;
    };
}

// Copies the ids into a vector and frees the array, which tbarStitchStateIds leaves to its caller
// to release with delete[].
std::vector<int> stateIds(CStitch* stitch)
{
    int* ids = nullptr;
    // Starting at -1 shows whether a call that returns no array still sets the count to 0.
    int count = -1;
    tbarStitchStateIds(stitch, &ids, &count);
    // Without an array the range is empty whatever the count holds, so a wrong count is reported
    // below and never used for reading.
    std::vector<int> out(ids, ids + (ids != nullptr ? count : 0));
    if (ids == nullptr) {
        EXPECT_EQ(count, 0);
    }
    delete[] ids;
    return out;
}

} // namespace

TEST(TBarTables, StitchEndIds)
{
    // The flag alone picks the first id: 0 gives 17201, while 1 and 3 both give 17200. The mode
    // alone picks the second: 1 gives 17203, 0 gives 17204, and 2 and -4 both give 17202.
    const struct {
        BYTE flag;
        int mode;
        int first, second;
    } cases[] = {{1, 1, 17200, 17203}, {0, 2, 17201, 17202}, {3, -4, 17200, 17202}, {0, 0, 17201, 17204}};
    for (const auto& c : cases) {
        CStitch_Line_Walk walk;
        walk.SetStitchLengthFlag(c.flag);
        walk.SetEndMode(c.mode);
        int ids[2] = {};
        tbarStitchEndIds(&walk, ids);
        EXPECT_EQ(ids[0], c.first);
        EXPECT_EQ(ids[1], c.second);
    }
}

// An option value without a command of its own puts an id of 0 in its place and does not shorten
// the list, as with bleed direction 5 or motif arrangement 4. Types with no options of their own,
// such as the manual stitches, still report the two end ids.
TEST(TBarTables, StitchStateIdsForEveryType)
{
    // Every object ends with its stitch-length flag clear and tie-off mode 1 unless set otherwise:
    // 17201 and 17203 lead.
    const StateCase cases[] = {
        {"fill, option set", with<CStitch_Fill_Fill>([](auto* o) { o->ShortStitchOption = 1; }), {17206}},
        {"fill, option clear", with<CStitch_Fill_Fill>([](auto* o) { o->ShortStitchOption = 0; }), {17205}},
        {"fill bleeds -1", with<CStitch_Fill_FillBleeds>([](auto* o) { o->BleedDirection = -1; }), {17207}},
        {"column bleeds 1", with<CStitch_Fill_ColumnBleeds>([](auto* o) { o->BleedDirection = 1; }), {17209}},
        {"fill bleeds 5 is unlisted",
         with<CStitch_Fill_FillBleeds>([](auto* o) { o->BleedDirection = 5; }),
         {0}},
        {"column", with<CStitch_Fill_Column>([](auto* o) { o->ShortStitchOption = 0; }), {17249}},
        {"pattern fill", with<CStitch_Fill_PatternFill>([](auto* o) { o->ShortStitchOption = 1; }), {17206}},
        {"motif fill 2", with<CStitch_Fill_Motif>([](auto* o) { o->MotifArrangement = 2; }), {17251}},
        {"motif fill 4 is unlisted", with<CStitch_Fill_Motif>([](auto* o) { o->MotifArrangement = 4; }), {0}},
        {"gradual",
         with<CStitch_Special_Gradual>([](auto* o) {
             // The direction selects one of a run of ids: 4 gives 17268 here and 1 gives 17265 in
             // the lettering gradual case, so both are 17264 plus the direction.
             o->GradientDirection = 4;
             o->ShortStitchOption = 0;
         }),
         {17268, 17205}},
        {"radial line",
         with<CStitch_Radial_Line>([](auto* o) {
             o->Flag1 = 1;
             o->SpacingClamp = 0;
         }),
         {17211, 17215}},
        {"two-line radial",
         with<CStitch_Radial_2Lines>([](auto* o) {
             // A clamp of 1 gives 17214, where the radial line above gives 17215 for 0. The option
             // flag comes last in the list, 1 as 17246 and 0 as 17247.
             o->FreeLength = 0;
             o->SpacingClamp = 1;
             o->OptionFlag = 1;
         }),
         {17222, 17214, 17246}},
        {"radial bleeds fill",
         with<CStitch_Radial_BleedsFill>([](auto* o) {
             o->BleedDirection = 0;
             o->OptionFlag = 0;
         }),
         {17208, 17247}},
        {"radial bleeds satin",
         with<CStitch_Radial_BleedsSatin>([](auto* o) {
             // The fullest radial case, which fixes the order: bleed direction, resample variant,
             // spacing clamp, option flag. The expected vector is compared position by position,
             // so swapping two ids fails.
             o->BleedDirection = 1;
             o->ResampleVariant = 1;
             o->SpacingClamp = 1;
             o->OptionFlag = 0;
         }),
         {17209, 17213, 17214, 17247}},
        {"radial pattern fill",
         with<CStitch_Radial_PatternFill>([](auto* o) { o->OptionFlag = 1; }),
         {17246}},
        {"walk", with<CStitch_Line_Walk>([](auto* o) { o->Corner = 1; }), {17224}},
        {"double", with<CStitch_Line_Double>([](auto* o) { o->Corner = 0; }), {17225}},
        {"bean", with<CStitch_Line_Bean>([](auto* o) { o->Corner = 1; }), {17224}},
        {"E-type", with<CStitch_Line_EType>([](auto* o) { o->Side = 0; }), {17227}},
        {"motif line", with<CStitch_Line_Motif>([](auto* o) { o->EvenSpacing = 1; }), {17228}},
        {"lettering motif line",
         with<CStitch_Font_Motif_Line>([](auto* o) {
             // The trim id leads in every lettering type. It is 17231 when set; the lettering
             // cases below that do not set it expect 17230 and so rely on the value the
             // constructor gives.
             o->TrimEachChar = 1;
             o->EvenSpacing = 0;
         }),
         {17231, 17229}},
        {"lettering radial",
         with<CStitch_Font_Radial>([](auto* o) {
             // The clamp shows as 17216 here, not as the 17214 that a SpacingClamp of 1 gives in
             // the radial types above.
             o->ClampFlag = 1;
             o->OptionFlag = 0;
         }),
         {17230, 17216, 17247}},
        {"lettering fill", with<CStitch_Font_Fill>([](auto* o) { o->TrimEachChar = 1; }), {17231}},
        {"lettering column",
         with<CStitch_Font_Column>([](auto* o) { o->ShortStitchOption = 1; }),
         {17230, 17248}},
        {"lettering fill bleeds",
         with<CStitch_Font_FillBleeds>([](auto* o) { o->BleedDirection = 0; }),
         {17230, 17208}},
        {"lettering column bleeds",
         with<CStitch_Font_ColumnBleeds>([](auto* o) { o->BleedDirection = -1; }),
         {17230, 17207}},
        {"lettering line",
         with<CStitch_Font_Line>([](auto* o) {
             // One lettering line carries the options that walk, E-type and motif lines hold
             // separately, and it reports them with the same ids: 17224, 17227 and 17228.
             o->Corner = 1;
             o->Side = 0;
             o->EvenSpacing = 1;
         }),
         {17230, 17224, 17227, 17228}},
        {"lettering pattern fill",
         with<CStitch_Font_Fill_Pattern>([](auto* o) { o->ShortStitchOption = 0; }),
         {17230, 17205}},
        {"lettering motif fill",
         with<CStitch_Font_Motif_Fill>([](auto* o) { o->MotifArrangement = 3; }),
         {17230, 17252}},
        {"lettering gradual fill",
         with<CStitch_Font_Gradual_Fill>([](auto* o) {
             o->GradientDirection = 1;
             o->ShortStitchOption = 1;
         }),
         {17230, 17265, 17206}},
        {"contour mode 9",
         with<CStitch_Special_Contour>([](auto* o) {
             // Mode 9 gives 17262 and mode 3 gives 17257: six modes apart but five ids apart, so
             // the id is not the mode plus a constant.
             o->Mode = 9;
             o->Flag = 0;
         }),
         {17262, 17263}},
        {"contour mode 3",
         with<CStitch_Special_Contour>([](auto* o) {
             o->Mode = 3;
             o->Flag = 1;
         }),
         {17257, 17264}},
        {"manual", with<CStitch_Manual_Normal>([](auto*) {}), {}},
        {"manual jump", with<CStitch_Manual_Jump>([](auto*) {}), {}},
        {"cross", with<CStitch_Special_Cross>([](auto*) {}), {}},
        {"parallel", with<CStitch_Special_Parallel>([](auto*) {}), {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CStitch> stitch(c.make());
        // The ends are set after the factory has run, so no case can alter them, and 0 with 1
        // gives the 17201 and 17203 expected first.
        stitch->SetStitchLengthFlag(0);
        stitch->SetEndMode(1);
        std::vector<int> expected = {17201, 17203};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(stateIds(stitch.get()), expected) << c.name;
    }
}

TEST(TBarTables, StitchStateIdsWithoutTheEndIdsOrWithoutAnArray)
{
    std::unique_ptr<CStitch_Special_MultiPattern> pattern(new CStitch_Special_MultiPattern);
    // A set flag would show as 17200 if the end ids were reported. The lists below hold the
    // pattern id alone, so this type leaves them out.
    pattern->SetStitchLengthFlag(1);
    pattern->MultiPatternMode = 1;
    EXPECT_EQ(stateIds(pattern.get()), std::vector<int>{17254}) << "the pattern flag alone";
    pattern->MultiPatternMode = 0;
    EXPECT_EQ(stateIds(pattern.get()), std::vector<int>{17253});

    EXPECT_EQ(stateIds(nullptr), std::vector<int>{});
    // Unlike the manual stitches, this type does not even get the two end ids.
    std::unique_ptr<CStitch_Fill_Melco> melco(new CStitch_Fill_Melco);
    EXPECT_EQ(stateIds(melco.get()), std::vector<int>{}) << "a type without options has no array";
    // A bare stitch object carrying a type code whose class it is not: its values cannot be read.
    for (int type : {STI_FILL_FILL, STI_SPECIAL_CONTOUR, STI_FONT_RADIAL, STI_SPECIAL_OVERLAP}) {
        // SetCodes changes the stored type but not the object's class. The result is wholly empty:
        // the end ids are missing too, although their values belong to every stitch.
        CStitch bare;
        bare.SetCodes(1010, type);
        EXPECT_EQ(stateIds(&bare), std::vector<int>{}) << type;
    }
}
