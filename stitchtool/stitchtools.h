// The stitch tools of the design view in the tool registry (Zuvo/cmdregistry.h): the stitch tool
// box, the stitch-editing tool box, the stitch tools bar and the basic tool box's stitch point
// tools. The application registers them at start-up.
#pragma once

void stitchRegisterTools();
