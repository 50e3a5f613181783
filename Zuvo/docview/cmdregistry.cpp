// The design view's tool registry.
#include "Zuvo/docview/cmdregistry.h"

#include "Zuvo/docview/zuvoview.h"

#include <map>

namespace
{
struct ToolEntry {
    CommandMaker make;
    BOOL needsOutlines;
    ToolLauncher launch;
};

// The map is a function-local static, constructed at the first call, so a registration made while
// other globals are still being initialised finds it ready.
std::map<UINT, ToolEntry>& tools()
{
    static std::map<UINT, ToolEntry> entries;
    return entries;
}
} // namespace

void cmdRegisterTool(UINT id, CommandMaker make, BOOL needsOutlines)
{
    tools()[id] = ToolEntry{make, needsOutlines, NULL};
}

void cmdRegisterLauncher(UINT id, ToolLauncher launch)
{
    tools()[id] = ToolEntry{NULL, FALSE, launch};
}

BOOL cmdRunTool(CZuvoView* view, UINT id)
{
    auto found = tools().find(id);
    if (found == tools().end())
        return FALSE;
    const ToolEntry& entry = found->second;
    // A launcher is tried first and runs even with a null view. A command tool without a view
    // installs nothing, yet the id still counts as found.
    if (entry.launch != NULL)
        entry.launch(view, id);
    else if (view != NULL)
        view->InstallCommand(entry.make, entry.needsOutlines);
    return TRUE;
}
