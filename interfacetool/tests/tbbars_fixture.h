// The bars of a stitch family checked from one table row each: the controls the bar makes with
// their ids, range kinds and the texts of the defaults the frame loads, a read back that changes
// nothing, and ResetValues then IsValid true until one entry makes it false. Plus an option bar of
// chosen buttons for the options a bar reads.
#pragma once

#include "interfacetool/core/numedit.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tests/tbstitch_fixture.h"

#include <cstring>
#include <memory>
#include <vector>

struct TBEditCase {
    int id;
    int kind; // range kind
    const char* text;
};

struct TBComboCase {
    int id;
    int selection; // -1 none
};

struct TBBarCase {
    int groupId;
    int typeId;
    size_t blockSize; // sizeof the bar's value block
    std::vector<int> labels;
    std::vector<TBEditCase> edits;
    std::vector<TBComboCase> combos;
    TBEditCase entry; // typed into the emptied bar, it makes IsValid false
};

class StitchFamilyTest : public StitchBarTest
{
protected:
    std::unique_ptr<CToolBar> options;

    void TearDown() override
    {
        if (options != nullptr && options->m_hWnd != NULL)
            options->DestroyWindow();
        options.reset();
        StitchBarTest::TearDown();
    }

    // The bar's child of that id and window class ("Edit", "ComboBox", "Static"); null for none.
    // The unit pair's combo and edit share their id.
    static CWnd* childOf(CTBStitch* bar, int id, const char* windowClass)
    {
        for (HWND h = ::GetWindow(bar->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
            char name[64] = "";
            ::GetClassNameA(h, name, sizeof name);
            if (::GetDlgCtrlID(h) == id && ::lstrcmpiA(name, windowClass) == 0)
                return CWnd::FromHandle(h);
        }
        return NULL;
    }
    static CStNumEdit* editOf(CTBStitch* bar, int id)
    {
        return dynamic_cast<CStNumEdit*>(childOf(bar, id, "Edit"));
    }
    static CWnd* comboOf(CTBStitch* bar, int id) { return childOf(bar, id, "ComboBox"); }

    // An option bar with buttons of these command ids (none: an empty bar) that the bar reads
    // instead of the frame's.
    void useOptions(CTBStitch* bar, std::vector<UINT> ids)
    {
        if (options != nullptr && options->m_hWnd != NULL)
            options->DestroyWindow();
        options.reset(new CToolBar);
        ASSERT_TRUE(options->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, CRect(0, 0, 0, 0), 0xE9F1));
        if (!ids.empty()) {
            ASSERT_TRUE(options->SetButtons(ids.data(), (int)ids.size()));
        }
        bar->SetOptionBar(options.get());
    }

    // Typed into the edit of that id, the focus then moved away.
    void enterEdit(CTBStitch* bar, int id, const char* typed)
    {
        CWnd* edit = editOf(bar, id);
        ASSERT_NE(edit, nullptr) << id;
        enterText(edit, typed);
    }

    // The controls of the case on the bar: labels, edits with their range kinds and texts, combos
    // with their selections. Without the frame's defaults (shown false) only the controls and
    // range kinds are checked; a unit pair then shows percent (IDC_UNIT_PERCENT, range kind 3), as its bar
    // leaves it.
    void checkControls(CTBStitch* bar, const TBBarCase& c, bool shown)
    {
        for (int id : c.labels)
            EXPECT_NE(childOf(bar, id, "Static"), nullptr) << "label " << id;
        for (const TBEditCase& e : c.edits) {
            const bool unit = !shown && e.id == IDC_UNIT_MM;
            CStNumEdit* edit = editOf(bar, unit ? IDC_UNIT_PERCENT : e.id);
            ASSERT_NE(edit, nullptr) << "edit " << e.id;
            NumEditRange range = numEditRangeOfKind(unit ? 3 : e.kind);
            EXPECT_EQ(edit->m_range.isFloat, range.isFloat) << e.id;
            EXPECT_EQ(edit->m_range.minimum, range.minimum) << e.id;
            EXPECT_EQ(edit->m_range.maximum, range.maximum) << e.id;
            if (shown) {
                EXPECT_EQ(text(edit), e.text) << e.id;
            }
        }
        for (const TBComboCase& k : c.combos) {
            CWnd* combo = comboOf(bar, !shown && k.id == IDC_UNIT_MM ? IDC_UNIT_PERCENT : k.id);
            ASSERT_NE(combo, nullptr) << "combo " << k.id;
            if (shown) {
                EXPECT_EQ(selection(combo), k.selection) << k.id;
            }
        }
    }

    void checkBar(const TBBarCase& c)
    {
        SCOPED_TRACE(c.typeId);
        // In a row of a plain window the bar makes the same controls.
        CTBStitch* inRow = rowBar(c.groupId, c.typeId);
        ASSERT_NE(inRow, nullptr);
        checkControls(inRow, c, false);
        deleteRow();

        CTBStitch* bar = dockedBar(c.groupId, c.typeId);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetTypeId(), c.typeId);
        useOptions(bar, {});
        checkControls(bar, c, true);

        // Reading the shown defaults back changes no byte of the block.
        std::vector<unsigned char> block(c.blockSize);
        std::memcpy(block.data(), (void*)bar->GetValues(), c.blockSize);
        EXPECT_EQ(bar->ShowValues(true), 1);
        EXPECT_EQ(std::memcmp(block.data(), (void*)bar->GetValues(), c.blockSize), 0);

        bar->ResetValues();
        EXPECT_TRUE(bar->IsValid());
        bar->ShowValues(false);
        bar->ShowValues(true);
        EXPECT_TRUE(bar->IsValid());
        enterEdit(bar, c.entry.id, c.entry.text);
        bar->ShowValues(true);
        EXPECT_FALSE(bar->IsValid()) << c.entry.id << " " << c.entry.text;
    }
};
