/*
 * Shows four texts in a modal dialog and carries them back. The base OnInitDialog runs
 * DoDataExchange to fill the edits from the members, and accepting with OK runs it again the other
 * way; cancelling leaves the members as they were. OnInitDialog then applies the two tables, one
 * for the edits' limits and one for the texts.
 */
#include "interfacetool/colorentrydialog.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/stringload.h"

namespace
{
constexpr int kNameEdit = 1485;
constexpr int kNumberEdit = 1486;
constexpr int kPantoneEdit = 1487;
constexpr int kPriceEdit = 1488;
constexpr UINT kCaption = 15410;

// The labels and buttons and the strings they take.
const struct {
    int control;
    UINT string;
} kTexts[] = {{1481, 15411}, {1482, 15412}, {1483, 15413}, {1484, 15414}, {IDOK, 15601}, {IDCANCEL, 15602}};

// The longest text each edit takes: what the thread colour record keeps of it.
const struct {
    int control;
    int limit;
} kLimits[] = {{kNameEdit, 31}, {kNumberEdit, 31}, {kPantoneEdit, 31}, {kPriceEdit, 15}};
} // namespace

BEGIN_MESSAGE_MAP(CDlgColorEntry, CDialog)
END_MESSAGE_MAP()

CDlgColorEntry::CDlgColorEntry(CWnd* parent) : CDialog(IDD_THREAD_COLOR, parent) {}

CDlgColorEntry::~CDlgColorEntry() {}

void CDlgColorEntry::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kNameEdit, m_strName);
    DDX_Text(pDX, kNumberEdit, m_strNumber);
    DDX_Text(pDX, kPantoneEdit, m_strPantone);
    DDX_Text(pDX, kPriceEdit, m_strPrice);
}

BOOL CDlgColorEntry::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The limit holds back typing and pasting only; a longer text already put there from a member
    // stays whole.
    for (const auto& l : kLimits)
        SendDlgItemMessage(l.control, EM_LIMITTEXT, (WPARAM)l.limit, 0);
    char text[256];
    // A missing or empty string leaves the dialog template's own text standing.
    if (LoadStringBuf(kCaption, text, 255) > 0 && text[0] != 0)
        SetWindowText(text);
    for (const auto& t : kTexts)
        if (LoadStringBuf(t.string, text, 255) > 0 && text[0] != 0)
            SetDlgItemText(t.control, text);
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    CWnd* name = GetDlgItem(kNameEdit);
    if (name != NULL) {
        name->SetFocus();
        name->SendMessage(EM_SETSEL, 0, -1);
        name->SendMessage(EM_SCROLLCARET, 0, 0);
    }
    return FALSE;
}
