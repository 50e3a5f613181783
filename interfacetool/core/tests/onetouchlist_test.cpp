// The stitch-edit tool windows' lists: the One Touch swatches as opened (clamped count, background
// last), the marks of the popup menu, dragging by places, the command's queries; the colour
// reduction window's picked colours; the label colour threshold; the short-stitch length as typed.
#include "interfacetool/core/onetouchlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A list opened on the colour indices 0..count-1 in order (colour of index i: 0x010101 * (i + 1)).
OneTouchList opened(int count, int background)
{
    // The two arrays run in parallel: colours[i] is the colour of the index in indices[i].
    std::vector<uint32_t> colours;
    std::vector<uint8_t> indices;
    for (int i = 0; i < count; i++) {
        colours.push_back(0x010101u * (i + 1));
        indices.push_back((uint8_t)i);
    }
    OneTouchList list;
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // a list.
    EXPECT_EQ(oneTouchListOpen(&list, colours.data(), indices.data(), count, background), 0);
    return list;
}

// Writes the strip as one line, for example "1 2 B", so that a test can compare all the marks at
// once.
std::string labels(const OneTouchList& list)
{
    std::string text;
    for (int i = 0; i < list.count; i++) {
        char label[12];
        oneTouchListLabel(list.swatches[i], label);
        text += (i > 0 ? " " : "") + std::string(label);
    }
    return text;
}

// Gives the colour indices by place. Moves are checked with these, since an index stays with its
// swatch whatever its mark is.
std::vector<int> indicesOf(const OneTouchList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.count; i++)
        out.push_back(list.swatches[i].colourIndex);
    return out;
}
} // namespace

TEST(OneTouchList, OpeningNumbersTheColoursAndPutsTheBackgroundLast)
{
    OneTouchList list = opened(5, 2);
    // A swatch's number is its colour index plus one and not its place, so with index 2 as
    // background the number 3 is missing.
    EXPECT_EQ(labels(list), "1 2 4 5 B");
    EXPECT_EQ(indicesOf(list), (std::vector<int>{0, 1, 3, 4, 2}));
    EXPECT_EQ(list.swatches[4].colour, 0x030303u) << "the swatch keeps its colour";
    EXPECT_EQ(oneTouchListBackground(list), 2);

    // At most 16 swatches are kept, so 20 colours give 16. The background is clamped to the
    // colours there are: -4 becomes 0, and 9 of 3 colours becomes 2. A single colour is itself the
    // background.
    const struct {
        int count, background, shown, backgroundIndex;
    } cases[] = {{20, 0, 16, 0}, {16, 15, 16, 15}, {3, -4, 3, 0}, {3, 9, 3, 2}, {1, 0, 1, 0}};
    for (const auto& c : cases) {
        OneTouchList l = opened(c.count, c.background);
        EXPECT_EQ(l.count, c.shown) << c.count;
        EXPECT_EQ(oneTouchListBackground(l), c.backgroundIndex) << c.count << " " << c.background;
        EXPECT_EQ(l.swatches[l.count - 1].assignment, kOneTouchBackground);
    }

    // Colours given out of order are found by their index; nothing given is an empty list.
    const uint32_t colours[] = {0xAA, 0xBB, 0xCC};
    // The second colour, 0xBB, belongs to index 0 and so comes first.
    const uint8_t indices[] = {2, 0, 1};
    OneTouchList shuffled;
    ASSERT_EQ(oneTouchListOpen(&shuffled, colours, indices, 3, 0), 0);
    EXPECT_EQ(shuffled.swatches[0].colour, 0xBBu);
    EXPECT_EQ(shuffled.swatches[1].colour, 0xCCu);
    EXPECT_EQ(shuffled.swatches[2].colour, 0xAAu) << "index 2, the background, stands last";
    // A failed opening also empties the list that was there, so the three swatches from before are
    // gone.
    EXPECT_EQ(oneTouchListOpen(&shuffled, nullptr, indices, 3, 0), -1);
    EXPECT_EQ(shuffled.count, 0);
    EXPECT_EQ(oneTouchListOpen(&shuffled, colours, indices, 0, 0), -1);
}

TEST(OneTouchList, DraggingMovesASwatchByPlaces)
{
    // The swatch goes in front of the one it is dropped on. From 1 onto 4 it lands at place 3,
    // just before swatch 4; from 4 onto 1 it lands at place 1. The background can be dragged as
    // well, and 5 onto 0 puts it first, so after a drag the last place need not be the background.
    const struct {
        int source, target;
        std::vector<int> order;
    } cases[] = {
        {1, 4, {0, 2, 3, 1, 4, 5}},
        {4, 1, {0, 4, 1, 2, 3, 5}},
        {0, 5, {1, 2, 3, 4, 0, 5}},
        {5, 0, {5, 0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        OneTouchList list = opened(6, 5);
        // By the strip's cells: press in the source, move past the threshold, onto the target.
        OneTouchDrag drag;
        // Cells start at x = 2 and are 20 wide, so this presses 5 pixels inside the source.
        ASSERT_TRUE(oneTouchDragPress(list, &drag, 2 + 20 * c.source + 5, 10));
        EXPECT_FALSE(oneTouchDragMove(&list, &drag, 2 + 20 * c.source + 7, 13, true))
            << "within 2 and 3 pixels";
        EXPECT_EQ(drag.state, kOneTouchPressed);
        // 3 pixels sideways start the drag, where 2 sideways and 3 down did not.
        EXPECT_TRUE(oneTouchDragMove(&list, &drag, 2 + 20 * c.source + 8, 10, true));
        EXPECT_EQ(drag.state, kOneTouchDragging);
        EXPECT_TRUE(oneTouchDragMove(&list, &drag, 2 + 20 * c.target + 9, 10, true));
        EXPECT_EQ(drag.target, c.target);
        EXPECT_TRUE(oneTouchDragRelease(&list, &drag));
        EXPECT_EQ(indicesOf(list), c.order) << c.source << " onto " << c.target;
    }

    // Released on itself, a press never dragged, a move without the button: nothing moves.
    OneTouchList list = opened(4, 3);
    OneTouchDrag drag;
    // Four swatches end at 2 + 4 * 20 = 82, so 100 misses them.
    EXPECT_FALSE(oneTouchDragPress(list, &drag, 100, 10)) << "beside the swatches";
    ASSERT_TRUE(oneTouchDragPress(list, &drag, 25, 10));
    EXPECT_FALSE(oneTouchDragRelease(&list, &drag));
    ASSERT_TRUE(oneTouchDragPress(list, &drag, 25, 10));
    oneTouchDragMove(&list, &drag, 45, 10, true);
    oneTouchDragMove(&list, &drag, 65, 10, true);
    // With the button up, a move ends the drag as a release on the last target would. Swatch 1 was
    // over place 3 and goes in front of it, which gives 0 2 1 3.
    oneTouchDragMove(&list, &drag, 65, 10, false);
    EXPECT_EQ(drag.state, kOneTouchIdle) << "a move without the button releases";
    EXPECT_EQ(indicesOf(list), (std::vector<int>{0, 2, 1, 3}));
}

TEST(OneTouchList, HitTestFollowsTheCells)
{
    OneTouchList list = opened(3, 0);
    // Cell i covers x from 2 + 20 * i to 21 + 20 * i and y from 3 to 19, both ends included. The
    // point at x = 1 matters because (1 - 2) / 20 rounds to 0 in C++, so a plain division would
    // report the first swatch.
    const struct {
        int x, y, hit;
    } cases[] = {{2, 3, 0},   {21, 10, 0},  {22, 10, 1}, {61, 19, 2},  {62, 10, -1},
                 {10, 2, -1}, {10, 20, -1}, {1, 10, -1}, {-30, 10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(oneTouchListHitTest(list, c.x, c.y), c.hit) << c.x << ", " << c.y;
}

// Each command works on the list the one before left behind, so the order of the steps counts. The
// result tells whether anything changed.
TEST(OneTouchList, MenuMarksKeepOneBackground)
{
    OneTouchList list = opened(4, 3); // 1 2 3 B
    EXPECT_FALSE(oneTouchListCommand(&list, 3, kOneTouchMenuBackground)) << "already background";
    EXPECT_TRUE(oneTouchListCommand(&list, 1, kOneTouchMenuExclude));
    EXPECT_EQ(labels(list), "1 X 3 B");
    EXPECT_FALSE(oneTouchListCommand(&list, 1, kOneTouchMenuExclude));
    // The old background had colour index 3 and so takes the number 4; its place does not matter
    // here.
    EXPECT_TRUE(oneTouchListCommand(&list, 0, kOneTouchMenuBackground));
    EXPECT_EQ(labels(list), "B X 3 4") << "the old background gets its own index";
    // The menu numbers count from 0, so adding 1 marks the swatch "2". That takes the mark from
    // the only background, and another swatch has to get it.
    EXPECT_TRUE(oneTouchListCommand(&list, 0, kOneTouchMenuNumber + 1));
    EXPECT_EQ(labels(list), "2 X 3 B") << "the last other swatch becomes background";
    EXPECT_TRUE(oneTouchListCommand(&list, 3, kOneTouchMenuExclude));
    EXPECT_EQ(labels(list), "2 X B X") << "excluding the last swatch, the one before it";
    // Four swatches have the numbers 0 to 3, so 4 is refused.
    EXPECT_FALSE(oneTouchListCommand(&list, 0, kOneTouchMenuNumber + 4)) << "no such number";
    EXPECT_FALSE(oneTouchListCommand(&list, 7, kOneTouchMenuExclude)) << "no such swatch";
}

TEST(OneTouchList, QueriesGiveAssignmentsAndOrder)
{
    const uint32_t colours[] = {1, 2, 3, 4};
    // Opening sorts these to the places 0, 2, 3, 1, with the background last. The commands below
    // go by place, so place 2 is colour index 3.
    const uint8_t indices[] = {3, 1, 0, 2};
    OneTouchList list;
    ASSERT_EQ(oneTouchListOpen(&list, colours, indices, 4, 1), 0); // index 1 is background
    ASSERT_TRUE(oneTouchListCommand(&list, 0, kOneTouchMenuNumber + 2));
    ASSERT_TRUE(oneTouchListCommand(&list, 2, kOneTouchMenuExclude)); // colour index 3

    uint8_t table[6];
    ASSERT_EQ(oneTouchListAssignment(list, table, 6), 0);
    // The table goes by colour index. Index 0 was given 2; the background, the excluded colour and
    // the indices not in the list all map to themselves.
    EXPECT_EQ(std::vector<int>(table, table + 6), (std::vector<int>{2, 1, 2, 3, 4, 5}));

    int order[6];
    ASSERT_EQ(oneTouchListOrder(&list, order, 6), 0);
    // The background 1 and the excluded 3 account for the two leading -1 entries; 0 and 2 follow,
    // then 4 and 5, which are not in the list.
    EXPECT_EQ(std::vector<int>(order, order + 6), (std::vector<int>{-1, -1, 0, 2, 4, 5}));
    // Taken out for good: marked again, the colour stays out.
    ASSERT_TRUE(oneTouchListCommand(&list, 2, kOneTouchMenuNumber + 3));
    // The list is passed by pointer because this query changes it: a colour it has left out stays
    // out. If index 3 had come back, only one -1 would lead.
    ASSERT_EQ(oneTouchListOrder(&list, order, 2), 0);
    EXPECT_EQ(std::vector<int>(order, order + 2), (std::vector<int>{-1, -1}));

    EXPECT_EQ(oneTouchListAssignment(list, nullptr, 6), -1);
    EXPECT_EQ(oneTouchListAssignment(list, table, 0), -1);
    EXPECT_EQ(oneTouchListOrder(&list, nullptr, 6), -1);
    std::vector<uint8_t> big(300, 0xEE);
    ASSERT_EQ(oneTouchListAssignment(list, big.data(), 300), 0);
    // An index without a swatch maps to itself up to 255, the largest a byte can hold.
    EXPECT_EQ(big[255], 255);
    EXPECT_EQ(big[256], 0xEE) << "nothing written past 256 entries";
}

TEST(ColorPickList, TogglingKeepsUpToSixteenInOrder)
{
    ColorPickList list;
    colorPickClear(&list);
    // The second 7 removes the first. The rest is kept in ascending order and not in the order
    // picked, with -1 after the last.
    for (int index : {40, 7, 200, 7, 255, 0})
        colorPickToggle(&list, index);
    EXPECT_EQ(std::vector<int>(list.index, list.index + 5), (std::vector<int>{0, 40, 200, 255, -1}));
    EXPECT_EQ(list.count, 4);
    for (int index : {-1, 256, 1000})
        EXPECT_EQ(colorPickToggle(&list, index), -1) << index;
    // None of 1 to 12 is picked yet, so each call adds one and the list goes from 4 to 16.
    for (int i = 1; list.count < 16; i++)
        colorPickToggle(&list, i);
    EXPECT_EQ(colorPickToggle(&list, 100), -1) << "a 17th colour";
    EXPECT_EQ(list.count, 16);
    // Removal has to be tried before the limit of 16 is tested, or a full list could never shrink.
    EXPECT_EQ(colorPickToggle(&list, 40), 0) << "a picked colour is removed even from a full list";
    EXPECT_EQ(list.index[15], -1);

    // Squares of side 10 from (2, 2) every 12 pixels, in a strip 30 wide.
    const struct {
        // Both edges of a square count, so 12 still hits the first and 13 falls into the gap. With
        // 15 colours picked, x = 40 misses only because the strip ends at 30.
        int x, y, hit;
    } cases[] = {{2, 2, 0},  {12, 12, 0}, {13, 5, -1}, {14, 5, 1},
                 {26, 5, 2}, {40, 5, -1}, {5, 13, -1}, {5, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(colorPickHitTest(list, 10, 30, c.x, c.y), c.hit) << c.x << ", " << c.y;
    EXPECT_EQ(colorPickHitTest(list, 0, 30, 2, 2), -1);
}

TEST(ToolWindowValues, CountsLengthsAndLabelColours)
{
    for (auto c : {std::pair<int, int>{0, 1}, {25, 16}, {8, 8}, {-3, 1}, {16, 16}})
        EXPECT_EQ(colorReduceCount(c.first), c.second) << c.first;

    const struct {
        // The length is held between 0.01 and 12 and the sign is dropped, so -3 gives 3. What is
        // not a finite number gives the minimum, "inf" included. 1e300 still gives 12, although it
        // is too large for a float, so it has to be limited before it is narrowed.
        const char* text;
        float length;
    } lengths[] = {{"0", 0.01f},   {"abc", 0.01f},   {"20", 12.0f},   {"-3", 3.0f},
                   {"nan", 0.01f}, {"inf", 0.01f},   {"0.5", 0.5f},   {" 1.25mm", 1.25f},
                   {"", 0.01f},    {nullptr, 0.01f}, {"1e300", 12.0f}};
    for (const auto& c : lengths)
        EXPECT_FLOAT_EQ(shortStiLengthRead(c.text), c.length) << (c.text ? c.text : "null");

    // The threshold: 150^2 + 150^2 = 45000 is light; no colour sums to 44999 (7 mod 8 is no sum of
    // three squares), so 211^2 + 21^2 + 6^2 = 44998 is the darkest that is not.
    EXPECT_TRUE(colorIsLight(0x009696));
    EXPECT_FALSE(colorIsLight(211 | 21 << 8 | 6 << 16));
    EXPECT_FALSE(colorIsLight(0x000000));
    EXPECT_TRUE(colorIsLight(0xFFFFFF));
}
