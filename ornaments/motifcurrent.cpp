/*
 * Holds one program-wide motif, a list with its palette, and hands out clones of it recoloured for
 * a caller's palette. motifTakeCurrent installs a list and motifFreeCurrent drops it; the palette
 * is non-zero only while a list is held. A registered editor source takes precedence over the held
 * motif when clones are asked for. The remaining helpers match colours, compare two lists and
 * measure a list, and do not touch the held motif.
 */
#include "ornaments/motifcurrent.h"

#include <cmath>
#include <cstring>

#include "elements/dudlist.h"
#include "elements/ply.h"
#include "elements/rectd.h"

namespace
{
CDudList* current = nullptr;
BYTE currentPalette[768] = {};
CDudList* (*editorElements)() = nullptr;

// The box of an element, recomputed.
CRectD boxOf(CElement* element)
{
    // Recomputing first keeps a box left from earlier geometry out of the comparison and the union
    // below. The result is a copy, so it does not depend on the element's own box afterwards.
    element->ComputeBoundingBox();
    CRectD* box = element->GetBoundingBox();
    return box != nullptr ? CRectD(*box) : CRectD(-1.0, -1.0, -1.0, -1.0);
}
} // namespace

void motifFreeCurrent()
{
    if (current == nullptr)
        return;
    current->DeleteAll();
    delete current;
    current = nullptr;
    memset(currentPalette, 0, sizeof currentPalette);
}

void motifTakeCurrent(CDudList* elements, const BYTE* palette)
{
    // The previous motif goes before the arguments are used, so elements must not be the held list
    // and palette must not be the pointer from motifCurrentPalette, which is zeroed here.
    motifFreeCurrent();
    if (elements != nullptr && elements->IsEmpty()) {
        delete elements;
        elements = nullptr;
    }
    if (elements == nullptr)
        return;
    current = elements;
    if (palette != nullptr)
        memcpy(currentPalette, palette, sizeof currentPalette);
}

const BYTE* motifCurrentPalette()
{
    return currentPalette;
}

void motifSetEditorElementsSource(CDudList* (*source)())
{
    editorElements = source;
}

CDudList* motifCloneCurrentElements(const BYTE* palette, int count)
{
    // The motif being edited is sewn as it is drawn, in its own colour indexes.
    if (CDudList* edited = editorElements != nullptr ? editorElements() : nullptr) {
        CDudList* clones = new CDudList;
        for (POSITION pos = edited->GetHeadPosition(); pos != nullptr;) {
            CElement* element = (CElement*)edited->GetNext(pos);
            if (CElement* clone = element != nullptr ? element->Clone(nullptr) : nullptr)
                clones->AddTail(clone);
        }
        return clones;
    }
    if (current == nullptr || current->IsEmpty())
        return nullptr;
    CDudList* clones = new CDudList;
    for (POSITION pos = current->GetHeadPosition(); pos != nullptr;) {
        CElement* element = (CElement*)current->GetNext(pos);
        if (element == nullptr)
            continue;
        CElement* clone = element->Clone(nullptr);
        if (clone == nullptr)
            continue;
        // The element's colour is an index into the motif's own palette; the clone gets the index
        // of the closest entry in the caller's palette, and the held element keeps its own.
        clone->SetColor((UINT)motifNearestColor((int)element->GetColor(), currentPalette,
                                                (int)sizeof currentPalette, palette, count));
        clones->AddTail(clone);
    }
    return clones;
}

int motifNearestColor(int index, const BYTE* source, int sourceBytes, const BYTE* target, int count)
{
    // The whole triple must lie inside the source: with 768 bytes, index 255 ends exactly at 768
    // and passes.
    if (index < 0 || index >= 256 || source == nullptr || target == nullptr || (index + 1) * 3 > sourceBytes)
        return 0;
    const int r = source[index * 3], g = source[index * 3 + 1], b = source[index * 3 + 2];
    // The squared distance is enough, since only the order of distances matters.
    auto distance = [&](int i) {
        const int dr = r - target[i * 3], dg = g - target[i * 3 + 1], db = b - target[i * 3 + 2];
        return dr * dr + dg * dg + db * db;
    };
    // Must come before the first distance call, which reads target entry 0.
    if (count <= 0)
        return 0;
    int best = 0;
    int bestDistance = distance(0);
    for (int i = 0; i < count; i++) {
        const int d = distance(i);
        if (d == 0)
            return i;
        // With <= a later tie wins: for source grey 100 and targets grey 90 and 110, both
        // distances are 300 and index 1 is answered.
        if (d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int motifCompareElementLists(CDudList* first, CDudList* second)
{
    if (first == nullptr && second == nullptr)
        return 0;
    if (first == nullptr || second == nullptr || first->GetCount() != second->GetCount())
        return 1;
    const double tolerance = 0.001;
    // Written so that a NaN counts as different.
    auto differ = [&](double a, double b) { return !(std::fabs(a - b) <= tolerance); };
    for (POSITION a = first->GetHeadPosition(), b = second->GetHeadPosition();
         a != nullptr && b != nullptr;) {
        CObject* oa = first->GetNext(a);
        CObject* ob = second->GetNext(b);
        // A pair with a null entry is skipped, not counted as a difference.
        if (oa == nullptr || ob == nullptr)
            continue;
        CPly* pa = DYNAMIC_DOWNCAST(CPly, oa);
        CPly* pb = DYNAMIC_DOWNCAST(CPly, ob);
        if (pa == nullptr || pb == nullptr)
            return -1;
        if (pa->GetKnotCount() != pb->GetKnotCount() || pa->GetColor() != pb->GetColor())
            return 1;
        const CRectD boxA = boxOf(pa), boxB = boxOf(pb);
        // Only the box sizes are compared here; a shifted motif of equal size is told apart by its
        // knots below.
        if (differ(boxA.Width(), boxB.Width()) || differ(boxA.Height(), boxB.Height()))
            return 1;
        const CPointD* ka = pa->GetKnotArray();
        const CPointD* kb = pb->GetKnotArray();
        for (int i = 0; ka != nullptr && kb != nullptr && i < pa->GetKnotCount(); i++)
            if (differ(ka[i].x, kb[i].x) || differ(ka[i].y, kb[i].y))
                return 1;
    }
    return 0;
}

CRectD GetListBounds(CDudList* list)
{
    CRectD bounds(-1.0, -1.0, -1.0, -1.0);
    if (list == nullptr)
        return bounds;
    // The flag keeps the -1 start box out of the union; otherwise a single box from 5 to 10 would
    // come out as -1 to 10.
    bool first = true;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        CElement* element = (CElement*)list->GetNext(pos);
        if (element == nullptr)
            continue;
        const CRectD box = boxOf(element);
        if (first)
            bounds = box;
        else
            bounds = bounds | box;
        first = false;
    }
    return bounds;
}
