// Documents, document templates and the document manager.
#include "platform/mfc/afxwin.h"

#include <commdlg.h>
#include <stdio.h>

// Ties documents to their views, frame windows and files from creation to closing. The manager
// picks a template for a path; the template creates the document and its frame, has the document
// load or start empty, and then shows the frame. A document closes itself when its last view
// leaves while m_bAutoDelete is set, so that flag is switched off around steps that build or tear
// down frames. Documents also sit in their template's list, which their destructor takes them out
// of. Saving runs from the commands through DoFileSave and DoSave to OnSaveDocument.
// OnCloseDocument asks nothing, so callers that must not lose changes go through SaveModified
// first.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

// ---------------------------------------------------------------------------------------------------------
// CDocument

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_pDocTemplate(NULL), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

CDocument::~CDocument()
{
    // Views still attached lose their document.
    while (!m_viewList.IsEmpty()) {
        // Views are detached directly instead of through RemoveView, which would call
        // OnChangedViewList and could start closing a document that is already being destroyed.
        CView* pView = (CView*)m_viewList.RemoveHead();
        pView->m_pDocument = NULL;
    }
    // Takes the document out of its template's list, so the template is not left with a dangling
    // pointer. ~CMultiDocTemplate clears m_pDocTemplate beforehand to skip this.
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    // The title shows in the frames' captions, so they are redrawn through the frame count.
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    char full[MAX_PATH];
    LPSTR filePart = NULL;
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small. In
    // both cases full is unusable and the path is kept as given. The full form matters because
    // MatchDocType finds open documents by comparing these strings.
    DWORD n = ::GetFullPathNameA(lpszPathName, sizeof full, full, &filePart);
    m_strPathName = (n > 0 && n < sizeof full) ? full : lpszPathName;
    SetTitle(AfxGetFileTitle(m_strPathName));
    if (bAddToMRU && AfxGetApp() != NULL)
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Without views left and with m_bAutoDelete set, this ends in OnCloseDocument and deletes the
// document, so a caller must not touch the document afterwards.
void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (pos != NULL)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document whose last view went is closed.
    if (m_bAutoDelete && m_viewList.IsEmpty()) {
        // May delete this object, hence the return straight after it.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

// Works in three passes over the views: mark the frames with -1, number those still marked, then
// refresh the titles. The mark makes a frame with several views count once: with views A and B in
// one frame and C in another, the frames get 1 and 2, not 1 and 3.
void CDocument::UpdateFrameCounts()
{
    // Number the frames of this document (":1", ":2") when there is more than one.
    int nFrames = 0;
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL) {
            pFrame->m_nWindow = -1;
        }
    }
    pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame->m_nWindow == -1)
            pFrame->m_nWindow = ++nFrames;
    }
    pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL) {
            // A single frame gets 0 in place of 1, which stands for no number in the title.
            if (nFrames == 1)
                pFrame->m_nWindow = 0;
            pFrame->OnUpdateFrameTitle(TRUE);
        }
    }
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != NULL && pMain->m_hWnd != NULL && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        ((CFrameWnd*)pMain)->OnUpdateFrameTitle(TRUE);
}

// Tells the views that the data changed. pSender, normally the view that made the change, is left
// out; with NULL every attached view is updated.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Returns an open file that the caller owns and must hand back through ReleaseFile, or NULL with
// the reason in pError.
CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return NULL;
    }
    return pFile;
}

// Ends the ownership taken from GetFile. Close can throw, and then the delete is not reached, so
// the file object is still there for the caller's catch block to release with bAbort set.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == NULL) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Runs only once the file is open, so a path that cannot be opened leaves the present contents
    // alone.
    DeleteContents();
    SetModifiedFlag(TRUE); // dirty while loading
    try {
        CArchive loadArchive(pFile, CArchive::load);
        // An empty file is accepted as an empty document; Serialize would otherwise hit the end of
        // the file on its first read.
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        // The archive was already destroyed while the stack unwound to this handler, so nothing
        // refers to the file any more when it is deleted.
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CFileException fe;
    // modeCreate empties an existing file at once, so the old contents on disk are gone before
    // Serialize writes anything.
    CFile* pFile =
        GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == NULL) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive saveArchive(pFile, CArchive::store);
        Serialize(saveArchive);
        // Closing the archive flushes its buffer into the file, so it must come before the file is
        // closed, and inside the try because a full disk may only show up here.
        saveArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        ::DeleteFileA(lpszPathName); // no half-written file stays behind
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Prefers the exception's own text and falls back to the message nIDPDefault, with the path filled
// in, when there is no exception or it has no text.
void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    (void)bSaving;
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // already reported
    char message[512];
    if (e != NULL && e->GetErrorMessage(message, sizeof message)) {
        AfxMessageBox(message, MB_ICONEXCLAMATION, nIDPDefault);
        return;
    }
    CString prompt;
    AfxFormatString1(prompt, nIDPDefault, lpszPathName);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames also destroys the views, which would delete this document: keep it.
    BOOL bAutoDelete = m_bAutoDelete;
    // With the flag off, removing the last view inside the loop does not re-enter this method
    // through OnChangedViewList.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // Without this the loop would not end, since it runs until the list is empty and always
        // takes the head.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView); // a view that outlived its window
    }
    // The saved value decides whether the object goes away: a document that had the flag off is
    // emptied but survives for further use.
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// TRUE means the caller may go on: nothing was modified, the user chose No, or the save succeeded.
// Cancel, a failed save and a cancelled file name prompt all give FALSE.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty())
            name = AfxLoadString(AFX_IDS_UNTITLED);
    } else {
        name = AfxGetFileTitle(m_strPathName);
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// Asks about unsaved changes only when pFrameArg is the last frame showing the document, since
// otherwise closing it loses nothing.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame on this document keeps it open without asking.
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != NULL && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::DoFileSave()
{
    // A path whose file is missing (never saved there, or gone) or read-only asks for a name.
    DWORD dwAttrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    // The missing case is tested on its own because INVALID_FILE_ATTRIBUTES has all bits set and
    // is no real attribute mask.
    if (dwAttrib == INVALID_FILE_ATTRIBUTES || (dwAttrib & FILE_ATTRIBUTE_READONLY))
        return DoSave(NULL);
    return DoSave(m_strPathName);
}

// An empty or NULL path prompts for a name. With bReplace the document takes over the new path and
// title; without it a copy is written and the document keeps its own. Returns FALSE if the user
// cancels or the write fails.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName != NULL ? lpszPathName : "";
    if (newName.IsEmpty()) {
        // Propose the title as file name, without characters a file name cannot hold, with the
        // template's extension.
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            CString title = m_strTitle;
            CString clean;
            for (int i = 0; i < title.GetLength(); i++) {
                char c = title[i];
                // Cuts the title at the first such character instead of skipping it: "Budget 12"
                // proposes "Budget", to which an extension such as ".txt" is then added.
                if (strchr(" #%;/\\", c) != NULL)
                    break;
                clean += c;
            }
            newName = clean;
            CString ext;
            if (m_pDocTemplate != NULL && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty())
                newName += ext;
        }
        if (!AfxGetApp()->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName))
        return FALSE;
    // Comes after the write, so a failed save leaves the document with its former path and title.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

// Commands go to the document's own message map first and then to its template, if it has one.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // May delete this object, so nothing may follow it.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(NULL);
}

// ---------------------------------------------------------------------------------------------------------
// CDocTemplate

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() {}

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// Takes one field of the newline-separated resource string. For "a\nb\nc", index 1 skips one
// newline and yields "b"; index 2 yields "c", which runs to the end of the string; index 3 finds
// no newline and returns FALSE with rString empty.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    rString.Empty();
    LPCSTR p = m_strDocStrings;
    for (int i = 0; i < (int)index; i++) {
        p = strchr(p, '\n');
        if (p == NULL)
            return FALSE;
        p++;
    }
    LPCSTR end = strchr(p, '\n');
    rString = end != NULL ? CString(p).Left((int)(end - p)) : CString(p);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = NULL;
}

// Rates how well this template suits a path. An open document with the same path wins outright;
// next comes a matching extension, compared with its dot and without regard to case, so
// "C:\a\b.TXT" fits ".txt". Anything else is still rated as foreign, not refused.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = NULL;
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (lstrcmpiA(pDoc->GetPathName(), lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        int nDot = CString(lpszPathName).ReverseFind('.');
        if (nDot >= 0 && lstrcmpiA(lpszPathName + nDot, ext) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == NULL)
        return NULL;
    // CreateObject builds the class through its runtime class information, so the cast relies on
    // m_pDocClass describing a CDocument.
    CDocument* pDocument = (CDocument*)m_pDocClass->CreateObject();
    if (pDocument == NULL)
        return NULL;
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context travels through LoadFrame to tell the frame which view class to create and which
    // document to attach it to.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == NULL)
        return NULL;
    CFrameWnd* pFrame = (CFrameWnd*)m_pFrameClass->CreateObject();
    if (pFrame == NULL)
        return NULL;
    // A frame that fails to load deletes itself (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified says no; documents handled before it stay saved.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL) {
        // GetNextDoc moves pos on before the document is closed. That order is needed because
        // closing can delete the document and remove its entry from the list.
        CDocument* pDoc = GetNextDoc(pos);
        // At the end of a session only the contents are released; windows and document objects are
        // left in place.
        if (bEndSession)
            pDoc->DeleteContents();
        else
            pDoc->OnCloseDocument();
    }
}

// ---------------------------------------------------------------------------------------------------------
// CMultiDocTemplate

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(NULL), m_hAccelTable(NULL),
      m_nUntitledCount(0)
{
    // During construction this call reaches the version of this class, so the strings, menu and
    // accelerators are all loaded here.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    while (!m_docList.IsEmpty()) {
        CDocument* pDoc = (CDocument*)m_docList.RemoveHead();
        // Cleared first so that the document's destructor does not call back into RemoveDocument
        // on this half-destroyed template.
        pDoc->m_pDocTemplate = NULL;
        delete pDoc;
    }
    if (m_hMenuShared != NULL)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // The guard makes repeated calls harmless: AddDocTemplate calls this again after the
    // constructor did, and a second load would leak the first menu.
    if (m_hMenuShared == NULL) {
        m_hMenuShared = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    if (pos != NULL)
        m_docList.RemoveAt(pos);
}

// Builds the title from the template's document name and the next number: with "Doc" and a count
// of 0 it is "Doc1". The count itself is raised in OpenDocumentFile.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty())
        strDocName = AfxLoadString(AFX_IDS_UNTITLED);
    CString title;
    title.Format("%s%d", (LPCSTR)strDocName, m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

// A NULL path starts a new untitled document. The frame exists before the document is loaded but
// gets its initial update only afterwards, so the views first see finished data. NULL is returned
// on failure.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == NULL) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return NULL;
    }
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE; // a frame that fails must not delete the document
    CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        // The flag kept the document alive through the failed frame, so it has to be deleted here.
        delete pDocument;
        return NULL;
    }
    if (lpszPathName == NULL) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            // m_bAutoDelete is back at its former value by now, so destroying the frame takes the
            // view with it and the document follows; deleting it here as well would free it twice.
            pFrame->DestroyWindow();
            return NULL;
        }
        // Counted only after success, so a failed attempt does not use up a number.
        m_nUntitledCount++;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            pFrame->DestroyWindow();
            return NULL;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---------------------------------------------------------------------------------------------------------
// CDocManager

CDocManager::CDocManager() {}

CDocManager::~CDocManager()
{
    // The manager owns its templates, and deleting a template also deletes the documents still in
    // its list.
    while (!m_templateList.IsEmpty())
        delete (CDocTemplate*)m_templateList.RemoveHead();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

// Asks the templates in the order they were added and opens the path with the best match. A path
// that is already open is not loaded again; its existing document is returned.
CDocument* CDocManager::OpenDocumentFile(LPCSTR lpszFileName)
{
    CDocTemplate* pBestTemplate = NULL;
    CDocument* pOpenDocument = NULL;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    char full[MAX_PATH];
    LPSTR filePart = NULL;
    DWORD n = ::GetFullPathNameA(lpszFileName, sizeof full, full, &filePart);
    LPCSTR path = (n > 0 && n < sizeof full) ? full : lpszFileName;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pDoc = NULL;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(path, pDoc);
        // Strictly greater, so the earliest template wins a tie. The comparison relies on the
        // Confidence values rising with the quality of the match.
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pDoc;
            break;
        }
    }
    if (pOpenDocument != NULL) {
        // Already open: activate its first frame.
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        if (posView != NULL) {
            CView* pView = pOpenDocument->GetNextView(posView);
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != NULL)
                pFrame->ActivateFrame();
        }
        return pOpenDocument;
    }
    if (pBestTemplate == NULL)
        return NULL;
    return pBestTemplate->OpenDocumentFile(path);
}

BOOL CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount()
{
    int nOpen = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != NULL) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION pos2 = pTemplate->GetFirstDocPosition();
        while (pos2 != NULL) {
            // Called only to move pos2 on; the returned document is not needed.
            pTemplate->GetNextDoc(pos2);
            nOpen++;
        }
    }
    return nOpen;
}

// fileName supplies the initial name and receives the chosen one; it stays unchanged when the user
// cancels or the dialog fails.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate, LPCSTR lpszFilter, LPCSTR lpszInitialDir,
                                   LPCSTR lpszDefExt, LPCSTR lpszTitle)
{
    char buffer[MAX_PATH];
    // Cuts a longer name to MAX_PATH - 1 characters and always terminates it.
    lstrcpynA(buffer, fileName, sizeof buffer);
    CString title = lpszTitle != NULL ? CString(lpszTitle) : AfxLoadString(nIDSTitle);
    // Without a filter of the caller's: the template's, then all files.
    CString filterName, filterExt;
    CString filter;
    if (lpszFilter != NULL) {
        filter = lpszFilter;
    } else {
        if (pTemplate != NULL && pTemplate->GetDocString(filterName, CDocTemplate::filterName) &&
            !filterName.IsEmpty() && pTemplate->GetDocString(filterExt, CDocTemplate::filterExt) &&
            !filterExt.IsEmpty())
            filter = filterName + "|*" + filterExt + "|";
        // With the name "Text" and the extension ".txt" the filter becomes "Text|*.txt|" followed
        // by the all-files entry; the double bar closes the list.
        filter += AfxLoadString(AFX_IDS_ALLFILTER) + "|*.*||";
    }
    // The OPENFILENAME structure keeps bare pointers into ofnFilter, title and filterExt, so these
    // strings must live until the dialog returns.
    CString ofnFilter = AfxFileDialogFilter(filter);
    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = AfxModalOwner(NULL);
    ofn.lpstrFilter = ofnFilter.IsEmpty() ? NULL : (LPCSTR)ofnFilter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrTitle = title.IsEmpty() ? NULL : (LPCSTR)title;
    ofn.lpstrInitialDir = lpszInitialDir;
    ofn.Flags = lFlags | OFN_EXPLORER;
    if (lpszFilter == NULL) // the document's Open and Save As
        ofn.Flags |= bOpenFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT;
    // The dialog expects the default extension without its dot, so ".txt" is passed as "txt". When
    // the caller brings its own filter, filterExt stays empty and only lpszDefExt can set one.
    if (lpszDefExt != NULL)
        ofn.lpstrDefExt = lpszDefExt;
    else if (!filterExt.IsEmpty() && filterExt[0] == '.')
        ofn.lpstrDefExt = (LPCSTR)filterExt + 1;
    BOOL bResult = bOpenFileDialog ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    if (bResult)
        fileName = buffer;
    return bResult;
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty())
        return;
    // New always uses the template that was added first; there is no choice between several.
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
    pTemplate->OpenDocumentFile(NULL);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    if (!AfxGetApp()->DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                                       NULL))
        return;
    // Goes through the application object instead of calling this manager's OpenDocumentFile
    // directly.
    AfxGetApp()->OpenDocumentFile(newName);
}
