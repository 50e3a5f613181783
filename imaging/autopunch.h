// The drivers of automatic punching: they scan the punch context's working copy of the design's
// background picture (punchcontext.h) and hand every pixel that starts an unpunched region to the
// region punching (punchregion.h). imageAutoPunchAll punches every region of the colours of a list,
// colour by colour, in one of four scan orders, with a cancellable progress display;
// imageAutoPunchOneColor punches every region of the colour under one pixel; imageAutoPunchRegion
// the one region under a pixel. After a whole scan, enclosing objects are moved behind the objects
// they enclose in the sewing order (imageAutoPunchReorder).
//
// A cancelled scan closes the context and opens it again from the design, so the working copy comes
// back without done marks; objects already added stay in the design for the caller to discard.
//
// The progress display belongs to the caller (a window in the program, a script in the tests): the
// drivers reach it through a PunchProgress record with its texts. Faults inside the region punching
// are not caught here: they are bugs.
//
// State: the option word, a module-wide int holding the first option switch of the call in progress
// for the parameter callback; with the punch context, one run at a time.
#pragma once

#include <cstdint>

struct DesignRecord;
struct EngRect;
struct ItemList;
struct StitchParams;

// The caller's progress display. open returns 0 when no display could be opened (the run is then
// cancelled at its first step); step returns non-zero to cancel. Any function may be null.
struct PunchProgress {
    void* user;
    int32_t (*open)(void* user, const char* caption, int32_t range);
    void (*setText)(void* user, const char* text);
    int32_t (*step)(void* user, int32_t position);
    void (*close)(void* user);
    const char* caption;      // the display's caption
    const char* colourFormat; // the per-colour text: "%d" stands for the colour number (index + 1)
};

// Punches every region of the count colours of list (count < 1: every punchable colour in one pass;
// list still needs one entry) in scan order 0..3 (0 rows top down, 1 columns left to right, 2 rows
// bottom up, 3 columns right to left; reverse flips the inner direction). background (0..253)
// overrides the context's; remap (256 entries, optional) maps the working copy first. firstOption
// sends area regions through the one-touch conversion and switches off the objects' resampling;
// secondOption gives area objects the angle of their outline. progress may be null (no display, no
// cancel). 0 done; -1 refused or cancelled.
int32_t imageAutoPunchAll(DesignRecord* design, int32_t order, int32_t reverse, int32_t background,
                          int32_t count, const int32_t* list, const uint8_t* remap, int32_t firstOption,
                          int32_t secondOption, const PunchProgress* progress);
// Punches every unpunched region of the colour of pixel (column, row). 0 done; -1 refused (pixel
// outside, of value 32 or more, the background or done) or cancelled.
int32_t imageAutoPunchOneColor(DesignRecord* design, int32_t column, int32_t row, int32_t order,
                               int32_t reverse, int32_t background, const uint8_t* remap, int32_t firstOption,
                               int32_t secondOption, const PunchProgress* progress);
// Punches the region of pixel (column, row). 0 when it was punched, -1 otherwise.
int32_t imageAutoPunchRegion(DesignRecord* design, int32_t column, int32_t row, int32_t background,
                             const uint8_t* remap, int32_t firstOption, int32_t secondOption);
// Moves each fill object with two outlines, and each line object with one closed outline, behind the
// last later object whose box lies inside its own. 1 when an object moved (rect, optional, receives
// the union of the moved objects' boxes), 0 otherwise or when a list operation fails.
int32_t imageAutoPunchReorder(ItemList* objects, int32_t start, EngRect* rect);
// 1 when the table maps some value to another.
int32_t imageRemapIsActive(const uint8_t* table);
// With marker, every working pixel other than *marker takes the source's value; without, the whole
// source is copied. Nothing for a non-positive size or null blocks.
void imageRestoreUnpunched(uint8_t* work, const uint8_t* source, int32_t width, int32_t height,
                           const uint8_t* marker);
// The region punching's colour callback: does nothing; 0.
int32_t imageAutoPunchOnThread(DesignRecord* design, int32_t colour);
// The region punching's parameter callback: with the option word set, the object is not resampled. 1.
int32_t imageAutoPunchOnParams(StitchParams* params, DesignRecord* design);
