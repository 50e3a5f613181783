// The special parameter bars.
#include "interfacetool/tbspecial.h"

#include "Zuvo/res/toolids.h"
#include "interfacetool/tbfields.h"
#include "interfacetool/tbids.h"

#include <vector>

namespace
{
constexpr int kGroupWidth = 59;

// One row of a control group: the label's id and picture, the edit's id.
struct Row {
    UINT labelId;
    int bitmapId;
    UINT editId;
};

// A group of one or two rows.
struct Group {
    Row rows[2];
    int rowCount;
};

// The control-group records of a bar, row r of the bar taking label r and edit r.
template <int G, int R> struct Records {
    TBControlGroup groups[G] = {};

    Records(TBSpecialControls<G, R>& controls, const Group (&cells)[G])
    {
        int row = 0;
        for (int g = 0; g < G; g++) {
            TBControlGroup& record = groups[g];
            record.cover = &controls.covers[g];
            record.width = kGroupWidth;
            for (int r = 0; r < cells[g].rowCount; r++, row++) {
                const Row& cell = cells[g].rows[r];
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

// The bar's controls made with the base's control-group builder, each edit set to the range of
// the table row that it shows: 0 when the builder fails.
template <int G, int R>
int makeGroups(CTBStitch* bar, CTBValues& block, TBSpecialControls<G, R>& controls, const Group (&cells)[G])
{
    Records<G, R> records(controls, cells);
    if (!bar->CreateControlGroups(records.groups, G))
        return 0;
    tbSetTableRanges(block, records.groups, G);
    return 1;
}

// The block's values that the bar's edits show, by the rows of the block type's tables.
template <int G, int R>
std::vector<TBField> tableFields(CTBValues& block, TBSpecialControls<G, R>& controls, const Group (&cells)[G])
{
    Records<G, R> records(controls, cells);
    std::vector<TBField> fields;
    tbAddTableFields(block, records.groups, G, fields);
    return fields;
}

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

// ---------------------------------------------------------------------------------------------------------
// Motif fill

namespace
{
const Group kMotifFillGroups[3] = {
    {{{IDS_MOTIF_WIDTH, IDB_LABEL_MOTIF_1, IDC_MOTIF_VALUE_1},
      {IDS_MOTIF_HEIGHT, IDB_LABEL_MOTIF_2, IDC_MOTIF_VALUE_2}},
     2},
    {{{IDS_MOTIF_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_VALUE_3},
      {IDS_MOTIF_ROW_SPACING, IDB_LABEL_MOTIF_4, IDC_MOTIF_VALUE_4}},
     2},
    {{{IDS_ANGLE, IDB_LABEL_ANGLE, IDC_ANGLE}}, 1},
};
} // namespace

int CTBStitch_Fill_Motif::CreateControls()
{
    return makeGroups(this, Values, m_controls, kMotifFillGroups);
}

int CTBStitch_Fill_Motif::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        static const int modes[3] = {1, 2, 3};
        for (int id : optionIds(this, kOptionsAfterBase))
            takeOption(id, ID_OPTION_MOTIF_ROWS, modes, Values.MotifArrangement);
    }
    tbExchangeFields(tableFields(Values, m_controls, kMotifFillGroups), save);
    return 1;
}

void CTBStitch_Fill_Motif::ResetValues()
{
    tbClearFields(tableFields(Values, m_controls, kMotifFillGroups));
}

bool CTBStitch_Fill_Motif::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(tableFields(Values, m_controls, kMotifFillGroups));
}

// ---------------------------------------------------------------------------------------------------------
// Motif line

namespace
{
const Group kMotifLineGroups[1] = {
    {{{IDS_MOTIF_LINE_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_LINE_SPACING}}, 1}};
} // namespace

int CTBStitch_Line_Motif::CreateControls()
{
    return makeGroups(this, Values, m_controls, kMotifLineGroups);
}

int CTBStitch_Line_Motif::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        static const BYTE flags[2] = {1, 0};
        for (int id : optionIds(this, kOptionsAfterBase))
            takeOption(id, ID_OPTION_EVEN_SPACING_ON, flags, Values.EvenSpacing);
    }
    tbExchangeFields(tableFields(Values, m_controls, kMotifLineGroups), save);
    return 1;
}

void CTBStitch_Line_Motif::ResetValues()
{
    tbClearFields(tableFields(Values, m_controls, kMotifLineGroups));
}

bool CTBStitch_Line_Motif::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(tableFields(Values, m_controls, kMotifLineGroups));
}

// ---------------------------------------------------------------------------------------------------------
// Cross

namespace
{
const Group kCrossGroups[2] = {
    {{{IDS_STITCH_LENGTH, IDB_LABEL_STITCH_LENGTH, IDC_STITCH_LENGTH},
      {IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING, IDC_ROW_SPACING}},
     2},
    {{{IDS_ANGLE, IDB_LABEL_ANGLE, IDC_ANGLE}}, 1},
};
} // namespace

int CTBStitch_Special_Cross::CreateControls()
{
    return makeGroups(this, Values, m_controls, kCrossGroups);
}

int CTBStitch_Special_Cross::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    tbExchangeFields(tableFields(Values, m_controls, kCrossGroups), save);
    return 1;
}

void CTBStitch_Special_Cross::ResetValues()
{
    tbClearFields(tableFields(Values, m_controls, kCrossGroups));
}

bool CTBStitch_Special_Cross::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(tableFields(Values, m_controls, kCrossGroups));
}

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
const Group kContourGroups[3] = {
    {{{IDS_MOTIF_SPACING, IDB_LABEL_MOTIF_3, IDC_MOTIF_VALUE_3},
      {IDS_MOTIF_ROW_SPACING, IDB_LABEL_MOTIF_4, IDC_CONTOUR_VALUE_2}},
     2},
    {{{IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING, IDC_ROW_SPACING}}, 1},
    {{{IDS_CONTOUR_STITCH_LENGTH, IDB_LABEL_CONTOUR_3, IDC_CONTOUR_STITCH_LENGTH},
      {IDS_CONTOUR_SPACING, IDB_LABEL_CONTOUR_4, IDC_CONTOUR_SPACING}},
     2},
};
} // namespace

int CTBStitch_Special_Contour::CreateControls()
{
    return makeGroups(this, Values, m_controls, kContourGroups);
}

int CTBStitch_Special_Contour::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (save) {
        static const int modes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        static const int flags[2] = {0, 1};
        for (int id : optionIds(this, kOptionsAfterBase)) {
            takeOption(id, ID_OPTION_CONTOUR_MODE_1, modes, Values.Mode);
            takeOption(id, ID_OPTION_CONTOUR_SAME_WAY, flags, Values.Flag);
        }
    }
    tbExchangeFields(tableFields(Values, m_controls, kContourGroups), save);
    return 1;
}

void CTBStitch_Special_Contour::ResetValues()
{
    tbClearFields(tableFields(Values, m_controls, kContourGroups));
}

bool CTBStitch_Special_Contour::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(tableFields(Values, m_controls, kContourGroups));
}

// ---------------------------------------------------------------------------------------------------------
// Parallel

namespace
{
const Group kParallelGroups[2] = {
    {{{IDS_STITCH_LENGTH, IDB_LABEL_STITCH_LENGTH, IDC_STITCH_LENGTH},
      {IDS_ROW_SPACING, IDB_LABEL_ROW_SPACING, IDC_ROW_SPACING}},
     2},
    {{{IDS_ROW_SHIFT, IDB_LABEL_PERCENT_SETTING, IDC_ROW_SHIFT}}, 1},
};
} // namespace

int CTBStitch_Special_Parallel::CreateControls()
{
    return makeGroups(this, Values, m_controls, kParallelGroups);
}

int CTBStitch_Special_Parallel::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    tbExchangeFields(tableFields(Values, m_controls, kParallelGroups), save);
    return 1;
}

void CTBStitch_Special_Parallel::ResetValues()
{
    tbClearFields(tableFields(Values, m_controls, kParallelGroups));
}

bool CTBStitch_Special_Parallel::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(tableFields(Values, m_controls, kParallelGroups));
}

// ---------------------------------------------------------------------------------------------------------
// Overlap

namespace
{
const Group kOverlapGroups[1] = {{{{IDS_FIRST_BLEED, IDB_LABEL_BLEED_FIRST, IDC_FIRST_BLEED},
                                   {IDS_SECOND_BLEED, IDB_LABEL_BLEED_SECOND, IDC_SECOND_BLEED}},
                                  2}};
} // namespace

int CTBStitch_Special_Overlap::CreateControls()
{
    return makeGroups(this, Values, m_controls, kOverlapGroups);
}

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
    tbExchangeFields(tableFields(Values, m_controls, kOverlapGroups), save);
    return 1;
}

void CTBStitch_Special_Overlap::ResetValues()
{
    tbClearFields(tableFields(Values, m_controls, kOverlapGroups));
}

bool CTBStitch_Special_Overlap::IsValid()
{
    return CTBStitch::IsValid() && tbFieldsCleared(tableFields(Values, m_controls, kOverlapGroups));
}
