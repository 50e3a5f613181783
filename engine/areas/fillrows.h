// Rows of one piece of the fill engine. A piece is a polygon of the row frame (y down, rows are
// lines of constant y) that every row crosses in one span, implicitly closed, oriented so that its
// shoelace sum is positive: from the top along the right side to the bottom and back up the left
// side. Rows lie on the multiples of the row spacing, shared by every piece of a scan.
//
// The row routine of the loaded fill style lays the rows of a piece into the caller's buffer: the
// staggered rows of the plain fill, table rows (styles 4 and 9), pattern rows (3), randomly trimmed
// rows (5), zigzag lines (2 and 7), ragged zigzag (6), the grid walk's rows (8) and merge rows
// (11). During a scan every writer checks the room left in the scan's output and stops with the
// error 1009 when it is full; called outside a scan the caller sizes the buffer.
//
// Side codes of a piece's entry and exit: 1 the left end of a row, -1 the right end, 0 either.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct PieceRowInfo {
    int32_t bottomLeft, bottomRight; // leftmost and rightmost vertex of the lowest plateau
    int32_t topLeft, topRight;       // the same for the highest plateau
    float lastRowY, lastLeftX, lastRightX;
    float firstRowY, firstLeftX, firstRightX;
    int32_t rowCount;
};

void fillPieceInfo(int32_t count, const PointF* piece, PieceRowInfo* info);
// Lays the rows of a piece with the loaded style; downward 1 runs from the top row to the bottom
// one. Returns the number of points written (0 when nothing to sew) or a negative error code.
int32_t fillPieceRows(int32_t count, const PointF* piece, int32_t downward, int32_t bottomSide,
                      int32_t topSide, PointF* out);

// The row routines (the one of the loaded style is called by fillPieceRows).
int32_t fillStaggeredRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                          int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillTableRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                      int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillPatternRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                        int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillTrimmedRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                        int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillZigzagRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                       int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillRaggedZigzagRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                             int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillMergeRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                      int32_t downward, PointF* out, const PieceRowInfo* info);
int32_t fillGridRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                     int32_t downward, PointF* out, const PieceRowInfo* info);

// First stitch-grid candidate (in (-L, 0]) of the row at height y.
float fillStitchGrid(float y);
// The same for table row i of styles 4 and 9 (in [-L, 0)).
float fillStitchGridTable(int32_t i);
// Needle points of one row from a to b on the staggered grid (a written, b only with exact row ends).
int32_t fillRowStitches(const PointF* a, const PointF* b, PointF* out);
// The same with the candidates of the loaded pattern row at a's height (none for an unusable
// pattern: the row then counts no point).
int32_t fillRowStitchesPattern(const PointF* a, const PointF* b, PointF* out);
// trunc(d / length) points evenly spaced strictly between from and to; none for a length that is
// not finite or not above 0.01.
int32_t fillStraightRun(const PointF* from, const PointF* to, float length, PointF* out);
// Replaces a connection path that leaves the piece by a path along the piece outline resampled at
// length; the extra point (when given) is appended first. Returns the path's new count.
int32_t fillKeepInside(const PointF* extra, float length, float tolerance, PointF* path, int32_t pathCount,
                       int32_t pieceCount, const PointF* piece);
// Zigzag splitters: write a and the stitch points strictly between a and b.
int32_t fillSplitEven(const PointF* a, const PointF* b, PointF* out);
int32_t fillSplitRandom(const PointF* a, const PointF* b, PointF* out);
// A random phase in [table entry, table entry + 2.5].
float fillRandomPhase();
