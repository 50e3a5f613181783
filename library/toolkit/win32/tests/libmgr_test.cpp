// The library managers: font libraries and their slots, imports of dropped files, the cut buffer,
// protection, renames, deleting libraries, the preview, libraries that must not be overwritten,
// and the scripts of the resource file library.
#include "library/toolkit/win32/libmgr.h"

#include "library/libentryblock.h"
#include "library/libitem.h"
#include "library/libreader.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/itembrowser.h"
#include "library/toolkit/win32/scriptimage.h"
#include "library/toolkit/win32/tests/libmgr_fixture.h"

#include <algorithm>
#include <cstdlib>

using namespace libmgrtest;

namespace
{

std::string slotName(LibFile* lib, int slot)
{
    LibEntry* e = libEntryAt(lib, slot);
    return e ? std::string(e->name, strnlen(e->name, 13)) : std::string("<none>");
}

// Slots count from 1, and the walk ends at the first position where libEntryAt gives null. Unused
// and deleted slots are stepped over without being counted, so a gap in the table doesn't end the
// count early.
int usedSlots(LibFile* lib)
{
    int used = 0;
    for (int n = 1; LibEntry* e = libEntryAt(lib, n); ++n)
        used += e->id != kLibSlotUnused && e->id != kLibSlotDeleted;
    return used;
}

// The library is the pattern library `name` of the managers' folder.
bool isLibrary(LibFile* lib, const std::string& name)
{
    // A null library becomes an empty path, which is shorter than any tail and so answers false.
    // The backslash in front of the name makes the whole file name match: for "Beta" the tail is
    // "\Beta.qpl", and "AlphaBeta.qpl" fails. This comparison, unlike listedHas, does regard case.
    std::string path = lib ? libGetPath(lib) : "";
    std::string tail = "\\" + name + ".qpl";
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

// Names compare without regard to case, as the library's do.
bool listedHas(const std::vector<std::string>& list, const char* name)
{
    for (const std::string& s : list)
        if (lstrcmpiA(s.c_str(), name) == 0)
            return true;
    return false;
}

TEST_F(LibraryManagers, ANewFontLibraryHas256NamedSlotsOf94Listed)
{
    LibMgr* m = manager("libmgr_font");
    ASSERT_NE(m, nullptr);
    LibFile* lib = open(m, "Fonts");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(usedSlots(lib), 256);
    struct Slot {
        int slot;
        const char* name;
    };
    // The slot number is one above the code in the brackets, since slots start at 1 and codes at
    // 0: code 65 sits in slot 66, and code 255 in slot 256, the last one.
    for (Slot s : {Slot{1, "[000]  nul"}, Slot{27, "[026]  eof ^"}, Slot{66, "[065]  A"},
                   Slot{2, "[001]  soh ^"}, Slot{256, "[255]  \xff"}}) {
        EXPECT_EQ(slotName(lib, s.slot), s.name) << s.slot;
    }
    std::vector<std::string> list = listed(m);
    // The listed slots are codes 33 to 126, which makes 126 - 33 + 1 = 94. The checks below take
    // both ends of that range and the space (32) just outside it.
    EXPECT_EQ(list.size(), 94u);
    EXPECT_TRUE(listedHas(list, "[033]  !"));
    EXPECT_TRUE(listedHas(list, "[126]  ~"));
    EXPECT_FALSE(listedHas(list, "[032]   "));
    EXPECT_EQ(status(m, 1), "94");
    // Takes exactly the 11 characters of "libmgr_font", so whatever follows them in the label
    // doesn't matter. The label is how the library file carries the class of manager that made it.
    EXPECT_EQ(std::string(libGetLabel(lib), 11), "libmgr_font");
    // The table's names are cut to 12 characters when stored.
    char name[13];
    // "[026]  eof ^" is 12 characters long, so with its null it fills the 13 bytes of the buffer
    // exactly.
    libMgrFontSlotName(26, name);
    EXPECT_STREQ(name, "[026]  eof ^");
}

TEST_F(LibraryManagers, ImportingAFontFileFillsTheHeaderAndTheGlyphSlots)
{
    LibMgr* m = manager("libmgr_font");
    LibFile* lib = open(m, "Fonts");
    ASSERT_NE(lib, nullptr);
    drop(libMgrWindow(m), {"font.fnt"});
    // Read from the manager again, so that the checks follow the library it holds after the import
    // and not a pointer taken before it.
    lib = m->library;
    // Gives the kind of the item stored in a slot. A slot without data passes a null item on to
    // libItemKind and libItemFree, and an item that was made is freed here before the kind is
    // returned.
    auto kindOf = [&](int slot) {
        LibEntry* e = libEntryAt(lib, slot);
        const uint8_t* data = e ? libEntryData(lib, e) : nullptr;
        LibraryItem* item = data ? libItemDup(data, e->dataLength) : nullptr;
        int kind = libItemKind(item);
        libItemFree(item);
        return kind;
    };
    // The code is a character code, not a slot number. The hand-made font has glyphs for 65 and 32
    // alone, so 193 finds the record of 193 - 128 = 65, while 66 finds none and stays at kind 0.
    // Code 0 is the slot that receives the font header.
    struct Case {
        int code;
        int kind;
    };
    // Codes 128-255 take the records of codes 0-127; 160 reads the space's record, which code 32
    // itself never gives.
    for (Case c : {Case{0, LIB_ITEM_FONT_HEADER}, Case{65, LIB_ITEM_GLYPH}, Case{193, LIB_ITEM_GLYPH},
                   Case{32, 0}, Case{160, LIB_ITEM_GLYPH}, Case{66, 0}}) {
        EXPECT_EQ(kindOf(c.code + 1), c.kind) << c.code;
    }
    // The slots keep their names.
    EXPECT_EQ(slotName(lib, 66), "[065]  A");
    // The import writes into the named slots that were there already, so the count neither grows
    // nor shrinks.
    EXPECT_EQ(usedSlots(lib), 256);
}

TEST_F(LibraryManagers, PatternAndMotifFilesDroppedBecomeEntriesNamedAfterTheFiles)
{
    // The names are the entries expected after the drop, and their number is also the expected
    // slot count. An object manager takes no pattern file, so its list is empty and its type is
    // never compared.
    struct Case {
        const char* className;
        std::vector<std::string> files;
        std::vector<const char*> names;
        int type;
    };
    const Case cases[] = {
        {"libmgr_pattern", {"rows.PTN"}, {"rows"}, LIB_ENTRY_PATTERN},
        {"libmgr_motif", {"run.SPA"}, {"run"}, LIB_ENTRY_PATHS},
        {"libmgr_pattern", {"rows.PTN", "other.PTN"}, {"rows", "other"}, LIB_ENTRY_PATTERN},
        {"libmgr_object", {"rows.PTN"}, {}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        LibMgr* m = manager(c.className);
        // The managers share one "libs" folder, so every case gets a library of its own, "Lib0" to
        // "Lib3". With a shared name, the third case would find the "rows" entry of the first and
        // the counts would be off.
        std::string libName = "Lib" + std::to_string(n++);
        LibFile* lib = open(m, libName.c_str());
        ASSERT_NE(lib, nullptr);
        drop(libMgrWindow(m), c.files);
        lib = m->library;
        EXPECT_EQ(usedSlots(lib), int(c.names.size())) << c.className;
        for (const char* name : c.names) {
            LibEntry* e = libFindEntry(lib, name);
            ASSERT_NE(e, nullptr) << name;
            // The entry's type is a byte inside its data, at kLibEntryAtType, and not a field of
            // the slot.
            EXPECT_EQ(libEntryData(lib, e)[kLibEntryAtType], c.type) << name;
            EXPECT_TRUE(listedHas(listed(m), name)) << name;
        }
        EXPECT_EQ(status(m, 1), std::to_string(c.names.size())) << c.className;
    }
}

TEST_F(LibraryManagers, TheDropOnThePreviewTakesOneFileIntoTheSelectedEntry)
{
    LibMgr* m = manager("libmgr_pattern");
    LibFile* lib = open(m, "Pats");
    ASSERT_NE(lib, nullptr);
    HWND preview = item(m, kLibMgrPreview);
    ASSERT_NE(preview, nullptr);
    // Nothing selected: a new entry.
    drop(preview, {"rows.PTN"});
    EXPECT_TRUE(listedHas(listed(m), "rows"));
    // Two files: the message, and nothing changes.
    drop(preview, {"rows.PTN", "other.PTN"});
    ASSERT_EQ(prompts().texts.size(), 1u);
    EXPECT_EQ(prompts().texts[0], "One file at a time, please.");
    EXPECT_EQ(usedSlots(m->library), 1);
    // A protected entry beeps and keeps its data; an open one takes the file.
    select(m, "rows");
    LibEntry* rows = libFindEntry(m->library, "rows");
    ASSERT_NE(rows, nullptr);
    // Set straight in the library's entry, without the protect button, so the drop handler has to
    // look at the entry itself when the file arrives.
    rows->protection = 1;
    drop(preview, {"other.PTN"});
    EXPECT_EQ(prompts().beeps.size(), 1u);
    EXPECT_EQ(usedSlots(m->library), 1);
    // Looked up again, since the drop may have touched the library's table; a pointer from before
    // it is not relied on.
    rows = libFindEntry(m->library, "rows");
    ASSERT_NE(rows, nullptr);
    rows->protection = 0;
    drop(preview, {"other.PTN"});
    // Still one slot: the file went into the selected entry and made no "other" beside it. The
    // beep count staying at 1 shows that this drop was not refused like the one before.
    EXPECT_EQ(usedSlots(m->library), 1);
    EXPECT_EQ(prompts().beeps.size(), 1u);
}

TEST_F(LibraryManagers, CutAndRestoreAppendZeroWhenTheNameWasTaken)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    select(m, "rows");
    // The record names a kind but no entry. What is cut is therefore the entry selected in the
    // list, which is why select comes first.
    DragRecord record{};
    record.kind = kLibMgrDragKind;
    // The cut button takes the drop of an entry.
    EXPECT_EQ(SendMessageA(libMgrWindow(m), CPM_USER2, kLibMgrCut, reinterpret_cast<LPARAM>(&record)),
              LRESULT(CPM_USER2));
    // CPM_USER2 above merely asks whether the button would take the drop; this message carries it
    // out and moves the entry from the library into the cut buffer.
    SendMessageA(libMgrWindow(m), CPM_USER4, kLibMgrCut, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(libFindEntry(m->library, "rows"), nullptr);
    EXPECT_FALSE(listedHas(listed(m), "rows"));
    // The button's plane tells the state of the buffer: 1 while it holds an entry, 0 when it is
    // empty.
    EXPECT_EQ(plane(m, kLibMgrCut), 1);
    EXPECT_EQ(status(m, 1), "0");
    // Another "rows" meanwhile: the restored one is "rows0".
    drop(libMgrWindow(m), {"rows.PTN"});
    // Releasing the button with a full buffer puts the entry back into the current library. The
    // name "rows" is taken by then, so the entry gets a "0" at its end, and both are listed.
    command(m, kLibMgrCut, CPN_RELEASED);
    EXPECT_NE(libFindEntry(m->library, "rows"), nullptr);
    LibEntry* restored = libFindEntry(m->library, "rows0");
    ASSERT_NE(restored, nullptr);
    // The size written inside the data must agree with the length kept in the slot, or the entry
    // came back cut short or padded.
    EXPECT_EQ(libEntrySize(libEntryData(m->library, restored)), restored->dataLength);
    EXPECT_EQ(plane(m, kLibMgrCut), 0);
    EXPECT_EQ(status(m, 1), "2");
    // An empty buffer beeps; a protected entry is not cut.
    command(m, kLibMgrCut, CPN_RELEASED);
    EXPECT_EQ(prompts().beeps.size(), 1u);
    select(m, "rows");
    libFindEntry(m->library, "rows")->protection = 1;
    SendMessageA(libMgrWindow(m), CPM_USER4, kLibMgrCut, reinterpret_cast<LPARAM>(&record));
    EXPECT_NE(libFindEntry(m->library, "rows"), nullptr);
    // The first beep came from the empty buffer and this second one from the protected entry. The
    // plane stays at 0, as nothing reached the buffer.
    EXPECT_EQ(prompts().beeps.size(), 2u);
    EXPECT_EQ(plane(m, kLibMgrCut), 0);
}

TEST_F(LibraryManagers, FontManagersNeitherDragNorCut)
{
    LibMgr* m = manager("libmgr_font");
    ASSERT_NE(open(m, "Fonts"), nullptr);
    DragRecord record{};
    // A manager that takes part in a drag answers such a message with the message's own number, as
    // the pattern managers do in the tests around this one. The answer 0 is the refusal.
    for (UINT message : {CPM_USER1, CPM_USER2, CPM_USER3, CPM_USER4})
        EXPECT_EQ(SendMessageA(libMgrWindow(m), message, kLibMgrList, reinterpret_cast<LPARAM>(&record)), 0)
            << message;
    SendMessageA(libMgrWindow(m), CPM_USER4, kLibMgrCut, reinterpret_cast<LPARAM>(&record));
    // A font slot's position is its character code, so taking one out would break the table; the
    // count has to stay at 256.
    EXPECT_EQ(usedSlots(m->library), 256);
}

// A press-and-move on the list starts an item drag of the manager's kind from the panel's parent.
TEST_F(LibraryManagers, TheListStartsADragOfEntries)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    DragPress press{};
    EXPECT_EQ(SendMessageA(libMgrWindow(m), CPM_USER1, kLibMgrList, reinterpret_cast<LPARAM>(&press)),
              LRESULT(CPM_USER1));
    SendMessageA(libMgrWindow(m), CPM_USER3, kLibMgrList, reinterpret_cast<LPARAM>(&press));
    // The drag in progress is found by its window class. Null here would mean that CPM_USER3
    // started no drag.
    HWND dragWindow = FindWindowA(gDragDropWindowClass, nullptr);
    ASSERT_NE(dragWindow, nullptr);
    // Letting the button go over the drag window ends the drag. The messages are pumped before the
    // parent's record is read, so that a posted notice has arrived too.
    SendMessageA(dragWindow, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    pumpMessages();
    std::vector<Recorded> ended = parent.of(CPM_USER6);
    ASSERT_EQ(ended.size(), 1u);
    const DragRecord* record = reinterpret_cast<const DragRecord*>(ended[0].lParam);
    EXPECT_EQ(record->kind, kLibMgrDragKind);
    EXPECT_EQ(record->source, item(m, kLibMgrList));
}

// While a panel is active the program's accelerators rest.
TEST_F(LibraryManagers, AcceleratorsRestWhileAPanelIsActive)
{
    LibMgr* m = manager("libmgr_pattern");
    ACCEL key = {FVIRTKEY | FCONTROL, 'O', 1001};
    HACCEL table = CreateAcceleratorTableA(&key, 1);
    // The context holds the address of a table handle, here that of a local variable. The old
    // address is kept and put back before the test returns, or the context would point into a dead
    // stack frame.
    HACCEL* oldCell = toolkitContext()->accelerators;
    toolkitContext()->accelerators = &table;
    // Sent by hand, so the result doesn't depend on which window the desktop really has active.
    SendMessageA(libMgrWindow(m), WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(toolkitContext()->acceleratorsOn, 0);
    SendMessageA(libMgrWindow(m), WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(toolkitContext()->acceleratorsOn, 1);
    toolkitContext()->accelerators = oldCell;
    // The switch is shared by the whole process, so it is left on for the tests that follow.
    toolkitEnableAccelerators(1);
    DestroyAcceleratorTable(table);
}

TEST_F(LibraryManagers, ProtectionAndThePropertyBitToggle)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    select(m, "rows");
    // The same command is sent twice: the first release sets the protection and the second clears
    // it, with the button's plane following both times.
    for (int expected : {1, 0}) {
        command(m, kLibMgrProtect, CPN_RELEASED);
        EXPECT_EQ(libFindEntry(m->library, "rows")->protection, expected);
        EXPECT_EQ(plane(m, kLibMgrProtect), expected);
    }
    for (int expected : {1, 0}) {
        // A command from a menu has the notification code 0, unlike the button's CPN_RELEASED
        // above. Bit 0 of the library's flags is compared by itself, whatever the other bits hold.
        command(m, kLibMgrPropertyBit, 0);
        EXPECT_EQ(libGetFlags(m->library) & 1, expected);
    }
    // The property menu of the toolkit resource library holds both commands.
    HMENU menu = LoadMenuA(instance, "LibraryPropertyMenu");
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    // GetMenuState gives -1 for a command the menu lacks. The popup belongs to the menu and goes
    // with it in DestroyMenu, so it isn't destroyed by itself.
    EXPECT_NE(GetMenuState(popup, kLibMgrPropertyBit, MF_BYCOMMAND), UINT(-1));
    EXPECT_NE(GetMenuState(popup, kLibMgrDeleteLibrary, MF_BYCOMMAND), UINT(-1));
    DestroyMenu(menu);
}

TEST_F(LibraryManagers, RenamingThroughTheInPlaceEdit)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN", "other.PTN"});
    struct Case {
        const char* from;
        const char* to;
        const char* expected; // the entry named so afterwards
    };
    // The order matters, as every case starts from the name the one before it left. The last case
    // differs from the present name in letter case alone; the lookup ignores case, so it shows
    // that the entry is still found, not how its name is spelled.
    const Case cases[] = {
        {"rows", "stripes", "stripes"},
        {"stripes", "other", "stripes"}, // a listed name changes nothing
        {"stripes", "Stripes", "stripes"},
    };
    for (const Case& c : cases) {
        select(m, c.from);
        // The double click is sent as the list's notification. It opens an edit control that is a
        // child of the list box, not of the panel, which is why the next line looks for it there.
        command(m, kLibMgrList, LBN_DBLCLK, reinterpret_cast<LPARAM>(item(m, kLibMgrList)));
        HWND edit = GetDlgItem(item(m, kLibMgrList), kListEditId);
        ASSERT_NE(edit, nullptr) << c.to;
        SetWindowTextA(edit, c.to);
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        pumpMessages();
        EXPECT_NE(libFindEntry(m->library, c.expected), nullptr) << c.to;
        EXPECT_TRUE(listedHas(listed(m), c.expected)) << c.to;
    }
    // Three renames of two entries leave two: none was copied, lost or merged into the other.
    EXPECT_EQ(usedSlots(m->library), 2);
    EXPECT_NE(libFindEntry(m->library, "other"), nullptr);
}

TEST_F(LibraryManagers, DeletingTheOnlyLibraryLeavesAnEmptyList)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    // Copied while the library is open, since m->library is null after the deletion and could no
    // longer tell which file to look for.
    std::string path = libGetPath(m->library);
    // No: nothing happens.
    prompts().answer = IDNO;
    command(m, kLibMgrDeleteLibrary, 0);
    EXPECT_NE(m->library, nullptr);
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    prompts().answer = IDYES;
    command(m, kLibMgrDeleteLibrary, 0);
    // The question was asked both times, first answered with No and then with Yes, so there are
    // two texts and the second is at index 1.
    ASSERT_EQ(prompts().texts.size(), 2u);
    EXPECT_EQ(prompts().texts[1], "Delete current library ?");
    EXPECT_EQ(m->library, nullptr);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(listed(m).empty());
    EXPECT_EQ(SendMessageA(item(m, kLibMgrCombo), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(status(m, 1), "0");
}

TEST_F(LibraryManagers, DeletingALibraryOpensTheNextName)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Alpha"), nullptr);
    ASSERT_NE(open(m, "Beta"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    ASSERT_NE(open(m, "Alpha"), nullptr);
    // The recorded box answers Yes by default. The "rows" pattern went into Beta, which was
    // current at the time of the drop, so finding it below proves that Beta was opened in Alpha's
    // place.
    command(m, kLibMgrDeleteLibrary, 0);
    ASSERT_NE(m->library, nullptr);
    EXPECT_NE(libFindEntry(m->library, "rows"), nullptr);
    EXPECT_EQ(status(m, 1), "1");
}

TEST_F(LibraryManagers, APanelOpensOnTheLibraryAndEntryOfItsLastClosing)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Alpha"), nullptr);
    ASSERT_NE(open(m, "Beta"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN", "other.PTN"});
    select(m, "rows");
    // Destroys the panel but not the manager. The manager notes the library and entry, lets the
    // library go and clears both pointers, and libMgrShow can build a new panel from what was
    // noted.
    DestroyWindow(libMgrWindow(m));
    EXPECT_EQ(m->panel, nullptr);
    EXPECT_EQ(m->library, nullptr);
    // Without a panel the selection is the remembered one.
    libMgrShow(m, 1);
    ASSERT_NE(m->library, nullptr);
    EXPECT_TRUE(isLibrary(m->library, "Beta"));
    LibEntry* selected = libMgrSelectedEntry(m->library);
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(libMgrEntryName(selected), "rows");
}

// The pixels of the window's client area printed into a 24-bit bitmap that are not the grey of the
// stock brush.
int printedNonGrey(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel is one uint32_t and the rows have no padding, so the loop below can run
    // straight through width times height values.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may hold drawing calls back in a batch. They must be finished before the bitmap's memory
    // is read directly.
    GdiFlush();
    int count = 0;
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    // With no bitmap the pointer is null and the count is 0. The mask drops the top byte, which
    // holds no colour.
    for (int i = 0; p && i < r.right * r.bottom; ++i)
        count += (p[i] & 0xFFFFFF) != 0x808080;
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return count;
}

// A list box sends no LBN_SELCHANGE when a program changes its selection, so the panel is told by
// hand, as a click would do.
void notifySelectionOf(LibMgr* m)
{
    SendMessageA(libMgrWindow(m), WM_COMMAND, MAKEWPARAM(kLibMgrList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(libMgrWindow(m), kLibMgrList)));
}

TEST_F(LibraryManagers, ThePreviewPaintsTheSelectedEntryAndItsDescription)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    select(m, "rows");
    HWND preview = item(m, kLibMgrPreview);
    // RDW_UPDATENOW paints before the call returns, so the status bar is read after the preview
    // has been drawn.
    RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    LibEntry* e = libFindEntry(m->library, "rows");
    char expected[256];
    libPatternDescribe(libEntryData(m->library, e), e->dataLength, expected, sizeof expected);
    EXPECT_EQ(status(m, 0), expected);
    // The thumbnail's pixels differ from the grey of an empty preview.
    EXPECT_GT(printedNonGrey(preview), 0);
    // Clearing the selection this way sends no notice to the panel. The preview has to look at the
    // list when it paints, or it would still show the old entry.
    SendMessageA(item(m, kLibMgrList), LB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(printedNonGrey(preview), 0);
    // On a screen, a picture of the panel to check by eye.
    if (const char* shots = std::getenv("ZUVO_SCREENSHOTS")) {
        SendMessageA(item(m, kLibMgrList), LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("rows"));
        notifySelectionOf(m);
        RedrawWindow(libMgrWindow(m), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Up to half a second, 20 rounds of 25 ms, for the windows to reach the screen before it
        // is copied.
        for (int i = 0; i < 20; ++i) {
            pumpMessages();
            Sleep(25);
        }
        RECT w;
        GetWindowRect(libMgrWindow(m), &w);
        saveScreen(w, (std::string(shots) + "/libmgr-panel.bmp").c_str());
    }
}

// The browse button opens the item browser on the current library; its tiles' requests draw the
// entry and choose it in the list.
TEST_F(LibraryManagers, TheItemBrowsersTilesDrawAndChooseEntries)
{
    // The fixture has started the module without browsers, so it is shut down and started again
    // with them.
    libMgrShutdown();
    ASSERT_EQ(libMgrStartupWithBrowsers(GetModuleHandleA(nullptr), ini), 0);
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN", "other.PTN"});
    select(m, "rows");
    command(m, kLibMgrBrowse, CPN_RELEASED);
    ASSERT_NE(m->browser, nullptr);
    EXPECT_EQ(m->browser->library, m->library);
    LibEntry* other = libFindEntry(m->library, "other");
    ASSERT_NE(other, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_STATIC;
    // A tile's request names its entry by slot number in itemID and its library by pointer in
    // itemData; the manager needs no selection to find what to draw.
    d.itemID = UINT(libEntrySlot(m->library, other));
    d.itemData = reinterpret_cast<ULONG_PTR>(m->library);
    d.hDC = dc;
    d.rcItem = {0, 0, 64, 64};
    struct Case {
        UINT action;
        LRESULT answer;
    };
    // Actions 1 and 4 are handled and answered with 1, and 3 is left alone. After them the status
    // bar describes "other" while the list still has "rows" selected: drawing a tile doesn't
    // choose it. Action 6, further down, does.
    for (Case c : {Case{1, 1}, Case{4, 1}, Case{3, 0}}) {
        d.itemAction = c.action;
        EXPECT_EQ(SendMessageA(libMgrWindow(m), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d)), c.answer)
            << c.action;
    }
    char expected[256];
    libPatternDescribe(libEntryData(m->library, other), other->dataLength, expected, sizeof expected);
    EXPECT_EQ(status(m, 0), expected);
    EXPECT_STREQ(libMgrEntryName(libMgrSelectedEntry(m->library)), "rows");
    d.itemAction = 6;
    EXPECT_EQ(SendMessageA(libMgrWindow(m), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d)), 1);
    EXPECT_STREQ(libMgrEntryName(libMgrSelectedEntry(m->library)), "other");
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A library is made only where no file of that name exists: a damaged library, a name that cannot
// be opened read-write and a library open read-write in another program keep their bytes.
TEST_F(LibraryManagers, ExistingFilesAreNeverOverwritten)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Good"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    const std::vector<uint8_t> garbage(300, 0x5A);
    writeFile("libs\\Damaged.qpl", garbage);
    // A folder bearing a library's file name: the name exists, yet it can't be opened as a file.
    ASSERT_TRUE(CreateDirectoryA(win("libs\\Folder.qpl").c_str(), nullptr));
    // Refused: the panel stays on the library it showed, with a beep each time.
    for (const char* name : {"Damaged", "Folder"}) {
        SetWindowTextA(item(m, kLibMgrCombo), name);
        EXPECT_EQ(libMgrOpenNamed(m), 1) << name;
        EXPECT_EQ(libMgrCreateLibrary(m, name), 1) << name;
        ASSERT_NE(m->library, nullptr) << name;
        EXPECT_TRUE(isLibrary(m->library, "Good")) << name;
        EXPECT_TRUE(listedHas(listed(m), "rows")) << name;
    }
    // Two names, each tried by opening and by creating, make four refusals with one beep each.
    EXPECT_EQ(prompts().beeps.size(), 4u);
    EXPECT_EQ(readText(dir + "/libs/Damaged.qpl"), std::string(garbage.begin(), garbage.end()));
    EXPECT_EQ(GetFileAttributesA(win("libs\\Folder.qpl").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // Open read-write elsewhere: opened as it is, never made anew.
    LibFile* other = libCreate(win("libs\\Held.qpl").c_str());
    ASSERT_NE(other, nullptr);
    std::strcpy(libAddEntry(other, 0)->name, "KEPT");
    // Writes the entry to disk before the bytes are read for comparison; otherwise a later write
    // of this handle's own could look like an overwrite.
    libFlush(other);
    std::string before = readText(dir + "/libs/Held.qpl");
    EXPECT_EQ(libMgrCreateLibrary(m, "Held"), 1);
    SetWindowTextA(item(m, kLibMgrCombo), "Held");
    // The result isn't checked, since opening the held library may succeed or fail. Either way its
    // bytes must stay the same, and if it did open, its entry must be listed.
    libMgrOpenNamed(m);
    EXPECT_EQ(readText(dir + "/libs/Held.qpl"), before);
    if (m->library && isLibrary(m->library, "Held")) {
        EXPECT_TRUE(listedHas(listed(m), "KEPT"));
    }
    libClose(other);
    // A new name is made and becomes the current library.
    EXPECT_EQ(libMgrCreateLibrary(m, "Fresh"), 0);
    EXPECT_TRUE(isLibrary(m->library, "Fresh"));
    EXPECT_TRUE(listed(m).empty());
}

// The character code of a font slot is its position - 1; the stored id is outside data.
TEST_F(LibraryManagers, TheEntryCodeIsTheSlotPosition)
{
    LibMgr* m = manager("libmgr_font");
    LibFile* lib = open(m, "Fonts");
    ASSERT_NE(lib, nullptr);
    LibEntry* a = libEntryAt(lib, 66);
    // A false id: if the code were taken from the id, the next line would not give 65.
    a->id = 5000;
    EXPECT_EQ(libMgrEntryCode(lib, a), 65);
    // libMgrEntryAt counts from 0 where libEntryAt counts from 1, so its entry 0 is slot 1, the
    // one for code 0.
    EXPECT_EQ(libMgrEntryCode(lib, libMgrEntryAt(lib, 0)), 0);
    EXPECT_EQ(libMgrEntryCode(lib, nullptr), -1);
    // An entry that lies outside the library's table has no position, so it gives -1 just as null
    // does.
    LibEntry stray{};
    EXPECT_EQ(libMgrEntryCode(lib, &stray), -1);
}

// The script's panels carry the control ids their windows look for.
TEST_F(LibraryManagers, TheScriptsPanelsCarryTheirControlIds)
{
    struct Panel {
        const char* name;
        std::vector<int> ids;
    };
    std::vector<int> manager = {10011, 10012, 10013, 10014, 10016, 10017, 10018, 10019};
    std::vector<int> browser, stitches = {12210, 12211, 12212, 12213, 12220, 12270};
    // Adds two runs of 24 ids, 7970 to 7993 for the browser's tiles and 12240 to 12263 for the
    // stitches.
    for (int i = 0; i < 24; ++i) {
        browser.push_back(7970 + i);
        stitches.push_back(12240 + i);
    }
    const Panel panels[] = {{"LibraryManager", manager},
                            {"FontManager", manager},
                            {"LibraryBrowser", browser},
                            {"StitchBrowser", stitches}};
    for (const Panel& p : panels) {
        CpMenu* menu = cpMenuFind(libMgrScript(), p.name);
        ASSERT_NE(menu, nullptr) << p.name;
        std::vector<int> ids;
        // A cell of the grid may be empty and is skipped. Sorting both lists makes the layout's
        // order irrelevant, but an id that is missing, extra or used twice still fails the
        // comparison.
        for (int i = 0; i < cpMenuCellCount(menu); ++i)
            if (CpItem* cell = cpMenuCells(menu)[i])
                ids.push_back(cell->id);
        std::vector<int> expected = p.ids;
        std::sort(ids.begin(), ids.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << p.name;
    }
}

TEST_F(LibraryManagers, UnknownClassesAndAMissingTemplateMakeNoManager)
{
    EXPECT_EQ(libMgrCreate(parent.window, "libmgr_other", nullptr, "x", "y"), nullptr);
    // After this there is no script to take a panel from, so even a known class gives null.
    // TearDown shuts the module down once more, so libMgrShutdown has to bear a second call.
    libMgrShutdown();
    EXPECT_EQ(libMgrCreate(parent.window, "libmgr_pattern", nullptr, "x", "y"), nullptr);
}

// Scripts come from the resource file library named in the ini file when it holds them, else from
// the files beside the ini file; the library is read within its mapped bytes only.
class ResourceScripts : public LibraryManagers
{
protected:
    // A resource file library holding the text as `name`; with `overrun` the entry's stated length
    // runs past the end of the file.
    void makeLibrary(const char* name, const std::string& text, bool overrun)
    {
        // A library the toolkit still holds mapped cannot be made anew on Windows.
        toolkitCloseResources();
        LibFile* lib = libCreate(win("res.qrl").c_str());
        ASSERT_NE(lib, nullptr);
        // The length is that of the text without a closing null, so a reader must stop at the
        // entry's length.
        LibEntry* e = libAddEntry(lib, uint32_t(text.size()));
        ASSERT_NE(e, nullptr);
        std::snprintf(e->name, sizeof e->name, "%s", name);
        std::memcpy(libEntryData(lib, e), text.data(), text.size());
        if (overrun)
            e->dataLength = lib->header.fileLength + 4096;
        libClose(lib);
        WritePrivateProfileStringA("system", "resource file library", "res.qrl", ini);
        // Closed again after the ini file has changed, so that the next script is looked up with
        // the new setting and the new file.
        toolkitCloseResources();
    }
    int menuCount(Script* s) { return s ? s->menuCount : -1; }
};

TEST_F(ResourceScripts, TheLibrarysEntryIsTakenWithinItsMappedBytes)
{
    ErrorBoxCapture errors;
    scriptLoadDefines(instance, 100, 888, "Language");
    const std::string text =
        "MENU OnlyInLibrary \"x\"\nWINDOW (0, 0, 10, 10)\nROW 1\nCOLUMN 1\nITEM IDI_NAME\n"
        "TYPE WINDOW\nPOSITION (0, 0, 10, 10)\nCOLORS 0, 0, 0, 0, 0, 0\nEND OnlyInLibrary\n";
    makeLibrary("virev.iro", text, false);
    Script* s = toolkitLoadScript("virev.iro", ini);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(cpMenuFind(s, "OnlyInLibrary"), nullptr);
    scriptFree(s);
    // The entry leaves the file: not found, the file beside the ini file is read instead.
    makeLibrary("virev.iro", text, true);
    s = toolkitLoadScript("virev.iro", ini);
    ASSERT_NE(s, nullptr);
    // The two menu names tell the sources apart: "OnlyInLibrary" exists in the made text alone,
    // and "IDM_MAIN" comes from the copy in the scratch folder.
    EXPECT_EQ(cpMenuFind(s, "OnlyInLibrary"), nullptr);
    EXPECT_NE(cpMenuFind(s, "IDM_MAIN"), nullptr);
    scriptFree(s);
    scriptFreeGlobalDefines();
}

TEST_F(ResourceScripts, StartupReportsWhereTheScriptFailed)
{
    libMgrShutdown();
    // The good libmgr.scr still lies beside the ini file, but the library's entry comes first, so
    // the broken text is the one read and startup gives 1.
    makeLibrary("libmgr.scr", "MENU Broken\nNONSENSE\n", false);
    {
        ErrorBoxCapture errors;
        EXPECT_EQ(libMgrStartup(GetModuleHandleA(nullptr), ini), 1);
    }
    // A null value removes the key, so no library is named any more. With the file beside the ini
    // file deleted as well, there is no script at all, and startup gives 2 instead of 1.
    WritePrivateProfileStringA("system", "resource file library", nullptr, ini);
    toolkitCloseResources();
    DeleteFileA(win("libmgr.scr").c_str());
    {
        ErrorBoxCapture errors;
        EXPECT_EQ(libMgrStartup(GetModuleHandleA(nullptr), ini), 2);
    }
    EXPECT_EQ(libMgrScript(), nullptr);
}

} // namespace
