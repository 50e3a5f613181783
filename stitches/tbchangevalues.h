// The value blocks of the change-number-and-size bars: the pseudo stitch group ID_STITCH_GROUP_CHANGE with
// one type per way of changing the selected stitch objects, by stitch count (ID_STITCH_CHANGE_COUNT), by size
// (ID_STITCH_CHANGE_SIZE) or by density percentages (ID_STITCH_CHANGE_FAMILIES). The change command fills a
// block from the selection, shows it, and applies what the bar read back. No window, like the parameter bars'
// blocks (stitches/tbvalues.h).
#pragma once

#include "elements/stitchtypeids.h"
#include "stitches/tbvalues.h"

class CTBValues_ChgNumSize : public CTBValues
{
public:
    explicit CTBValues_ChgNumSize(int typeId)
    {
        m_nGroupId = ID_STITCH_GROUP_CHANGE;
        m_nTypeId = typeId;
    }
};

// The count (the selection's stitch count when the bar was filled) and the percent of it.
class CTBValues_ChgNumSize_Count : public CTBValues_ChgNumSize
{
public:
    CTBValues_ChgNumSize_Count() : CTBValues_ChgNumSize(ID_STITCH_CHANGE_COUNT), Count(1024), Percent(100) {}

    int Count;
    int Percent;
};

// The width and height of the selection's box (millimetres) and the percents of them.
class CTBValues_ChgNumSize_Size : public CTBValues_ChgNumSize
{
public:
    CTBValues_ChgNumSize_Size()
        : CTBValues_ChgNumSize(ID_STITCH_CHANGE_SIZE), Width(100.0), WidthPercent(100.0), Height(100.0),
          HeightPercent(100.0)
    {
    }

    double Width;
    double WidthPercent;
    double Height;
    double HeightPercent;
};

// The density percents of the fill-family and of the radial objects.
class CTBValues_ChgNumSize_Density : public CTBValues_ChgNumSize
{
public:
    CTBValues_ChgNumSize_Density()
        : CTBValues_ChgNumSize(ID_STITCH_CHANGE_FAMILIES), FillPercent(0.5), RadialPercent(50)
    {
    }

    double FillPercent;
    int RadialPercent;
};
