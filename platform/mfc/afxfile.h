// CFile (a file opened by its program path through the platform file layer) and CMemFile (a
// file in memory). Both builds share one implementation: CFile holds a C stream that
// platform/pathfile.h opened, so a Windows path works under Wine once the Win32 start-up has
// installed the path mapper. Errors are C library errors (errno), turned into CFileException causes.
#pragma once

#include <cstdio>

#include "platform/mfc/afxexception.h"

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = (int)0x8000
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    CFile();
    CFile(LPCSTR lpszFileName, UINT nOpenFlags); // throws CFileException
    ~CFile() override;

    FILE* m_pStream; // null when no file is open
    BOOL m_bCloseOnDelete;
    CString m_strFileName;

    // Opens a file by its program path; on failure answers FALSE and fills *pError. The share
    // modes are accepted and not enforced (the host has no such locks).
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const { return m_strFileName; }

    virtual DWORD GetPosition() const;
    virtual LONG Seek(LONG lOff, UINT nFrom);
    DWORD SeekToEnd() { return (DWORD)Seek(0, CFile::end); }
    void SeekToBegin() { Seek(0, CFile::begin); }
    virtual void SetLength(DWORD dwNewLen);
    virtual DWORD GetLength() const;

    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();

    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void Remove(LPCSTR lpszFileName);

    // Bytes from the position to the end of the file.
    DWORD GetBytesLeft() const;
};

// CStdioFile: a file of lines. In text mode (the default; typeBinary turns it off) a line break
// is written as CR LF and CR LF reads back as a line break, whatever the host's C library does.
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() : m_bText(TRUE) {}
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags); // throws CFileException

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;
    // Writes the text (no line break added); throws CFileException on errors.
    virtual void WriteString(LPCSTR lpsz);
    // Reads one line into the buffer (at most nMax - 1 characters, the line break kept);
    // null at the end of the file.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    // Reads one line without its line break; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

protected:
    BOOL m_bText;
};

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    // A growable file, owning its memory (grown in steps of nGrowBytes).
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file over the caller's buffer: nGrowBytes 0 makes it fixed-size (writes past
    // the end fail); the caller keeps ownership of the buffer.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the memory to the caller (allocated with malloc) and empties the file.
    BYTE* Detach();

    DWORD GetPosition() const override { return m_nPosition; }
    LONG Seek(LONG lOff, UINT nFrom) override;
    void SetLength(DWORD dwNewLen) override;
    DWORD GetLength() const override { return m_nFileSize; }
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    BOOL Open(LPCSTR, UINT, CFileException* = NULL) override { return FALSE; }

protected:
    void GrowFile(DWORD dwNewLen);

    UINT m_nGrowBytes;
    DWORD m_nPosition;
    DWORD m_nBufferSize;
    DWORD m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete; // memory is ours (malloc) and is freed on close
};

// A file dialog's filter as the class library takes it, pairs of display name and pattern
// separated by '|' ("Color Pad File (*.clr)|*.clr||"), in the form the common dialog takes:
// each '|' a NUL, the whole ended by two NULs (the string's length counts the first of them).
CString AfxFileDialogFilter(LPCSTR lpszFilter);
