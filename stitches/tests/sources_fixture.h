// A stitch creation command as the stitch objects see it: a source, entry and exit points and a
// tool bar's value block, radial or not.
#pragma once

#include "stitches/stitchsources.h"

class TestSources : public CStitchSources
{
public:
    explicit TestSources(CTBValues* values, BOOL radial = FALSE) : m_pValues(values), m_bRadial(radial) {}
    CTBValues* GetParamBar() override { return m_pValues; }
    BOOL IsRadialSource() override { return m_bRadial; }

private:
    CTBValues* m_pValues;
    BOOL m_bRadial;
};
