// A stand-in for the stitch-object side of the element data block, and a small design to put
// through it, for tests of the block and of what carries it (design files, the clipboard). The
// stand-in's stitch objects are points (CElePoint); their records keep the point's x and the
// links as the real records keep them: kind 72, size at 2, link count at 47, the first 32 link
// slots at 49, further links after the 129 bytes, x as a float at 113.
#pragma once

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "files/eblk.h"
#include "files/tests/eblk_fixture.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

inline uint8_t* standInWrite(CObject* object, CDudList* elements)
{
    if (!object->IsKindOf(RUNTIME_CLASS(CElePoint)))
        return nullptr;
    CElePoint* point = static_cast<CElePoint*>(object);
    std::vector<int> links;
    CDudList* attached = point->GetAttachedList();
    for (POSITION pos = attached && elements ? attached->GetHeadPosition() : nullptr; pos;) {
        int index = elements->IndexOf(attached->GetNext(pos));
        if (index >= 0)
            links.push_back(index);
    }
    size_t extra = links.size() > 32 ? 2 * (links.size() - 32) : 0;
    uint8_t* record = static_cast<uint8_t*>(std::calloc(1, 129 + extra));
    if (!record)
        return nullptr;
    mbytesPut16(record, 72);
    mbytesPut32(record + 2, uint32_t(129 + extra));
    mbytesPut16(record + 47, uint16_t(links.size()));
    for (int i = 0; i < 32; i++)
        mbytesPut16(record + 49 + 2 * i, uint16_t(i < int(links.size()) ? links[i] : -1));
    for (size_t i = 32; i < links.size(); i++)
        mbytesPut16(record + 129 + 2 * (i - 32), uint16_t(links[i]));
    eblkPutFloat(record + 113, point->GetPoint().x);
    return record;
}

inline RecordLinks* standInParse(uint8_t* record, uint64_t available)
{
    if (available < 129 || eblkGet16(record) != 72)
        return nullptr;
    int count = eblkGet16(record + 47);
    if (count < 0 || 129 + eblkExtraLinkBytes(count) > available)
        return nullptr;
    CElePoint* point = new CElePoint(eblkGetFloat(record + 113), 0);
    RecordLinks* links = eblkNewRecordLinks(point, count);
    if (!links) {
        delete point;
        return nullptr;
    }
    links->count = int16_t(eblkCollectLinks(record + 49, count, record + 129, links->indices));
    return links;
}

// Installs the stand-in for the life of the object.
struct StandInSide {
    explicit StandInSide(void (*afterParse)(CDudList*) = nullptr)
    {
        EblkStitchSide side = {standInWrite, standInParse, afterParse, nullptr};
        eblkSetStitchSide(&side);
    }
    ~StandInSide() { eblkSetStitchSide(nullptr); }
};

// Lists owning their objects, deleted with them.
struct Lists {
    CDudList* elements;
    CDudList* stitches;
    Lists() : elements(new CDudList), stitches(new CDudList) {}
    // Takes over lists that a parse gave (either may be null).
    Lists(CDudList* parsedElements, CDudList* parsedStitches)
        : elements(parsedElements), stitches(parsedStitches)
    {
    }
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;
    ~Lists()
    {
        for (CDudList* list : {elements, stitches})
            if (list) {
                for (POSITION pos = list->GetHeadPosition(); pos;)
                    static_cast<CElement*>(list->GetNext(pos))->DeleteAttachedList();
            }
        for (CDudList* list : {elements, stitches})
            if (list) {
                list->DeleteAll();
                delete list;
            }
    }
};

inline CElement* at(CDudList* list, int index)
{
    return static_cast<CElement*>(list->GetAtIndex(index));
}

// A design of six elements and three stitch objects: the first element made both, the second the
// last one; the third stitch object knows its element but not the other way round.
inline void fillDesign(Lists& lists)
{
    CCurve* curve = new CCurve;
    curve->SetKnots(3, knotArray({{0, 0}, {5, 5}, {10, 0}}));
    CCompound* compound = new CClsCompound;
    compound->AddMember(new CPly(knotArray({{0, 0}, {4, 0}}), 2));
    compound->AddMember(new CPly(knotArray({{4, 0}, {4, 4}, {0, 4}}), 3));
    CEllipse* ellipse = new CEllipse;
    ellipse->SetFromCorners(CPointD(0, 0), CPointD(6, 4));
    CElement* elements[] = {new CPly(knotArray({{1, 2}, {3, 4}}), 2),
                            new CPlygon(knotArray({{0, 0}, {3, 0}, {3, 3}}), 3),
                            curve,
                            new CArc(CPointD(1, 0), CPointD(0, 1), CPointD(-1, 0)),
                            ellipse,
                            compound};
    for (CElement* e : elements)
        lists.elements->AddTail(e);
    for (int i = 0; i < 3; i++)
        lists.stitches->AddTail(new CElePoint(10.0 + i, 0));
    CElement* s0 = at(lists.stitches, 0);
    CElement* s1 = at(lists.stitches, 1);
    CElement* s2 = at(lists.stitches, 2);
    elements[0]->AttachObject(s0);
    elements[0]->AttachObject(s1);
    s0->AttachObject(elements[0]);
    s1->AttachObject(elements[0]);
    elements[1]->AttachObject(s2);
    s2->AttachObject(elements[1]);
    s2->AttachObject(elements[5]);
}

// Positions in `other` of the objects in the object's attached list.
inline std::vector<int> linkIndices(CElement* object, CDudList* other)
{
    std::vector<int> indices;
    CDudList* attached = object->GetAttachedList();
    for (POSITION pos = attached ? attached->GetHeadPosition() : nullptr; pos;)
        indices.push_back(other->IndexOf(attached->GetNext(pos)));
    return indices;
}

// Lists read back from the design of fillDesign: its classes in order, the stitch objects' points,
// every link made two-way.
inline void expectDesignLists(Lists& want, Lists& got)
{
    ASSERT_NE(got.elements, nullptr);
    ASSERT_NE(got.stitches, nullptr);
    ASSERT_EQ(got.elements->GetCount(), 6);
    ASSERT_EQ(got.stitches->GetCount(), 3);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(at(got.elements, i)->GetRuntimeClass(), at(want.elements, i)->GetRuntimeClass()) << i;
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(static_cast<CElePoint*>(at(got.stitches, i))->GetPoint().x, 10.0 + i) << i;
    EXPECT_EQ(linkIndices(at(got.elements, 0), got.stitches), (std::vector<int>{0, 1}));
    EXPECT_EQ(linkIndices(at(got.elements, 1), got.stitches), (std::vector<int>{2}));
    EXPECT_EQ(linkIndices(at(got.elements, 5), got.stitches), (std::vector<int>{2})) << "made two-way";
    EXPECT_EQ(linkIndices(at(got.stitches, 0), got.elements), (std::vector<int>{0}));
    EXPECT_EQ(linkIndices(at(got.stitches, 2), got.elements), (std::vector<int>{1, 5}));
}
