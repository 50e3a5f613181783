/*
 * Finds the first selectable object of a list near a point, and clears selection flags. Bind must
 * come first, since the tolerance comes from the view and the lists from its document. Finding and
 * taking both go through findPos, which returns a list position, so the same match can be either
 * read or removed.
 */
#include "Zuvo/docview/elementpicker.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "elements/rectd.h"

namespace
{
const int kDefaultAperture = 4; // pixels
} // namespace

CElementPicker::CElementPicker() : m_nAperture(kDefaultAperture), m_pView(NULL), m_pDoc(NULL) {}

// A null view unbinds the picker, clearing the document pointer too.
void CElementPicker::Bind(CZuvoView* view)
{
    m_pView = view;
    m_pDoc = view != NULL ? view->GetDocument() : NULL;
    m_nAperture = kDefaultAperture;
}

// Computed from the view's current mapping on each call, so no stored tolerance can go stale.
double CElementPicker::GetRadius() const
{
    return m_pView != NULL ? m_pView->GetMapping()->GetPickRadius(m_nAperture) : 0.0;
}

bool CElementPicker::DeselectAll()
{
    return m_pDoc != NULL && DeselectList(m_pDoc->GetEleList());
}

POSITION CElementPicker::findPos(CDudList* list, CPointD p)
{
    if (list == NULL || m_pView == NULL)
        return NULL;
    double r = GetRadius();
    CRectD square(p, r);
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        // GetNext moves pos on, so the position of this element is kept for the return.
        POSITION at = pos;
        CElement* element = (CElement*)list->GetNext(pos);
        if (element == NULL || !element->IsSelectable())
            continue;
        // A missing box is computed on demand; an element that still has none cannot be picked.
        CRectD* box = element->GetBoundingBox();
        if (box == NULL)
            box = element->ComputeBoundingBox();
        if (box == NULL || !box->Overlaps(square))
            continue;
        if (element->HitTest(p, r))
            return at;
    }
    return NULL;
}

CElement* CElementPicker::FindInList(CDudList* list, CPointD p)
{
    POSITION pos = findPos(list, p);
    return pos != NULL ? (CElement*)list->GetAt(pos) : NULL;
}

CElement* CElementPicker::FindAt(CPointD p)
{
    return m_pDoc != NULL ? FindInList(m_pDoc->GetStiList(), p) : NULL;
}

bool CElementPicker::HitTestElement(CElement* element, CPointD p)
{
    return element != NULL && m_pView != NULL && element->HitTest(p, GetRadius());
}

// The node leaves the list but the object lives on, and the caller becomes responsible for it.
CElement* CElementPicker::take(CDudList* list, CPointD p)
{
    POSITION pos = findPos(list, p);
    return pos != NULL ? (CElement*)list->RemoveAtPos(pos) : NULL;
}

CElement* CElementPicker::TakeElementAt(CPointD p)
{
    return m_pDoc != NULL ? take(m_pDoc->GetEleList(), p) : NULL;
}

CElement* CElementPicker::TakeStitchAt(CPointD p)
{
    return m_pDoc != NULL ? take(m_pDoc->GetStiList(), p) : NULL;
}

bool DeselectList(CDudList* list)
{
    if (list == NULL)
        return false;
    // The walk does not stop at the first hit, as every selected element must be cleared.
    bool any = false;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CElement* element = (CElement*)list->GetNext(pos);
        if (element != NULL && element->IsSelected()) {
            element->SetSelected(FALSE);
            any = true;
        }
    }
    return any;
}
