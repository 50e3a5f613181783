/*
 * Pins down a fill pattern's stored bytes, the archives it refuses, comparison, cloning and image
 * release, and the check of its needle lines. The archive tests build bytes by hand: head writes
 * the fixed start, flt appends coordinates, and load reads the result into a new pattern. A cause
 * of -1 means that no archive exception was raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/tests/elements_fixture.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patcurrent.h"
#include "ornaments/tests/fillpattern_fixture.h"

namespace
{
// The stored head of a pattern: tag, version, sizes, no element list.
ByteWriter head(double width, double height, double spacing)
{
    ByteWriter w;
    w.word(0x4150).dword(7).dbl(width).dbl(height).dbl(spacing).word(0);
    return w;
}

ByteWriter& flt(ByteWriter& w, float f)
{
    unsigned u;
    // The float's bits are copied unchanged into the dword. The writer is returned, so flt(flt(w,
    // x), y) stores x and then y.
    std::memcpy(&u, &f, 4);
    return w.dword(u);
}

CFillPattern* load(const Bytes& b, int* cause)
{
    // The pattern is returned even when loading failed, so the caller must delete it in either
    // case.
    CFillPattern* p = new CFillPattern;
    *cause = loadCause(b, [&](CArchive& ar) { p->Serialize(ar); });
    return p;
}
} // namespace

TEST(FillPattern, DefaultStoredForm)
{
    CFillPattern p;
    Bytes b = storeBytes([&](CArchive& ar) { p.Serialize(ar); });
    // The last dword is the needle-line flag; 0 means that none follow.
    EXPECT_EQ(b, (head(10, 10, 0.25).dword(0).b));
    int cause;
    CFillPattern* back = load(b, &cause);
    EXPECT_EQ(cause, -1);
    EXPECT_EQ(back->GetNeedleLines(), (PatternRecord*)NULL);
    EXPECT_EQ(back->GetElements(), (CDudList*)NULL);
    delete back;
}

TEST(FillPattern, RoundTripKeepsRowsAndTakesEachRowsY)
{
    // A height of 10 at spacing 0.25 gives the 40 rows expected below.
    CFillPattern* p = patternOf(10, 10, 0.25, {5.0f, 40.0f});
    p->SetName("tile");
    CDudList* elements = new CDudList;
    CPlygon* sq = square(1, 1, 2);
    sq->SetSelected(TRUE);
    elements->AddTail(sq);
    p->SetElements(elements);
    Bytes b = storeBytes([&](CArchive& ar) { p->Serialize(ar); });
    int cause;
    CFillPattern* back = load(b, &cause);
    ASSERT_EQ(cause, -1);
    ASSERT_NE(back->GetNeedleLines(), (PatternRecord*)NULL);
    // The unary plus makes a temporary, so the macro does not bind a reference to the record's
    // field.
    EXPECT_EQ(+back->GetNeedleLines()->rowCount, 40);
    EXPECT_STREQ(back->GetNeedleLines()->name, "tile");
    EXPECT_EQ(back->Compare(p), 0);
    // The square was selected when stored; the selection does not survive loading.
    EXPECT_FALSE(((CElement*)back->GetElements()->GetHead())->IsSelected());
    EXPECT_EQ(patValidateNeedleLines(back->GetNeedleLines()), 1);
    delete back;

    // Stored y values that disagree along a row are replaced by the row's first.
    ByteWriter w = head(10, 0.25, 0.25);
    // Height and spacing are equal, so there is one row. After the flag come id 9, the one-letter
    // name and a count of 3, then the points (0,7), (50,99) and (100,-3). The id comes back as 0.
    w.dword(1).dword(9).byte(1).byte('n').dword(3);
    flt(w, 0);
    flt(w, 7);
    flt(w, 50);
    flt(w, 99);
    flt(w, 100);
    flt(w, -3);
    back = load(w.b, &cause);
    ASSERT_EQ(cause, -1);
    const Path* row = back->GetNeedleLines()->rows[0];
    ASSERT_EQ(+row->count, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_FLOAT_EQ(row->points[i].y, 7) << i;
    EXPECT_EQ(+back->GetNeedleLines()->id, 0u);
    delete back;
    delete p;
}

TEST(FillPattern, CraftedArchivesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The row count follows from height over spacing: 0.1 / 0.25 leaves no row, 32768 is one more
    // than a signed 16-bit number holds, and 1e300 / 1e-300 overflows to infinity.
    struct Case {
        const char* what;
        double height, spacing;
        int rowPoints; // the first row's stored count
        int cause;     // -1: loads
    } cases[] = {
        {"one row", 0.25, 0.25, 2, -1},
        {"no row", 0.1, 0.25, 2, CArchiveException::badIndex},
        {"above 16 bits", 32768 * 0.25, 0.25, 2, CArchiveException::badIndex},
        {"huge", 1e300, 1e-300, 2, CArchiveException::badIndex},
        {"not a number", nan, 0.25, 2, CArchiveException::badIndex},
        {"zero spacing", 10, 0, 2, CArchiveException::badIndex},
        {"negative count", 0.25, 0.25, -1, CArchiveException::endOfFile},
        {"count beyond the bytes", 0.25, 0.25, 0x10000000, CArchiveException::endOfFile},
        {"points missing", 0.25, 0.25, 3, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        ByteWriter w = head(10, c.height, c.spacing);
        w.dword(1).dword(0).byte(0).dword((unsigned)c.rowPoints);
        // Two points are written whatever count the row claims, so a count of 3 runs into the end
        // of the archive.
        for (int i = 0; i < 2; i++)
            flt(flt(w, (float)(i * 100)), 0);
        int cause;
        CFillPattern* back = load(w.b, &cause);
        EXPECT_EQ(cause, c.cause) << c.what;
        if (cause != -1) {
            EXPECT_EQ(back->GetNeedleLines(), (PatternRecord*)NULL) << c.what;
        }
        delete back;
    }

    // A width the engine refuses gives no needle lines, and the rows are still read: what follows
    // them in the archive reads back in step.
    ByteWriter w = head(0.0001, 0.25, 0.25);
    w.dword(1).dword(0).byte(0).dword(2);
    flt(flt(w, 0), 0);
    flt(flt(w, 1), 0);
    // This marker is read back after the pattern; a wrong value would mean that the rows were not
    // consumed in full.
    w.dword(0x12345678);
    CFillPattern* back = new CFillPattern;
    DWORD after = 0;
    EXPECT_EQ(loadCause(w.b,
                        [&](CArchive& ar) {
                            back->Serialize(ar);
                            ar >> after;
                        }),
              -1);
    EXPECT_EQ(back->GetNeedleLines(), (PatternRecord*)NULL);
    EXPECT_EQ(after, 0x12345678u);
    delete back;
}

TEST(FillPattern, CompareAndClone)
{
    CFillPattern a, b;
    EXPECT_EQ(a.Compare(&b), 0);
    EXPECT_EQ(a.Compare(NULL), -1);
    // The default width is 10, so a difference of 0.0009 still compares equal, while 0.002 does
    // not.
    b.m_dWidth = 10.0009;
    EXPECT_EQ(a.Compare(&b), 0);
    b.m_dWidth = 10.002;
    EXPECT_EQ(a.Compare(&b), 1);

    CFillPattern* p = patternOf(10, 1, 0.5, {10.0f, 20.0f});
    CFillPattern* q = patternOf(10, 1, 0.5, {10.0f});
    EXPECT_EQ(p->Compare(q), 1);
    CFillPattern* c = p->Clone();
    EXPECT_EQ(p->Compare(c), 0);
    // The clone must have needle lines of its own, since both patterns are deleted below.
    EXPECT_NE(c->GetNeedleLines(), p->GetNeedleLines());
    EXPECT_EQ(c->GetImage(), (HANDLE)NULL);
    delete c;
    delete q;
    delete p;
}

// The release hook is a plain function, and a lambda passed for it cannot capture, so it reports
// through these statics.
static int g_released = 0;
static int g_releasedKind = 0;
TEST(FillPattern, ImageIsReleasedWithItsKind)
{
    fillPatternSetImageRelease([](HANDLE, int kind) {
        g_released++;
        g_releasedKind = kind;
    });
    {
        // The pattern dies at the end of this block, and that is what calls the hook.
        CFillPattern p;
        p.SetImage((HANDLE)0x10, 10);
    }
    // The hook is taken out again so that patterns in other tests do not reach it.
    fillPatternSetImageRelease(NULL);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_releasedKind, 10);
}

TEST(PatternCheck, NeedleLines)
{
    // The rows are 100 wide. A needle 0.2 from the start is accepted, whereas 10 and 10.4, two
    // neighbouring needles, are too close.
    struct Case {
        const char* what;
        std::vector<float> xs; // one row, ends included
        int ok;
    } cases[] = {
        {"needles", {0, 10, 20, 100}, 1},
        {"first needle at the start", {0, 0.2f, 20, 100}, 1},
        {"no needle", {0, 100}, 0},
        {"out of order", {0, 30, 20, 100}, 0},
        {"negative", {-1, 10, 100}, 0},
        {"beyond the width", {0, 10, 101}, 0},
        {"too close", {0, 10, 10.4f, 100}, 0},
        {"not a number", {0, std::numeric_limits<float>::quiet_NaN(), 100}, 0},
    };
    for (const Case& c : cases) {
        PatternRecord* r = patternNew("t", 0, 2.5f, 100, 1);
        // patternNew has already made the row, so it is freed before being replaced.
        pathFree(r->rows[0]);
        r->rows[0] = pathNewWithCount((int)c.xs.size(), 1005, 0);
        for (size_t i = 0; i < c.xs.size(); i++)
            r->rows[0]->points[i] = PathPoint{c.xs[i], 0, 0, 0};
        // Starting at 7 proves that the check writes the row index, for accepted rows too.
        int row = 7;
        EXPECT_EQ(patValidateNeedleLines(r, &row), c.ok) << c.what;
        EXPECT_EQ(row, 0) << c.what;
        patternFree(r);
    }
    int row = 3;
    EXPECT_EQ(patValidateNeedleLines(NULL, &row), 0);
    // Without a record there is no row to name, so the index is -1.
    EXPECT_EQ(row, -1);
}
