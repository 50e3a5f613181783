// The design view's tools by id: what each tool-box button and view command starts. The command
// libraries fill it at start-up (the drawing and editing commands, the stitch tools, the lettering
// tools, the editors), so that the view and the frames know only the command base (cmd.h) and ask
// here for what an id does.
//
// An id is either a command the view installs as its current command (CZuvoView::InstallCommand:
// refused while outlines are hidden when the tool needs them) or a launcher, which does the tool's
// work its own way on the view it is given (null for the frame's tools when no design window is
// active). Registering an id again replaces its entry. Module-wide state; UI thread only.
#pragma once

#include <windows.h>

class CCmd;
class CZuvoView;

// Makes a command for the view (the view's current command afterwards).
typedef CCmd* (*CommandMaker)(CZuvoView* view);
// Carries out the tool `id` on the view.
typedef void (*ToolLauncher)(CZuvoView* view, UINT id);

// The tool installs the command made by `make` (null: nothing is installed, only the refusal while
// outlines are hidden applies).
void cmdRegisterTool(UINT id, CommandMaker make, BOOL needsOutlines);
// The tool runs `launch`.
void cmdRegisterLauncher(UINT id, ToolLauncher launch);
// Runs the id's entry on the view: TRUE when one is registered (a command tool also needs a view).
BOOL cmdRunTool(CZuvoView* view, UINT id);

// A row of a library's table of tools that install their command: the id, whether the tool needs
// outlines shown, the maker (cmdRegisterTool).
struct CmdToolRow {
    UINT id;
    BOOL needsOutlines;
    CommandMaker make;
};

// A command of class T made for the view with its plain constructor.
template <class T> CCmd* makeCommand(CZuvoView* view)
{
    return new T(view);
}
