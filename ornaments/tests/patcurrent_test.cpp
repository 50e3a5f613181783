/*
 * Follows a fill pattern on its way to becoming the current one: patMakeAppliedCopy makes a
 * cleaned copy or refuses and leaves a reason text, patApplyFillPattern swaps in a new current
 * pattern only on success, and patReadArchive rebuilds a stored one. The current pattern and the
 * reason outlive a single call, so the reason is read right after the refusal and the current
 * pattern is freed before and after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "elements/elementclasses.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patelements.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "platform/mfc/tests/archive_fixture.h"

namespace
{
std::vector<float> needlesOf(const CFillPattern* p, int row)
{
    std::vector<float> out;
    const Path* r = p->GetNeedleLines()->rows[row];
    // The first and last points are the row's ends at 0 and the full width, not needles, so the
    // loop leaves them out.
    for (int j = 1; j < r->count - 1; j++) {
        float x = r->points[j].x; // packed points: read by value
        out.push_back(x);
    }
    return out;
}
} // namespace

// Each gap is measured from the needle before it in the source row, kept or not. With 10, 10.3,
// 10.6 the last is 0.3 from 10.3 and goes, although it is 0.6 from 10; with 10, 10.3, 10.8 the gap
// of 0.5 is just enough.
TEST(CurrentFillPattern, CleanedCopies)
{
    // A pattern 5 mm wide (50 engine units), one row 1 mm high.
    struct Case {
        std::vector<float> needles;
        std::vector<float> kept; // empty: refused
        const char* what;
    } cases[] = {
        {{10, 49.5f}, {10, 49.5f}, "a needle at width - 0.5 is kept"},
        {{10, 49.6f}, {10}, "one at width - 0.4 is dropped"},
        {{10, 10.3f, 10.6f}, {10}, "0.3 gaps measured from the dropped needle"},
        {{10, 10.3f, 10.8f}, {10, 10.8f}, "0.5 from the needle before, dropped or not"},
        {{0.004f}, {}, "the only needle at 0.004"},
        {{0.004f, 0.6f}, {0.6f}, "the first needle taken is measured from the dropped one"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFillPattern> p(patternOf(5, 1, 1, {}));
        Path* row = pathNewWithCount((int)c.needles.size() + 2, 1005, 0);
        int j = 0;
        row->points[j++] = PathPoint{0, 0, 0, 0};
        for (float x : c.needles)
            row->points[j++] = PathPoint{x, 0, 1, 1};
        row->points[j++] = PathPoint{50, 0, 0, 0};
        // The slot is about to be overwritten, so the fixture's row has to be freed first; the new
        // one then belongs to the pattern.
        pathFree(p->GetNeedleLines()->rows[0]);
        p->GetNeedleLines()->rows[0] = row;
        std::unique_ptr<CFillPattern> copy(patMakeAppliedCopy(p.get()));
        if (c.kept.empty()) {
            EXPECT_EQ(copy, nullptr) << c.what;
            EXPECT_STREQ(patGetReasonText(), "Line 1 has no needles") << c.what;
            continue;
        }
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_EQ(needlesOf(copy.get(), 0), c.kept) << c.what;
        // The source needles carry flags 1; the copy must have them cleared.
        EXPECT_EQ(copy->GetNeedleLines()->rows[0]->points[1].flags, 0) << c.what;
    }

    // The reason names the first row without needles, 1-based.
    std::unique_ptr<CFillPattern> rows(patternOf(5, 3, 1, {10}));
    rows->GetNeedleLines()->rows[2]->points[1].x = 0.004f;
    EXPECT_EQ(patMakeAppliedCopy(rows.get()), nullptr);
    EXPECT_STREQ(patGetReasonText(), "Line 3 has no needles");

    std::unique_ptr<CFillPattern> bare(new CFillPattern);
    EXPECT_EQ(patMakeAppliedCopy(bare.get()), nullptr);
    EXPECT_STREQ(patGetReasonText(), "No pattern or Invalid pattern");
    EXPECT_EQ(patMakeAppliedCopy(nullptr), nullptr);
}

TEST(CurrentFillPattern, ApplyReplacesOnlyOnSuccess)
{
    patFreeCurrentFillPattern();
    std::unique_ptr<CFillPattern> good(patternOf(5, 1, 0.5, {10, 30}));
    ASSERT_EQ(patApplyFillPattern(good.get()), 1);
    CFillPattern* current = patGetCurrentFillPattern();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, good.get()) << "the argument stays the caller's";
    EXPECT_EQ(current->Compare(good.get()), 0);

    std::unique_ptr<CFillPattern> bad(patternOf(5, 1, 0.5, {0.001f}));
    EXPECT_EQ(patApplyFillPattern(bad.get()), 0);
    // The same pointer as before shows that the refused pattern, whose only needle is too near 0,
    // left the current one alone.
    EXPECT_EQ(patGetCurrentFillPattern(), current);
    patFreeCurrentFillPattern();
    EXPECT_EQ(patGetCurrentFillPattern(), nullptr);
}

TEST(CurrentFillPattern, ArchiveForm)
{
    // Reading an archive creates elements by class name, so both sets of classes must be
    // registered before patReadArchive runs.
    elementsRegisterClasses();
    patRegisterElementClasses();
    std::unique_ptr<CFillPattern> p(patternOf(5, 2, 0.5, {10, 30}));
    CDudList* list = new CDudList;
    list->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(4, 1)));
    p->SetElements(list);
    Bytes b = storeBytes([&](CArchive& ar) { p->Serialize(ar); });

    CMemFile file(b.data(), (UINT)b.size());
    std::unique_ptr<CFillPattern> back(patReadArchive(&file));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Compare(p.get()), 0);

    // Every truncation is refused without a crash.
    for (size_t n = 0; n < b.size(); n += 7) {
        CMemFile cut(b.data(), (UINT)n);
        std::unique_ptr<CFillPattern> none(patReadArchive(&cut));
        EXPECT_EQ(none, nullptr) << n;
    }
}
