// Lettering along one object and between two: the outline comparison, the opposite point and the
// letter placement on paths, the layout laid again on stored guides (closed and open guides, one
// letter, hanging letters, a point as a guide), and the two commands started from the lettering
// tool box in the program's frames on a selected lettering and outlines: which selections they
// take, the option-bar buttons, the finish with its undo step and stitch object, and a finish
// outside the design frame.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/undoring.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "lettering/fontfill.h"
#include "lettering/fontstitch.h"
#include "letteringtool/fontshapeobj.h"
#include "letteringtool/tests/letteringframes_fixture.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
const double kPi = 3.14159265358979323846;

// "text" in letters 4 wide and 10 high, laid out with 1 mm spacing, its base at (x, y).
CEleRow* letteringAt(const std::string& text, double x, double y)
{
    CEleRow* row = typedRow(text, [](char ch) { return boxGlyph(4, 10, (BYTE)ch); });
    row->m_dBlankWidth = 3;
    EXPECT_TRUE(row->Layout(10, 1, 1, 2));
    row->UpdateFrame();
    row->Move(CPointD(x - row->m_frame.left, y - row->m_frame.bottom), NULL);
    row->UpdateFrame();
    row->ComputeBoundingBox();
    return row;
}

CPly* line(CPointD a, CPointD b)
{
    CPly* p = new CPly(a, b);
    p->ComputeBoundingBox();
    return p;
}

// The lowest and highest y of letter i's placed glyph rectangle.
void letterSpan(CEleCharGrp* g, int i, double* bottom, double* top)
{
    *bottom = 1e9;
    *top = -1e9;
    CElement* outline = characterAt(g, i)->GetOutline();
    for (int k = 0; k < outline->GetKnotCount(); k++) {
        *bottom = std::min(*bottom, outline->GetKnot(k).y);
        *top = std::max(*top, outline->GetKnot(k).y);
    }
}

double pathParam(CEleCharGrp* g, int i)
{
    return characterAt(g, i)->m_dEditValueA;
}
} // namespace

struct ObjectPaths : LetteringTest {
};

// Guide 1 is upper when its box lies left of guide 2's or above it; overlapping boxes count the
// knots of the first on or above the second. Both come back running left to right.
TEST_F(ObjectPaths, UpperOutlineRule)
{
    struct Case {
        const char* name;
        std::vector<CPointD> a, b;
        bool upper;
    } cases[] = {
        {"left of, lower", {{0, 0}, {10, 0}}, {{20, 30}, {30, 30}}, true},
        {"above", {{0, 40}, {10, 40}}, {{0, 0}, {10, 0}}, true},
        {"below", {{0, -40}, {10, -40}}, {{0, 0}, {10, 0}}, false},
        {"right of, lower", {{40, -50}, {50, -50}}, {{0, 0}, {10, 0}}, false},
        {"overlapping, over", {{0, 5}, {5, 12}, {10, 5}}, {{0, 0}, {10, 9}}, true},
        {"overlapping, under, drawn right to left", {{10, -1}, {5, 2}, {0, -1}}, {{0, 0}, {10, 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPly a(new CPointD[c.a.size()], (int)c.a.size());
        CPly b(new CPointD[c.b.size()], (int)c.b.size());
        std::copy(c.a.begin(), c.a.end(), a.GetKnotArray());
        std::copy(c.b.begin(), c.b.end(), b.GetKnotArray());
        EXPECT_EQ(CCmd3FontShapeObj::IsUpperOutline(&a, &b), c.upper);
        EXPECT_LT(a.GetKnot(0).x, a.GetKnot(a.GetKnotCount() - 1).x);
        EXPECT_LT(b.GetKnot(0).x, b.GetKnot(b.GetKnotCount() - 1).x);
    }
}

// The opposite point lies on the normal at the knot, on the left of the path's direction; at an
// open path's last knot the direction runs back to the knot before.
TEST_F(ObjectPaths, OppositePoint)
{
    CPly path(CPointD(0, 0), CPointD(5, 0), CPointD(10, 0));
    CPly above(CPointD(-5, 6), CPointD(15, 6));
    CPly below(CPointD(-5, -6), CPointD(15, -6));
    CPly crossing(CPointD(5, -5), CPointD(5, 5)); // parallel to the normal: skipped
    struct Case {
        double t;
        CPly* second;
        bool found;
        CPointD at;
    } cases[] = {
        {0, &above, true, {0, 6}}, {1.5, &above, true, {5, 6}}, {0, &below, false, {}},
        {2, &above, false, {}},    {2, &below, true, {10, -6}}, {1, &crossing, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        CPointD o(-99, -99);
        EXPECT_EQ(CCmd3FontShapeObj2::FindOppositePoint(&path, c.t, c.second, &o), c.found);
        if (c.found)
            expectPoint(o, c.at.x, c.at.y, 1e-9);
    }
}

// Between two paths a letter is stretched to the gap over the frame's height above its origin
// and turned towards the opposite point; where the paths touch it turns with the tangent and its
// stretch is 0; without an opposite point it keeps its height.
TEST_F(ObjectPaths, LetterBetweenPaths)
{
    CEleRow* row = letteringAt("A", 0, 0);
    CEleChar* letter = characterAt(row, 0);
    double cx = letter->GetStdChar()->m_position.x;
    double h = row->m_frame.top - letter->GetStdChar()->m_position.y;
    CDudGl identity;
    struct Case {
        const char* name;
        CPly* second;
        double stretch;
        double angle; // of the letter's x axis
    } cases[] = {
        {"level gap of 20", line(CPointD(-30, 20), CPointD(30, 20)), 20 / h, 0},
        {"touching at the letter", line(CPointD(cx - 10, -10), CPointD(cx + 10, 10)), 0.0, 0},
        {"nothing on the left", line(CPointD(-30, -20), CPointD(30, -20)), 1.0, 0},
        {"slanted", line(CPointD(cx - 30, 30), CPointD(cx + 30, 10)), -1, -1},
    };
    // A path of 41 knots 1 mm apart, the letter's middle at knot 20.
    CPly* straight = line(CPointD(cx - 20, 0), CPointD(cx + 20, 0));
    CPly* path = (CPly*)straight->Resample(41);
    delete straight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPointD q;
        CDudGl* g =
            CCmd3FontShapeObj2::LetterTransformBetweenPaths(letter, row, path, c.second, identity, &q);
        ASSERT_NE(g, nullptr);
        expectPoint(q, cx, 0, 1e-9);
        CPointD o = g->TransformPoint(CPointD(cx, 0)), x = g->TransformPoint(CPointD(cx + 1, 0));
        expectPoint(o, cx, 0, 1e-9);
        if (c.stretch >= 0) {
            EXPECT_NEAR(letter->m_dEditFactor, c.stretch, 1e-9);
            EXPECT_NEAR(std::atan2(x.y - o.y, x.x - o.x), c.angle, 1e-9);
        } else {
            // Turned so that its vertical axis points at the opposite point on the slant.
            CPointD opposite;
            ASSERT_TRUE(CCmd3FontShapeObj2::FindOppositePoint(path, 20, c.second, &opposite));
            CPointD up = g->TransformPoint(CPointD(cx, 1)) - o;
            EXPECT_NEAR(up.x * (opposite.y - q.y) - up.y * (opposite.x - q.x), 0, 1e-9);
            EXPECT_NEAR(letter->m_dEditFactor, q.DistanceTo(opposite) / h, 1e-9);
        }
        delete g;
        delete c.second;
    }
    // An origin at the frame's top leaves no height to stretch: the letter keeps its height.
    letter->GetStdChar()->m_position.y = row->m_frame.top;
    CPly* level = line(CPointD(-30, 20), CPointD(30, 20));
    delete CCmd3FontShapeObj2::LetterTransformBetweenPaths(letter, row, path, level, identity, NULL);
    EXPECT_EQ(letter->m_dEditFactor, 1.0);
    delete level;
    delete path;
    delete row;
}

// A lettering laid out again along the guide it keeps: equal gaps all round a closed guide, from
// start to end of an open one, a single letter at the middle; hanging letters go below the path.
TEST_F(ObjectPaths, AlongOneGuide)
{
    {
        SCOPED_TRACE("closed guide");
        CEleRow* row = letteringAt("ABCD", 0, 0);
        row->SetGuideA(new CEllipse(CPointD(-30, -30), CPointD(30, 30)));
        CCmd3FontShapeObj1 cmd(row);
        ASSERT_EQ(cmd.ReapplyOnGuides(true), 1);
        std::vector<double> gaps;
        for (int i = 1; i < 4; i++)
            gaps.push_back(pathParam(row, i) - pathParam(row, i - 1));
        gaps.push_back(512 - pathParam(row, 3) + pathParam(row, 0));
        for (double g : gaps)
            EXPECT_NEAR(g, 128, 2) << "a quarter of the closed path each";
        delete row;
    }
    for (const char* text : {"ABC", "A"}) {
        SCOPED_TRACE(text);
        CEleRow* row = letteringAt(text, 0, 0);
        double h = row->m_frame.Height();
        row->SetGuideA(new CPly(CPointD(0, 50), CPointD(100, 50)));
        CCmd3FontShapeObj1 cmd(row);
        ASSERT_EQ(cmd.ReapplyOnGuides(true), 1);
        int n = (int)std::string(text).size();
        if (n == 1) {
            EXPECT_NEAR(pathParam(row, 0), 255.5, 1e-9);
        } else {
            // The first letter starts at the path's start, the last ends at its end.
            double w = characterAt(row, 0)->GetStdChar()->GetBoundingBox()->Width();
            EXPECT_NEAR(characterAt(row, 0)->GetHandle(1)->GetPoint().x, w / 2, 0.4);
            EXPECT_NEAR(characterAt(row, n - 1)->GetHandle(1)->GetPoint().x, 100 - w / 2, 0.4);
        }
        double bottom, top;
        letterSpan(row, 0, &bottom, &top);
        EXPECT_NEAR(bottom, 50, 1e-6);
        EXPECT_NEAR(top, 50 + h, 1e-6);
        delete row;
    }
    {
        SCOPED_TRACE("blank width of a lettering read from a file");
        CEleRow* row = letteringAt("A B", 0, 0);
        row->m_dBlankWidth = 0;
        row->SetGuideA(new CPly(CPointD(0, 50), CPointD(100, 50)));
        CCmd3FontShapeObj1 cmd(row);
        ASSERT_EQ(cmd.ReapplyOnGuides(true), 1);
        EXPECT_GT(row->m_dBlankWidth, 0.005) << "recomputed before the fit";
        delete row;
    }
    {
        SCOPED_TRACE("hanging");
        CEleRow* row = letteringAt("AB", 0, 0);
        double h = row->m_frame.Height();
        row->SetKind((WORD)(row->GetKind() | LETTERKIND_HANG));
        row->SetGuideA(new CPly(CPointD(0, 50), CPointD(100, 50)));
        CCmd3FontShapeObj1 cmd(row);
        ASSERT_EQ(cmd.ReapplyOnGuides(true), 1);
        double bottom, top;
        letterSpan(row, 1, &bottom, &top);
        EXPECT_NEAR(top, 50, 1e-6);
        EXPECT_NEAR(bottom, 50 - h, 1e-6);
        delete row;
    }
}

// A guide without a point list of two knots (a point element) gives no path: nothing moves and
// nothing reads it as a point list.
TEST_F(ObjectPaths, PointAsGuideGivesNoPaths)
{
    for (int variant : {1, 2}) {
        SCOPED_TRACE(variant);
        CEleRow* row = letteringAt("AB", 5, 5);
        CPointD before = characterAt(row, 0)->GetOutline()->GetKnot(0);
        row->SetGuideA(new CElePoint(CPointD(3, 3)));
        row->SetGuideB(new CPly(CPointD(0, 40), CPointD(50, 40)));
        CCmd3FontShapeObj* cmd = variant == 1 ? (CCmd3FontShapeObj*)new CCmd3FontShapeObj1(row)
                                              : (CCmd3FontShapeObj*)new CCmd3FontShapeObj2(row);
        cmd->ReapplyShape();
        EXPECT_EQ(cmd->mainPath, nullptr);
        EXPECT_EQ(cmd->secondPath, nullptr);
        delete cmd;
        expectPoint(characterAt(row, 0)->GetOutline()->GetKnot(0), before.x, before.y, 1e-9);
        delete row;
    }
}

// ---- The commands in the program's frames ----------------------------------------------------------

class ObjectShape : public LetteringInFramesTest
{
protected:
    CEleRow* addLettering(bool withStitches = false)
    {
        CPointD o = at(30, 70);
        CEleRow* row = letteringAt("ABC", o.x, o.y);
        add(row);
        if (withStitches)
            addFillStitch(row);
        return row;
    }
    CEllipse* addEllipse(double x, double y, double r)
    {
        CEllipse* e = new CEllipse(at(x - r, y - r), at(x + r, y + r));
        e->ComputeBoundingBox();
        return add(e);
    }
    CPly* addLine(double x0, double y0, double x1, double y1)
    {
        CPly* p = new CPly(at(x0, y0), at(x1, y1));
        p->ComputeBoundingBox();
        return add(p);
    }
    CCmd3FontShapeObj* start(UINT tool, std::string* prompt = NULL)
    {
        view->SendMessage(kMsgToolCommand, 0, tool);
        if (prompt != NULL)
            *prompt = status();
        pumpMessages();
        return DYNAMIC_DOWNCAST(CCmd3FontShapeObj, view->GetCurrentCmd());
    }
    int undoSteps() { return doc->GetUndoRing()->count; }
    bool inDocument(CElement* e) { return doc->GetEleList()->Find(e) != NULL; }
    void escape()
    {
        view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        pumpMessages();
    }
};

// Which selections each command takes: along one object a lettering with one outline (or alone,
// holding its guide); between two a lettering with two outlines, a lettering holding guide 1 with
// one more outline, or alone holding both. Everything else is refused with 16708, the selection
// as it was.
TEST_F(ObjectShape, SelectionsTakenAndRefused)
{
    struct Case {
        const char* name;
        UINT tool;
        int outlines;
        int guidesHeld;
        bool starts;
    } cases[] = {
        {"one outline", ID_TOOL_LETTERING_ALONG_OBJECT, 1, 0, true},
        {"two outlines", ID_TOOL_LETTERING_ALONG_OBJECT, 2, 0, false},
        {"guide held and an outline", ID_TOOL_LETTERING_ALONG_OBJECT, 1, 1, false},
        {"alone with its guide", ID_TOOL_LETTERING_ALONG_OBJECT, 0, 1, true},
        {"alone without a guide", ID_TOOL_LETTERING_ALONG_OBJECT, 0, 0, false},
        {"between: two outlines", ID_TOOL_LETTERING_BETWEEN_OBJECTS, 2, 0, true},
        {"between: guide 1 and an outline", ID_TOOL_LETTERING_BETWEEN_OBJECTS, 1, 1, true},
        {"between: one outline", ID_TOOL_LETTERING_BETWEEN_OBJECTS, 1, 0, false},
        {"between: both held", ID_TOOL_LETTERING_BETWEEN_OBJECTS, 0, 2, true},
        {"between: guide 1 and two outlines", ID_TOOL_LETTERING_BETWEEN_OBJECTS, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->DeselectAll();
        CEleRow* lettering = addLettering();
        if (c.guidesHeld > 0)
            lettering->SetGuideA(new CPly(at(10, 10), at(90, 10)));
        if (c.guidesHeld > 1)
            lettering->SetGuideB(new CPly(at(10, 40), at(90, 40)));
        std::vector<CElement*> outlines;
        for (int i = 0; i < c.outlines; i++)
            outlines.push_back(addLine(10, 20 + 20 * i, 90, 25 + 20 * i));
        int selected = doc->GetSelection()->GetMemberCount();
        beeps.clear();
        std::string prompt;
        CCmd3FontShapeObj* cmd = start(c.tool, &prompt);
        EXPECT_EQ(cmd != NULL, c.starts);
        if (c.starts) {
            EXPECT_FALSE(inDocument(lettering));
            EXPECT_EQ(cmd->oldLettering, lettering);
            for (CElement* o : outlines)
                EXPECT_TRUE(inDocument(o) && !o->IsSelected()) << "the guides are clones";
            escape();
            EXPECT_TRUE(inDocument(lettering));
        } else {
            EXPECT_EQ(prompt, stringOf(16708));
            EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
            EXPECT_TRUE(inDocument(lettering));
            EXPECT_EQ(doc->GetSelection()->GetMemberCount(), selected) << "the selection is rebuilt";
        }
        EXPECT_EQ(undoSteps(), 0);
    }
}

// The option-bar buttons set the hang and side flags in the lettering; kerning buttons only store
// their flag while no letter has a kerning value above 0.05.
TEST_F(ObjectShape, ButtonsSetTheKindWordBits)
{
    addLettering();
    addEllipse(50, 50, 30);
    CCmd3FontShapeObj* cmd = start(ID_TOOL_LETTERING_ALONG_OBJECT);
    ASSERT_NE(cmd, nullptr);
    struct Case {
        UINT id;
        WORD set;
    } cases[] = {{ID_OPTION_HANG_OTHER_SIDE, 0x600},         {ID_OPTION_STAND_THIS_SIDE, 0},
                 {ID_OPTION_STAND_OTHER_SIDE, 0x400},        {ID_OPTION_HANG_THIS_SIDE, 0x200},
                 {ID_OPTION_BETWEEN_HANG_OTHER_SIDE, 0x600}, {ID_OPTION_BETWEEN_STAND_THIS_SIDE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->OnButtonCommand(c.id);
        EXPECT_EQ(cmd->workingCopy->GetKind() & 0x600, c.set);
    }
    CPointD before = characterAt(cmd->workingCopy, 1)->GetStdChar()->m_position;
    view->OnButtonCommand(ID_OPTION_KERNING_OFF);
    EXPECT_NE(cmd->workingCopy->GetKind() & LETTERKIND_NO_KERNING, 0);
    CPointD after = characterAt(cmd->workingCopy, 1)->GetStdChar()->m_position;
    expectPoint(after, before.x, before.y, 1e-12);
    view->OnButtonCommand(ID_OPTION_KERNING_ON);
    EXPECT_EQ(cmd->workingCopy->GetKind() & LETTERKIND_NO_KERNING, 0);
    // With a kerning value that counts, kerning off lays the letters out again.
    for (int i = 0; i < 3; i++)
        characterAt(cmd->workingCopy, i)->GetStdChar()->m_dKerning = 2.0;
    cmd->RefitLetters();
    cmd->TransformFromSource(cmd->row, NULL, &cmd->workingCopy->m_transform);
    before = characterAt(cmd->workingCopy, 1)->GetStdChar()->m_position;
    view->OnButtonCommand(ID_OPTION_KERNING_OFF);
    EXPECT_NE(cmd->workingCopy->GetKind() & LETTERKIND_NO_KERNING, 0);
    EXPECT_GT(std::fabs(characterAt(cmd->workingCopy, 1)->GetStdChar()->m_position.x - before.x), 0.01);
    EXPECT_TRUE(answering->boxes.empty());
}

// Enter records one undo step: the lettering holds clones of the guide and shape kind 5 and its
// stitch object is made again on it; the outline stays as it was. Entering again on the stored
// guide keeps the letters where they were and Enter records nothing. Undo brings the plain
// lettering back.
TEST_F(ObjectShape, FinishAndReenter)
{
    CEleRow* lettering = addLettering(true);
    CEllipse* ellipse = addEllipse(50, 50, 25);
    CStitch* oldStitch = (CStitch*)doc->GetStiList()->GetTail();
    CCmd3FontShapeObj* cmd = start(ID_TOOL_LETTERING_ALONG_OBJECT);
    ASSERT_NE(cmd, nullptr);
    pressEnter();
    pumpMessages();
    EXPECT_EQ(undoSteps(), 1);
    CEleRow* shaped = DYNAMIC_DOWNCAST(CEleRow, doc->GetSelection()->GetFirstMember());
    ASSERT_NE(shaped, nullptr);
    EXPECT_NE(shaped, lettering);
    EXPECT_EQ(shaped->m_nShapeMode, 5u);
    ASSERT_NE(shaped->GetGuideA(), nullptr);
    EXPECT_NE(shaped->GetGuideA(), (CElement*)ellipse);
    EXPECT_TRUE(shaped->GetGuideA()->IsKindOf(RUNTIME_CLASS(CEllipse)));
    EXPECT_TRUE(inDocument(ellipse));
    ASSERT_EQ(doc->GetStiList()->GetCount(), 1);
    CStitch_Font* stitch = DYNAMIC_DOWNCAST(CStitch_Font, doc->GetStiList()->GetHead());
    ASSERT_NE(stitch, nullptr);
    EXPECT_NE((CStitch*)stitch, oldStitch);
    EXPECT_EQ(stitch->GetAttachedList()->GetHead(), shaped);
    // The letters stand on the ellipse.
    CPointD origin = characterAt(shaped, 1)->GetHandle(1)->GetPoint();
    EXPECT_NEAR(origin.DistanceTo(at(50, 50)), 25, 0.1);

    select({shaped});
    CPointD placedAt = characterAt(shaped, 0)->GetOutline()->GetKnot(0);
    cmd = start(ID_TOOL_LETTERING_ALONG_OBJECT);
    ASSERT_NE(cmd, nullptr);
    CPointD again = characterAt(cmd->workingCopy, 0)->GetOutline()->GetKnot(0);
    expectPoint(again, placedAt.x, placedAt.y, 1e-9);
    pressEnter();
    pumpMessages();
    EXPECT_EQ(undoSteps(), 1) << "nothing changed";

    ASSERT_TRUE(doc->Undo());
    CEleRow* back = NULL;
    for (POSITION pos = doc->GetEleList()->GetHeadPosition(); pos != NULL && back == NULL;)
        back = DYNAMIC_DOWNCAST(CEleRow, doc->GetEleList()->GetNext(pos));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nShapeMode, 0u);
    EXPECT_EQ(back->GetGuideA(), nullptr);
}

// Letters that would leave the design frame are not committed: a beep, the old lettering back in
// the document, no undo step.
TEST_F(ObjectShape, OutsideTheFrameGivesTheLetteringBack)
{
    CEleRow* lettering = addLettering();
    addLine(0.5, 99, 99, 99.5);
    ASSERT_NE(start(ID_TOOL_LETTERING_ALONG_OBJECT), nullptr);
    beeps.clear();
    pressEnter();
    pumpMessages();
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_TRUE(inDocument(lettering));
    EXPECT_EQ(lettering->m_nShapeMode, 0u);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmd3FontShapeObj, view->GetCurrentCmd()), nullptr);
}

// Between two outlines the letters stand on the lower one and reach the upper one; flag 0x400
// swaps them, so the letters hang upside down from the upper outline.
TEST_F(ObjectShape, BetweenTwoOutlines)
{
    CEleRow* lettering = addLettering();
    double h = lettering->m_frame.Height();
    addLine(10, 60, 90, 60); // upper, selected first
    addLine(10, 20, 90, 20);
    CCmd3FontShapeObj* cmd = start(ID_TOOL_LETTERING_BETWEEN_OBJECTS);
    ASSERT_NE(cmd, nullptr);
    for (int swapped : {0, 1}) {
        SCOPED_TRACE(swapped);
        if (swapped)
            view->OnButtonCommand(ID_OPTION_STAND_OTHER_SIDE);
        CEleCharGrp* w = cmd->workingCopy;
        double bottom, top;
        letterSpan(w, 1, &bottom, &top);
        EXPECT_NEAR(bottom, at(0, 20).y, 1e-6);
        EXPECT_NEAR(top, at(0, 60).y, 1e-6);
        CPointD base = characterAt(w, 1)->GetHandle(1)->GetPoint();
        EXPECT_NEAR(base.y, at(0, swapped ? 60 : 20).y, 1e-6);
        EXPECT_NEAR(characterAt(w, 1)->m_dEditFactor, 40 / h, 1e-6);
    }
    pressEnter();
    pumpMessages();
    CEleRow* shaped = DYNAMIC_DOWNCAST(CEleRow, doc->GetSelection()->GetFirstMember());
    ASSERT_NE(shaped, nullptr);
    EXPECT_EQ(shaped->m_nShapeMode, 6u);
    EXPECT_NE(shaped->GetGuideA(), nullptr);
    EXPECT_NE(shaped->GetGuideB(), nullptr);
    EXPECT_EQ(undoSteps(), 1);
}

// Per-letter edits on a lettering along an object: the origin point slides a letter along the
// path the way the pointer goes (also where the path runs right to left) and wraps round a closed
// path; a drag back to its start changes nothing; Escape during a drag commits nothing and the
// lettering comes back as it was.
TEST_F(ObjectShape, LetterEditsAlongTheGuide)
{
    struct Case {
        const char* name;
        bool leftToRight; // an open line; else an ellipse
        bool ellipse;
    } cases[] = {{"left to right", true, false}, {"right to left", false, false}, {"ellipse", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->DeselectAll();
        CEleRow* lettering = addLettering();
        if (c.ellipse)
            addEllipse(50, 50, 20);
        else if (c.leftToRight)
            addLine(10, 40, 90, 40);
        else
            addLine(90, 40, 10, 40);
        CCmd3FontShapeObj* cmd = start(ID_TOOL_LETTERING_ALONG_OBJECT);
        ASSERT_NE(cmd, nullptr);
        auto pixelOf = [&](CPointD p) { return view->GetMapping()->DesignToClient(p); };
        auto send = [&](UINT message, WPARAM flags, CPoint p) {
            view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
        };
        CEleChar* letter = characterAt(cmd->workingCopy, 1);
        // A click on the letter's top edge selects it.
        CPoint middle = pixelOf((letter->GetOutline()->GetKnot(2) + letter->GetOutline()->GetKnot(3)) * 0.5);
        send(WM_LBUTTONDOWN, MK_LBUTTON, middle);
        send(WM_LBUTTONUP, 0, middle);
        ASSERT_NE(cmd->handleList, nullptr);
        ASSERT_EQ(cmd->handleList->GetCount(), 4);
        // The origin handle, grabbed and dragged 8 mm to the right.
        CPoint origin = pixelOf(((CElePoint*)cmd->handleList->GetAtIndex(1))->GetPoint());
        CPointD before = letter->GetHandle(1)->GetPoint();
        double x0 = letter->GetStdChar()->m_position.x;
        auto drag = [&](double mm, bool release) {
            send(WM_MOUSEMOVE, 0, origin);
            send(WM_LBUTTONDOWN, MK_LBUTTON, origin);
            CPoint to(pixelOf(view->GetMapping()->DeviceToDesign(origin.x, origin.y) + CPointD(mm, 0)).x,
                      origin.y);
            send(WM_MOUSEMOVE, MK_LBUTTON, CPoint((origin.x + to.x) / 2, origin.y));
            send(WM_MOUSEMOVE, MK_LBUTTON, to);
            if (release)
                send(WM_LBUTTONUP, 0, to);
        };
        drag(0, true);
        EXPECT_EQ(letter->GetStdChar()->m_position.x, x0) << "a click changes nothing";
        drag(8, true);
        ASSERT_EQ(view->GetCurrentCmd(), (CCmd*)cmd);
        CPointD after = letter->GetHandle(1)->GetPoint();
        if (!c.ellipse) {
            EXPECT_GT(after.x, before.x + 4) << "the letter follows the pointer along the path";
            EXPECT_NEAR(after.y, before.y, 1e-6);
        } else {
            EXPECT_GT(after.DistanceTo(before), 1);
            // A long drag wraps round the closed path: the origin stays inside the row.
            drag(400, true);
            EXPECT_GE(letter->GetStdChar()->m_position.x, cmd->row->m_frame.left - 1e-9);
            EXPECT_LE(letter->GetStdChar()->m_position.x, cmd->row->m_frame.right + 1e-9);
        }
        // Escape during a drag: nothing is committed, the lettering comes back as it was.
        CPointD placed = characterAt(lettering, 1)->GetStdChar()->m_position;
        drag(5, false);
        escape();
        EXPECT_EQ(DYNAMIC_DOWNCAST(CCmd3FontShapeObj, view->GetCurrentCmd()), nullptr);
        ASSERT_TRUE(inDocument(lettering));
        expectPoint(characterAt(lettering, 1)->GetStdChar()->m_position, placed.x, placed.y, 0);
        EXPECT_EQ(lettering->m_nShapeMode, 0u);
        EXPECT_EQ(undoSteps(), 0);
        ReleaseCapture();
    }
}

// Every lettering stitch object of the lettering is made again on the shaped one, not only the
// first; a lettering of another shape makes the view ask first, and Cancel gives it back.
TEST_F(ObjectShape, EveryStitchObjectAndAnotherShape)
{
    CEleRow* lettering = addLettering(true);
    CStitch_Font_Fill* second = stitchFor<CStitch_Font_Fill>(lettering);
    second->BorderType = 0;
    ASSERT_TRUE(second->Regenerate(NULL));
    second->SetLayer(doc->GetCurrentLayer());
    second->ComputeBoundingBox();
    doc->AddStitchObject(second);
    addEllipse(50, 50, 25);
    ASSERT_NE(start(ID_TOOL_LETTERING_ALONG_OBJECT), nullptr);
    pressEnter();
    pumpMessages();
    CEleRow* shaped = DYNAMIC_DOWNCAST(CEleRow, doc->GetSelection()->GetFirstMember());
    ASSERT_NE(shaped, nullptr);
    ASSERT_EQ(doc->GetStiList()->GetCount(), 2);
    for (POSITION pos = doc->GetStiList()->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)doc->GetStiList()->GetNext(pos);
        EXPECT_NE(s, (CStitch*)second);
        EXPECT_EQ(s->GetAttachedList()->GetHead(), shaped);
    }
    EXPECT_EQ(shaped->GetAttachedList()->GetCount(), 2);

    // Shaped along one object, the lettering taken between two asks first; Cancel gives it back.
    CPly* other = addLine(10, 90, 90, 90);
    select({shaped, other});
    answering->answers = {IDCANCEL};
    start(ID_TOOL_LETTERING_BETWEEN_OBJECTS);
    ASSERT_EQ(answering->boxes.size(), 1u);
    EXPECT_EQ(answering->boxes[0], stringOf(16625));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCmd3FontShapeObj, view->GetCurrentCmd()), nullptr);
    EXPECT_TRUE(inDocument(shaped));
    EXPECT_EQ(shaped->m_nShapeMode, 5u);
}
