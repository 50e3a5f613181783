// The pictures of the design-file browser: each file tile's small picture and each folder tile's
// icon, made on demand and kept in the tile, and the large preview of the current tile drawn to
// fill the browser's preview pane (control 1596).
//
// State (program-wide, one browser at a time): the loaded preview design of the current tile (a
// design data record with its object lists for a native design file, an engine design record for
// any other file), and the preview pane's last fitted size and first-paint flag. Sizes read from
// files are used only when finite and above 0: otherwise no picture is made (the tile counts as
// unreadable) and no preview is drawn.
#pragma once

#include "editors/library/browserentry.h"

class CDudList;
struct DesignData;

// Makes the entry's folder icon (folders) or tile picture (files). 1 on success; 0 for an unknown
// kind or when no picture could be made.
int browserLoadEntryPicture(DesignBrowserEntry* entry);
// Reads a native (kind 0), older (1) or reader (2) file's information into the entry and returns
// its picture source (the caller's): the thumbnail, else a white bitmap with the design's
// proportions. Null, the entry unchanged, when the file cannot be read or its size is unusable.
HBITMAP browserReadDesignInfo(const char* path, int kind, DesignBrowserEntry* entry);
// The tile picture of a source: a button-face bitmap of the image rectangle's size with the
// source stretched into the part that keeps its proportions, framed sunken. Null when the source
// or the bitmap cannot be had.
HBITMAP browserMakeTilePicture(HBITMAP source, const RECT& imageRect);
// Rebuilds *preview for the tile in the pane (the old bitmap deleted): with reload the tile's design
// is read again. A folder, unreadable or missing tile frees the loaded design and leaves no preview.
void browserRenderPreview(const DesignBrowserEntry* tile, int reload, HWND pane, HBITMAP* preview);
// Draws a native design (elements, then stitches without the jumps) into the DC's bitmap of
// width x height. 1; 0 without a design or with an unusable size.
int browserDrawDesign(HDC dc, int width, int height, DesignData* design, CDudList* elements,
                      CDudList* stitches);
// Whether a native design is loaded for the preview.
bool browserHasNativePreview();
// Frees the loaded preview design.
void browserFreePreviewDesign();
// The preview pane's window procedure: paints the preview fitted and framed, rebuilds it when a
// resize changes the fitted size. It reaches the browser through the browser's pointer.
LRESULT CALLBACK browserPreviewProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
// The preview pane's remembered size (the fitted size of the preview last shown).
SIZE browserPreviewShownSize();
