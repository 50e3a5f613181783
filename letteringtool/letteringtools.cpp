// The lettering tools as the tool registry starts them.
#include "letteringtool/letteringtools.h"

#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/toolids.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "lettering/chargroup.h"
#include "letteringtool/emblemcmd.h"
#include "letteringtool/fontchangetype.h"
#include "letteringtool/fontshape.h"
#include "letteringtool/fontshapebox.h"
#include "letteringtool/fontshapediamond.h"
#include "letteringtool/fontshapeline.h"
#include "letteringtool/fontshapeobj.h"
#include "letteringtool/typingcmd.h"
#include "letteringtool/typingtool.h"
#include "platform/win32/appmessages.h"

namespace
{
// The tools that install their command as the current command.
const CmdToolRow kToolInstalls[] = {
    // Typing in TrueType faces and in embroidery fonts.
    {ID_TOOL_TRUETYPE_LETTERING, FALSE, makeCommand<CCmd3TTFTyping>},
    {ID_TOOL_EMBROIDERY_LETTERING, FALSE, makeCommand<CCmd3DudTyping>},
    // The emblem around the selected stitches.
    {ID_TOOL_LETTERING_EMBLEM_ON, FALSE, makeCommand<CCmd3EmblemOn>},
    // The lettering tool and the emblem from the basic tools.
    {ID_TOOL_LETTERING, FALSE, makeCommand<CCmd3Typing>},
    {ID_TOOL_EMBLEM, FALSE, makeCommand<CCmd3EmblemOn>},
};

// The shapes of a lettering: box, line 1, line 2, diamond, object 1, object 2.
const CmdToolRow kShapes[] = {
    {ID_TOOL_LETTERING_FRAME, TRUE, makeCommand<CCmd3FontShapeBox>},
    {ID_TOOL_LETTERING_ON_LINE, TRUE, makeCommand<CCmd3FontShapeLine1>},
    {ID_TOOL_LETTERING_BETWEEN_LINES, TRUE, makeCommand<CCmd3FontShapeLine2>},
    {ID_TOOL_LETTERING_DIAMOND, TRUE, makeCommand<CCmd3FontShapeDiamond>},
    {ID_TOOL_LETTERING_ALONG_OBJECT, TRUE, makeCommand<CCmd3FontShapeObj1>},
    {ID_TOOL_LETTERING_BETWEEN_OBJECTS, TRUE, makeCommand<CCmd3FontShapeObj2>},
};

bool isLetteringShapeCommand(CCmd* cmd)
{
    return DYNAMIC_DOWNCAST(CCmd3FontShape, cmd) != NULL || DYNAMIC_DOWNCAST(CCmd3FontShapeBox, cmd) != NULL;
}

// The selection's only member when it is a lettering, else null.
CEleCharGrp* singleSelectedLettering(CZuvoDoc* doc)
{
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
    CObject* only = members != NULL && members->GetCount() == 1 ? members->GetHead() : NULL;
    return DYNAMIC_DOWNCAST(CEleCharGrp, only);
}

// After the installation the new shape command looks for the lettering to shape; without one the
// view posts itself Escape. A lettering that carries another shape makes the view post itself
// message 1284, which asks whether to go on (CZuvoView::OnConfirmLetteringShape).
void startLetteringShape(CZuvoView* view)
{
    CCmd3* cmd = (CCmd3*)view->GetCurrentCmd();
    // The lettering the command takes is the selection's only member; it leaves the document
    // while the command runs, so its shape kind is read first.
    CEleCharGrp* lettering = singleSelectedLettering(view->GetDocument());
    DWORD kind = lettering != NULL ? lettering->m_nShapeMode : 0;
    bool found = false;
    if (CCmd3FontShapeBox* box = DYNAMIC_DOWNCAST(CCmd3FontShapeBox, cmd))
        found = box->BeginShape();
    else if (CCmd3FontShape* shape = DYNAMIC_DOWNCAST(CCmd3FontShape, cmd))
        found = shape->BeginShape();
    if (!found) {
        view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    // The object shapes take their lettering out of a selection of several objects.
    if (CCmd3FontShapeObj* obj = DYNAMIC_DOWNCAST(CCmd3FontShapeObj, cmd))
        kind = obj->oldLettering != NULL ? obj->oldLettering->m_nShapeMode : 0;
    if (kind != 0 && kind != (DWORD)cmd->step)
        view->PostMessage(kMsgConfirmLetteringShape, 0, 0);
}

void startShape(CZuvoView* view, UINT id)
{
    if (view == NULL)
        return;
    for (const CmdToolRow& row : kShapes)
        if (row.id == id) {
            if (view->InstallCommand(row.make, row.needsOutlines) &&
                isLetteringShapeCommand(view->GetCurrentCmd()))
                startLetteringShape(view);
            return;
        }
}

// The selected lettering rebuilt in the font bar's font, once.
void changeFontType(CZuvoView* view, UINT)
{
    if (view == NULL)
        return;
    CCmd3FontChangeType* change = new CCmd3FontChangeType(view);
    view->SetCurrentCmd(change);
    change->ChangeType();
    change->OnFinish();
}
} // namespace

void letteringRegisterTools()
{
    for (const CmdToolRow& row : kToolInstalls)
        cmdRegisterTool(row.id, row.make, row.needsOutlines);
    for (const CmdToolRow& row : kShapes)
        cmdRegisterLauncher(row.id, startShape);
    cmdRegisterLauncher(kMsgApplyFont, changeFontType);
}
