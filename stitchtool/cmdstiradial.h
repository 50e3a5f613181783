// The radial stitch commands, as far as a new radial stitch object's TakeSources reads them:
//  - CCmdStiAuto_Radial: the automatic radial command, a CCmdStiAuto with its rails and its list
//    of guide lines (the command's until the stitch object takes it);
// The clicks, drags and phases of both commands belong to the stitch creation commands.
#pragma once

#include "stitchtool/cmdstiauto.h"

class CDudList;

class CCmdStiAuto_Radial : public CCmdStiAuto
{
public:
    explicit CCmdStiAuto_Radial(CTBValues* bar = NULL)
        : CCmdStiAuto(bar), m_pFirstRail(NULL), m_pSecondRail(NULL), m_pGuideLines(NULL)
    {
    }

    CElement* m_pFirstRail;  // not owned
    CElement* m_pSecondRail; // the first rail again when one outline is selected; not owned
    CDudList* m_pGuideLines; // the guide lines drawn so far
};
