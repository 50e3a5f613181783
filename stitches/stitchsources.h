// What a stitch object reads from the command that makes it when it takes its sources
// (CStitch::TakeSources): the selection that becomes its attached list, its entry and exit points,
// and the value block of the stitch parameter tool bar, read at that moment. The stitch creation
// commands implement it; the stitch objects never see the commands themselves.
#pragma once

#include "elements/elepoint.h"
#include "platform/mfc/afx.h"

class CElement;
class CTBValues;

class CStitchSources
{
public:
    virtual ~CStitchSources() = default;

    // The tool bar's value block the object takes its parameters from; null when there is none.
    virtual CTBValues* GetParamBar() = 0;
    // Whether the command makes radial objects: the radial types take sources from no other.
    virtual BOOL IsRadialSource() { return FALSE; }

    CElement* m_pSource = NULL; // the command's selection group or one element; not owned
    CElePoint m_entry;          // where the new stitching starts
    CElePoint m_exit;           // where it ends
};
