// Changing the parameters of existing stitch objects in the program's own frames: the target the
// selection and clicks give, the bar shown for it, the apply of one object, of a group of one
// type and of mixed types, refusals that change nothing, a fill edited through its member, the
// lettering's colours, and the bar given back at the end.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/elegroup.h"
#include "interfacetool/tbchgsettgs.h"
#include "lettering/fontfill.h"
#include "lettering/letteringclasses.h"
#include "lettering/tests/lettering_fixture.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/stitchcodes.h"
#include "stitches/tbvalues.h"
#include "stitchtool/cmdstichgsetting.h"

#include <vector>

namespace
{
// The type ids are compared with GetTypeId of the shown bar. The walk pair also serves as a bar
// that does not suit a fill target.
const int kGroupFill = ID_STITCH_GROUP_FILL, kTypeTatami = ID_STITCH_TATAMI_FILL,
          kGroupLine = ID_STITCH_GROUP_LINE, kTypeWalk = ID_STITCH_WALK;

// Changes only the keyboard state table of the calling thread. The whole table is read first and
// written back, so the other keys keep their state.
void setControlKey(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit, 0x80, is the one GetKeyState reports as a key held down.
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// The list is new on the heap and holds the given pointers in their order, not copies. Callers
// here pass it straight on to SetAttachedList or SetPartLists and do not delete it.
CDudList* listOf(std::initializer_list<CElement*> elements)
{
    CDudList* list = new CDudList;
    for (CElement* e : elements)
        list->AddTail(e);
    return list;
}
} // namespace

// A test places objects, calls launch() so that the command builds its target from the selection,
// enters values in the bar and applies them with Enter or ApplySettings. The outcome is read from
// the recorded beeps, the status text, the number of undo steps and the objects the design holds.
class ChgSettingCommand : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(view, nullptr);
        // The bit is added to the current mode, so the other display options stay as the base
        // fixture left them.
        view->SetDisplayMode(view->GetDisplayMode() | kViewShowStitches);
        // The tests compare the whole list of beeps, so one left from an earlier test or from the
        // set-up would make them fail.
        beeps.clear();
        listenToBeeps(recordBeep);
    }
    void TearDown() override
    {
        // The key state belongs to the thread and outlives the test. TearDown also runs after a
        // failed ASSERT, so Ctrl does not stay down for the next test.
        setControlKey(false);
        DesignInFramesTest::TearDown();
    }

    // A stitch object of type T over a 20 mm square at (x, y), selectable, generated (or not, as
    // the type manages without guide lines), selected when asked, added to the design.
    template <class T> T* place(double x, double y = 10, bool selected = false)
    {
        CPlygon* square = addSquare(x, y, 20);
        T* stitch = new T;
        // The link is made in both directions: the stitch lists the square as its outline, and the
        // square lists the stitch among its attached objects.
        stitch->SetAttachedList(listOf({square}));
        square->AttachObject(stitch);
        // Entry and exit are opposite corners. With x = 30 and y = 10 they are (30, 10) and (50,
        // 30), so objects placed 30 mm apart leave a gap of 10 mm between them.
        stitch->Entry().SetPoint(at(x, y));
        stitch->Exit().SetPoint(at(x + 20, y + 20));
        stitch->SetLayer(doc->GetCurrentLayer());
        stitch->Generate();
        // Comes after Generate, so that the box is computed for the object as generated.
        stitch->ComputeBoundingBox();
        stitch->SetSelectable(TRUE);
        stitch->SetSelected(selected);
        doc->AddStitchObject(stitch);
        return stitch;
    }
    // SendMessage returns only when the tool command has been handled, so the target and the bar
    // can be checked at once. The result is NULL when the view's current command is of another
    // class. The view keeps the command, so callers must not delete it.
    CCmdStiEditChgSetting* launch()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_CHANGE_SETTINGS);
        return DYNAMIC_DOWNCAST(CCmdStiEditChgSetting, view->GetCurrentCmd());
    }
    CTBStitch* bar() { return frame->GetStitchToolBar(); }
    int undoSteps() { return doc->GetUndoRing()->count; }
    // The search is by pointer: a copy with the same values does not count as the object itself.
    // This is how the tests tell a replaced object from one left alone.
    bool inDesign(CObject* o) { return doc->GetStiList()->Find(o) != NULL; }
    // The tatami bar's row spacing entered as the user types it.
    void enterSpacing(double spacing)
    {
        // The cast gives NULL when the shown bar is not one for fills. A failed ASSERT here leaves
        // only this helper, and the calling test goes on.
        CTBValues_Fill* values = dynamic_cast<CTBValues_Fill*>(bar()->GetValues());
        ASSERT_NE(values, nullptr);
        values->Spacing = spacing;
        bar()->ShowValues(false);
    }
    // Gives an empty vector when the target is NULL or a single object, so a check for two members
    // also proves that the target is a group.
    std::vector<CObject*> members(CElement* target)
    {
        std::vector<CObject*> out;
        CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target);
        if (group != NULL)
            for (POSITION pos = group->GetMemberList()->GetHeadPosition(); pos != NULL;)
                out.push_back(group->GetMemberList()->GetNext(pos));
        return out;
    }
};

TEST_F(ChgSettingCommand, AMixedSelectionKeepsTheFirstObjectsFamily)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    CStitch_Line_Walk* line = place<CStitch_Line_Walk>(30, 10, true);
    CStitch_Fill_FillBleeds* bleeds = place<CStitch_Fill_FillBleeds>(60, 10, true);
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_bSingle, 0);
    // The first object, a fill, sets the family. The line between the two fills is left out and
    // deselected, and the fills keep their order.
    EXPECT_EQ(members(cmd->m_pTarget), (std::vector<CObject*>{fill, bleeds}));
    EXPECT_FALSE(line->IsSelected());
    EXPECT_TRUE(fill->IsSelected());
    EXPECT_TRUE(beeps.empty());
}

TEST_F(ChgSettingCommand, OneTypeShowsItsBarMixedTypesTheChangeSettingsBar)
{
    // One object: its own bar with its values.
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    // Set before launch(), as the bar takes its values from the object when the command gets its
    // target.
    fill->Spacing = 0.55;
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_pTarget, fill);
    EXPECT_EQ(bar()->GetTypeId(), kTypeTatami);
    EXPECT_DOUBLE_EQ(dynamic_cast<CTBValues_Fill*>(bar()->GetValues())->Spacing, 0.55);

    CStitch_Fill_Fill* other = place<CStitch_Fill_Fill>(30);
    CStitch_Fill_FillBleeds* bleeds = place<CStitch_Fill_FillBleeds>(60);
    // The two radials are never added to the design. They exist only to fill a group, and the test
    // deletes them at its end.
    CStitch_Radial_Line* radialLine = new CStitch_Radial_Line;
    CStitch_Radial_2Lines* radialTwo = new CStitch_Radial_2Lines;
    const struct {
        const char* name;
        std::vector<CElement*> group;
        bool changeSettings; // the change-settings bar, else the type's own (group locked)
        int typeId;
        // The flag is compared only when the change-settings bar is shown, so the -1 of the first
        // case is never checked. Mixed fills expect 1, mixed radials 0.
        int noRadial;
    } cases[] = {
        {"same type", {fill, other}, false, kTypeTatami, -1},
        {"mixed fills", {fill, bleeds}, true, ID_STITCH_MIXED_SETTINGS, 1},
        {"mixed radials", {radialLine, radialTwo}, true, ID_STITCH_MIXED_SETTINGS, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDudList* list = new CDudList;
        for (CElement* e : c.group)
            list->AddTail(e);
        // The target is set by hand in place of a selection. The one from launch() is the fill,
        // which the design still holds, so overwriting the pointer loses nothing.
        cmd->m_pTarget = new CEleGroup(list);
        cmd->m_bSingle = 0;
        cmd->ShowBarForTarget();
        EXPECT_EQ(DYNAMIC_DOWNCAST(CTBStitch_ChgSettgs, bar()) != NULL, c.changeSettings);
        EXPECT_EQ(bar()->GetTypeId(), c.typeId);
        if (CTBStitch_ChgSettgs* chg = DYNAMIC_DOWNCAST(CTBStitch_ChgSettgs, bar())) {
            EXPECT_EQ(chg->Values.RadialFlag, c.noRadial);
        }
        EXPECT_TRUE(cmd->IsShownBarCurrent());
        CEleGroup* group = (CEleGroup*)cmd->m_pTarget;
        // Frees the group but not its members, which are used again by the next case. The target
        // is then cleared so that the command does not keep a pointer to the freed group.
        CEleGroup::DeleteSharing(group);
        cmd->m_pTarget = NULL;
    }
    delete radialLine;
    delete radialTwo;
}

TEST_F(ChgSettingCommand, UnchangedValuesBeepWithTheirPromptAndRecordNothing)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    ASSERT_NE(launch(), nullptr);
    int steps = undoSteps();
    pressEnter();
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION}));
    EXPECT_EQ(status(), stringOf(18229));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(inDesign(fill));
}

TEST_F(ChgSettingCommand, AChangedValueReplacesTheObjectInOneUndoStep)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    // The colour is not entered in the bar, so finding 7 on the copy shows that it was carried
    // over from the old object.
    fill->SetColor(7);
    // Read before the apply, while the design still holds the original. Undo is checked against
    // this number at the end.
    int points = fill->GetKnotCount();
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    int steps = undoSteps();
    enterSpacing(fill->Spacing * 2);
    pressEnter();
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(stitchCount(), 1);
    CStitch_Fill_Fill* copy = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, doc->GetStiList()->GetHead());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE((CObject*)copy, (CObject*)fill);
    EXPECT_EQ(cmd->m_pTarget, copy) << "the command stays on the new object";
    EXPECT_EQ(copy->GetColor(), 7u);
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_LT(copy->GetKnotCount(), points) << "twice the spacing: fewer rows";

    // The command still has the new object as its target, and Undo takes that object out of the
    // design, so the command is ended first.
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    CStitch_Fill_Fill* back = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, doc->GetStiList()->GetHead());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKnotCount(), points);
}

TEST_F(ChgSettingCommand, ABarSwitchedToAnotherTypeAppliesNothing)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    double spacing = fill->Spacing;
    ASSERT_NE(launch(), nullptr);
    enterSpacing(spacing * 2);
    // The doubled spacing is entered first, then the walk bar takes the place of the fill's bar.
    // Enter finds a bar that does not belong to the target, beeps, shows the tatami bar again and
    // drops the entry.
    showStitchType(kGroupLine, kTypeWalk);
    int steps = undoSteps();
    pressEnter();
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION}));
    EXPECT_EQ(bar()->GetTypeId(), kTypeTatami) << "the target's bar again";
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(inDesign(fill));
    EXPECT_DOUBLE_EQ(fill->Spacing, spacing);
}

TEST_F(ChgSettingCommand, ClosingRestoresTheEarlierBar)
{
    // Shown before the tool starts, so that the command has an earlier bar to give back that
    // differs from the fill's bar.
    showStitchType(kGroupLine, kTypeWalk);
    place<CStitch_Fill_Fill>(0, 10, true);
    ASSERT_NE(launch(), nullptr);
    EXPECT_EQ(bar()->GetTypeId(), kTypeTatami);
    view->DeleteCommands(7);
    EXPECT_EQ(bar()->GetGroupId(), kGroupLine);
    EXPECT_EQ(bar()->GetTypeId(), kTypeWalk);
}

TEST_F(ChgSettingCommand, AMixedGroupTakesTheKeysInTheirOrder)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    CStitch_Fill_FillBleeds* bleeds = place<CStitch_Fill_FillBleeds>(30, 10, true);
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CTBStitch_ChgSettgs* chg = DYNAMIC_DOWNCAST(CTBStitch_ChgSettgs, bar());
    ASSERT_NE(chg, nullptr);

    // Nothing entered: a plain beep and the prompt, nothing changed.
    int steps = undoSteps();
    pressEnter();
    EXPECT_EQ(beeps, (std::vector<UINT>{0xFFFFFFFF}));
    EXPECT_EQ(status(), stringOf(16704));
    EXPECT_EQ(undoSteps(), steps);

    // Every field: key 2 before key 1. The distance stays in the values while the unit is percent.
    CTBValues_ChgSettgs& v = chg->Values;
    // This only chooses the unit and is no entry of its own. The thirteen fields set below it give
    // the thirteen keys.
    v.AdjustIsPercent = 1;
    v.AdjustPercent = 5;
    v.AdjustDistance = 0.5;
    v.ExtraPercent = 3;
    v.Divisions = 4;
    v.AuxLength = 0.7;
    v.Width = 2;
    v.Angle = 30;
    v.UnderlaySpacing = 1.5;
    v.UnderlayMode = 2;
    v.UnderlayPercent = 10;
    v.UnderlayStitchLength = 3;
    v.StitchLength = 4;
    v.Spacing = 0.6;
    chg->ShowValues(false);
    int count = 0;
    // The array is allocated with new[] and the caller frees it. With nothing entered the result
    // is NULL and the count is 0.
    ParamItem* items = cmd->CollectChangedValues(&count);
    ASSERT_NE(items, nullptr);
    std::vector<int> keys;
    for (int i = 0; i < count; i++)
        keys.push_back(items[i].key);
    EXPECT_EQ(keys, (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // Key 2 comes first and carries the distance 0.5, although the unit is set to percent. The
    // last entry, key 13, carries the spacing 0.6.
    EXPECT_DOUBLE_EQ(items[0].value, 0.5);
    EXPECT_DOUBLE_EQ(items[12].value, 0.6);
    delete[] items;

    // Values at or below the thresholds are not entries.
    chg->ResetValues();
    v.Spacing = 0.00005;
    chg->ShowValues(false);
    EXPECT_EQ(cmd->CollectChangedValues(&count), nullptr);
    EXPECT_EQ(count, 0);

    // Only the spacing: both objects are made again with it, in one undo step.
    chg->ResetValues();
    v.Spacing = 0.8;
    chg->ShowValues(false);
    beeps.clear();
    pressEnter();
    EXPECT_TRUE(beeps.empty());
    EXPECT_EQ(undoSteps(), steps + 1);
    // From here the old pointers are only compared, not read, because the design now holds the new
    // objects.
    EXPECT_FALSE(inDesign(fill));
    EXPECT_FALSE(inDesign(bleeds));
    ASSERT_EQ(stitchCount(), 2);
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
        CStitch_Fill* s = DYNAMIC_DOWNCAST(CStitch_Fill, doc->GetStiList()->GetNext(pos));
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->Spacing, 0.8);
        EXPECT_TRUE(s->IsSelected());
    }
    EXPECT_EQ(members(cmd->m_pTarget).size(), 2u) << "the new objects are the target";

    // One Undo gives both objects back.
    view->DeleteCommands(7);
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(stitchCount(), 2);
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;)
        EXPECT_NE(((CStitch_Fill*)doc->GetStiList()->GetNext(pos))->Spacing, 0.8);
}

TEST_F(ChgSettingCommand, AGroupSkipsObjectsTheDesignNoLongerHolds)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    CStitch_Fill_FillBleeds* bleeds = place<CStitch_Fill_FillBleeds>(30, 10, true);
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    CTBStitch_ChgSettgs* chg = DYNAMIC_DOWNCAST(CTBStitch_ChgSettgs, bar());
    ASSERT_NE(chg, nullptr);
    // Takes the object out of the design without deleting it, while the command's group still
    // points to it. From here on the test owns it.
    ASSERT_TRUE(doc->RemoveStitchObject(bleeds));
    chg->Values.Spacing = 0.8;
    chg->ShowValues(false);
    pressEnter();
    EXPECT_FALSE(inDesign(fill));
    // One object means that the removed one was neither made again nor put back.
    ASSERT_EQ(stitchCount(), 1);
    EXPECT_DOUBLE_EQ(((CStitch_Fill*)doc->GetStiList()->GetHead())->Spacing, 0.8);
    // Still the caller's object, not deleted by the command.
    EXPECT_EQ(bleeds->GetFamily(), STI_FAMILY_FILL);
    delete bleeds;
}

TEST_F(ChgSettingCommand, ACopyThatFailsToGenerateChangesNothing)
{
    // A fill whose parts lack their base fill cannot be generated.
    CStitch_Fill_Fill* broken = place<CStitch_Fill_Fill>(0, 10, true);
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(30, 10, true);
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(members(cmd->m_pTarget).size(), 2u);
    // Done after launch(), when the group target already exists. The only member is a bleed part,
    // so the copy made on Enter has parts but no base fill.
    broken->NewMemberGroup()->AddMember(new CStitch_Fill_FillBleeds);
    ASSERT_EQ(bar()->GetTypeId(), kTypeTatami);
    int steps = undoSteps();

    // The group: all or nothing.
    enterSpacing(0.9);
    pressEnter();
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION}));
    EXPECT_EQ(status(), stringOf(16705));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(inDesign(broken));
    EXPECT_TRUE(inDesign(fill));
    // This fill could be generated with 0.9 by itself, but it must stay as it was because the
    // other member of the group fails.
    EXPECT_NE(fill->Spacing, 0.9);

    // One object.
    beeps.clear();
    // Puts the command in its state for one object, with the tatami bar shown for it. Only then is
    // the pointer exchanged for the broken fill.
    ASSERT_EQ(cmd->SetSingleTarget(fill), 1);
    cmd->m_pTarget = broken; // the broken fill as it is, not as a fill with parts
    enterSpacing(0.9);
    EXPECT_EQ(cmd->ApplySettings(), -1);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION}));
    EXPECT_EQ(status(), stringOf(16705));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(inDesign(broken));
}

TEST_F(ChgSettingCommand, CtrlClicksAddObjectsOfTheFamilyOnce)
{
    CStitch_Fill_Fill* a = place<CStitch_Fill_Fill>(0);
    CStitch_Fill_Fill* b = place<CStitch_Fill_Fill>(30);
    CStitch_Line_Walk* line = place<CStitch_Line_Walk>(60);
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    // Nothing is selected, so the command starts without a target, beeps once and prompts for an
    // object.
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION}));
    EXPECT_EQ(status(), stringOf(16689));
    EXPECT_EQ(cmd->m_pTarget, nullptr);

    // The middle of the first square, which spans 0 to 20 by 10 to 30. In the same way (40, 20) is
    // the middle of the second.
    EXPECT_EQ(cmd->PickTargetAt(0, at(10, 20)), 1);
    EXPECT_EQ(cmd->m_pTarget, a);
    // Ctrl is set in the keyboard state as well as in the mouse flags, so the two agree however
    // the command reads the key.
    setControlKey(true);
    EXPECT_EQ(cmd->PickTargetAt(MK_CONTROL, at(40, 20)), 1);
    EXPECT_EQ(members(cmd->m_pTarget), (std::vector<CObject*>{a, b}));
    // A Ctrl click on an object already in the group is refused with -1. It neither adds the
    // object twice nor takes it out.
    EXPECT_EQ(cmd->PickTargetAt(MK_CONTROL, at(40, 20)), -1);
    EXPECT_EQ(cmd->PickTargetAt(MK_CONTROL, at(10, 20)), -1);
    EXPECT_EQ(members(cmd->m_pTarget), (std::vector<CObject*>{a, b}));
    EXPECT_EQ(bar()->GetTypeId(), kTypeTatami);

    beeps.clear();
    // The point lies on the left edge of the third square, because a walk line has stitches along
    // the outline and not in the middle.
    EXPECT_EQ(cmd->PickTargetAt(MK_CONTROL, at(60, 15)), -1);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONQUESTION}));
    EXPECT_EQ(status(), stringOf(16703));
    EXPECT_EQ(members(cmd->m_pTarget).size(), 2u);
    EXPECT_FALSE(line->IsSelected());

    // A plain click targets the line alone.
    setControlKey(false);
    EXPECT_EQ(cmd->PickTargetAt(0, at(60, 15)), 1);
    EXPECT_EQ(cmd->m_pTarget, line);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(bar()->GetTypeId(), kTypeWalk);
}

TEST_F(ChgSettingCommand, AFillIsEditedThroughItsMember)
{
    // A tatami fill with parts: its base fill and one bleed part along a guide in its middle.
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10);
    CStitch_Fill_FillBleeds* part = new CStitch_Fill_FillBleeds;
    part->BleedsPercentB = 90;
    part->BleedsPercentA = 60;
    part->BleedDirection = 1;
    CEleGroup* parts = fill->NewMemberGroup();
    // The base fill is member 0 and the bleed part member 1. The check on the copy below relies on
    // this place.
    parts->AddMember(new CStitch_Fill_Fill);
    parts->AddMember(part);
    // The guide is a 10 mm square in the middle of the 20 mm fill, from (5, 15) to (15, 25), so
    // the click at (10, 20) falls inside it.
    CPointD g0 = at(5, 15), g1 = at(15, 25);
    const double corners[] = {g0.x, g0.y, g1.x, g0.y, g1.x, g1.y, g0.x, g1.y};
    fill->SetPartLists(listOf({new CPlygon(corners, 4)}), NULL);
    ASSERT_TRUE(fill->Generate());
    fill->ComputeBoundingBox();
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);

    // The first click edits the fill, the second the part under the cursor.
    EXPECT_EQ(cmd->ToggleFillMember(0, at(10, 20), fill), 1);
    // After the first click the fill is only the reference whose parts can be picked, and there is
    // no target yet. The second click makes the part the target.
    EXPECT_EQ(cmd->m_pRefFill, fill);
    EXPECT_EQ(cmd->m_pTarget, nullptr);
    ASSERT_TRUE(fill->HitTest(at(10, 20), 1.0));
    // GetHitMember tells what the last HitTest found, so the hit test has to come first.
    ASSERT_EQ(fill->GetHitMember(), part);
    EXPECT_EQ(cmd->ToggleFillMember(0, at(10, 20), fill), 1);
    EXPECT_EQ(cmd->m_pTarget, part);
    EXPECT_TRUE(part->IsSelected());

    EXPECT_EQ(cmd->ShowMemberBar(0), 1);
    EXPECT_EQ(bar()->GetGroupId(), ID_STITCH_GROUP_SPECIAL);
    EXPECT_EQ(bar()->GetTypeId(), ID_STITCH_OVERLAP);
    CTBValues_Special_Overlap* values = dynamic_cast<CTBValues_Special_Overlap*>(bar()->GetValues());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->BleedsPercentB, 90);
    EXPECT_EQ(values->BleedsPercentA, 60);
    EXPECT_EQ(values->BleedDirection, 1);
    // Only the bar is that of the overlap type. The part keeps its own family and type codes.
    EXPECT_EQ(part->GetFamily(), STI_FAMILY_FILL);
    EXPECT_EQ(part->GetType(), STI_FILL_FILLBLEEDS);

    // The member's values applied to the copy's member at the same place.
    values->BleedsPercentB = 80;
    bar()->ShowValues(false);
    int steps = undoSteps();
    EXPECT_EQ(cmd->ApplySettings(), 1);
    EXPECT_EQ(undoSteps(), steps + 1);
    // A part is not changed in place: the whole fill is replaced by a copy. Both the reference
    // fill and the target must therefore move on to the copy and its member.
    EXPECT_FALSE(inDesign(fill));
    ASSERT_NE(cmd->m_pRefFill, nullptr);
    EXPECT_TRUE(inDesign(cmd->m_pRefFill));
    CStitch_Fill_FillBleeds* newPart = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, cmd->m_pTarget);
    ASSERT_NE(newPart, nullptr);
    EXPECT_EQ(cmd->m_pRefFill->GetMemberList()->IndexOf(newPart), 1);
    EXPECT_EQ(newPart->BleedsPercentB, 80);
    EXPECT_EQ(newPart->BleedsPercentA, 60);

    // Unchanged member values: the prompt, nothing recorded.
    beeps.clear();
    EXPECT_EQ(cmd->ApplySettings(), -1);
    EXPECT_EQ(status(), stringOf(18229));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(ChgSettingCommand, TheColourCommandsRecordAStepOnlyForAChange)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    fill->SetColor(2);
    CCmdStiEditChgSetting* cmd = launch();
    ASSERT_NE(cmd, nullptr);
    view->SetCurrentColorIndex(5);
    int steps = undoSteps();
    // The colour is changed on the object itself, without a copy, so the fill pointer stays valid.
    // The first message takes it from 2 to 5 and records a step; the second finds 5 already there.
    view->SendMessage(WM_COMMAND, ID_APPLY_COLOR, 0);
    EXPECT_EQ(fill->GetColor(), 5u);
    EXPECT_EQ(undoSteps(), steps + 1);
    view->SendMessage(WM_COMMAND, ID_APPLY_COLOR, 0);
    EXPECT_EQ(undoSteps(), steps + 1) << "the same colour again";
    cmd->OnCommand(0, 2002);
    EXPECT_EQ(undoSteps(), steps + 1) << "no lettering";
}

TEST_F(ChgSettingCommand, ALetteringKeepsItsLettersColours)
{
    letteringRegisterClasses();
    CEleRow* row = typedRow("AB", twoPieceGlyph);
    CStitch_Font_Fill* lettering = stitchFor<CStitch_Font_Fill>(row);
    lettering->BorderType = 0;
    ASSERT_TRUE(lettering->Regenerate(NULL));
    std::vector<CStitch*> letters = membersOf(lettering);
    ASSERT_GE(letters.size(), 2u);
    // Each letter gets its own colour, 10, 11 and so on, so that a lost colour or a changed order
    // would show.
    for (size_t i = 0; i < letters.size(); i++)
        letters[i]->SetColor((UINT)(10 + i));
    CCmdStiEditChgSetting cmd;
    EXPECT_EQ(cmd.RegenerateKeepColors(lettering), 1);
    // The members are read again, since regenerating may have replaced the letter objects.
    std::vector<CStitch*> after = membersOf(lettering);
    ASSERT_EQ(after.size(), letters.size());
    for (size_t i = 0; i < after.size(); i++)
        EXPECT_EQ(after[i]->GetColor(), (UINT)(10 + i)) << i;
    CStitch_Fill_Fill plain;
    EXPECT_EQ(cmd.RegenerateKeepColors(&plain), 0);
    delete lettering;
    delete row;
}

TEST(ChgSettingLists, ListsHoldSameObjects)
{
    CPlygon a, b, c;
    CDudList ab, ba, abc, withNull;
    ab.AddTail(&a);
    ab.AddTail(&b);
    ba.AddTail(&b);
    ba.AddTail(&a);
    abc.AddTail(&a);
    abc.AddTail(&b);
    abc.AddTail(&c);
    // Two entries, one of them NULL, against a and b: the sizes agree, the NULL is passed over and
    // a is found. Against three objects, a and b give 0 although both are in the longer list.
    withNull.AddTail((CObject*)NULL);
    withNull.AddTail(&a);
    EXPECT_EQ(ListsHoldSameObjects(&ab, &ba), 1);
    EXPECT_EQ(ListsHoldSameObjects(&ab, &abc), 0);
    EXPECT_EQ(ListsHoldSameObjects(&withNull, &ab), 1) << "null entries are not looked for";
    EXPECT_EQ(ListsHoldSameObjects(NULL, &ab), 0);
    EXPECT_EQ(ListsHoldSameObjects(&ab, NULL), 0);
}

TEST(ChgSettingLists, AllSameType)
{
    CStitch_Fill_Fill f1, f2;
    CStitch_Fill_FillBleeds bleeds;
    CStitch blank; // neither family nor type
    // Objects without codes are passed over. A blank and one fill therefore leave a single object
    // to compare, which gives -1 like an empty list, while a blank and two fills give 1.
    blank.SetCodes(0, 0);
    const struct {
        std::vector<CObject*> objects;
        int same;
    } cases[] = {
        {{}, -1},
        {{&f1}, -1},
        {{&blank, &f1}, -1},
        {{&f1, &f2}, 1},
        {{&blank, &f1, &f2}, 1},
        {{&f1, &bleeds}, 0},
    };
    for (const auto& c : cases) {
        CDudList list;
        for (CObject* o : c.objects)
            list.AddTail(o);
        EXPECT_EQ(AllSameType(&list), c.same) << c.objects.size();
    }
}

TEST_F(ChgSettingCommand, CollectSelectedLetteringFindsTheLetteringsOfTheSelection)
{
    CPlygon* outline = addSquare(0, 0, 10);
    CPlygon* plain = addSquare(20, 0, 10);
    CStitch_Font_Fill* lettering = new CStitch_Font_Fill;
    CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
    outline->AttachObject(lettering);
    outline->AttachObject(fill);
    // The same lettering hangs on both selected outlines, so a search that did not check for
    // duplicates would list it twice.
    plain->AttachObject(lettering);
    select({outline, plain});
    CDudList* found = CollectSelectedLettering(doc);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCount(), 1) << "once, and no plain fill";
    EXPECT_EQ(found->GetHead(), lettering);
    // The list belongs to the caller, but the letterings in it do not: deleting it leaves them
    // alive for the checks below.
    delete found;
    select({});
    found = CollectSelectedLettering(doc);
    EXPECT_TRUE(found == NULL || found->IsEmpty());
    delete found;
    EXPECT_EQ(CollectSelectedLettering(NULL), nullptr);
    // The outlines drop their attached lists before the stitch objects are deleted, so that no
    // outline keeps a pointer to a deleted object.
    outline->DeleteAttachedList();
    plain->DeleteAttachedList();
    delete lettering;
    delete fill;
}

TEST_F(ChgSettingCommand, ThePopupTakesItsTextsFromTheStringTable)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(2340));
    CMenu* popup = menu.GetSubMenu(2);
    ASSERT_NE(popup, nullptr);
    SetChgSettingsMenuTexts(popup->m_hMenu);
    char text[256] = {};
    const struct {
        // The flags decide how the item number is read: as a command id, or as a position counted
        // from 0. Position 2 is the third entry of the popup.
        UINT item;
        UINT flags;
        UINT string;
    } cases[] = {
        {2006, MF_BYCOMMAND, 16038}, {2, MF_BYPOSITION, 16000},   {2435, MF_BYCOMMAND, 16017},
        {2450, MF_BYCOMMAND, 16032}, {2001, MF_BYCOMMAND, 16004}, {2003, MF_BYCOMMAND, 16005},
    };
    for (const auto& c : cases) {
        GetMenuStringA(popup->m_hMenu, c.item, text, sizeof text, c.flags);
        EXPECT_EQ(std::string(text), stringOf(c.string)) << c.item;
    }
    // The numbers-and-sizes popup has the display options at the same place.
    CMenu* change = menu.GetSubMenu(1);
    ASSERT_NE(change, nullptr);
    // GetSubMenu gives NULL for an entry that opens no submenu, so this proves that position 2 is
    // one.
    EXPECT_NE(GetSubMenu(change->m_hMenu, 2), (HMENU)NULL);
    EXPECT_EQ(GetMenuItemID(change->m_hMenu, 0), 2006u);
    menu.DestroyMenu();
}

TEST_F(ChgSettingCommand, ARowSpacingTypedIntoTheBarIsApplied)
{
    CStitch_Fill_Fill* fill = place<CStitch_Fill_Fill>(0, 10, true);
    ASSERT_NE(launch(), nullptr);
    CWnd* edit = bar()->GetDlgItem(16524);
    ASSERT_NE(edit, nullptr);
    // The text goes into the edit control itself, not through the bar's values as in enterSpacing,
    // so the bar has to read "1.00" back as 1.0.
    edit->SetWindowText("1.00");
    // Moves the focus out of the edit field, as a user does by going back to the design, before
    // Enter is sent.
    view->SetFocus();
    pressEnter();
    EXPECT_TRUE(beeps.empty());
    EXPECT_FALSE(inDesign(fill));
    ASSERT_EQ(stitchCount(), 1);
    EXPECT_DOUBLE_EQ(((CStitch_Fill*)doc->GetStiList()->GetHead())->Spacing, 1.0);
}
