/*
 * Implements the base stitch object: a polyline with one attribute word per knot, entry and exit
 * points, and optionally a group of member stitches that stands in for its own knots. Knot edits
 * go through the polyline base class and then install a matching word array, because function
 * codes and flags are looked up by knot index. Generating or trimming first adds tie-off stitches
 * when the end mode asks for them, then marks the end with a trim code. Transforms carry knots,
 * end points, members and the cached box along together. The helpers at the end copy parameters
 * under shared rules for change and for unset values.
 */
#include "stitches/stitch.h"

#include <cmath>
#include <cstring>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/rectd.h"
#include "elements/stitchtypeids.h"
#include "elements/stitypes.h"
#include "platform/designoptions.h"
#include "stitches/stitchsources.h"
#include "stitches/tbvalues.h"

IMPLEMENT_SERIAL(CStitch, CPly, 1)

namespace
{
// Returns null for zero or fewer words, so an object without knots has no array at all. Readers go
// through GetAttribute, which copes with that.
DWORD* newWords(int n)
{
    if (n <= 0)
        return NULL;
    DWORD* w = new DWORD[n];
    std::memset(w, 0, sizeof(DWORD) * n);
    return w;
}

double squared(CPointD v)
{
    return v.x * v.x + v.y * v.y;
}

// The closing trim point's copy of the last knot and the tie-off points are appended together
// with their words.
void appendPoints(CStitch* s, const CPointD* points, int n, DWORD word)
{
    // The qualified call counts the object's own knots; the virtual GetKnotCount would return the
    // members' total when there is a group.
    int count = s->CPly::GetKnotCount();
    CPointD* knots = new CPointD[count + n];
    for (int i = 0; i < count; i++)
        knots[i] = s->GetKnotArray()[i];
    for (int i = 0; i < n; i++)
        knots[count + i] = points[i];
    DWORD* words = new DWORD[count + n];
    for (int i = 0; i < count; i++)
        words[i] = s->GetAttribute(i);
    for (int i = 0; i < n; i++)
        words[count + i] = word;
    // The base class version is called on purpose: CStitch::SetKnots would replace the words with
    // zeros. The old words were copied above because SetAttributes frees them.
    s->CPly::SetKnots(count + n, knots);
    s->SetAttributes(words, count + n);
}
} // namespace

// Has to run before a constructor calls SetAttributes, which deletes whatever m_pAttributes points
// to.
void CStitch::initStitch()
{
    m_nFamily = STI_UNSET;
    m_nType = STI_UNSET;
    m_entry.SetColor(250);
    m_entry.SetKind(m_entry.GetKind() | ELEKIND_MARKER);
    m_exit.SetColor(243);
    m_exit.SetKind(m_exit.GetKind() | ELEKIND_MARKER);
    m_pAttributes = NULL;
    m_nAttributes = 0;
    m_bStitchLength = 0;
    m_nEndMode = 0;
    std::memset(m_work, 0, sizeof(m_work));
    m_pMembers = NULL;
    m_pHitMember = NULL;
}

CStitch::CStitch()
{
    initStitch();
}

CStitch::CStitch(CPointD a, CPointD b) : CPly(a, b)
{
    initStitch();
    SetAttributes(newWords(2), 2);
    m_entry.SetPoint(a);
    m_exit.SetPoint(b);
}

CStitch::CStitch(const double* pairs, int n) : CPly(pairs, n)
{
    initStitch();
    SetAttributes(newWords(m_nKnots), m_nKnots);
    m_entry.SetPoint(CPly::GetFirstPoint());
    m_exit.SetPoint(CPly::GetLastPoint());
}

CStitch::CStitch(CPointD* knots, int n) : CPly(knots, n)
{
    initStitch();
    SetAttributes(newWords(m_nKnots), m_nKnots);
    m_entry.SetPoint(CPly::GetFirstPoint());
    m_exit.SetPoint(CPly::GetLastPoint());
}

CStitch::~CStitch()
{
    delete m_pMembers;
    delete[] m_pAttributes;
}

// Gives 0 for any index without a word, so callers can treat a missing or short array as knots
// without codes or flags.
DWORD CStitch::GetAttribute(int i) const
{
    if (m_pAttributes == NULL || i < 0 || i >= m_nAttributes)
        return 0;
    return m_pAttributes[i];
}

// Takes ownership of the array and frees the previous one, unless the same array is passed again.
// A null array always gets a count of 0.
void CStitch::SetAttributes(DWORD* words, int n)
{
    if (words != m_pAttributes)
        delete[] m_pAttributes;
    m_pAttributes = words;
    m_nAttributes = words != NULL && n > 0 ? n : 0;
}

void CStitch::SetAttribute(int i, DWORD word)
{
    if (i < 0)
        return;
    if (i >= m_nAttributes) {
        // Grows to cover all knots at once, or further if the index lies beyond them. With 5 knots
        // and no array, index 2 gives 5 words, while index 7 gives 8.
        int n = m_nKnots > i ? m_nKnots : i + 1;
        DWORD* words = newWords(n);
        for (int k = 0; k < m_nAttributes; k++)
            words[k] = m_pAttributes[k];
        SetAttributes(words, n);
    }
    m_pAttributes[i] = word;
}

// Replaces the code bits alone; flags in the same word, such as the underlay mark, stay.
void CStitch::SetFunctionCode(int i, DWORD code)
{
    SetAttribute(i, (GetAttribute(i) & ~(DWORD)STI_CODE_MASK) | (code & STI_CODE_MASK));
}

// An empty group counts as no members, so the object falls back on its own knots.
bool CStitch::hasMembers() const
{
    return m_pMembers != NULL && m_pMembers->GetMemberCount() > 0;
}

// Both branches have to keep the same order of fields. The polyline comes first because its knot
// count tells the loader how many words follow.
void CStitch::Serialize(CArchive& ar)
{
    CPly::Serialize(ar);
    if (ar.IsStoring()) {
        ar << (LONG)m_nFamily << (LONG)m_nType;
        m_entry.Serialize(ar);
        m_exit.Serialize(ar);
        // Writes exactly one word per knot, with 0 where the array is short, and leaves out the
        // bits that have meaning only at run time.
        for (int i = 0; i < m_nKnots; i++)
            ar << (DWORD)(GetAttribute(i) & ~(DWORD)STI_ATTR_RUNTIME);
        ar << (LONG)(m_bStitchLength ? 1 : 0) << (LONG)m_nEndMode;
        ar << (CObject*)m_pMembers;
    } else {
        LONG family, type, flag, endMode;
        ar >> family >> type;
        m_nFamily = family;
        m_nType = type;
        m_entry.Serialize(ar);
        m_exit.Serialize(ar);
        SetAttributes(NULL, 0);
        if (m_nKnots > 0) {
            DWORD* words = newWords(m_nKnots);
            // The object owns the array before the reading starts, so it is still freed if the
            // archive throws halfway.
            SetAttributes(words, m_nKnots);
            for (int i = 0; i < m_nKnots; i++) {
                ar >> words[i];
                words[i] &= ~(DWORD)STI_ATTR_RUNTIME;
            }
        }
        ar >> flag >> endMode;
        m_bStitchLength = flag == 1;
        m_nEndMode = endMode;
        // The pointer is cleared before the new group is read. If reading throws, the destructor
        // then won't delete the old group twice.
        delete m_pMembers;
        m_pMembers = NULL;
        m_pHitMember = NULL;
        // The group and its members belong to this object alone, and every member is a stitch
        // object: the point operations treat them as such.
        m_pMembers = (CEleGroup*)ar.ReadOwnedObject(RUNTIME_CLASS(CEleGroup));
        CDudList* members = GetMemberList();
        if (members != NULL)
            for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
                CObject* m = members->GetNext(pos);
                if (m == NULL || !m->IsKindOf(RUNTIME_CLASS(CStitch)))
                    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
    }
    // The trim bit is derived from the words or from the last member, so it can be set only after
    // both have been loaded.
    SetKind(EndsWithTrim() ? (GetKind() | ELEKIND_TRIM) : (GetKind() & ~ELEKIND_TRIM));
}

// With members, the box is a copy of the group's box, held in this object's own m_pBox. A group
// without a box gives an all-zero rectangle.
CRectD* CStitch::ComputeBoundingBox()
{
    if (!hasMembers())
        return CPly::ComputeBoundingBox();
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    CRectD* box = m_pMembers->ComputeBoundingBox();
    if (box != NULL)
        m_pBox->CopyCoords(*box);
    else
        m_pBox->SetRect(0, 0, 0, 0);
    return m_pBox;
}

CPointD CStitch::GetFirstPoint()
{
    return hasMembers() ? m_pMembers->GetFirstPoint() : CPly::GetFirstPoint();
}

CPointD CStitch::GetLastPoint()
{
    return hasMembers() ? m_pMembers->GetLastPoint() : CPly::GetLastPoint();
}

BOOL CStitch::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawStitchRange(this, start, span);
}

BOOL CStitch::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawStitch(this);
}

// Sums the members' virtual counts, so a member with a group of its own contributes its members'
// knots.
int CStitch::GetKnotCount()
{
    if (!hasMembers())
        return m_nKnots;
    int total = 0;
    for (POSITION pos = GetMemberList()->GetHeadPosition(); pos != NULL;)
        total += ((CElement*)GetMemberList()->GetNext(pos))->GetKnotCount();
    return total;
}

// Counts each direct member's own knots through the qualified call and does not descend into
// nested groups. An empty group yields 0 here, whereas GetKnotCount falls back on the object's own
// knots.
int CStitch::GetTotalPointCount()
{
    if (m_pMembers == NULL)
        return m_nKnots;
    int total = 0;
    CDudList* list = GetMemberList();
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = list->GetNext(pos);
            CPly* m = DYNAMIC_DOWNCAST(CPly, mEntry);
            if (m != NULL)
                total += m->CPly::GetKnotCount();
        }
    return total;
}

// All words start again at zero, because codes of the old knots mean nothing for the new ones.
// Code that has to keep them calls the base class and installs its own array, as appendPoints
// does.
CPointD* CStitch::SetKnots(int n, CPointD* knots)
{
    CPly::SetKnots(n, knots);
    SetAttributes(newWords(m_nKnots), m_nKnots);
    // A box already taken is kept in step; none is made before it is asked for.
    if (m_pBox != NULL)
        ComputeBoundingBox();
    return m_pKnots;
}

BOOL CStitch::AppendKnot(const CPointD* p)
{
    if (p == NULL)
        return FALSE;
    int n = m_nKnots;
    // The new words are built before the base class changes the knot count, and one more is
    // allotted for the added knot, which starts without code or flags.
    DWORD* words = newWords(n + 1);
    for (int i = 0; i < n; i++)
        words[i] = GetAttribute(i);
    CPly::AppendKnot(p);
    SetAttributes(words, n + 1);
    return TRUE;
}

BOOL CStitch::PrependKnot(const CPointD* p)
{
    if (p == NULL)
        return FALSE;
    int n = m_nKnots;
    DWORD* words = newWords(n + 1);
    // Existing words move up by one so that each stays with its knot; word 0 belongs to the new
    // first knot.
    for (int i = 0; i < n; i++)
        words[i + 1] = GetAttribute(i);
    CPly::PrependKnot(p);
    SetAttributes(words, n + 1);
    return TRUE;
}

// The other object's own knots and words go first; a member group's total is no count of the
// other's knot array.
BOOL CStitch::JoinFront(CPly* other)
{
    if (other == NULL || other == this)
        return FALSE;
    int mine = m_nKnots;
    CStitch* s = DYNAMIC_DOWNCAST(CStitch, other);
    CPly::JoinFront(other);
    int n = m_nKnots;
    // Derived from the count after the join: with 3 knots before and 7 after, 4 came from the
    // other object and this object's words start at index 4. A plain polyline has no words, so its
    // knots get 0.
    int k = n - mine; // the knots taken from the other object
    DWORD* words = newWords(n);
    for (int i = 0; i < k; i++)
        words[i] = s != NULL ? s->GetAttribute(i) : 0;
    for (int i = 0; i < mine; i++)
        words[k + i] = GetAttribute(i);
    SetAttributes(words, n);
    if (m_pBox != NULL)
        ComputeBoundingBox();
    return TRUE;
}

// For a group the last member decides, recursively; trims inside the group don't count.
BOOL CStitch::EndsWithTrim()
{
    if (hasMembers()) {
        CStitch* last = DYNAMIC_DOWNCAST(CStitch, m_pMembers->GetLastMember());
        return last != NULL && last->EndsWithTrim();
    }
    if (m_nKnots <= 0 || m_pAttributes == NULL)
        return FALSE;
    return (GetAttribute(m_nKnots - 1) & STI_CODE_MASK) == STI_CODE_TRIM;
}

// A group passes the request to each stitch member and reports TRUE whatever they answer. A single
// object reports FALSE when it already ends with a trim or has no knots.
BOOL CStitch::AddEndTrim()
{
    if (hasMembers()) {
        for (POSITION pos = GetMemberList()->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = GetMemberList()->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                m->AddEndTrim();
        }
        return TRUE;
    }
    if (EndsWithTrim() || m_nKnots <= 0)
        return FALSE;
    // With end mode 2 the tie-off stitches come first and the trim goes on the last of them.
    if (m_nEndMode == 2)
        AddTieOffStitches();
    // The knot count is read again here because the tie-off stitches may just have raised it.
    SetFunctionCode(m_nKnots - 1, STI_CODE_TRIM);
    return TRUE;
}

BOOL CStitch::RemoveEndTrim()
{
    if (hasMembers()) {
        for (POSITION pos = GetMemberList()->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = GetMemberList()->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                m->RemoveEndTrim();
        }
        return TRUE;
    }
    if (!EndsWithTrim())
        return FALSE;
    int i = m_nKnots - 1;
    if (m_nEndMode == 2 && i >= 2) {
        m_nKnots -= 2;
        SetFunctionCode(i - 2, 0);
    } else {
        SetFunctionCode(i, 0);
    }
    return TRUE;
}

// Appends short stitches back and forth along the last usable segment, from A to B, at the
// distances set in the options. Returns FALSE and leaves the knots alone when the mode, the knot
// count, the list or the geometry rules it out.
BOOL CStitch::AddTieOffStitches()
{
    if ((m_nEndMode != 1 && m_nEndMode != 2) || m_nKnots <= 4)
        return FALSE;
    int inUse = 0, n = 0;
    float distances[6] = {0, 0, 0, 0, 0, 0};
    if (optGetTieOffList(&inUse, distances, &n) != 0 || n <= 0)
        return FALSE;
    if (n > 6)
        n = 6;
    CPointD B = m_pKnots[m_nKnots - 1];
    CPointD A = m_pKnots[m_nKnots - 2];
    // A last segment shorter than about 0.45 gives no usable direction, so the knot before it is
    // tried. The check also keeps the divisor 2 * a below away from zero.
    if (squared(B - A) < 0.2) {
        A = m_pKnots[m_nKnots - 3];
        if (squared(B - A) < 0.2)
            return FALSE;
    }
    CPointD points[8];
    int count = 0;
    CPointD C = B;
    for (int k = 0; k < n; k++) {
        double d = distances[k];
        if (std::fabs(d) < 0.2 || std::fabs(d) > 20)
            continue;
        // Finds the point on the line A to B that lies |d| from the previous point C, by solving a
        // quadratic in t, where t is 0 at A and 1 at B. A negative d takes the root towards A, a
        // positive one the root towards B. With a segment 10 long, -3 gives t = 0.7, and a
        // following +3 gives t = 1, which is B again.
        CPointD ab = B - A, ac = A - C;
        double a = squared(ab);
        double b = 2 * (ab.x * ac.x + ab.y * ac.y);
        double c = squared(ac) - d * d;
        double disc = b * b - 4 * a * c;
        double root = disc > 0 ? std::sqrt(disc) : 0.0;
        double t = d > 0 ? (-b + root) / (2 * a) : (-b - root) / (2 * a);
        // Written as a negation so that a t that is not a number also becomes 0. The limits keep
        // each point on the segment.
        if (!(t >= 0))
            t = 0;
        if (t > 1)
            t = 1;
        CPointD P = A + ab * t;
        // A first point that falls on B would make no stitch, so the middle of the segment is
        // used. This happens with a positive first distance, where t is cut back to 1.
        if (count == 0) {
            if (std::sqrt(squared(P - B)) < 0.2)
                P = (A + B) * 0.5;
        } else if (std::sqrt(squared(P - points[count - 1])) < 0.2) {
            // A point that falls on the previous one is moved to whichever end of the segment is
            // farther away.
            P = squared(P - B) > squared(P - A) ? B : A;
        }
        points[count++] = P;
        C = P;
    }
    if (count == 0)
        return FALSE;
    // The run has to finish at the old last knot, so B is added unless the last point is already
    // there. Six distances plus this one make at most 7 points, within the array's 8.
    if (squared(B - points[count - 1]) >= 0.2)
        points[count++] = B;
    appendPoints(this, points, count, STI_ATTR_TIEOFF);
    return TRUE;
}

// Finishes a stitch run: mode 1 always asks for tie-off stitches, mode 2 only when the kind calls
// for a trim. The trim is then put on an added copy of the last knot, while AddEndTrim marks the
// existing one.
BOOL CStitch::Generate()
{
    if (m_pAttributes == NULL)
        return FALSE;
    bool trimKind = (GetKind() & ELEKIND_TRIM) != 0;
    if (m_nEndMode == 1 || (m_nEndMode == 2 && trimKind))
        AddTieOffStitches();
    if (!trimKind)
        return TRUE;
    if (EndsWithTrim())
        return TRUE;
    if (m_nKnots <= 0)
        return FALSE;
    CPointD last = m_pKnots[m_nKnots - 1];
    appendPoints(this, &last, 1, STI_CODE_TRIM);
    return TRUE;
}

BOOL CStitch::TakeSources(CStitchSources*)
{
    return FALSE;
}

BOOL CStitch::takeSourcesFrom(CStitchSources* cmd)
{
    if (cmd == NULL)
        return FALSE;
    return takeSourcesFrom(cmd->m_entry, cmd->m_exit, cmd->m_pSource, cmd->GetParamBar());
}

BOOL CStitch::takeSourcesFrom(const CElePoint& entry, const CElePoint& exit, CElement* source, CTBValues* bar)
{
    m_entry = entry;
    m_exit = exit;
    // A fresh list is attached even without a source, so the sources attached before don't remain.
    // The bar is then applied with onlySet off, so zeros count as values too.
    SetAttachedList(new CDudList);
    if (source != NULL)
        SetAttachedFromSelection(source);
    if (bar != NULL)
        ApplyParamPage(bar, FALSE);
    return TRUE;
}

BOOL CStitch::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    if (bar == NULL)
        return FALSE;
    BYTE changed = 0;
    bar->ShowValues(true);
    if (!onlySet) {
        paraSetByteIfChanged(&m_bStitchLength, bar->m_bStitchFlag, &changed);
        paraSetIntIfChanged(&m_nEndMode, bar->m_nTieOffMode, &changed);
    } else {
        // Zero means "not set" here, so with onlySet the flag can be switched on but not off, and
        // the end mode cannot go back to 0.
        if (bar->m_bStitchFlag != 0)
            paraSetByteIfChanged(&m_bStitchLength, bar->m_bStitchFlag, &changed);
        if (bar->m_nTieOffMode != 0)
            paraSetIntIfChanged(&m_nEndMode, bar->m_nTieOffMode, &changed);
    }
    int group = bar->GetGroupId();
    // A mixed group names no single type, so the object keeps its own family and type.
    if (group != ID_STITCH_GROUP_MIXED) {
        int family = stiTypeGroupToFamily(group);
        int type = stiTypeFromCmdIds(group, bar->GetTypeId());
        if (family == 0 || type == 0)
            return FALSE;
        m_nFamily = family;
        m_nType = type;
    }
    return changed;
}

BOOL CStitch::FillParamPage(CTBValues* bar)
{
    if (bar == NULL)
        return FALSE;
    bar->m_bStitchFlag = m_bStitchLength;
    bar->m_nTieOffMode = m_nEndMode;
    bar->ShowValues(false);
    return TRUE;
}

void CStitch::SetParamList(const ParamItem*, int) {}

CElement* CStitch::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch;
    CPly::Clone(target);
    CStitch* t = DYNAMIC_DOWNCAST(CStitch, target);
    if (t == NULL || t == this)
        return target;
    std::memcpy(t->m_work, m_work, sizeof(m_work));
    // The target's words are sized to the copied knots (or the source's longer array), whatever
    // array the target had.
    int n = m_nAttributes > t->m_nKnots ? m_nAttributes : t->m_nKnots;
    DWORD* words = newWords(n);
    for (int i = 0; i < n; i++)
        words[i] = GetAttribute(i);
    t->SetAttributes(words, n);
    t->m_nFamily = m_nFamily;
    t->m_nType = m_nType;
    t->m_entry = m_entry;
    t->m_exit = m_exit;
    t->m_bStitchLength = m_bStitchLength;
    t->m_nEndMode = m_nEndMode;
    t->SetKind(t->EndsWithTrim() ? (t->GetKind() | ELEKIND_TRIM) : (t->GetKind() & ~ELEKIND_TRIM));
    delete t->m_pMembers;
    t->m_pMembers = NULL;
    if (m_pMembers != NULL)
        t->m_pMembers = (CEleGroup*)m_pMembers->Clone(NULL);
    if (t->m_pMembers != NULL) {
        t->m_pHitMember = NULL;
        CDudList* list = t->GetMemberList();
        if (list != NULL)
            for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
                ((CElement*)list->GetNext(pos))->SetSelected(FALSE);
    }
    // The kind bit follows the copied members too.
    t->SetKind(t->EndsWithTrim() ? (t->GetKind() | ELEKIND_TRIM) : (t->GetKind() & ~ELEKIND_TRIM));
    return target;
}

// Clones everything first, so the type, end points, settings and members come along, then empties
// the copy's own knots.
CStitch* CStitch::CloneWithoutPoints()
{
    CStitch* c = (CStitch*)Clone(NULL);
    c->CPly::SetKnots(0, NULL);
    return c;
}

// Asks the members first and remembers the one hit in m_pHitMember. Without members it compares
// squared distances from p to the knots and segments with the squared tolerance, stopping as soon
// as one is near enough.
BOOL CStitch::HitTest(CPointD p, double tol)
{
    if (hasMembers()) {
        CDudList* list = GetMemberList();
        m_pHitMember = NULL;
        // In this fill type the list is searched from its end, so the later member wins where two
        // overlap.
        bool fromTail = GetType() == STI_FILL_FILL && GetFamily() == STI_FAMILY_FILL;
        POSITION pos = fromTail ? list->GetTailPosition() : list->GetHeadPosition();
        while (pos != NULL) {
            CElement* m = (CElement*)(fromTail ? list->GetPrev(pos) : list->GetNext(pos));
            if (m != NULL && m->HitTest(p, tol)) {
                m_pHitMember = m;
                return TRUE;
            }
        }
        return FALSE;
    }
    if (m_nKnots <= 0 || m_pKnots == NULL)
        return FALSE;
    if (m_pBox == NULL)
        ComputeBoundingBox();
    if (m_pBox == NULL || m_pBox->HitTest(p, tol) == 0)
        return FALSE;
    double tol2 = tol * tol;
    double best = squared(p - m_pKnots[0]);
    int i = 0;
    // Only the leading run of underlay knots is skipped; underlay after the first other knot is
    // still tested.
    while (i < m_nKnots && (GetAttribute(i) & STI_ATTR_UNDERLAY) != 0)
        i++;
    for (; i + 1 < m_nKnots; i++) {
        CPointD a = m_pKnots[i], b = m_pKnots[i + 1];
        double d = squared(p - b);
        if (d < best)
            best = d;
        if (best <= tol2)
            break;
        CPointD ab = b - a;
        double len2 = squared(ab);
        // Too short to divide by its length; the distance to its end knot has already been taken.
        if (len2 < 0.0005)
            continue;
        CPointD ap = p - a;
        double u = (ap.x * ab.x + ap.y * ab.y) / len2;
        double cross = ap.x * ab.y - ap.y * ab.x;
        // Squared distance to the endless line through a and b. For a = (0,0), b = (10,0), p =
        // (4,3), cross is -30 and the result 900 / 100 = 9, with u = 0.4. It counts only when u
        // lies within 0 to 1; beyond that the knots are nearest.
        double line2 = cross * cross / len2;
        if (line2 <= best && u >= 0 && u <= 1) {
            best = line2;
            if (best <= tol2)
                break;
        }
    }
    return best <= tol2;
}

CEleGroup* CStitch::refGroup(CElement* ref)
{
    CStitch* r = DYNAMIC_DOWNCAST(CStitch, ref);
    if (r == NULL || r->m_pMembers == NULL)
        return m_pMembers;
    return r->m_pMembers;
}

// Reads the points from the reference and stores the result here. With another object as
// reference, repeated calls start from its unchanged position: an entry at x = 10 moved by 5 is 15
// each time, not 20 on the second call.
void CStitch::transformEnds(const CDudGl& gl, CElement* ref)
{
    CStitch* r = DYNAMIC_DOWNCAST(CStitch, ref);
    if (r == NULL)
        r = this;
    m_entry.SetPoint(gl.TransformPoint(r->m_entry.GetPoint()));
    m_exit.SetPoint(gl.TransformPoint(r->m_exit.GetPoint()));
}

// The caller has to make sure there is a group. If the group has no box, the old one is left in
// place.
void CStitch::copyGroupBox()
{
    CRectD* box = m_pMembers->GetBoundingBox();
    if (box == NULL)
        return;
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    m_pBox->CopyCoords(*box);
}

void CStitch::Move(CPointD offset, CElement* ref)
{
    if (ref == NULL)
        ref = this;
    if (m_pKnots != NULL)
        CPly::Move(offset, ref);
    CDudGl gl;
    gl.Translate(offset);
    transformEnds(gl, ref);
    if (m_pMembers != NULL) {
        m_pMembers->Move(offset, refGroup(ref));
        copyGroupBox();
    }
}

void CStitch::Rotate(CPointD centre, double radians, CElement* ref)
{
    if (ref == NULL)
        ref = this;
    if (m_pKnots != NULL)
        CPly::Rotate(centre, radians, ref);
    CDudGl gl;
    gl.RotateAboutPoint(radians, centre);
    transformEnds(gl, ref);
    if (m_pMembers != NULL) {
        m_pMembers->Rotate(centre, radians, refGroup(ref));
        copyGroupBox();
    }
}

void CStitch::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    if (ref == NULL)
        ref = this;
    if (m_pKnots != NULL)
        CPly::ApplyGl(gl, ref);
    transformEnds(*gl, ref);
    if (m_pMembers != NULL) {
        m_pMembers->ApplyGl(gl, refGroup(ref));
        copyGroupBox();
    }
}

BOOL CStitch::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    if (ref == NULL)
        ref = this;
    // The scaling is taken from a copy of the reference's box before anything moves.
    CRectD frame;
    CRectD* box = ref->GetBoundingBox();
    if (box != NULL)
        frame.CopyCoords(*box);
    CDudGl gl;
    gl.ScaleRectBy(c1, c2, &frame);
    if (m_pKnots != NULL)
        CPly::ResizeBy(c1, c2, ref);
    transformEnds(gl, ref);
    if (m_pMembers != NULL) {
        // Members get the same matrix instead of their own ResizeBy, so they all scale within the
        // frame of the whole object and keep their places relative to one another.
        m_pMembers->ApplyGl(&gl, refGroup(ref));
        copyGroupBox();
    }
    return TRUE;
}

// Deletes the old group, so pointers to its members become invalid; the remembered hit is cleared
// for that reason.
CEleGroup* CStitch::NewMemberGroup()
{
    delete m_pMembers;
    m_pHitMember = NULL;
    m_pMembers = new CEleGroup;
    return m_pMembers;
}

// Nothing is deleted here: the caller takes over the old group, and this object owns the new one.
CEleGroup* CStitch::SwapMemberGroup(CEleGroup* group)
{
    CEleGroup* old = m_pMembers;
    m_pMembers = group;
    m_pHitMember = NULL;
    return old;
}

void CStitch::SetSourceElement(CElement* e)
{
    if (e == NULL) {
        DeleteAttachedList();
        return;
    }
    SetAttachedFromSelection(e);
}

// Any non-zero value is stored as 1, so 1 and 5 count as equal. The changed flag is set but never
// cleared, which lets one flag gather the result of several calls.
void paraSetByteIfChanged(BYTE* field, int value, BYTE* changed)
{
    BYTE v = value != 0 ? 1 : 0;
    if ((*field != 0) != (v != 0) && changed != NULL)
        *changed = 1;
    *field = v;
}

void paraSetIntIfChanged(int* field, int value, BYTE* changed)
{
    if (*field == value)
        return;
    *field = value;
    if (changed != NULL)
        *changed = 1;
}

void paraSetDoubleIfChanged(double* field, double value, BYTE* changed)
{
    // Differences up to 0.0001 are not reported as a change, but the new value is stored all the
    // same.
    if (std::fabs(*field - value) > 0.0001 && changed != NULL)
        *changed = 1;
    *field = value;
}

// Takes the pointer by reference and sets it to null, so a second call does nothing.
void stitchDeleteList(CDudList*& list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
    list = NULL;
}

int stitchListCount(CDudList* list)
{
    return list != NULL ? list->GetCount() : 0;
}

// A new list of clones of the list's elements; null (nothing kept) when a clone fails.
CDudList* stitchCloneList(CDudList* list)
{
    CDudList* out = new CDudList;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)list->GetNext(pos);
        // A null entry counts as a failed clone too, so the result has as many elements as the
        // source or is null.
        CElement* c = e != NULL ? e->Clone(NULL) : NULL;
        if (c == NULL) {
            stitchDeleteList(out);
            return NULL;
        }
        out->AddTail(c);
    }
    return out;
}

// The truncated value of a parameter item meant for an integer field; false when it is no number.
bool paraItemInt(double v, int* out)
{
    if (!std::isfinite(v))
        return false;
    // The limits are compared as doubles before the cast, since casting a double outside the int
    // range is undefined. So -2.7 gives -2 and 3e9 gives 2147483647.
    double t = std::trunc(v);
    *out = t >= 2147483647.0 ? 2147483647 : (t <= -2147483648.0 ? (-2147483647 - 1) : (int)t);
    return true;
}

// The onlySet rules: a double is taken only when it is set (above 0.0001 in magnitude), an int
// or a byte only when non-zero.
void paraTakeDouble(double* field, double value, BOOL onlySet, BYTE* changed)
{
    if (!onlySet || std::fabs(value) > 0.0001)
        paraSetDoubleIfChanged(field, value, changed);
}

void paraTakeInt(int* field, int value, BOOL onlySet, BYTE* changed)
{
    if (!onlySet || value != 0)
        paraSetIntIfChanged(field, value, changed);
}

void paraTakeByte(BYTE* field, int value, BOOL onlySet, BYTE* changed)
{
    if (!onlySet || value != 0)
        paraSetByteIfChanged(field, value, changed);
}

LONG stitchFlagWord(BYTE flag)
{
    return flag ? 1 : 0;
}

BYTE stitchLoadFlag(CArchive& ar)
{
    LONG v;
    ar >> v;
    // Only 1, the word stitchFlagWord writes for a set flag, loads as true; 2 or -1 loads as
    // false.
    return v == 1;
}
