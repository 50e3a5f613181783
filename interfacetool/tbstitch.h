// CTBStitch: the stitch parameter tool bar, as far as the stitch objects use it. The bar carries
// its value block (stitches/tbvalues.h), which the stitch objects read and write, and binds
// its controls to it: ShowValues of the block reaches the bar's.
//
// The bars' windows and controls, and the control side of ShowValues, belong to the tool-bar
// subsystem; until it exists ShowValues keeps the value block as it is in both directions.
#pragma once

#include "interfacetool/dudtbar.h"
#include "stitches/tbvalues.h"

class CTBStitch : public CDudTBar, public CTBControls
{
public:
    CTBStitch() : m_nMode(0) {}

    // The stitch group table (five group ids) and each group's row of 20 type slots (0: empty,
    // the filled slots first): 0 outside the tables.
    static int GroupIdAt(int groupIndex);
    static int TypeIdAt(int groupIndex, int typeIndex);
    // The index of a group id in the group table, of a type id in its group's row; -1 when absent.
    static int GroupIndexOf(int groupId);
    static int TypeIndexOf(int groupIndex, int typeId);

    // The leading group and type buttons and the type's controls; they come with the bars' own
    // building (1: nothing to do).
    virtual int ShowGroupAndType(int /*groupIndex*/, int /*typeIndex*/) { return 1; }
    virtual int CreateControls() { return 1; }

    // The bar's value block; it lives as long as the bar.
    virtual CTBValues* GetValues() = 0;
    int GetTypeId() { return GetValues()->GetTypeId(); }
    int GetGroupId() { return GetValues()->GetGroupId(); }
    // save false: the value block into the controls; save true: the controls back into the block.
    int ShowValues(bool /*save*/) override { return 1; }
    // The bar's stitch angle (whole degrees) takes the value; false for a bar whose values hold no
    // stitch angle.
    virtual bool SetStitchAngle(int /*degrees*/) { return false; }

    int m_nMode; // 0 normal, 1 edits existing objects, 2 or more both leading buttons fixed
};

// A bar carrying a value block of class V.
template <class V> class CTBStitchOf : public CTBStitch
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

class CTBStitch_Fill_Fill : public CTBStitchOf<CTBValues_Fill_Fill>
{
};

class CTBStitch_Line_Walk : public CTBStitchOf<CTBValues_Line_Walk>
{
};

class CTBStitch_Fill_FillBleeds : public CTBStitchOf<CTBValues_Fill_FillBleeds>
{
};

class CTBStitch_Fill_ColumnBleeds : public CTBStitchOf<CTBValues_Fill_ColumnBleeds>
{
};

class CTBStitch_Fill_Column : public CTBStitchOf<CTBValues_Fill_Column>
{
};

class CTBStitch_Fill_PatternFill : public CTBStitchOf<CTBValues_Fill_PatternFill>
{
};

class CTBStitch_Fill_Motif : public CTBStitchOf<CTBValues_Fill_Motif>
{
};

class CTBStitch_Special_Gradual : public CTBStitchOf<CTBValues_Special_Gradual>
{
};

class CTBStitch_Special_Cross : public CTBStitchOf<CTBValues_Special_Cross>
{
};

class CTBStitch_Special_MultiPattern : public CTBStitchOf<CTBValues_Special_MultiPattern>
{
};

class CTBStitch_Special_Contour : public CTBStitchOf<CTBValues_Special_Contour>
{
};

class CTBStitch_Special_Parallel : public CTBStitchOf<CTBValues_Special_Parallel>
{
};

class CTBStitch_Line_Double : public CTBStitchOf<CTBValues_Line_Double>
{
};

class CTBStitch_Line_Bean : public CTBStitchOf<CTBValues_Line_Bean>
{
};

class CTBStitch_Line_EType : public CTBStitchOf<CTBValues_Line_EType>
{
};

class CTBStitch_Line_Motif : public CTBStitchOf<CTBValues_Line_Motif>
{
};

class CTBStitch_Radial_Line : public CTBStitchOf<CTBValues_Radial_Line>
{
};

class CTBStitch_Radial_2Lines : public CTBStitchOf<CTBValues_Radial_2Lines>
{
};

class CTBStitch_Radial_BleedsFill : public CTBStitchOf<CTBValues_Radial_BleedsFill>
{
};

class CTBStitch_Radial_BleedsSatin : public CTBStitchOf<CTBValues_Radial_BleedsSatin>
{
};

class CTBStitch_Radial_PatternFill : public CTBStitchOf<CTBValues_Radial_PatternFill>
{
};

// Lettering stitch bars.
#include "lettering/tbfontvalues.h"

class CTBStitch_Font_Radial : public CTBStitchOf<CTBValues_Font_Radial>
{
};

class CTBStitch_Font_Fill : public CTBStitchOf<CTBValues_Font_Fill>
{
};

class CTBStitch_Font_Column : public CTBStitchOf<CTBValues_Font_Column>
{
};

class CTBStitch_Font_FillBleeds : public CTBStitchOf<CTBValues_Font_FillBleeds>
{
};

class CTBStitch_Font_ColumnBleeds : public CTBStitchOf<CTBValues_Font_ColumnBleeds>
{
};
