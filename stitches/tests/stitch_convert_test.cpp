// Conversion into engine records: outline paths by class, compounds, stitch objects with their
// parts, kinds and parameters, a whole document with the links between nodes and objects, fills
// with parts and their clean-up; and the stitch statistics with the design stitch limit.
#include "stitches/tests/sources_fixture.h"
#include <gtest/gtest.h>

#include <cstdlib>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/ellipse.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "stitch_fixture.h"
#include "stitches/fill.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/stitchstats.h"
#include "stitches/tbvalues.h"
#include "stitches/zuvotodud.h"

namespace
{
std::vector<void*> itemsOf(ItemList* list)
{
    // The items are copied out because listNext is given the list but no position; the checks can
    // then index them and call other list functions without a walk in progress.
    std::vector<void*> out;
    for (void* it = listFirst(list, NULL); it != NULL; it = listNext(list, NULL))
        out.push_back(it);
    return out;
}

// Makes one piece for each count, and a count of 0 makes a piece without knots. All knots of a
// piece have its count as y, so pieces can be told apart by their points.
CCompound* compoundOf(bool closed, std::initializer_list<int> counts)
{
    CDudList* pieces = new CDudList;
    double x = 0;
    for (int n : counts) {
        CPly* p = new CPly;
        if (n > 0) {
            CPointD* k = new CPointD[n];
            for (int i = 0; i < n; i++)
                k[i] = CPointD(x + i, (double)n);
            p->SetKnots(n, k);
            // The next piece starts at the x where this one ended. Counts {3, 4} give x from 0 to
            // 2 and then from 2 to 5.
            x += n - 1;
        }
        pieces->AddTail(p);
    }
    return closed ? new CClsCompound(pieces) : new CCompound(pieces);
}

Path* pathOf(PathNode* n)
{
    // A missing node and a node without a path both give NULL, so callers check the number of
    // nodes first.
    return n != NULL ? n->path : NULL;
}
} // namespace

TEST(StitchConvert, ElementPaths)
{
    ItemList* list = listNew(NULL);
    CPly line(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0));
    // The last argument is the design height in mm. Engine units are tenths of a mm with y running
    // down from the top, so y 0 in a height of 100 becomes 1000.
    ASSERT_EQ(convElementAppend(&line, list, 100.0), 1);
    CPly* half = new CPly(CPointD(0, 0), CPointD(1, 0));
    ASSERT_EQ(convElementAppend(half, list, 50.04), 1); // conversion height 500
    CEllipse flat(CPointD(0, 0), CPointD(10, 4));
    CEllipse turned(CPointD(0, 0), CPointD(10, 4));
    turned.Rotate(CPointD(0, 0), 0.5, NULL);
    CArc arc(CPointD(0, 0), CPointD(1, 1), CPointD(2, 0));
    CEleGroup group;
    group.AddMember(new CPly(CPointD(0, 0), CPointD(1, 1)));
    CStitch notAnOutline(CPointD(0, 0), CPointD(1, 1));
    for (CElement* e :
         {(CElement*)&flat, (CElement*)&turned, (CElement*)&arc, (CElement*)&group, (CElement*)&notAnOutline})
        ASSERT_EQ(convElementAppend(e, list, 100.0), 1);
    std::vector<void*> nodes = itemsOf(list);
    ASSERT_EQ(nodes.size(), 7u);
    // Wanted for the first five nodes in the order they were appended: the two point lists keep
    // their knots, the level ellipse needs 2 points, the turned one becomes a curve of 72 points,
    // and the arc keeps its 3. The group and the stitch object come after these and are checked
    // apart.
    struct Want {
        int type, count;
    } want[] = {{1005, 3}, {1005, 2}, {1011, 2}, {1006, 72}, {1024, 3}};
    for (int i = 0; i < 5; i++) {
        Path* p = pathOf((PathNode*)nodes[i]);
        ASSERT_NE(p, (Path*)NULL) << i;
        // The unary plus makes a value of the field. The record's fields are packed, and the macro
        // would otherwise bind a reference to one.
        EXPECT_EQ(+p->type, want[i].type) << i;
        EXPECT_EQ(+p->count, want[i].count) << i;
    }
    EXPECT_FLOAT_EQ(pathOf((PathNode*)nodes[0])->points[0].y, 1000);
    EXPECT_FLOAT_EQ(pathOf((PathNode*)nodes[1])->points[0].y, 500);
    EXPECT_EQ(pathOf((PathNode*)nodes[5]), (Path*)NULL); // a group has no path
    // A stitch object is accepted and gets a node, but no path.
    EXPECT_EQ(pathOf((PathNode*)nodes[6]), (Path*)NULL);
    // The line's y runs from 0 to 1 mm, which turns into 1000 down to 990, so top is the smaller
    // number.
    EngRect r = ((PathNode*)nodes[0])->rect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 990);
    EXPECT_EQ(r.bottom, 1000);
    // The nodes are freed through the callback; the elements they were made from are not part of
    // them, so `half` is deleted on its own.
    listDestroy(list, [](void* n) { nodeFree((PathNode*)n); });
    delete half;
}

// Pieces without knots count for nothing; a closed compound starts at its last piece's last knot.
TEST(StitchConvert, CompoundPaths)
{
    // Where two pieces meet, the joint counts once: {3, 4, 5} has 12 knots and 2 joints, which
    // gives 10 points. A closed compound has one point less, 9. With {3, 0, 4} the empty piece
    // makes no joint, so 7 knots give 6 points open and 5 closed. With no knots at all there is no
    // path.
    struct Case {
        bool closed;
        std::initializer_list<int> counts;
        int type, points;
    } cases[] = {{false, {3, 4, 5}, 1007, 10},
                 {false, {3, 0, 4}, 1007, 6},
                 {true, {3, 0, 4}, 1008, 5},
                 {true, {3, 4, 5}, 1008, 9},
                 {false, {0, 0}, 0, 0}};
    for (const Case& c : cases) {
        CCompound* comp = compoundOf(c.closed, c.counts);
        Path* p = convElementToPath(comp);
        if (c.points == 0) {
            EXPECT_EQ(p, (Path*)NULL);
        } else {
            ASSERT_NE(p, (Path*)NULL);
            EXPECT_EQ(+p->type, c.type);
            EXPECT_EQ(+p->count, c.points);
            CPly* last = (CPly*)comp->GetLastMember();
            // Each case that gets here ends in a piece with knots, so the index is valid.
            CPointD end = last->GetKnotArray()[last->CPly::GetKnotCount() - 1];
            // The last knot of the last piece is the first point of a closed path and the last
            // point of an open one. For {3, 4, 5} its x is 9, so 90 in engine units.
            PathPoint want = c.closed ? p->points[0] : p->points[p->count - 1];
            EXPECT_FLOAT_EQ(want.x, (float)(end.x * 10));
            pathFree(p);
        }
        delete comp;
    }
}

TEST(StitchConvert, StitchObjectParts)
{
    CStitch_Fill_Fill* fill = stitchOf<CStitch_Fill_Fill>(
        {CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), CPointD(3, 0), CPointD(4, 0)});
    fill->Angle = 30;
    // Points 0 to 2 are underlay and 3 and 4 are not, so the object splits into a secondary part
    // of 3 points and a primary part of 2.
    for (int i = 0; i < 3; i++)
        fill->SetAttribute(i, STI_ATTR_UNDERLAY);
    fill->SetAttribute(4, STI_CODE_TRIM);
    EngObject* o = convElementToEngine(fill, 100.0);
    ASSERT_NE(+o->secondary, (ObjectPart*)NULL);
    ASSERT_NE(+o->primary, (ObjectPart*)NULL);
    EXPECT_EQ(((Path*)listFirst(o->secondary->paths, NULL))->count, 3);
    Path* top = (Path*)listFirst(o->primary->paths, NULL);
    EXPECT_EQ(+top->count, 2);
    EXPECT_EQ(+top->type, 1004);
    // Point 1 of the primary path is knot 4 of the fill, and its trim code arrives as the point's
    // kind.
    EXPECT_EQ(top->points[1].kind, STI_CODE_TRIM);
    EXPECT_EQ(+o->primary->type, ENG_KIND_FILL);
    EXPECT_EQ(+o->secondary->type, ENG_KIND_FILL_UNDERLAY_1);
    StitchParams p = o->primary->params;
    // The flip of the y axis mirrors angles: 30 becomes 360 - 30 = 330. The other values below
    // were not set here and come from the fill as constructed.
    EXPECT_FLOAT_EQ(p.angle, 330);
    EXPECT_FLOAT_EQ(p.stitchLength, 40);
    EXPECT_FLOAT_EQ(p.spacing, 2);
    EXPECT_FLOAT_EQ(p.compensation, -4);
    EXPECT_EQ(+p.staggerCount, 3);
    EXPECT_FLOAT_EQ(p.extraLength2, 10);
    StitchParams u = o->secondary->params;
    EXPECT_FLOAT_EQ(u.stitchLength, 35);
    EXPECT_FLOAT_EQ(u.spacing, 20);
    EXPECT_FLOAT_EQ(u.extraValue1, 10);
    EXPECT_FLOAT_EQ(u.extraValue2, 0);
    // The entry node comes first and the exit node second; they are told apart by path types 1001
    // and 1002.
    std::vector<void*> refs = itemsOf(o->refNodes);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(((PathNode*)refs[0])->path->type, 1001);
    EXPECT_EQ(((PathNode*)refs[0])->path->attribute, 250);
    EXPECT_EQ(((PathNode*)refs[1])->path->type, 1002);
    objFree(o);

    // All points underlay: the last one is still the primary part.
    for (int i = 0; i < 5; i++)
        fill->SetAttribute(i, STI_ATTR_UNDERLAY);
    o = convElementToEngine(fill, 100.0);
    // The split stops one short of the end, so 5 underlay points give 4 and 1, and the primary
    // part is not left empty.
    EXPECT_EQ(((Path*)listFirst(o->secondary->paths, NULL))->count, 4);
    EXPECT_EQ(((Path*)listFirst(o->primary->paths, NULL))->count, 1);
    objFree(o);
    // No bit on the first point: no secondary part, whatever follows.
    fill->SetAttribute(0, 0);
    // Points 1 to 4 still carry the underlay bit. The secondary part is made from a run that
    // starts at the first point, so clearing that one bit is enough to lose it.
    o = convElementToEngine(fill, 100.0);
    EXPECT_EQ(+o->secondary, (ObjectPart*)NULL);
    objFree(o);
    // No knots: no parts, but the entry and exit nodes.
    fill->SetKnots(0, NULL);
    o = convElementToEngine(fill, 100.0);
    EXPECT_EQ(+o->primary, (ObjectPart*)NULL);
    EXPECT_EQ(listCountAll(o->refNodes), 2);
    objFree(o);
    delete fill;

    CStitch_Manual_Jump* jump = stitchOf<CStitch_Manual_Jump>({CPointD(0, 0), CPointD(5, 5)});
    o = convElementToEngine(jump, 100.0);
    EXPECT_EQ(+o->primary->type, ENG_KIND_MANUAL_JUMP);
    EXPECT_FLOAT_EQ(o->primary->params.stitchLength, 40);
    // The jump was converted alone and has no outlines to share. The fill in the document test,
    // linked to outlines of the document, has 0 here.
    EXPECT_EQ(+o->ownsOutlines, 1);
    objFree(o);
    delete jump;
}

// Each radial type's main part gets its engine kind, and its underlay the kind of its style.
TEST(StitchConvert, RadialTypesGetTheirKinds)
{
    auto points = {CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), CPointD(3, 0)};
    CStitch_Radial_Line* line = stitchOf<CStitch_Radial_Line>(points);
    // The underlay style counts from 1 and the engine kinds from ENG_KIND_RADIAL_UNDERLAY, so
    // style 2 becomes that kind plus 1.
    line->UnderlayKind = 2;
    CStitch_Radial_2Lines* two = stitchOf<CStitch_Radial_2Lines>(points);
    two->UnderlayKind = 1;
    CStitch_Radial_PatternFill* pattern = stitchOf<CStitch_Radial_PatternFill>(points);
    pattern->UnderlayKind = 3;
    const struct {
        const char* what;
        CStitch* stitch;
        int kind, underlayKind;
    } cases[] = {
        {"line", line, ENG_KIND_RADIAL_LINE, ENG_KIND_RADIAL_UNDERLAY + 1},
        {"two lines", two, ENG_KIND_RADIAL_2LINES, ENG_KIND_RADIAL_UNDERLAY},
        {"pattern fill", pattern, ENG_KIND_RADIAL_PATTERN, ENG_KIND_RADIAL_UNDERLAY + 2},
    };
    // The table compares with the constant by name, which would not show a change of its value;
    // this line pins the number.
    EXPECT_EQ(ENG_KIND_RADIAL_PATTERN, 2026);
    for (const auto& c : cases) {
        // One underlay point out of four is enough for both parts to exist.
        c.stitch->SetAttribute(0, STI_ATTR_UNDERLAY);
        EngObject* o = convElementToEngine(c.stitch, 100.0);
        ASSERT_NE(o, (EngObject*)NULL) << c.what;
        ASSERT_NE(+o->primary, (ObjectPart*)NULL) << c.what;
        ASSERT_NE(+o->secondary, (ObjectPart*)NULL) << c.what;
        EXPECT_EQ(+o->primary->type, c.kind) << c.what;
        EXPECT_EQ(+o->secondary->type, c.underlayKind) << c.what;
        objFree(o);
        delete c.stitch;
    }
}

// A document with a tatami fill over two outlines, manual stitches, a jump, a group, an ellipse and
// a compound, with null entries and stored links that do not agree.
TEST(StitchConvert, DocumentWithLinks)
{
    TestDoc doc(100, 80);
    CPlygon* outer = square(0, 0, 40);
    CPlygon* hole = square(15, 15, 10);
    CEleGroup* group = new CEleGroup;
    group->AddMember(new CPly(CPointD(0, 0), CPointD(1, 1)));
    CEllipse* ellipse = new CEllipse(CPointD(50, 50), CPointD(60, 55));
    CCompound* compound = compoundOf(false, {3, 4, 5});
    CPly* stray = new CPly(CPointD(70, 70), CPointD(80, 70));
    doc.elements.AddTail(outer);
    // Null entries give no node: these seven entries become six nodes, in the order of the list.
    doc.elements.AddTail((CObject*)NULL);
    doc.elements.AddTail(group);
    doc.elements.AddTail(hole);
    doc.elements.AddTail(ellipse);
    doc.elements.AddTail(compound);
    doc.elements.AddTail(stray);

    CTBValues_Fill_Fill bar;
    TestSources cmd(&bar);
    CSelectedGroup selection;
    selection.AddMember(outer);
    selection.AddMember(hole);
    cmd.m_pSource = &selection;
    cmd.m_exit.SetPoint(CPointD(40, 40));
    CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
    fill->TakeSources(&cmd);
    // The document owns the outer outline and the hole. The selection only borrowed them for
    // TakeSources and has to let go of them before it is destroyed.
    selection.RemoveAllMembers();
    ASSERT_TRUE(fill->Generate());
    // TakeSources made the fill name its outlines; these two calls make the outlines name the
    // fill, so the links agree in both directions.
    outer->AttachObject(fill);
    hole->AttachObject(fill);
    CStitch_Manual_Normal* manual = stitchOf<CStitch_Manual_Normal>({CPointD(0, 0), CPointD(9, 9)});
    CStitch_Manual_Jump* jump = stitchOf<CStitch_Manual_Jump>({CPointD(9, 9), CPointD(20, 9)});
    // Stored links that disagree: the stray outline names the fill and the manual stitches, which
    // do not name it.
    stray->AttachObject(fill);
    stray->AttachObject(manual);
    doc.stitches.AddTail((CObject*)NULL);
    doc.stitches.AddTail(fill);
    // A point list among the stitches gives no object, and neither does the null entry, so five
    // entries become three objects.
    doc.stitches.AddTail(new CPly(CPointD(0, 0), CPointD(1, 1)));
    doc.stitches.AddTail(manual);
    doc.stitches.AddTail(jump);
    // The selection shows up in the record as state 2.
    fill->SetSelected(TRUE);

    DesignRecord* d = NULL;
    ASSERT_EQ(convDocToDesignRecord(&doc, &d), 1);
    ASSERT_NE(d, (DesignRecord*)NULL);
    EXPECT_FLOAT_EQ(d->width, 1000);
    EXPECT_FLOAT_EQ(d->height, 800);
    EXPECT_FLOAT_EQ(d->startPoint.x, 10);
    EXPECT_FLOAT_EQ(d->startPoint.y, 780);
    EXPECT_EQ((int)d->colourCount, 32); // a packed field, read by value
    // The palette holds three bytes for each colour; this is the third byte of entry 5.
    EXPECT_EQ(+d->palette[3 * 5 + 2], 15);

    std::vector<void*> nodes = itemsOf(d->outlines);
    std::vector<void*> objects = itemsOf(d->objects);
    ASSERT_EQ(nodes.size(), 6u);
    ASSERT_EQ(objects.size(), 3u);
    PathNode *nOuter = (PathNode*)nodes[0], *nGroup = (PathNode*)nodes[1], *nHole = (PathNode*)nodes[2];
    PathNode *nEllipse = (PathNode*)nodes[3], *nCompound = (PathNode*)nodes[4], *nStray = (PathNode*)nodes[5];
    EXPECT_EQ(+nOuter->path->type, 1006);
    EXPECT_EQ(+nGroup->path, (Path*)NULL);
    EXPECT_EQ(+nHole->path->type, 1006);
    EXPECT_EQ(+nEllipse->path->type, 1011);
    EXPECT_EQ(+nCompound->path->count, 10);
    EngObject *oFill = (EngObject*)objects[0], *oManual = (EngObject*)objects[1],
              *oJump = (EngObject*)objects[2];
    EXPECT_EQ(+oFill->state, 2);
    EXPECT_EQ(+oFill->primary->type, ENG_KIND_FILL);
    EXPECT_EQ(+oFill->secondary->type, ENG_KIND_FILL_UNDERLAY_1);
    EXPECT_EQ(+oManual->primary->type, ENG_KIND_MANUAL);
    EXPECT_EQ(+oJump->primary->type, ENG_KIND_MANUAL_JUMP);

    // Both directions agree: the fill uses the outer outline and the hole, they list it, and
    // nothing else is linked.
    EXPECT_EQ(+oFill->ownsOutlines, 0);
    // The outlines stand in the order in which the selection gave them.
    EXPECT_EQ(itemsOf(oFill->outlines), (std::vector<void*>{nOuter, nHole}));
    EXPECT_EQ(itemsOf(nOuter->users), (std::vector<void*>{oFill}));
    EXPECT_EQ(itemsOf(nHole->users), (std::vector<void*>{oFill}));
    // The stray outline named the fill and the manual stitches, but neither named it back, so the
    // one-sided links are dropped.
    EXPECT_EQ(listCountAll(nStray->users), 0);
    // An object without linked outlines has no list at all, not an empty one.
    EXPECT_EQ(+oManual->outlines, (ItemList*)NULL);
    // Each object that a node lists as a user must list that node among its outlines.
    for (void* n : nodes)
        for (void* user : itemsOf(((PathNode*)n)->users))
            EXPECT_TRUE(listContains(((EngObject*)user)->outlines, NULL, n));
    // The nodes and objects collected above belong to the record, so their pointers must not be
    // used after this.
    designFree(d);
    // The document is as it was.
    EXPECT_EQ(outer->CElement::GetAttachedList()->GetCount(), 1);
    // The conversion leaves no member group behind on the fill.
    EXPECT_EQ(fill->GetMemberGroup(), (CEleGroup*)NULL);
}

// A tatami fill with parts becomes its parts, each linked to its outline; the temporary parts
// leave no trace in the document, also on a source outline inside a group.
TEST(StitchConvert, FillWithPartsAndItsCleanUp)
{
    TestDoc doc(100, 100);
    CPlygon* source = square(0, 0, 20);
    CEleGroup* holder = new CEleGroup;
    holder->AddMember(source);
    doc.elements.AddTail(holder);

    CStitch_Fill_Fill* fill = new CStitch_Fill_Fill;
    CDudList* sources = new CDudList;
    sources->AddTail(source);
    fill->SetAttachedList(sources);
    source->AttachObject(fill);
    // The first member is the base fill and the second is a part. The guide and outline lists
    // below have one entry each, for the part alone.
    CEleGroup* members = fill->NewMemberGroup();
    members->AddMember(stitchOf<CStitch_Fill_Fill>({CPointD(0, 0), CPointD(20, 20)}));
    members->AddMember(stitchOf<CStitch_Fill_Fill>({CPointD(5, 5), CPointD(6, 6), CPointD(7, 7)}));
    CDudList* guides = new CDudList;
    guides->AddTail(new CPly(CPointD(5, 5), CPointD(7, 7)));
    CDudList* outlines = new CDudList;
    outlines->AddTail(square(4, 4, 4));
    fill->SetPartLists(guides, outlines);
    doc.stitches.AddTail(fill);
    // A fill whose lists disagree is converted whole, its members walked.
    CStitch_Fill_Fill* uneven = (CStitch_Fill_Fill*)fill->Clone(NULL);
    // The clone keeps its two members but has neither guides nor outlines for them, so the lists
    // no longer match the members.
    uneven->SetPartLists(NULL, NULL);
    doc.stitches.AddTail(uneven);

    DesignRecord* d = NULL;
    ASSERT_EQ(convDocToDesignRecord(&doc, &d), 1);
    std::vector<void*> nodes = itemsOf(d->outlines);
    std::vector<void*> objects = itemsOf(d->objects);
    ASSERT_EQ(nodes.size(), 2u); // the group (no path) and the part's outline
    // The first fill gives two objects, its base and its part. The uneven one stays whole and
    // gives one.
    ASSERT_EQ(objects.size(), 3u);
    // The part uses its outline; the base fill of the parts uses it too (besides its source
    // inside the group, which has no node of its own).
    EngObject* base = (EngObject*)objects[0];
    EngObject* part = (EngObject*)objects[1];
    EXPECT_EQ(itemsOf(part->outlines), (std::vector<void*>{nodes[1]}));
    EXPECT_EQ(itemsOf(base->outlines), (std::vector<void*>{nodes[1]}));
    // The comparison depends on order: the part is linked to the outline before the base, although
    // the base comes first among the objects.
    EXPECT_EQ(itemsOf(((PathNode*)nodes[1])->users), (std::vector<void*>{part, base}));
    ObjectPart* whole = ((EngObject*)objects[2])->primary;
    ASSERT_NE(whole, (ObjectPart*)NULL);
    // Both members' points go into the one primary part, as a path each.
    EXPECT_EQ(listCountAll(whole->paths), 2);
    designFree(d);
    // The source names the fill once, as before the conversion; a temporary part left attached
    // would raise the count.
    ASSERT_EQ(source->CElement::GetAttachedList()->GetCount(), 1);
    EXPECT_EQ(source->CElement::GetAttachedList()->GetHead(), (CObject*)fill);
}

TEST(StitchStats, TotalsAndSummary)
{
    CDudList list;
    CStitch* a = stitchOf({CPointD(0, 0), CPointD(3, 4)});
    a->SetColor(3);
    a->Entry().SetPoint(CPointD(-1, -1));
    CStitch* b = stitchOf({CPointD(3, 4), CPointD(6, 8), CPointD(6, 9)});
    b->SetColor(3);
    CStitch* c = stitchOf({CPointD(10, 10)});
    // Colours wrap at 32, so 35 is folded to 3 and the three objects share one colour.
    c->SetColor(35);
    c->Exit().SetPoint(CPointD(11, 12));
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(c);
    list.AddTail(new CStitch); // no points: not counted

    int32_t count = 0;
    int16_t colours = 0;
    float lo[2], hi[2], entry[2], exit[2];
    EXPECT_EQ(stitchGetDesignTotals(&list, &count, &colours, lo, hi, entry, exit), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(colours, 1);
    // The extents come from the stitch points alone. The exit at x 11 does not widen the 10, nor
    // does the entry at -1 lower the 0 below.
    EXPECT_FLOAT_EQ(hi[0], 10);
    EXPECT_FLOAT_EQ(lo[1], 0);
    // The entry is taken from the first object and the exit from the last one that has points.
    EXPECT_FLOAT_EQ(entry[0], -1);
    EXPECT_FLOAT_EQ(exit[1], 12);
    EXPECT_EQ(c->GetColor(), 3u); // folded by the collection

    DesignSummary* s = stitchBuildDesignSummary(&list);
    ASSERT_NE(s, (DesignSummary*)NULL);
    EXPECT_EQ(+s->total, 6);
    EXPECT_EQ(+s->objects, 3);
    EXPECT_EQ(+s->changes, 0);
    EXPECT_EQ(+s->colours, 1);
    // The lengths are 5 for the first object, 5 + 1 for the second and 0 for the single point. The
    // gaps between objects are not counted.
    EXPECT_FLOAT_EQ(s->length, 11);
    EXPECT_FLOAT_EQ(s->width, 10);
    // The entries follow the summary in the same block, so one free releases both.
    DesignSummaryEntry e = *(DesignSummaryEntry*)(s + 1);
    EXPECT_EQ(+e.count, 6);
    std::free(s);

    // Colours 1, 2, 1: three runs, two colours.
    a->SetColor(1);
    b->SetColor(2);
    c->SetColor(1);
    s = stitchBuildDesignSummary(&list);
    // Changes count the steps from one run to the next, so 1, 2, 1 has two of them, while the
    // returning colour 1 is not counted again.
    EXPECT_EQ(+s->changes, 2);
    EXPECT_EQ(+s->colours, 2);
    std::free(s);
    list.DeleteAll();

    // A single one-point object: no size, the point as every extent.
    list.AddTail(stitchOf({CPointD(2, 3)}));
    s = stitchBuildDesignSummary(&list);
    EXPECT_FLOAT_EQ(s->width, 0);
    EXPECT_FLOAT_EQ(s->minX, 2);
    EXPECT_FLOAT_EQ(s->maxY, 3);
    std::free(s);
    list.DeleteAll();

    // The list is empty now. That is answered with -1 and a null summary, not with totals of zero.
    EXPECT_EQ(stitchGetDesignTotals(&list, NULL, NULL, NULL, NULL, NULL, NULL), -1);
    EXPECT_EQ(stitchGetDesignTotals(&list, &count, NULL, NULL, NULL, NULL, NULL), -1);
    EXPECT_EQ(stitchBuildDesignSummary(&list), (DesignSummary*)NULL);
}

TEST(StitchStats, DesignStitchLimit)
{
    CDudList list;
    // With 100 stitches of room left, adding 100 lands on the limit exactly and is allowed, and
    // 101 is one too many.
    const int n = kDesignStitchLimit - 100;
    CStitch* big = new CStitch;
    big->SetKnots(n, new CPointD[n]);
    list.AddTail(big);
    EXPECT_TRUE(stitchWithinDesignLimit(&list, 100));
    EXPECT_FALSE(stitchWithinDesignLimit(&list, 101));
    // A null list counts as no stitches, so the full limit still fits.
    EXPECT_TRUE(stitchWithinDesignLimit(NULL, kDesignStitchLimit));
    list.DeleteAll();
}
