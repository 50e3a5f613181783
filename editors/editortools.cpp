// The editors' tools as the tool registry starts them; none needs a design view.
#include "editors/editortools.h"

#include "Zuvo/docview/cmdregistry.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "editors/library/designbrowserdlg.h"
#include "editors/library/emblemlibdlg.h"
#include "editors/library/motiflibdlg.h"
#include "editors/pattern/pattool.h"

namespace
{
// The parameters are unnamed because the tool needs neither; they stay so that the function
// matches the launcher type the registry stores.
void openPatternTool(CZuvoView*, UINT)
{
    patToolOpen();
}

void openMotifTool(CZuvoView*, UINT)
{
    motifToolOpen();
}

void openEmblemLibrary(CZuvoView*, UINT)
{
    emblemLibraryOpen();
}

// The browser's entries take the main frame's window.
void openDesignBrowser(CZuvoView*, UINT id)
{
    // AfxGetMainWnd returns null while there is no main window, so the handle is read only after a
    // check and the command otherwise gets null.
    CWnd* main = AfxGetMainWnd();
    (id == ID_BROWSER_ENTRY_FIRST ? browserCommand2501 : browserCommand2502)(main != NULL ? main->m_hWnd
                                                                                          : NULL);
}
} // namespace

// Two ids may share one launcher. Only openDesignBrowser looks at the id: the first entry runs
// browserCommand2501 and any other id runs browserCommand2502.
void editorsRegisterTools()
{
    cmdRegisterLauncher(ID_TOOL_PATTERN, openPatternTool);
    cmdRegisterLauncher(ID_PATTERN_LIBRARY, openPatternTool);
    cmdRegisterLauncher(ID_TOOL_MOTIF, openMotifTool);
    cmdRegisterLauncher(ID_MOTIF_LIBRARY, openMotifTool);
    cmdRegisterLauncher(ID_EMBLEM_LIBRARY, openEmblemLibrary);
    cmdRegisterLauncher(ID_BROWSER_ENTRY_FIRST, openDesignBrowser);
    cmdRegisterLauncher(ID_BROWSER_ENTRY_LAST, openDesignBrowser);
}
