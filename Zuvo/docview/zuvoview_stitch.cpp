// The design view's stitch tool boxes: the stitch tool box, the stitch-editing tool box and the
// stitch tools bar. Their tools come from the tool registry (the stitch tools register them);
// the view's own are the clearing before stitch editing and the background image shown or
// hidden.
#include "Zuvo/docview/zuvoview.h"

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/helpers.h"
#include "platform/win32/appmessages.h"

namespace
{
const UINT kSimpleBeep = 0xFFFFFFFF;
} // namespace

void CZuvoView::OnTB_Stitch(UINT id)
{
    cmdRunTool(this, id);
}

void CZuvoView::OnTB_StitchEdit(UINT id)
{
    if (id == ID_TOOL_STITCH_EDIT_END) {
        ClearForStitchEdit();
        return;
    }
    cmdRunTool(this, id);
}

void CZuvoView::OnTB_StitchTools(UINT id)
{
    switch (id) {
    case ID_TOOL_SHOW_IMAGE_LAYER:
        setImageLayerShown(true);
        break;
    case ID_TOOL_HIDE_IMAGE_LAYER:
        setImageLayerShown(false);
        break;
    default:
        cmdRunTool(this, id);
        break;
    }
}

bool CZuvoView::refuseHiddenStitches()
{
    if (IsStitchDisplay())
        return false;
    appMessageBeep(kSimpleBeep);
    sendToMainFrame(kMsgDefaultTool, 0, 0);
    return true;
}
