// The colour reduction window's calls as the commands make them: which records open it, what an
// open window answers about a pending or applied reduction, Apply and Undo with the after-apply
// callback, and the picked colours and closing it records.
#include "Zuvo/zuvodoc.h"
#include "commands/colorreducewnd.h"
#include "engine/records/design.h"
#include "platform/mfc/afxext.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The window's state lives outside the fixture and is reached through free functions, so it is
// reset before and after each test. The teardown reset runs before the record and the document are
// destroyed, which keeps the window from holding on to them.
struct ColorReduceWindow : ::testing::Test {
    void SetUp() override
    {
        colorReduceWndReset();
        record.reset(new DesignRecord());
        record->image = pixels;
        record->imageWidth = 2;
        record->imageHeight = 2;
        doc.reset(CZuvoDoc::CreateDetached());
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { colorReduceWndReset(); }

    unsigned char pixels[4] = {1, 2, 3, 4};
    std::unique_ptr<DesignRecord> record;
    std::unique_ptr<CZuvoDoc> doc;
    CDialogBar bar, otherBar;
};

int afterApplyCalls = 0;
// The argument is added instead of a plain 1, so the total also shows that the pointer given with
// the callback came back to it.
int countAfterApply(void* argument)
{
    afterApplyCalls += *(int*)argument;
    return 0;
}
} // namespace

TEST_F(ColorReduceWindow, OpensOnlyForABarAndARecordWithAnImage)
{
    const struct {
        const char* name;
        bool withBar;
        unsigned char* image;
        int width, height;
        int result;
    } cases[] = {
        {"a record with pixels", true, pixels, 2, 2, 0}, {"no bar", false, pixels, 2, 2, -1},
        {"no pixels", true, nullptr, 2, 2, -1},          {"no width", true, pixels, 0, 2, -1},
        {"a negative height", true, pixels, 2, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the window opened by the first case would still be there, and an open
        // window answers 0 without looking at the new arguments.
        colorReduceWndReset();
        record->image = c.image;
        record->imageWidth = c.width;
        record->imageHeight = c.height;
        EXPECT_EQ(colorReduceWndOpen(c.withBar ? &bar : nullptr, record.get(), doc.get()), c.result);
        EXPECT_EQ(colorReduceWndGetBar(), c.result == 0 ? &bar : nullptr);
        EXPECT_EQ(colorReduceWndGetRecord(), c.result == 0 ? record.get() : nullptr);
        EXPECT_EQ(colorReduceWndGetDocument(), doc.get()) << "the document is remembered in any case";
        EXPECT_EQ(colorReduceWndIsPending(), c.result == 0 ? 1 : 0);
        EXPECT_EQ(colorReduceWndIsApplied(), 0);
    }
    colorReduceWndReset();
    EXPECT_EQ(colorReduceWndOpen(&bar, nullptr, doc.get()), -1) << "no record";

    // An open window only takes the focus: its bar and record stay.
    record->image = pixels;
    record->imageWidth = record->imageHeight = 2;
    ASSERT_EQ(colorReduceWndOpen(&bar, record.get(), doc.get()), 0);
    // A null record would be refused with -1 if no window were open. Here the call succeeds and
    // leaves the first bar and record in place.
    EXPECT_EQ(colorReduceWndOpen(&otherBar, nullptr, doc.get()), 0);
    EXPECT_EQ(colorReduceWndGetBar(), &bar);
    EXPECT_EQ(colorReduceWndGetRecord(), record.get());
    // The count starts at the last reset and includes every call: the refused one without a
    // record, the one that opened the window and the one that only took the focus.
    EXPECT_EQ(colorReduceWndCalls().opens, 3);
}

TEST_F(ColorReduceWindow, WithoutAWindowEveryCallIsRefused)
{
    EXPECT_EQ(colorReduceWndToggleColor(3), -1);
    EXPECT_EQ(colorReduceWndShow(), -1);
    EXPECT_EQ(colorReduceWndApply(), -1);
    EXPECT_EQ(colorReduceWndUndo(), -1);
    EXPECT_EQ(colorReduceWndIsPending(), 0);
    EXPECT_EQ(colorReduceWndIsApplied(), 0);
    // Setting the state is accepted without a window, but the answer stays 0 because it depends on
    // a window being open. The refused colour pick above must not be recorded either.
    colorReduceWndSetApplied(1);
    EXPECT_EQ(colorReduceWndIsApplied(), 0) << "no window, nothing applied";
    EXPECT_TRUE(colorReduceWndCalls().toggled.empty());
}

TEST_F(ColorReduceWindow, ApplyAndUndoSwitchTheStatesAndApplyCallsTheCallback)
{
    int weight = 1;
    // This callback is set before opening and must not survive it. A caller has to set its
    // callback after the window is open, as the second call below does.
    colorReduceWndSetAfterApply(countAfterApply, &weight);
    ASSERT_EQ(colorReduceWndOpen(&bar, record.get(), doc.get()), 0);
    // The counter is global and keeps its value between tests, so it is zeroed before it is
    // compared.
    afterApplyCalls = 0;
    EXPECT_EQ(colorReduceWndApply(), 0);
    EXPECT_EQ(afterApplyCalls, 0) << "opening cleared the callback";

    colorReduceWndSetAfterApply(countAfterApply, &weight);
    // Undo brings the window back to pending, which lets the next Apply run with the callback in
    // place and raise the counter from 0 to 1.
    EXPECT_EQ(colorReduceWndUndo(), 0);
    EXPECT_EQ(colorReduceWndIsPending(), 1);
    EXPECT_EQ(colorReduceWndIsApplied(), 0);
    EXPECT_EQ(colorReduceWndApply(), 0);
    EXPECT_EQ(afterApplyCalls, 1);
    EXPECT_EQ(colorReduceWndIsPending(), 0);
    EXPECT_EQ(colorReduceWndIsApplied(), 1);

    // The states a test sets are the ones answered.
    colorReduceWndSetApplied(0);
    EXPECT_EQ(colorReduceWndIsPending(), 1);
    colorReduceWndSetApplied(1);
    EXPECT_EQ(colorReduceWndIsApplied(), 1);
    // The two calls of Apply are counted; states set directly through colorReduceWndSetApplied are
    // not.
    EXPECT_EQ(colorReduceWndCalls().applies, 2);
    EXPECT_EQ(colorReduceWndCalls().undos, 1);

    // Without a document the buttons do nothing.
    colorReduceWndReset();
    // Opening succeeds without a document, and the missing document shows only when Apply is
    // refused and the state stays unapplied.
    ASSERT_EQ(colorReduceWndOpen(&bar, record.get(), nullptr), 0);
    EXPECT_EQ(colorReduceWndApply(), -1);
    EXPECT_EQ(colorReduceWndIsApplied(), 0);
}

TEST_F(ColorReduceWindow, RecordsPickedColoursAndClosingForgetsTheWindow)
{
    ASSERT_EQ(colorReduceWndOpen(&bar, record.get(), doc.get()), 0);
    EXPECT_EQ(colorReduceWndToggleColor(7), 0);
    EXPECT_EQ(colorReduceWndToggleColor(2), 0);
    EXPECT_EQ(colorReduceWndToggleColor(7), 0);
    // The picks are kept in order with repeats, so toggling 7 twice leaves two entries and does
    // not cancel the first.
    EXPECT_EQ(colorReduceWndCalls().toggled, (std::vector<int>{7, 2, 7}));
    EXPECT_EQ(colorReduceWndShow(), 0);
    colorReduceWndSetApplied(1);

    // Closing clears the bar, the record and both states, although the reduction was marked as
    // applied just before. Later picks are refused as if no window had ever been opened.
    colorReduceWndClosed();
    EXPECT_EQ(colorReduceWndCalls().closes, 1);
    EXPECT_EQ(colorReduceWndGetBar(), nullptr);
    EXPECT_EQ(colorReduceWndGetRecord(), nullptr);
    EXPECT_EQ(colorReduceWndIsPending(), 0);
    EXPECT_EQ(colorReduceWndIsApplied(), 0);
    EXPECT_EQ(colorReduceWndToggleColor(1), -1);

    // A new window starts with nothing applied.
    colorReduceWndSetApplied(1);
    ASSERT_EQ(colorReduceWndOpen(&otherBar, record.get(), doc.get()), 0);
    EXPECT_EQ(colorReduceWndIsApplied(), 0);
    EXPECT_EQ(colorReduceWndIsPending(), 1);
}
