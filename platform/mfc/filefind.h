// CFileFind: a search for the files and folders that match a wildcard path ("C:\pads\*.clr",
// "Z:\fonts\*.*"), one entry at a time. The folders "." and ".." are listed like the platform lists
// them (IsDots tells them apart).
#ifndef ZUVO_MFC_FILEFIND_H
#define ZUVO_MFC_FILEFIND_H

#include "platform/mfc/afxwin.h"

class CFileFind : public CObject
{
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    // Starts a search (null: "*.*" in the current folder); FALSE when nothing matches. The first
    // entry is read by the first FindNextFile.
    virtual BOOL FindFile(LPCSTR pstrName = NULL, DWORD dwUnused = 0);
    // Moves to the next entry; FALSE when it is the last one (its data can still be read).
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;  // the searched folder and the entry's name
    CString GetFileTitle() const; // the name up to its last '.'
    CString GetRoot() const { return m_strRoot; }
    DWORD GetLength() const;
    BOOL MatchesMask(DWORD dwMask) const;
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }

protected:
    HANDLE m_hContext;
    WIN32_FIND_DATAA m_found; // the entry FindNextFile moved to
    WIN32_FIND_DATAA m_next;  // the one after it, read ahead
    BOOL m_bHaveFound;
    BOOL m_bHaveNext;
    CString m_strRoot; // the searched folder, ending in a separator (empty: current folder)
};

#endif
