// The lettering tools of the design view in the tool registry (Zuvo/docview/cmdregistry.h): the shapes of
// a lettering, typing in TrueType faces and in embroidery fonts, the emblem, the lettering tool of
// the basic tools, and the font change that the selected-lettering font bar asks for (message
// 1274). The application registers them at start-up.
#pragma once

void letteringRegisterTools();
