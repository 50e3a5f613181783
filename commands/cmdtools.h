// The drawing and editing commands of the design view in the tool registry (Zuvo/docview/cmdregistry.h):
// the basic tool box (selection, shapes, polylines and curves, measure), the outline editing
// tools, the layer control, paste, the selection options, mirroring, colour reduction and image
// edge tracing. The application registers them at start-up.
#pragma once

void commandsRegisterTools();
