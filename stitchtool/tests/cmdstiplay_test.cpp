// Playing the sewing in a design window of the program's frames: steps forward and back shown in
// the composition buffer, the status text, markers on needle points, the option bar's held
// buttons, automatic play on its timer, and the view given back as it was when the play ends.
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/buffer_pixel.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "interfacetool/stitchfactory.h"
#include "interfacetool/toolbox.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"
#include "stitches/manual.h"
#include "stitchtool/cmdstiplay.h"
#include "stitchtool/playwnd.h"

#include <string>
#include <vector>

namespace
{
const DWORD kMarkerBit = 0x40000000;

int seenDefaultTool = 0;
HWND mainWindow = NULL;
HHOOK hook = NULL;

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && call->hwnd == mainWindow && call->message == kMsgDefaultTool)
        seenDefaultTool++;
    return CallNextHookEx(hook, code, wParam, lParam);
}

// Messages for up to ms milliseconds, ending early once done() holds (it is asked after every
// message); whether it held.
template <class Done> bool pumpUntil(DWORD ms, Done done)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        MSG msg;
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            Sleep(1);
        }
    }
    return true;
}

void pumpFor(DWORD ms)
{
    pumpUntil(ms, [] { return false; });
}

std::vector<uint8_t> colourTable(CDC* dc)
{
    uint8_t rgb[768] = {};
    RGBQUAD quads[256] = {};
    UINT n = GetDIBColorTable(dc->m_hDC, 0, 256, quads);
    for (UINT i = 0; i < n; i++) {
        rgb[3 * i] = quads[i].rgbRed;
        rgb[3 * i + 1] = quads[i].rgbGreen;
        rgb[3 * i + 2] = quads[i].rgbBlue;
    }
    return std::vector<uint8_t>(rgb, rgb + 768);
}
} // namespace

class StitchPlay : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        showAt(420, 420);
        playWndClose();
        seenDefaultTool = 0;
        mainWindow = frame->m_hWnd;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, watch, NULL, GetCurrentThreadId());
    }
    void TearDown() override
    {
        if (hook != NULL)
            UnhookWindowsHookEx(hook);
        hook = NULL;
        DesignInFramesTest::TearDown();
        playWndClose();
    }

    // A row of n needle points 1 mm apart from (x, y) over the frame's bottom left, with zeroed
    // attribute words.
    static CStitch_Manual_Normal* makeRow(CPointD origin, int n, double step = 1.0)
    {
        CPointD* knots = new CPointD[n];
        for (int i = 0; i < n; i++)
            knots[i] = CPointD(origin.x + i * step, origin.y);
        CStitch_Manual_Normal* stitch = new CStitch_Manual_Normal(knots, n);
        stitch->SetAttributes(new DWORD[n](), n);
        stitch->SetColor(3);
        return stitch;
    }
    CStitch* addRow(double x, double y, int n, double step = 1.0)
    {
        CStitch* stitch = makeRow(at(x, y), n, step);
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->SetSelectable(TRUE);
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // A lettering object: a stitch object whose member group holds the rows.
    CStitch* addLettering(std::initializer_list<CStitch*> members)
    {
        CStitch* lettering = new CStitch;
        CEleGroup* group = lettering->NewMemberGroup();
        for (CStitch* m : members)
            group->AddMember(m);
        lettering->SetLayer(doc->GetCurrentLayer());
        lettering->SetSelectable(TRUE);
        doc->AddStitchObject(lettering);
        return lettering;
    }

    // The stitch tools bar's play button, as the main frame passes it on.
    CCmdStiViewPlay* startPlay(int id = ID_TOOL_PLAY)
    {
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxB, id);
        return DYNAMIC_DOWNCAST(CCmdStiViewPlay, view->GetCurrentCmd());
    }
    void step(CCmdStiViewPlay* play, UINT id, int times = 1)
    {
        for (int i = 0; i < times; i++)
            play->OnCommand(0, id);
    }

    // Whether the composition buffer shows something other than the design at the point.
    bool shown(CPointD p)
    {
        CPoint c = view->GetMapping()->DesignToClient(p);
        return bufferPixel(view->GetCompositionBitmap(), c) != bufferPixel(view->GetDesignBitmap(), c);
    }
    CPointD pointOf(CStitch* stitch, int i) { return stitch->GetKnotArray()[i]; }
    // Which needle points of the object show, as a string of 1 and 0.
    std::string shownPoints(CStitch* stitch)
    {
        std::string s;
        for (int i = 0; i < stitch->CPly::GetKnotCount(); i++)
            s += shown(pointOf(stitch, i)) ? '1' : '0';
        return s;
    }
    COptBar* optionBar() { return frame->m_pOptionBar; }
};

TEST_F(StitchPlay, StepsAreClampedToTheDesignAndShowTheirPoints)
{
    CStitch* row = addRow(10, 50, 50);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetTotal(), 50);
    EXPECT_EQ(play->GetPosition(), 0);
    EXPECT_EQ(shownPoints(row), std::string(50, '0')) << "nothing shown before the first step";

    step(play, ID_PLAY_FORWARD_100); // forward 100
    EXPECT_EQ(play->GetPosition(), 49);
    EXPECT_EQ(shownPoints(row), std::string(50, '1'));

    step(play, ID_PLAY_FORWARD_100);
    EXPECT_EQ(play->GetPosition(), 49) << "the end holds";

    play->Rewind();
    EXPECT_EQ(shownPoints(row), std::string(50, '0'));
    EXPECT_EQ(status(), "");
    step(play, ID_PLAY_FORWARD_1, 5); // forward 1
    EXPECT_EQ(play->GetPosition(), 5);
    EXPECT_EQ(shownPoints(row), std::string(6, '1') + std::string(44, '0'));
    step(play, ID_PLAY_BACK_10); // back 10
    EXPECT_EQ(play->GetPosition(), 0);
    EXPECT_EQ(shownPoints(row), "1" + std::string(49, '0')) << "only the first point stays";

    // Every step size from the bar.
    const struct {
        UINT id;
        int from, to;
    } cases[] = {
        {ID_PLAY_FORWARD_1, 0, 1}, {ID_PLAY_FORWARD_10, 1, 11}, {ID_PLAY_FORWARD_100, 11, 49},
        {ID_PLAY_BACK_1, 49, 48},  {ID_PLAY_BACK_10, 48, 38},   {ID_PLAY_BACK_100, 38, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(play->GetPosition(), c.from);
        step(play, c.id);
        EXPECT_EQ(play->GetPosition(), c.to) << c.id;
    }
}

TEST_F(StitchPlay, ARangeAcrossTwoObjectsShowsBothPartsWithoutTheirConnection)
{
    CStitch* first = addRow(10, 30, 30);
    CStitch* second = addRow(10, 70, 30);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    step(play, ID_PLAY_FORWARD_1, 24);
    step(play, ID_PLAY_FORWARD_10); // 24 -> 34
    ASSERT_EQ(play->GetPosition(), 34);
    EXPECT_EQ(shownPoints(first), std::string(30, '1'));
    EXPECT_EQ(shownPoints(second), std::string(5, '1') + std::string(25, '0'));
    // Between the last point of the first and the first of the second nothing is drawn.
    CPointD a = pointOf(first, 29), b = pointOf(second, 0);
    EXPECT_FALSE(shown(CPointD((a.x + b.x) / 2, (a.y + b.y) / 2)));

    // The references: the first in full, the second up to the position.
    CDudList* refs = play->GetReferences();
    ASSERT_EQ(refs->GetCount(), 2);
    CRef* r0 = (CRef*)refs->GetHead();
    CRef* r1 = (CRef*)refs->GetTail();
    EXPECT_EQ(r0->GetParamRange(), 29);
    EXPECT_EQ(r1->GetParamRange(), 4);
    EXPECT_TRUE(r0->IsSelectable());
    EXPECT_TRUE(r1->IsSelectable());

    // Back across the boundary: the second object's points disappear.
    step(play, ID_PLAY_BACK_10); // 34 -> 24
    EXPECT_EQ(shownPoints(first), std::string(25, '1') + std::string(5, '0'));
    EXPECT_EQ(shownPoints(second), std::string(30, '0'));
    EXPECT_FALSE(r1->IsSelectable());
}

// With the thread image the stitches are sewn into the picture: a step forward shows them, a step
// back takes the stitches after the position out again.
TEST_F(StitchPlay, RealisticStepsSewAndUnpickTheStitches)
{
    CStitch* row = addRow(10, 50, 20, 2.0);
    CCmdStiViewPlay* play = startPlay(ID_TOOL_PLAY_REALISTIC);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(view->GetRealisticImage(), nullptr);
    // Which stitches of the row show, by the middle of each, as a string of 1 and 0.
    auto sewn = [&] {
        std::string s;
        for (int i = 0; i + 1 < 20; i++) {
            CPointD a = pointOf(row, i), b = pointOf(row, i + 1);
            s += shown(CPointD((a.x + b.x) / 2, (a.y + b.y) / 2)) ? '1' : '0';
        }
        return s;
    };
    EXPECT_EQ(sewn(), std::string(19, '0'));
    const struct {
        UINT id;
        int position;
    } steps[] = {{ID_PLAY_FORWARD_10, 10}, {ID_PLAY_FORWARD_100, 19}, {ID_PLAY_BACK_1, 18},
                 {ID_PLAY_BACK_10, 8},     {ID_PLAY_FORWARD_1, 9},    {ID_PLAY_BACK_100, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.id);
        step(play, s.id);
        ASSERT_EQ(play->GetPosition(), s.position);
        EXPECT_EQ(sewn(), std::string(s.position, '1') + std::string(19 - s.position, '0'));
    }
}

TEST_F(StitchPlay, StatusTextNamesTheObjectAndThePointWithinIt)
{
    addRow(10, 20, 40);
    CStitch* second = addRow(10, 60, 120, 0.5);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    char type[200] = {};
    GetStitchTypeText(second, type, sizeof type);
    ASSERT_NE(type[0], 0);

    step(play, ID_PLAY_FORWARD_10, 5); // 50: the 11th point of the second object
    step(play, ID_PLAY_FORWARD_1, 4);  // 54: its 15th
    EXPECT_EQ(status(), std::string("Order : 2, \" ") + type + "\",  Stitches :  15 [120]");

    // Back into the first object: the text follows the position there.
    step(play, ID_PLAY_BACK_10, 2); // 34
    char firstType[200] = {};
    GetStitchTypeText((CObject*)doc->GetStiList()->GetHead(), firstType, sizeof firstType);
    EXPECT_EQ(status(), std::string("Order : 1, \" ") + firstType + "\",  Stitches :  35 [40]");
}

TEST_F(StitchPlay, MarkerTogglesThePointAtThePositionAmongThePlayedObjects)
{
    // A lettering object whose first member has no attribute words: it is not played, so the
    // position counts over the second member and the row after the lettering.
    CStitch* unplayed = makeRow(at(10, 20), 10);
    unplayed->SetAttributes(NULL, 0);
    CStitch* member = makeRow(at(10, 40), 10);
    CStitch* lettering = addLettering({unplayed, member});
    CStitch* row = addRow(10, 60, 10);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->GetTotal(), 20);

    const struct {
        int position;
        CStitch* holder;
        int point;
    } cases[] = {
        {3, member, 3},
        {12, row, 2},
        {0, member, 0},
        {19, row, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        play->Rewind();
        step(play, ID_PLAY_FORWARD_1, c.position);
        ASSERT_EQ(play->GetPosition(), c.position);
        DWORD before = c.holder->GetAttribute(c.point);
        step(play, ID_PLAY_MARK_POINT);
        EXPECT_EQ(c.holder->GetAttribute(c.point), before ^ kMarkerBit);
        for (CStitch* other : {member, row})
            for (int i = 0; i < 10; i++) {
                if (other != c.holder || i != c.point) {
                    EXPECT_EQ(other->GetAttribute(i) & kMarkerBit, 0u) << i;
                }
            }
        step(play, ID_PLAY_MARK_POINT);
        EXPECT_EQ(c.holder->GetAttribute(c.point), before) << "twice gives the bit back";
    }
    // The lettering's member is in the played order but not in the document's list.
    play->Rewind();
    step(play, ID_PLAY_FORWARD_1, 4);
    EXPECT_EQ(status().rfind("Order : 0, ", 0), 0u) << status();
    EXPECT_NE(status().find("Stitches :  5 [10]"), std::string::npos) << status();
    // The row after it counts only the played member before it.
    step(play, ID_PLAY_FORWARD_10);
    EXPECT_EQ(status().rfind("Order : 2, ", 0), 0u) << status();
    EXPECT_NE(status().find("Stitches :  5 [10]"), std::string::npos) << status();
    EXPECT_EQ(doc->GetStiList()->GetHead(), lettering);
}

TEST_F(StitchPlay, AutoPlayStepsOnItsTimerByTheSpeedAndStopsAtTheEnd)
{
    for (int i = 0; i < 4; i++)
        addRow(5, 10 + 20 * i, 250, 0.3);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->GetTotal(), 1000);

    const struct {
        int speed;
        int step;
    } cases[] = {{1, 100}, {2, 100}, {3, 10}, {4, 10}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        play->Rewind();
        ASSERT_EQ(play->StartAutoPlay(c.speed), 0);
        EXPECT_NE(play->GetAutoPlayTimer(), 0u);
        ASSERT_TRUE(pumpUntil(3000, [&] { return play->GetPosition() != 0; }));
        EXPECT_EQ(play->GetPosition(), c.step);
        play->StopAutoPlay();
        EXPECT_EQ(play->GetAutoPlayTimer(), 0u);
    }

    // Speed 1 runs to the end and stops there by itself.
    play->Rewind();
    DWORD start = GetTickCount();
    ASSERT_EQ(play->StartAutoPlay(1), 0);
    ASSERT_TRUE(pumpUntil(5000, [&] { return play->GetAutoPlayTimer() == 0; }));
    EXPECT_EQ(play->GetPosition(), 999);
    EXPECT_GE(GetTickCount() - start, 10u * 20u - 20u) << "ten steps of 20 ms at least";

    // Another speed starts no timer; rewinding stops a running one.
    EXPECT_EQ(play->StartAutoPlay(6), 0);
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u);
    ASSERT_EQ(play->StartAutoPlay(5), 0);
    play->Rewind();
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u);
    pumpFor(300);
    EXPECT_EQ(play->GetPosition(), 0);
}

TEST_F(StitchPlay, NothingToPlayGivesNoReferencesAndStepsDoNothing)
{
    // Stitch objects without needle points: the launcher installs the play, which has nothing.
    CStitch* empty = new CStitch;
    empty->SetLayer(doc->GetCurrentLayer());
    doc->AddStitchObject(empty);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetReferences(), nullptr);
    EXPECT_EQ(play->GetTotal(), 0);
    EXPECT_EQ(play->StartAutoPlay(1), -1);
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u);
    for (UINT id : {17100u, 17102u, 17103u, 17104u, 17105u, 17106u, 17107u})
        step(play, id);
    EXPECT_EQ(play->GetPosition(), 0);
    EXPECT_EQ(play->Rewind(), 0);
}

TEST_F(StitchPlay, HeldBarButtonsRepeatEveryHalfSecondAndFollowThePointer)
{
    addRow(5, 50, 90);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    COptBar* bar = optionBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_hWnd, nullptr);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(bar->m_hWnd, GWLP_WNDPROC), &CCmdStiViewPlay::PlayBarProc);
    EXPECT_TRUE(bar->GetToolBarCtrl().IsButtonChecked(ID_PLAY_WINDOW));
    ASSERT_EQ(bar->CommandToIndex(ID_PLAY_FORWARD_10), 5);

    // The play window plays: pressing a bar button pauses it.
    ASSERT_EQ(playWndIsPaused(), 0);

    auto centre = [&](UINT id) {
        RECT r;
        bar->GetButtonRect(bar->CommandToIndex(id), &r);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // The press itself: the repeat starts (the bar's own command comes with the release).
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(ID_PLAY_FORWARD_10));
    EXPECT_EQ(playWndIsPaused(), 1);
    DWORD pressed = GetTickCount();
    ASSERT_TRUE(pumpUntil(3000, [&] { return play->GetPosition() >= 10; }));
    EXPECT_EQ(play->GetPosition(), 10);
    EXPECT_GE(GetTickCount() - pressed, 450u);
    ASSERT_TRUE(pumpUntil(3000, [&] { return play->GetPosition() >= 20; }));
    EXPECT_EQ(play->GetPosition(), 20);

    // Moving onto back-10 while holding switches the repeated step.
    bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, centre(ID_PLAY_BACK_10));
    ASSERT_TRUE(pumpUntil(3000, [&] { return play->GetPosition() < 20; }));
    EXPECT_EQ(play->GetPosition(), 10);

    // Releasing ends the repeat.
    bar->SendMessage(WM_LBUTTONUP, 0, centre(ID_PLAY_BACK_10));
    int released = play->GetPosition();
    pumpFor(1200);
    EXPECT_EQ(play->GetPosition(), released);

    // Button 0 (the play window) never repeats; moving without the button stops nothing new.
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre(ID_PLAY_WINDOW));
    bar->SendMessage(WM_LBUTTONUP, 0, centre(ID_PLAY_WINDOW));
    released = play->GetPosition();
    pumpFor(700);
    EXPECT_EQ(play->GetPosition(), released);
}

TEST_F(StitchPlay, TheBarIsSubclassedOnceAndGetsItsProcedureBack)
{
    addRow(5, 50, 20);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    HWND bar = optionBar()->m_hWnd;
    ASSERT_EQ((WNDPROC)GetWindowLongPtrA(bar, GWLP_WNDPROC), &CCmdStiViewPlay::PlayBarProc);

    // A second play on the same bar leaves the subclass as it is: the bar still answers.
    CCmdStiViewPlay* second = new CCmdStiViewPlay(view, 0);
    EXPECT_EQ(::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 8);
    delete second;
    EXPECT_NE((WNDPROC)GetWindowLongPtrA(bar, GWLP_WNDPROC), &CCmdStiViewPlay::PlayBarProc);
    EXPECT_EQ(::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 8);
    view->DeleteCommands(7);

    // A new tool rebuilds the option bar: the old window ends with the subclass, and the play that
    // ends after it leaves the new bar alone.
    play = startPlay();
    ASSERT_NE(play, nullptr);
    bar = optionBar()->m_hWnd;
    ASSERT_EQ((WNDPROC)GetWindowLongPtrA(bar, GWLP_WNDPROC), &CCmdStiViewPlay::PlayBarProc);
    ASSERT_EQ(play->StartAutoPlay(1), 0);
    frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxA, ID_TOOL_SELECT);
    EXPECT_EQ(CCmdStiViewPlay::GetCurrent(), nullptr);
    EXPECT_FALSE(IsWindow(bar));
    ASSERT_NE(optionBar(), nullptr);
    EXPECT_NE((WNDPROC)GetWindowLongPtrA(optionBar()->m_hWnd, GWLP_WNDPROC), &CCmdStiViewPlay::PlayBarProc);
    EXPECT_FALSE(KillTimer(view->m_hWnd, 100)) << "the auto-play timer went with the command";
}

TEST_F(StitchPlay, EndingThePlayGivesTheViewBackAsItWas)
{
    CStitch* row = addRow(10, 50, 30);
    CStitch* other = addRow(10, 70, 30);
    other->SetLayer(doc->GetCurrentLayer() + 1);
    doc->GetLayerWords()[doc->GetCurrentLayer() + 1] &= ~kLayerVisible; // a hidden layer
    doc->RebuildSelection();
    const WORD display = view->GetDisplayMode(), style = view->GetStitchFilter();
    const int mode = view->GetViewMode();
    const WORD flags = view->GetViewFlags();
    view->Refresh();
    const std::vector<uint8_t> designTable = colourTable(view->GetDesignDC());
    const std::vector<uint8_t> compositionTable = colourTable(view->GetCompositionDC());
    const bool rowShown = row->IsSelectable() != 0, otherShown = other->IsSelectable() != 0;
    ASSERT_TRUE(rowShown);

    const struct {
        int id;
        bool realistic;
    } cases[] = {{ID_TOOL_PLAY, false}, {ID_TOOL_PLAY_REALISTIC, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CCmdStiViewPlay* play = startPlay(c.id);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(CCmdStiViewPlay::GetCurrent(), play);
        EXPECT_EQ(view->GetRealisticImage() != NULL, c.realistic);
        EXPECT_EQ(view->GetDisplayMode(), 2);
        EXPECT_EQ(view->GetStitchFilter(), 256);
        EXPECT_EQ(view->GetViewMode(), 1);
        EXPECT_EQ(view->GetViewFlags(), 11);
        EXPECT_FALSE(row->IsSelectable()) << "drawn by the play only";
        EXPECT_EQ(view->GetFeedbackList()->GetCount(), 2);
        EXPECT_EQ(playWndIsOpen(), 1);
        EXPECT_EQ(playWndGetCommand(), play);
        step(play, ID_PLAY_FORWARD_10);
        ASSERT_EQ(play->StartAutoPlay(3), 0);

        view->DeleteCommands(7);
        EXPECT_EQ(CCmdStiViewPlay::GetCurrent(), nullptr);
        EXPECT_EQ(view->GetRealisticImage(), nullptr);
        EXPECT_EQ(view->GetDisplayMode(), display);
        EXPECT_EQ(view->GetStitchFilter(), style);
        EXPECT_EQ(view->GetViewMode(), mode);
        EXPECT_EQ(view->GetViewFlags(), flags);
        EXPECT_EQ(row->IsSelectable() != 0, rowShown);
        EXPECT_EQ(other->IsSelectable() != 0, otherShown);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        EXPECT_EQ(playWndIsOpen(), 0);
        EXPECT_EQ(colourTable(view->GetDesignDC()), designTable);
        EXPECT_EQ(colourTable(view->GetCompositionDC()), compositionTable);
        EXPECT_FALSE(KillTimer(view->m_hWnd, 100)) << "auto-play stopped with the command";
        // The bar that stays gets its own procedure back.
        ASSERT_NE(optionBar(), nullptr);
        EXPECT_NE((WNDPROC)GetWindowLongPtrA(optionBar()->m_hWnd, GWLP_WNDPROC),
                  &CCmdStiViewPlay::PlayBarProc);
    }
}

TEST_F(StitchPlay, PlayWindowButtonAndAnotherSelectedObject)
{
    addRow(10, 50, 30);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(playWndIsOpen(), 1);
    ASSERT_EQ(play->StartAutoPlay(2), 0);
    step(play, ID_PLAY_WINDOW);
    EXPECT_EQ(playWndIsOpen(), 0);
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u) << "the closed window plays no more";
    step(play, ID_PLAY_WINDOW);
    EXPECT_EQ(playWndIsOpen(), 1);
    EXPECT_EQ(playWndGetCommand(), play);

    // Another stitch object selected: the main frame takes its default tool, which ends the play.
    step(play, kMsgObjectChosen);
    EXPECT_GE(seenDefaultTool, 1);
    EXPECT_EQ(CCmdStiViewPlay::GetCurrent(), nullptr);
    EXPECT_FALSE(view->GetCurrentCmd() != NULL &&
                 view->GetCurrentCmd()->IsKindOf(RUNTIME_CLASS(CCmdStiViewPlay)));
}

// The play window drives the command: its slider, its closing and the command's end.
TEST_F(StitchPlay, PlayWindowDrivesTheCommandUntilEitherGoes)
{
    addRow(10, 50, 300);
    CCmdStiViewPlay* play = startPlay();
    ASSERT_NE(play, nullptr);
    HWND window = playWndGetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(playWndGetCommand(), play);
    EXPECT_NE(play->GetAutoPlayTimer(), 0u) << "a new window starts the replay";

    // Paused, the slider only sets the speed of the next start.
    ASSERT_EQ(playWndSetPaused(1), 0);
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u);
    HWND slider = GetDlgItem(window, kPlayWndSpeed);
    SendMessageA(slider, TBM_SETPOS, TRUE, 1);
    SendMessageA(window, WM_HSCROLL, TB_THUMBPOSITION, (LPARAM)slider);
    EXPECT_EQ(playWndGetSpeed(), 1);
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u) << "moving the slider while paused starts nothing";

    // Restart rewinds and plays.
    step(play, ID_PLAY_FORWARD_100);
    ASSERT_GT(play->GetPosition(), 0);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kPlayWndRestart, 0), 0);
    EXPECT_EQ(play->GetPosition(), 0);
    EXPECT_NE(play->GetAutoPlayTimer(), 0u);
    EXPECT_EQ(playWndIsPaused(), 0);

    // Closing the window stops the replay, unchecks the bar's button and forgets the command.
    ASSERT_TRUE(optionBar()->GetToolBarCtrl().IsButtonChecked(ID_PLAY_WINDOW));
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(playWndIsOpen(), 0);
    EXPECT_EQ(play->GetAutoPlayTimer(), 0u);
    EXPECT_FALSE(optionBar()->GetToolBarCtrl().IsButtonChecked(ID_PLAY_WINDOW));
    EXPECT_EQ(playWndGetCommand(), nullptr);

    // ID_PLAY_WINDOW shows it again; the command's end closes it before the command goes.
    step(play, ID_PLAY_WINDOW);
    ASSERT_EQ(playWndIsOpen(), 1);
    window = playWndGetWindow();
    view->DeleteCommands(7);
    EXPECT_EQ(playWndIsOpen(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(playWndGetCommand(), nullptr);
}
