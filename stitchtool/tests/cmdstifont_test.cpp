// The lettering stitch commands in the program's own frames: the selection check, the marks and
// guide lines per character (joined within a row only), dragging their ends, Enter's lettering
// stitch object that replaces the lettering's previous one as one undo step, the refusals that
// leave the design and the characters as they were, and the launcher's lettering types.
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdselect.h"
#include "editors/library/motiflibdlg.h"
#include "editors/motif/tests/motifdoc_fixture.h"
#include "editors/pattern/pateditdlg.h"
#include "elements/rectd.h"
#include "interfacetool/tbstitch.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/tests/lettering_fixture.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/patcurrent.h"
#include "platform/win32/appmessages.h"
#include "stitches/stitchstats.h"
#include "stitchtool/cmdstifont.h"

#include <string>
#include <vector>

namespace
{
// A rail glyph: a stem of two rails at x -4 and -2 from y 0 to 10, and a bar of two rails on top.
CStdChar* railGlyph()
{
    // Each character made from this glyph has two strokes, the stem and the bar. A row of two such
    // characters therefore holds four pieces, which is where the radial test's minimum of four
    // members comes from.
    return glyphOf(
        {strokeOf({plyOf({CPointD(-4, 0), CPointD(-4, 10)}), plyOf({CPointD(-2, 0), CPointD(-2, 10)})}),
         strokeOf({plyOf({CPointD(-4, 10), CPointD(4, 10)}), plyOf({CPointD(-4, 12), CPointD(4, 12)})})});
}

// The tolerance absorbs rounding and nothing more, so a negated check counts even a very small
// real shift as a moved point.
bool samePoint(CPointD a, CPointD b)
{
    return a.DistanceTo(b) < 1e-9;
}

// Marks are stored in pairs in character order: character c has its entry at 2c and its exit at 2c
// + 1, so index 3 is the second character's exit. The cast is unchecked, so tests that vary the
// number of characters assert the list's count first.
CPointD markAt(CCmdStiAuto_Font* cmd, int i)
{
    return ((CElePoint*)cmd->m_pGuidePoints->GetAtIndex(i))->GetPoint();
}

CPly* guideLineAt(CCmdStiAuto_Font* cmd, int i)
{
    return (CPly*)cmd->m_pGuideLines->GetAtIndex(i);
}

// The marks a character has on its own, before it is joined to a neighbour.
std::pair<CPointD, CPointD> ownMarks(CEleChar* c)
{
    // GetCharEntryExit hands back two points that belong to the caller. Their positions are copied
    // into the pair before both are deleted.
    CElePoint *entry = NULL, *exit = NULL;
    EXPECT_TRUE(CCmdStiAuto_Font::GetCharEntryExit(c, &entry, &exit));
    std::pair<CPointD, CPointD> marks(entry->GetPoint(), exit->GetPoint());
    delete entry;
    delete exit;
    return marks;
}
} // namespace

// Fixture for the lettering stitch commands. A test builds a row or paragraph, gives it a
// lettering kind while adding it to the design, selects it, sets the stitch bar's type and then
// launches a command. That order matters because the command checks the selection and the bar as
// it starts. The tests share the recorded beeps, the status text and the frame's corner as their
// origin.
class LetteringStitchCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first because the view and the document used below come from
        // it. The beep list is shared between tests, so it is emptied before recording starts.
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
        beeps.clear();
        listenToBeeps(recordBeep);
        // The first auxiliary object is read as a rectangle, and its left and bottom edges become
        // the origin for the offsets passed to row().
        CRectD f = *(CRectD*)doc->GetAuxList()->GetHead();
        origin = CPointD(f.left, f.bottom);
    }

    // A row of characters (box characters 4 wide and 10 high unless given) standing at the given x
    // offsets from the frame's corner, y offset 20.
    CEleRow* row(std::vector<double> xs, double y = 20, CStdChar* (*makeGlyph)() = NULL)
    {
        // The row gets one character bit for each member, so the two sequences stay equally long.
        // It is not in the design yet; addLettering puts it there.
        CEleRow* r = new CEleRow;
        for (double x : xs) {
            CStdChar* glyph = makeGlyph != NULL ? makeGlyph() : boxGlyph(4, 10);
            glyph->m_position = CPointD(origin.x + x, origin.y + y);
            r->AddMember(placed(glyph));
            r->AppendCharBit(0);
        }
        return r;
    }
    template <class T> T* addLettering(T* lettering, WORD kind = LETTERKIND_FIRST)
    {
        // The kind is or-ed in, so bits the object already has survive. LETTERKIND_FIRST marks the
        // outline lettering that the fill command accepts, LETTERKIND_SECOND the rail lettering
        // for the radial one.
        lettering->SetKind(lettering->GetKind() | kind);
        return add(lettering);
    }
    template <class T> T* launch()
    {
        // Selection and bar type must be set before this call, because tests read the outcome of
        // the command's checks as soon as it returns. From then on the view holds the command, and
        // the tests end it with DeleteCommands rather than deleting it themselves.
        T* cmd = new T(view, frame->GetStitchToolBar());
        view->SetCurrentCmd(cmd);
        return cmd;
    }
    // The fill lettering command on a new two-character row, the fill lettering bar shown.
    CCmdStiAuto_Font_Fill* launchOnRow(CEleRow** made = NULL)
    {
        // The row must be in the design and selected, and the bar must show the fill type, before
        // the command is made; otherwise it would start without a source lettering.
        CEleRow* r = addLettering(row({10, 20}));
        select({r});
        showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
        if (made != NULL)
            *made = r;
        return launch<CCmdStiAuto_Font_Fill>();
    }
    // The pixels of a millimetre at the view's zoom, as the command measures them.
    double pixelsPerMm(CCmd* cmd) { return cmd->PixelDistance(CPointD(0, 0), CPointD(100, 0)) / 100.0; }

    CPointD origin;
};

TEST_F(LetteringStitchCommand, TheSelectionCheckRefusesAllButOneStitchableLetteringOfItsKind)
{
    // Each case names a selection to build and the exact reaction expected. A zero beep or prompt
    // is checked too: it stands for an empty beep list or an empty status text.
    struct Case {
        const char* name;
        int selection; // 0 none, 1 two letterings, 2 an outline, 3 rail lettering, 4 no characters,
                       // 5 a character without pieces
        UINT beep;     // 0: none
        UINT prompt;   // 0: none
    } cases[] = {
        {"nothing selected", 0, MB_ICONQUESTION, 16686},
        {"two letterings", 1, MB_ICONQUESTION, 16680},
        {"an outline", 2, MB_ICONQUESTION, 0},
        {"the other lettering kind", 3, 0, 0},
        {"a lettering without characters", 4, MB_ICONQUESTION, 16687},
        {"a character without pieces", 5, MB_ICONQUESTION, 16687},
    };
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.selection) {
        case 0:
            select({});
            break;
        case 1:
            select({addLettering(row({10})), addLettering(row({30}))});
            break;
        case 2:
            select(
                {add(polygonOf({origin + CPointD(1, 1), origin + CPointD(5, 1), origin + CPointD(5, 5)}))});
            break;
        case 3:
            // Rail lettering given to the fill command is turned down silently, with neither a
            // beep nor a prompt, unlike the other refusals in the table.
            select({addLettering(row({10}), LETTERKIND_SECOND)});
            break;
        case 4:
            select({addLettering(new CEleRow)});
            break;
        case 5: {
            // Two good characters are followed by an empty one, so a single character without
            // pieces is enough to refuse the whole lettering.
            CEleRow* r = row({10, 20});
            r->AddMember(new CEleChar);
            r->AppendCharBit(0);
            select({addLettering(r)});
            break;
        }
        }
        // Status text and beeps are cleared after the selection is built, so whatever is found
        // below comes from launching the command.
        frame->SetStatusText("");
        beeps.clear();
        CCmdStiAuto_Font_Fill* cmd = launch<CCmdStiAuto_Font_Fill>();
        EXPECT_EQ(cmd->m_pSource, nullptr);
        EXPECT_EQ(cmd->step, 0);
        EXPECT_EQ(cmd->m_pGuidePoints, nullptr);
        EXPECT_EQ(beeps, c.beep != 0 ? std::vector<UINT>{c.beep} : std::vector<UINT>{});
        EXPECT_EQ(status(), c.prompt != 0 ? stringOf(c.prompt) : std::string());
        // Enter on a command that found no source must make nothing. The stitch count stays zero
        // through the whole loop, although letterings from earlier cases remain in the design.
        pressEnter();
        EXPECT_EQ(stitchCount(), 0);
        view->DeleteCommands(7);
    }
}

TEST_F(LetteringStitchCommand, MarksAndGuideLinesPerCharacterAreJoinedWithinARowOnly)
{
    // A paragraph of two rows: two characters, then one.
    CEleParaGraph* paragraph = new CEleParaGraph;
    // The rows stand at different heights, 40 and 20, and both start at x 10. A's exit and B's
    // entry are the one pair of neighbours inside a row; B's exit and C's entry face each other
    // across the row break.
    CEleRow* first = row({10, 20}, 40);
    CEleRow* second = row({10}, 20);
    paragraph->AddMember(first);
    paragraph->AppendCharFlag(NULL);
    paragraph->AddMember(second);
    paragraph->AppendCharFlag(NULL);
    addLettering(paragraph);
    select({paragraph});
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
    CEleChar* a = characterAt(first, 0);
    CEleChar* b = characterAt(first, 1);
    CEleChar* c = characterAt(second, 0);
    // The characters' own marks are taken before the launch, as the baseline against which joined
    // and unjoined ends are compared.
    auto ownA = ownMarks(a), ownB = ownMarks(b), ownC = ownMarks(c);

    CCmdStiAuto_Font_Fill* cmd = launch<CCmdStiAuto_Font_Fill>();
    ASSERT_EQ(cmd->m_pSource, paragraph);
    EXPECT_EQ(cmd->step, 10);
    EXPECT_EQ(status(), stringOf(16688));
    EXPECT_EQ(cmd->m_nCharCount, 3);
    ASSERT_EQ(cmd->m_pGuidePoints->GetCount(), 6);
    ASSERT_EQ(cmd->m_pGuideLines->GetCount(), 3);
    // Even indices are entries in colour 250 and odd ones exits in colour 243. The marks must also
    // be in the view's feedback list, or they would exist without being shown.
    for (int i = 0; i < 6; i++) {
        CElePoint* mark = (CElePoint*)cmd->m_pGuidePoints->GetAtIndex(i);
        EXPECT_EQ(mark->GetColor(), i % 2 == 0 ? 250u : 243u) << i;
        EXPECT_TRUE(mark->GetKind() & ELEKIND_MARKER) << i;
        EXPECT_NE(view->GetFeedbackList()->Find(mark), nullptr) << i;
    }
    for (int i = 0; i < 3; i++) {
        CPly* line = guideLineAt(cmd, i);
        EXPECT_EQ(line->GetColor(), 247u);
        EXPECT_EQ(line->GetPenStyle(), PS_DOT);
        EXPECT_TRUE(samePoint(line->GetFirstPoint(), markAt(cmd, 2 * i))) << i;
        EXPECT_TRUE(samePoint(line->GetLastPoint(), markAt(cmd, 2 * i + 1))) << i;
        EXPECT_NE(view->GetFeedbackList()->Find(line), nullptr) << i;
    }
    EXPECT_TRUE(samePoint(markAt(cmd, 0), ownA.first)) << "the row's first entry is its own";
    EXPECT_FALSE(samePoint(markAt(cmd, 1), ownA.second)) << "A's exit moved toward B";
    // Joining is tested by its effect, not by exact positions: the gap from A's exit to B's entry
    // must be smaller than the gap between their own marks.
    EXPECT_LT(markAt(cmd, 1).DistanceTo(markAt(cmd, 2)), ownA.second.DistanceTo(ownB.first));
    EXPECT_TRUE(samePoint(markAt(cmd, 3), ownB.second)) << "the last of row 1 keeps its own exit";
    EXPECT_TRUE(samePoint(markAt(cmd, 4), ownC.first)) << "the first of row 2 keeps its own entry";
    EXPECT_TRUE(samePoint(markAt(cmd, 5), ownC.second));

    view->DeleteCommands(7);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty()) << "the marks and lines vanish with the command";

    // One character: two marks, its own.
    CEleRow* single = addLettering(row({60}));
    // The paragraph is still in the design, but the new selection replaces it, so the command sees
    // one lettering with one character and has no neighbour to join it to.
    select({single});
    cmd = launch<CCmdStiAuto_Font_Fill>();
    ASSERT_EQ(cmd->m_pGuidePoints->GetCount(), 2);
    auto own = ownMarks(characterAt(single, 0));
    EXPECT_TRUE(samePoint(markAt(cmd, 0), own.first));
    EXPECT_TRUE(samePoint(markAt(cmd, 1), own.second));
}

TEST_F(LetteringStitchCommand, DraggingMovesOneEndOfOneGuideLine)
{
    CEleRow* r = NULL;
    CCmdStiAuto_Font_Fill* cmd = launchOnRow(&r);
    // The drag is a small state machine: step 10 waits, step 11 means the pointer is over an end,
    // and step 12 means an end is being dragged. A press starts a drag from step 11, so a mouse
    // move onto the end has to come first.
    ASSERT_EQ(cmd->step, 10);
    CPointD exitA = markAt(cmd, 1);
    CPointD entryB = markAt(cmd, 2), exitB = markAt(cmd, 3);
    ASSERT_GT(pixelsPerMm(cmd), 1.0);
    // The length of one pixel in millimetres, so offsets can be given in pixels whatever the zoom.
    // At 5 pixels per millimetre px is 0.2, and 10 * px is 2 mm.
    const double px = 1.0 / pixelsPerMm(cmd);

    // Hovering: an end within 4 pixels shows the hover cursor, leaving it the normal one.
    EXPECT_EQ(cmd->OnMouseMove(0, exitA + CPointD(10 * px, 0)), 1);
    EXPECT_EQ(cmd->step, 10);
    // Two pixels lie inside the reach of four, so end 1 is picked. The ten pixels used before and
    // after lie outside it, and there the picked end must fall back to -1.
    cmd->OnMouseMove(0, exitA + CPointD(2 * px, 0));
    EXPECT_EQ(cmd->step, 11);
    EXPECT_EQ(cmd->m_nPickedEnd, 1);
    EXPECT_EQ(GetCursor(), cmd->m_hHoverCursor);
    cmd->OnMouseMove(0, exitA + CPointD(10 * px, 0));
    EXPECT_EQ(cmd->step, 10);
    EXPECT_EQ(cmd->m_nPickedEnd, -1);

    // A press away from any end does nothing.
    EXPECT_EQ(cmd->OnLButtonDown(0, exitA + CPointD(10 * px, 0)), 1);
    EXPECT_EQ(cmd->step, 10);
    // A release without a drag under way is accepted and changes nothing, even when it lands
    // exactly on an end.
    EXPECT_EQ(cmd->OnLButtonUp(0, exitA), 1);

    // Dragging A's exit onto B's entry: only A's exit mark and A's guide line move.
    cmd->OnMouseMove(0, exitA);
    ASSERT_EQ(cmd->step, 11);
    cmd->OnLButtonDown(0, exitA);
    EXPECT_EQ(cmd->step, 12);
    EXPECT_TRUE(cmd->m_pRubber->GetFlags() & ELEFLAG_SELECTABLE) << "the rubber line is drawn while dragging";
    CPointD drop = entryB;
    // The detour shows that positions passed on the way leave no trace; the end lies where the
    // button is released.
    cmd->OnMouseMove(0, origin + CPointD(50, 50));
    cmd->OnMouseMove(0, drop);
    cmd->OnLButtonUp(0, drop);
    EXPECT_EQ(cmd->step, 10) << "right after a drag";
    EXPECT_FALSE(cmd->m_pRubber->GetFlags() & ELEFLAG_SELECTABLE);
    EXPECT_TRUE(samePoint(markAt(cmd, 1), drop));
    EXPECT_TRUE(samePoint(guideLineAt(cmd, 0)->GetLastPoint(), drop));
    EXPECT_TRUE(samePoint(guideLineAt(cmd, 0)->GetFirstPoint(), markAt(cmd, 0)));
    EXPECT_TRUE(samePoint(markAt(cmd, 2), entryB)) << "the next character's entry is independent";
    EXPECT_TRUE(samePoint(guideLineAt(cmd, 1)->GetFirstPoint(), entryB));
    EXPECT_TRUE(samePoint(guideLineAt(cmd, 1)->GetLastPoint(), exitB));

    // Two ends within reach: the earlier character's guide line wins, and its first end before its
    // last. A's exit now lies on B's entry.
    EXPECT_EQ(cmd->HitGuideEnd(drop), 1);
    cmd->OnMouseMove(0, markAt(cmd, 0));
    cmd->OnLButtonDown(0, markAt(cmd, 0));
    // A's entry is dropped one pixel beside the spot where marks 1 and 2 lie. All three are within
    // reach, and mark 0 wins although it is the farthest, so the order of the search decides and
    // not the distance.
    cmd->OnMouseMove(0, drop + CPointD(px, 0));
    cmd->OnLButtonUp(0, drop + CPointD(px, 0));
    EXPECT_EQ(cmd->HitGuideEnd(drop), 0);
}

TEST_F(LetteringStitchCommand, EnterReplacesTheLetteringsStitchObjectInOneUndoStep)
{
    CEleRow* r = NULL;
    CCmdStiAuto_Font_Fill* cmd = launchOnRow(&r);
    // The lettering carries an older stitch object.
    CStitch_Font_Fill* older = stitchFor<CStitch_Font_Fill>(r);
    // The older object is placed on the current layer and added without being generated. It
    // therefore has no members, and that is how it is recognised after Undo.
    older->SetLayer(doc->GetCurrentLayer());
    doc->AddStitchObject(older);
    CEleChar* a = characterAt(r, 0);
    CEleChar* b = characterAt(r, 1);
    CPointD oldEntryA = a->Entry().GetPoint(), oldExitB = b->Exit().GetPoint();
    // Drag B's exit somewhere else first.
    CPointD exitB = markAt(cmd, 3), moved = exitB + CPointD(0, 3);
    cmd->OnMouseMove(0, exitB);
    cmd->OnLButtonDown(0, exitB);
    cmd->OnMouseMove(0, moved);
    cmd->OnLButtonUp(0, moved);
    // The marks are copied now because a successful Enter replaces the command that holds them.
    // They are the expected entry and exit points of the characters.
    std::vector<CPointD> marks;
    for (int i = 0; i < 4; i++)
        marks.push_back(markAt(cmd, i));
    view->SetCurrentColorIndex(6);
    // Both rebuild the document's selection group under the command.
    view->SendMessage(WM_COMMAND, ID_DISPLAY_ALL_OBJECTS, 0);
    // The command has to go on working with the lettering it took at launch, since the selection
    // group it started from has been rebuilt by the time Enter comes.
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);

    pressEnter();
    EXPECT_TRUE(beeps.empty());
    ASSERT_EQ(stitchCount(), 1) << "the new object replaced the older one";
    CStitch_Font_Fill* stitch = DYNAMIC_DOWNCAST(CStitch_Font_Fill, (CObject*)doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_NE((CStitch*)stitch, (CStitch*)older);
    EXPECT_EQ(stitch->GetFamily(), 1070);
    EXPECT_EQ(stitch->GetType(), 1072);
    // The colour chosen after the launch is the one used, so the current index is read at Enter
    // and not when the command starts.
    EXPECT_EQ(stitch->GetColor(), 6u);
    EXPECT_EQ(stitch->GetLayer(), doc->GetCurrentLayer());
    EXPECT_GE(stitch->GetMemberList()->GetCount(), 2) << "one member per character at least";
    EXPECT_GT(stitch->GetTotalPointCount(), 0);
    // The stitch object as a whole begins at the first character's entry and ends at the last
    // character's exit. Of the four marks these are 0 and 3, and mark 3 is the one dragged.
    EXPECT_TRUE(samePoint(stitch->Entry().GetPoint(), marks[0]));
    EXPECT_TRUE(samePoint(stitch->Exit().GetPoint(), moved));
    ASSERT_NE(stitch->GetAttachedList(), nullptr);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), r);
    ASSERT_NE(r->GetAttachedList(), nullptr);
    // The link runs both ways, from stitch object to lettering and back. A count of one shows that
    // the older object was detached and not merely joined by the new one.
    EXPECT_EQ(r->GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(r->GetAttachedList()->GetHead(), stitch);
    EXPECT_TRUE(samePoint(a->Entry().GetPoint(), marks[0]));
    EXPECT_TRUE(samePoint(a->Exit().GetPoint(), marks[1]));
    EXPECT_TRUE(samePoint(b->Entry().GetPoint(), marks[2]));
    EXPECT_TRUE(samePoint(b->Exit().GetPoint(), moved));
    EXPECT_TRUE(stitch->IsSelected());
    // Success hands the view over to another command, so cmd must not be used from here on.
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"));
    EXPECT_EQ(status(), stringOf(18151));

    // One undo step brings back the older object and the characters' old points.
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(stitchCount(), 1);
    CStitch* back = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CStitch_Font_Fill)));
    EXPECT_EQ(back->GetMemberList() != NULL ? back->GetMemberList()->GetCount() : 0, 0) << "the older one";
    // The row is looked up in the design again because Undo may put another object in its place;
    // the pointer r from before is not relied on.
    CEleRow* restored = DYNAMIC_DOWNCAST(CEleRow, (CObject*)doc->GetEleList()->GetTail());
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(samePoint(characterAt(restored, 0)->Entry().GetPoint(), oldEntryA));
    EXPECT_TRUE(samePoint(characterAt(restored, 1)->Exit().GetPoint(), oldExitB));
    // Nothing is left to undo. The replacement, the links and the characters' points were
    // therefore recorded as one step, and the setup recorded none.
    EXPECT_FALSE(doc->Undo());
}

TEST_F(LetteringStitchCommand, ARailLetteringGetsARadialLetteringStitchObject)
{
    // The offsets are 15 apart and the glyph is 8 wide, so there is a gap between the characters
    // for the joining to shorten.
    CEleRow* r = addLettering(row({10, 25}, 20, railGlyph), LETTERKIND_SECOND);
    select({r});
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_RADIAL);
    auto ownA = ownMarks(characterAt(r, 0)), ownB = ownMarks(characterAt(r, 1));
    CCmdStiAuto_Font_Radial* cmd = launch<CCmdStiAuto_Font_Radial>();
    ASSERT_EQ(cmd->m_pSource, r);
    ASSERT_EQ(cmd->m_pGuidePoints->GetCount(), 4);
    EXPECT_TRUE(samePoint(markAt(cmd, 0), ownA.first));
    EXPECT_LT(markAt(cmd, 1).DistanceTo(markAt(cmd, 2)), ownA.second.DistanceTo(ownB.first))
        << "the rails of neighbouring characters are joined";
    EXPECT_TRUE(samePoint(markAt(cmd, 3), ownB.second));

    pressEnter();
    ASSERT_EQ(stitchCount(), 1);
    CStitch* stitch = (CStitch*)doc->GetStiList()->GetHead();
    EXPECT_TRUE(stitch->IsKindOf(RUNTIME_CLASS(CStitch_Font_Radial)));
    EXPECT_EQ(stitch->GetFamily(), 1070);
    EXPECT_EQ(stitch->GetType(), 1071);
    ASSERT_NE(stitch->GetMemberList(), nullptr);
    // Two characters of two strokes each give four pieces, hence the lower bound of four.
    EXPECT_GE(stitch->GetMemberList()->GetCount(), 4) << "a member per piece";
    EXPECT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), "CCmdStiManual_Normal"));
}

TEST_F(LetteringStitchCommand, RefusalsLeaveTheDesignTheCharactersAndTheCommandAsTheyWere)
{
    struct Case {
        const char* name;
        int refusal; // 0 stitch limit, 1 another bar, 2 the lettering left the design
        UINT beep;   // 0: none
        std::string status;
    } cases[] = {
        {"over the stitch limit", 0, 0, "Stitch Count Out of Range!"},
        {"the bar shows another type", 1, MB_ICONQUESTION, stringOf(18224)},
        {"the lettering left the design", 2, MB_ICONQUESTION, stringOf(16687)},
    };
    // The design's stitches are not drawn, so that its millions of points cost no time.
    view->SetDisplayMode(kViewShowOutlines);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEleRow* r = NULL;
        CCmdStiAuto_Font_Fill* cmd = launchOnRow(&r);
        CStitch_Font_Fill* older = stitchFor<CStitch_Font_Fill>(r);
        older->SetLayer(doc->GetCurrentLayer());
        doc->AddStitchObject(older);
        CStitch* huge = NULL;
        if (c.refusal == 0) {
            std::vector<double> pairs;
            // The points alternate between two places 1 mm apart, so consecutive points differ.
            // This object alone brings kDesignStitchLimit points into the design, so those of the
            // lettering go beyond the limit.
            for (int i = 0; i < kDesignStitchLimit; i++) {
                pairs.push_back(origin.x + 1 + (i % 2));
                pairs.push_back(origin.y + 1);
            }
            huge = makeStitch(pairs, doc->GetCurrentLayer());
            doc->AddStitchObject(huge);
        } else if (c.refusal == 1) {
            // The bar is switched after the command has started, so the mismatch first shows at
            // Enter.
            showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_RADIAL);
        } else {
            // RemoveElement takes the row out of the list without deleting it. The row is still
            // read below and is added back at the end of the case.
            doc->GetEleList()->RemoveElement(r);
        }
        CPointD exitA = characterAt(r, 0)->Exit().GetPoint();
        CPointD entryB = characterAt(r, 1)->Entry().GetPoint();
        int stitches = stitchCount();
        // Beeps from the setup are dropped, so the list compared below holds Enter's own.
        beeps.clear();

        pressEnter();
        EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays for another try";
        EXPECT_EQ(cmd->step, 10);
        EXPECT_EQ(beeps, c.beep != 0 ? std::vector<UINT>{c.beep} : std::vector<UINT>{});
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(stitchCount(), stitches);
        EXPECT_NE(doc->GetStiList()->Find(older), nullptr) << "the older object stays";
        ASSERT_NE(r->GetAttachedList(), nullptr);
        EXPECT_EQ(r->GetAttachedList()->GetHead(), older);
        EXPECT_TRUE(samePoint(characterAt(r, 0)->Exit().GetPoint(), exitA)) << "the characters' points";
        EXPECT_TRUE(samePoint(characterAt(r, 1)->Entry().GetPoint(), entryB));
        // An empty undo history shows that a refused Enter opens no step, not even one without
        // changes.
        EXPECT_FALSE(doc->Undo()) << "no undo step";

        view->DeleteCommands(7);
        if (huge != NULL) {
            // Removing the object leaves it to the caller, so it is deleted here. If it stayed in
            // the design, the later cases would meet the stitch limit instead of their own
            // refusal.
            doc->RemoveStitchObject(huge);
            delete huge;
        }
        if (c.refusal == 2)
            doc->AddElement(r);
    }
}

TEST_F(LetteringStitchCommand, TheBorderColourStartsFromTheRememberedIndex)
{
    // The remembered index is shared by the whole program. It is saved here and put back at the
    // end so that later tests find it unchanged.
    const int remembered = CCmd3Select::GetLetteringColorIndex();
    CEleRow* r = addLettering(row({10}));
    select({r});
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
    struct Case {
        int index;
        UINT border;
    } cases[] = {{-5, 32}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CCmd3Select::SetLetteringColorIndex(c.index);
        // The command lives on the stack and is not made the view's current one, so the
        // constructor alone must set the border colour. Index 7 is taken as it is, while -5 yields
        // 32.
        CCmdStiAuto_Font_Fill cmd(view, frame->GetStitchToolBar());
        EXPECT_EQ(cmd.m_nBorderColor, c.border);
    }
    CCmd3Select::SetLetteringColorIndex(remembered);
}

TEST_F(LetteringStitchCommand, ThePatternFillTakesTheEditorsPatternOrIsDiscarded)
{
    CEleRow* r = addLettering(row({10}));
    select({r});
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
    // The current pattern and the editor window outlive a single test. Both are cleared first, so
    // the launch really finds no pattern and an editor seen afterwards was opened by it.
    patFreeCurrentFillPattern();
    patEditorClose();
    CCmdStiAuto_Font_PatternFill* cmd = launch<CCmdStiAuto_Font_PatternFill>();
    EXPECT_EQ(cmd->m_pSource, nullptr) << "no pattern: the launcher discards the command";
    EXPECT_NE(patEditorGet(), nullptr) << "the Pattern Editor opens";
    patEditorClose();
    view->DeleteCommands(7);
}

TEST_F(LetteringStitchCommand, TheMotifTypesTakeTheCurrentMotifOrAreDiscarded)
{
    CEleRow* r = addLettering(row({10}));
    showStitchType(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_FILL);
    struct Case {
        const char* name;
        bool line;
    } cases[] = {{"motif fill", false}, {"motif line", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select({r});
        // The current motif is shared state as well. Freeing it and closing the library before the
        // launch makes sure that the refusal and the opened window belong to this case.
        motifFreeCurrent();
        beeps.clear();
        motifLibraryClose();
        CCmdStiAuto_Font* cmd = c.line ? (CCmdStiAuto_Font*)launch<CCmdStiAuto_Font_MotifLine>()
                                       : (CCmdStiAuto_Font*)launch<CCmdStiAuto_Font_MotifFill>();
        EXPECT_EQ(cmd->m_pSource, nullptr) << "no motif: the command is discarded";
        EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
        EXPECT_EQ(status(), "Can't find a motif file");
        EXPECT_NE(motifLibraryGet(), nullptr) << "the Motif Library opens";
        motifLibraryClose();
        view->DeleteCommands(7);

        // With a motif the command holds a copy of it.
        CDudList motif;
        motif.AddTail(plyOf({CPointD(0, 0), CPointD(1, 1), CPointD(2, 0)}));
        motifSetCurrentFromList(&motif);
        // The source list is emptied before the command is launched, so the motif it holds cannot
        // depend on the polyline created here.
        motif.DeleteAll();
        select({r});
        cmd = c.line ? (CCmdStiAuto_Font*)launch<CCmdStiAuto_Font_MotifLine>()
                     : (CCmdStiAuto_Font*)launch<CCmdStiAuto_Font_MotifFill>();
        EXPECT_EQ(cmd->m_pSource, r);
        // Each of the two motif classes is cast to for its own m_pMotif, so the case's flag must
        // match the class launched above.
        CDudList* held = c.line ? ((CCmdStiAuto_Font_MotifLine*)cmd)->m_pMotif
                                : ((CCmdStiAuto_Font_MotifFill*)cmd)->m_pMotif;
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->GetCount(), 1);
        view->DeleteCommands(7);
        // The motif is freed again so that it does not carry over into the next case or another
        // test.
        motifFreeCurrent();
    }
}

TEST_F(LetteringStitchCommand, CreateStitchesStartsTheCommandOfTheLetteringsType)
{
    struct Case {
        const char* name;
        WORD kind;
        bool characters;
        const char* command; // null: discarded
        int type;            // the bar's type afterwards
    } cases[] = {
        {"outline lettering", LETTERKIND_FIRST, true, "CCmdStiAuto_Font_Fill", ID_STITCH_LETTERING_FILL},
        {"rail lettering", LETTERKIND_SECOND, true, "CCmdStiAuto_Font_Radial", ID_STITCH_LETTERING_RADIAL},
        {"a lettering without characters", LETTERKIND_FIRST, false, NULL, ID_STITCH_LETTERING_FILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEleRow* r = addLettering(c.characters ? row({10, 20}) : new CEleRow, c.kind);
        select({r});
        // The bar starts in the fill group on purpose. Finding the lettering group and type
        // afterwards then proves that the launcher switched it.
        showStitchType(ID_STITCH_GROUP_FILL, ID_STITCH_TATAMI_FILL);
        frame->SendMessage(kMsgToolCommand, (WPARAM)&frame->m_wndToolBoxC, ID_TOOL_CREATE_STITCHES);
        ASSERT_NE(frame->GetStitchToolBar(), nullptr);
        EXPECT_EQ(frame->GetStitchToolBar()->GetGroupId(), ID_STITCH_GROUP_LETTERING);
        EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), c.type);
        // Even the discarded command leaves the bar switched to fill lettering. With no current
        // command there is nothing to delete, so the loop moves straight on.
        if (c.command == NULL) {
            EXPECT_EQ(view->GetCurrentCmd(), nullptr);
            continue;
        }
        ASSERT_TRUE(IsObjectOfClass(view->GetCurrentCmd(), c.command));
        // The class name has just been confirmed, and the cast goes to the base shared by the fill
        // and radial commands, so one check of the source and the bar serves both.
        CCmdStiAuto_Font* cmd = (CCmdStiAuto_Font*)view->GetCurrentCmd();
        EXPECT_EQ(cmd->m_pSource, r);
        EXPECT_EQ(cmd->GetParamBar(), frame->GetStitchToolBar()->GetValues())
            << "the bar it was started with";
        view->DeleteCommands(7);
    }
}
