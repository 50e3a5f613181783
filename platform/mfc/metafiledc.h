// CMetaFileDC: a device context that records a Windows metafile (in memory, or in a file),
// drawn on through CDC; Close ends the recording and hands over the metafile.
#ifndef ZUVO_MFC_METAFILEDC_H
#define ZUVO_MFC_METAFILEDC_H

#include "platform/mfc/afxwin.h"

class CMetaFileDC : public CDC
{
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC() {}
    // A recording still open is ended and its metafile deleted.
    ~CMetaFileDC() override;

    // lpszFilename null: a memory metafile.
    BOOL Create(LPCSTR lpszFilename = NULL);
    // Ends the recording; the caller owns the metafile (DeleteMetaFile). Null when none was open.
    HMETAFILE Close();
};

#endif
