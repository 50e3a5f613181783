/*
 * Keeps an array of knot marks parallel to the knots that the base class stores. Each edit lets
 * the base change the knots first and touches the marks after it succeeds, so a refused edit
 * leaves both as they were. The array belongs to the object and is replaced when knots are added.
 */
#include "editors/motif/motply.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMotPly, CPly)

namespace
{
// A new array of n marks: the first `keep` copied from old (none when old is null), the rest 0.
int* copyMarks(const int* old, int keep, int n)
{
    int* marks = new int[n];
    memset(marks, 0, sizeof(int) * (size_t)n);
    if (old != nullptr && keep > 0)
        memcpy(marks, old, sizeof(int) * (size_t)(keep < n ? keep : n));
    return marks;
}
} // namespace

CMotPly::CMotPly() : m_pMarks(nullptr) {}

CMotPly::CMotPly(CElement* source) : m_pMarks(nullptr)
{
    if (source == nullptr)
        return;
    source->Clone(this);
    if (m_nKnots > 0)
        m_pMarks = copyMarks(nullptr, 0, m_nKnots);
}

CMotPly::~CMotPly()
{
    delete[] m_pMarks;
}

CElement* CMotPly::Clone(CElement* target)
{
    if (target == nullptr)
        target = new CMotPly;
    CPly::Clone(target);
    CMotPly* t = DYNAMIC_DOWNCAST(CMotPly, target);
    // The target may be another kind of element, which has no marks to fill; the test against this
    // keeps the source's own marks from being deleted before they are copied.
    if (t != nullptr && t != this) {
        delete[] t->m_pMarks;
        t->m_pMarks = m_pMarks != nullptr && m_nKnots > 0 ? copyMarks(m_pMarks, m_nKnots, m_nKnots) : nullptr;
    }
    return target;
}

BOOL CMotPly::AppendKnot(const CPointD* p)
{
    const int before = m_nKnots;
    if (!CPly::AppendKnot(p))
        return FALSE;
    int* marks = copyMarks(m_pMarks, before, m_nKnots);
    delete[] m_pMarks;
    m_pMarks = marks;
    return TRUE;
}

BOOL CMotPly::InsertKnotAfter(int index, const CPointD* p)
{
    const int before = m_nKnots;
    if (!CPly::InsertKnotAfter(index, p))
        return FALSE;
    // The new knot's mark stays 0 and the later ones move up one: marks 1 0 1 with an insertion
    // after knot 0 become 1 0 0 1.
    int* marks = copyMarks(m_pMarks, index + 1, m_nKnots);
    if (m_pMarks != nullptr)
        for (int i = index + 1; i < before; i++)
            marks[i + 1] = m_pMarks[i];
    delete[] m_pMarks;
    m_pMarks = marks;
    return TRUE;
}

BOOL CMotPly::DeleteKnot(int index)
{
    const int before = m_nKnots;
    if (!CPly::DeleteKnot(index))
        return FALSE;
    // The array keeps its old length; its last slot simply falls outside the reduced knot count.
    if (m_pMarks != nullptr)
        for (int i = index; i + 1 < before; i++)
            m_pMarks[i] = m_pMarks[i + 1];
    return TRUE;
}

BOOL CMotPly::RemoveLastKnot()
{
    if (m_nKnots <= 0)
        return FALSE;
    if (m_nKnots == 1) {
        delete[] m_pKnots;
        m_pKnots = nullptr;
        delete[] m_pMarks;
        m_pMarks = nullptr;
        m_nKnots = 0;
        return TRUE;
    }
    // Both shorter arrays are filled before the old ones are freed.
    const int n = m_nKnots - 1;
    CPointD* knots = new CPointD[n];
    for (int i = 0; i < n; i++)
        knots[i] = m_pKnots[i];
    int* marks = m_pMarks != nullptr ? copyMarks(m_pMarks, n, n) : nullptr;
    delete[] m_pKnots;
    m_pKnots = knots;
    delete[] m_pMarks;
    m_pMarks = marks;
    m_nKnots = n;
    return TRUE;
}
