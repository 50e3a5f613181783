// The commands of the list of open motifs: delete a motif's file, save a motif under a new name
// and close all motifs.
#include "editors/motif/moteditlist.h"

#include <cstring>

#include "editors/motif/moteditdlg.h"
#include "editors/motif/motifdoc.h"
#include "editors/pattern/listtile.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/winapp.h"

namespace
{
// A save the user asked for is done when the motif was written, or when it holds nothing to write.
bool saveCompleted(int result)
{
    return result == 1 || result == 3;
}
} // namespace

void CMotEditListWnd::OnDeleteFile()
{
    MotifDoc* m = GetMotif(m_nMenuIndex);
    if (m == NULL || !m->m_bHasFileName)
        return;
    if (!listRemoveFileAsked(m->m_szFileName, "\nDelete Disk File Error."))
        return;
    RemoveItem(m_nMenuIndex);
    m_nMenuIndex = -1;
}

void CMotEditListWnd::OnSaveAs()
{
    const int i = m_nMenuIndex;
    MotifDoc* m = GetMotif(i);
    if (m == NULL)
        return;
    const CString oldPath = m->m_bHasFileName ? m->m_szFileName : "";
    const char* initial = m->m_szFileName;
    if (m->m_bHasFileName)
        if (const char* slash = strrchr(m->m_szFileName, '\\'))
            initial = slash + 1;
    CFileDialog dialog(FALSE, "*.mtf", initial, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Motif File (*.mtf)|*.mtf|All File (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    m->m_bHasFileName = 1;
    lstrcpynA(m->m_szFileName, dialog.GetPathName(), sizeof m->m_szFileName);
    m->m_bModified = 1;
    const bool written = saveCompleted(m->SaveAs());
    if (i != m_nCurrent) {
        m_nCurrent = i;
        sendCurrent(m);
    }
    Redraw(-1, -1);
    // Another entry of the file just written is closed; after a failed write the file still holds
    // what that entry shows, and the entry may hold changes of its own, so it stays.
    if (written)
        for (int k = GetCount() - 1; k >= 0; k--)
            if (k != m_nCurrent && lstrcmpiA(GetMotif(k)->m_szFileName, m->m_szFileName) == 0) {
                RemoveItem(k);
                break;
            }
    if (oldPath.IsEmpty() || lstrcmpiA(oldPath, m->m_szFileName) == 0)
        return;
    RECT fit = {0, 0, 0, 0};
    if (CWnd* design = designWindow())
        design->GetClientRect(&fit);
    InflateRect(&fit, -10, -10);
    if (MotifDoc* again = motifDocFromFile(oldPath, fit)) {
        AddMotif(again);
        Layout(m_nScroll);
    }
}

void CMotEditListWnd::OnCloseAll()
{
    for (int k = 0; k < GetCount(); k++) {
        MotifDoc* m = GetMotif(k);
        if (!m->m_bModified)
            continue;
        CString text;
        text.Format("Motif File Changed, Save or Not?\n%s", m->m_szFileName);
        const int answer = AfxMessageBox(text, MB_ICONWARNING | MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        // A save that did not happen (the file choice cancelled, the write failed) keeps every
        // motif open, as Cancel does.
        if (answer == IDYES && !saveCompleted(m->SaveAs()))
            return;
    }
    DeleteAll();
    m_nCurrent = -1;
    Layout(0);
    sendCurrent(NULL);
}
