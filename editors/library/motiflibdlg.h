// The Motif Library: a library dialog over motif files ("*.mtf") that draws each motif in its own
// palette colours and makes the chosen one the program's current motif (the data-folder entry
// "Motif" names its file). Its entries are motif documents.
#pragma once

#include "editors/library/libentrydlg.h"

class CDudList;

class CMotifLibraryDlg : public CLibEntryDlg
{
public:
    explicit CMotifLibraryDlg(CWnd* parent);
    ~CMotifLibraryDlg() override;

    // The motif's polylines drawn into a picture fitted into the target, each in its palette
    // colour (red without a palette), with every knot a cyan pixel when knotDots is 1. Null when
    // the size is not above 0.15 mm both ways or the list is empty or does not start with a
    // polyline.
    HBITMAP RenderPicture(CDudList* elements, int knotDots, const BYTE* palette, double width, double height,
                          const RECT& target);
    void GetItemTip(int index, CString& text) override;

    afx_msg void OnEditor();

protected:
    CObject* NewEntry(int kind, const char* path) override;
    int EntryKind(const CObject* entry) const override;
    const char* EntryPath(const CObject* entry) const override;
    double EntryWidth(const CObject* entry) const override;
    double EntryHeight(const CObject* entry) const override;
    HANDLE EntryPicture(const CObject* entry) const override;
    int EntryHasData(const CObject* entry) const override;
    int EntryRemovable(const CObject* entry) const override;
    void MakeFilePicture(CObject* entry) override;
    void SetEntryPicture(CObject* entry, HANDLE picture) override;
    CObject* ReadEntry(CObject* entry) override;
    HBITMAP RenderLarge(CObject* entry, const RECT& target) override;
    int ApplyEntry(CObject* entry) override;
    void ShowExtraInfo(CObject* entry) override;
    void ForgetInstance() override;

    DECLARE_MESSAGE_MAP()
};

// Opens the Motif Library dialog in the folder of the current motif, or shows it again.
void motifLibraryOpen();
// The motif tool of the main frame: opens the Motif Library.
void motifToolOpen();
// The open Motif Library, null when none.
CMotifLibraryDlg* motifLibraryGet();
// Closes the Motif Library when it is open.
void motifLibraryClose();
