// Element records: each geometry class through its body and back, records against hand-made
// bytes with their links in the slots and after the body, old arc bodies by version, and records
// and bodies whose sizes, counts or shapes do not hold.
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "engine/areas/tests/failing_alloc.h"
#include "files/eblkbytes.h"
#include "files/elemrec.h"
#include "files/tests/eblk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Copies a malloc'd block into a vector and frees it, so callers pass a maker's result straight
// in. Null gives an empty vector.
Bytes bytesOf(uint8_t* body)
{
    Bytes b;
    if (body) {
        // The block states its own length: a record, recognised by kind 70 in its first 16 bits,
        // holds it at offset 4, a body at offset 2.
        uint32_t size = eblkGet32(body + (eblkGet16(body) == 70 ? 4 : 2));
        b.assign(body, body + size);
        std::free(body);
    }
    return b;
}

// GetKnots hands over an array that the unique_ptr deletes here. A null array becomes an empty
// vector, so callers need no check of their own.
std::vector<CPointD> knotsOf(CElement* e)
{
    int n = 0;
    std::unique_ptr<CPointD[]> k(e->GetKnots(&n));
    return k ? std::vector<CPointD>(k.get(), k.get() + n) : std::vector<CPointD>();
}

// Compares as float because a body holds two 32-bit floats per point: a knot at 0.1 does not come
// back as the same double. A failed size check returns from this helper only, and the calling test
// goes on.
void expectSameKnots(CElement* a, CElement* b)
{
    std::vector<CPointD> ka = knotsOf(a), kb = knotsOf(b);
    ASSERT_EQ(ka.size(), kb.size());
    for (size_t i = 0; i < ka.size(); i++) {
        EXPECT_FLOAT_EQ(float(ka[i].x), float(kb[i].x));
        EXPECT_FLOAT_EQ(float(ka[i].y), float(kb[i].y));
    }
}

} // namespace

// Writes one element per shape, checks the shape byte at 6 and the closed byte at 7, then reads
// the body back. The class read back can differ from the one written: the two-knot curve is stored
// as shape 2 but returns as CPly.
TEST(ElementBodies, KnotElementsComeBackAsTheirClass)
{
    CCurve* through = new CCurve;
    through->SetKnots(3, knotArray({{0, 0}, {5, 5}, {10, 0}}));
    // This kind bit makes the curve shape 3 instead of 2. It is or-ed in to keep the other kind
    // bits, and the loop below checks that the bit survives the round trip.
    through->SetKind(through->GetKind() | ELEKIND_THROUGH_KNOTS);
    CClsCurve* closedCurve = new CClsCurve;
    closedCurve->SetKnots(4, knotArray({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    CCurve* twoKnots = new CCurve;
    twoKnots->SetKnots(2, knotArray({{1, 1}, {2, 3}}));
    struct Case {
        const char* what;
        std::unique_ptr<CElement> element;
        int shape, closed;
        CRuntimeClass* back;
    } cases[] = {
        {"polygon of 5 knots",
         std::unique_ptr<CElement>(new CPlygon(knotArray({{0, 0}, {3, 0}, {4, 2}, {2, 4}, {0, 3}}), 5)), 1, 1,
         RUNTIME_CLASS(CPlygon)},
        {"polyline", std::unique_ptr<CElement>(new CPly(knotArray({{0.1, 0.2}, {7, -3}, {9, 9}}), 3)), 1, 0,
         RUNTIME_CLASS(CPly)},
        {"curve through its knots", std::unique_ptr<CElement>(through), 3, 0, RUNTIME_CLASS(CCurve)},
        {"closed curve", std::unique_ptr<CElement>(closedCurve), 2, 1, RUNTIME_CLASS(CClsCurve)},
        {"two-knot curve", std::unique_ptr<CElement>(twoKnots), 2, 0, RUNTIME_CLASS(CPly)},
        {"arc", std::unique_ptr<CElement>(new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0))), 4, 0,
         RUNTIME_CLASS(CArc)},
    };
    for (Case& c : cases) {
        Bytes body = bytesOf(eblkMakeGeometryBody(c.element.get()));
        // A null body arrives here as an empty vector, so this must stop the test before bytes 6
        // and 7 are read.
        ASSERT_GE(body.size(), 16u) << c.what;
        EXPECT_EQ(body[6], c.shape) << c.what;
        EXPECT_EQ(body[7], c.closed) << c.what;
        std::unique_ptr<CElement> back(eblkReadPathBody(body.data(), body.size()));
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->GetRuntimeClass(), c.back) << c.what;
        EXPECT_EQ(back->GetKind() & ELEKIND_THROUGH_KNOTS, c.element->GetKind() & ELEKIND_THROUGH_KNOTS)
            << c.what;
        expectSameKnots(c.element.get(), back.get());
    }
}

// The corners (7, 18) and (13, 22) give the radii (13 - 7) / 2 = 3 and (22 - 18) / 2 = 2 around
// the centre (10, 20). The body holds them in four points: the radii, the angle, the centre and a
// zero pair.
TEST(ElementBodies, EllipseKeepsItsDefiningValues)
{
    CEllipse ellipse;
    ellipse.SetFromCorners(CPointD(7, 18), CPointD(13, 22));
    ellipse.SetAngle(0.5);
    Bytes body = bytesOf(eblkMakeGeometryBody(&ellipse));
    EXPECT_EQ(body, pathFixture(5, 1, {3, 2, 0.5f, 0, 10, 20, 0, 0}));
    std::unique_ptr<CElement> back(eblkReadPathBody(body.data(), body.size()));
    ASSERT_TRUE(back && back->IsKindOf(RUNTIME_CLASS(CEllipse)));
    CEllipse* e = static_cast<CEllipse*>(back.get());
    EXPECT_DOUBLE_EQ(e->GetRadiusX(), 3);
    EXPECT_DOUBLE_EQ(e->GetRadiusY(), 2);
    EXPECT_FLOAT_EQ(float(e->GetAngle()), 0.5f);
    EXPECT_DOUBLE_EQ(e->GetCenter().x, 10);
    EXPECT_DOUBLE_EQ(e->GetCenter().y, 20);
}

// Reads hand-made bodies under a chosen block version. The version decides for the four-point arc:
// up to 260 it becomes a curve, from 261 on it gives no element.
TEST(ElementBodies, BodiesThatGiveNoElementOrAnotherOne)
{
    struct Case {
        const char* what;
        Bytes body;
        int version;
        CRuntimeClass* back; // null: no element
    } cases[] = {
        {"closed arc", pathFixture(4, 1, {1, 0, 0, 1, -1, 0}), 272, nullptr},
        {"four-point arc, old block", pathFixture(4, 0, {0, 0, 1, 1, 2, 0, 3, 1}), 260,
         RUNTIME_CLASS(CCurve)},
        {"four-point arc, new block", pathFixture(4, 0, {0, 0, 1, 1, 2, 0, 3, 1}), 261, nullptr},
        {"ellipse without the closed byte", pathFixture(5, 0, {3, 2, 0, 0, 10, 20, 0, 0}), 272, nullptr},
        {"ellipse of two points", pathFixture(5, 1, {3, 2, 0, 0}), 272, nullptr},
        {"closed line of two points", pathFixture(1, 1, {0, 0, 5, 5}), 272, RUNTIME_CLASS(CPly)},
        {"point that is not a number", pathFixture(1, 0, {NAN, 1, INFINITY, 2}), 272, RUNTIME_CLASS(CPly)},
    };
    for (Case& c : cases) {
        // The read context outlives the call, so it is reset straight after the read. Otherwise
        // the next case or test would read under this version.
        eblkSetReadContext(int16_t(c.version), 1);
        std::unique_ptr<CElement> back(eblkReadPathBody(c.body.data(), c.body.size()));
        eblkResetReadContext();
        EXPECT_EQ(back ? back->GetRuntimeClass() : nullptr, c.back) << c.what;
        // Non-finite input may still give an element, but its knots must have become finite
        // numbers. For a null element the loop runs over an empty vector.
        for (const CPointD& p : back ? knotsOf(back.get()) : std::vector<CPointD>())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.what;
    }
    // The old arc is written back as a curve through its knots.
    Bytes arc = pathFixture(4, 0, {0, 0, 1, 1, 2, 0, 3, 1});
    eblkSetReadContext(258, 1);
    std::unique_ptr<CElement> curve(eblkReadPathBody(arc.data(), arc.size()));
    eblkResetReadContext();
    // The reader changes the caller's buffer: shape byte 4, an arc, is now 3, a curve through its
    // knots. The bytes passed in must therefore be writable.
    EXPECT_EQ(arc[6], 3);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->GetKind() & ELEKIND_THROUGH_KNOTS);
}

// The point between the polyline and the curve has no place in the body, so three members are
// written as two. With path bodies of 16 + 8 bytes per point, the size is 15 + 32 + 40 = 87.
TEST(ElementBodies, CompoundKeepsItsKnotMembers)
{
    CCompound compound;
    compound.AddMember(new CPly(knotArray({{0, 0}, {4, 0}}), 2));
    compound.AddMember(new CElePoint(1, 1));
    CCurve* curve = new CCurve;
    curve->SetKnots(3, knotArray({{4, 0}, {6, 2}, {4, 4}}));
    compound.AddMember(curve);
    Bytes body = bytesOf(eblkMakeGeometryBody(&compound));
    Bytes first = pathFixture(1, 0, {0, 0, 4, 0}), second = pathFixture(2, 0, {4, 0, 6, 2, 4, 4});
    Bytes fixture(15, 0);
    put16(fixture, 0, 25);
    put32(fixture, 2, uint32_t(15 + first.size() + second.size()));
    put32(fixture, 7, 2);
    // Offset of the first member body, directly after the 15-byte head. The second follows the
    // first without a gap.
    put32(fixture, 11, 15);
    fixture.insert(fixture.end(), first.begin(), first.end());
    fixture.insert(fixture.end(), second.begin(), second.end());
    EXPECT_EQ(body, fixture);

    std::unique_ptr<CElement> back(eblkReadCompoundBody(body.data(), body.size()));
    ASSERT_TRUE(back && back->IsKindOf(RUNTIME_CLASS(CCompound)));
    EXPECT_EQ(static_cast<CCompound*>(back.get())->GetMemberCount(), 2);
    EXPECT_TRUE(back->GetKind() & 0x0100);

    // One member: the member itself.
    Bytes single(15, 0);
    put16(single, 0, 25);
    put32(single, 2, uint32_t(15 + second.size()));
    put32(single, 7, 1);
    put32(single, 11, 15);
    single.insert(single.end(), second.begin(), second.end());
    std::unique_ptr<CElement> alone(eblkReadCompoundBody(single.data(), single.size()));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->GetRuntimeClass(), RUNTIME_CLASS(CCurve));

    // With no member left to write, the result is null and not a compound body with a count of 0.
    CCompound onlyPoints;
    onlyPoints.AddMember(new CElePoint(1, 1));
    EXPECT_EQ(eblkMakeGeometryBody(&onlyPoints), nullptr);
}

namespace
{

// The element record of a two-knot polyline, written field by field.
Bytes recordFixture(int layer, int color, int flags, int kind, std::vector<int16_t> links, Bytes body)
{
    // The record head has 32 link slots; links beyond them follow the body, two bytes each. Forty
    // links give 2 x (40 - 32) = 16 extra bytes.
    size_t extra = links.size() > 32 ? 2 * (links.size() - 32) : 0;
    Bytes b(124, 0);
    put16(b, 0, 70);
    put16(b, 2, 24);
    put32(b, 4, uint32_t(124 + body.size() + extra));
    b[8] = uint8_t(layer);
    b[9] = uint8_t(color);
    put16(b, 10, flags);
    put16(b, 12, kind);
    put16(b, 14, int(links.size()));
    // Slots without a link hold -1, so they cannot be taken for index 0. The 32 slots fill bytes
    // 16 to 79, right up to the body offset at 80.
    for (int i = 0; i < 32; i++)
        put16(b, 16 + 2 * i, i < int(links.size()) ? links[i] : -1);
    put32(b, 80, 124);
    b.insert(b.end(), body.begin(), body.end());
    // The count at 14 covers these links too, so a reader finds them by going past the end of the
    // body. The low byte comes first.
    for (size_t i = 32; i < links.size(); i++) {
        b.push_back(uint8_t(links[i]));
        b.push_back(uint8_t(links[i] >> 8));
    }
    return b;
}

// Stitch objects for links to point at. The vector owns them and the list only refers to them,
// which is why the destructor empties the list before the objects are destroyed.
struct StitchList {
    CDudList list;
    std::vector<std::unique_ptr<CElePoint>> objects;
    explicit StitchList(int n)
    {
        for (int i = 0; i < n; i++) {
            objects.emplace_back(new CElePoint(i, 0));
            list.AddTail(objects.back().get());
        }
    }
    ~StitchList() { list.RemoveAll(); }
};

} // namespace

// Compares the written record with recordFixture byte for byte, then parses it. The parser returns
// the element and the link indices separately, leaving the attaching to its caller.
TEST(ElementRecords, WriterMatchesTheTableWithLinksInSlotsAndAfterTheBody)
{
    StitchList stitches(50);
    CElePoint outside(0, 0);
    struct Case {
        const char* what;
        std::vector<int> attached; // -1: an object outside the list
        std::vector<int16_t> stored;
    } cases[] = {
        {"no links", {}, {}},
        {"two links, one repeated, one outside", {4, -1, 1, 4}, {4, 1}},
        {"forty links", {}, {}},
    };
    // Fills the third case with the indices 5 to 44. The first 32, up to 36, go into the slots,
    // and 37 to 44 come after the body.
    for (int i = 0; i < 40; i++) {
        cases[2].attached.push_back(i + 5);
        cases[2].stored.push_back(int16_t(i + 5));
    }
    for (const Case& c : cases) {
        CPly ply(knotArray({{1, 2}, {3, 4}}), 2);
        ply.SetLayer(3);
        ply.SetColor(7);
        ply.SetFlags(ELEFLAG_SELECTABLE | ELEFLAG_WORKMARK);
        for (int index : c.attached)
            ply.AttachObject(index < 0 ? static_cast<CObject*>(&outside) : stitches.objects[index].get());
        // Flags and kind are taken from the polyline itself, so the fixture also holds bits that
        // its constructor set.
        Bytes fixture =
            recordFixture(3, 7, ply.GetFlags(), ply.GetKind(), c.stored, pathFixture(1, 0, {1, 2, 3, 4}));
        Bytes record = bytesOf(eblkMakeElementRecord(&ply, &stitches.list));
        EXPECT_EQ(record, fixture) << c.what;
        // The attached objects belong to the StitchList or to the stack, so the list is emptied
        // before the polyline is destroyed. Without links there is no list at all.
        if (ply.GetAttachedList())
            ply.GetAttachedList()->RemoveAll();

        RecordLinks* links = eblkParseElementRecord(record.data(), record.size());
        ASSERT_TRUE(links && links->object) << c.what;
        CElement* back = static_cast<CElement*>(links->object);
        EXPECT_EQ(back->GetLayer(), 3) << c.what;
        EXPECT_EQ(back->GetColor(), 7u) << c.what;
        // The selectable flag is kept and the work mark is dropped on reading, although the record
        // holds both.
        EXPECT_EQ(back->GetFlags() & (ELEFLAG_SELECTABLE | ELEFLAG_WORKMARK), ELEFLAG_SELECTABLE) << c.what;
        EXPECT_EQ(back->GetAttachedList(), nullptr) << c.what;
        EXPECT_EQ(std::vector<int16_t>(links->indices, links->indices + links->count), c.stored) << c.what;
        // The element and its link block are released separately; freeing the links does not
        // delete the object.
        delete back;
        eblkFreeRecordLinks(links);
    }
    CPly ply(knotArray({{1, 2}, {3, 4}}), 2);
    ply.AttachObject(stitches.objects[0].get());
    Bytes unlinked = bytesOf(eblkMakeElementRecord(&ply, nullptr));
    EXPECT_EQ(eblkGet16(unlinked.data() + 14), 0) << "no list, no links";
    ply.GetAttachedList()->RemoveAll();
    CElePoint point(1, 1);
    EXPECT_EQ(eblkMakeElementRecord(&point, nullptr), nullptr) << "a class without record form";
}

// Changes one field at a time in a valid record of 124 + 32 = 156 bytes. The body starts at 124,
// so 126 is its size field and 132 its point count. A bad head gives null, while a bad body or
// missing links still give an entry, but without an element.
TEST(ElementRecords, RecordsWhoseSizesDoNotHold)
{
    Bytes good = recordFixture(1, 2, 0, 0, {0, 3}, pathFixture(1, 0, {1, 2, 3, 4}));
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        int result; // 0 null, 1 entry without element, 2 entry with element
    } cases[] = {
        {"as written", [](Bytes&) {}, 2},
        {"another kind", [](Bytes& b) { put16(b, 0, 72); }, 0},
        {"unknown body type", [](Bytes& b) { put16(b, 2, 26); }, 0},
        {"size of the header only", [](Bytes& b) { put32(b, 4, 124); }, 0},
        {"size beyond the bytes", [](Bytes& b) { put32(b, 4, uint32_t(b.size() + 2)); }, 0},
        {"links beyond the slots not stored", [](Bytes& b) { put16(b, 14, 33); }, 1},
        {"body larger than the record", [](Bytes& b) { put32(b, 126, 40); }, 1},
        // 16 + 8 x 0x20000001 wraps to 24: the body must not be taken as 24 bytes of points.
        {"point count that wraps the body size", [](Bytes& b) { put32(b, 132, 0x20000001u); }, 1},
        {"negative link count", [](Bytes& b) { put16(b, 14, -5); }, 2},
    };
    for (const Case& c : cases) {
        // Works on a copy because both the change and the parser may write into the bytes.
        Bytes b = good;
        c.change(b);
        RecordLinks* links = eblkParseElementRecord(b.data(), b.size());
        int result = !links ? 0 : links->object ? 2 : 1;
        EXPECT_EQ(result, c.result) << c.what;
        if (links) {
            // In the cases with result 1 the object is null and the delete does nothing, but the
            // entry itself must still be freed.
            delete links->object;
            eblkFreeRecordLinks(links);
        }
    }
    Bytes negative = good;
    put16(negative, 14, -5);
    RecordLinks* links = eblkParseElementRecord(negative.data(), negative.size());
    ASSERT_TRUE(links);
    EXPECT_EQ(links->count, 0);
    EXPECT_EQ(eblkGet16(negative.data() + 14), 0) << "written back as 0";
    delete links->object;
    eblkFreeRecordLinks(links);

    // Tries the lengths 0 to 155. The size field still says 156, so no prefix may give an entry.
    for (size_t cut = 0; cut < good.size(); cut++) {
        Bytes b(good.begin(), good.begin() + cut);
        EXPECT_EQ(eblkParseElementRecord(b.data(), b.size()), nullptr) << "cut at " << cut;
    }
}

// When the full record of 124 + 32 + 16 = 172 bytes cannot be allocated, the writer falls back to
// the bare 124-byte head, so the result is not null.
TEST(ElementRecords, WithoutMemoryForTheWholeRecordOnlyTheHeaderIsKept)
{
    StitchList stitches(40);
    CPly ply(knotArray({{1, 2}, {3, 4}}), 2);
    for (int i = 0; i < 40; i++)
        ply.AttachObject(stitches.objects[i].get());
    allocFailAfter(2); // the body is made, the record is not
    uint8_t* made = eblkMakeElementRecord(&ply, &stitches.list);
    // Confirms that the planned failure was really met; without it the checks below would say
    // nothing about the fallback.
    EXPECT_TRUE(allocFailed());
    allocFailAfter(0);
    ply.GetAttachedList()->RemoveAll();
    ASSERT_NE(made, nullptr);
    Bytes record(made, made + 124);
    EXPECT_EQ(eblkGet32(made + 4), 124u);
    std::free(made);
    EXPECT_EQ(eblkGet16(record.data() + 2), 0) << "no body type";
    // Forty links were attached. The eight that would follow the body are gone, so the count must
    // drop to the 32 in the slots.
    EXPECT_EQ(eblkGet16(record.data() + 14), 32) << "the links of the slots";
    EXPECT_EQ(eblkGet32(record.data() + 80), 0u) << "no body offset";
    EXPECT_EQ(eblkParseElementRecord(record.data(), record.size()), nullptr) << "readers skip it";
}
