/*
 * Supplies the shared attributes and default behaviour of design elements. Picking runs from
 * HitTest to PickParam, which takes boxes from the virtual GetSegmentBoxes and halves them with
 * SplitSegmentBox until one is small enough, so a class becomes pickable by providing boxes and
 * PointAtParam. Two pointers carry state with different rules: m_pBox is a cached box the element
 * owns, while m_pAttached is an owned list whose entries belong to others and are only ever
 * unlinked here.
 */
#include "elements/element.h"

#include "elements/elegroup.h"
#include "elements/paramfinder.h"
#include "elements/rectd.h"

IMPLEMENT_SERIAL(CElement, CObject, 1)

CElement::CElement()
    : m_nColor(0), m_wKind(0), m_wFlags(ELEFLAG_SELECTABLE), m_nDrawMode(R2_COPYPEN), m_nPenStyle(PS_SOLID),
      m_nLayer(1), m_pBox(NULL), m_pAttached(NULL)
{
}

CElement::~CElement()
{
    delete m_pBox;
    if (m_pAttached != NULL) {
        m_pAttached->RemoveAll();
        delete m_pAttached;
    }
}

// Loading must read the fields in exactly the order they are stored. The draw mode is not stored,
// so a loaded element keeps the one it was constructed with.
void CElement::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (LONG)m_nPenStyle;
        ar << (CObject*)m_pBox;
        ar << m_wFlags << m_wKind << (LONG)m_nLayer;
        ar << (CObject*)m_pAttached;
        ar << (DWORD)m_nColor;
        return;
    }
    LONG penStyle, layer;
    DWORD color;
    ar >> penStyle;
    m_nPenStyle = penStyle;
    // The box and the attached list object belong to this element alone; the
    // attached list's entries belong to their own owners.
    CRectD* box = (CRectD*)ar.ReadOwnedObject(RUNTIME_CLASS(CRectD));
    if (box != m_pBox) {
        delete m_pBox;
        m_pBox = box;
    }
    ar >> m_wFlags >> m_wKind >> layer;
    m_nLayer = layer;
    CDudList* attached = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList), TRUE);
    if (attached != m_pAttached) {
        if (m_pAttached != NULL) {
            m_pAttached->RemoveAll();
            delete m_pAttached;
        }
        m_pAttached = attached;
    }
    ar >> color;
    // Limits a stored colour to 0..255, so 300 loads as 255.
    m_nColor = color > 255 ? 255 : color;
    // The transient bit may have been written with the flag word, but it must not survive loading.
    m_wFlags &= ~ELEFLAG_TRANSIENT;
}

// Clamps to 255 and answers the colour now in force, not the previous one as SetPenStyle does for
// its style.
UINT CElement::SetColor(UINT color)
{
    if (color == m_nColor)
        return m_nColor;
    m_nColor = color > 255 ? 255 : color;
    return m_nColor;
}

// Wraps where SetColor clamps: 300 becomes 300 % 255 = 45, and 255 becomes 0. Answers 1 only if
// the colour changed.
int CElement::ChangeColor(UINT color)
{
    color %= 255;
    if (color == m_nColor)
        return 0;
    m_nColor = color;
    return 1;
}

// Answers the bit's previous state, so a caller can put it back later.
BOOL CElement::setFlag(WORD bit, BOOL on)
{
    BOOL old = (m_wFlags & bit) != 0;
    if (on)
        m_wFlags |= bit;
    else
        m_wFlags &= ~bit;
    return old;
}

BOOL CElement::SetFlag200(BOOL on)
{
    return setFlag(ELEFLAG_EXTRA_MARKERS, on);
}
BOOL CElement::SetSelectable(BOOL on)
{
    return setFlag(ELEFLAG_SELECTABLE, on);
}
BOOL CElement::SetFlag8(BOOL on)
{
    return setFlag(ELEFLAG_ROTATION, on);
}

// The answer is a constant TRUE, so the old state has to be read with TestFlag10 beforehand.
BOOL CElement::SetFlag10(BOOL on)
{
    setFlag(ELEFLAG_WORKMARK, on);
    return TRUE;
}

// Asking to select an element that is not selectable clears the selected bit instead of leaving it
// as it was.
BOOL CElement::SetSelected(BOOL on)
{
    BOOL old = IsSelected();
    setFlag(ELEFLAG_SELECTED, on && IsSelectable());
    return old;
}

int CElement::SetPenStyle(int style)
{
    int old = m_nPenStyle;
    m_nPenStyle = style;
    return old;
}

// Computes the box on first use. An override of ComputeBoundingBox may store m_pBox itself, as the
// group does, and then this assigns the same pointer again. The answer can still be null, and then
// the next call tries again.
CRectD* CElement::GetBoundingBox()
{
    if (m_pBox == NULL)
        m_pBox = ComputeBoundingBox();
    return m_pBox;
}

WORD CElement::ContainsPoint(const CPointD&, double)
{
    return 0;
}

CPointD CElement::ProjectPoint(CPointD p, double, double* param)
{
    return NearestPoint(p, param, NULL);
}

CPointD CElement::PointAtParam(double)
{
    return CPointD();
}

CPointD CElement::GetKnot(int)
{
    return CPointD();
}

BOOL CElement::HitTestByRef(const CPointD& p, double tolerance)
{
    return HitTest(p, tolerance);
}

namespace
{
void deleteBoxes(CDudList* list)
{
    list->DeleteAll();
    delete list;
}
} // namespace

// Breadth-first subdivision of the element's parameter boxes around the query square.
BOOL CElement::HitTest(CPointD p, double r)
{
    return PickParam(p, r, NULL);
}

// Keeps a queue of parameter boxes, drops those outside the square around p, and splits the rest.
// With r = 4, an overlapping box of diagonal 8 is split and one of diagonal 3 is a hit.
BOOL CElement::PickParam(CPointD p, double r, double* param)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    if (!(r > 0))
        return FALSE;
    CDudList* list = GetSegmentBoxes();
    if (list == NULL)
        return FALSE;
    CRectD square(p.x - r, p.y - r, p.x + r, p.y + r);
    // Each split halves a span; a hit needs a box smaller than r, which a path with
    // shrinking chords reaches well within this bound.
    int budget = 1000000;
    // Each pass takes one box off the queue. Running out of budget counts as a miss.
    while (!list->IsEmpty() && budget-- > 0) {
        CSepBox* box = (CSepBox*)list->RemoveHead();
        if (!box->Overlaps(square)) {
            delete box;
            continue;
        }
        if (box->m_dDiagonal < r) {
            // The boxes still waiting are ours to delete; the hit box goes to the
            // parameter search, which deletes it.
            deleteBoxes(list);
            if (param == NULL) {
                delete box;
                return TRUE;
            }
            box->m_pos = NULL;
            CBoxSearch search;
            search.m_pElement = this;
            search.m_pBoxes = new CDudList;
            search.m_pBoxes->AddTail(box);
            CParamFinder finder;
            double value = 0.0;
            // If the search finds no value, *param stays untouched although the answer is still
            // TRUE, so callers should initialise it.
            if (finder.FindNearestParam(p, &search, &value))
                *param = value;
            delete search.m_pBoxes;
            return TRUE;
        }
        // Both start as null so that an override may deliver fewer than two pieces. The parent box
        // is deleted right after the split, so the pieces must not refer to it.
        CSepBox *first = NULL, *second = NULL;
        SplitSegmentBox(box, &first, &second);
        delete box;
        if (first != NULL)
            list->AddTail(first);
        if (second != NULL)
            list->AddTail(second);
    }
    deleteBoxes(list);
    return FALSE;
}

// Start 2 and span 1 give halves starting at 2 and 2.5, each with span 0.5. Normalize is needed
// because the curve may run in any direction between the end points.
BOOL CElement::SplitSegmentBox(CSepBox* box, CSepBox** first, CSepBox** second)
{
    double t0 = box->m_dStart;
    double h = box->m_dSpan * 0.5;
    CPointD p0 = PointAtParam(t0);
    CPointD pm = PointAtParam(t0 + h);
    CPointD p1 = PointAtParam(t0 + box->m_dSpan);
    *first = new CSepBox(t0, h, p0, pm);
    (*first)->Normalize();
    *second = new CSepBox(t0 + h, h, pm, p1);
    (*second)->Normalize();
    return TRUE;
}

// The bounding box is not copied; the target keeps its own or computes one when asked. If this
// element has no attached list, the target's existing list stays.
CElement* CElement::Clone(CElement* target)
{
    if (target == NULL)
        target = new CElement;
    target->CopyBaseFields(*this);
    if (m_pAttached != NULL) {
        if (target->m_pAttached != NULL) {
            target->m_pAttached->RemoveAll();
            delete target->m_pAttached;
        }
        target->m_pAttached = new CDudList(*m_pAttached);
    }
    return target;
}

// The box and the attached list are left out because each element deletes its own; sharing the
// pointers would delete them twice.
void CElement::CopyBaseFields(const CElement& other)
{
    if (this == &other)
        return;
    m_wFlags = other.m_wFlags;
    m_wKind = other.m_wKind;
    m_nLayer = other.m_nLayer;
    m_nColor = other.m_nColor;
    m_nDrawMode = other.m_nDrawMode;
    m_nPenStyle = other.m_nPenStyle;
}

// Moves the box instead of copying it, so the other element recomputes its box when next asked.
// Layer and attached list are not taken over, and the kind word is cleared.
void CElement::TakeOverBaseFields(CElement* other)
{
    if (other == NULL || other == this)
        return;
    CRectD* box = other->GetBoundingBox();
    if (box == other) // a rectangle is its own box and cannot change owner
        box = NULL;
    else
        other->m_pBox = NULL;
    if (box != m_pBox) {
        delete m_pBox;
        m_pBox = box;
    }
    m_wFlags = other->m_wFlags;
    m_nDrawMode = other->m_nDrawMode;
    m_nPenStyle = other->m_nPenStyle;
    m_nColor = other->m_nColor;
    m_wKind = 0;
}

// The output pointers are not written here, unlike in SplitAtParam, so a caller has to set them
// beforehand.
BOOL CElement::CutByElement(CElement*, CElement**, CElement**, CElement**)
{
    return FALSE;
}

BOOL CElement::SplitAtParam(double, CElement** first, CElement** second)
{
    if (first != NULL)
        *first = NULL;
    if (second != NULL)
        *second = NULL;
    return FALSE;
}

CPointD* CElement::GetKnots(int* count)
{
    if (count != NULL)
        *count = 0;
    return NULL;
}

CDudList* CElement::CopyAttachedList()
{
    if (m_pAttached == NULL)
        return NULL;
    return new CDudList(*m_pAttached);
}

// The returned list stays this element's property, unlike the result of CopyAttachedList, which
// the caller deletes. When the other element has no list, this element's list is kept.
CDudList* CElement::CopyAttachedListFrom(CElement* other)
{
    if (other == NULL || other->m_pAttached == NULL)
        return NULL;
    // Counterparts of attached stitch objects exist in no class of this program,
    // so the new list stays empty.
    DeleteAttachedList();
    m_pAttached = new CDudList;
    return m_pAttached;
}

// Works through a temporary closed form. The class of that form must override this method, or the
// call would arrive here again.
CElement* CElement::ResampleClosed(int n)
{
    CElement* closed = MakeClosed();
    if (closed == NULL)
        return NULL;
    CElement* result = closed->ResampleClosed(n);
    delete closed;
    return result;
}

// The value -1 in the parameter, the distance and both coordinates means that there is no nearest
// point.
CPointD CElement::NearestPoint(CPointD, double* param, double* dist)
{
    if (param != NULL)
        *param = -1.0;
    if (dist != NULL)
        *dist = -1.0;
    return CPointD(-1.0, -1.0);
}

// Relies on ComputeBoundingBox storing its result in m_pBox, since the return value is not used.
// Corners (0,0) and (4,2) give (2,1).
CPointD CElement::GetCenter()
{
    if (m_pBox == NULL)
        ComputeBoundingBox();
    if (m_pBox == NULL)
        return CPointD();
    return (m_pBox->TopRight() + m_pBox->BottomLeft()) * 0.5;
}

void CElement::SetBoundingBox(CPointD a, CPointD b)
{
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    m_pBox->SetFromPoints(a, b);
}

POSITION CElement::AttachObject(CObject* object)
{
    if (m_pAttached == NULL)
        m_pAttached = new CDudList;
    return m_pAttached->AddTail(object);
}

void CElement::DeleteAttachedList()
{
    if (m_pAttached != NULL) {
        m_pAttached->RemoveAll();
        delete m_pAttached;
    }
    m_pAttached = NULL;
}

void CElement::SetAttachedList(CDudList* list)
{
    // Without this test, passing the current list would delete it and then store the dangling
    // pointer.
    if (list == m_pAttached)
        return;
    DeleteAttachedList();
    m_pAttached = list;
}

void CElement::SetAttachedFromSelection(CElement* element)
{
    if (m_pAttached == NULL)
        m_pAttached = new CDudList;
    m_pAttached->RemoveAll();
    // A selection is replaced by its members, so the attached list refers to the elements
    // themselves and not to the group holding them.
    CSelectedGroup* selection = DYNAMIC_DOWNCAST(CSelectedGroup, element);
    if (selection == NULL)
        m_pAttached->AddTail(element);
    else
        m_pAttached->AppendList(selection->GetMemberList());
}
