// Copying needle points to the clipboard as a stitch group and pasting them into another stitch
// object, through the point popup's commands: the block put on the clipboard, the pasted points,
// the undo step, the blocks a paste refuses, a cut whose copy fails and the format a paste
// availability check registers.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitches/pointedit/stigroup.h"
#include "stitchtool/cmdstieditpts.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const DWORD kSelected = 0x80000000;

// Puts the bytes on the clipboard under the format, replacing what it held.
void putOnClipboard(UINT format, const std::vector<uint8_t>& bytes)
{
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_NE(global, nullptr);
    std::memcpy(GlobalLock(global), bytes.data(), bytes.size());
    GlobalUnlock(global);
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    SetClipboardData(format, global);
    CloseClipboard();
}

// The clipboard's data of the format; empty when it holds none.
std::vector<uint8_t> clipboardBytes(UINT format)
{
    std::vector<uint8_t> bytes;
    if (format == 0 || !OpenClipboard(NULL))
        return bytes;
    HANDLE data = GetClipboardData(format);
    if (data != NULL) {
        const uint8_t* locked = static_cast<const uint8_t*>(GlobalLock(data));
        bytes.assign(locked, locked + GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

// A block holding `records` with `count` in its header.
std::vector<uint8_t> group(int32_t count, std::vector<StiGroupRecord> records)
{
    std::vector<uint8_t> bytes(4 + 20 * records.size());
    std::memcpy(bytes.data(), &count, 4);
    if (!records.empty())
        std::memcpy(bytes.data() + 4, records.data(), 20 * records.size());
    return bytes;
}
} // namespace

class StitchGroupClipboard : public DesignInFramesTest
{
protected:
    CPointD s; // the design start point

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        doc->GetStartPoint(s);
        emptyClipboard();
    }
    // The clipboard is the session's: no group is left for the tests that follow.
    void TearDown() override
    {
        emptyClipboard();
        DesignInFramesTest::TearDown();
    }
    static void emptyClipboard()
    {
        ASSERT_TRUE(OpenClipboard(NULL));
        EmptyClipboard();
        CloseClipboard();
    }

    // A manual stitch object of n points along a line from the start point (y = row), point i with
    // code i, added to the design.
    CStitch* addStitch(int n, double row)
    {
        CPointD* knots = new CPointD[n];
        for (int i = 0; i < n; i++)
            knots[i] = CPointD(s.x + i, s.y + row);
        CStitch* stitch = new CStitch_Manual(knots, n);
        for (int i = 0; i < n; i++)
            stitch->SetAttribute(i, (DWORD)i);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        stitch->ComputeBoundingBox();
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // The point editor started on the object alone selected, with the points given selected.
    CCmdStiEditPts* editPoints(CStitch* object, std::vector<int> selected = {})
    {
        view->DeleteCommands(7);
        doc->DeselectAllStitches();
        object->SetSelected(TRUE);
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_EDIT_NEEDLE_POINTS);
        CCmdStiEditPts* cmd = DYNAMIC_DOWNCAST(CCmdStiEditPts, view->GetCurrentCmd());
        if (cmd != NULL && cmd->m_pTarget == object)
            for (int i : selected)
                object->SetAttribute(i, object->GetAttribute(i) | kSelected);
        return cmd;
    }
    // A popup command, as the view hands it over.
    void choose(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    int undoSteps() { return doc->GetUndoRing()->count; }
    // The points as (x, y, word) for comparing an object before and after.
    std::vector<std::vector<double>> pointsOf(CStitch* object)
    {
        std::vector<std::vector<double>> points;
        int n = 0;
        CPointD* knots = object->CPly::GetKnots(&n);
        for (int i = 0; i < n; i++)
            points.push_back({knots[i].x, knots[i].y, (double)object->GetAttribute(i)});
        return points;
    }
};

TEST_F(StitchGroupClipboard, CopyingPointsTwoThreeAndSevenAndPastingThemAfterPointFive)
{
    CStitch* from = addStitch(10, 0.0);
    CStitch* into = addStitch(12, 5.0);
    from->SetAttribute(3, 0x20000000 | 43);
    CCmdStiEditPts* cmd = editPoints(from, {2, 3, 7});
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, from);
    choose(2033);

    UINT format = CCmdStiEditPts::s_nStitchGroupFormat;
    ASSERT_NE(format, 0u);
    EXPECT_EQ(format, RegisterClipboardFormatA("nStitchGroupClipboardFormat"));
    std::vector<uint8_t> bytes = clipboardBytes(format);
    ASSERT_EQ(bytes.size(), 64u);
    ASSERT_EQ(stiGroupCheck(bytes.data(), bytes.size()), 3);
    int copied[] = {2, 3, 7};
    for (int i = 0; i < 3; i++) {
        StiGroupRecord r = stiGroupRecordAt(bytes.data(), i);
        EXPECT_EQ(r.x, s.x + copied[i]);
        EXPECT_EQ(r.y, s.y);
        EXPECT_EQ(r.word, copied[i] == 3 ? 0x20000000u | 43 : (uint32_t)copied[i]) << "without the selection";
    }
    EXPECT_EQ(from->GetKnotCount(), 10) << "a copy leaves the points";
    EXPECT_EQ(undoSteps(), 0);

    cmd = editPoints(into, {0});
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->m_pTarget, into);
    EXPECT_TRUE(CCmdStiEditPts::IsStitchGroupOnClipboard());
    cmd->m_nCurrent = 5;
    choose(2035);
    int n = 0;
    CPointD* knots = into->CPly::GetKnots(&n);
    ASSERT_EQ(n, 15);
    ASSERT_EQ(into->GetAttributeCount(), 15);
    for (int i = 0; i < 15; i++) {
        bool pasted = i >= 6 && i <= 8;
        EXPECT_EQ((into->GetAttribute(i) & kSelected) != 0, pasted) << i;
        if (pasted) {
            EXPECT_EQ(knots[i].x, s.x + copied[i - 6]) << "at the copied position";
            EXPECT_EQ(knots[i].y, s.y) << i;
        } else {
            EXPECT_EQ(knots[i].y, s.y + 5.0) << i;
        }
    }
    EXPECT_EQ(into->GetAttribute(7) & ~kSelected, 0x20000000u | 43);
    EXPECT_EQ(cmd->m_nCurrent, 5) << "the current point stays";
    EXPECT_EQ(undoSteps(), 1);

    // Pasting again puts a second set on the same positions.
    choose(2035);
    EXPECT_EQ(into->GetKnotCount(), 18);
    EXPECT_EQ(undoSteps(), 2);

    // Undo gives back the points as they were before each paste.
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    CStitch* restored = DYNAMIC_DOWNCAST(CStitch, doc->GetStiList()->GetAt(doc->GetStiList()->FindIndex(1)));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetKnotCount(), 12);
}

TEST_F(StitchGroupClipboard, MalformedBlocksChangeNothing)
{
    ASSERT_FALSE(CCmdStiEditPts::RegisterStitchGroupFormat());
    UINT format = CCmdStiEditPts::s_nStitchGroupFormat;
    CStitch* into = addStitch(6, 0.0);
    CCmdStiEditPts* cmd = editPoints(into, {2});
    ASSERT_NE(cmd, nullptr);
    cmd->m_nCurrent = 2;
    std::vector<std::vector<double>> before = pointsOf(into);
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count beyond the data", group(3, {{1.0, 1.0, 0}, {2.0, 2.0, 0}})},
        {"negative count", group(-1, {{1.0, 1.0, 0}})},
        {"NaN coordinate", group(2, {{1.0, 1.0, 0}, {2.0, nan, 0}})},
        {"count zero", group(0, {{1.0, 1.0, 0}})},
        {"shorter than a count", {1, 0}},
    };
    for (const Case& c : cases) {
        putOnClipboard(format, c.bytes);
        EXPECT_EQ(cmd->OnMenuCommand(2035), -1) << c.what;
        EXPECT_EQ(pointsOf(into), before) << c.what;
        EXPECT_EQ(undoSteps(), 0) << c.what;
    }
    // Nothing of the format on the clipboard.
    emptyClipboard();
    EXPECT_FALSE(CCmdStiEditPts::IsStitchGroupOnClipboard());
    EXPECT_EQ(cmd->OnMenuCommand(2035), -1);
    EXPECT_EQ(pointsOf(into), before);
}

TEST_F(StitchGroupClipboard, ACutDeletesThePointsOnlyWhenTheCopySucceeded)
{
    CStitch* from = addStitch(6, 0.0);
    CCmdStiEditPts* cmd = editPoints(from, {1, 2});
    ASSERT_NE(cmd, nullptr);
    std::vector<std::vector<double>> before = pointsOf(from);

    // Another window holds the clipboard open: the copy fails and the points stay.
    HWND other = CreateWindowExA(0, "STATIC", "other", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(cmd->OnMenuCommand(2034), -1);
    CloseClipboard();
    DestroyWindow(other);
    EXPECT_EQ(pointsOf(from), before);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_FALSE(CCmdStiEditPts::IsStitchGroupOnClipboard());

    // With no point selected nothing changes either, and the clipboard keeps what it held.
    putOnClipboard(CF_TEXT, {'k', 'e', 'p', 't', 0});
    for (int i = 0; i < 6; i++)
        from->SetAttribute(i, from->GetAttribute(i) & ~kSelected);
    std::vector<std::vector<double>> unselected = pointsOf(from);
    choose(2034);
    EXPECT_EQ(pointsOf(from), unselected);
    EXPECT_EQ(clipboardBytes(CF_TEXT).size(), 5u);
    EXPECT_EQ(undoSteps(), 0);

    // A free clipboard: the points go to it and out of the object.
    from->SetAttribute(1, from->GetAttribute(1) | kSelected);
    from->SetAttribute(2, from->GetAttribute(2) | kSelected);
    choose(2034);
    EXPECT_EQ(from->GetKnotCount(), 4);
    std::vector<uint8_t> cut = clipboardBytes(CCmdStiEditPts::s_nStitchGroupFormat);
    ASSERT_EQ(stiGroupCheck(cut.data(), cut.size()), 2);
    EXPECT_EQ(stiGroupRecordAt(cut.data(), 1).x, s.x + 2);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(StitchGroupClipboard, AnObjectWithFewerAttributeWordsThanPointsIsRefused)
{
    CStitch* object = addStitch(6, 0.0);
    CCmdStiEditPts* cmd = editPoints(object, {4, 5});
    ASSERT_NE(cmd, nullptr);
    ASSERT_FALSE(CCmdStiEditPts::RegisterStitchGroupFormat());
    putOnClipboard(CCmdStiEditPts::s_nStitchGroupFormat, group(1, {{1.0, 2.0, 0}}));
    object->SetAttributes(new DWORD[2]{0, 1}, 2);
    EXPECT_EQ(cmd->OnMenuCommand(2033), -1);
    EXPECT_EQ(clipboardBytes(CCmdStiEditPts::s_nStitchGroupFormat).size(), 24u) << "the clipboard as it was";
    EXPECT_EQ(cmd->OnMenuCommand(2035), -1);
    EXPECT_EQ(object->GetKnotCount(), 6);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(StitchGroupClipboard, AskingForPasteRegistersTheFormat)
{
    // A group another instance of the program copied, before anything was copied in this one.
    CCmdStiEditPts::s_nStitchGroupFormat = 0;
    putOnClipboard(RegisterClipboardFormatA("nStitchGroupClipboardFormat"), group(1, {{1.0, 2.0, 0}}));
    EXPECT_TRUE(CCmdStiEditPts::IsStitchGroupOnClipboard());
    EXPECT_NE(CCmdStiEditPts::s_nStitchGroupFormat, 0u);
}
