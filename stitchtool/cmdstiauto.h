// CCmdStiAuto: the automatic stitch command, as far as a new stitch object's TakeSources reads it:
// the source it is made from, the entry and exit points placed for it and the parameter bar that was
// current when the command was launched. The command's clicks, markers and generation sequence
// belong to the stitch creation commands.
#pragma once

#include "elements/elepoint.h"

class CTBValues;

class CCmdStiAuto : public CObject
{
public:
    explicit CCmdStiAuto(CTBValues* bar = NULL) : m_pSource(NULL), m_pParamBar(bar)
    {
        m_entry.SetKind(ELEKIND_MARKER);
        m_entry.SetColor(250);
        m_exit.SetKind(ELEKIND_MARKER);
        m_exit.SetColor(243);
    }

    CTBValues* GetParamBar() const { return m_pParamBar; }

    CElement* m_pSource;    // the selection group or one element; not owned
    CElePoint m_entry;      // where the new stitching starts
    CElePoint m_exit;       // where it ends
    CTBValues* m_pParamBar; // not owned
};
