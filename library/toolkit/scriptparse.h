// The UI script parser: turns a script text into a Script record (library/toolkit/scriptrec.h) with
// its palettes, images, image libraries, macros and menu templates. The language: one keyword a line
// (RESOLUTION, PALETTE, SIZE, ENTRY, INCLUDE, PATH, BITMAP, GRAPHICS, MENU, WINDOW, ROW, COLUMN,
// ITEM, TYPE, STYLE, POSITION, PLANES, COLORS, END), ";" starting a comment; numbers are expressions
// (library/toolkit/scriptmacro.h) and may name macros.
//
// The first error ends a parse: it is reported through the error box (scriptmacro.h) as
// "%s (line %d): " with the script's name and the line, then the message, and the half-built script
// is freed.
//
// Module state (one parse at a time): the error context, the script folder of the last script read
// from disk, the library context (the container from which scripts, includes and PATH libraries
// come, or null) and, during a parse, the PATH folder and the current image library.
#pragma once

#include <cstddef>

struct Script;
struct ScriptImage;
struct LibReader;

// Sets the library context (the first argument is not used) and clears the current image library. 0.
int scriptSetLibrary(void* unused, LibReader* library);
// Reads and parses a script file; its drive and folder become the script folder first. 1 when the
// file cannot be read, else scriptParse's result.
int scriptLoadFile(const char* path, Script** out);
// 0 with a new Script in *out; 2 when the Script cannot be made; 3 when the text has an error
// (reported; *out null). 0 without doing anything for a null argument.
int scriptParse(const char* text, size_t length, const char* name, Script** out);
// Frees the remembered script folder.
void scriptForgetFolder();
// 0 with the 1-based number of the image of that name (any case), marked used; 1 when absent.
int scriptFindImage(int* number, ScriptImage* images, int count, const char* name);
// The number of the image of that name (marked used), or 0.
int scriptMarkImage(Script* script, const char* name);
