#include "elements/intersect.h"

IMPLEMENT_SERIAL(CIntersect, CObject, 1)

CIntersect::CIntersect() : m_pResults(NULL), m_pFirst(NULL), m_pSecond(NULL) {}

CIntersect::~CIntersect()
{
    Clear();
}

void CIntersect::Clear()
{
    m_pFirst = NULL;
    m_pSecond = NULL;
    if (m_pResults != NULL) {
        m_pResults->DeleteAll();
        delete m_pResults;
        m_pResults = NULL;
    }
}
