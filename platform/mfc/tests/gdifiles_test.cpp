// Scroll views over tall designs, metafile recording and file search under the headless Wine.
#include "platform/mfc/filefind.h"
#include "platform/mfc/metafiledc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

class CTallView : public CScrollView
{
public:
    // Drawing is left empty, as the test looks only at the scroll state.
    void OnDraw(CDC*) override {}
};

TEST(MfcScrollView, SizesBeforeCreateAndThumbPositionsPast16Bits)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "parent", WS_POPUP, CRect(0, 0, 300, 400), NULL, 0));
    CTallView* view = new CTallView; // deletes itself with its window
    // Set while there is no window yet, so the view has to keep the sizes and apply them to the
    // scroll bar when it is created.
    view->SetScrollSizes(MM_TEXT, CSize(100, 200000));
    ASSERT_TRUE(view->Create(NULL, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &parent, 1));
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(view->m_hWnd, SB_VERT, &info));
    // The range is inclusive and starts at 0, so a height of 200000 ends at 199999.
    EXPECT_EQ(199999, info.nMax);
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);

    // The bar holds 150,000; the message's word holds it cut to 16 bits.
    ::SetScrollPos(view->m_hWnd, SB_VERT, 150000, FALSE);
    // The word carries 150000 - 2 * 65536 = 18928. A view that went by the message alone would
    // land there, so the full position has to come from the scroll bar.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 150000 & 0xFFFF), 0);
    EXPECT_EQ(150000, view->GetScrollPosition().y);
    // From there a line down moves on from the full position.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_GT(view->GetScrollPosition().y, 150000);
    // Takes the child view's window with it, and the view then deletes itself; the pointer must
    // not be used or deleted afterwards.
    parent.DestroyWindow();
}

// Appends each record's type to the vector passed through lParam. A nonzero result keeps the
// enumeration going; 0 would end it early.
int CALLBACK recordType(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM lParam)
{
    ((std::vector<WORD>*)lParam)->push_back(record->rdFunction);
    return 1;
}

TEST(MfcMetaFileDC, RecordsDrawingInOrder)
{
    CMetaFileDC dc;
    // With no file name the metafile is recorded in memory.
    ASSERT_TRUE(dc.Create(NULL));
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);
    dc.MoveTo(0, 0);
    dc.LineTo(10, 20);
    POINT triangle[] = {{0, 0}, {5, 0}, {0, 5}};
    dc.Polygon(triangle, 3);
    // Closing ends the recording and hands the metafile to the caller, who has to delete it. The
    // DC handle is cleared, so the second Close below has nothing to return.
    HMETAFILE hmf = dc.Close();
    ASSERT_NE(nullptr, hmf);
    EXPECT_EQ(nullptr, dc.m_hDC);
    std::vector<WORD> types;
    ::EnumMetaFile(NULL, hmf, recordType, (LPARAM)&types);
    const std::vector<WORD> expected = {META_SETMAPMODE, META_SETWINDOWEXT, META_SETVIEWPORTEXT,
                                        META_MOVETO,     META_LINETO,       META_POLYGON};
    EXPECT_EQ(expected, types);
    ::DeleteMetaFile(hmf);
    EXPECT_EQ(nullptr, dc.Close());
}

TEST(MfcFileFind, ListsEachEntryOnceWithItsKind)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "mfcfind3b";
    ::CreateDirectoryA(folder.c_str(), NULL);
    ::CreateDirectoryA((folder + "\\sub").c_str(), NULL);
    for (const char* name : {"a.txt", "b.dat", ".hidden"}) {
        // CREATE_ALWAYS replaces files left by an earlier run.
        HANDLE h =
            ::CreateFileA((folder + "\\" + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        ::CloseHandle(h);
    }
    struct Kind {
        bool dots, directory, hidden;
    };
    // No file is given the hidden attribute; .hidden is expected to be hidden because Wine reports
    // names with a leading dot that way.
    const std::map<std::string, Kind> expected = {
        {".", {true, true, false}},       {"..", {true, true, false}},      {"sub", {false, true, false}},
        {"a.txt", {false, false, false}}, {"b.dat", {false, false, false}}, {".hidden", {false, false, true}},
    };
    std::map<std::string, int> seen;
    CFileFind find;
    BOOL more = find.FindFile((folder + "\\*.*").c_str());
    ASSERT_TRUE(more);
    // FindFile only starts the search, so FindNextFile must run before an entry is read. It
    // returns FALSE while delivering the last entry, so the body still handles that one before the
    // loop ends.
    while (more) {
        more = find.FindNextFile();
        std::string name = (LPCSTR)find.GetFileName();
        seen[name]++;
        auto it = expected.find(name);
        // Stops the test at an unknown name, before the iterator is dereferenced.
        ASSERT_TRUE(it != expected.end()) << name;
        EXPECT_EQ(it->second.dots, (bool)find.IsDots()) << name;
        EXPECT_EQ(it->second.directory, (bool)find.IsDirectory()) << name;
        EXPECT_EQ(it->second.hidden, (bool)find.IsHidden()) << name;
        EXPECT_EQ(folder + "\\" + name, (LPCSTR)find.GetFilePath());
    }
    find.Close();
    // Equal sizes show that no expected entry was missed; the counts that follow show that none
    // came twice.
    EXPECT_EQ(expected.size(), seen.size());
    for (const auto& entry : seen)
        EXPECT_EQ(1, entry.second) << entry.first;
    EXPECT_FALSE(find.FindFile((folder + "\\*.none").c_str()));
    // A directory can be removed only when empty, so the files and the subfolder go before the
    // folder.
    for (const char* name : {"a.txt", "b.dat", ".hidden"})
        ::DeleteFileA((folder + "\\" + name).c_str());
    ::RemoveDirectoryA((folder + "\\sub").c_str());
    ::RemoveDirectoryA(folder.c_str());
}

} // namespace
