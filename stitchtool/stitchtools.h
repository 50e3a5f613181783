// The stitch tools of the design view in the tool registry (Zuvo/docview/cmdregistry.h): the stitch tool
// box, the stitch-editing tool box, the stitch tools bar, the basic tool box's stitch point tools
// and the main tool box's stitch browser. The application registers them at start-up.
#pragma once

void stitchRegisterTools();
