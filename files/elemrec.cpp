// Element records and geometry bodies over the element classes.
#include "files/elemrec.h"

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "files/eblk.h"
#include "files/eblkbytes.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// Offsets of the element record's fields.
enum {
    kAtBodyType = 2,
    kAtSize = 4,
    kAtLayer = 8,
    kAtColor = 9,
    kAtFlags = 10,
    kAtKind = 12,
    kAtLinkCount = 14,
    kAtSlots = 16,
    kAtBodyOffset = 80,
};

EblkLetteringSide gLetteringSide = {nullptr, nullptr};

// Kind word bit of an element made of several members.
const uint16_t kKindCompound = 0x0100;
// Record flag bits that the reader takes over: selected and selectable.
const uint16_t kTakenFlags = ELEFLAG_SELECTED | ELEFLAG_SELECTABLE;
// Arcs of other than three points were read as curves up to this version.
const int kLastVersionOfLooseArcs = 260;

// The knots of a body as a new array for the knot elements, which take it over.
CPointD* knotsOf(const EblkPathBody& path)
{
    CPointD* knots = new CPointD[path.count];
    for (int i = 0; i < path.count; i++)
        eblkPathPoint(&path, i, &knots[i].x, &knots[i].y);
    return knots;
}

CElement* curveOf(const EblkPathBody& path)
{
    // Two points make a plain line whatever the curve shape or closed flag said, so writing the
    // element again gives a line body.
    if (path.count == 2)
        return new CPly(knotsOf(path), 2);
    CCurve* curve = path.closed ? new CClsCurve : new CCurve;
    curve->SetKnots(path.count, knotsOf(path));
    // Only the through-knots bit is changed and the other kind bits of the new curve stay.
    // eblkMakePathBody picks between the two curve shapes by the same bit, so the shape survives a
    // read and a write.
    WORD kind = curve->GetKind();
    curve->SetKind(path.shape == kEblkShapeCurveAlt ? kind | ELEKIND_THROUGH_KNOTS
                                                    : kind & ~ELEKIND_THROUGH_KNOTS);
    return curve;
}

CElement* ellipseOf(const EblkPathBody& path)
{
    // The points of an ellipse body are parameters: the radii, then the angle with an unused
    // second value, then the centre. Three are enough; the fourth that eblkMakeEllipseBody writes
    // is not read.
    if (!path.closed || path.count < 3)
        return nullptr;
    double rx, ry, angle, unused, cx, cy;
    eblkPathPoint(&path, 0, &rx, &ry);
    eblkPathPoint(&path, 1, &angle, &unused);
    eblkPathPoint(&path, 2, &cx, &cy);
    CEllipse* ellipse = new CEllipse;
    // The corners describe the ellipse before rotation: radii 30 and 20 about (100, 50) give (70,
    // 30) and (130, 70). The angle is set afterwards.
    ellipse->SetFromCorners(CPointD(cx - rx, cy - ry), CPointD(cx + rx, cy + ry));
    ellipse->SetAngle(angle);
    return ellipse;
}

uint32_t bodySize(const uint8_t* body)
{
    return eblkGet32(body + 2);
}

} // namespace

void eblkSetLetteringSide(const EblkLetteringSide* side)
{
    gLetteringSide = side ? *side : EblkLetteringSide{nullptr, nullptr};
}

RecordLinks* eblkNewRecordLinks(CObject* object, int capacity)
{
    RecordLinks* links = static_cast<RecordLinks*>(std::calloc(1, sizeof(RecordLinks)));
    // At least one index is allocated, because calloc may return null for zero elements and that
    // would look like lack of memory.
    int16_t* indices = static_cast<int16_t*>(std::calloc(capacity > 0 ? capacity : 1, sizeof(int16_t)));
    if (!links || !indices) {
        std::free(links);
        std::free(indices);
        return nullptr;
    }
    links->object = object;
    links->indices = indices;
    return links;
}

void eblkFreeRecordLinks(RecordLinks* links)
{
    if (links)
        std::free(links->indices);
    std::free(links);
}

uint8_t* eblkMakePathBody(CElement* element)
{
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CPly)))
        return nullptr;
    int count = 0;
    CPointD* knots = element->GetKnots(&count);
    if (!knots || count <= 0)
        return nullptr;
    bool arc = element->IsKindOf(RUNTIME_CLASS(CArc));
    int shape = kEblkShapeLine;
    if (arc)
        shape = kEblkShapeArc;
    else if (element->IsKindOf(RUNTIME_CLASS(CCurve)))
        shape = element->GetKind() & ELEKIND_THROUGH_KNOTS ? kEblkShapeCurveAlt : kEblkShapeCurve;
    // An arc is written as open whatever its kind word says, since eblkReadPathBody refuses a
    // closed arc.
    int closed = !arc && (element->GetKind() & ELEKIND_CLOSED) ? 1 : 0;
    // The knots come as a copy of the element's own.
    std::vector<double> xy(2 * size_t(count));
    for (int i = 0; i < count; i++) {
        xy[2 * i] = knots[i].x;
        xy[2 * i + 1] = knots[i].y;
    }
    delete[] knots;
    uint32_t size;
    return eblkMakePathBytes(shape, closed, xy.data(), count, &size);
}

uint8_t* eblkMakeEllipseBody(CElement* element)
{
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CEllipse)))
        return nullptr;
    CEllipse* ellipse = static_cast<CEllipse*>(element);
    CPointD centre = ellipse->GetCenter();
    // Four points in the order ellipseOf reads them, the last a zero pair. The body is marked
    // closed because ellipseOf refuses an open one.
    const double xy[] = {
        ellipse->GetRadiusX(), ellipse->GetRadiusY(), ellipse->GetAngle(), 0.0, centre.x, centre.y, 0.0, 0.0};
    uint32_t size;
    return eblkMakePathBytes(kEblkShapeEllipse, 1, xy, 4, &size);
}

uint8_t* eblkMakeCompoundBody(CElement* element)
{
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CCompound)))
        return nullptr;
    CDudList* members = static_cast<CCompound*>(element)->GetMemberList();
    std::vector<uint8_t*> bodies;
    std::vector<uint32_t> sizes;
    for (POSITION pos = members ? members->GetHeadPosition() : nullptr; pos;) {
        CObject* member = members->GetNext(pos);
        // Members that are not knot elements with knots have no place in the body.
        uint8_t* body = member && member->IsKindOf(RUNTIME_CLASS(CElement))
                            ? eblkMakePathBody(static_cast<CElement*>(member))
                            : nullptr;
        if (body) {
            bodies.push_back(body);
            sizes.push_back(bodySize(body));
        }
    }
    uint32_t size;
    uint8_t* compound = eblkMakeCompoundBytes(element->GetKind() & ELEKIND_CLOSED ? 1 : 0, bodies.data(),
                                              sizes.data(), static_cast<int>(bodies.size()), &size);
    for (uint8_t* body : bodies)
        std::free(body);
    return compound;
}

uint8_t* eblkMakeGeometryBody(CElement* element)
{
    if (!element)
        return nullptr;
    if (element->IsKindOf(RUNTIME_CLASS(CCompound)))
        return eblkMakeCompoundBody(element);
    if (element->IsKindOf(RUNTIME_CLASS(CEllipse)))
        return eblkMakeEllipseBody(element);
    return eblkMakePathBody(element);
}

uint8_t* eblkMakeElementRecord(CElement* element, CDudList* stitches)
{
    if (!element || !element->IsKindOf(RUNTIME_CLASS(CElement)))
        return nullptr;
    uint8_t* body = eblkMakeGeometryBody(element);
    // The lettering writer is asked only when no geometry body came out. Its bytes are released
    // with free below, so they must come from malloc.
    if (!body && gLetteringSide.write)
        body = gLetteringSide.write(element);
    if (!body)
        return nullptr;
    uint32_t size = bodySize(body);

    // Positions of the attached stitch objects in the list written with this element, each once;
    // positions beyond the 16-bit range cannot be stored.
    std::vector<int16_t> links;
    CDudList* attached = element->GetAttachedList();
    if (attached && stitches) {
        for (POSITION pos = attached->GetHeadPosition(); pos;) {
            int index = eblkListIndex(stitches, attached->GetNext(pos));
            if (index < 0 || index > 0x7FFF)
                continue;
            bool seen = false;
            // Positions 4, 9 and 4 are stored as 4 and 9, in the order first met.
            for (int16_t known : links)
                seen = seen || known == index;
            if (!seen)
                links.push_back(static_cast<int16_t>(index));
        }
    }
    // Positions 0 to 32767 can give 32768 distinct links, one more than the signed 16-bit count
    // field holds; a count that wrapped to negative would be read as 0.
    if (links.size() > 0x7FFF)
        links.resize(0x7FFF);
    uint64_t extra = eblkExtraLinkBytes(static_cast<int64_t>(links.size()));
    // Summed in 64 bits so that it cannot wrap; a total that does not fit the 32-bit size field
    // takes the same way out as a failed allocation.
    uint64_t total = kEblkElementHeader + uint64_t(size) + extra;
    uint8_t* record = total <= 0xFFFFFFFFull ? static_cast<uint8_t*>(std::calloc(1, total)) : nullptr;
    if (!record) {
        // Without memory for the whole record the element keeps its place and its first links in
        // a record without body, which readers skip.
        std::free(body);
        record = static_cast<uint8_t*>(std::calloc(1, kEblkElementHeader));
        if (!record)
            return nullptr;
        if (links.size() > size_t(kEblkLinkSlots))
            links.resize(kEblkLinkSlots);
        // With size 0 and no body the code below writes body type 0 and leaves the body offset 0;
        // eblkParseElementRecord returns null for such a record.
        size = 0;
        total = kEblkElementHeader;
        body = nullptr;
    }
    mbytesPut16(record, kEblkElementKind);
    mbytesPut16(record + kAtBodyType, body ? eblkGet16(body) : 0);
    mbytesPut32(record + kAtSize, total);
    record[kAtLayer] = static_cast<uint8_t>(element->GetLayer());
    record[kAtColor] = static_cast<uint8_t>(element->GetColor());
    mbytesPut16(record + kAtFlags, element->GetFlags());
    mbytesPut16(record + kAtKind, element->GetKind());
    mbytesPut16(record + kAtLinkCount, static_cast<int64_t>(links.size()));
    // Empty slots hold -1 because 0 is a valid position in the stitch list.
    for (int i = 0; i < kEblkLinkSlots; i++)
        mbytesPut16(record + kAtSlots + 2 * i, -1);
    // The first 32 links go into the slots and the rest follow the body, 2 bytes each. With a body
    // of 200 bytes, link 32 (counted from 0) lies at 124 + 200 = 324 and link 33 at 326.
    for (size_t i = 0; i < links.size(); i++) {
        uint8_t* at = i < size_t(kEblkLinkSlots)
                          ? record + kAtSlots + 2 * i
                          : record + kEblkElementHeader + size + 2 * (i - kEblkLinkSlots);
        mbytesPut16(at, links[i]);
    }
    if (body) {
        mbytesPut32(record + kAtBodyOffset, kEblkElementHeader);
        std::memcpy(record + kEblkElementHeader, body, size);
        std::free(body);
    }
    return record;
}

CElement* eblkReadPathBody(uint8_t* body, uint64_t available)
{
    EblkPathBody path;
    if (!eblkCheckPathBody(body, available, &path))
        return nullptr;
    CElement* element = nullptr;
    switch (path.shape) {
    case kEblkShapeArc:
        if (path.closed)
            return nullptr;
        // Three points make a true arc. With any other count, a read version up to 260 gives a
        // curve through the knots, while a later one leaves the element null and the body refused.
        if (path.count == 3) {
            double x[3], y[3];
            for (int i = 0; i < 3; i++)
                eblkPathPoint(&path, i, &x[i], &y[i]);
            element = new CArc(CPointD(x[0], y[0]), CPointD(x[1], y[1]), CPointD(x[2], y[2]));
        } else if (eblkGetReadVersion(nullptr) <= kLastVersionOfLooseArcs) {
            // Both places must change: the byte keeps the new shape in the body, and curveOf takes
            // the knot bit from the path structure already filled.
            body[6] = kEblkShapeCurveAlt; // read again the same way
            path.shape = kEblkShapeCurveAlt;
            element = curveOf(path);
        }
        break;
    case kEblkShapeEllipse:
        element = ellipseOf(path);
        break;
    case kEblkShapeCurve:
    case kEblkShapeCurveAlt:
        element = curveOf(path);
        break;
    default:
        element = path.closed && path.count > 2
                      ? static_cast<CElement*>(new CPlygon(knotsOf(path), path.count))
                      : new CPly(knotsOf(path), path.count);
        break;
    }
    if (!element)
        return nullptr;
    element->UpdateGeometry();
    element->ComputeBoundingBox();
    element->DeleteAttachedList();
    return element;
}

CElement* eblkReadCompoundBody(uint8_t* body, uint64_t available)
{
    EblkCompoundBody header;
    if (!eblkCheckCompoundBody(body, available, &header))
        return nullptr;
    CCompound* compound = header.closed ? new CClsCompound : new CCompound;
    uint64_t at = kEblkCompoundHeader;
    for (int32_t i = 0; i < header.count; i++) {
        CElement* member = eblkReadPathBody(body + at, header.size - at);
        if (!member) {
            // One refused member refuses the whole compound, so a caller never gets one with parts
            // left out.
            delete compound;
            return nullptr;
        }
        compound->AddMember(member);
        at += bodySize(body + at);
    }
    CDudList* members = compound->GetMemberList();
    // The member is taken out of the list before the compound is deleted, so that it outlives it;
    // the compound's closed flag is lost.
    if (members && members->GetCount() == 1) {
        // A compound of one member is that member.
        CElement* only = static_cast<CElement*>(members->RemoveHead());
        delete compound;
        return only;
    }
    compound->SetKind(compound->GetKind() | kKindCompound);
    compound->ComputeBoundingBox();
    return compound;
}

RecordLinks* eblkParseElementRecord(uint8_t* record, uint64_t available)
{
    // Null here means that the bytes are not a usable element record at all, while the later
    // refusals still give an entry. More than 124 bytes also covers every header field read below.
    if (!record || available <= kEblkElementHeader || eblkGet16(record) != kEblkElementKind)
        return nullptr;
    int16_t type = eblkGet16(record + kAtBodyType);
    uint32_t size = eblkGet32(record + kAtSize);
    if ((type != kEblkPathBody && type != kEblkCompoundBody && type != kEblkLetteringBody) ||
        size <= kEblkElementHeader || size > available)
        return nullptr;
    int16_t count = eblkGet16(record + kAtLinkCount);
    if (count < 0) {
        count = 0;
        mbytesPut16(record + kAtLinkCount, 0);
    }
    // The record must be exactly its header, its body and the links beyond the slots.
    uint64_t extra = eblkExtraLinkBytes(count);
    // The body's size field can only be read if 6 bytes follow the header; a shorter record counts
    // as having a body of 0 bytes.
    uint32_t body = size >= kEblkElementHeader + 6 ? bodySize(record + kEblkElementHeader) : 0;
    // Equality also bounds the later steps: the body and the links after it then end exactly at
    // the record's size, which is within the available bytes. A mismatch gives an entry with
    // neither object nor links.
    if (uint64_t(size) != kEblkElementHeader + uint64_t(body) + extra)
        return eblkNewRecordLinks(nullptr, 0);

    CElement* element = nullptr;
    uint8_t* bytes = record + kEblkElementHeader;
    if (type == kEblkPathBody)
        element = eblkReadPathBody(bytes, body);
    else if (type == kEblkCompoundBody)
        element = eblkReadCompoundBody(bytes, body);
    else if (gLetteringSide.read)
        element = gLetteringSide.read(bytes, body, eblkGet16(record + kAtKind));
    if (element) {
        element->SetLayer(record[kAtLayer]);
        element->SetColor(record[kAtColor]);
        // Only the selected and selectable bits come from the record, and they are added: a bit
        // the new element already has is not cleared by a zero in the record.
        element->SetFlags(element->GetFlags() | (eblkGet16(record + kAtFlags) & kTakenFlags));
        element->DeleteAttachedList();
    }
    // The entry is made even when the body was refused, and it still carries the record's links.
    RecordLinks* links = eblkNewRecordLinks(element, count);
    if (!links) {
        delete element;
        return nullptr;
    }
    // The array has room for the full count; the stored count can be lower, since repeated and
    // negative indices are left out.
    links->count = static_cast<int16_t>(
        eblkCollectLinks(record + kAtSlots, count, record + kEblkElementHeader + body, links->indices));
    return links;
}
