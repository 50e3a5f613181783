// Table-declared controls of the stitch parameter bars.
#include "interfacetool/tbbind.h"

namespace
{
// Enough for the widest bar of six groups.
constexpr int kMaxGroups = 8;
} // namespace

int TBCreateGroups(CTBStitch* bar, const TBGroupDef* groups, int count, CStaticCoverSep* covers,
                   CBitmapLabel* labels, CTBStitchEdit* edits, CBitmapComboBox* combos)
{
    // The records live in a fixed array, so a table longer than kMaxGroups is refused before
    // anything is written.
    if (groups == NULL || count < 1 || count > kMaxGroups)
        return 0;
    TBControlGroup records[kMaxGroups] = {};
    // These counters run on across the groups: after a first group of label, edit, label, edit,
    // the second group's first edit is edits[2]. Each array must therefore hold as many controls
    // as the whole table names of its kind.
    int label = 0, edit = 0, combo = 0;
    for (int g = 0; g < count; g++) {
        TBControlGroup& record = records[g];
        record.cover = &covers[g];
        record.width = groups[g].width;
        for (int c = 0; c < 4; c++) {
            const TBControlDef& def = groups[g].controls[c];
            record.kinds[c] = def.kind;
            record.ids[c] = def.id;
            switch (def.kind) {
            case 1:
                record.controls[c] = &labels[label++];
                // A label's id carries the control id in the low word and the bitmap id in the
                // high word, so each must fit in 16 bits.
                record.ids[c] = MAKELONG(def.id, def.bitmap);
                break;
            case 2:
                record.controls[c] = &edits[edit++];
                break;
            case 3:
                record.controls[c] = &combos[combo++];
                break;
            default:
                record.controls[c] = NULL;
                break;
            }
        }
    }
    return bar->CreateControlGroups(records, count);
}

void TBFillPictures(CBitmapComboBox* combo, const int* bitmaps, int count)
{
    if (combo->m_hWnd == NULL)
        return;
    for (int i = 0; i < count; i++)
        combo->AddBitmap(MAKEINTRESOURCEA(bitmaps[i]));
    combo->SetCurSel(0);
}

int TBOptionIds(CWnd* optionBar, int buttonCount, UINT (&ids)[kTBMaxOptionButtons])
{
    if (optionBar == NULL || !::IsWindow(optionBar->m_hWnd) || !optionBar->IsKindOf(RUNTIME_CLASS(CToolBar)))
        return 0;
    CToolBar* bar = (CToolBar*)optionBar;
    int count = bar->GetCount();
    if (buttonCount != 0 && count != buttonCount)
        return 0;
    int n = 0;
    // A bar of 7 buttons gives the ids at indices 2 to 6 and returns 5; a bar of 40 stops at 32
    // ids, the size of the array.
    for (int b = 2; b < count && n < kTBMaxOptionButtons; b++)
        ids[n++] = bar->GetItemID(b);
    return n;
}
