// The value blocks of the change-number-and-size bars: the pseudo stitch group 17462 with one type
// per way of changing the selected stitch objects, by stitch count (17463), by size (17464) or by
// density percentages (17465). The change command fills a block from the selection, shows it, and
// applies what the bar read back. No window, like the parameter bars' blocks (stitches/tbvalues.h).
#pragma once

#include "stitches/tbvalues.h"

class CTBValues_ChgNumSize : public CTBValues
{
public:
    explicit CTBValues_ChgNumSize(int typeId)
    {
        m_nGroupId = 17462;
        m_nTypeId = typeId;
    }
};

// The count (the selection's stitch count when the bar was filled) and the percent of it.
class CTBValues_ChgNumSize_Count : public CTBValues_ChgNumSize
{
public:
    CTBValues_ChgNumSize_Count() : CTBValues_ChgNumSize(17463), Count(1024), Percent(100) {}

    int Count;
    int Percent;
};

// The width and height of the selection's box (millimetres) and the percents of them.
class CTBValues_ChgNumSize_Size : public CTBValues_ChgNumSize
{
public:
    CTBValues_ChgNumSize_Size()
        : CTBValues_ChgNumSize(17464), Width(100.0), WidthPercent(100.0), Height(100.0), HeightPercent(100.0)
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
    CTBValues_ChgNumSize_Density() : CTBValues_ChgNumSize(17465), FillPercent(0.5), RadialPercent(50) {}

    double FillPercent;
    int RadialPercent;
};
