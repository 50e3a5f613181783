// The commands of the list of open motifs: delete a motif's file, save a motif under a new name
// and close all motifs.
#include <cstdio>

#include "Zuvo/helpers.h"
#include "Zuvo/stringload.h"
#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditlist.h"
#include "editors/motif/motifdoc.h"
#include "platform/debuglog.h"
#include "platform/mfc/afxexception.h"
#include "platform/mfc/afxfile.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/winapp.h"

namespace
{
const UINT kStrDeleteQuestion = 18089;
const UINT kStrDeleteCaption = 18090;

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
    char question[300], caption[100];
    LoadStringDefault(kStrDeleteQuestion, question, sizeof question,
                      "Remove the selected file from the disk?");
    LoadStringBuf(kStrDeleteCaption, caption, sizeof caption);
    (void)caption; // the program's message boxes carry its own caption
    if (AfxMessageBox(question, MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    try {
        CFile::Remove(m->m_szFileName);
    } catch (CFileException* e) {
        e->Delete();
        appMessageBeep((UINT)-1);
        debugLogTrace3("%s", "\nDelete Disk File Error.");
        return;
    }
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
