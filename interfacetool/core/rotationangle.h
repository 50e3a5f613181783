// The rotation angle the user types, brought into the range the rotation takes.
#pragma once

// `degrees` with 360 added while it is below -360 and 360 taken away while it is above 360: 999
// gives 279, 720 gives 360, -99 stays -99.
int angleWrap(int degrees);
