// The special parameter bars.
#include "interfacetool/tbspecial.h"

#include "Zuvo/res/toolids.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double kTolerance = 0.0001;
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

// Builds the groups with the base's control-group builder, row r of the bar taking label r and
// edit r: 0 when the builder fails.
template <int G, int R>
int makeGroups(CTBStitch* bar, TBSpecialControls<G, R>& controls, const Group (&groups)[G])
{
    TBControlGroup records[G] = {};
    int row = 0;
    for (int g = 0; g < G; g++) {
        TBControlGroup& record = records[g];
        record.cover = &controls.covers[g];
        record.width = kGroupWidth;
        for (int r = 0; r < groups[g].rowCount; r++, row++) {
            const Row& cells = groups[g].rows[r];
            record.controls[2 * r] = &controls.labels[row];
            record.kinds[2 * r] = 1;
            record.ids[2 * r] = MAKELONG(cells.labelId, cells.bitmapId);
            record.controls[2 * r + 1] = &controls.edits[row];
            record.kinds[2 * r + 1] = 2;
            record.ids[2 * r + 1] = cells.editId;
        }
    }
    return bar->CreateControlGroups(records, G);
}

bool isZero(double value)
{
    return std::fabs(value) <= kTolerance;
}

void showInt(CTBStitchEdit& edit, int value)
{
    if (edit.m_hWnd == NULL)
        return;
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    edit.SetWindowText(text);
}

void showDouble(CTBStitchEdit& edit, double value)
{
    if (edit.m_hWnd == NULL)
        return;
    char text[64];
    snprintf(text, sizeof text, "%.2f", value);
    edit.SetWindowText(text);
}

// The edit's number; a bar without controls keeps the value.
void readInt(CTBStitchEdit& edit, int& value)
{
    if (edit.m_hWnd == NULL)
        return;
    CString text;
    edit.GetWindowText(text);
    value = atoi(text);
}

void readDouble(CTBStitchEdit& edit, double& value)
{
    if (edit.m_hWnd == NULL)
        return;
    CString text;
    edit.GetWindowText(text);
    value = atof(text);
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

int CTBStitch_Fill_Motif::CreateControls()
{
    static const Group groups[3] = {
        {{{16546, 207, 16547}, {16550, 206, 16551}}, 2},
        {{{16544, 208, 16545}, {16548, 209, 16549}}, 2},
        {{{16509, 176, 16510}}, 1},
    };
    if (!makeGroups(this, m_controls, groups))
        return 0;
    static const int kinds[5] = {10, 11, 13, 12, 7};
    for (int i = 0; i < 5; i++)
        m_controls.edits[i].SetRangeKind(kinds[i]);
    return 1;
}

int CTBStitch_Fill_Motif::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    CTBStitchEdit* e = m_controls.edits;
    double* motif[4] = {&Values.MotifLengthA, &Values.MotifLengthB, &Values.MotifSize, &Values.MotifLengthD};
    if (!save) {
        for (int i = 0; i < 4; i++)
            showDouble(e[i], *motif[i]);
        showInt(e[4], Values.Angle);
        return 1;
    }
    static const int modes[3] = {1, 2, 3};
    for (int id : optionIds(this, kOptionsAfterBase))
        takeOption(id, ID_OPTION_MOTIF_ROWS, modes, Values.MotifArrangement);
    for (int i = 0; i < 4; i++)
        readDouble(e[i], *motif[i]);
    readInt(e[4], Values.Angle);
    return 1;
}

void CTBStitch_Fill_Motif::ResetValues()
{
    Values.Angle = 0;
    Values.MotifLengthA = Values.MotifLengthB = Values.MotifSize = Values.MotifLengthD = 0;
}

bool CTBStitch_Fill_Motif::IsValid()
{
    return CTBStitch::IsValid() && Values.Angle == 0 && isZero(Values.MotifLengthA) &&
           isZero(Values.MotifLengthB) && isZero(Values.MotifSize) && isZero(Values.MotifLengthD);
}

// ---------------------------------------------------------------------------------------------------------
// Motif line

int CTBStitch_Line_Motif::CreateControls()
{
    static const Group groups[1] = {{{{16554, 208, 16555}}, 1}};
    if (!makeGroups(this, m_controls, groups))
        return 0;
    m_controls.edits[0].SetRange(true, 0, 99.9);
    return 1;
}

int CTBStitch_Line_Motif::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    if (!save) {
        showDouble(m_controls.edits[0], Values.MotifSize);
        return 1;
    }
    static const BYTE flags[2] = {1, 0};
    for (int id : optionIds(this, kOptionsAfterBase))
        takeOption(id, ID_OPTION_EVEN_SPACING_ON, flags, Values.EvenSpacing);
    readDouble(m_controls.edits[0], Values.MotifSize);
    return 1;
}

void CTBStitch_Line_Motif::ResetValues()
{
    Values.MotifSize = 0;
}

bool CTBStitch_Line_Motif::IsValid()
{
    return CTBStitch::IsValid() && isZero(Values.MotifSize);
}

// ---------------------------------------------------------------------------------------------------------
// Cross

int CTBStitch_Special_Cross::CreateControls()
{
    static const Group groups[2] = {
        {{{16521, 181, 16522}, {16523, 182, 16524}}, 2},
        {{{16509, 176, 16510}}, 1},
    };
    if (!makeGroups(this, m_controls, groups))
        return 0;
    m_controls.edits[2].SetRange(false, 0, 100);
    return 1;
}

int CTBStitch_Special_Cross::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    CTBStitchEdit* e = m_controls.edits;
    if (!save) {
        showDouble(e[0], Values.StitchLength);
        showDouble(e[1], Values.Spacing);
        showInt(e[2], Values.Angle);
        return 1;
    }
    readDouble(e[0], Values.StitchLength);
    readDouble(e[1], Values.Spacing);
    readInt(e[2], Values.Angle);
    return 1;
}

void CTBStitch_Special_Cross::ResetValues()
{
    Values.Spacing = Values.StitchLength = 0;
    Values.Angle = 0;
}

bool CTBStitch_Special_Cross::IsValid()
{
    return CTBStitch::IsValid() && isZero(Values.Spacing) && isZero(Values.StitchLength) && Values.Angle == 0;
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

int CTBStitch_Special_Contour::CreateControls()
{
    static const Group groups[3] = {
        {{{16544, 208, 16545}, {16548, 209, 16548}}, 2},
        {{{16523, 182, 16524}}, 1},
        {{{16570, 354, 16564}, {16571, 355, 16565}}, 2},
    };
    if (!makeGroups(this, m_controls, groups))
        return 0;
    static const int kinds[5] = {13, 12, 16, 21, 22};
    for (int i = 0; i < 5; i++)
        m_controls.edits[i].SetRangeKind(kinds[i]);
    return 1;
}

int CTBStitch_Special_Contour::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    CTBStitchEdit* e = m_controls.edits;
    double* shown[5] = {&Values.ContourLengthA, &Values.ContourLengthB, &Values.Spacing, &Values.StitchLength,
                        &Values.MinLength};
    if (!save) {
        for (int i = 0; i < 5; i++)
            showDouble(e[i], *shown[i]);
        return 1;
    }
    static const int modes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    static const int flags[2] = {0, 1};
    for (int id : optionIds(this, kOptionsAfterBase)) {
        takeOption(id, ID_OPTION_CONTOUR_MODE_1, modes, Values.Mode);
        takeOption(id, ID_OPTION_CONTOUR_SAME_WAY, flags, Values.Flag);
    }
    for (int i = 0; i < 5; i++)
        readDouble(e[i], *shown[i]);
    return 1;
}

void CTBStitch_Special_Contour::ResetValues()
{
    Values.Spacing = Values.ContourLengthA = Values.ContourLengthB = Values.StitchLength = Values.MinLength =
        0;
}

bool CTBStitch_Special_Contour::IsValid()
{
    return CTBStitch::IsValid() && isZero(Values.Spacing) && isZero(Values.ContourLengthA) &&
           isZero(Values.ContourLengthB) && isZero(Values.StitchLength) && isZero(Values.MinLength);
}

// ---------------------------------------------------------------------------------------------------------
// Parallel

int CTBStitch_Special_Parallel::CreateControls()
{
    static const Group groups[2] = {
        {{{16521, 181, 16522}, {16523, 182, 16524}}, 2},
        {{{16507, 190, 16508}}, 1},
    };
    if (!makeGroups(this, m_controls, groups))
        return 0;
    m_controls.edits[2].SetRange(false, 100, 100);
    return 1;
}

int CTBStitch_Special_Parallel::ShowValues(bool save)
{
    CTBStitch::ShowValues(save);
    CTBStitchEdit* e = m_controls.edits;
    if (!save) {
        showDouble(e[0], Values.StitchLength);
        showDouble(e[1], Values.Spacing);
        showInt(e[2], Values.RowCount);
        return 1;
    }
    readDouble(e[0], Values.StitchLength);
    readDouble(e[1], Values.Spacing);
    readInt(e[2], Values.RowCount);
    return 1;
}

void CTBStitch_Special_Parallel::ResetValues()
{
    Values.Spacing = Values.StitchLength = 0;
}

bool CTBStitch_Special_Parallel::IsValid()
{
    return CTBStitch::IsValid() && isZero(Values.Spacing) && isZero(Values.StitchLength);
}

// ---------------------------------------------------------------------------------------------------------
// Overlap

int CTBStitch_Special_Overlap::CreateControls()
{
    static const Group groups[1] = {{{{16525, 187, 16526}, {16527, 188, 16528}}, 2}};
    if (!makeGroups(this, m_controls, groups))
        return 0;
    for (CTBStitchEdit& edit : m_controls.edits)
        edit.SetRange(false, 0, 100);
    return 1;
}

int CTBStitch_Special_Overlap::ShowValues(bool save)
{
    // Without the base's exchange: only its option bar is looked up.
    CTBStitch::ShowValues(false);
    CTBStitchEdit* e = m_controls.edits;
    if (!save) {
        showInt(e[0], Values.BleedsPercentB);
        showInt(e[1], Values.BleedsPercentA);
        return 1;
    }
    // Without the base's exchange the text still being typed is judged here, so that no value
    // outside its range is read.
    for (CTBStitchEdit& edit : m_controls.edits)
        if (edit.m_hWnd != NULL && edit.m_hWnd == ::GetFocus())
            edit.Validate();
    static const int modes[3] = {-1, 0, 1};
    for (int id : optionIds(this, 0))
        takeOption(id, ID_OPTION_BLEED_LEFT, modes, Values.BleedDirection);
    readInt(e[0], Values.BleedsPercentB);
    readInt(e[1], Values.BleedsPercentA);
    return 1;
}

void CTBStitch_Special_Overlap::ResetValues()
{
    Values.BleedsPercentB = Values.BleedsPercentA = 0;
}

bool CTBStitch_Special_Overlap::IsValid()
{
    return CTBStitch::IsValid() && Values.BleedsPercentB == 0 && Values.BleedsPercentA == 0;
}
