// The special parameter bars: the motif fill and motif line, cross, multi-pattern, contour and
// parallel stitches, and the overlap part of a fill-bleeds object (ID_STITCH_OVERLAP), which only the stitch
// editing commands and views ask for. Each shows its values in rows of a bitmap label and a
// numeric edit, reads its own options from the option bar, and answers through ResetValues and
// IsValid whether anything was entered (for changing several objects at once).
#pragma once

#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"
#include "interfacetool/tbfields.h"

#include <vector>

// The controls of a bar with n control groups of label-and-edit rows.
template <int Groups, int Rows> struct TBSpecialControls {
    CStaticCoverSep covers[Groups];
    CBitmapLabel labels[Rows];
    CTBStitchEdit edits[Rows];
};

// One row of a control group: the label's id and picture, the edit's id.
struct TBSpecialRow {
    UINT labelId;
    int bitmapId;
    UINT editId;
};

// A control group of one or two rows.
struct TBSpecialGroup {
    TBSpecialRow rows[2];
    int rowCount;
};

// A special bar of value block V whose G control groups of R rows in all are made with the base's
// group builder, row r of the bar taking label r and edit r; each edit shows the value, format and
// range of the row of the block type's tables that shows its id. ShowValues runs the base's
// exchange, reads the bar's own options (ReadOptions) when saving, and exchanges the edits;
// ResetValues zeroes the values the rows clear, and IsValid tells whether they are all zero.
template <class Family, class V, int G, int R> class CTBStitchSpecialOf : public CTBStitchOf<Family, V>
{
public:
    explicit CTBStitchSpecialOf(const TBSpecialGroup (&groups)[G]) : m_groups(groups) {}

    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<G, R> m_controls;

protected:
    virtual void ReadOptions() {}
    // The edits' values with their controls.
    std::vector<TBField> Fields();

private:
    const TBSpecialGroup (&m_groups)[G];
};

// The motif fill (ID_STITCH_MOTIF_FILL): four motif values and the fill family's angle; the motif mode from
// options ID_OPTION_MOTIF_ROWS to ID_OPTION_MOTIF_DIAGONAL.
class CTBStitch_Fill_Motif : public CTBStitchSpecialOf<CTBStitch_Fill, CTBValues_Fill_Motif, 3, 5>
{
public:
    CTBStitch_Fill_Motif();

protected:
    void ReadOptions() override;
};

// The motif line (ID_STITCH_MOTIF_LINE): motif value 3; the motif flag from options ID_OPTION_EVEN_SPACING_ON
// and ID_OPTION_EVEN_SPACING_OFF.
class CTBStitch_Line_Motif : public CTBStitchSpecialOf<CTBStitch_Line, CTBValues_Line_Motif, 1, 1>
{
public:
    CTBStitch_Line_Motif();

protected:
    void ReadOptions() override;
};

// The cross stitch (ID_STITCH_CROSS): stitch length, row spacing and an angle of 0 to 100 degrees.
class CTBStitch_Special_Cross : public CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Cross, 2, 3>
{
public:
    CTBStitch_Special_Cross();
};

// The multi-pattern (ID_STITCH_MULTI_PATTERN): no controls; its hidden fill values travel as they are, and
// the pattern flag comes from options ID_OPTION_PATTERN_SINGLE and ID_OPTION_PATTERN_SEVERAL. Nothing entered
// is ever told apart, so IsValid is always true.
class CTBStitch_Special_MultiPattern : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_MultiPattern>
{
public:
    int CreateControls() override { return 1; }
    int ShowValues(bool save) override;
    bool IsValid() override { return true; }
};

// The contour stitch (ID_STITCH_CONTOUR): four contour values and the row spacing; the contour mode and flag
// from options ID_OPTION_CONTOUR_MODE_1 to ID_OPTION_CONTOUR_ALTERNATING. The label and the edit of contour
// value 2 share the id IDC_CONTOUR_VALUE_2 (IDS_MOTIF_ROW_SPACING).
class CTBStitch_Special_Contour
    : public CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Contour, 3, 5>
{
public:
    CTBStitch_Special_Contour();

protected:
    void ReadOptions() override;
};

// The parallel stitch (ID_STITCH_PARALLEL): stitch length, row spacing and the parallel percentage, which
// takes 100 only.
class CTBStitch_Special_Parallel
    : public CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Parallel, 2, 3>
{
public:
    CTBStitch_Special_Parallel();
};

// The overlap part of a fill-bleeds object (ID_STITCH_OVERLAP): the two bleed percentages; the bleed mode
// from options ID_OPTION_BLEED_LEFT to ID_OPTION_BLEED_RIGHT. Both percentages zero counts as nothing
// entered. It skips the base's exchange.
class CTBStitch_Special_Overlap
    : public CTBStitchSpecialOf<CTBStitch_Special, CTBValues_Special_Overlap, 1, 2>
{
public:
    CTBStitch_Special_Overlap();
    int ShowValues(bool save) override;
};
