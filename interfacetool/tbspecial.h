// The special parameter bars: the motif fill and motif line, cross, multi-pattern, contour and
// parallel stitches, and the overlap part of a fill-bleeds object (17460), which only the stitch
// editing commands and views ask for. Each shows its values in rows of a bitmap label and a
// numeric edit, reads its own options from the option bar, and answers through ResetValues and
// IsValid whether anything was entered (for changing several objects at once).
#pragma once

#include "interfacetool/stnumedit.h"
#include "interfacetool/tbfamilies.h"

// The controls of a bar with n control groups of label-and-edit rows.
template <int Groups, int Rows> struct TBSpecialControls {
    CStaticCoverSep covers[Groups];
    CBitmapLabel labels[Rows];
    CTBStitchEdit edits[Rows];
};

// The motif fill (17426): four motif values and the fill family's angle; the motif mode from
// options 17250-17252.
class CTBStitch_Fill_Motif : public CTBStitchOf<CTBStitch_Fill, CTBValues_Fill_Motif>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<3, 5> m_controls;
};

// The motif line (17438): motif value 3; the motif flag from options 17228 and 17229.
class CTBStitch_Line_Motif : public CTBStitchOf<CTBStitch_Line, CTBValues_Line_Motif>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<1, 1> m_controls;
};

// The cross stitch (17455): stitch length, row spacing and an angle of 0 to 100 degrees.
class CTBStitch_Special_Cross : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Cross>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<2, 3> m_controls;
};

// The multi-pattern (17456): no controls; its hidden fill values travel as they are, and the
// pattern flag comes from options 17253 and 17254. Nothing entered is ever told apart, so
// IsValid is always true.
class CTBStitch_Special_MultiPattern : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_MultiPattern>
{
public:
    int CreateControls() override { return 1; }
    int ShowValues(bool save) override;
    bool IsValid() override { return true; }
};

// The contour stitch (17457): four contour values and the row spacing; the contour mode and flag
// from options 17255-17264. The label and the edit of contour value 2 share the id 16548.
class CTBStitch_Special_Contour : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Contour>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<3, 5> m_controls;
};

// The parallel stitch (17459): stitch length, row spacing and the parallel percentage, which
// takes 100 only.
class CTBStitch_Special_Parallel : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Parallel>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<2, 3> m_controls;
};

// The overlap part of a fill-bleeds object (17460): the two bleed percentages; the bleed mode from
// options 17207-17209. Both percentages zero counts as nothing entered.
class CTBStitch_Special_Overlap : public CTBStitchOf<CTBStitch_Special, CTBValues_Special_Overlap>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;
    void ResetValues() override;
    bool IsValid() override;

    TBSpecialControls<1, 2> m_controls;
};
