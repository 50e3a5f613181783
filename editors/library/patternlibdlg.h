// The Pattern Library: a library dialog over fill-pattern files ("*.pat") that draws each tile
// with its guide elements and needles, shows its size, line spacing and needle count, makes the
// chosen pattern the program's current fill pattern (the data-folder entry "Pattern" names its
// file) and hands over to the Pattern Editor with its Editor button. Its entries are fill
// patterns.
#pragma once

#include "editors/library/libentrydlg.h"

class CFillPattern;

class CPatternLibraryDlg : public CLibEntryDlg
{
public:
    explicit CPatternLibraryDlg(CWnd* parent);
    ~CPatternLibraryDlg() override;

    // The tile drawn into a picture fitted into the target: guide elements, needles as green
    // pixels (marker 1) or squares of marker side, and with rowLines the needle rows (violet
    // where a row has no needles). Null when the size is not finite and positive.
    HBITMAP RenderPicture(CFillPattern* pattern, const RECT& target, int marker, int rowLines);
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
    void MakeFilePicture(CObject* entry) override;
    void SetEntryPicture(CObject* entry, HANDLE picture) override;
    CObject* ReadEntry(CObject* entry) override;
    HBITMAP RenderLarge(CObject* entry, const RECT& target) override;
    int ApplyEntry(CObject* entry) override;
    void ShowExtraInfo(CObject* entry) override;
    void ForgetInstance() override;
    void OnDestroying() override;

    DECLARE_MESSAGE_MAP()
};

// Opens the Pattern Library in the folder of the current pattern (an open one returns there and
// is shown again).
void patternLibraryOpen();
// Closes the Pattern Library when it is open.
void patternLibraryClose();
// The open Pattern Library, null when none.
CPatternLibraryDlg* patternLibraryGet();
// The number of needles of a pattern: the points of its needle lines between their ends.
int patternLibraryNeedleCount(const CFillPattern* pattern);
