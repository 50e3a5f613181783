// The colour entry dialog: the four texts of a thread colour (name, number, Pantone reference and
// price) in one small modal dialog (template 1480). The caller fills the members, runs DoModal and
// on IDOK reads them back; the edits take no more than the thread colour record keeps.
#pragma once

#include "platform/mfc/afxwin.h"

class CDlgColorEntry : public CDialog
{
public:
    explicit CDlgColorEntry(CWnd* parent = NULL);
    ~CDlgColorEntry() override;

    CString m_strName;
    CString m_strNumber;
    CString m_strPantone;
    CString m_strPrice;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Texts from the resource library, the dialog font, and the caret in the name with the whole
    // name selected; false so that the focus stays there.
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
