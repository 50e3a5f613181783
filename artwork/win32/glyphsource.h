// Glyph outlines of characters as artwork, from either glyph source: a device context with a
// TrueType font selected (the platform's glyph outline service) or an open font file of the
// TrueType file reader (artwork/ttfreader.h). Both deliver the same native outline buffer, which
// the builders of artwork/glyphbuild.h turn into one ArtObject per character; the text runs place
// the characters of a single-byte or double-byte text in one ArtGroup.
//
// The source is one handle value: GetObjectType telling OBJ_DC means a device context, anything
// else is taken as a TtfFont record. Callers select the font into the device context and set the
// text mapping mode (fontstate.h does); nothing here changes the device context. Coordinates are
// the source's logical units, x to the right and y downwards.
//
// Results are new records owned by the caller (artObjectFree, artGroupFree); null when memory is
// short or the character has no outline.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

// A new object for the character code (16 bits) at the pen, or null for a character without
// outline (a blank such as the space) or on failure. The advance (A + B + C) and the line height
// (text height + external leading) are written first, so they are valid also without outline.
ArtObject* glyphOutlineToArtwork(void* source, uint32_t code, int32_t penX, int32_t penY, uint8_t colour,
                                 int32_t* advance, int32_t* lineHeight);
// The same without outputs; a code of 256 or more has its two low bytes exchanged first (a
// big-endian double-byte code becomes the platform's form).
ArtObject* glyphOutlineForCode(void* source, uint32_t code, int32_t penX, int32_t penY, uint8_t colour);

// A new group (possibly empty) of one object per character of the zero-terminated text, every byte
// one character; null when the group cannot be made. Carriage return moves the pen back to start x,
// line feed down by the largest line height met so far; a character with an outline moves it by its
// advance plus the extra spacing, one without by its advance alone.
ArtGroup* textToArtwork(void* source, const char* text, int32_t startX, int32_t startY, int32_t extraSpacing,
                        uint8_t colour);
// The same, but a lead byte of the code page (IsDBCSLeadByte) forms one character with the byte
// after it, coded lead x 256 + trail; a lead byte just before the terminating zero stands alone.
ArtGroup* textToArtworkDbcs(void* source, const char* text, int32_t startX, int32_t startY,
                            int32_t extraSpacing, uint8_t colour);
