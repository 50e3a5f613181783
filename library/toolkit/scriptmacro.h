// Script macros and expressions: the "#define" lines of macro sources (the global macros of the
// toolkit resource library and the include files a script names), the evaluator of every numeric
// value of a script, the rules that split a text into lines, and the error box through which the
// macro scanner and the parser report.
//
// Module state (one thread): the error context (an uppercased copy of the label shown in messages
// and the line counter), the global macro table (looked up before a script's own), the string
// source and the error box callback.
//
// Texts end at their length, at a NUL or at a byte 0x1A. A line ends at CR or LF, and one CR or LF
// right after it belongs to the same break (CR LF, LF CR, CR CR and LF LF are one break each).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct Script;
struct ScriptMacro;
struct RecArray;

// ---- Lines ----

struct ScriptLines {
    const char* text;
    size_t end; // where the text ends (length, NUL or 0x1A)
    size_t pos;
};
// Starts reading lines of the text.
void scriptLinesBegin(ScriptLines* lines, const char* text, size_t length);
// The next line (start and length, without its break); 0 at the end of the text.
int scriptNextLine(ScriptLines* lines, const char** line, size_t* length);

// ---- Expressions ----

// The value of an expression, truncated towards zero: 0, or 2 when the text is no valid expression
// (also non-finite values, values outside the int range and a remainder by 0).
int scriptEvalInt(int* value, const char* text);

// ---- Errors ----

// Shows the caption and text of an error; the program's box is a task-modal warning message box.
typedef void (*ScriptErrorBoxFn)(const char* caption, const char* text);
// Sets the error box (null: errors are not shown); returns the previous one.
ScriptErrorBoxFn scriptSetErrorBox(ScriptErrorBoxFn box);

struct ScriptErrorContext {
    char* label; // owned, uppercased
    int line;
};
// Makes an uppercased copy of the label the error label and the line counter 0, keeping the
// previous context in *saved. 0, or 1 when memory fails (the context is then unchanged).
int scriptErrorEnter(const char* label, ScriptErrorContext* saved);
// Frees the current label and puts the saved context back.
void scriptErrorLeave(ScriptErrorContext* saved);
// The line counter of the error context (1 for the first line of the text being read).
int* scriptErrorLine();
// Shows "Script Parser Error" with "%s (line %d): " (label, line) and the message, cut at 255
// characters; returns the code.
int scriptError(int code, const char* format, ...);
// scriptError(900, "not enough memory (%x)", subCode); returns 900.
int scriptNoMemory(int subCode);

// ---- Macros ----

// Maps a string macro's text to the id of a string-table entry of the instance (0: keep the text).
typedef unsigned (*ScriptStringIdFn)(const char* text);
// Reads the string-table entry into the buffer; its length, 0 when there is none.
typedef int (*ScriptStringLoadFn)(void* instance, unsigned id, char* buffer, int size);
// Sets the string source (null function: none). Nothing in the program sets one.
void scriptSetStringSource(void* instance, ScriptStringIdFn function);
// How string-table entries are read (the Win32 side installs LoadStringA).
void scriptSetStringLoader(ScriptStringLoadFn loader);

// Adds the macros of the "#define" lines of a text to the table: comments are blanked first (also
// inside quotes), a line with a name and no value defines nothing, a value that is a valid expression
// (and not quoted) is a number, anything else a string with its escapes decoded. A name defined twice
// keeps both entries. 0, 203 "Empty #define", or 900 (sub-codes 204, 205, 206); the first error
// stops the reading, and the macros before it stay. Errors are reported with the current context.
int scriptDefinesInto(RecArray** table, const char* text, size_t length);
// The macros of an include file into the script's own table (its arrays refreshed). 0 or the error.
int scriptScanDefines(Script* script, const char* text, size_t length);
// The global macros of a text read under the label: 0, -1 when the text is empty or the table cannot
// be made, or the error code of the first bad line.
int scriptLoadDefinesText(const char* text, size_t length, const char* label);
// Frees every global macro and the table. 0.
int scriptFreeGlobalDefines();
// The global table (null before the first load).
RecArray* scriptGlobalDefines();

// The text of a global string macro, or null.
const char* scriptGlobalString(const char* name);
// Looks the name up among the string (numeric) macros of the global table, then of the table given:
// 0 with the text (value) and the macro's index in the table where it was found, 1 when absent.
int scriptStringMacro(const char** text, int* index, const ScriptMacro* table, int count, const char* name);
int scriptNumberMacro(int* value, int* index, const ScriptMacro* table, int count, const char* name);

// Frees the texts a macro owns.
void scriptMacroClear(ScriptMacro* macro);
