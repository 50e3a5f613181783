/*
 * Keeps the run-time class records in one linked chain and answers questions of type, creation and
 * lookup from them. Static initialisers add the records through AfxRegisterRuntimeClass; Load
 * later reads a name from an archive and finds its record through FromName, while IsKindOf follows
 * base class pointers instead of the chain.
 */
#include "platform/mfc/afxobject.h"

#include <cstring>

#include "platform/mfc/afxarchive.h"

namespace
{
// Head of the registry chain. A function-local static so that registration
// from other translation units' static initialisers sees a ready list.
CRuntimeClass*& registryHead()
{
    static CRuntimeClass* head = NULL;
    return head;
}
} // namespace

// The root record has no base class, and that null is where the walk in IsDerivedFrom ends.
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, NULL, NULL, NULL};
static const AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == NULL)
        return NULL;
    return (*m_pfnCreateObject)();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == NULL)
        return FALSE;
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

void AfxRegisterRuntimeClass(CRuntimeClass* pClass)
{
    if (pClass == NULL)
        return;
    CRuntimeClass*& head = registryHead();
    // A record already in the chain must not be linked again: its m_pNextClass would be
    // overwritten, and the chain could lose entries or loop.
    for (CRuntimeClass* p = head; p != NULL; p = p->m_pNextClass)
        if (p == pClass)
            return;
    pClass->m_pNextClass = head;
    head = pClass;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    for (CRuntimeClass* p = registryHead(); p != NULL; p = p->m_pNextClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return NULL;
}

// The name goes out without its NUL; Load relies on the length before it and adds the NUL itself.
void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = (WORD)std::strlen(m_lpszClassName);
    ar << (WORD)m_wSchema;
    ar << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema;
    ar >> nLen;
    *pwSchemaNum = wSchema;
    // Class names are short; a longer one cannot name any of our classes.
    char szClassName[64];
    // At most 63 characters fit, as the last place is kept for the NUL.
    if (nLen >= sizeof(szClassName)) {
        return NULL;
    }
    if (ar.Read(szClassName, nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}
