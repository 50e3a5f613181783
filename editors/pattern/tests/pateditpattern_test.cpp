#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "Zuvo/services/undoring.h"
#include "editors/pattern/pateditpattern.h"
#include "editors/pattern/tests/patedit_fixture.h"
#include "elements/elementclasses.h"
#include "engine/records/path.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "platform/mfc/tests/archive_fixture.h"

namespace
{
const double K = 96 / 25.4;

// A 10 x 10 mm pattern at 0.25 mm with needle lines.
std::unique_ptr<PatEditPattern> tile()
{
    std::unique_ptr<PatEditPattern> p(new PatEditPattern(10, 10, 0.25));
    EXPECT_EQ(1, p->CreateNeedleLines());
    return p;
}

// A pattern whose measures say one row more than its record holds: the record's rows are those of
// a pattern one spacing lower.
std::unique_ptr<PatEditPattern> oneRowShort()
{
    std::unique_ptr<PatEditPattern> p = tile();
    p->m_dHeight = 10.25; // 41 rows by the measures, 40 in the record
    return p;
}
} // namespace

TEST(PatEditPattern, NewPatternHasFortyEmptyRows)
{
    auto p = tile();
    EXPECT_EQ(40, p->GetRowCount());
    EXPECT_EQ(40, p->m_pLines->rowCount);
    EXPECT_EQ(0, p->GetNeedleCount());
    EXPECT_EQ(0, p->DeleteSelectedNeedles());
    EXPECT_STREQ("PatStru", p->m_pLines->name);
    PatEditPattern none;
    EXPECT_EQ(0, none.GetNeedleCount());
    int row = -5, point = -5;
    EXPECT_EQ(-1, none.LocateNeedle(CPointD(5, 5), &row, &point, 0));
}

TEST(PatEditPattern, LocateNeedleEdgeCases)
{
    auto p = tile();
    // Row 20 lies at design y = 10 - 20 x 0.25 = 5; a needle at x = 5 mm.
    addNeedle(p.get(), 20, 50);
    int row = -1, point = -1;
    struct {
        double x, y;
        int mode;
        int result, point;
    } cases[] = {
        {5, 0, 0, -1, -1},     // the bottom edge (k = 0)
        {0, 5, 0, -1, -1},     // x = 0
        {10, 5, 0, -1, -1},    // x = width
        {5.04, 5, 0, 0, 1},    // mode 0: 0.04 mm beside the needle hits it
        {5, 5.125, 0, -1, -1}, // between rows
        {2, 5, 0, 1, 1},       // an insertion place before the needle
        {8, 5, 0, 1, 2},       // and after it
        {0.02, 5, 0, 0, 0},    // near the row's left end
    };
    for (auto& c : cases) {
        row = point = -1;
        EXPECT_EQ(c.result, p->LocateNeedle(CPointD(c.x, c.y), &row, &point, c.mode)) << c.x << "," << c.y;
        if (c.result != -1) {
            EXPECT_EQ(20, row);
            EXPECT_EQ(c.point, point) << c.x;
        }
    }
    // Mode 1 at the zoom where three pixels are 0.02 mm.
    p->m_dZoom = 3 / K / 0.02;
    EXPECT_EQ(0, p->LocateNeedle(CPointD(5.01, 5), &row, &point, 1));
    EXPECT_EQ(1, point);
    EXPECT_EQ(-1, p->LocateNeedle(CPointD(5.04, 5), &row, &point, 1));
    EXPECT_EQ(1, p->LocateNeedle(CPointD(5.05, 5), &row, &point, 1));
    EXPECT_EQ(2, point);
}

TEST(PatEditPattern, RowIndicesStayWithinTheRecord)
{
    auto p = oneRowShort();
    addNeedle(p.get(), 39, 50, 1);
    int row = -1, point = -1;
    // The top row by the measures (index 0 from y = 10.25) exists; the lowest (row 40) does not.
    EXPECT_EQ(-1, p->LocateNeedle(CPointD(5, 0.25), &row, &point, 0));
    EXPECT_EQ(1, p->LocateNeedle(CPointD(2, 10.25), &row, &point, 0));
    EXPECT_EQ(0, row);
    EXPECT_EQ(1, p->GetNeedleCount());
    p->CollectSelectedNeedles();
    EXPECT_EQ(1, p->m_nSelCount);
    // The undo snapshot takes the rows both have; undo gives the record back as it was.
    EXPECT_EQ(1, p->PushUndo());
    const PatternRecord* snap = p->m_pUndo->slots[0].needleLines;
    ASSERT_NE(nullptr, snap);
    EXPECT_EQ(41, snap->rowCount);
    EXPECT_EQ(3, snap->rows[39]->count);
    EXPECT_EQ(2, snap->rows[40]->count);
    // The stored form holds as many rows as loading reads.
    Bytes b = storeBytes([&](CArchive& ar) { p->Serialize(ar); });
    PatEditPattern back;
    ASSERT_EQ(-1, loadCause(b, [&](CArchive& ar) { back.Serialize(ar); }));
    ASSERT_EQ(41, back.GetRowCount());
    EXPECT_EQ(1, back.GetNeedleCount());
    const Path* last = back.m_pLines->rows[40];
    ASSERT_EQ(2, last->count);
    EXPECT_FLOAT_EQ(100, last->points[1].x);
    EXPECT_FLOAT_EQ(100, last->points[0].y);
}

TEST(PatEditPattern, UndoRestoresFloatPrecisionAndTheRingKeepsTwenty)
{
    auto p = tile();
    p->m_dWidth = 10.1;
    ASSERT_EQ(1, p->PushUndo());
    EXPECT_EQ(1, p->m_nModified);
    p->m_dWidth = 20;
    ASSERT_EQ(1, p->UndoRedo(1));
    EXPECT_EQ((double)(float)10.1, p->m_dWidth);
    EXPECT_NE(10.1, p->m_dWidth);
    ASSERT_EQ(1, p->UndoRedo(0));
    EXPECT_EQ(20, p->m_dWidth);
    EXPECT_EQ(0, p->UndoRedo(0));

    auto q = tile();
    for (int i = 1; i <= 21; i++) {
        q->m_dWidth = i;
        ASSERT_EQ(1, q->PushUndo());
    }
    int undone = 0;
    while (q->UndoRedo(1) == 1)
        undone++;
    EXPECT_EQ(20, undone);
    EXPECT_EQ(2, q->m_dWidth); // the first push was evicted
}

TEST(PatEditPattern, UndoSnapshotHoldsClonesAndCoordinatesOnly)
{
    auto p = tile();
    addNeedle(p.get(), 3, 25, 1);
    CPatEditPly* ply = new CPatEditPly(CPointD(1, 1), CPointD(4, 3));
    p->AddElement(ply);
    p->SelectAllElements(1);
    ASSERT_EQ(1, p->PushUndo());
    const UndoEntry& step = p->m_pUndo->slots[0];
    EXPECT_EQ(255, step.flags);
    EXPECT_EQ(0.25, step.spacing);
    EXPECT_EQ(nullptr, step.stitches);
    ASSERT_NE(nullptr, step.elements);
    ASSERT_EQ(1, step.elements->GetCount());
    EXPECT_NE((CObject*)ply, step.elements->GetHead());
    ASSERT_NE(nullptr, step.needleLines);
    EXPECT_NE(p->m_pLines, step.needleLines);
    const Path* r = step.needleLines->rows[3];
    ASSERT_EQ(3, r->count);
    EXPECT_FLOAT_EQ(25, r->points[1].x);
    EXPECT_EQ(0, r->points[1].flags);
    // Undo brings the elements back: the selection is rebuilt from their flags.
    p->DeleteSelectedElements();
    EXPECT_EQ(0, p->GetElementCount());
    ASSERT_EQ(1, p->UndoRedo(1));
    EXPECT_EQ(1, p->GetElementCount());
    ASSERT_NE(nullptr, p->m_pSelection);
    CRectD box = p->GetSelectionBox();
    EXPECT_DOUBLE_EQ(1, box.left);
    EXPECT_DOUBLE_EQ(4, box.right);
    EXPECT_DOUBLE_EQ(2.5, p->m_centre.x);
    EXPECT_EQ(0, p->m_nSelCount); // the snapshot kept no flags
}

TEST(PatEditPattern, ElementsAndNeedleSelection)
{
    auto p = tile();
    EXPECT_EQ(-1, p->DeleteSelectedElements());
    p->AddElement(new CPatEditPly(CPointD(1, 1), CPointD(2, 2)));
    p->AddElement(new CPatEditPly(CPointD(5, 5), CPointD(6, 8)));
    EXPECT_EQ(-1, p->GetSelectionBox().left);
    p->SelectAllElements(1);
    CRectD box = p->GetSelectionBox();
    EXPECT_DOUBLE_EQ(1, box.left);
    EXPECT_DOUBLE_EQ(8, box.top);
    p->SelectAllElements(0);
    EXPECT_EQ(nullptr, p->m_pSelection);
    EXPECT_EQ(0, p->DeleteSelectedElements());

    addNeedle(p.get(), 0, 30);
    addNeedle(p.get(), 0, 60);
    addNeedle(p.get(), 4, 12.5);
    // The rectangle holds the needle at design (3, 10) and the row ends at x = 0..3.5 only.
    p->SetNeedleFlagsInRect(CRectD(2.9, 9.9, 3.5, 10.1), 1);
    p->CollectSelectedNeedles();
    ASSERT_EQ(1, p->m_nSelCount);
    EXPECT_EQ(1u, p->m_pSelIndices[0]);
    EXPECT_EQ(30, p->m_pSelPositions[0].x);
    CPointD pos;
    ASSERT_EQ(0, p->GetNeedlePosition(4, 1, &pos));
    EXPECT_DOUBLE_EQ(1.25, pos.x);
    EXPECT_DOUBLE_EQ(9, pos.y);
    EXPECT_EQ(-1, p->GetNeedlePosition(40, 0, &pos));
    p->SetAllNeedleFlags(1); // the row ends too, which are never deleted
    EXPECT_EQ(3, p->DeleteSelectedNeedles());
    EXPECT_EQ(0, p->GetNeedleCount());
    EXPECT_EQ(40, p->GetRowCount());
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(2, p->m_pLines->rows[i]->count);
}

TEST(PatEditPattern, FillPatternConversionsAndStoredForm)
{
    std::unique_ptr<CFillPattern> f(patternOf(8, 5, 0.5, {12.5f, 40}));
    f->SetName("C:\\p\\a.pat");
    f->SetElements(new CDudList);
    f->GetElements()->AddTail(new CPatEditPly(CPointD(1, 1), CPointD(2, 2)));
    std::unique_ptr<PatEditPattern> p(PatEditPattern::FromFillPattern(f.get()));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(10, p->GetRowCount());
    EXPECT_EQ(20, p->GetNeedleCount());
    EXPECT_EQ(1, p->GetElementCount());
    EXPECT_STREQ("C:\\p\\a.pat", p->GetName());
    std::unique_ptr<CFillPattern> g(p->ToFillPattern());
    EXPECT_EQ(0, f->Compare(g.get()));
    EXPECT_STREQ("C:\\p\\a.pat", g->GetName());

    // A stored PatEditPattern reads as a CFillPattern and back.
    p->SelectAllElements(1);
    Bytes b = storeBytes([&](CArchive& ar) { p->Serialize(ar); });
    CFillPattern h;
    ASSERT_EQ(-1, loadCause(b, [&](CArchive& ar) { h.Serialize(ar); }));
    EXPECT_EQ(0, f->Compare(&h));
    PatEditPattern q;
    ASSERT_EQ(-1, loadCause(b, [&](CArchive& ar) { q.Serialize(ar); }));
    EXPECT_EQ(20, q.GetNeedleCount());
    EXPECT_STREQ("C:\\p\\a.pat", q.m_pLines->name);
    EXPECT_EQ(nullptr, q.m_pSelection); // loaded elements are not selected
    // A truncated form raises the archive's exception and leaves no half pattern.
    Bytes cut(b.begin(), b.begin() + (long)b.size() - 3);
    PatEditPattern r;
    EXPECT_NE(-1, loadCause(cut, [&](CArchive& ar) { r.Serialize(ar); }));
}
