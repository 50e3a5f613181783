// Readers of two foreign pattern files: the ".PTN" row-pattern file (versions 10 and 20), which
// becomes a BlockPattern, and the ".SPA" stitch-pattern file (version 10), which becomes one stitch
// Path. Each reader checks the extension (any letter case), reads the whole file into memory and
// parses it there; the result is new and belongs to the caller (blockPatternFree, pathFree).
//
// Nothing from the file is trusted: counts, indices and offsets must lie within the file and the
// tables it holds, and the pattern's 16-bit counts and start indices must hold their values.
// Every failure gives null with nothing left allocated; no state is kept.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlockPattern;
struct Path;

// The ".PTN" file at the path; null for another extension, an unreadable or malformed file.
BlockPattern* ptnRead(const char* path);
// The same from the file's bytes.
BlockPattern* ptnParse(const uint8_t* data, size_t size);

// The ".SPA" file at the path; null for another extension, an unreadable or malformed file, or a
// file without points.
Path* spaRead(const char* path);
Path* spaParse(const uint8_t* data, size_t size);
