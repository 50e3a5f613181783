// The editors and library dialogs as the main frame's tools in the tool registry
// (Zuvo/docview/cmdregistry.h): the pattern tool (ID_TOOL_PATTERN, 2506) and the motif tool (ID_TOOL_MOTIF,
// 2507), the Emblem Library (2503) and the design-file browser's two entries (2501, 2502). The application
// registers them at start-up.
#pragma once

void editorsRegisterTools();
