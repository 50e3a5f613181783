// The radial stitch commands, as far as a new radial stitch object's TakeSources reads them:
//  - CCmdStiAuto_Radial: the automatic radial command, a CCmdStiAuto with its rails and its list
//    of guide lines (the command's until the stitch object takes it);
//  - CCmdSti_RadialFreeHand: the free-hand radial command, with its own entry and exit point and
//    the selection holding the two rails it drew; its parameters are the main frame's current
//    stitch bar.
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

class CCmdSti_RadialFreeHand : public CObject
{
public:
    CCmdSti_RadialFreeHand() : m_pSelection(NULL), m_pGuideLines(NULL)
    {
        m_entry.SetKind(ELEKIND_MARKER);
        m_entry.SetColor(250);
        m_exit.SetKind(ELEKIND_MARKER);
        m_exit.SetColor(243);
    }

    CElePoint m_entry;       // where the new stitching starts
    CElePoint m_exit;        // where it ends
    CElement* m_pSelection;  // the selection group of the two new rails; not owned
    CDudList* m_pGuideLines; // the guide lines edited by the user
};
