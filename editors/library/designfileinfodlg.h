// The design-file browser's file information dialog: name, type, size, stitch count, thread
// length, colours, colour changes, dates and two comments of the browser's current tile. It only
// shows them; the caller fills the fields between construction and DoModal.
#pragma once

#include "platform/mfc/afxwin.h"

class CDesignFileInfoDlg : public CDialog
{
public:
    explicit CDesignFileInfoDlg(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;

    CString m_strName; // base name, no folder, no extension
    CString m_strType;
    double m_dWidth = 0.0; // millimetres
    double m_dHeight = 0.0;
    int m_nStitches = 0;
    double m_dThreadLength = -1.0; // negative: not known, its row hidden
    int m_nColours = 0;
    int m_nColourChanges = 0;
    CTime m_created;
    CTime m_saved;
    CString m_strComment1;
    CString m_strComment2;
};
