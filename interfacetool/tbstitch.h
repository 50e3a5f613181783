// CTBStitch: the stitch parameter tool bar. The main frame shows one at a time (its current
// stitch bar); rows of the stitch editing view show others. The bar starts with two large buttons,
// the stitch group and the stitch type, followed by groups of small parameter controls (bitmap
// labels, numeric edits, picture combos) laid over placeholder separators.
//
// Each bar carries its value block (stitches/tbvalues.h, lettering/tbfontvalues.h): the only
// thing that travels between the bar and the rest of the program. The frame fills it from the
// default stitch parameters, a stitch object from its own parameters (FillParamPage), and a
// stitch object or command reads it back (ApplyParamPage) after ShowValues (true).
//
// Every bar follows one protocol: CreateControls builds the type's controls, ShowValues moves the
// block into the controls (false) or parses them back (true), ResetValues clears the block and
// IsValid answers whether it is still cleared.
#pragma once

#include "interfacetool/dudtbar.h"
#include "interfacetool/tooltipex.h"
#include "platform/win32/appmessages.h"
#include "stitches/tbvalues.h"

class CTBStitchEdit;

// The static laid over the middle of a control group's placeholder separator, behind its
// controls: it hides the separator mark with the button face and draws an etched line across.
class CStaticCoverSep : public CStatic
{
public:
    CStaticCoverSep();
    COLORREF m_color;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// The small picture in front of a parameter control; it owns the bitmap it shows.
class CBitmapLabel : public CStatic
{
public:
    ~CBitmapLabel() override;
    // Takes ownership of the handle, shows it and deletes the bitmap owned before (a null handle
    // clears the picture): the result of STM_SETIMAGE.
    int SetBitmap(HBITMAP bitmap);
    CBitmap m_bitmap;
};

// One control group of a bar: its cover static, the width of its placeholder separator, and up
// to four controls (label, control, label, control; the last two null in a one-row group).
struct TBControlGroup {
    CStaticCoverSep* cover;
    int width;
    CWnd* controls[4];
    BYTE kinds[4]; // 1 bitmap label, 2 edit, 3 combo box
    DWORD ids[4];  // label: control id in the low word, bitmap id in the high word; else control id
};

class CTBStitch : public CDudTBar, public CTBControls
{
    DECLARE_DYNAMIC(CTBStitch)
public:
    CTBStitch();
    ~CTBStitch() override;

    // The stitch group table (five group ids) and each group's row of 20 type slots (0: empty,
    // the filled slots first): 0 outside the tables.
    static int GroupIdAt(int groupIndex);
    static int TypeIdAt(int groupIndex, int typeIndex);
    // The button pictures of a group and of a type slot: 0 where the id is 0.
    static int GroupImageAt(int groupIndex);
    static int TypeImageAt(int groupIndex, int typeIndex);
    // The index of a group id in the group table, of a type id in its group's row; -1 when absent.
    static int GroupIndexOf(int groupId);
    static int TypeIndexOf(int groupIndex, int typeId);
    // True when the type is in a row of the tables that holds more than one type.
    static bool HasTypeChoice(int typeId);

    // The two leading buttons for the bar's mode from the tables: 0 when a bitmap is missing or
    // the indexes name no slot (nothing changed then).
    int ShowGroupAndType(int groupIndex, int typeIndex);
    // Makes the two leading buttons (41 x 42, images 33 x 35) and stores both ids: 0 when a
    // bitmap is missing.
    int SetGroupTypeButtons(int groupImage, int groupId, int typeImage, int typeId);
    // The option bar read for the stitch flag and tie-off mode instead of the main frame's.
    void SetOptionBar(CWnd* bar) { m_pOptionBarOverride = bar; }

    // The protocol of every bar.
    virtual int CreateControls() { return 0; }
    // save false: the value block into the controls; save true: the controls back into the block
    // (and the stitch flag and tie-off mode from the option bar). Always 1.
    int ShowValues(bool save) override;
    virtual void ResetValues() {}
    virtual bool IsValid() { return true; }

    // The bar's value block; it lives as long as the bar.
    virtual CTBValues* GetValues() = 0;
    int GetTypeId() { return GetValues()->GetTypeId(); }
    int GetGroupId() { return GetValues()->GetGroupId(); }
    // The bar's stitch angle (whole degrees) takes the value; false for a bar whose values hold no
    // stitch angle.
    virtual bool SetStitchAngle(int /*degrees*/) { return false; }

    // Table-driven creation of every control of the bar: 0 for no records.
    int CreateControlGroups(TBControlGroup* groups, int count);
    int CreateSmallFont();
    int AddGroupSeparators(CStaticCoverSep* cover, int* counter, int width);
    int AddBitmapLabel(CBitmapLabel* label, LPCRECT rect, UINT id, int bitmapId);
    int AddEdit(CTBStitchEdit* edit, LPCRECT rect, UINT id);
    // The bar's own tool tips while it floats.
    void InstallToolTips();

    // A picture combo shows the index: selected when the combo holds it, the combo's control id
    // then first id + index; an index it does not hold leaves it without a selection and its id.
    static void ShowPictureIndex(CComboBox* combo, UINT firstId, int index);
    // The picture index a combo holds: its selection, or the value it was given when it has none.
    static int ReadPictureIndex(CComboBox* combo, int given);

    int m_nMode;               // 0 normal, 1 edits existing objects, 2 or more both leading buttons fixed
    CToolTipCtrlEx m_toolTips; // window made only while the bar floats
    CWnd* m_pOptionBar;
    CWnd* m_pOptionBarOverride;
    CFont m_smallFont;
    int m_nLines;
    RECT* m_pLines; // one etched line per control group (owned)

protected:
    // Draws every group line as a two-pixel etched line (shadow above, highlight below).
    void PaintGroupLines(CDC* dc);

    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

// A bar of family base F carrying a value block of class V.
template <class F, class V> class CTBStitchOf : public F
{
public:
    CTBStitchOf() { Values.SetControls(this); }
    ~CTBStitchOf() override { Values.SetControls(NULL); }
    V* GetValues() override { return &Values; }
    bool SetStitchAngle(int degrees) override { return assignAngle(Values, degrees, 0); }

    V Values;

private:
    // The value block's Angle when it has one (the int argument prefers this overload), else
    // nothing.
    template <class T>
    static auto assignAngle(T& values, int degrees, int) -> decltype(values.Angle = degrees, bool())
    {
        values.Angle = degrees;
        return true;
    }
    template <class T> static bool assignAngle(T&, int, long) { return false; }
};
