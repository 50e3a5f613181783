/*
 * Fills the library dialog with one entry per sub-folder or matching file, kept as CObject
 * pointers in an array the dialog owns. LoadFolder builds the array and picks the selection, and
 * the item hooks then answer from it by index. Folder icons are made during loading, but file
 * pictures on demand in GetItemImage, which removes entries that yield none, so indexes and the
 * count can change during a query. How an entry is read, drawn and applied is left to functions
 * such as ReadEntry, RenderLarge and ApplyEntry, while the traits supply texts, the file filter
 * and switches. The window placement is stored on destruction and used by the next dialog that
 * gets the same LibPlacement.
 */
#include "editors/library/libentrydlg.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/libbars.h"
#include "editors/library/liblist.h"
#include "editors/library/libpreview.h"
#include "editors/pattern/filelist.h"
#include "platform/debuglog.h"
#include "platform/designoptions.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum { kRemoveQuestion = 18089, kEntrySubMenu = 2 };

// The text of a label pane.
CString paneLabel(const LibPane& pane)
{
    // A string id takes precedence over the literal text, which is used when the id is 0; with
    // neither the label is empty.
    if (pane.stringId != 0) {
        char text[256];
        LoadStringBuf(pane.stringId, text, sizeof text);
        return CString(text);
    }
    return CString(pane.text != nullptr ? pane.text : "");
}
} // namespace

HICON libEntryFolderIcon(const char* path)
{
    // The entry for the parent folder has a path ending in "..", so it is resolved first and the
    // icon is that of the real parent.
    CString folder = libDlgNormalizeFolder(path);
    SHFILEINFOA info = {};
    if (!SHGetFileInfoA(folder, FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                        SHGFI_ICON) ||
        info.hIcon == nullptr)
        return nullptr;
    // The shell's icon belongs to the caller of SHGetFileInfoA and is destroyed here. The copy
    // passes to our caller, who frees it with DestroyIcon, as libEntryReleasePicture does for the
    // folder kind.
    HICON copy = ::CopyIcon(info.hIcon);
    ::DestroyIcon(info.hIcon);
    return copy;
}

bool libEntryFitPicture(double width, double height, const RECT& target, int* w, int* h)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0.0 || height <= 0.0)
        return false;
    // Millimetres become whole pixels before the fit. At 96 dpi, 100 by 50 mm gives 377 by 188,
    // which in a 100 by 100 target becomes 100 by 50. A side below one pixel truncates to 0, the
    // fit comes out empty and the result is false.
    const double k = libDlgScreenScale();
    RECT fitted;
    libDlgFitAspect(&fitted, libDlgToInt(width * k), libDlgToInt(height * k), target);
    *w = fitted.right - fitted.left;
    *h = fitted.bottom - fitted.top;
    return *w > 0 && *h > 0;
}

void libEntryReleasePicture(HANDLE picture, int kind)
{
    if (picture == nullptr)
        return;
    // Folder pictures are icons and all other pictures GDI objects. The two need different release
    // calls, so the kind must be the one the picture was made for.
    if (kind == kLibItemFolder)
        ::DestroyIcon((HICON)picture);
    else
        ::DeleteObject(picture);
}

void libEntryFileTitle(const char* path, char* name, int size)
{
    const char* slash = std::strrchr(path, '\\');
    lstrcpynA(name, slash != nullptr ? slash + 1 : path, size);
    // The cut is at the last dot, so a.b.c gives a.b. A name without a dot stays whole.
    if (char* dot = std::strrchr(name, '.'))
        *dot = '\0';
}

LibEntryPlacing libEntryPlaceDrawing(double width, double height, int w, int h)
{
    // Five pixels stay free on every side. A drawing of 100 by 50 in 110 by 110 has an area of 100
    // by 100, so the scale is min(1, 2) = 1, left is 5 and base is 105 - 25 = 80. Base is the
    // lower edge, here of a drawing reaching from 30 to 80. Width and height are divisors and must
    // be above 0.
    const double areaW = w - 10, areaH = h - 10;
    LibEntryPlacing placing;
    placing.scale = std::min(areaW / width, areaH / height);
    placing.left = 5 + libDlgToInt((areaW - width * placing.scale) / 2);
    placing.base = (h - 5) - libDlgToInt((areaH - height * placing.scale) / 2);
    return placing;
}

BEGIN_MESSAGE_MAP(CLibEntryDlg, CLibraryDlg)
ON_COMMAND(ID_ENTRY_OPEN, OnOpenFolder)
ON_COMMAND(ID_ENTRY_REMOVE, OnRemove)
ON_COMMAND(kLibCmdRemove, OnRemove)
ON_COMMAND(ID_ENTRY_APPLY, OnApply)
ON_COMMAND(kLibCmdApply, OnApply)
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLibEntryDlg::CLibEntryDlg(CWnd* parent, const LibTraits& traits, LibPlacement& placement)
    : CLibraryDlg(parent), m_traits(traits), m_placement(placement)
{
}

CLibEntryDlg::~CLibEntryDlg()
{
    // The entries have to be freed at this level: once this destructor has ended, a call to
    // FreeItems would reach the empty hook of CLibraryDlg.
    FreeItems();
}

double CLibEntryDlg::InUnit(double mm)
{
    return optIsInchUnit() ? mm / 25.4 : mm;
}

CObject* CLibEntryDlg::GetEntry(int index) const
{
    // Callers rely on null for a bad index, including the -1 that stands for no selection.
    return IsValidIndex(index) ? m_ppItems[index] : nullptr;
}

int CLibEntryDlg::GetSelectedIndex() const
{
    return m_pList != nullptr ? m_pList->m_nSelected : -1;
}

CObject* CLibEntryDlg::GetSelectedEntry() const
{
    return GetEntry(GetSelectedIndex());
}

void CLibEntryDlg::BringToFront()
{
    ShowWindow(SW_SHOW);
    SetActiveWindow();
}

void CLibEntryDlg::CreateInDataFolder()
{
    char path[MAX_PATH] = {};
    if (m_traits.getDataFolder != nullptr)
        m_traits.getDataFolder(path);
    // The result is not checked: without a data folder the path is empty, and the dialog is still
    // created, with no start selection.
    SetInitialPath(path);
    if (Create(IDD_LIBRARY, AfxGetMainWnd()))
        ShowWindow(SW_SHOW);
}

HBITMAP CLibEntryDlg::BeginPicture(int w, int h, const BITMAPINFO* info, HDC* dc, HGDIOBJ* oldBitmap)
{
    HDC window = ::GetDC(m_hWnd);
    void* bits = nullptr;
    // With a header the bitmap is a DIB section whose size comes from that header, and w and h
    // then set just the area that is filled. Without one, w and h are the bitmap's size.
    HBITMAP picture = info != nullptr ? ::CreateDIBSection(window, info, DIB_RGB_COLORS, &bits, nullptr, 0)
                                      : ::CreateCompatibleBitmap(window, w, h);
    *dc = ::CreateCompatibleDC(window);
    ::ReleaseDC(m_hWnd, window);
    // On failure nothing is left open, so the caller must not call EndPicture. On success the
    // caller owns the bitmap and passes the DC and the old bitmap to EndPicture.
    if (picture == nullptr) {
        ::DeleteDC(*dc);
        *dc = nullptr;
        return nullptr;
    }
    *oldBitmap = ::SelectObject(*dc, picture);
    RECT all = {0, 0, w, h};
    ::FillRect(*dc, &all, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    return picture;
}

void CLibEntryDlg::EndPicture(HDC dc, HGDIOBJ oldBitmap)
{
    ::SelectObject(dc, oldBitmap);
    ::DeleteDC(dc);
}

int CLibEntryDlg::EntryRemovable(const CObject* entry) const
{
    // Folders are never removable here, and a null entry counts as not removable, so callers may
    // pass one on unchecked.
    return entry != nullptr && EntryKind(entry) != kLibItemFolder;
}

int CLibEntryDlg::CreateToolBar()
{
    if (!ReplaceWithToolBar(IDC_TOOLBAR_PLACE, IDR_LIBRARY_BAR))
        return 0;
    if (!m_traits.keepEditorButton) {
        const int index = m_toolBar.CommandToIndex(kLibCmdEditor);
        if (index >= 0) {
            // The count is taken before the deletion because the test below needs to know whether
            // the button was the last one.
            const int count = (int)m_toolBar.SendMessage(TB_BUTTONCOUNT);
            m_toolBar.SendMessage(TB_DELETEBUTTON, index);
            TBBUTTON before = {};
            // When the last button goes, a separator in front of it (command id 0) would be left
            // at the bar's end, so it goes too. In a bar of 5 buttons with the editor at 4, this
            // looks at button 3.
            if (index == count - 1 && index > 0 &&
                m_toolBar.SendMessage(TB_GETBUTTON, index - 1, (LPARAM)&before) && before.idCommand == 0)
                m_toolBar.SendMessage(TB_DELETEBUTTON, index - 1);
        }
    }
    return 1;
}

int CLibEntryDlg::CreateStatusBar()
{
    UINT indicators[8] = {};
    // The array has room for eight ids, so a larger pane count is cut to 8.
    return ReplaceWithStatusBar(kLibDlgStatusPlaceholder, indicators, std::min(m_traits.paneCount, 8));
}

void CLibEntryDlg::LayoutStatusPanes()
{
    if (m_statusBar.m_hWnd == nullptr)
        return;
    const int count = std::min(m_traits.paneCount, m_statusBar.GetCount());
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, uiGetDialogFont());
    SIZE w = {0, 0};
    ::GetTextExtentPoint32A(dc, "W", 1, &w);
    // Pane 0 stretches; every other pane is as wide as its label or its value's sample text.
    m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 50);
    for (int pane = 1; pane < count; pane++) {
        const LibPane& paneInfo = m_traits.panes[pane];
        CString text = paneInfo.label ? paneLabel(paneInfo) : CString(paneInfo.text);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
        // The width of one "W" is added as padding. Labels are drawn without a border, value panes
        // with one.
        m_statusBar.SetPaneInfo(pane, 0, paneInfo.label ? SBPS_NOBORDERS : 0, size.cx + w.cx);
        if (paneInfo.label)
            m_statusBar.SetPaneText(pane, text);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    RECT first = {0, 0, 0, 0};
    // Pane 0 takes what the others leave, so its rectangle is read after all widths are set. Its
    // right edge serves as the name edit's pane width.
    m_statusBar.SendMessage(SB_GETRECT, 0, (LPARAM)&first);
    PlaceNameEdit(first.right);
}

void CLibEntryDlg::SetPaneText(int pane, const char* text)
{
    if (m_statusBar.m_hWnd != nullptr && pane < m_statusBar.GetCount())
        m_statusBar.SetPaneText(pane, text);
}

int CLibEntryDlg::LoadFolder(const char* folder)
{
    CWaitCursor wait;
    if (m_pList == nullptr || folder == nullptr)
        return -1;
    // The two listing calls below are not given the folder, so it has to be the current directory
    // first. Up to here a failure leaves the old entries in place. The directory is not set back,
    // and OnRemove later reads it to reload the same folder.
    if (!::SetCurrentDirectoryA(folder))
        return -1;
    m_strFolder = folder;
    UpdateData(FALSE);
    // FreeItems walks the array by m_nItems, so the count may be zeroed only afterwards; the other
    // order would leak every entry.
    FreeItems();
    m_ppItems = nullptr;
    m_pList->m_nSelected = -1;
    m_nItems = 0;

    CStringList folders, files;
    folderListSubfolders(&folders, 1);
    fileFindSorted(m_traits.filter, &files, 1);
    // The extra slot is for the parent entry: 10 folders and 20 files give 31. A positive cap can
    // lower this but leaves at least one slot, so the parent entry fits without a test.
    int capacity = folders.GetCount() + files.GetCount() + 1;
    if (m_traits.capacityCap > 0)
        capacity = std::min(capacity, m_traits.capacityCap);
    m_ppItems = new (std::nothrow) CObject*[capacity];
    if (m_ppItems == nullptr)
        return -1;
    std::fill(m_ppItems, m_ppItems + capacity, nullptr);

    // Entries that could not be made are skipped, which keeps the array free of gaps and m_nItems
    // equal to the next free index.
    auto append = [this](CObject* entry) {
        if (entry != nullptr)
            m_ppItems[m_nItems++] = entry;
    };
    if (!libDlgIsRootFolder(folder)) {
        CString parent(folder);
        if (parent.IsEmpty() || parent[parent.GetLength() - 1] != '\\')
            parent += "\\";
        // The parent is kept in its raw form, C:\A\.. for C:\A, and is resolved where it is shown
        // or given an icon.
        parent += "..";
        CObject* entry = NewEntry(kLibItemFolder, parent);
        if (entry != nullptr)
            MakeItemPicture(entry);
        append(entry);
    }
    for (POSITION pos = folders.GetHeadPosition(); pos != nullptr;) {
        const CString& path = folders.GetNext(pos);
        // Folders stop once 801 entries are stored, the parent included. Files are not held to
        // that limit, just to the capacity.
        if (m_nItems > 800 || m_nItems >= capacity)
            break;
        CObject* entry = NewEntry(kLibItemFolder, path);
        if (entry != nullptr)
            MakeItemPicture(entry);
        append(entry);
    }
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
        const CString& path = files.GetNext(pos);
        if (m_nItems >= capacity)
            break;
        CObject* entry = NewEntry(kLibItemFile, path);
        if (entry == nullptr)
            continue;
        // The mark is set before the append, while m_nItems is still the index this entry will
        // get. The comparison ignores case, and the first match wins.
        if (m_pList->m_nSelected < 0 && lstrcmpiA(path, m_szSelPath) == 0)
            m_pList->m_nSelected = m_nItems;
        append(entry);
    }
    // Without a match the first entry is selected and its path becomes the remembered selection.
    // An empty folder keeps -1.
    if (m_nItems > 0 && m_pList->m_nSelected < 0) {
        m_pList->m_nSelected = 0;
        lstrcpynA(m_szSelPath, EntryPath(m_ppItems[0]), sizeof m_szSelPath);
    }
    m_pList->UpdateScrollBar(0);
    m_pList->Redraw();
    // Only the low 16 bits are passed on, so an index of -1 for an empty list travels as 65535.
    OnSelectItem((WPARAM)(m_pList->m_nSelected & 0xFFFF), 0);
    return 0;
}

void CLibEntryDlg::FreeItems()
{
    if (m_ppItems == nullptr)
        return;
    for (int i = 0; i < m_nItems; i++)
        delete m_ppItems[i];
    delete[] m_ppItems;
    // The null pointer makes a second call return at once. The count is left as it was, so code
    // that goes on using the dialog must reset it, as LoadFolder does.
    m_ppItems = nullptr;
}

void CLibEntryDlg::DropEntry(int index)
{
    if (!IsValidIndex(index))
        return;
    // The slot may already hold null, as it does when ReadEntry gave nothing; deleting null does
    // nothing.
    delete m_ppItems[index];
    // Dropping index 1 of 5 moves 5 - 1 - 1 = 3 pointers down. A selection at 3 then becomes 2,
    // and a mark on the dropped entry becomes -1.
    std::memmove(m_ppItems + index, m_ppItems + index + 1, sizeof(CObject*) * (m_nItems - index - 1));
    m_ppItems[m_nItems - 1] = nullptr;
    m_nItems--;
    if (m_pList != nullptr) {
        for (int* mark : {&m_pList->m_nSelected, &m_pList->m_nHover}) {
            if (*mark > index)
                (*mark)--;
            else if (*mark == index)
                *mark = -1;
        }
    }
}

int CLibEntryDlg::MakeItemPicture(CObject* entry)
{
    if (EntryKind(entry) == kLibItemFolder)
        SetEntryPicture(entry, libEntryFolderIcon(EntryPath(entry)));
    else
        MakeFilePicture(entry);
    return 1;
}

HANDLE CLibEntryDlg::GetItemImage(int index)
{
    // Entries whose files cannot be read or drawn are dropped, the next one taking their place.
    while (IsValidIndex(index) && m_ppItems[index] != nullptr) {
        CObject* entry = m_ppItems[index];
        if (HANDLE picture = EntryPicture(entry))
            return picture;
        // A folder without an icon stays in the list, since it can still be opened.
        if (EntryKind(entry) == kLibItemFolder)
            return nullptr;
        // The answer replaces the slot, null included, and the old pointer is not used again here.
        entry = ReadEntry(entry);
        m_ppItems[index] = entry;
        if (entry != nullptr)
            if (HANDLE picture = EntryPicture(entry))
                return picture;
        // The index is not advanced, because the next entry has moved into this slot. If the
        // dropped one was the last, the index is no longer valid and the loop ends. Callers must
        // read the count and the selection again after this method.
        DropEntry(index);
    }
    return nullptr;
}

int CLibEntryDlg::GetItemKind(int index)
{
    CObject* entry = GetEntry(index);
    return entry != nullptr ? EntryKind(entry) : 0;
}

const char* CLibEntryDlg::GetItemPath(int index)
{
    CObject* entry = GetEntry(index);
    return entry != nullptr ? EntryPath(entry) : nullptr;
}

double CLibEntryDlg::GetItemWidth(int index)
{
    CObject* entry = GetEntry(index);
    // A negative size tells the caller that there is no such entry.
    return entry != nullptr ? EntryWidth(entry) : -1.0;
}

double CLibEntryDlg::GetItemHeight(int index)
{
    CObject* entry = GetEntry(index);
    return entry != nullptr ? EntryHeight(entry) : -1.0;
}

void CLibEntryDlg::UpdateLargePreview(int)
{
    if (m_pList == nullptr || m_pPreview == nullptr || m_pList->m_nSelected < 0)
        return;
    m_pPreview->SetPicture(nullptr);
    int index = m_pList->m_nSelected;
    CObject* entry = GetEntry(index);
    if (entry != nullptr && EntryKind(entry) != kLibItemFolder) {
        if (m_traits.loadBeforePreview && !EntryHasData(entry)) {
            // Called for its side effect of reading the file. It may drop the entry, which sets
            // the selection to -1, so index and entry are fetched again; the entry is then null
            // and the preview stays blank.
            GetItemImage(index);
            index = m_pList->m_nSelected;
            entry = GetEntry(index);
        }
        if (entry != nullptr && (!m_traits.loadBeforePreview || EntryHasData(entry))) {
            CRect client;
            m_pPreview->GetClientRect(&client);
            HBITMAP picture = RenderLarge(entry, client);
            if (picture == nullptr) {
                appMessageBeep(0xFFFFFFFF);
                _debug_mprintf4("\nCreate large preview bmp error, large preview will disable.");
                return;
            }
            m_pPreview->SetPicture(picture);
        }
    }
    m_pPreview->Invalidate();
}

void CLibEntryDlg::ShowItemInfo(int index)
{
    CObject* entry = GetEntry(index);
    if (entry == nullptr)
        return;
    const bool folder = EntryKind(entry) == kLibItemFolder;
    CString name;
    if (folder) {
        // A folder shows its whole path with ".." resolved, a file just its name with the
        // extension.
        name = libDlgNormalizeFolder(EntryPath(entry));
    } else {
        const char* path = EntryPath(entry);
        const char* slash = std::strrchr(path, '\\');
        name = slash != nullptr ? slash + 1 : path;
    }
    if (m_nameEdit.m_hWnd != nullptr)
        m_nameEdit.SetWindowText(name);
    char text[64] = "";
    // Folders have no measures and clear the pane. With inches as the unit, 100 by 50 mm reads
    // "3.94 x 1.97".
    if (!folder)
        std::snprintf(text, sizeof text, "%0.2f x %0.2f", InUnit(EntryWidth(entry)),
                      InUnit(EntryHeight(entry)));
    SetPaneText(2, text);
    ShowExtraInfo(folder ? nullptr : entry);
}

void CLibEntryDlg::UpdateItemCommands(int index)
{
    CObject* entry = GetEntry(index);
    if (entry == nullptr)
        return;
    if (m_toolBar.m_hWnd != nullptr)
        m_toolBar.SendMessage(TB_ENABLEBUTTON, kLibCmdRemove,
                              MAKELONG(EntryRemovable(entry) ? TRUE : FALSE, 0));
    char current[MAX_PATH] = {};
    if (m_traits.getDataFolder != nullptr)
        m_traits.getDataFolder(current);
    // Apply is offered for files alone, and not for the one whose path equals the path
    // getDataFolder reports, compared without regard to case.
    const BOOL enable = EntryKind(entry) == kLibItemFile && lstrcmpiA(EntryPath(entry), current) != 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, kLibDlgApplyButton), enable);
}

int CLibEntryDlg::GetItemMenu(UINT* menuId, int* subMenu)
{
    *menuId = IDR_COMMAND_MENU;
    *subMenu = kEntrySubMenu;
    return 1;
}

void CLibEntryDlg::PrepareItemMenu(CMenu* menu, int index)
{
    CObject* entry = GetEntry(index);
    if (menu == nullptr || entry == nullptr)
        return;
    HMENU popup = menu->m_hMenu;
    ::DeleteMenu(popup, ID_ENTRY_INFORMATION, MF_BYCOMMAND);
    // Folders keep Open and get Remove greyed. For removable entries Open gives way to Apply at
    // the top of the menu.
    if (!EntryRemovable(entry)) {
        ::EnableMenuItem(popup, ID_ENTRY_REMOVE, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    ::DeleteMenu(popup, ID_ENTRY_OPEN, MF_BYCOMMAND);
    // The menu item copies the state of the Apply button, so UpdateItemCommands must have run for
    // this entry before.
    const BOOL enabled = ::IsWindowEnabled(::GetDlgItem(m_hWnd, kLibDlgApplyButton));
    ::InsertMenuA(popup, 0, MF_BYPOSITION | MF_STRING | (enabled ? 0 : MF_GRAYED), ID_ENTRY_APPLY,
                  m_traits.applyText);
}

void CLibEntryDlg::OnOpenFolder()
{
    CObject* entry = GetSelectedEntry();
    if (entry == nullptr || EntryKind(entry) != kLibItemFolder)
        return;
    char path[MAX_PATH];
    // The path is copied because loading a folder deletes the entries, including the one that
    // supplied it.
    lstrcpynA(path, EntryPath(entry), sizeof path);
    OnChangeFolder(0, (LPARAM)path);
}

void CLibEntryDlg::OnRemove()
{
    CObject* entry = GetSelectedEntry();
    if (entry == nullptr)
        return;
    if (!EntryRemovable(entry)) {
        if (EntryKind(entry) == kLibItemFolder && m_traits.folderRemoveBeeps)
            appMessageBeep(0xFFFFFFFF);
        return;
    }
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof folder, folder);
    char path[MAX_PATH];
    // The question box runs its own message loop, in which a repaint can drop entries. The path is
    // therefore copied first, and the entry is not used after the question.
    lstrcpynA(path, EntryPath(entry), sizeof path);
    char question[256];
    LoadStringBuf(kRemoveQuestion, question, sizeof question);
    if (AfxMessageBox(question, MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        // MFC throws this exception as a pointer, and Delete is what releases it.
        e->Delete();
        appMessageBeep(0xFFFFFFFF);
        _debug_mprintf4("\nCannot be removed");
        return;
    }
    // The folder is loaded again instead of dropping one entry, so the list matches what is on
    // disk.
    OnChangeFolder(0, (LPARAM)folder);
}

void CLibEntryDlg::OnApply()
{
    CObject* entry = GetSelectedEntry();
    if (entry == nullptr)
        return;
    if (EntryKind(entry) == kLibItemFolder) {
        if (m_traits.folderApplyBeeps)
            appMessageBeep(0xFFFFFFFF);
        return;
    }
    // An entry whose file has not been read yet has nothing to apply and is passed over without a
    // beep.
    if (!EntryHasData(entry))
        return;
    if (ApplyEntry(entry)) {
        HWND apply = ::GetDlgItem(m_hWnd, kLibDlgApplyButton);
        // The focus is asked before the button is disabled, since disabling it could change the
        // answer.
        const bool focused = ::GetFocus() == apply;
        ::EnableWindow(apply, FALSE);
        // The disabled button cannot keep the keyboard: the list takes it.
        if (focused && m_pList != nullptr)
            m_pList->SetFocus();
    } else if (m_traits.failedApplyBeeps)
        appMessageBeep(0xFFFFFFFF);
}

void CLibEntryDlg::OnSize(UINT type, int cx, int cy)
{
    CLibraryDlg::OnSize(type, cx, cy);
    // Any other size type, minimising included, clears the flag.
    m_placement.maximized = type == SIZE_MAXIMIZED;
}

void CLibEntryDlg::OnClose()
{
    // The dialog is modeless: the default handling would end in EndDialog, which hides such a
    // window without destroying it.
    DestroyWindow();
}

void CLibEntryDlg::OnDestroy()
{
    // The subclass is told first, while the window and its children still exist.
    OnDestroying();
    CRect rect;
    GetWindowRect(&rect);
    m_placement.window = rect;
    // The bars are stored in client coordinates because OnInitDialog hands them to MoveWindow,
    // which takes them relative to the parent. The dialog's own rectangle stays in screen
    // coordinates.
    for (auto bar :
         {std::make_pair(kLibDlgHBar, &m_placement.hBar), std::make_pair(kLibDlgVBar, &m_placement.vBar)}) {
        HWND window = ::GetDlgItem(m_hWnd, bar.first);
        if (window != nullptr) {
            ::GetWindowRect(window, bar.second);
            ::MapWindowPoints(nullptr, m_hWnd, (POINT*)bar.second, 2);
        }
    }
    CLibraryDlg::OnDestroy();
}

void CLibEntryDlg::PostNcDestroy()
{
    // The window is gone for good (the class library delivers no more messages): the object goes.
    ForgetInstance();
    // The object must have been made with new, and no member may be touched after this line.
    delete this;
}

BOOL CLibEntryDlg::OnInitDialog()
{
    CLibraryDlg::OnInitDialog();
    SetWindowText(m_traits.caption);
    // At the first opening there is no stored placement yet, so the layout from the base class
    // stays. The flag lives in the placement, which outlasts the dialog.
    if (m_placement.firstOpening) {
        m_placement.firstOpening = 0;
        return FALSE;
    }
    if (m_placement.maximized)
        ShowWindow(SW_SHOWMAXIMIZED);
    else
        MoveWindow(&m_placement.window);
    // The window gets its size first, then the bars their places, and last the panes, which are
    // laid out from the bars' rectangles.
    if (m_pHBar != nullptr && m_pVBar != nullptr) {
        m_pHBar->MoveWindow(&m_placement.hBar);
        m_pVBar->MoveWindow(&m_placement.vBar);
        LayoutTreeFromBars();
        LayoutPreviewFromBars();
        LayoutListFromBars();
    }
    return FALSE;
}
