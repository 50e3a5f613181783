/*
 * Checks the text block and what hangs from it: parameters, layout bounds and walks, deep copies
 * of letters, and access to single characters. The helpers build nodes from four-corner boxes and
 * wrap them in letters, so that an expected rectangle or count can be worked out from the
 * arguments alone. Walks report through a callback that raises a global counter, which has to be
 * reset before each walk. The character test depends on the process-wide LC_CTYPE locale and
 * changes it through a guard object that puts it back.
 */
#include "engine/textblock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "engine/itemlist.h"
#include "engine/node.h"
#include "engine/path.h"
#include "engine/records.h"

namespace
{

PathPoint pt(float x, float y)
{
    PathPoint p;
    p.x = x;
    p.y = y;
    p.kind = 0;
    p.flags = 0;
    return p;
}

// The corners run along x first, so point 0 is (x, y) and point 1 is (x + w, y). Later checks rely
// on this: box(0, 0, 5, 5) has x = 5 at point 1.
PathNode* box(float x, float y, float w, float h, int16_t state = ITEM_NORMAL)
{
    const PathPoint pts[] = {pt(x, y), pt(x + w, y), pt(x + w, y + h), pt(x, y + h)};
    PathNode* n = nodeNewFromPoints(pts, 4, 1006, 0);
    n->state = state;
    return n;
}

// A null argument leaves that list null instead of creating an empty one. The tests release the
// nodes through the letter or its list, not one by one.
TextLetter* letterWith(PathNode* outline, PathNode* second)
{
    TextLetter* l = letterNew();
    l->outlines = outline ? nodeListNew(outline) : nullptr;
    l->second = second ? nodeListNew(second) : nullptr;
    return l;
}

void freeLetter(void* item)
{
    letterFree(static_cast<TextLetter*>(item));
}

// The walk callback has no parameter for user data, so the count has to live outside it.
int g_calls;
void countCall(PathNode*, float, float, float)
{
    ++g_calls;
}

// Switches the multi-byte locale for one test and restores it.
struct LocaleGuard {
    std::string saved;
    explicit LocaleGuard(const char* name)
    {
        // Calling setlocale with null just asks for the current name. The answer is copied because
        // a later setlocale call may overwrite the string it points to.
        const char* now = std::setlocale(LC_CTYPE, nullptr);
        saved = now ? now : "C";
        ok = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    // This also runs when a test leaves early through GTEST_SKIP, so the next test starts with the
    // former locale.
    ~LocaleGuard() { std::setlocale(LC_CTYPE, saved.c_str()); }
    bool ok;
};

} // namespace

TEST(TextBlockTest, NewAndClearedBlocksAreEqual)
{
    TextBlock* a = textBlockNew();
    TextBlock* b = textBlockNew();
    ASSERT_NE(nullptr, a);
    // The unary plus yields a temporary value, so the macro binds no reference to the member
    // itself.
    EXPECT_EQ(nullptr, +a->layout);
    // The comparison covers the whole structure, padding bytes included, so both blocks must match
    // in those too.
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(TextBlock)));
    textBlockClear(a);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(TextBlock)));

    // Clearing keeps the first two values and the two integers, frees the layout.
    a->value0 = 4;
    a->value2 = 5;
    a->value4 = 6;
    a->lineLength[3] = 7;
    a->lineChars[9][39] = 'z';
    std::strcpy(a->charText[2][5], "ab");
    // The layout gets parameters, a baseline node, an outline and a second node, so clearing has a
    // nested tree to work through.
    a->layout = textLayoutNew();
    a->layout->params = textParamsNew();
    a->layout->baseline = textBaselineNew();
    a->layout->baseline->node = box(0, 0, 1, 1);
    a->layout->letters = letterListNew(letterWith(box(0, 0, 2, 2), box(5, 5, 1, 1)));
    textBlockClear(a);
    EXPECT_EQ(4, +a->value0);
    EXPECT_EQ(0, +a->value2);
    EXPECT_EQ(6, +a->value4);
    EXPECT_EQ(0, +a->lineLength[3]);
    EXPECT_EQ(0, +a->lineChars[9][39]);
    EXPECT_STREQ("", a->charText[2][5]);
    EXPECT_EQ(nullptr, +a->layout);
    textBlockFree(a);
    textBlockFree(b);
    textBlockFree(nullptr);
}

TEST(TextBlockTest, ParamsDefaultsAndShapeTests)
{
    TextParams* p = textParamsNew();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(2001, +p->type);
    EXPECT_EQ(1, +p->value5);
    EXPECT_EQ(2001, +p->type3);
    EXPECT_FLOAT_EQ(120.0f, +p->sizes[0]);
    EXPECT_FLOAT_EQ(20.0f, +p->sizes[3]);
    // Each row holds a shape and the expected answers of the five tests. Shapes 4 and 5 share one
    // test, and shape 2 satisfies none.
    struct Case {
        int shape, is0, is1, is3, is45, is6;
    } cases[] = {{0, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {3, 0, 0, 1, 0, 0}, {4, 0, 0, 0, 1, 0},
                 {5, 0, 0, 0, 1, 0}, {6, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        p->shape = c.shape;
        EXPECT_EQ(c.is0, textShapeIs0(p)) << c.shape;
        EXPECT_EQ(c.is1, textShapeIs1(p)) << c.shape;
        EXPECT_EQ(c.is3, textShapeIs3(p)) << c.shape;
        EXPECT_EQ(c.is45, textShapeIs4Or5(p)) << c.shape;
        EXPECT_EQ(c.is6, textShapeIs6(p)) << c.shape;
    }
    EXPECT_EQ(0, textShapeIs0(nullptr));
    textParamsFree(p);
}

TEST(TextBlockTest, LayoutBoundsWalksAndSecondNodes)
{
    TextLayout* layout = textLayoutNew();
    EngRect r;
    layout->params = textParamsNew();
    layout->params->shape = 3;
    EXPECT_EQ(0, textLayoutBounds(layout, &r)); // no letters

    layout->letters = letterListNew(letterWith(box(10, 10, 20, 20), nullptr));
    listAppend(layout->letters, letterWith(box(100, 0, 10, 50), box(0, 0, 1, 1, ITEM_DELETED)));
    listAppend(layout->letters, letterWith(nullptr, box(7, 7, 1, 1)));
    // The outlines cover x 10 to 30, y 10 to 30 and x 100 to 110, y 0 to 50, which join to (10, 0,
    // 110, 50). Second nodes must not count: the box at (7, 7) would pull the left edge to 7.
    ASSERT_EQ(1, textLayoutBounds(layout, &r));
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(110, r.right);
    EXPECT_EQ(50, r.bottom);

    // Shapes 0 and 1 use the baseline's rectangle and walk its node first.
    layout->params->shape = 1;
    // There is no baseline yet, so the result is 0 although the letters have outlines.
    EXPECT_EQ(0, textLayoutBounds(layout, &r));
    layout->baseline = textBaselineNew();
    layout->baseline->node = box(-5, -5, 10, 2);
    ASSERT_EQ(1, textLayoutBounds(layout, &r));
    EXPECT_EQ(-5, r.left);
    EXPECT_EQ(5, r.right);

    g_calls = 0;
    textLayoutForEachOutline(layout, countCall, 0, 0, 0);
    EXPECT_EQ(5, g_calls); // baseline, two outlines, two second nodes (the deleted one too)
    g_calls = 0;
    textLayoutForBaseline(layout, countCall, 0, 0, 0);
    EXPECT_EQ(1, g_calls);
    layout->params->shape = 4;
    g_calls = 0;
    textLayoutForEachOutline(layout, countCall, 0, 0, 0);
    // Shape 4 leaves the baseline out, so one call fewer than the five above.
    EXPECT_EQ(4, g_calls);

    // A non-null start value that is never dereferenced shows that the function really writes its
    // output.
    TextLetter* which = reinterpret_cast<TextLetter*>(1);
    // The first letter has no second node and that of the second letter is deleted, so the search
    // ends at index 2, whose box starts at x = 7.
    PathNode* n = textLayoutFirstLiveSecondNode(layout, &which);
    ASSERT_NE(nullptr, n);
    EXPECT_FLOAT_EQ(7.0f, +n->path->points[0].x);
    EXPECT_EQ(static_cast<TextLetter*>(listNth(layout->letters, nullptr, 2)), which);
    textLayoutFree(layout);
    EXPECT_EQ(nullptr, textLayoutFirstLiveSecondNode(nullptr, &which));
    EXPECT_EQ(nullptr, which);
}

TEST(TextBlockTest, LetterCopyIsDeep)
{
    TextLetter* l = letterWith(box(0, 0, 5, 5), nullptr);
    l->value = 9;
    TextLetter* c = letterCopy(l);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->regions);
    EXPECT_EQ(nullptr, +c->second);
    EXPECT_EQ(9, +c->value);
    ASSERT_NE(nullptr, +c->outlines);
    EXPECT_NE(listNth(l->outlines, nullptr, 0), listNth(c->outlines, nullptr, 0));
    // The original goes first, so the read below would touch freed memory if the copy shared its
    // nodes.
    letterFree(l);
    EXPECT_FLOAT_EQ(5.0f, +static_cast<PathNode*>(listNth(c->outlines, nullptr, 0))->path->points[1].x);
    letterFree(c);

    ItemList* list = letterListNew(letterWith(box(0, 0, 1, 1), nullptr));
    listAppend(list, letterWith(nullptr, box(0, 0, 2, 2)));
    ItemList* copy = letterListCopy(list, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, listCountAll(copy));
    letterListFree(list, freeLetter);
    letterListFree(copy, freeLetter);
    EXPECT_EQ(nullptr, letterListCopy(nullptr, nullptr));
}

TEST(TextBlockTest, CharacterAccess)
{
    // With 0 as the last argument, lengths and indexes count bytes; with 1 they count characters
    // of the current locale.
    EXPECT_EQ(3, textLength("abc", 0));
    EXPECT_EQ(0, textLength(nullptr, 0));
    EXPECT_STREQ("b", textCharAt("abc", 1, 0));
    EXPECT_EQ(nullptr, textCharAt("abc", 3, 0));
    EXPECT_EQ(nullptr, textCharAt("abc", -1, 0));
    EXPECT_EQ(nullptr, textCharAt(nullptr, 0, 0));

    LocaleGuard guard("C.UTF-8");
    if (!guard.ok)
        GTEST_SKIP() << "no UTF-8 locale";
    // The letter z is not a hexadecimal digit, so the escape before it ends after two digits.
    const char* text = "a\xc3\xa9z"; // a, e-acute (two bytes), z
    EXPECT_EQ(3, textLength(text, 1));
    EXPECT_EQ(4, textLength(text, 0));
    EXPECT_STREQ("\xc3\xa9", textCharAt(text, 1, 1));
    EXPECT_STREQ("\xc3", textCharAt(text, 1, 0));
    EXPECT_STREQ("z", textCharAt(text, 2, 1));
    EXPECT_EQ(nullptr, textCharAt(text, 3, 1));
    // A character cut short by the end of the text is not read past it.
    EXPECT_STREQ("\xc3", textCharAt("a\xc3", 1, 1));
}
