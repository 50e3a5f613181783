/*
 * Records drawing into a metafile while m_hDC is set; Create refuses a second recording, and Close
 * detaches before ending it.
 */
#include "platform/mfc/metafiledc.h"

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

CMetaFileDC::~CMetaFileDC()
{
    if (m_hDC != NULL)
        ::DeleteMetaFile(Close());
}

BOOL CMetaFileDC::Create(LPCSTR lpszFilename)
{
    if (m_hDC != NULL)
        return FALSE;
    return Attach(::CreateMetaFileA(lpszFilename));
}

HMETAFILE CMetaFileDC::Close()
{
    if (m_hDC == NULL)
        return NULL;
    return ::CloseMetaFile(Detach());
}
