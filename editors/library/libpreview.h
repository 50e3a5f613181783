// CLibPreviewWnd: the large preview pane of a library dialog ("LargePreview"): the selected
// entry's picture fitted into the pane with a sunken frame. The dialog renders the picture; the
// pane asks for it again when it is resized.
#pragma once

#include "platform/mfc/afxwin.h"

class CLibPreviewWnd : public CWnd
{
public:
    CLibPreviewWnd();
    ~CLibPreviewWnd() override;

    // Replaces the picture (taken over; the old one is deleted). Null: none.
    void SetPicture(HBITMAP picture);
    HBITMAP GetPicture() const { return m_hPicture; }

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();

protected:
    HBITMAP m_hPicture;

    DECLARE_MESSAGE_MAP()
};
