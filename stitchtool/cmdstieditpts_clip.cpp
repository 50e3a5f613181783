// The stitch-group clipboard of the stitch point editor: copying the selected points and pasting
// them after the current point.
#include "stitchtool/cmdstieditpts.h"

UINT CCmdStiEditPts::s_nStitchGroupFormat = 0;

BOOL CCmdStiEditPts::RegisterStitchGroupFormat()
{
    return TRUE;
}

int CCmdStiEditPts::CopySelectedPoints()
{
    return -1;
}

int CCmdStiEditPts::PastePoints()
{
    return -1;
}

BOOL CCmdStiEditPts::IsStitchGroupOnClipboard()
{
    return FALSE;
}
