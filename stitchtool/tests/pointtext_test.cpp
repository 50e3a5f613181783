// The texts of a needle point: machine code names, the jump text at an object's first point and
// the longest stitch that decides it.
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/tests/registry_fixture.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/dudlist.h"
#include "stitches/stitch.h"
#include "stitchtool/pointtext.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The expected texts are read from the same string resources that the program uses, so
// loadShellResources must have run first.
std::string stringText(UINT id)
{
    char text[100];
    LoadStringBuf(id, text, sizeof text);
    return text;
}

std::string codeText(DWORD word)
{
    char text[100];
    GetStitchCodeText(word, text, sizeof text);
    return text;
}

// A stitch object through the (x, y) pairs with the given codes (missing codes: 0).
CStitch* stitchAt(std::vector<double> pairs, std::vector<DWORD> codes = {})
{
    // The vector holds x and y in turn, so four numbers make two points.
    CStitch* s = new CStitch(pairs.data(), (int)pairs.size() / 2);
    for (int i = 0; i < (int)pairs.size() / 2; i++)
        s->SetAttribute(i, i < (int)codes.size() ? codes[i] : 0);
    return s;
}

// A lettering object whose members are the given stitch objects (owned by it).
CStitch* letteringOf(std::vector<CStitch*> members)
{
    CStitch* lettering = new CStitch();
    // The group is made even for an empty vector, which gives a lettering object that has a group
    // but no members.
    CEleGroup* group = lettering->NewMemberGroup();
    for (CStitch* m : members)
        group->AddMember(m);
    return lettering;
}

std::string pointText(CDudList* list, CStitch* object, int index, float refX = 0, float refY = 0)
{
    char text[30];
    // The buffer starts without any terminator, so an expected "" shows that the call really
    // stored one and did not just leave the buffer alone.
    std::memset(text, 'x', sizeof text);
    GetStitchPointText(list, object, index, text, sizeof text, refX, refY);
    return text;
}

// A stitch list that deletes its objects.
struct StitchList : CDudList {
    // Objects added to the list belong to it and are freed here. One that is kept out of the list
    // needs an owner of its own.
    ~StitchList() override { DeleteAll(); }
};
} // namespace

TEST(StitchCodeText, NamesEachMachineCodeAndTheNeutralTextOtherwise)
{
    loadShellResources();
    // Each row is checked twice: the word must give the text, and the string resource with that id
    // must hold the same text. A changed resource is thus told apart from a wrong mapping.
    const struct {
        DWORD word;
        UINT id;
        const char* text;
    } cases[] = {
        {0, 18280, "Stitch"},
        {41, 18280, "Stitch"},
        {1, 18281, "Needle 1"},
        {17, 18297, "Needle 17"},
        {32, 18312, "Needle 32"},
        {40, 18314, "Needle Change"},
        {42, 18315, "Jump"},
        {43, 18316, "Trim"},
        {44, 18317, "Stop"},
        {45, 18318, "End"},
        {46, 18329, "Normal Speed"},
        {47, 18320, "High Speed"},
        {48, 18321, "Frame In"},
        {49, 18322, "Frame Out"},
        {50, 18325, "Border On"},
        {51, 18326, "Border Off"},
        {52, 18327, "Sequin"},
        {33, 18232, "-"},
        {39, 18232, "-"},
        {53, 18232, "-"},
        {0x7F, 18232, "-"},
        // Only the low 7 bits are the code: selection, marker and underlay bits do not count.
        {0x80000000u | 0x40000000u | 43, 18316, "Trim"},
        {0x10000000u | 0x80 | 3, 18283, "Needle 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(codeText(c.word), c.text);
        EXPECT_EQ(stringText(c.id), c.text);
    }
}

TEST(StitchCodeText, KeepsWithinTheBuffer)
{
    loadShellResources();
    // Room for three characters and the terminator, so "Needle Change" is cut to "Nee".
    char text[4] = "abc";
    GetStitchCodeText(40, text, sizeof text);
    EXPECT_STREQ(text, "Nee");
    // The "Nee" checked after this call is what the call before it left there.
    GetStitchCodeText(40, text, 0);
    EXPECT_STREQ(text, "Nee") << "a size of 0 writes nothing";
    // There is nothing to compare; the test passes if the call returns without writing through the
    // null pointer.
    GetStitchCodeText(40, NULL, 10);
}

TEST(StitchPointText, FirstPointTellsAJumpFromThePreviousObjectElseTheCode)
{
    loadShellResources();
    // The distances below are laid out around this limit, 0.01 mm on either side where the edge
    // matters. With another limit the table would no longer test what its names say.
    ASSERT_DOUBLE_EQ(GetMaxStitchLength(), 12.0) << "the factory value without a main frame";
    const std::string jump = stringText(18233), neutral = stringText(18232);
    ASSERT_EQ(jump, "Long Jump");

    StitchList list;
    // The order in the list decides which end point a first point is measured from. a ends at (10,
    // 0), so b at 22.01 is 12.01 mm away and a jump. b ends at (40, 0), so c lies 1 mm across and
    // 11.9 mm up, about 11.94 mm away and still a stitch.
    CStitch* a = stitchAt({0, 0, 10, 0});
    CStitch* b = stitchAt({22.01, 0, 30, 0, 40, 0}, {0, 0, 42}); // 12.01 mm from a's end
    CStitch* c = stitchAt({41, 11.9, 50, 0}, {0, 0});            // 11.9 mm from b's end
    // It starts 20 mm after c's end, far enough for a jump, yet the table expects "Trim": a code
    // on the first point goes before the distance.
    CStitch* d = stitchAt({70, 0, 80, 0}, {43, 0});              // a trim first
    CStitch* empty = new CStitch();                              // no points
    // It starts 20 mm after d's end, and its table row gives a reference 500 mm off. Both would
    // make a jump, so the neutral text shows that neither was used.
    CStitch* e = stitchAt({100, 0, 101, 0});                     // after the empty one
    // Its first member starts 19 mm after e's end, which makes the lettering as a whole begin with
    // a jump.
    CStitch* lettering = letteringOf({stitchAt({120, 0, 121, 0}), stitchAt({130, 0, 131, 0})});
    CStitch* f = stitchAt({143.01, 0, 150, 0});                    // 12.01 mm from its last member
    CStitch* bare = new CStitch(CPointD(155, 0), CPointD(160, 0)); // no attribute array, 5 mm on
    for (CStitch* s : {a, b, c, d, empty, e, lettering, f, bare})
        list.AddTail(s);
    // The constructor's attributes are dropped, so reading a code from this object must cope with
    // a missing array.
    bare->SetAttributes(NULL, 0);
    // It is never added to the list, so the unique_ptr has to free it. With no previous object to
    // measure from, the reference point decides: (50, 62.01) is 12.01 mm from its start at (50,
    // 50), and (50, 55) only 5 mm.
    std::unique_ptr<CStitch> outside(stitchAt({50, 50, 60, 60}));

    const struct {
        const char* name;
        CStitch* object;
        int index;
        float refX, refY;
        std::string text;
    } cases[] = {
        {"first object: from the reference point, far", a, 0, 0, 12.01f, jump},
        {"first object: as far as the longest stitch is a stitch", a, 0, 0, 12, neutral},
        {"first object: from the reference point, near", a, 0, 0, 11.99f, neutral},
        {"a move longer than the longest stitch is a jump", b, 0, 0, 0, jump},
        {"a shorter move is a stitch", c, 0, 0, 0, neutral},
        {"later points give the code's name", b, 1, 0, 0, "Stitch"},
        {"the index is clamped to the last point", b, 99, 0, 0, "Jump"},
        {"a negative index reads the first point", b, -3, 0, 0, jump},
        {"a first point with a code gives its name", d, 0, 0, 0, "Trim"},
        {"after an object without points: from the point itself", e, 0, 0, 500, neutral},
        {"an object without points has no text", empty, 0, 0, 0, ""},
        {"a lettering object answers through its first member", lettering, 0, 0, 0, jump},
        {"after a lettering object: from its last member's last point", f, 0, 0, 0, jump},
        {"no attribute array reads as code 0", bare, 0, 0, 0, neutral},
        {"no attribute array: a later point is a plain stitch", bare, 1, 0, 0, "Stitch"},
        {"an object not in the list: from the reference point", outside.get(), 0, 50, 62.01f, jump},
        {"an object not in the list, reference near", outside.get(), 0, 50, 55, neutral},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointText(&list, c.object, c.index, c.refX, c.refY), c.text);
    }

    std::unique_ptr<CStitch> hollow(letteringOf({}));
    EXPECT_EQ(pointText(&list, hollow.get(), 0), "") << "a lettering object without members";
    EXPECT_EQ(pointText(NULL, a, 0), "");
    EXPECT_EQ(pointText(&list, NULL, 0), "");
    GetStitchPointText(&list, a, 0, NULL, 30, 0, 0);

    // Five bytes hold "Long" and the terminator; the reference point is the far one, which gives
    // "Long Jump" in full.
    char shortText[5];
    GetStitchPointText(&list, a, 0, shortText, sizeof shortText, 0, 12.01f);
    EXPECT_STREQ(shortText, "Long") << "cut to the buffer";
}

// With the program's frames present, the limit comes from the main frame's defaults and not from
// the factory value.
class MaxStitchLength : public ProgramFramesTest
{
};

TEST_F(MaxStitchLength, IsTheMainFramesLongestStitchAndDecidesTheJumpText)
{
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    main->m_defaults.General.MaxStitchLength = 5.0;
    EXPECT_DOUBLE_EQ(GetMaxStitchLength(), 5.0);

    StitchList list;
    CStitch* a = stitchAt({0, 0, 10, 0});
    // The gap of 6 mm lies between the two limits tried, so the same pair of objects is a jump at
    // 5.0 and a stitch at 6.5.
    CStitch* b = stitchAt({16, 0, 20, 0}); // 6 mm on
    list.AddTail(a);
    list.AddTail(b);
    EXPECT_EQ(pointText(&list, b, 0), stringText(18233));
    // The list is not touched between the two checks: the limit has to be read anew at each call,
    // not remembered from the first one.
    main->m_defaults.General.MaxStitchLength = 6.5;
    EXPECT_EQ(pointText(&list, b, 0), stringText(18232));
}
