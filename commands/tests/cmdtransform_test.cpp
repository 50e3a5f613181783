// Mirroring the selection and applying a matrix to the selected stitch objects: copies take the
// places of the outlines (or join the list beside an outline that an unselected stitch object
// still uses), stitch objects follow their copies, and results that would leave the design frame
// or break a fill region are refused without any change.
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdtransform.h"
#include "commands/tests/command_fixture.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "platform/win32/appmessages.h"
#include "stitches/fill.h"

#include <string>
#include <vector>

namespace
{
// The knots of an outline, or the needle points of a stitch object.
std::vector<CPointD> knotsOf(CElement* e)
{
    // An element that is not a CPly gives an empty vector, because the loop condition tests the
    // downcast before it reads a knot. The calls are qualified with CPly::, so an override in a
    // derived class is bypassed and a stitch object answers with the points stored in its CPly
    // part.
    std::vector<CPointD> out;
    CPly* ply = DYNAMIC_DOWNCAST(CPly, e);
    for (int i = 0; ply != NULL && i < ply->CPly::GetKnotCount(); i++)
        out.push_back(ply->CPly::GetKnot(i));
    return out;
}

// A difference in count ends this helper before the loop can index past the shorter vector. It
// does not end the calling test, which goes on with its next line.
void expectKnots(CElement* e, const std::vector<CPointD>& want)
{
    std::vector<CPointD> got = knotsOf(e);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

// The same list serves both directions of a link: for a stitch object it holds the outlines it is
// made from, for an outline the stitch objects that use it. The tests check both ends, since a
// command has to keep them in step.
CDudList* sourcesOf(CElement* e)
{
    return e->CElement::GetAttachedList();
}

// A design with outlines and stitch objects placed relative to its frame.
struct DesignBuilder {
    CZuvoDoc* doc;

    // The head of the auxiliary list is read as the frame rectangle without a check, so the
    // document must already have one. The rectangle is returned by value, and changing the result
    // does not move the frame.
    CRectD frame() { return *(CRectD*)doc->GetAuxList()->GetHead(); }
    // A design point (x, y) millimetres from the frame's lower left corner.
    CPointD at(double x, double y)
    {
        CRectD f = frame();
        return CPointD(f.left + x, f.bottom + y);
    }
    // The offsets are millimetres in the frame and pass through at(), so the knots stored in the
    // element are absolute design points. Expected values in the tests must therefore go through
    // at() too, or come from knotsOf().
    CElement* polygon(std::initializer_list<CPointD> offsets, bool selected, UINT colour = 3)
    {
        std::vector<CPointD> points;
        for (CPointD p : offsets)
            points.push_back(at(p.x, p.y));
        CPointD* k = new CPointD[points.size()];
        for (size_t i = 0; i < points.size(); i++)
            k[i] = points[i];
        CElement* e = new CPlygon(k, (int)points.size());
        add(e, selected, colour);
        return e;
    }
    CElement* square(double x, double y, double size, bool selected)
    {
        return polygon(
            {CPointD(x, y), CPointD(x + size, y), CPointD(x + size, y + size), CPointD(x, y + size)},
            selected);
    }
    // Layer, colour and selection flags are set and the bounding box computed before the element
    // joins the document, so it is complete when AddElement receives it.
    void add(CElement* e, bool selected, UINT colour)
    {
        e->SetLayer(doc->GetCurrentLayer());
        e->SetColor(colour);
        e->SetSelectable(TRUE);
        e->SetSelected(selected);
        e->ComputeBoundingBox();
        doc->AddElement(e);
    }
    // A tatami fill made from the outlines, generated, in the stitch-object list.
    CStitch_Fill_Fill* fill(std::vector<CElement*> sources, bool selected)
    {
        CStitch_Fill_Fill* f = new CStitch_Fill_Fill;
        CDudList* list = new CDudList;
        for (CElement* e : sources) {
            // The link is made from both sides: the outline goes into the fill's list and the fill
            // is attached to the outline. With one side missing, the later checks on shared
            // outlines would start from a broken state.
            list->AddTail(e);
            e->AttachObject(f);
        }
        f->SetAttachedList(list);
        CRectD* box = sources.front()->ComputeBoundingBox();
        // Entry and exit are opposite corners of the first outline's box and are set before
        // Generate, which comes after the source list is in place as well. A failed generation is
        // reported, but the fill still joins the document.
        f->Entry().SetPoint(box->BottomLeft());
        f->Exit().SetPoint(box->TopRight());
        EXPECT_TRUE(f->Generate());
        stitch(f, selected);
        return f;
    }
    void stitch(CStitch* s, bool selected)
    {
        s->SetLayer(doc->GetCurrentLayer());
        s->SetSelectable(TRUE);
        s->SetSelected(selected);
        s->ComputeBoundingBox();
        doc->AddStitchObject(s);
    }
    // A stitch object without sources: a zigzag of needle points in the box (x, y, w, h).
    CStitch* loose(double x, double y, double w, double h, bool selected)
    {
        CPointD a = at(x, y);
        std::vector<double> pairs;
        // Eleven points run from x to x + w in steps of w / 10, while y alternates between the
        // lower and upper edge. For loose(20, 20, 10, 4) they are (20, 20), (21, 24), (22, 20) and
        // so on up to (30, 20), so the box is centred on (25, 22).
        for (int i = 0; i <= 10; i++) {
            pairs.push_back(a.x + w * i / 10);
            pairs.push_back(a.y + (i % 2) * h);
        }
        CStitch* s = new CStitch(pairs.data(), (int)pairs.size() / 2);
        stitch(s, selected);
        return s;
    }
    int indexOf(CElement* e)
    {
        int i = 0;
        for (POSITION pos = doc->GetEleList()->GetHeadPosition(); pos != NULL; i++)
            if (doc->GetEleList()->GetNext(pos) == e)
                return i;
        return -1;
    }
    // The index counts from zero in list order and must exist, because the position found goes
    // straight to GetAt.
    CElement* elementAt(int i)
    {
        return (CElement*)doc->GetEleList()->GetAt(doc->GetEleList()->FindIndex(i));
    }
    bool canUndo() { return undoCanUndo(doc->GetUndoRing(), NULL); }
    // Deletes every object, for the next case in the same design.
    void clear()
    {
        // Stitch objects go before the outlines, and within a list the links are dropped from
        // every object before the first one is deleted. A list may still be NULL when nothing of
        // its kind was added.
        for (CDudList* list : {doc->GetStiList(), doc->GetEleList()})
            if (list != NULL) {
                for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
                    ((CElement*)list->GetNext(pos))->DeleteAttachedList();
                list->DeleteAll();
            }
        // The selection is rebuilt last, from the emptied lists, so that it does not carry objects
        // of the finished case into the next one.
        doc->RebuildSelection();
    }
};

// A mirror about x = c (direction 0) or y = c (direction 1).
CPointD mirrored(CPointD p, int direction, double c)
{
    // The distance to the axis is kept on the other side of it: with c = 30, x = 20 becomes 2 * 30
    // - 20 = 40, and a second mirror gives 20 again.
    return direction == 0 ? CPointD(2 * c - p.x, p.y) : CPointD(p.x, 2 * c - p.y);
}

// A command that keeps the selection: document operations are refused.
class CKeepingCmd : public CCmd3
{
public:
    explicit CKeepingCmd(CZuvoView* v) : CCmd3(v) {}
    BOOL AllowsDocOperation(UINT) override { return FALSE; }
};
} // namespace

class Transforms : public CommandViewTest
{
protected:
    DesignBuilder design;
    AppBeepListener previousBeep = NULL;

    void SetUp() override
    {
        CommandViewTest::SetUp();
        // The document exists only once the base fixture has run, so the builder gets it here. The
        // list of beeps is shared between tests and is emptied before the recorder is installed.
        design.doc = doc;
        beeps.clear();
        previousBeep = appSetBeepListener(recordBeep);
    }
    void TearDown() override
    {
        appSetBeepListener(previousBeep);
        CommandViewTest::TearDown();
    }
    short reflect(int direction)
    {
        // Made by name, so that the mirror runs only here.
        CCmd3Reflect cmd;
        cmd.Attach(view);
        cmd.direction = (BYTE)direction;
        return cmd.OnStart();
    }
    // The command keeps a pointer to the caller's matrix, which must live until Apply returns.
    // Passing 0 for recordUndo applies the matrix without an undo step.
    short transform(CDudGl& gl, int recordUndo = 1)
    {
        CCmd3Transform cmd(view);
        cmd.matrix = &gl;
        return cmd.Apply(recordUndo);
    }
};

// The selected triangle stands between two unselected squares, so index 1 shows that the copy
// takes its exact place and index 0 that a neighbour stays unselected. Colour 7 differs from the
// default 3, which makes a lost colour visible.
TEST_F(Transforms, ReflectingTwiceRestoresTheOutlineInPlace)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        design.square(5, 5, 5, false);
        CElement* triangle = design.polygon({CPointD(20, 20), CPointD(40, 20), CPointD(20, 30)}, true, 7);
        design.square(60, 5, 5, false);
        // The points are saved before the first mirror, because afterwards the list holds a copy
        // and the old outline is used for nothing but an address comparison.
        std::vector<CPointD> before = knotsOf(triangle);
        // The axis runs through the middle of the triangle's box: x = (20 + 40) / 2 = 30 or y =
        // (20 + 30) / 2 = 25. The mirrored triangle fills the same box, so the second mirror uses
        // the same axis and returns to the start.
        double centre = direction == 0 ? design.at(30, 0).x : design.at(0, 25).y;

        ASSERT_EQ(reflect(direction), 1);
        CElement* once = design.elementAt(1);
        EXPECT_NE(once, triangle) << "a copy takes the outline's place";
        std::vector<CPointD> want;
        for (CPointD p : before)
            want.push_back(mirrored(p, direction, centre));
        expectKnots(once, want);
        EXPECT_TRUE(design.canUndo());

        ASSERT_EQ(reflect(direction), 1);
        CElement* twice = design.elementAt(1);
        expectKnots(twice, before);
        EXPECT_EQ(design.doc->GetEleList()->GetCount(), 3);
        EXPECT_EQ(twice->GetLayer(), doc->GetCurrentLayer());
        EXPECT_EQ(twice->GetColor(), 7u);
        EXPECT_TRUE(twice->IsSelected());
        EXPECT_FALSE(design.elementAt(0)->IsSelected());
        EXPECT_TRUE(beeps.empty());
        design.clear();
    }
}

TEST_F(Transforms, ReflectingAnOutlineSharedWithAnUnselectedStitchObjectAddsTheMirror)
{
    // The outline itself is not selected. It is mirrored because the selected fill is made from
    // it, and the unselected fill on the same outline is what prevents a plain replacement.
    CElement* outline = design.polygon({CPointD(20, 20), CPointD(50, 20), CPointD(20, 40)}, false);
    CStitch_Fill_Fill* chosen = design.fill({outline}, true);
    CStitch_Fill_Fill* other = design.fill({outline}, false);
    std::vector<CPointD> otherPoints = knotsOf(other);
    std::vector<CPointD> outlinePoints = knotsOf(outline);

    ASSERT_EQ(reflect(0), 1);
    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 2);
    EXPECT_EQ(elements->GetHead(), outline) << "the outline stays for the unselected fill";
    expectKnots(outline, outlinePoints);
    CElement* mirror = (CElement*)elements->GetTail();
    EXPECT_FALSE(mirror->IsSelected());
    EXPECT_EQ(mirror->GetLayer(), outline->GetLayer());
    EXPECT_EQ(mirror->GetColor(), outline->GetColor());
    // The box spans x = 20 to 50, which puts the axis at 35; the knot at 50 lands on 20 and those
    // at 20 land on 50.
    double c = design.at(35, 0).x;
    expectKnots(mirror, {mirrored(outlinePoints[0], 0, c), mirrored(outlinePoints[1], 0, c),
                         mirrored(outlinePoints[2], 0, c)});

    // The shared links are split: the selected fill now uses the mirror alone, and the outline is
    // left with the unselected fill alone. That fill keeps its needle points as well.
    ASSERT_EQ(sourcesOf(chosen)->GetCount(), 1);
    EXPECT_EQ(sourcesOf(chosen)->GetHead(), mirror);
    ASSERT_EQ(sourcesOf(other)->GetCount(), 1);
    EXPECT_EQ(sourcesOf(other)->GetHead(), outline);
    ASSERT_EQ(sourcesOf(outline)->GetCount(), 1);
    EXPECT_EQ(sourcesOf(outline)->GetHead(), other);
    expectKnots(other, otherPoints);
}

TEST_F(Transforms, RefusedReflectionsChangeNothing)
{
    struct Case {
        const char* what;
        bool crossesFrame; // else the mirror breaks a fill region
    } cases[] = {{"an outline sticking out of the frame", true}, {"a hole left outside its fill", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beeps.clear();
        CElement* outline;
        if (c.crossesFrame) {
            // The triangle spans x = -5 to 20, so its axis is 7.5 and the mirror covers the same
            // span. It sticks out of the frame on the left just as the outline did.
            outline = design.polygon({CPointD(-5, 20), CPointD(20, 20), CPointD(-5, 30)}, true);
        } else {
            // The hole lies in the triangle's upper left part, which the mirror moves to the right.
            outline = design.polygon({CPointD(20, 20), CPointD(60, 20), CPointD(20, 60)}, true);
            CElement* hole = design.square(22, 48, 3, false);
            design.fill({outline, hole}, false);
        }
        std::vector<CPointD> before = knotsOf(outline);
        int count = doc->GetEleList()->GetCount();

        // Both refusals give -1 and exactly one beep. The old outline must still be the object in
        // the list, selected and with its knots untouched, so a copy made for the check may not
        // leak into the document.
        EXPECT_EQ(reflect(0), -1);
        EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
        EXPECT_FALSE(design.canUndo());
        EXPECT_EQ(doc->GetEleList()->GetCount(), count);
        EXPECT_EQ(doc->GetEleList()->GetHead(), outline);
        expectKnots(outline, before);
        EXPECT_TRUE(outline->IsSelected());
        design.clear();
    }
}

// The result is -1 as for a refusal, but without a beep: an empty selection is not reported to the
// user as an error.
TEST_F(Transforms, ReflectingWithoutASelectionDoesNothingQuietly)
{
    design.square(20, 20, 10, false);
    EXPECT_EQ(reflect(0), -1);
    EXPECT_TRUE(beeps.empty());
    EXPECT_FALSE(design.canUndo());
}

TEST_F(Transforms, AStitchObjectWithoutSourcesIsMirroredDirectly)
{
    CStitch* s = design.loose(20, 20, 10, 4, true);
    std::vector<CPointD> before = knotsOf(s);
    // The needle points alternate between y = 20 and y = 24, so the axis is y = 22 and the two
    // rows change places. The same object is read afterwards, as it is changed in place instead of
    // being replaced by a copy.
    double c = design.at(0, 22).y;
    ASSERT_EQ(reflect(1), 1);
    std::vector<CPointD> want;
    for (CPointD p : before)
        want.push_back(mirrored(p, 1, c));
    expectKnots(s, want);
    EXPECT_TRUE(doc->GetEleList() == NULL || doc->GetEleList()->IsEmpty()) << "the stand-in was not kept";
}

// The constructor mirrors unless the current command keeps the selection; the mirror buttons do it
// once and leave no command.
TEST_F(Transforms, ReflectionFromTheViewAndItsCommand)
{
    CElement* triangle = design.polygon({CPointD(20, 20), CPointD(40, 20), CPointD(20, 30)}, true);
    std::vector<CPointD> before = knotsOf(triangle);
    view->SetCurrentCmd(new CKeepingCmd(view));
    {
        // This constructor starts the mirror by itself, so the refusal has to be visible as soon
        // as the object exists. The block ends its life before the view is checked.
        CCmd3Reflect refused(view, 0);
    }
    EXPECT_EQ(doc->GetEleList()->GetHead(), triangle);
    EXPECT_FALSE(design.canUndo());
    EXPECT_EQ(view->GetViewMode(), 0);

    // The refusing command must go first, or the mirror message below would be refused too. The
    // recorded frame messages are then cleared so that the later check covers this message alone.
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3(view));
    frame->m_messages.clear();
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_MIRROR_VERTICALLY);
    EXPECT_EQ(view->GetCurrentCmd(), nullptr);
    EXPECT_EQ(view->GetViewMode(), 0);
    EXPECT_TRUE(frame->m_messages.empty()) << "the main frame itself returns to the selection tool";
    CElement* mirror = (CElement*)doc->GetEleList()->GetHead();
    ASSERT_NE(mirror, triangle);
    double c = design.at(0, 25).y;
    expectKnots(mirror, {mirrored(before[0], 1, c), mirrored(before[1], 1, c), mirrored(before[2], 1, c)});

    // This second mirror starts with no current command in the view. The vertical mirror left x
    // unchanged, so knot 0 is still at 20 and moves across x = 30 to 40.
    view->SendMessage(kMsgToolCommand, 0, ID_TOOL_MIRROR_HORIZONTALLY);
    mirror = (CElement*)doc->GetEleList()->GetHead();
    c = design.at(30, 0).x;
    EXPECT_NEAR(mirror->GetKnot(0).x, 2 * c - before[0].x, 1e-9);
}

TEST_F(Transforms, TransformingAnOutlineSharedWithAnUnselectedStitchObject)
{
    CElement* outline = design.square(20, 20, 20, false);
    CStitch_Fill_Fill* chosen = design.fill({outline}, true);
    CStitch_Fill_Fill* other = design.fill({outline}, false);
    std::vector<CPointD> otherPoints = knotsOf(other);
    std::vector<CPointD> outlinePoints = knotsOf(outline);
    // The edge is saved now because the fill is the same object before and after the command, with
    // new needle points.
    double chosenLeft = chosen->ComputeBoundingBox()->left;

    CDudGl gl;
    gl.TranslateXY(5, 0);
    ASSERT_EQ(transform(gl), 1);
    EXPECT_TRUE(design.canUndo());
    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 2);
    EXPECT_EQ(elements->GetHead(), outline);
    expectKnots(outline, outlinePoints);
    ASSERT_EQ(sourcesOf(outline)->GetCount(), 1);
    EXPECT_EQ(sourcesOf(outline)->GetHead(), other);
    EXPECT_EQ(sourcesOf(other)->GetHead(), outline);
    expectKnots(other, otherPoints);

    // The moved copy is appended behind the outline and is unselected like it, since the selection
    // was on the fill. The copy and the selected fill point to each other.
    CElement* copy = (CElement*)elements->GetTail();
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_EQ(copy->GetLayer(), outline->GetLayer());
    EXPECT_NEAR(copy->GetKnot(0).x, outlinePoints[0].x + 5, 1e-9);
    ASSERT_EQ(sourcesOf(copy)->GetCount(), 1);
    EXPECT_EQ(sourcesOf(copy)->GetHead(), chosen);
    EXPECT_EQ(sourcesOf(chosen)->GetHead(), copy);
    // The fill is generated anew on the copy, and its needle points need not shift by exactly 5,
    // hence the tolerance of half a millimetre.
    EXPECT_NEAR(chosen->ComputeBoundingBox()->left, chosenLeft + 5, 0.5) << "generated on the moved copy";
}

TEST_F(Transforms, TransformedCopiesReplaceTheirOutlines)
{
    design.square(5, 5, 5, false);
    CElement* outer = design.square(20, 20, 30, true);
    CElement* hole = design.square(30, 30, 5, false);
    CStitch_Fill_Fill* fill = design.fill({outer, hole}, true);
    CDudGl gl;
    // Halving about (35, 35) moves the outer corner at 20 to 35 - 15 / 2 = 27.5 and the one at 50
    // to 42.5. The hole is not selected, but it is transformed with the fill that uses it.
    gl.ScaleAbout(0.5, 0.5, design.at(35, 35));

    ASSERT_EQ(transform(gl, 0), 1);
    EXPECT_FALSE(design.canUndo()) << "the creator records the undo step";
    CDudList* elements = doc->GetEleList();
    ASSERT_EQ(elements->GetCount(), 3);
    CElement* outerCopy = design.elementAt(1);
    CElement* holeCopy = design.elementAt(2);
    EXPECT_TRUE(outerCopy->IsSelected());
    EXPECT_FALSE(holeCopy->IsSelected());
    CPointD corner = design.at(27.5, 27.5);
    EXPECT_NEAR(outerCopy->GetKnot(0).x, corner.x, 1e-9);
    EXPECT_NEAR(outerCopy->GetKnot(0).y, corner.y, 1e-9);
    // The fill must list the outer copy before the hole copy, as it listed their outlines, and
    // each copy must point back to it.
    ASSERT_EQ(sourcesOf(fill)->GetCount(), 2);
    EXPECT_EQ(sourcesOf(fill)->GetHead(), outerCopy);
    EXPECT_EQ(sourcesOf(fill)->GetTail(), holeCopy);
    EXPECT_EQ(sourcesOf(outerCopy)->GetHead(), fill);
    EXPECT_EQ(sourcesOf(holeCopy)->GetHead(), fill);
    CRectD* box = fill->ComputeBoundingBox();
    EXPECT_GE(box->left, corner.x - 0.5);
    EXPECT_LE(box->right, design.at(42.5, 0).x + 0.5);
}

TEST_F(Transforms, StitchObjectsWithoutSourcesTakeTheMatrixAndJoinTheFrameTest)
{
    CStitch* s = design.loose(20, 20, 10, 4, true);
    std::vector<CPointD> before = knotsOf(s);
    CDudGl out;
    // A shift by the whole frame width puts every needle point beyond the right edge. This refused
    // case comes first, so the points must be unchanged for the accepted shift by (3, 4) to be
    // measured from them.
    out.TranslateXY(design.frame().Width(), 0);
    EXPECT_EQ(transform(out), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_FALSE(design.canUndo());
    expectKnots(s, before);

    CDudGl gl;
    gl.TranslateXY(3, 4);
    ASSERT_EQ(transform(gl), 1);
    EXPECT_TRUE(design.canUndo());
    EXPECT_NEAR(s->GetKnot(0).x, before[0].x + 3, 1e-9);
    EXPECT_NEAR(s->GetKnot(0).y, before[0].y + 4, 1e-9);
}

TEST_F(Transforms, NothingToTransform)
{
    CDudGl gl;
    EXPECT_EQ(transform(gl), -1) << "no stitch-object list";
    CElement* outline = design.square(20, 20, 20, false);
    design.fill({outline}, false);
    EXPECT_EQ(transform(gl), -1) << "nothing selected";
    // This command gets no matrix. The fill is selected before Apply, so that the missing matrix
    // is the sole reason left for the -1.
    CCmd3Transform noMatrix(view);
    ((CElement*)doc->GetStiList()->GetHead())->SetSelected(TRUE);
    EXPECT_EQ(noMatrix.Apply(1), -1);
    EXPECT_FALSE(design.canUndo());
    EXPECT_TRUE(beeps.empty());
}

// The refusal of a matrix that moves the copies out of the frame, read in the program's status bar.
class TransformInMainFrame : public ProgramFramesTest
{
};

TEST_F(TransformInMainFrame, CopiesLeavingTheFrameShowThePrompt)
{
    ASSERT_NE(frame, nullptr);
    CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    pumpMessages();
    CZuvoView* view = doc->GetFirstView();
    beeps.clear();
    // The recorder is installed after the last check that can end this test early, so it is sure
    // to be taken out again at the end; the fixture used here is not the one that restores it.
    AppBeepListener previous = appSetBeepListener(recordBeep);
    DesignBuilder design{doc};
    CElement* outline = design.square(20, 20, 20, false);
    CStitch_Fill_Fill* fill = design.fill({outline}, true);
    std::vector<CPointD> points = knotsOf(fill);

    CDudGl gl;
    // The outline reaches from y = 20 to y = 40, so the shift takes its copy to -10 to 10, partly
    // below the frame.
    gl.TranslateXY(0, -30);
    CCmd3Transform* cmd = new CCmd3Transform(view);
    cmd->matrix = &gl;
    EXPECT_EQ(cmd->Apply(1), -1);
    delete cmd;
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    char text[256] = {};
    // The expected prompt is loaded from the program's resources, which keeps the test independent
    // of its wording. It is compared after the command is deleted, so the text has to outlast the
    // command.
    LoadStringA(AfxGetResourceHandle(), 16691, text, sizeof text);
    EXPECT_EQ(std::string((LPCSTR)frame->m_wndStatusBar.GetPaneText(0)), text);
    EXPECT_EQ(doc->GetEleList()->GetHead(), outline);
    EXPECT_EQ(sourcesOf(fill)->GetHead(), outline);
    expectKnots(fill, points);
    EXPECT_FALSE(design.canUndo());
    appSetBeepListener(previous);
    view->DeleteCommands(7);
}

// A source outline that is not in the element list keeps its stitch object: the copy made for it
// is dropped and nothing points to it afterwards.
TEST_F(Transforms, ASourceOutsideTheElementListKeepsItsStitchObject)
{
    // The outline is linked to the fill by hand and is never passed to AddElement, so the command
    // meets a source that it cannot find in the element list.
    CElement* stray = new CPlygon(new CPointD[3]{design.at(20, 20), design.at(40, 20), design.at(20, 30)}, 3);
    stray->SetLayer(doc->GetCurrentLayer());
    CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
    CDudList* sources = new CDudList;
    sources->AddTail(stray);
    fill->SetAttachedList(sources);
    stray->AttachObject(fill);
    fill->Entry().SetPoint(design.at(20, 20));
    fill->Exit().SetPoint(design.at(40, 20));
    ASSERT_TRUE(fill->Generate());
    design.stitch(fill, true);

    // The command still reports success. The fill and its source must point to each other as
    // before, and the copy must not turn up in the element list.
    ASSERT_EQ(reflect(0), 1);
    ASSERT_EQ(sourcesOf(fill)->GetCount(), 1);
    EXPECT_EQ(sourcesOf(fill)->GetHead(), stray);
    ASSERT_NE(sourcesOf(stray), nullptr);
    EXPECT_EQ(sourcesOf(stray)->GetHead(), fill);
    EXPECT_TRUE(doc->GetEleList() == NULL || doc->GetEleList()->IsEmpty());
    // Clearing deletes the fill together with its links but does not reach the stray outline,
    // which is in no document list. The test deletes it itself, after the fill is gone.
    design.clear();
    delete stray;
}
