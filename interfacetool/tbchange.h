// The bars the main frame shows in the place of the stitch parameter bar while certain commands
// run: the three bars of the change-number-and-size command (pseudo group ID_STITCH_GROUP_CHANGE: by stitch
// count, by size, by density percentages) and the two lettering shape bars of the typing and shaping commands
// (size, width ratio, letter gap and line gap of the lettering being shaped). The commands fill the value
// blocks (stitches/tbchangevalues.h, lettering/tbfontvalues.h), show them and read them back; these bars keep
// no reset and are never empty (ResetValues and IsValid of the base).
#pragma once

#include "interfacetool/stnumedit.h"
#include "interfacetool/tbstitch.h"
#include "lettering/tbfontvalues.h"
#include "stitches/tbchangevalues.h"

// The base of the three change-number-and-size bars. Only its type button offers a choice (the
// three ways of changing), so only that button asks the frame for the popup.
class CTBStitch_ChgNumSize : public CTBStitch
{
public:
    // The leading buttons of the way of changing at index 0 to 2: group ID_STITCH_GROUP_CHANGE and the type
    // of that index. 0 for another index or a missing picture.
    int SetTypeIndex(int index);

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// The count and percent edits are linked: leaving one shows the other computed from the count the
// bar was filled with.
class CTBStitch_ChgNumSize_Count : public CTBStitchOf<CTBStitch_ChgNumSize, CTBValues_ChgNumSize_Count>
{
public:
    typedef CTBStitchOf<CTBStitch_ChgNumSize, CTBValues_ChgNumSize_Count> Base;

    int CreateControls() override;
    int ShowValues(bool save) override;

    CStaticCoverSep m_cover;
    CBitmapLabel m_label;
    CTBStitchEdit m_eCount, m_ePercent;

protected:
    afx_msg void OnCountLeft();
    afx_msg void OnPercentLeft();
    DECLARE_MESSAGE_MAP()
};

// Width and height, each linked with its percent of the size the bar was filled with.
class CTBStitch_ChgNumSize_Size : public CTBStitchOf<CTBStitch_ChgNumSize, CTBValues_ChgNumSize_Size>
{
public:
    typedef CTBStitchOf<CTBStitch_ChgNumSize, CTBValues_ChgNumSize_Size> Base;

    int CreateControls() override;
    int ShowValues(bool save) override;

    CStaticCoverSep m_covers[2];
    CBitmapLabel m_labels[4];
    CTBStitchEdit m_eWidth, m_eWidthPercent, m_eHeight, m_eHeightPercent;

protected:
    afx_msg void OnWidthLeft();
    afx_msg void OnWidthPercentLeft();
    afx_msg void OnHeightLeft();
    afx_msg void OnHeightPercentLeft();
    DECLARE_MESSAGE_MAP()
};

class CTBStitch_ChgNumSize_Density : public CTBStitchOf<CTBStitch_ChgNumSize, CTBValues_ChgNumSize_Density>
{
public:
    int CreateControls() override;
    int ShowValues(bool save) override;

    CStaticCoverSep m_cover;
    CBitmapLabel m_labels[2];
    CTBStitchEdit m_eFillPercent, m_eRadialPercent;
};

// The controls of a lettering shape bar, in two groups: size and width ratio, letter and line gap.
struct FontShapeControls {
    // Makes the two groups on the bar and gives the edits their ranges: 0 when the groups fail.
    int Create(CTBStitch* bar);
    // save false shows the values, save true reads them back.
    void Exchange(CTBValues_FontShape* values, bool save);

    CStaticCoverSep covers[2];
    CBitmapLabel labels[4];
    CTBStitchEdit edits[4]; // IDC_LETTERING_SIZE size, IDC_LETTERING_WIDTH_RATIO width ratio,
                            // IDC_LETTERING_LETTER_GAP letter gap, IDC_LETTERING_LINE_GAP line gap
};

// The typing command's and the line and box shape commands' bar (ID_STITCH_LETTERING_SHAPE). While the typing
// command is current, an edit that takes the focus tells it with command 1264.
class CTBStitch_FontShape : public CTBStitchOf<CTBStitch, CTBValues_FontShape_Typing>
{
public:
    typedef CTBStitchOf<CTBStitch, CTBValues_FontShape_Typing> Base;

    int CreateControls() override;
    // Only the four values (no option bar read); showing them enables the edits by the flag.
    int ShowValues(bool save) override;

    FontShapeControls m_controls;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnEditFocused(UINT id);
    DECLARE_MESSAGE_MAP()
};

// The bar of the shape along objects (ID_STITCH_LETTERING_ALONG_ONE along one,
// ID_STITCH_LETTERING_BETWEEN_TWO between two).
class CTBStitch_FontShapeObj : public CTBStitchOf<CTBStitch, CTBValues_FontShape_Object>
{
public:
    typedef CTBStitchOf<CTBStitch, CTBValues_FontShape_Object> Base;

    int CreateControls() override;
    int ShowValues(bool save) override;

    FontShapeControls m_controls;

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
