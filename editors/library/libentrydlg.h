// CLibEntryDlg: what the Emblem, Motif and Pattern Libraries share over the base dialog: the item
// array of entries and how a folder is loaded into it, entry pictures made on demand (unreadable
// files dropped), the large preview, the status panes, the entry commands (open folder, remove,
// apply) with their popup menu, and the window placement each library keeps between openings.
// A library says what differs in its LibTraits and through the entry operations below.
#pragma once

#include "editors/library/libdlg.h"

// What a library keeps between openings in one program run.
struct LibPlacement {
    CRect window = CRect(0, 0, 0, 0); // screen
    CRect hBar = CRect(0, 0, 0, 0);   // dialog client coordinates
    CRect vBar = CRect(0, 0, 0, 0);
    int maximized = 0;
    int firstOpening = 1;
};

// One status pane: a label (its text) or a value (the sample text that sets its width).
struct LibPane {
    int label;
    UINT stringId;    // label text from the resource library, 0: `text`
    const char* text; // label text or value sample
};

// What differs between the libraries.
struct LibTraits {
    const char* caption;
    const char* filter;   // wildcards, "|" between two
    int capacityCap;      // 0: none, else the most entries listed
    const LibPane* panes; // pane 0 (the name) first
    int paneCount;
    int keepEditorButton;  // 0: button 706 is deleted with the separator before it when last
    int folderRemoveBeeps; // a folder entry chosen for removal beeps (else ignored)
    int folderApplyBeeps;  // a folder entry chosen for Apply beeps
    int failedApplyBeeps;
    const char* applyText;              // the popup's Apply item
    int loadBeforePreview;              // the large preview loads an entry not read yet
    int (*getDataFolder)(char* buffer); // the library's data-folder entry: the current file
};

class CLibEntryDlg : public CLibraryDlg
{
public:
    CLibEntryDlg(CWnd* parent, const LibTraits& traits, LibPlacement& placement);
    ~CLibEntryDlg() override;

    int CreateToolBar() override;
    int CreateStatusBar() override;
    int LoadFolder(const char* folder) override;
    void UpdateLargePreview(int selecting) override;
    void LayoutStatusPanes() override;
    void ShowItemInfo(int index) override;
    void UpdateItemCommands(int index) override;
    int GetItemMenu(UINT* menuId, int* subMenu) override;
    void PrepareItemMenu(CMenu* menu, int index) override;
    int GetItemKind(int index) override;
    const char* GetItemPath(int index) override;
    HANDLE GetItemImage(int index) override;
    double GetItemWidth(int index) override;
    double GetItemHeight(int index) override;
    void FreeItems() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    // The entry at a valid index, else null.
    CObject* GetEntry(int index) const;
    // The entry the list has selected, null for none.
    CObject* GetSelectedEntry() const;
    int GetSelectedIndex() const;
    // Removes the entry at the index from the array (deleting it), moving the later ones down and
    // keeping the list's selection and hover on the entries they named.
    void DropEntry(int index);
    // Shows the dialog again and makes it the active window.
    void BringToFront();
    // Creates the dialog over the main window in the folder of the library's current file and
    // shows it.
    void CreateInDataFolder();

    afx_msg void OnOpenFolder();
    afx_msg void OnRemove();
    afx_msg void OnApply();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();

protected:
    // The entry operations of a library.
    virtual CObject* NewEntry(int kind, const char* path) = 0;
    virtual int EntryKind(const CObject* entry) const = 0;
    virtual const char* EntryPath(const CObject* entry) const = 0;
    virtual double EntryWidth(const CObject* entry) const = 0;
    virtual double EntryHeight(const CObject* entry) const = 0;
    virtual HANDLE EntryPicture(const CObject* entry) const = 0;
    // Whether the entry holds what Apply needs (its outlines or needle lines).
    virtual int EntryHasData(const CObject* entry) const = 0;
    virtual int EntryRemovable(const CObject* entry) const;
    // The picture of a file entry in the thumbnail style (a folder entry gets its shell icon here).
    virtual int MakeItemPicture(CObject* entry);
    virtual void MakeFilePicture(CObject* entry) = 0;
    // Sets the entry's picture (taken over; the old one released).
    virtual void SetEntryPicture(CObject* entry, HANDLE picture) = 0;
    // Reads the entry's file; the result is the entry now at its place (the same, a replacement,
    // the old one deleted, or null when it could not be read, the old one deleted).
    virtual CObject* ReadEntry(CObject* entry) = 0;
    virtual HBITMAP RenderLarge(CObject* entry, const RECT& target) = 0;
    // 1 when the entry became the current one.
    virtual int ApplyEntry(CObject* entry) = 0;
    // The panes after the size (4 and 6) for a file entry, or cleared for a folder (null entry).
    virtual void ShowExtraInfo(CObject* /*entry*/) {}
    // The library's instance variable is cleared (the dialog is gone).
    virtual void ForgetInstance() = 0;
    // Runs first when the window is destroyed.
    virtual void OnDestroying() {}

    void PostNcDestroy() override;
    void SetPaneText(int pane, const char* text);
    // Starts an entry picture of w x h pixels: an 8-bit DIB section of the header and colours in
    // info (a bitmap compatible with the window for null info), selected into a new memory DC (*dc,
    // its old bitmap in *oldBitmap) and filled with the workspace colour. Null, no DC left, when it
    // cannot be made.
    HBITMAP BeginPicture(int w, int h, const BITMAPINFO* info, HDC* dc, HGDIOBJ* oldBitmap);
    // Finishes a picture begun above: deselected, its DC deleted.
    static void EndPicture(HDC dc, HGDIOBJ oldBitmap);
    // Width / 25.4 with inch units.
    static double InUnit(double mm);

    const LibTraits& m_traits;
    LibPlacement& m_placement;

    DECLARE_MESSAGE_MAP()
};

// Brings the library's open dialog to the front, or makes one (Dlg) over the main window in the
// folder of the library's current file and shows it.
template <class Dlg> void libEntryOpen(Dlg*& instance)
{
    if (instance != nullptr) {
        instance->BringToFront();
        return;
    }
    instance = new Dlg(AfxGetMainWnd());
    instance->CreateInDataFolder();
}

// Releases an entry's picture: the icon of a folder entry, else a bitmap (null: nothing).
void libEntryReleasePicture(HANDLE picture, int kind);
// The file name of a path without its folder and extension, cut to the buffer.
void libEntryFileTitle(const char* path, char* name, int size);

// Where a drawing of width x height (millimetres or any unit) goes in a w x h picture: centred in
// it less a 5-pixel margin, scale pixels a unit, its left edge and its base line (the bottom edge,
// y growing upwards from it) in pixels.
struct LibEntryPlacing {
    double scale;
    int left;
    int base;
};
LibEntryPlacing libEntryPlaceDrawing(double width, double height, int w, int h);

// The shell's icon of a folder entry's folder (the parent folder for the ".." entry); null when
// the shell has none.
HICON libEntryFolderIcon(const char* path);
// The library's picture of a size in millimetres for a target: the size in screen pixels fitted
// into the target; false (no picture) when a side is not finite and positive or the fit is empty.
bool libEntryFitPicture(double width, double height, const RECT& target, int* w, int* h);
