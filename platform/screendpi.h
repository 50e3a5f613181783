// The screen's resolution for true-size display, in pixels per inch along each axis: the value
// the design options settle on when they load and when their dialog commits (designoptions.h),
// 96 and 96 before that. Kept apart from the options, with no Win32 call, so that the portable
// file records can give an image of unknown resolution the screen's.
//
// Two process-wide values; one thread.
#pragma once

// The resolutions (both pointers optional).
void optGetScreenDpi(float* x, float* y);
// Set by the design options only.
void optSetScreenDpi(float x, float y);
