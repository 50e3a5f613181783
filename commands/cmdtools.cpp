// The drawing and editing commands as the tool registry starts them.
#include "commands/cmdtools.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "commands/cmdcolorreduce.h"
#include "commands/cmdcutjoin.h"
#include "commands/cmddraw.h"
#include "commands/cmdeditobject.h"
#include "commands/cmdenvelope.h"
#include "commands/cmdlayer.h"
#include "commands/cmdmeasure.h"
#include "commands/cmdpaste.h"
#include "commands/cmdplycurve.h"
#include "commands/cmdreduce.h"
#include "commands/cmdselect.h"
#include "commands/cmdtrace.h"
#include "commands/cmdtransform.h"
#include "platform/win32/appmessages.h"

namespace
{
// Basic shape drawing: the commands by shape code (and the equal-sides flag).
template <int shape, BYTE square> CCmd* makeBaseEle(CZuvoView* view)
{
    return new CCmd3DrawBaseEle(view, shape, square);
}
template <int shape> CCmd* makePlygonStar(CZuvoView* view)
{
    return new CCmd3DrawPlygonStar(view, shape);
}

// The tools that install their command as the current command.
const CmdToolRow kToolInstalls[] = {
    // Outline editing: edit object, knot reduction, envelope.
    {17390, TRUE, makeCommand<CCmd3EditObject>},
    {17392, TRUE, makeCommand<CCmd3AutoReduceObjKnot>},
    {17393, TRUE, makeCommand<CCmd3Envelope>},
    // Selection and measure.
    {17020, FALSE, makeCommand<CCmd3Select>},
    {17043, FALSE, makeCommand<CCmd3Measure>},
    // Basic shape drawing: line, polygons and stars, ellipse, rectangle, arc, circle, square.
    {17023, FALSE, makeBaseEle<CCmd3DrawBaseEle::kLine, 0>},
    {17026, FALSE, makePlygonStar<17026>},
    {17027, FALSE, makePlygonStar<17027>},
    {17028, FALSE, makePlygonStar<17028>},
    {17029, FALSE, makePlygonStar<17029>},
    {17030, FALSE, makePlygonStar<17030>},
    {17031, FALSE, makePlygonStar<17031>},
    {17032, FALSE, makePlygonStar<17032>},
    {17033, FALSE, makePlygonStar<17033>},
    {17034, FALSE, makePlygonStar<17034>},
    {17035, FALSE, makePlygonStar<17035>},
    {17036, FALSE, makePlygonStar<17036>},
    {17037, FALSE, makePlygonStar<17037>},
    {17038, FALSE, makeBaseEle<CCmd3DrawBaseEle::kEllipse, 0>},
    {17039, FALSE, makeBaseEle<CCmd3DrawBaseEle::kRectangle, 0>},
    {17040, FALSE, makeCommand<CCmd3DrawArc>},
    {17044, FALSE, makeBaseEle<CCmd3DrawBaseEle::kEllipse, 1>},
    {17045, FALSE, makeBaseEle<CCmd3DrawBaseEle::kRectangle, 1>},
};

// A polyline or curve being drawn stays: the id only switches the kind of its next piece.
void startPolyCurve(CZuvoView* view, UINT id)
{
    view->DeleteCommands(5);
    if (DYNAMIC_DOWNCAST(CCmd3DrawPlyCurve, view->GetCurrentCmd()) == NULL) {
        view->DeleteCommands(2);
        view->SetCurrentCmd(new CCmd3DrawPlyCurve(view));
    }
    if (view->GetCurrentCmd() != NULL)
        view->GetCurrentCmd()->OnCommand(0, id);
}

// The mirror buttons run a reflection once, asking the current command first, and leave no
// command behind (the main frame returns to the selection tool after a toggle).
void reflectOnce(CZuvoView* view, UINT id)
{
    CCmd3Reflect* reflect = new CCmd3Reflect(view, id == 17394 ? 0 : 1);
    delete reflect;
    view->DeleteCommands(7);
}

// A cut command takes its target from the selection as soon as it is made.
void startCut(CZuvoView* view, UINT id)
{
    if (view->InstallCommand(id == 17396 ? makeCommand<CCmd3CutLine> : makeCommand<CCmd3CutClosedEle>, TRUE))
        ((CCmd3CutLine*)view->GetCurrentCmd())->PrepareTarget();
}

// The join is done when its command is made; the command goes at once.
void joinLines(CZuvoView* view, UINT)
{
    if (view->InstallCommand(makeCommand<CCmd3JoinLine>, TRUE)) {
        view->DeleteCommands(7);
        view->sendToMainFrame(kMsgDefaultTool, 0, 0);
    }
}

// The layer control lives only while its modal window is open.
void runLayerControl(CZuvoView* view, UINT)
{
    view->DeleteCommands(7);
    if (CCmd3* cmd = new CCmd3LayerCtrl(view)) {
        view->SetCurrentCmd(cmd);
        cmd->OnStart();
        view->DeleteCommands(7);
    }
    view->sendToMainFrame(kMsgDefaultTool, 0, 0);
}

// The paste placement command becomes current (unless it already is); it reads the clipboard
// when it is made, with the view's mode already cleared.
void startPaste(CZuvoView* view, UINT)
{
    if (DYNAMIC_DOWNCAST(CCmd3EditPaste, view->GetCurrentCmd()) != NULL)
        return;
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3EditPaste(view));
}

// Throwaway selection tools; the current command stays.
void selectAll(CZuvoView* view, UINT)
{
    CCmd3Select select(view);
    select.SelectAll();
}

void selectNone(CZuvoView* view, UINT)
{
    view->DeleteCommands(4);
    CCmd3Select select(view);
    select.SelectNone();
}

void selectCurrentColor(CZuvoView* view, UINT)
{
    CCmd3Select select(view);
    select.SelectCurrentColor();
}

// Mirroring the selection: the selection tool mirrors, the current one or a throwaway.
void mirrorSelection(CZuvoView* view, UINT id)
{
    if (CCmd3Select* select = DYNAMIC_DOWNCAST(CCmd3Select, view->GetCurrentCmd())) {
        select->OnCommand(0, id);
    } else {
        CCmd3Select throwaway(view);
        throwaway.OnCommand(0, id);
    }
}

// The colour reduction command, or its tool window shown again while it is current.
void startColorReduce(CZuvoView* view, UINT)
{
    if (CCmd3ColorReduce* reduce = DYNAMIC_DOWNCAST(CCmd3ColorReduce, view->GetCurrentCmd())) {
        reduce->ShowToolWindow();
        return;
    }
    view->DeleteCommands(7);
    view->SetCurrentCmd(new CCmd3ColorReduce(view));
}

// Image edge tracing: a current tracing command stays as it is.
void startTrace(CZuvoView* view, UINT)
{
    if (DYNAMIC_DOWNCAST(CCmd3TraceImageEdge, view->GetCurrentCmd()) == NULL) {
        view->DeleteCommands(7);
        view->SetCurrentCmd(new CCmd3TraceImageEdge(view));
    }
}

// The launchers take a design view; the frame's tools of the registry have none to give.
template <ToolLauncher launch> void withView(CZuvoView* view, UINT id)
{
    if (view != NULL)
        launch(view, id);
}
} // namespace

void commandsRegisterTools()
{
    for (const CmdToolRow& row : kToolInstalls)
        cmdRegisterTool(row.id, row.make, row.needsOutlines);
    cmdRegisterLauncher(17024, withView<startPolyCurve>);
    cmdRegisterLauncher(17025, withView<startPolyCurve>);
    // Outline editing: mirroring, cutting and joining.
    cmdRegisterLauncher(17394, withView<reflectOnce>);
    cmdRegisterLauncher(17395, withView<reflectOnce>);
    cmdRegisterLauncher(17396, withView<startCut>);
    cmdRegisterLauncher(17398, withView<startCut>);
    cmdRegisterLauncher(17397, withView<joinLines>);
    // The layer control and paste.
    cmdRegisterLauncher(17001, withView<runLayerControl>);
    cmdRegisterLauncher(ID_EDIT_PASTE, withView<startPaste>);
    // The selection options and the mirror commands.
    cmdRegisterLauncher(17060, withView<selectAll>);
    cmdRegisterLauncher(17061, withView<selectNone>);
    cmdRegisterLauncher(17062, withView<selectCurrentColor>);
    cmdRegisterLauncher(17561, withView<mirrorSelection>);
    cmdRegisterLauncher(17562, withView<mirrorSelection>);
    // Colour reduction (the stitch tool box and the menu) and image edge tracing.
    cmdRegisterLauncher(17181, withView<startColorReduce>);
    cmdRegisterLauncher(17600, withView<startColorReduce>);
    cmdRegisterLauncher(17189, withView<startTrace>);
}
