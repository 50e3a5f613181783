// The Emblem Library: a library dialog over emblem metafiles ("*.wmf", "*.emf") that draws each
// emblem's outlines and makes the chosen one the program's current emblem (the data-folder entry
// "Emblem" names its file). CEmblemItem is one of its entries.
#pragma once

#include "editors/library/libentrydlg.h"

class CDudList;

class CEmblemItem : public CObject
{
public:
    CEmblemItem() = default;
    ~CEmblemItem() override;

    double m_dWidth = -1.0; // mm; 1.0 for a file not read yet
    double m_dHeight = -1.0;
    CDudList* m_pElements = nullptr; // owned with its elements
    int m_nKind = 0;                 // 10 folder entry, 1 emblem file
    HANDLE m_hPicture = nullptr;     // folder icon or rendered emblem
    char m_szPath[260] = {};
};

class CEmblemLibraryDlg : public CLibEntryDlg
{
public:
    explicit CEmblemLibraryDlg(CWnd* parent);
    ~CEmblemLibraryDlg() override;

    // The emblem's outlines drawn into an 8-bit picture fitted into the target (null when the size
    // is not above 1 mm both ways, the list is empty or does not start with a polyline).
    HBITMAP RenderPicture(CDudList* elements, double width, double height, const RECT& target);
    void GetItemTip(int index, CString& text) override;

protected:
    CObject* NewEntry(int kind, const char* path) override;
    int EntryKind(const CObject* entry) const override;
    const char* EntryPath(const CObject* entry) const override;
    double EntryWidth(const CObject* entry) const override;
    double EntryHeight(const CObject* entry) const override;
    HANDLE EntryPicture(const CObject* entry) const override;
    int EntryHasData(const CObject* entry) const override;
    void MakeFilePicture(CObject* entry) override;
    void SetEntryPicture(CObject* entry, HANDLE picture) override;
    CObject* ReadEntry(CObject* entry) override;
    HBITMAP RenderLarge(CObject* entry, const RECT& target) override;
    int ApplyEntry(CObject* entry) override;
    void ForgetInstance() override;
};

// Opens the Emblem Library in the folder of the current emblem, or shows it again.
void emblemLibraryOpen();
// The open Emblem Library, null when none.
CEmblemLibraryDlg* emblemLibraryGet();
// Clones of the entry's elements become the current emblem: 1; 0, changing nothing, for a null
// entry or one without elements.
int emblemSetCurrent(CEmblemItem* entry);
