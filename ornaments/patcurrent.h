// The program's current fill pattern: the pattern that new and edited pattern-fill stitch objects
// take, handed out as cleaned copies; the check that a pattern's needle lines can be sewn; the
// archive form of a pattern file.
#pragma once

struct PatternRecord;
class CFile;
class CFillPattern;

// 1 when every needle line holds needles (more than its two end points) whose x values increase,
// lie within 0..the record's width and, after the first needle, are at least 0.5 engine units
// (0.05 mm) apart; else 0. *row (optional) gets the line being checked, or -1 without lines.
int patValidateNeedleLines(const PatternRecord* lines, int* row = nullptr);

// A new cleaned copy of the pattern (the caller's): needles left of 0.005, beyond width - 0.5 or
// closer than 0.5 to the needle before them (as the source has it) are dropped. Null when the
// result has a line without needles or there are no lines; the reason text says why.
CFillPattern* patMakeAppliedCopy(const CFillPattern* source);
// Makes a cleaned copy of the pattern the current one (1); 0, current pattern unchanged, when no
// copy can be made. The pattern stays the caller's.
int patApplyFillPattern(const CFillPattern* pattern);
// Why the last copy was refused: "No pattern or Invalid pattern" or "Line %d has no needles";
// empty before any.
const char* patGetReasonText();

// The current pattern (owned here; null: none), taking one over, and freeing it.
CFillPattern* patGetCurrentFillPattern();
void patSetCurrentFillPattern(CFillPattern* pattern);
void patFreeCurrentFillPattern();

// A pattern read from the class library's archive form in the file; null when the archive is
// malformed or truncated, or holds objects that the pattern does not own. Every element class that may occur
// must be registered.
CFillPattern* patReadArchive(CFile* file);
