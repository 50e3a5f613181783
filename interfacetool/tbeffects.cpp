// The special parameter bars.
#include "interfacetool/tbeffects.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"

#include <vector>

namespace
{
constexpr int kGroupWidth = 59;

// The control-group records of a bar, row r of the bar taking label r and edit r.
template <int G, int R> struct Records {
    TBControlGroup groups[G] = {};

    Records(TBSpecialControls<G, R>& controls, const TBSpecialGroup (&cells)[G])
    {
        int row = 0;
        for (int g = 0; g < G; g++) {
            TBControlGroup& record = groups[g];
            record.cover = &controls.covers[g];
            record.width = kGroupWidth;
            for (int r = 0; r < cells[g].rowCount; r++, row++) {
                const TBSpecialRow& cell = cells[g].rows[r];
                record.controls[2 * r] = &controls.labels[row];
                record.kinds[2 * r] = 1;
                record.ids[2 * r] = MAKELONG(cell.labelId, cell.bitmapId);
                record.controls[2 * r + 1] = &controls.edits[row];
                record.kinds[2 * r + 1] = 2;
                record.ids[2 * r + 1] = cell.editId;
            }
        }
    }
};

// The command ids of the option bar that the bar's last exchange found, from button |first| on;
// none without one. A disabled bar is read too: the bars' own options follow it.
std::vector<int> optionIds(CTBStitch* bar, int first)
{
    std::vector<int> ids;
    CToolBar* options = bar->m_pOptionBar != NULL ? DYNAMIC_DOWNCAST(CToolBar, bar->m_pOptionBar) : NULL;
    if (options == NULL || options->m_hWnd == NULL)
        return ids;
    for (int i = first; i < options->GetCount(); i++)
        ids.push_back((int)options->GetItemID(i));
    return ids;
}

// The value an option id gives from a run of consecutive ids (first id -> values[0] ...); the
// value stays for any other id.
template <class T, int N> void takeOption(int id, int firstId, const T (&values)[N], T& value)
{
    if (id >= firstId && id < firstId + N)
        value = values[id - firstId];
}

constexpr int kOptionsAfterBase = 2; // the stitch flag and tie-off buttons come first
} // namespace

template <class Family, class V, int G, int R>
std::vector<TBField> CTBStitchSpecialOf<Family, V, G, R>::Fields()
{
    Records<G, R> records(m_controls, m_groups);
    std::vector<TBField> fields;
    tbAddTableFields(this->Values, records.groups, G, fields);
    return fields;
}

template <class Family, class V, int G, int R> int CTBStitchSpecialOf<Family, V, G, R>::CreateControls()
{
    Records<G, R> records(m_controls, m_groups);
    if (!this->CreateControlGroups(records.groups, G))
        return 0;
    tbSetTableRanges(this->Values, records.groups, G);
    return 1;
}

template <class Family, class V, int G, int R> int CTBStitchSpecialOf<Family, V, G, R>::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save)
        ReadOptions();
    tbExchangeFields(Fields(), save);
    return 1;
}

template <class Family, class V, int G, int R> void CTBStitchSpecialOf<Family, V, G, R>::ResetValues()
{
    tbClearFields(Fields());
}

template <class Family, class V, int G, int R> bool CTBStitchSpecialOf<Family, V, G, R>::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(Fields());
}

template class CTBStitchSpecialOf<CTBStitch_Fill, CTBValues_Fill_Motif, 3, 5>;
template class CTBStitchSpecialOf<CTBStitch_Line, CTBValues_Line_Motif, 1, 1>;
template class CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Cross, 2, 3>;
template class CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Contour, 3, 5>;
template class CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Parallel, 2, 3>;
template class CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Overlap, 1, 2>;

// ---------------------------------------------------------------------------------------------------------
// Motif fill

namespace
{
const TBSpecialGroup kMotifFillGroups[3] = {
    {{{IDS_MOTIF_WIDTH, IDB_LABEL_MOTIF_1, IDC_MOTIF_VALUE_1},
      {IDS_MOTIF_HEIGHT, IDB_LABEL_MOTIF_2, IDC_MOTIF_VALUE_2}},
     2},
    {{{IDS_MOTIF_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_VALUE_3},
      {IDS_MOTIF_ROW_SPACING, IDB_LABEL_MOTIF_4, IDC_MOTIF_VALUE_4}},
     2},
    {{{IDS_ANGLE, IDB_LABEL_ANGLE, IDC_ANGLE}}, 1},
};
} // namespace

CTBStitch_Fill_Motif::CTBStitch_Fill_Motif() : CTBStitchSpecialOf(kMotifFillGroups) {}

void CTBStitch_Fill_Motif::ReadOptions()
{
    static const int modes[3] = {1, 2, 3};
    for (int id : optionIds(this, kOptionsAfterBase))
        takeOption(id, ID_OPTION_MOTIF_ROWS, modes, Values.MotifArrangement);
}

// ---------------------------------------------------------------------------------------------------------
// Motif line

namespace
{
const TBSpecialGroup kMotifLineGroups[1] = {
    {{{IDS_MOTIF_LINE_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_LINE_SPACING}}, 1}};
} // namespace

CTBStitch_Line_Motif::CTBStitch_Line_Motif() : CTBStitchSpecialOf(kMotifLineGroups) {}

void CTBStitch_Line_Motif::ReadOptions()
{
    static const BYTE flags[2] = {1, 0};
    for (int id : optionIds(this, kOptionsAfterBase))
        takeOption(id, ID_OPTION_EVEN_SPACING_ON, flags, Values.EvenSpacing);
}

// ---------------------------------------------------------------------------------------------------------
// Cross

namespace
{
// The first group of the cross and parallel bars: stitch length and row spacing.
const TBSpecialGroup kLengthAndSpacing = {{{IDS_STITCH_LENGTH, IDB_LABEL_STITCH_LENGTH, IDC_STITCH_LENGTH},
                                           {IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING, IDC_ROW_SPACING}},
                                          2};
const TBSpecialGroup kCrossGroups[2] = {
    kLengthAndSpacing,
    {{{IDS_ANGLE, IDB_LABEL_ANGLE, IDC_ANGLE}}, 1},
};
} // namespace

CTBStitch_Special_Cross::CTBStitch_Special_Cross() : CTBStitchSpecialOf(kCrossGroups) {}

// ---------------------------------------------------------------------------------------------------------
// Multi-pattern

int CTBStitch_Special_MultiPattern::ShowValues(bool save)
{
    // Without the base's exchange: only its option bar is looked up.
    CTBStitch::ShowValues(false);
    if (!save)
        return 1;
    static const BYTE flags[2] = {0, 1};
    for (int id : optionIds(this, 0))
        takeOption(id, ID_OPTION_PATTERN_SINGLE, flags, Values.PatternFlag);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Contour

namespace
{
// The second row's label and edit share one id.
const TBSpecialGroup kContourGroups[3] = {
    {{{IDS_MOTIF_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_VALUE_3},
      {IDS_MOTIF_ROW_SPACING, IDB_LABEL_MOTIF_4, IDC_CONTOUR_VALUE_2}},
     2},
    {{{IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING, IDC_ROW_SPACING}}, 1},
    {{{IDS_CONTOUR_STITCH_LENGTH, IDB_LABEL_CONTOUR_3, IDC_CONTOUR_STITCH_LENGTH},
      {IDS_CONTOUR_SPACING, IDB_LABEL_CONTOUR_4, IDC_CONTOUR_SPACING}},
     2},
};
} // namespace

CTBStitch_Special_Contour::CTBStitch_Special_Contour() : CTBStitchSpecialOf(kContourGroups) {}

void CTBStitch_Special_Contour::ReadOptions()
{
    static const int modes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    static const int flags[2] = {0, 1};
    for (int id : optionIds(this, kOptionsAfterBase)) {
        takeOption(id, ID_OPTION_CONTOUR_MODE_1, modes, Values.Mode);
        takeOption(id, ID_OPTION_CONTOUR_SAME_WAY, flags, Values.Flag);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Parallel

namespace
{
const TBSpecialGroup kParallelGroups[2] = {
    kLengthAndSpacing,
    {{{IDS_ROW_SHIFT, IDB_LABEL_PERCENT_SETTING, IDC_ROW_SHIFT}}, 1},
};
} // namespace

CTBStitch_Special_Parallel::CTBStitch_Special_Parallel() : CTBStitchSpecialOf(kParallelGroups) {}

// ---------------------------------------------------------------------------------------------------------
// Overlap

namespace
{
const TBSpecialGroup kOverlapGroups[1] = {{{{IDS_FIRST_BLEED, IDB_LABEL_BLEED_FIRST, IDC_FIRST_BLEED},
                                            {IDS_SECOND_BLEED, IDB_LABEL_BLEED_SECOND, IDC_SECOND_BLEED}},
                                           2}};
} // namespace

CTBStitch_Special_Overlap::CTBStitch_Special_Overlap() : CTBStitchSpecialOf(kOverlapGroups) {}

int CTBStitch_Special_Overlap::ShowValues(bool save)
{
    // Without the base's exchange: only its option bar is looked up.
    CTBStitch::ShowValues(false);
    if (save) {
        // Without the base's exchange the text still being typed is judged here, so that no value
        // outside its range is read.
        for (CTBStitchEdit& edit : m_controls.edits)
            if (edit.m_hWnd != NULL && edit.m_hWnd == ::GetFocus())
                edit.Validate();
        static const int modes[3] = {-1, 0, 1};
        for (int id : optionIds(this, 0))
            takeOption(id, ID_OPTION_BLEED_LEFT, modes, Values.BleedDirection);
    }
    tbExchangeFields(Fields(), save);
    return 1;
}
