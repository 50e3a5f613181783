// Transforming the selection at document level: the preview copies and their pairing table, the
// check of fill regions with the copies in place, and the apply step that re-attaches stitch
// objects to the copies, keeps or regenerates their points, turns stitch angles and keeps entry
// and exit points inside the design.
#include "Zuvo/docview/zuvodoc.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/dudgl.h"
#include "lettering/fontfill.h"
#include "lettering/tests/lettering_fixture.h"
#include "stitches/fill.h"
#include "stitches/radial.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
typedef CZuvoDoc::TransformPair TransformPair;

const double kPi = 3.14159265358979;

// Holds the state for one run of the command: the document, the preview group and the pairing
// table. `begin` fills the last two, `apply` uses them, and either `commit` or `dropPreview` ends
// the run. `TearDown` drops a leftover preview before the document goes, because fixture members
// are destroyed only after `TearDown`.
struct DocOps : LetteringTest {
    std::unique_ptr<CZuvoDoc> doc;
    // Filled by `CopySelectionForTransform` and released with `free`, so it must not be passed to
    // `delete`. A pair holds the original element, its copy and the `shared` mark.
    TransformPair* table = NULL;
    int count = 0;
    CEleGroup* preview = NULL;

    // Table-driven tests also call this by hand for each case to get a fresh document. The pairs
    // point at elements of the old document, so each case has to end its preview before the next
    // call.
    void SetUp() override
    {
        doc.reset(CZuvoDoc::CreateDetached());
        doc->SetTitle("Design1");
        ASSERT_TRUE(doc->OnNewDocument());
    }
    void TearDown() override { dropPreview(); }

    CElement* addOutline(CElement* e, bool selected)
    {
        e->SetSelectable(TRUE);
        e->SetSelected(selected);
        doc->AddElement(e);
        return e;
    }
    // A tatami fill made from the outlines, generated, in the stitch-object list.
    CStitch_Fill_Fill* addFill(std::vector<CElement*> sources, bool selected, CPointD entry, CPointD exit)
    {
        CStitch_Fill_Fill* f = new CStitch_Fill_Fill;
        CDudList* list = new CDudList;
        // The link runs both ways: the fill lists its sources, and each source lists the fill. The
        // tests later check both directions, so a fill with only one of them would not be a valid
        // start.
        for (CElement* e : sources) {
            list->AddTail(e);
            e->AttachObject(f);
        }
        f->SetAttachedList(list);
        f->Entry().SetPoint(entry);
        f->Exit().SetPoint(exit);
        // Generation comes after the sources and both ends are set, since it works from them. The
        // check for more than three points matters later: a fill that has exactly three can then
        // only be carrying points set by hand.
        EXPECT_TRUE(f->Generate());
        EXPECT_GT(f->CPly::GetKnotCount(), 3);
        addStitch(f, selected);
        return f;
    }
    void addStitch(CStitch* s, bool selected)
    {
        s->SetSelectable(TRUE);
        s->SetSelected(selected);
        doc->AddStitchObject(s);
    }

    // Overwrites `preview`, `table` and `count` without releasing them, so an earlier preview has
    // to be dropped or committed first. With `deep` set, arcs are copied as polylines; with 0 they
    // stay arcs.
    void begin(int deep = 0)
    {
        preview = CZuvoDoc::CopySelectionForTransform(doc.get(), &table, &count, deep);
    }
    // The command's part: the preview takes the transform, then the document.
    int apply(CDudGl& gl, int kind, float value = 0)
    {
        preview->ApplyGl(&gl, NULL);
        return CZuvoDoc::ApplyTransformToDocument(doc.get(), preview, &gl, table, count, kind, value);
    }
    // Gives null for an element without a pair, such as an unselected hole whose fill is not
    // selected either.
    CElement* copyOf(CElement* e)
    {
        for (int i = 0; i < count; i++)
            if (table[i].element == e)
                return table[i].copy;
        return NULL;
    }
    // The rest of the command after the apply step: each copy takes its element's place (or joins
    // the list when the element stays for other stitch objects), the stand-ins go.
    void commit()
    {
        CDudList* elements = doc->GetEleList();
        for (int i = 0; i < count; i++) {
            TransformPair& p = table[i];
            // The original still serves a stitch object that was not selected, so it stays in the
            // list and the copy is added next to it.
            if (p.shared) {
                doc->AddElement(p.copy);
                continue;
            }
            // A failed assertion here only leaves `commit`, not the calling test, and the preview
            // is then released by `TearDown`.
            POSITION pos = elements->FindPos(p.element);
            ASSERT_NE(pos, nullptr);
            // Replacing at the same position keeps the element's place in the list order. The
            // original is then in no list any more, so it has to be deleted here.
            elements->ReplaceAtPos(pos, p.copy);
            p.element->DeleteAttachedList();
            delete p.element;
        }
        CDudList* members = preview->GetMemberList();
        while (members->GetCount() > count)
            delete (CElement*)members->RemoveTail();
        // The copies now belong to the document. The group must let go of them before
        // `dropPreview` deletes it, or the document would be left with dangling pointers.
        preview->RemoveAllMembers();
        dropPreview();
    }
    // Can run twice in a row, as it does when a test drops its preview and `TearDown` follows:
    // `delete` and `free` ignore null, and the fields are reset each time.
    void dropPreview()
    {
        delete preview;
        preview = NULL;
        free(table);
        table = NULL;
        count = 0;
    }
};

// The same list has two readings: for a stitch object it holds the outlines it is made from, for
// an outline the stitch objects made from it. The qualified call takes the version of `CElement`
// itself, whatever a derived class does. It is null when nothing is attached.
CDudList* sourcesOf(CElement* e)
{
    return e->CElement::GetAttachedList();
}

// n needle points zigzagging between y = 0 and y = 1, 0.1 mm apart in x.
CStitch* zigzag(int n)
{
    CPointD* k = new CPointD[n];
    for (int i = 0; i < n; i++)
        k[i] = CPointD(0.1 * i, i % 2);
    // The array is handed over with the call and is not deleted here.
    CStitch* s = new CStitch;
    s->SetKnots(n, k);
    return s;
}

TEST_F(DocOps, StitchObjectsWithoutSourcesArePreviewedAsCopiesOrBoxes)
{
    // The two cases sit on either side of the limit: 299 points are still copied as a stitch, 300
    // are shown as a dashed box with four corners.
    struct Case {
        int points;
        bool box;
    } cases[] = {{299, false}, {300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        CStitch* s = zigzag(c.points);
        addStitch(s, true);
        begin();
        ASSERT_NE(preview, nullptr);
        // Pairs exist only for outlines. A stitch object without sources adds a member to the
        // preview but no entry to the table, which then stays null.
        EXPECT_EQ(count, 0);
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(preview->GetColor(), 247u);
        EXPECT_TRUE(preview->GetFlags() & 0x0100);
        EXPECT_FALSE(preview->IsSelected());
        ASSERT_EQ(preview->GetMemberCount(), 1);
        CElement* stand = preview->GetFirstMember();
        EXPECT_EQ(stand->GetColor(), 247u);
        EXPECT_FALSE(stand->IsSelected());
        if (c.box) {
            CPlygon* p = DYNAMIC_DOWNCAST(CPlygon, stand);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetPenStyle(), PS_DASH);
            ASSERT_EQ(p->GetKnotCount(), 4);
            expectPoint(p->GetKnot(0), 0, 0);
            // Knot 2 is the corner opposite knot 0. The last of the 300 points has x = 0.1 * 299 =
            // 29.9, and y reaches 1, so the box fits the points exactly.
            expectPoint(p->GetKnot(2), 29.9, 1, 1e-9);
        } else {
            ASSERT_TRUE(stand->IsKindOf(RUNTIME_CLASS(CStitch)));
            EXPECT_EQ(stand->GetKnotCount(), 299);
        }
        dropPreview();
        // The stitch object is selected, so leaving it in the document would add a second member
        // to the preview of the next case.
        doc->RemoveStitchObject(s);
        delete s;
    }
}

TEST_F(DocOps, ASharedOutlineIsCopiedOnce)
{
    // The outline itself is not selected; it gets into the preview only through the two selected
    // fills made from it. Both lead to the same outline, yet there must be one pair, or the fills
    // would end up on different copies.
    CElement* outline = addOutline(square(20, 20, 30), false);
    addFill({outline}, true, CPointD(20, 20), CPointD(50, 50));
    addFill({outline}, true, CPointD(50, 20), CPointD(20, 50));
    begin();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0].element, outline);
    // Both fills that use the outline are selected, so nothing holds the original back and its
    // copy may replace it.
    EXPECT_EQ(table[0].shared, 0);
    EXPECT_EQ(preview->GetFirstMember(), table[0].copy);
    // A copy has no stitch objects until the apply step, and the original keeps both of its own,
    // so dropping the preview leaves the document as it was.
    EXPECT_EQ(sourcesOf(table[0].copy), nullptr);
    EXPECT_FALSE(table[0].copy->IsSelected());
    EXPECT_EQ(sourcesOf(outline)->GetCount(), 2);
    dropPreview();

    // A third fill made from it that is not selected keeps the outline in place.
    addFill({outline}, false, CPointD(20, 20), CPointD(50, 50));
    // There is still one pair, but it is now marked shared, which makes `commit` add the copy
    // instead of replacing the outline.
    begin();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0].shared, 1);
}

TEST_F(DocOps, DeepCopiesTurnArcsIntoPolylinesAndGroupsIntoCompounds)
{
    auto arc = [] { return new CArc(CPointD(0, 0), CPointD(5, 5), CPointD(10, 0)); };
    auto closedOutline = [&] {
        CDudList* pieces = new CDudList;
        pieces->AddTail(arc());
        // The straight piece runs from the arc's end at (10, 0) back to its start at (0, 0), which
        // closes the outline.
        pieces->AddTail(new CPly(CPointD(10, 0), CPointD(0, 0)));
        return new CClsCompound(pieces);
    };
    auto openGroup = [&] {
        CEleGroup* g = new CEleGroup;
        g->AddMember(arc());
        return g;
    };
    struct Case {
        const char* what;
        CElement* element;
        CRuntimeClass* copyClass; // null: no copy
    } cases[] = {
        {"arc", arc(), RUNTIME_CLASS(CPly)},
        {"closed compound", closedOutline(), RUNTIME_CLASS(CClsCompound)},
        {"open group", openGroup(), RUNTIME_CLASS(CCompound)},
        {"empty group", new CEleGroup, NULL},
        {"lettering", typedRow("A", twoPieceGlyph), RUNTIME_CLASS(CEleRow)},
        {"polygon", square(), RUNTIME_CLASS(CPlygon)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.element->SetSelectable(TRUE);
        c.element->SetSelected(TRUE);
        // The copy outlives the element it was made from, which is deleted at the end of the loop
        // body, so the two must not share anything they own.
        std::unique_ptr<CElement> copy(CZuvoDoc::CopyElementForTransform(c.element));
        if (c.copyClass == NULL) {
            EXPECT_EQ(copy, nullptr);
        } else {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetRuntimeClass(), c.copyClass);
            if (CEleGroup* g = DYNAMIC_DOWNCAST(CEleGroup, copy.get()))
                if (!copy->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
                    for (POSITION pos = g->GetMemberList()->GetHeadPosition(); pos != NULL;) {
                        CElement* m = (CElement*)g->GetMemberList()->GetNext(pos);
                        EXPECT_FALSE(m->IsKindOf(RUNTIME_CLASS(CArc)));
                        EXPECT_FALSE(m->IsSelected());
                    }
        }
        delete c.element;
    }

    // The preview uses the plain clone without the deep flag.
    addOutline(arc(), true);
    begin(0);
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(table[0].copy->IsKindOf(RUNTIME_CLASS(CArc)));
    // The second `begin` would overwrite the pointers, so the first preview has to go before it.
    dropPreview();
    begin(1);
    ASSERT_EQ(count, 1);
    EXPECT_FALSE(table[0].copy->IsKindOf(RUNTIME_CLASS(CArc)));
}

TEST_F(DocOps, RegionsAreCheckedWithTheCopiesInPlace)
{
    // The outer square spans 20 to 60 and the hole 35 to 45 in x. A hole moved by 50 lies at 85 to
    // 95, outside the fill, so the region is invalid; moved by 3 it lies at 38 to 48 and is fine.
    // An outer square moved by 100 starts at 120 and leaves the hole behind, while a move by 2
    // gives 22 to 62, still around it.
    struct Case {
        const char* what;
        // In the last two cases neither the fill nor the hole is selected, so the hole has no
        // copy. The check then has to combine the copy of the outer square with the original hole.
        bool fillSelected, holeSelected;
        bool moveOuter; // else the hole's copy moves
        double dx;
        int valid;
    } cases[] = {
        {"nothing moved", true, true, false, 0, 1},
        {"hole moved out of a selected fill", true, true, false, 50, 0},
        {"hole moved inside", true, true, false, 3, 1},
        {"outer moved away from an unselected hole", false, false, true, 100, 0},
        {"outer moved a little", false, false, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CElement* outer = addOutline(square(20, 20, 40), true);
        CElement* hole = addOutline(square(35, 35, 10), c.holeSelected);
        addFill({outer, hole}, c.fillSelected, CPointD(20, 20), CPointD(60, 60));
        begin();
        ASSERT_NE(preview, nullptr);
        CDudGl gl;
        gl.TranslateXY(c.dx, 0);
        // Only the copy is moved. The document still holds the valid originals, so a result of 0
        // shows that the check really looks at the copies.
        CElement* moved = copyOf(c.moveOuter ? outer : hole);
        ASSERT_NE(moved, nullptr);
        moved->ApplyGl(&gl, NULL);
        EXPECT_EQ(CZuvoDoc::CheckTransformedRegions(doc.get(), preview, table, count), c.valid);
        // Nothing of the document changed.
        EXPECT_EQ(sourcesOf(hole)->GetCount(), 1);
        dropPreview();
    }
}

TEST_F(DocOps, WrongArgumentsChangeNothing)
{
    // A plain `CDocument`, not a `CZuvoDoc`, so the functions have to check the type of the
    // document they are given.
    CDocument other;
    CElement* outline = addOutline(square(20, 20, 10), true);
    count = 5;
    EXPECT_EQ(CZuvoDoc::CopySelectionForTransform(&other, &table, &count, 0), nullptr);
    EXPECT_EQ(CZuvoDoc::CopySelectionForTransform(doc.get(), NULL, &count, 0), nullptr);
    outline->SetSelected(FALSE);
    // With nothing selected, `begin` must replace this pointer by null. Were it left in place,
    // `dropPreview` would pass the address of a fixture member to `free`.
    table = (TransformPair*)&count;
    begin();
    EXPECT_EQ(preview, nullptr);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(count, 0);

    outline->SetSelected(TRUE);
    begin();
    ASSERT_NE(preview, nullptr);
    CEleGroup empty;
    CDudGl gl;
    // A refused call gives 0, the same value as an invalid region. The arguments refused here are
    // a foreign document, an element that is not a group, and a missing table.
    EXPECT_EQ(CZuvoDoc::CheckTransformedRegions(&other, preview, table, count), 0);
    EXPECT_EQ(CZuvoDoc::CheckTransformedRegions(doc.get(), outline, table, count), 0);
    EXPECT_EQ(CZuvoDoc::CheckTransformedRegions(doc.get(), preview, NULL, count), 0);
    // Without pairs there is no region to check, so the answer is 1, but only if the preview has
    // members: the empty group on the next line gives 0.
    EXPECT_EQ(CZuvoDoc::CheckTransformedRegions(doc.get(), preview, table, 0), 1);
    EXPECT_EQ(CZuvoDoc::CheckTransformedRegions(doc.get(), &empty, table, 0), 0);
    EXPECT_EQ(CZuvoDoc::ApplyTransformToDocument(doc.get(), preview, NULL, table, count, 2, 0), 0);
    EXPECT_EQ(CZuvoDoc::ApplyTransformToDocument(&other, preview, &gl, table, count, 2, 0), 0);
    EXPECT_EQ(CZuvoDoc::ApplyTransformToDocument(doc.get(), outline, &gl, table, count, 2, 0), 0);
}

TEST_F(DocOps, RotatingAFillTurnsItsStitchAngle)
{
    // The new angle is the sum brought into the range 0 to 359: 300 + 90 = 390 becomes 30, 270 +
    // 90 = 360 becomes 0, and 0 - 90 becomes 270.
    struct Case {
        int angle;
        double degrees;
        int expected;
    } cases[] = {{0, 90, 90}, {300, 90, 30}, {270, 90, 0}, {0, -90, 270}, {45, 0, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " + " << c.degrees);
        SetUp();
        CElement* outline = addOutline(square(30, 30, 40), true);
        CStitch_Fill_Fill* fill = addFill({outline}, true, CPointD(30, 30), CPointD(70, 70));
        fill->Angle = c.angle;
        begin();
        ASSERT_NE(preview, nullptr);
        CElement* copy = copyOf(outline);
        double radians = c.degrees * kPi / 180;
        CDudGl gl;
        // The centre of the turn is the centre of the square from 30 to 70, so quarter turns map
        // the outline onto itself and keep it inside the design.
        gl.RotateAboutPoint(radians, CPointD(50, 50));
        // The angle goes in twice: the matrix turns the geometry, while `value` is what the stitch
        // angle is turned by.
        ASSERT_EQ(apply(gl, CZuvoDoc::kTransformRotate, (float)radians), 1);
        EXPECT_EQ(fill->Angle, c.expected);
        EXPECT_EQ(fill->GetKind() & 0x8000, 0);
        EXPECT_GT(fill->CPly::GetKnotCount(), 3);
        ASSERT_EQ(sourcesOf(fill)->GetCount(), 1);
        // After the apply step the fill and the copy name each other, and the original outline has
        // no stitch object left.
        EXPECT_EQ(sourcesOf(fill)->GetHead(), copy);
        EXPECT_EQ(sourcesOf(copy)->GetHead(), fill);
        EXPECT_EQ(sourcesOf(outline), nullptr);
        // The entry is a corner of the square. A quarter turn takes it to another corner, still
        // inside the design, so the plain transformed point is expected.
        CPointD entry = gl.TransformPoint(CPointD(30, 30));
        expectPoint(fill->Entry().GetPoint(), entry.x, entry.y, 1e-9);
        commit();
    }
}

TEST_F(DocOps, StitchObjectsKeepTheirPointsOrAreGeneratedAgain)
{
    const CPointD marks[3] = {CPointD(22, 22), CPointD(40, 30), CPointD(58, 22)};
    // Points are kept for a move or a mirror when the whole object goes along, either because all
    // its sources are selected or because the fill itself is. A scale makes new points, since
    // stretched stitches would change their length and spacing. A source left behind also forces
    // new points, and then the entry stays where it was.
    struct Case {
        const char* what;
        int kind;
        bool fillSelected, holeSelected;
        bool keepsPoints, entryMoves;
    } cases[] = {
        {"move with every source", CZuvoDoc::kTransformMove, false, true, true, true},
        {"mirror with every source", CZuvoDoc::kTransformMirror, false, true, true, true},
        {"move with an unselected source", CZuvoDoc::kTransformMove, false, false, false, false},
        {"scale with every source", CZuvoDoc::kTransformScale, false, true, false, true},
        {"move of a selected fill", CZuvoDoc::kTransformMove, true, false, true, true},
        {"scale of a selected fill", CZuvoDoc::kTransformScale, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CElement* outer = addOutline(square(20, 20, 40), true);
        CElement* hole = addOutline(square(35, 35, 10), c.holeSelected);
        CStitch_Fill_Fill* fill = addFill({outer, hole}, c.fillSelected, CPointD(20, 20), CPointD(60, 60));
        // Points no generation makes, to tell kept points from new ones.
        fill->SetKnots(3, new CPointD[3]{marks[0], marks[1], marks[2]});
        begin();
        ASSERT_NE(preview, nullptr);
        CDudGl gl;
        // The geometry gets the same shift of 2 in each case, whatever the kind says. A difference
        // in the result therefore comes from `kind` and the selection, not from the matrix.
        gl.TranslateXY(2, 0);
        ASSERT_EQ(apply(gl, c.kind), 1);
        EXPECT_EQ(fill->GetKind() & 0x8000, 0);
        if (c.keepsPoints) {
            ASSERT_EQ(fill->CPly::GetKnotCount(), 3);
            for (int i = 0; i < 3; i++)
                expectPoint(fill->GetKnot(i), marks[i].x + 2, marks[i].y);
        } else {
            EXPECT_GT(fill->CPly::GetKnotCount(), 3);
        }
        expectPoint(fill->Entry().GetPoint(), c.entryMoves ? 22 : 20, 20);
        // The moved outlines hand their stitch object to their copies; one that stays keeps it.
        CDudList* sources = sourcesOf(fill);
        ASSERT_EQ(sources->GetCount(), 2);
        EXPECT_EQ(sources->GetHead(), copyOf(outer));
        EXPECT_EQ(sourcesOf(outer), nullptr);
        EXPECT_EQ(sourcesOf(copyOf(outer))->GetHead(), fill);
        // Selecting a fill draws its sources into the preview, so the hole is copied even when it
        // is not selected itself. Only with both unselected does the original hole stay among the
        // sources.
        bool holeMoves = c.holeSelected || c.fillSelected;
        EXPECT_EQ(sources->GetTail(), holeMoves ? copyOf(hole) : hole);
        if (!c.fillSelected) {
            EXPECT_TRUE(copyOf(outer)->IsSelected());
        }
        commit();
    }
}

// An object whose entry point was joined to where the object before it ended (or to the design
// start) is joined again after that one, or it itself, has been moved, turned or resized: its
// lead-in starts where the object before it now ends, not where that one used to be. An entry
// point placed elsewhere stays where it was.
TEST_F(DocOps, MovedObjectsAreJoinedAgainToTheirNeighbours)
{
    struct Case {
        const char* what;
        int kind;
        bool moveFirst; // else the second fill's outline moves
    } cases[] = {
        {"first moved", CZuvoDoc::kTransformMove, true},
        {"first turned", CZuvoDoc::kTransformRotate, true},
        {"first resized", CZuvoDoc::kTransformScale, true},
        {"second moved", CZuvoDoc::kTransformMove, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The first fill enters at the design start, so it counts as joined to it and has to be
        // joined again when its outline moves.
        CPointD start;
        doc->GetStartPoint(start);
        CElement* a = addOutline(square(10, 10, 20), c.moveFirst);
        CElement* b = addOutline(square(10, 60, 20), !c.moveFirst);
        CElement* d = addOutline(square(60, 60, 20), false);
        CStitch_Fill_Fill* first = addFill({a}, false, start, CPointD(30, 30));
        // This fill enters at (30, 30), exactly where the first one ends, which makes the two
        // joined. The third enters at (60, 60) while the second ends at (30, 80), so those two are
        // not. The order of adding decides which object comes before which.
        CStitch_Fill_Fill* second = addFill({b}, false, CPointD(30, 30), CPointD(30, 80));
        CStitch_Fill_Fill* third = addFill({d}, false, CPointD(60, 60), CPointD(80, 80));
        begin();
        ASSERT_NE(preview, nullptr);
        CDudGl gl;
        float value = 0;
        if (c.kind == CZuvoDoc::kTransformRotate) {
            value = (float)(kPi / 2);
            // The point (20, 20) is the centre of the first square, so the turn takes its exit to
            // another corner 20 away. The resize by 1.5 takes the exit from (30, 30) to (35, 35),
            // about 7 away.
            gl.RotateAboutPoint(value, CPointD(20, 20));
        } else if (c.kind == CZuvoDoc::kTransformScale) {
            gl.ScaleAbout(1.5, 1.5, CPointD(20, 20));
        } else {
            gl.TranslateXY(c.moveFirst ? 40 : 50, 0);
        }
        ASSERT_EQ(apply(gl, c.kind, value), 1);
        // The first object still leaves from the design start.
        expectPoint(first->Entry().GetPoint(), start.x, start.y);
        expectPoint(first->GetKnot(0), start.x, start.y, 1e-3);
        // The second comes from where the first now ends, in its first needle point too.
        CPointD end = first->Exit().GetPoint();
        // Guards the checks below: if the first fill's exit had stayed at (30, 30), the second
        // would match it without having been joined again. When the second one moves, the exit
        // rightly stays, and the second's entry must come back to it.
        if (c.moveFirst) {
            EXPECT_GT(std::hypot(end.x - 30, end.y - 30), 1.0);
        }
        expectPoint(second->Entry().GetPoint(), end.x, end.y);
        expectPoint(second->GetKnot(0), end.x, end.y, 1e-3);
        EXPECT_GT(second->CPly::GetKnotCount(), 3);
        // The third was never joined to the second.
        expectPoint(third->Entry().GetPoint(), 60, 60);
        commit();
    }
}

TEST_F(DocOps, EntryAndExitPointsStayInTheDesign)
{
    // The design spans 0 to 100 in both directions. A shift of 10 takes the entry from x = 95 to
    // 105, which is brought back to 100; a shift of -50 takes y from 40 to -10, which becomes 0.
    // The other coordinate is unchanged. One case keeps its points and one makes them again, so
    // both ways have to limit the ends.
    struct Case {
        const char* what;
        int kind;
        double dx, dy;
        CPointD entry;
    } cases[] = {
        {"kept points past the right edge", CZuvoDoc::kTransformMove, 10, 0, CPointD(100, 40)},
        {"regenerated past the right edge", CZuvoDoc::kTransformScale, 10, 0, CPointD(100, 40)},
        {"past the bottom", CZuvoDoc::kTransformMove, 0, -50, CPointD(95, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CElement* outline = addOutline(square(80, 40, 15), true);
        CStitch_Fill_Fill* fill = addFill({outline}, true, CPointD(95, 40), CPointD(80, 55));
        begin();
        CDudGl gl;
        gl.TranslateXY(c.dx, c.dy);
        ASSERT_EQ(apply(gl, c.kind), 1);
        expectPoint(fill->Entry().GetPoint(), c.entry.x, c.entry.y);
        CPointD exit = fill->Exit().GetPoint();
        EXPECT_TRUE(exit.x >= 0 && exit.x <= 100 && exit.y >= 0 && exit.y <= 100);
        commit();
    }
}

// An entry point that lies away from its object (where the needle came from) and that a move or a
// turn of the object carries out of the design comes onto the object's outline, inside the
// design: every needle point of the object stays in the design, and it still starts at its entry.
TEST_F(DocOps, AnEndCarriedOutOfTheDesignComesOntoItsObject)
{
    // The entry (50, 30) lies well away from the square at 10 to 25 by 70 to 85. The move by 70
    // would put it at x = 120, while the square itself ends at 95 and stays inside.
    struct Case {
        const char* what;
        int kind;
        bool fillSelected;
    } cases[] = {
        {"outline moved, its points kept", CZuvoDoc::kTransformMove, false},
        {"outline and fill moved", CZuvoDoc::kTransformMove, true},
        {"outline turned, generated again", CZuvoDoc::kTransformRotate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CElement* outline = addOutline(square(10, 70, 15), true);
        CStitch_Fill_Fill* fill = addFill({outline}, c.fillSelected, CPointD(50, 30), CPointD(25, 85));
        begin();
        ASSERT_NE(preview, nullptr);
        CDudGl gl;
        float value = 0;
        if (c.kind == CZuvoDoc::kTransformRotate) {
            value = (float)(kPi / 2);
            // The turn is about the square's own centre, so the outline stays in place. The entry,
            // 32.5 to the right of the centre and 47.5 below it in y, would leave the design in
            // either direction of turn.
            gl.RotateAboutPoint(value, CPointD(17.5, 77.5));
        } else {
            gl.TranslateXY(70, 0);
        }
        ASSERT_EQ(apply(gl, c.kind, value), 1);
        // Read after the apply step, so this is the copy at its new place and not the original
        // outline.
        CElement* moved = (CElement*)sourcesOf(fill)->GetHead();
        const CPointD entry = fill->Entry().GetPoint();
        // The distance starts below zero so that a `NearestPoint` that finds nothing and leaves it
        // untouched fails the first check instead of passing as close.
        double param = 0, distance = -1;
        moved->NearestPoint(entry, &param, &distance);
        EXPECT_GE(distance, 0);
        EXPECT_LT(distance, 0.01) << "the entry " << entry.x << ", " << entry.y << " is off the outline";
        ASSERT_GT(fill->CPly::GetKnotCount(), 3);
        expectPoint(fill->GetKnot(0), entry.x, entry.y, 1e-3);
        int outside = 0;
        for (int i = 0; i < fill->CPly::GetKnotCount(); i++) {
            const CPointD k = fill->GetKnot(i);
            // The small margin allows for rounding in points that lie exactly on the edge.
            if (k.x < -1e-6 || k.x > 100 + 1e-6 || k.y < -1e-6 || k.y > 100 + 1e-6)
                outside++;
        }
        EXPECT_EQ(outside, 0) << "needle points outside the design";
        commit();
    }
}

TEST_F(DocOps, RadialGuideLinesStayOnRailsThatBecomePolylines)
{
    // An arc rail and a straight rail; the guide line crosses at the arc's middle knot.
    CElement* arc = addOutline(new CArc(CPointD(0, 20), CPointD(25, 12), CPointD(50, 20)), true);
    CElement* rail = addOutline(new CPly(CPointD(0, 30), CPointD(50, 30)), true);
    CStitch_Radial_2Lines* radial = new CStitch_Radial_2Lines;
    CDudList* sources = new CDudList;
    sources->AddTail(arc);
    sources->AddTail(rail);
    radial->SetAttachedList(sources);
    arc->AttachObject(radial);
    rail->AttachObject(radial);
    CGuideLine* guide = new CGuideLine(CPointD(25, 12), CPointD(25, 30));
    // Positions on a rail are given as parameters along its knots: 1 is the arc's middle knot at
    // (25, 12), and 0.5 is halfway along the single segment from (0, 30) to (50, 30), which is
    // (25, 30).
    guide->m_dFirstParam = 1;
    guide->m_dSecondParam = 0.5;
    CDudList* guides = new CDudList;
    guides->AddTail(guide);
    radial->SetGuideLines(guides);
    addStitch(radial, false);

    begin(1);
    ASSERT_EQ(count, 2);
    // Once the arc is a polyline, parameter 1 means its second knot and no longer the middle of
    // the curve. The guide line's end therefore has to be found again by position.
    ASSERT_FALSE(copyOf(arc)->IsKindOf(RUNTIME_CLASS(CArc)));
    CDudGl gl;
    gl.TranslateXY(3, 0);
    // The matrix only shifts by 3, but the scale kind keeps the object from simply carrying its
    // old points along. Both ends of the guide line should move from x = 25 to 28.
    ASSERT_EQ(apply(gl, CZuvoDoc::kTransformScale), 1);
    EXPECT_EQ(sourcesOf(radial)->GetHead(), copyOf(arc));
    // The arc's end gets a wider tolerance because the polyline only approximates the curve; the
    // straight rail is exact.
    expectPoint(guide->GetKnotArray()[0], 28, 12, 1e-3);
    expectPoint(guide->GetKnotArray()[1], 28, 30, 1e-6);
    commit();
}

TEST_F(DocOps, StitchObjectsWithoutSourcesTakeTheTransform)
{
    CStitch* loose = zigzag(5);
    addStitch(loose, true);
    begin();
    ASSERT_NE(preview, nullptr);
    CDudGl gl;
    gl.TranslateXY(3, 4);
    ASSERT_EQ(apply(gl, CZuvoDoc::kTransformMove), 1);
    // Knot 1 starts at (0.1, 1) and is shifted by (3, 4). The bounding box must follow as well,
    // its left side going from 0 to 3, or it would no longer match the points.
    expectPoint(loose->GetKnot(1), 3.1, 5);
    EXPECT_DOUBLE_EQ(loose->GetBoundingBox()->left, 3);
    commit();
}

TEST_F(DocOps, LetteringStitchObjectsFollowTheCopiedLettering)
{
    CEleRow* row = typedRow("AB", twoPieceGlyph);
    row->ComputeBoundingBox();
    addOutline(row, true);
    CStitch_Font_Fill* lettering = stitchFor<CStitch_Font_Fill>(row);
    lettering->BorderType = 0;
    ASSERT_TRUE(lettering->Regenerate(NULL));
    addStitch(lettering, false);
    // Taken before the move, so that the shift by (5, 1) can be checked against it at the end.
    CPointD before = membersOf(lettering)[0]->GetKnot(0);

    begin();
    ASSERT_EQ(count, 1);
    CEleRow* rowCopy = DYNAMIC_DOWNCAST(CEleRow, table[0].copy);
    ASSERT_NE(rowCopy, nullptr);
    CDudGl gl;
    gl.TranslateXY(5, 1);
    ASSERT_EQ(apply(gl, CZuvoDoc::kTransformMove), 1);
    EXPECT_EQ(sourcesOf(lettering)->GetHead(), rowCopy);
    std::vector<CStitch*> members = membersOf(lettering);
    ASSERT_EQ(members.size(), 4u);
    // Two letters of two pieces each give four members in letter order: `i / 2` is the letter and
    // `i % 2` the piece, so member 3 belongs to the second piece of "B". The members must point
    // into the copied lettering too, because `commit` deletes the original row with its outlines.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(sourcesOf(members[i])->GetHead(), pieceOutline(rowCopy, i / 2, i % 2)) << i;
    expectPoint(members[0]->GetKnot(0), before.x + 5, before.y + 1);
    commit();

    // Rotating the selected lettering with its stitch object turns the stitch angle and makes the
    // members again from the rotated copy.
    rowCopy->SetSelected(TRUE);
    lettering->SetSelected(TRUE);
    lettering->Angle = 10;
    begin();
    ASSERT_EQ(count, 1);
    // Kept in a variable because `commit` releases the table. The stitch angle of 10 turned by 90
    // degrees gives the expected 100.
    CElement* second = table[0].copy;
    CDudGl turn;
    turn.RotateAboutPoint(kPi / 2, CPointD(10, 10));
    ASSERT_EQ(apply(turn, CZuvoDoc::kTransformRotate, (float)(kPi / 2)), 1);
    EXPECT_EQ(lettering->Angle, 100);
    EXPECT_EQ(sourcesOf(lettering)->GetHead(), second);
    EXPECT_EQ(membersOf(lettering).size(), 4u);
    commit();
}

TEST(DocOpsLists, UniqueAdds)
{
    CDudList list;
    CPlygon a, b;
    // The result tells whether the object was really added: 1 the first time, 0 for a repeat or a
    // missing list.
    EXPECT_EQ(CZuvoDoc::AddUniqueToList(&list, &a), 1);
    EXPECT_EQ(CZuvoDoc::AddUniqueToList(&list, &a), 0);
    EXPECT_EQ(CZuvoDoc::AddUniqueToList(NULL, &a), 0);
    EXPECT_EQ(list.GetCount(), 1);

    EXPECT_EQ(b.CElement::GetAttachedList(), nullptr);
    // The element has no list yet, so the first add has to create one. A repeat leaves the count
    // at 1, and a null element gives 0.
    EXPECT_EQ(CZuvoDoc::AddUniqueAttached(&b, &a), 1);
    ASSERT_NE(b.CElement::GetAttachedList(), nullptr);
    EXPECT_EQ(CZuvoDoc::AddUniqueAttached(&b, &a), 0);
    EXPECT_EQ(b.CElement::GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(CZuvoDoc::AddUniqueAttached(NULL, &a), 0);
}
} // namespace
