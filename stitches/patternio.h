// Reading and writing a fill pattern as a pattern file (the bytes and the file are
// files/patternfile.h): the pattern record comes from and goes to the stitch-object records.
//
// The header's width, height and spacing count over the record's; a header size that is not a
// finite number of at least 0.01 mm keeps the record's, so a damaged file never gives a pattern
// whose rows do not advance. The record is read with the element data block's current version,
// whatever block was parsed before, and the read context is given back as it was.
//
// Patterns given out are the caller's (delete). No state.
#pragma once

class CFillPattern;

// Writes the pattern as the whole file at `path`, replacing it only when complete. 1 when the
// whole file was written, 0 on any failure.
int patternWriteFile(CFillPattern* pattern, const char* path);

// A new pattern from the file at `path`, or null on any failure.
CFillPattern* patternReadFile(const char* path);
