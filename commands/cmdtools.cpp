// The drawing and editing commands as the tool registry starts them.
#include "commands/cmdtools.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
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
    {ID_TOOL_EDIT_KNOTS, TRUE, makeCommand<CCmd3EditObject>},
    {ID_TOOL_REDUCE_KNOTS, TRUE, makeCommand<CCmd3AutoReduceObjKnot>},
    {ID_TOOL_ENVELOPE, TRUE, makeCommand<CCmd3Envelope>},
    // Selection and measure.
    {ID_TOOL_SELECT, FALSE, makeCommand<CCmd3Select>},
    {ID_TOOL_MEASURE, FALSE, makeCommand<CCmd3Measure>},
    // Basic shape drawing: line, polygons and stars, ellipse, rectangle, arc, circle, square.
    {ID_TOOL_LINE, FALSE, makeBaseEle<CCmd3DrawBaseEle::kLine, 0>},
    {ID_TOOL_TRIANGLE, FALSE, makePlygonStar<ID_TOOL_TRIANGLE>},
    {ID_TOOL_SQUARE_ON_CORNER, FALSE, makePlygonStar<ID_TOOL_SQUARE_ON_CORNER>},
    {ID_TOOL_PENTAGON, FALSE, makePlygonStar<ID_TOOL_PENTAGON>},
    {ID_TOOL_HEXAGON, FALSE, makePlygonStar<ID_TOOL_HEXAGON>},
    {ID_TOOL_HEPTAGON, FALSE, makePlygonStar<ID_TOOL_HEPTAGON>},
    {ID_TOOL_OCTAGON, FALSE, makePlygonStar<ID_TOOL_OCTAGON>},
    {ID_TOOL_STAR_5, FALSE, makePlygonStar<ID_TOOL_STAR_5>},
    {ID_TOOL_STAR_7, FALSE, makePlygonStar<ID_TOOL_STAR_7>},
    {ID_TOOL_STAR_8, FALSE, makePlygonStar<ID_TOOL_STAR_8>},
    {ID_TOOL_STAR_9, FALSE, makePlygonStar<ID_TOOL_STAR_9>},
    {ID_TOOL_STAR_11, FALSE, makePlygonStar<ID_TOOL_STAR_11>},
    {ID_TOOL_STAR_12, FALSE, makePlygonStar<ID_TOOL_STAR_12>},
    {ID_TOOL_ELLIPSE, FALSE, makeBaseEle<CCmd3DrawBaseEle::kEllipse, 0>},
    {ID_TOOL_RECTANGLE, FALSE, makeBaseEle<CCmd3DrawBaseEle::kRectangle, 0>},
    {ID_TOOL_ARC, FALSE, makeCommand<CCmd3DrawArc>},
    {ID_TOOL_CIRCLE, FALSE, makeBaseEle<CCmd3DrawBaseEle::kEllipse, 1>},
    {ID_TOOL_SQUARE, FALSE, makeBaseEle<CCmd3DrawBaseEle::kRectangle, 1>},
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
    CCmd3Reflect* reflect = new CCmd3Reflect(view, id == ID_TOOL_MIRROR_HORIZONTALLY ? 0 : 1);
    delete reflect;
    view->DeleteCommands(7);
}

// A cut command takes its target from the selection as soon as it is made.
void startCut(CZuvoView* view, UINT id)
{
    if (view->InstallCommand(
            id == ID_TOOL_CUT_OUTLINE ? makeCommand<CCmd3CutLine> : makeCommand<CCmd3CutClosedEle>, TRUE))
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
    cmdRegisterLauncher(ID_TOOL_POLYLINE, withView<startPolyCurve>);
    cmdRegisterLauncher(ID_TOOL_CURVE, withView<startPolyCurve>);
    // Outline editing: mirroring, cutting and joining.
    cmdRegisterLauncher(ID_TOOL_MIRROR_HORIZONTALLY, withView<reflectOnce>);
    cmdRegisterLauncher(ID_TOOL_MIRROR_VERTICALLY, withView<reflectOnce>);
    cmdRegisterLauncher(ID_TOOL_CUT_OUTLINE, withView<startCut>);
    cmdRegisterLauncher(ID_TOOL_CUT_CLOSED_OUTLINE, withView<startCut>);
    cmdRegisterLauncher(ID_TOOL_JOIN_OUTLINES, withView<joinLines>);
    // The layer control and paste.
    cmdRegisterLauncher(ID_TOOL_LAYERS, withView<runLayerControl>);
    cmdRegisterLauncher(ID_EDIT_PASTE, withView<startPaste>);
    // The selection options and the mirror commands.
    cmdRegisterLauncher(ID_SELECT_ALL, withView<selectAll>);
    cmdRegisterLauncher(ID_SELECT_NONE, withView<selectNone>);
    cmdRegisterLauncher(ID_SELECT_CURRENT_COLOR, withView<selectCurrentColor>);
    cmdRegisterLauncher(ID_MIRROR_SELECTION_HORIZONTALLY, withView<mirrorSelection>);
    cmdRegisterLauncher(ID_MIRROR_SELECTION_VERTICALLY, withView<mirrorSelection>);
    // Colour reduction (the stitch tool box and the menu) and image edge tracing.
    cmdRegisterLauncher(ID_TOOL_REDUCE_COLORS, withView<startColorReduce>);
    cmdRegisterLauncher(ID_COLOR_REDUCTION, withView<startColorReduce>);
    cmdRegisterLauncher(ID_TOOL_TRACE_EDGES, withView<startTrace>);
}
