// The image edge tracing command on a design with a small background image: a click traces the
// colour under it into outlines with the count in the prompt, in one undo step, in the current
// colour and layer; clicks outside and a missing image; the outline each kind of traced contour
// becomes and where its points land; and tool ID_TOOL_TRACE_EDGES that starts it.
#include "Zuvo/res/toolids.h"
#include "commands/cmdtrace.h"
#include "commands/tests/backimage_fixture.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/records/path.h"
#include "platform/win32/appmessages.h"

#include <algorithm>

namespace
{
// Compares the class itself, so an object of a derived class does not pass for its base as it
// would with IsKindOf. Null answers false.
bool isExactly(CObject* object, CRuntimeClass* cls)
{
    return object != NULL && object->GetRuntimeClass() == cls;
}
} // namespace

// The image: background 0, one block of colour 5 (columns 4-11, rows 2-7) and two blocks of colour
// 6 (columns 20-25, rows 3-8 and columns 30-35, rows 10-15), placed whole at design-area pixel
// (10, 30): the image covers x 10-50 mm and y 50-70 mm.
class TraceImageEdges : public BackImageTest
{
protected:
    void SetUp() override
    {
        BackImageTest::SetUp();
        std::vector<uint8_t> pixels(kWidth * kHeight, 0);
        // Both ends are included: columns 4 to 11 and rows 2 to 7 make a block of 8 by 6 pixels.
        // Pixels are stored row by row from the top.
        auto block = [&](int x0, int x1, int y0, int y1, uint8_t value) {
            for (int y = y0; y <= y1; y++)
                for (int x = x0; x <= x1; x++)
                    pixels[y * kWidth + x] = value;
        };
        block(4, 11, 2, 7, 5);
        block(20, 25, 3, 8, 6);
        block(30, 35, 10, 15, 6);
        setImage(pixels, 0, 0, 40, 20, 10, 30, 40, 20);
        // Colour 3 does not occur in the image, so an outline that has it took it from the view
        // and not from the traced pixels. Layer 4 is checked the same way.
        view->SetCurrentColorIndex(3);
        doc->SetCurrentLayer(4);
    }
    // Answers null when the message leaves another command current. When a tracing command is
    // already current, that same one is returned.
    CCmd3TraceImageEdge* start()
    {
        view->SendMessage(kMsgToolCommand, 0, ID_TOOL_TRACE_EDGES);
        return DYNAMIC_DOWNCAST(CCmd3TraceImageEdge, view->GetCurrentCmd());
    }
    // The document may have no element list yet, which counts as zero.
    int elementCount() { return doc->GetEleList() != NULL ? (int)doc->GetEleList()->GetCount() : 0; }
};

TEST_F(TraceImageEdges, AClickTracesTheColourUnderItInOneUndoStep)
{
    // The image starts at pixel (10, 30). Point (15, 33) is thus column 5, row 3, in the block of
    // colour 5. Point (31, 34) is column 21, row 4, in the first block of colour 6; the second
    // block does not touch it but is traced too, hence two objects.
    const struct {
        const char* name;
        CPointD point;
        int count;
        const char* message;
    } cases[] = {
        {"one region", pixelCentre(15, 33), 1, "Auto tracing completed, 1 object found"},
        {"two regions of one colour", pixelCentre(31, 34), 2, "Auto tracing completed, 2 objects found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undo deletes the view's commands: each case starts the tool again.
        CCmd3TraceImageEdge* cmd = start();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(view->GetViewMode(), 1);
        EXPECT_EQ(view->GetViewFlags(), 10);
        ASSERT_EQ(elementCount(), 0);
        // The command answers 1 when it traced something and -1 when the click was refused.
        EXPECT_EQ(cmd->OnLButtonDown(0, c.point), 1);
        EXPECT_EQ(status(), c.message);
        ASSERT_EQ(elementCount(), c.count);
        for (int i = 0; i < c.count; i++) {
            CElement* e = (CElement*)doc->GetEleList()->GetAtIndex(i);
            EXPECT_TRUE(isExactly(e, RUNTIME_CLASS(CPlygon))) << "a closed contour of straight runs";
            EXPECT_EQ(e->GetColor(), 3u);
            EXPECT_EQ(e->GetLayer(), 4);
        }
        EXPECT_EQ(view->GetCurrentCmd(), cmd) << "the command stays for the next click";
        EXPECT_TRUE(doc->Undo());
        EXPECT_EQ(elementCount(), 0) << "the outlines of one click are one undo step";
        // A second undo finds nothing, so the click recorded no further step.
        EXPECT_FALSE(doc->Undo());
    }

    // The block of colour 5 lies at x 14-22 mm, y 62-68 mm.
    CCmd3TraceImageEdge* cmd = start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->OnLButtonDown(0, pixelCentre(15, 33)), 1);
    ASSERT_EQ(elementCount(), 1);
    CElement* e = (CElement*)doc->GetEleList()->GetHead();
    CRectD* box = e->GetBoundingBox();
    ASSERT_NE(box, nullptr);
    // Columns 4 to 11 span x = 14 to 22, and their pixel centres 14.5 to 21.5. The tolerance of
    // 0.6 accepts a contour along either. Taking min and max makes the check independent of which
    // way round the box is stored.
    EXPECT_NEAR(std::min(box->left, box->right), 14.5, 0.6);
    EXPECT_NEAR(std::max(box->left, box->right), 21.5, 0.6);
    EXPECT_NEAR(std::min(box->top, box->bottom), 62.5, 0.6);
    EXPECT_NEAR(std::max(box->top, box->bottom), 67.5, 0.6);
}

TEST_F(TraceImageEdges, ClicksOffTheImageTraceNothing)
{
    CCmd3TraceImageEdge* cmd = start();
    ASSERT_NE(cmd, nullptr);
    // The image takes up columns 10 to 49 and rows 30 to 49, so the points lie left of it, above,
    // right and below. The last is far beyond the range of an int and has to be refused as well.
    for (CPointD p : {pixelCentre(7, 35), pixelCentre(20, 28), pixelCentre(51, 35), pixelCentre(20, 51),
                      CPointD(-1e15, 60)}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(cmd->OnLButtonDown(0, p), -1);
    }
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(doc->Undo());
}

TEST_F(TraceImageEdges, WithoutAnImageThatShowsThePromptBeepsAndTracesNothing)
{
    const struct {
        const char* name;
        // Damages one property of an otherwise complete image, so each case tests a single
        // condition.
        void (*spoil)(DesignData* d);
    } cases[] = {
        {"no image", [](DesignData* d) { dsgSetBackImage(d, 0, 0, 0, 0, NULL); }},
        {"a resolution of 0", [](DesignData* d) { d->backResolutionY = 0; }},
        {"a target width of 0", [](DesignData* d) { d->placement.targetWidth = 0; }},
        {"a source height of 0", [](DesignData* d) { d->placement.sourceHeight = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is examined when the command starts, and pressing the tool again would keep
        // the current command. The old one has to go before the next case.
        view->DeleteCommands(7);
        beeps.clear();
        frame->m_wndStatusBar.SetPaneText(0, "");
        // The whole image has value 5, so the click below falls on a coloured pixel and is refused
        // because of the damage alone.
        setImage(std::vector<uint8_t>(kWidth * kHeight, 5), 0, 0, 40, 20, 10, 30, 40, 20);
        c.spoil(design());
        CCmd3TraceImageEdge* cmd = start();
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(beeps, std::vector<UINT>{(UINT)MB_ICONQUESTION});
        EXPECT_EQ(status(), stringOf(18113));
        // The command still becomes current but holds no pixels, and clicks are then answered with
        // -1.
        EXPECT_EQ(cmd->pixels, nullptr);
        EXPECT_EQ(cmd->OnLButtonDown(0, pixelCentre(15, 33)), -1);
        EXPECT_EQ(elementCount(), 0);
    }
}

TEST_F(TraceImageEdges, ToolStartsTheCommandOnceAndItTracesWhereTheViewIsClicked)
{
    CCmd3TraceImageEdge* cmd = start();
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->pixels, nullptr);
    EXPECT_EQ(start(), cmd) << "pressing the tool again keeps the current command";
    EXPECT_FLOAT_EQ(cmd->imageLeft, 10);
    // Rows run downwards and y upwards: the image's 20 rows from 30 on cover y = 70 down to 50, so
    // its bottom is at 50.
    EXPECT_FLOAT_EQ(cmd->imageBottom, 50);
    EXPECT_FLOAT_EQ(cmd->imageWidth, 40);
    EXPECT_FLOAT_EQ(cmd->imageHeight, 20);

    // A click in the view reaches the command.
    CPoint at = view->GetMapping()->DesignToClient(pixelCentre(16, 34));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(status(), "Auto tracing completed, 1 object found");
}

TEST_F(TraceImageEdges, EachKindOfContourBecomesItsOutline)
{
    // The expected class of a member and whether its kind has bit 0x0004. In the cases below,
    // points of kind 2 give a curve with the bit and points of kind 1 a curve without it.
    struct Piece {
        CRuntimeClass* cls;
        bool throughKnots;
    };
    // Types 1005 and 1007 give open outlines, 1006 and 1008 closed ones. A run of equal point
    // kinds becomes one piece, so {0, 0, 2, 2} splits into a line and a curve held by a compound,
    // while a single run needs no compound.
    const struct {
        const char* name;
        int type;
        std::vector<uint8_t> kinds;
        int result;
        CRuntimeClass* cls;
        std::vector<Piece> pieces;
    } cases[] = {
        {"an open polyline", 1005, {0, 0, 0, 0}, 0, RUNTIME_CLASS(CPly), {}},
        {"a closed polyline", 1006, {0, 0, 0, 0}, 0, RUNTIME_CLASS(CPlygon), {}},
        {"an open line run", 1007, {0, 0, 0, 0}, 0, RUNTIME_CLASS(CPly), {}},
        {"an open curve run", 1007, {2, 2, 2, 2}, 0, RUNTIME_CLASS(CCurve), {}},
        {"a closed line run", 1008, {0, 0, 0, 0}, 0, RUNTIME_CLASS(CPlygon), {}},
        {"a closed curve run", 1008, {1, 1, 1, 1}, 0, RUNTIME_CLASS(CClsCurve), {}},
        {"a closed line and curve run",
         1008,
         {0, 0, 2, 2},
         0,
         RUNTIME_CLASS(CClsCompound),
         {{RUNTIME_CLASS(CPly), false}, {RUNTIME_CLASS(CCurve), true}}},
        {"an open line and curve run",
         1007,
         {0, 0, 1, 1},
         0,
         RUNTIME_CLASS(CCompound),
         {{RUNTIME_CLASS(CPly), false}, {RUNTIME_CLASS(CCurve), false}}},
        {"runs of kinds that make no piece", 1008, {7, 7, 9, 9}, -1, NULL, {}},
        {"a path of another type", 1004, {0, 0, 0, 0}, -1, NULL, {}},
    };
    CCmd3TraceImageEdge* cmd = start();
    ASSERT_NE(cmd, nullptr);
    // A square of 10 x 5 mm from the image's top-left corner, in 0.01 mm downwards.
    const float xs[4] = {0, 1000, 1000, 0}, ys[4] = {0, 0, 500, 500};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathPoint points[4];
        for (int i = 0; i < 4; i++)
            points[i] = PathPoint{xs[i], ys[i], c.kinds[i], 0};
        Path* path = pathFromPoints(points, 4, c.type, 0);
        ASSERT_NE(path, nullptr);
        CDudList list;
        EXPECT_EQ(cmd->MakeTracedElement(&list, path), c.result);
        // The path is freed before the element is looked at, so the element must not refer to its
        // points.
        pathFree(path);
        if (c.result != 0) {
            // A refused path must leave nothing behind in the list, so there is nothing to delete
            // before the next case.
            EXPECT_TRUE(list.IsEmpty());
            continue;
        }
        ASSERT_EQ(list.GetCount(), 1);
        CElement* e = (CElement*)list.GetHead();
        EXPECT_TRUE(isExactly(e, c.cls)) << e->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(e->GetColor(), 3u);
        EXPECT_EQ(e->GetLayer(), 4);
        EXPECT_EQ(e->GetAttachedList(), nullptr);
        if (!c.pieces.empty()) {
            // The cast to a group holds because the cases that list pieces are those expecting a
            // compound, and the class was checked above.
            CDudList* members = ((CEleGroup*)e)->GetMemberList();
            ASSERT_NE(members, nullptr);
            ASSERT_EQ(members->GetCount(), (INT_PTR)c.pieces.size());
            for (size_t i = 0; i < c.pieces.size(); i++) {
                CElement* piece = (CElement*)members->GetAtIndex((int)i);
                EXPECT_TRUE(isExactly(piece, c.pieces[i].cls)) << i;
                EXPECT_EQ((piece->GetKind() & 0x0004) != 0, c.pieces[i].throughKnots) << i;
            }
        }
        // The image's top-left corner (0, 0) lands at (left, bottom + height) = (10, 70).
        if (c.cls == RUNTIME_CLASS(CPly) || c.cls == RUNTIME_CLASS(CPlygon)) {
            CPointD first = ((CPly*)e)->GetKnot(0);
            EXPECT_DOUBLE_EQ(first.x, 10);
            EXPECT_DOUBLE_EQ(first.y, 70);
            // The third point (1000, 500) is 10 mm right and 5 mm down from that corner: x = 10 +
            // 10 = 20 and y = 70 - 5 = 65.
            CPointD third = ((CPly*)e)->GetKnot(2);
            EXPECT_DOUBLE_EQ(third.x, 20);
            EXPECT_DOUBLE_EQ(third.y, 65);
        }
        // The elements were put in a local list and not in the document, so they are deleted here.
        list.DeleteAll();
    }
    CDudList list;
    // Has room for four points but holds none. Its type is one that succeeds above, so the refusal
    // comes from the missing points.
    Path* empty = pathNew(4);
    empty->type = 1005;
    EXPECT_EQ(cmd->MakeTracedElement(&list, empty), -1) << "a contour without points";
    pathFree(empty);
}
