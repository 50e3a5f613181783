// The command tables of the tool bars and their look-ups.
#include "interfacetool/core/tbartables.h"

#include "Zuvo/res/toolids.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/effects.h"

#include <cstring>

namespace
{

// The length is deduced from the array's type, so a pointer does not compile here, and the result
// is a constant that the static_asserts below can test.
template <class T, int N> constexpr int countOf(const T (&)[N])
{
    return N;
}

// Stitch options: command id / button number / bitmap id.
const TBarImageRow kStitchOptionImages[] = {
    {ID_OPTION_STITCH_LENGTH_ON, 0, IDB_STITCH_LENGTH_ON},
    {ID_OPTION_STITCH_LENGTH_OFF, 1, IDB_STITCH_LENGTH_OFF},
    {ID_OPTION_TIE_OFF_AT_TRIM, 2, IDB_TIE_OFF_AT_TRIM},
    {ID_OPTION_TIE_OFF_ALWAYS, 3, IDB_TIE_OFF_ALWAYS},
    {ID_OPTION_TIE_OFF_NONE, 4, IDB_TIE_OFF_NONE},
    {ID_OPTION_SHORT_STITCHES_OFF, 5, IDB_SHORT_STITCHES_OFF},
    {ID_OPTION_SHORT_STITCHES_ON, 6, IDB_SHORT_STITCHES_ON},
    {ID_OPTION_BLEED_LEFT, 7, IDB_BLEED_LEFT},
    {ID_OPTION_BLEED_MIDDLE, 8, IDB_BLEED_MIDDLE},
    {ID_OPTION_BLEED_RIGHT, 9, IDB_BLEED_RIGHT},
    {ID_OPTION_COLUMN_SHORT_STITCHES_OFF, 10, IDB_COLUMN_SHORT_STITCHES_OFF},
    {ID_OPTION_COLUMN_SHORT_STITCHES_ON, 11, IDB_COLUMN_SHORT_STITCHES_ON},
    {ID_OPTION_MOTIF_ROWS, 12, IDB_MOTIF_ROWS},
    {ID_OPTION_MOTIF_BRICKS, 13, IDB_MOTIF_BRICKS},
    {ID_OPTION_MOTIF_DIAGONAL, 14, IDB_MOTIF_DIAGONAL},
    {ID_OPTION_RADIAL_PLAIN, 15, IDB_RADIAL_PLAIN},
    {ID_OPTION_RADIAL_MARKED, 16, IDB_RADIAL_MARKED},
    {ID_OPTION_RADIAL_RESAMPLE_OFF, 17, IDB_RADIAL_RESAMPLE_OFF},
    {ID_OPTION_RADIAL_RESAMPLE_ON, 18, IDB_RADIAL_RESAMPLE_ON},
    {ID_OPTION_SPACING_CLAMP_ON, 19, IDB_SPACING_CLAMP_ON},
    {ID_OPTION_SPACING_CLAMP_OFF, 20, IDB_SPACING_CLAMP_OFF},
    {ID_OPTION_LETTERING_CLAMP_ON, 21, IDB_SPACING_CLAMP_ON},
    {ID_OPTION_LETTERING_CLAMP_OFF, 22, IDB_SPACING_CLAMP_OFF},
    {ID_OPTION_RADIAL_HOLD_OFF, 23, IDB_RADIAL_HOLD_OFF},
    {ID_OPTION_RADIAL_HOLD_ON, 24, IDB_RADIAL_HOLD_ON},
    {ID_OPTION_TWO_LINES_PLAIN, 25, IDB_TWO_LINES_PLAIN},
    {ID_OPTION_TWO_LINES_MARKED, 26, IDB_TWO_LINES_MARKED},
    {ID_OPTION_TWO_LINES_FIXED, 27, IDB_TWO_LINES_FIXED},
    {ID_OPTION_TWO_LINES_FREE, 28, IDB_TWO_LINES_FREE},
    {ID_OPTION_RADIAL_OPTION_OFF, 29, IDB_RADIAL_OPTION_OFF},
    {ID_OPTION_RADIAL_OPTION_ON, 30, IDB_RADIAL_OPTION_ON},
    {ID_OPTION_LINE_CORNERS_KEPT, 31, IDB_LINE_CORNERS_KEPT},
    {ID_OPTION_LINE_CORNERS_FREE, 32, IDB_LINE_CORNERS_FREE},
    {ID_OPTION_ETYPE_PRONGS_UP, 33, IDB_ETYPE_PRONGS_UP},
    {ID_OPTION_ETYPE_PRONGS_DOWN, 34, IDB_ETYPE_PRONGS_DOWN},
    {ID_OPTION_EVEN_SPACING_ON, 35, IDB_EVEN_SPACING_ON},
    {ID_OPTION_EVEN_SPACING_OFF, 36, IDB_EVEN_SPACING_OFF},
    {ID_OPTION_LETTERS_JOINED, 37, IDB_LETTERS_JOINED},
    {ID_OPTION_LETTERS_TRIMMED, 38, IDB_LETTERS_TRIMMED},
    {ID_OPTION_GUIDE_CURVE_FIVE, 39, IDB_GUIDE_CURVE_FIVE},
    {ID_OPTION_GUIDE_CURVE_THREE, 40, IDB_GUIDE_CURVE_THREE},
    {ID_OPTION_GUIDE_LINE_FIVE, 41, IDB_GUIDE_LINE_FIVE},
    {ID_OPTION_GUIDE_LINE_THREE, 42, IDB_GUIDE_LINE_THREE},
    {ID_OPTION_ALIGN_LEFT, 43, IDB_ALIGN_LEFT},
    {ID_OPTION_ALIGN_CENTRE, 44, IDB_ALIGN_CENTRE},
    {ID_OPTION_ALIGN_RIGHT, 45, IDB_ALIGN_RIGHT},
    {ID_OPTION_ALIGN_FULL, 46, IDB_ALIGN_FULL},
    {ID_OPTION_LETTERING_CHOICE_4, 47, IDB_LETTERING_CHOICE_4},
    {ID_OPTION_LETTERING_CHOICE_1, 48, IDB_LETTERING_CHOICE_1},
    {ID_OPTION_LETTERING_CHOICE_2, 49, IDB_LETTERING_CHOICE_2},
    {ID_OPTION_LETTERING_CHOICE_3, 50, IDB_LETTERING_CHOICE_3},
    {ID_OPTION_STAND_THIS_SIDE, 52, IDB_STAND_THIS_SIDE},
    {ID_OPTION_HANG_THIS_SIDE, 54, IDB_HANG_THIS_SIDE},
    {ID_OPTION_HANG_OTHER_SIDE, 51, IDB_HANG_OTHER_SIDE},
    {ID_OPTION_STAND_OTHER_SIDE, 53, IDB_STAND_OTHER_SIDE},
    {ID_OPTION_BETWEEN_STAND_THIS_SIDE, 55, IDB_BETWEEN_STAND_THIS_SIDE},
    {ID_OPTION_BETWEEN_HANG_OTHER_SIDE, 56, IDB_BETWEEN_HANG_OTHER_SIDE},
    {ID_OPTION_KERNING_ON, 57, IDB_KERNING_ON},
    {ID_OPTION_KERNING_OFF, 58, IDB_KERNING_OFF},
    {ID_OPTION_PATTERN_SINGLE, 59, IDB_PATTERN_SINGLE},
    {ID_OPTION_PATTERN_SEVERAL, 60, IDB_PATTERN_SEVERAL},
    {ID_OPTION_CONTOUR_MODE_1, 61, IDB_CONTOUR_MODE_1},
    {ID_OPTION_CONTOUR_MODE_2, 62, IDB_CONTOUR_MODE_2},
    {ID_OPTION_CONTOUR_MODE_3, 63, IDB_CONTOUR_MODE_3},
    {ID_OPTION_CONTOUR_MODE_4, 64, IDB_CONTOUR_MODE_4},
    {ID_OPTION_CONTOUR_MODE_5, 65, IDB_CONTOUR_MODE_5},
    {ID_OPTION_CONTOUR_MODE_6, 66, IDB_CONTOUR_MODE_6},
    {ID_OPTION_CONTOUR_MODE_7, 67, IDB_CONTOUR_MODE_7},
    {ID_OPTION_CONTOUR_MODE_8, 68, IDB_CONTOUR_MODE_8},
    {ID_OPTION_CONTOUR_SAME_WAY, 69, IDB_CONTOUR_SAME_WAY},
    {ID_OPTION_CONTOUR_ALTERNATING, 70, IDB_CONTOUR_ALTERNATING},
    {ID_OPTION_GRADIENT_RIGHT, 71, IDB_GRADIENT_RIGHT},
    {ID_OPTION_GRADIENT_DOWN, 72, IDB_GRADIENT_DOWN},
    {ID_OPTION_GRADIENT_LEFT, 73, IDB_GRADIENT_LEFT},
    {ID_OPTION_GRADIENT_UP, 74, IDB_GRADIENT_UP},
};
// Button numbers 0 to 74 each occur once, though not quite in row order: the four side commands
// run 52, 54, 51, 53. The lettering clamp pair has commands and buttons of its own but borrows the
// bitmaps of the spacing clamp pair. A new option needs a row here, one in kStitchOptionGroups and
// an entry in kStateCommandIds, and the three row counts must be raised with them.
static_assert(countOf(kStitchOptionImages) == 75, "75 stitch option rows");

// General options.
const TBarImageRow kOptionImages[] = {
    {ID_OPTION_STITCH_LENGTH_ON, 0, IDB_STITCH_LENGTH_ON},
    {ID_OPTION_STITCH_LENGTH_OFF, 1, IDB_STITCH_LENGTH_OFF},
    {ID_OPTION_TIE_OFF_AT_TRIM, 2, IDB_TIE_OFF_AT_TRIM},
    {ID_OPTION_TIE_OFF_ALWAYS, 3, IDB_TIE_OFF_ALWAYS},
    {ID_OPTION_TIE_OFF_NONE, 4, IDB_TIE_OFF_NONE},
    {ID_OPTION_STATE_ON, 176, IDB_OPTION_STATE_ON},
    {ID_OPTION_STATE_OFF, 177, IDB_OPTION_STATE_OFF},
    {ID_OPTION_TWO_LINES_FIXED, 27, IDB_TWO_LINES_FIXED},
    {ID_OPTION_TWO_LINES_FREE, 28, IDB_TWO_LINES_FREE},
    {ID_ZOOMBAR_PERCENT, 178, IDB_ZOOMBAR_PERCENT},
    {ID_ZOOMBAR_ACTUAL_SIZE, 179, IDB_ZOOMBAR_ACTUAL_SIZE},
    {ID_ZOOMBAR_PRESET, 180, IDB_ZOOMBAR_PRESET},
    {ID_OPTION_GUIDE_CURVE_FIVE, 39, IDB_GUIDE_CURVE_FIVE},
    {ID_OPTION_GUIDE_CURVE_THREE, 40, IDB_GUIDE_CURVE_THREE},
    {ID_OPTION_GUIDE_LINE_FIVE, 41, IDB_GUIDE_LINE_FIVE},
    {ID_OPTION_GUIDE_LINE_THREE, 42, IDB_GUIDE_LINE_THREE},
    {ID_OPTION_ALIGN_LEFT, 43, IDB_ALIGN_LEFT},
    {ID_OPTION_ALIGN_CENTRE, 44, IDB_ALIGN_CENTRE},
    {ID_OPTION_ALIGN_RIGHT, 45, IDB_ALIGN_RIGHT},
    {ID_OPTION_ALIGN_FULL, 46, IDB_ALIGN_FULL},
    {ID_OPTION_LETTERING_CHOICE_4, 47, IDB_LETTERING_CHOICE_4},
    {ID_OPTION_LETTERING_CHOICE_1, 48, IDB_LETTERING_CHOICE_1},
    {ID_OPTION_LETTERING_CHOICE_2, 49, IDB_LETTERING_CHOICE_2},
    {ID_OPTION_LETTERING_CHOICE_3, 50, IDB_LETTERING_CHOICE_3},
    {ID_OPTION_STAND_THIS_SIDE, 52, IDB_STAND_THIS_SIDE},
    {ID_OPTION_HANG_THIS_SIDE, 54, IDB_HANG_THIS_SIDE},
    {ID_OPTION_HANG_OTHER_SIDE, 51, IDB_HANG_OTHER_SIDE},
    {ID_OPTION_STAND_OTHER_SIDE, 53, IDB_STAND_OTHER_SIDE},
    {ID_OPTION_BETWEEN_STAND_THIS_SIDE, 55, IDB_BETWEEN_STAND_THIS_SIDE},
    {ID_OPTION_BETWEEN_HANG_OTHER_SIDE, 56, IDB_BETWEEN_HANG_OTHER_SIDE},
    {ID_OPTION_KERNING_ON, 57, IDB_KERNING_ON},
    {ID_OPTION_KERNING_OFF, 58, IDB_KERNING_OFF},
};
// A command that also stands in kStitchOptionImages has the same button number and bitmap in both
// tables, so such rows must be changed together. The five rows numbered 176 to 180 belong to this
// table alone.
static_assert(countOf(kOptionImages) == 32, "32 general option rows");

// General commands (ID_TOOL_EDIT_NEEDLE_POINTS and ID_TOOL_REMOVE_SHORT_STITCHES appear twice with the same
// values).
const TBarImageRow kCommandImages[] = {
    {ID_TOOL_ZOOM, 75, IDB_TOOL_ZOOM},
    {ID_TOOL_PAN, 76, IDB_TOOL_PAN},
    {ID_TOOL_POLYLINE, 77, IDB_TOOL_POLYLINE},
    {ID_TOOL_CURVE, 78, IDB_TOOL_CURVE},
    {ID_TOOL_TRIANGLE, 79, IDB_TOOL_TRIANGLE},
    {ID_TOOL_SQUARE_ON_CORNER, 80, IDB_TOOL_SQUARE_ON_CORNER},
    {ID_TOOL_PENTAGON, 81, IDB_TOOL_PENTAGON},
    {ID_TOOL_HEXAGON, 82, IDB_TOOL_HEXAGON},
    {ID_TOOL_HEPTAGON, 83, IDB_TOOL_HEPTAGON},
    {ID_TOOL_OCTAGON, 84, IDB_TOOL_OCTAGON},
    {ID_TOOL_STAR_5, 85, IDB_TOOL_STAR_5},
    {ID_TOOL_STAR_7, 86, IDB_TOOL_STAR_7},
    {ID_TOOL_STAR_8, 87, IDB_TOOL_STAR_8},
    {ID_TOOL_STAR_9, 88, IDB_TOOL_STAR_9},
    {ID_TOOL_STAR_11, 89, IDB_TOOL_STAR_11},
    {ID_TOOL_STAR_12, 90, IDB_TOOL_STAR_12},
    {ID_TOOL_ELLIPSE, 91, IDB_TOOL_ELLIPSE},
    {ID_TOOL_CIRCLE, 92, IDB_TOOL_CIRCLE},
    {ID_TOOL_ARC, 93, IDB_TOOL_ARC},
    {ID_TOOL_RECTANGLE, 94, IDB_TOOL_RECTANGLE},
    {ID_TOOL_SQUARE, 95, IDB_TOOL_SQUARE},
    {ID_TOOL_EDIT_NEEDLE_POINTS, 99, IDB_TOOL_EDIT_NEEDLE_POINTS},
    {ID_TOOL_REMOVE_SHORT_STITCHES, 96, IDB_TOOL_REMOVE_SHORT_STITCHES},
    {ID_TOOL_MEASURE, 97, IDB_TOOL_MEASURE},
    {ID_TOOL_CREATE_STITCHES, 102, IDB_TOOL_CREATE_STITCHES},
    {ID_TOOL_STITCH_OBJECT, 103, IDB_TOOL_STITCH_OBJECT},
    {ID_TOOL_MANUAL_STITCHES, 104, IDB_TOOL_MANUAL_STITCHES},
    {ID_TOOL_MANUAL_JUMPS, 105, IDB_TOOL_MANUAL_JUMPS},
    {ID_TOOL_TRIMS, 106, IDB_TOOL_TRIMS},
    {ID_TOOL_FRAME_MOVE, 107, IDB_TOOL_FRAME_MOVE},
    {ID_TOOL_SHOW_BACKGROUND_IMAGE, 108, IDB_TOOL_SHOW_BACKGROUND_IMAGE},
    {ID_TOOL_HIDE_BACKGROUND_IMAGE, 109, IDB_TOOL_HIDE_BACKGROUND_IMAGE},
    {ID_TOOL_EDIT_NEEDLE_POINTS, 99, IDB_TOOL_EDIT_NEEDLE_POINTS},
    {ID_TOOL_REMOVE_SHORT_STITCHES, 96, IDB_TOOL_REMOVE_SHORT_STITCHES},
    {ID_TOOL_PLAY, 100, IDB_TOOL_PLAY},
    {ID_TOOL_PLAY_REALISTIC, 101, IDB_TOOL_PLAY_REALISTIC},
    {ID_TOOL_IMAGE_LETTERING_FRAME, 112, IDB_TOOL_IMAGE_LETTERING_FRAME},
    {ID_TOOL_IMAGE_LETTERING_ON_LINE, 113, IDB_TOOL_IMAGE_LETTERING_ON_LINE},
    {ID_TOOL_ONE_TOUCH_PUNCH, 114, IDB_TOOL_ONE_TOUCH_PUNCH},
    {ID_TOOL_REDUCE_COLORS, 115, IDB_TOOL_REDUCE_COLORS},
    {ID_TOOL_TRACE_EDGES, 116, IDB_TOOL_TRACE_EDGES},
    {ID_TOOL_LETTERING_FRAME, 117, IDB_TOOL_LETTERING_FRAME},
    {ID_TOOL_LETTERING_ON_LINE, 118, IDB_TOOL_LETTERING_ON_LINE},
    {ID_TOOL_LETTERING_BETWEEN_LINES, 119, IDB_TOOL_LETTERING_BETWEEN_LINES},
    {ID_TOOL_LETTERING_DIAMOND, 120, IDB_TOOL_LETTERING_DIAMOND},
    {ID_TOOL_LETTERING_ALONG_OBJECT, 121, IDB_TOOL_LETTERING_ALONG_OBJECT},
    {ID_TOOL_LETTERING_BETWEEN_OBJECTS, 122, IDB_TOOL_LETTERING_BETWEEN_OBJECTS},
    {ID_TOOL_LETTERING_MONOGRAM, 123, IDB_TOOL_LETTERING_MONOGRAM},
    {ID_TOOL_LETTERING_EMBLEM, 124, IDB_TOOL_LETTERING_EMBLEM},
    {ID_TOOL_LETTERING_LIBRARY, 125, IDB_TOOL_LETTERING_LIBRARY},
    {ID_TOOL_LETTERING_STITCHED, 126, IDB_TOOL_LETTERING_STITCHED},
    {ID_TOOL_TRUETYPE_LETTERING, 127, IDB_TOOL_TRUETYPE_LETTERING},
    {ID_TOOL_CUT_OUTLINE, 128, IDB_TOOL_CUT_OUTLINE},
    {ID_TOOL_JOIN_OUTLINES, 129, IDB_TOOL_JOIN_OUTLINES},
    {ID_TOOL_CUT_CLOSED_OUTLINE, 130, IDB_TOOL_CUT_CLOSED_OUTLINE},
    {ID_TOOL_EDIT_KNOTS, 132, IDB_TOOL_EDIT_KNOTS},
    {ID_TOOL_OUTLINE_OPTIONS, 133, IDB_TOOL_OUTLINE_OPTIONS},
    {ID_TOOL_REDUCE_KNOTS, 134, IDB_TOOL_REDUCE_KNOTS},
    {ID_TOOL_ENVELOPE, 135, IDB_TOOL_ENVELOPE},
    {ID_TOOL_MIRROR_HORIZONTALLY, 136, IDB_TOOL_MIRROR_HORIZONTALLY},
    {ID_TOOL_MIRROR_VERTICALLY, 137, IDB_TOOL_MIRROR_VERTICALLY},
    {ID_TOOL_NEEDLE_POINTS_SELECT, 138, IDB_TOOL_NEEDLE_POINTS_SELECT},
    {ID_TOOL_STITCH_SPLIT, 139, IDB_TOOL_STITCH_SPLIT},
    {ID_TOOL_STITCH_MERGE, 140, IDB_TOOL_STITCH_MERGE},
    {ID_TOOL_STITCH_REVERSE, 141, IDB_TOOL_STITCH_REVERSE},
    {ID_TOOL_STITCH_DENSITY, 142, IDB_TOOL_STITCH_DENSITY},
    {ID_TOOL_STITCH_CHECK, 143, IDB_TOOL_STITCH_CHECK},
    {ID_TOOL_DESIGN_START_END, 144, IDB_TOOL_DESIGN_START_END},
    {ID_TOOL_ENTRY_EXIT_POINTS, 145, IDB_TOOL_ENTRY_EXIT_POINTS},
    {ID_TOOL_GUIDE_LINES, 146, IDB_TOOL_GUIDE_LINES},
    {ID_TOOL_COUNT_AND_SIZE, 147, IDB_TOOL_COUNT_AND_SIZE},
    {ID_TOOL_CHANGE_SETTINGS, 148, IDB_TOOL_CHANGE_SETTINGS},
    {ID_TOOL_CHANGE_STITCH_TYPE, 149, IDB_TOOL_CHANGE_STITCH_TYPE},
    {ID_TOOL_MANUAL_TO_AUTOMATIC, 150, IDB_TOOL_MANUAL_TO_AUTOMATIC},
    {ID_TOOL_STITCH_EDIT_END, 151, IDB_TOOL_STITCH_EDIT_END},
    {ID_TOOL_DELETE_NEEDLE_POINTS, 152, IDB_TOOL_DELETE_NEEDLE_POINTS},
    {ID_TOOL_INSERT_NEEDLE_POINTS, 153, IDB_TOOL_INSERT_NEEDLE_POINTS},
    {ID_TOOL_STITCH_MOVE, 154, IDB_TOOL_STITCH_MOVE},
    {ID_TOOL_STITCH_COPY, 155, IDB_TOOL_STITCH_COPY},
    {ID_TOOL_EDIT_TRIMS, 156, IDB_TOOL_EDIT_TRIMS},
    {ID_TOOL_REMOVE_ALL_TRIMS, 157, IDB_TOOL_REMOVE_ALL_TRIMS},
    {ID_TOOL_SEWING_ORDER, 158, IDB_TOOL_SEWING_ORDER},
    {ID_TOOL_SEW_AFTER, 159, IDB_TOOL_SEW_AFTER},
    {ID_TOOL_SHOW_ALL_STITCHES, 160, IDB_TOOL_SHOW_ALL_STITCHES},
    {ID_TOOL_SHOW_JUMPS, 161, IDB_TOOL_SHOW_JUMPS},
    {ID_TOOL_SHOW_NEEDLE_POINTS, 162, IDB_TOOL_SHOW_NEEDLE_POINTS},
    {ID_TOOL_SHOW_TRIMS, 163, IDB_TOOL_SHOW_TRIMS},
    {ID_TOOL_SHOW_COLOR_CHANGES, 164, IDB_TOOL_SHOW_COLOR_CHANGES},
    {ID_TOOL_SHOW_STOPS, 165, IDB_TOOL_SHOW_STOPS},
    {ID_TOOL_SHOW_UNDERLAY, 166, IDB_TOOL_SHOW_UNDERLAY},
    {ID_TOOL_SHOW_TIE_OFFS, 167, IDB_TOOL_SHOW_TIE_OFFS},
    {ID_TOOL_SHOW_SHORT_STITCHES, 168, IDB_TOOL_SHOW_SHORT_STITCHES},
    {ID_TOOL_SHOW_LONG_STITCHES, 169, IDB_TOOL_SHOW_LONG_STITCHES},
    {ID_TOOL_SHOW_DENSITY, 170, IDB_TOOL_SHOW_DENSITY},
    {ID_TOOL_TOGGLE_STITCHES, 171, IDB_TOOL_TOGGLE_STITCHES},
    {ID_TOOL_TOGGLE_OUTLINES, 172, IDB_TOOL_TOGGLE_OUTLINES},
    {ID_TOOL_TOGGLE_ENTRY_EXIT, 173, IDB_TOOL_TOGGLE_ENTRY_EXIT},
    {ID_TOOL_TOGGLE_GUIDE_LINES, 174, IDB_TOOL_TOGGLE_GUIDE_LINES},
    {ID_TOOL_TOGGLE_GRID, 175, IDB_TOOL_TOGGLE_GRID},
};
// Two of the 99 rows are repeats, which leaves 97 different commands. The look-up stops at the
// first match, so a change made only to the later row of a repeated command would have no effect.
static_assert(countOf(kCommandImages) == 99, "99 general command rows");

// Commands with the same number are variants of one another, and their row order is the order in
// which tbarCommandGroup hands them out. A command may stand alone in its group, as
// ID_TOOL_CREATE_STITCHES does in 8, and then counts as one variant. A command with no row here,
// such as ID_TOOL_STAR_5, has no group and counts as none.
const TBarGroupRow kGeneralGroups[] = {
    {ID_TOOL_ZOOM, 1},
    {ID_TOOL_PAN, 1},
    {ID_TOOL_POLYLINE, 2},
    {ID_TOOL_CURVE, 2},
    {ID_TOOL_TRIANGLE, 3},
    {ID_TOOL_SQUARE_ON_CORNER, 3},
    {ID_TOOL_PENTAGON, 3},
    {ID_TOOL_HEXAGON, 3},
    {ID_TOOL_HEPTAGON, 3},
    {ID_TOOL_OCTAGON, 3},
    {ID_TOOL_ELLIPSE, 4},
    {ID_TOOL_CIRCLE, 4},
    {ID_TOOL_ARC, 4},
    {ID_TOOL_RECTANGLE, 5},
    {ID_TOOL_SQUARE, 5},
    {ID_TOOL_EDIT_KNOTS, 6},
    {ID_TOOL_REDUCE_KNOTS, 6},
    {ID_TOOL_ENVELOPE, 6},
    {ID_TOOL_CUT_OUTLINE, 6},
    {ID_TOOL_JOIN_OUTLINES, 6},
    {ID_TOOL_CUT_CLOSED_OUTLINE, 6},
    {ID_TOOL_EDIT_NEEDLE_POINTS, 7},
    {ID_TOOL_REMOVE_SHORT_STITCHES, 7},
    {ID_TOOL_PLAY, 30},
    {ID_TOOL_PLAY_REALISTIC, 30},
    {ID_TOOL_CREATE_STITCHES, 8},
    {ID_TOOL_MANUAL_STITCHES, 9},
    {ID_TOOL_MANUAL_JUMPS, 9},
    {ID_TOOL_TRIMS, 10},
    {ID_TOOL_FRAME_MOVE, 10},
    {ID_TOOL_SHOW_BACKGROUND_IMAGE, 12},
    {ID_TOOL_HIDE_BACKGROUND_IMAGE, 12},
    {ID_TOOL_SHOW_IMAGE_LAYER, 29},
    {ID_TOOL_HIDE_IMAGE_LAYER, 29},
    {ID_TOOL_IMAGE_LETTERING_FRAME, 13},
    {ID_TOOL_ONE_TOUCH_PUNCH, 11},
    {ID_TOOL_REDUCE_COLORS, 11},
    {ID_TOOL_LETTERING_FRAME, 14},
    {ID_TOOL_LETTERING_ON_LINE, 14},
    {ID_TOOL_LETTERING_BETWEEN_LINES, 14},
    {ID_TOOL_LETTERING_DIAMOND, 14},
    {ID_TOOL_LETTERING_ALONG_OBJECT, 14},
    {ID_TOOL_LETTERING_BETWEEN_OBJECTS, 14},
    {ID_TOOL_LETTERING_MONOGRAM, 15},
    {ID_TOOL_LETTERING_EMBLEM, 15},
    {ID_TOOL_LETTERING_LIBRARY, 15},
    {ID_TOOL_LETTERING_STITCHED, 16},
    {ID_TOOL_TRUETYPE_LETTERING, 16},
    {ID_TOOL_CHANGE_SETTINGS, 21},
    {ID_TOOL_ENTRY_EXIT_POINTS, 21},
    {ID_TOOL_GUIDE_LINES, 21},
    {ID_TOOL_DESIGN_START_END, 21},
    {ID_TOOL_CHANGE_STITCH_TYPE, 21},
    {ID_TOOL_MANUAL_TO_AUTOMATIC, 21},
    {ID_TOOL_COUNT_AND_SIZE, 21},
    {ID_TOOL_STITCH_MOVE, 24},
    {ID_TOOL_STITCH_COPY, 24},
    {ID_TOOL_EDIT_TRIMS, 26},
    {ID_TOOL_REMOVE_ALL_TRIMS, 26},
    {ID_TOOL_SEWING_ORDER, 25},
    {ID_TOOL_SEW_AFTER, 25},
    {ID_TOOL_SHOW_ALL_STITCHES, 27},
    {ID_TOOL_SHOW_JUMPS, 27},
    {ID_TOOL_SHOW_NEEDLE_POINTS, 27},
    {ID_TOOL_SHOW_TRIMS, 27},
    {ID_TOOL_SHOW_COLOR_CHANGES, 27},
    {ID_TOOL_SHOW_STOPS, 27},
    {ID_TOOL_SHOW_UNDERLAY, 27},
    {ID_TOOL_SHOW_TIE_OFFS, 27},
    {ID_TOOL_SHOW_SHORT_STITCHES, 27},
    {ID_TOOL_SHOW_LONG_STITCHES, 27},
    {ID_TOOL_SHOW_DENSITY, 27},
    {ID_TOOL_TOGGLE_STITCHES, 28},
    {ID_TOOL_TOGGLE_OUTLINES, 28},
    {ID_TOOL_TOGGLE_ENTRY_EXIT, 28},
    {ID_TOOL_TOGGLE_GUIDE_LINES, 28},
    {ID_TOOL_TOGGLE_GRID, 28},
};
// The numbers here run up to 30 and those of the two option tables start at 31, so a group number
// never means different things in different tables.
static_assert(countOf(kGeneralGroups) == 77, "77 general command rows");

// Groups 33, 34 and 45 have the same members here as in kStitchOptionGroups and must stay equal,
// since ToolVariantCount looks here first. This table is much shorter than kOptionImages: the
// guide and alignment commands have an image of kind 2, but their groups are found under kind 3
// alone.
const TBarGroupRow kOptionGroups[] = {
    {ID_OPTION_STITCH_LENGTH_ON, 33}, {ID_OPTION_STITCH_LENGTH_OFF, 33}, {ID_OPTION_TIE_OFF_AT_TRIM, 34},
    {ID_OPTION_TIE_OFF_ALWAYS, 34},   {ID_OPTION_TIE_OFF_NONE, 34},      {ID_OPTION_STATE_ON, 31},
    {ID_OPTION_STATE_OFF, 31},        {ID_OPTION_TWO_LINES_FIXED, 45},   {ID_OPTION_TWO_LINES_FREE, 45},
    {ID_ZOOMBAR_PERCENT, 32},
};

// Covers the same 75 commands as kStitchOptionImages, but the order within a group is its own:
// ID_OPTION_TWO_LINES_MARKED comes before ID_OPTION_TWO_LINES_PLAIN here and after it there.
// Reordering rows changes the order of the variants, not the images.
const TBarGroupRow kStitchOptionGroups[] = {
    {ID_OPTION_STITCH_LENGTH_ON, 33},
    {ID_OPTION_STITCH_LENGTH_OFF, 33},
    {ID_OPTION_TIE_OFF_AT_TRIM, 34},
    {ID_OPTION_TIE_OFF_ALWAYS, 34},
    {ID_OPTION_TIE_OFF_NONE, 34},
    {ID_OPTION_SHORT_STITCHES_OFF, 35},
    {ID_OPTION_SHORT_STITCHES_ON, 35},
    {ID_OPTION_BLEED_LEFT, 36},
    {ID_OPTION_BLEED_MIDDLE, 36},
    {ID_OPTION_BLEED_RIGHT, 36},
    {ID_OPTION_COLUMN_SHORT_STITCHES_OFF, 37},
    {ID_OPTION_COLUMN_SHORT_STITCHES_ON, 37},
    {ID_OPTION_MOTIF_ROWS, 38},
    {ID_OPTION_MOTIF_BRICKS, 38},
    {ID_OPTION_MOTIF_DIAGONAL, 38},
    {ID_OPTION_RADIAL_PLAIN, 39},
    {ID_OPTION_RADIAL_MARKED, 39},
    {ID_OPTION_RADIAL_RESAMPLE_OFF, 40},
    {ID_OPTION_RADIAL_RESAMPLE_ON, 40},
    {ID_OPTION_SPACING_CLAMP_ON, 41},
    {ID_OPTION_SPACING_CLAMP_OFF, 41},
    {ID_OPTION_LETTERING_CLAMP_ON, 42},
    {ID_OPTION_LETTERING_CLAMP_OFF, 42},
    {ID_OPTION_RADIAL_HOLD_OFF, 43},
    {ID_OPTION_RADIAL_HOLD_ON, 43},
    {ID_OPTION_TWO_LINES_MARKED, 44},
    {ID_OPTION_TWO_LINES_PLAIN, 44},
    {ID_OPTION_TWO_LINES_FIXED, 45},
    {ID_OPTION_TWO_LINES_FREE, 45},
    {ID_OPTION_RADIAL_OPTION_ON, 46},
    {ID_OPTION_RADIAL_OPTION_OFF, 46},
    {ID_OPTION_LINE_CORNERS_KEPT, 47},
    {ID_OPTION_LINE_CORNERS_FREE, 47},
    {ID_OPTION_ETYPE_PRONGS_UP, 48},
    {ID_OPTION_ETYPE_PRONGS_DOWN, 48},
    {ID_OPTION_EVEN_SPACING_ON, 49},
    {ID_OPTION_EVEN_SPACING_OFF, 49},
    {ID_OPTION_LETTERS_JOINED, 50},
    {ID_OPTION_LETTERS_TRIMMED, 50},
    {ID_OPTION_GUIDE_CURVE_FIVE, 51},
    {ID_OPTION_GUIDE_CURVE_THREE, 51},
    {ID_OPTION_GUIDE_LINE_FIVE, 51},
    {ID_OPTION_GUIDE_LINE_THREE, 51},
    {ID_OPTION_ALIGN_LEFT, 52},
    {ID_OPTION_ALIGN_CENTRE, 52},
    {ID_OPTION_ALIGN_RIGHT, 52},
    {ID_OPTION_ALIGN_FULL, 52},
    {ID_OPTION_LETTERING_CHOICE_4, 53},
    {ID_OPTION_LETTERING_CHOICE_1, 53},
    {ID_OPTION_LETTERING_CHOICE_2, 53},
    {ID_OPTION_LETTERING_CHOICE_3, 53},
    {ID_OPTION_STAND_THIS_SIDE, 54},
    {ID_OPTION_HANG_THIS_SIDE, 54},
    {ID_OPTION_HANG_OTHER_SIDE, 54},
    {ID_OPTION_STAND_OTHER_SIDE, 54},
    {ID_OPTION_BETWEEN_STAND_THIS_SIDE, 55},
    {ID_OPTION_BETWEEN_HANG_OTHER_SIDE, 55},
    {ID_OPTION_KERNING_ON, 56},
    {ID_OPTION_KERNING_OFF, 56},
    {ID_OPTION_PATTERN_SINGLE, 57},
    {ID_OPTION_PATTERN_SEVERAL, 57},
    {ID_OPTION_CONTOUR_MODE_1, 58},
    {ID_OPTION_CONTOUR_MODE_2, 58},
    {ID_OPTION_CONTOUR_MODE_3, 58},
    {ID_OPTION_CONTOUR_MODE_4, 58},
    {ID_OPTION_CONTOUR_MODE_5, 58},
    {ID_OPTION_CONTOUR_MODE_6, 58},
    {ID_OPTION_CONTOUR_MODE_7, 58},
    {ID_OPTION_CONTOUR_MODE_8, 58},
    {ID_OPTION_CONTOUR_SAME_WAY, 59},
    {ID_OPTION_CONTOUR_ALTERNATING, 59},
    {ID_OPTION_GRADIENT_RIGHT, 60},
    {ID_OPTION_GRADIENT_DOWN, 60},
    {ID_OPTION_GRADIENT_LEFT, 60},
    {ID_OPTION_GRADIENT_UP, 60},
};
static_assert(countOf(kStitchOptionGroups) == 75, "75 stitch option rows");

static_assert(countOf(kOptionGroups) == 10, "10 general option rows");

// The first 29 ids are selection, zoom, start and end, play and code commands with the general
// state options; the 75 stitch options follow. tbarIsStateCommand tests for membership alone, so
// the order matters just to a caller that walks the list through tbarStateCommandIds.
const int kStateCommandIds[] = {ID_OPTION_STATE_SPARE,
                                ID_OPTION_STATE_ON,
                                ID_OPTION_STATE_OFF,
                                ID_SELECT_ALL,
                                ID_SELECT_NONE,
                                ID_SELECT_CURRENT_COLOR,
                                ID_SELECT_SPARE,
                                ID_ZOOMBAR_IN,
                                ID_ZOOMBAR_OUT,
                                ID_ZOOMBAR_WHOLE_DESIGN,
                                ID_ZOOMBAR_SELECTION,
                                ID_ZOOMBAR_SPARE,
                                ID_ZOOMBAR_PERCENT,
                                ID_ZOOMBAR_ACTUAL_SIZE,
                                ID_ZOOMBAR_PRESET,
                                ID_START_END_DESIGN_CENTER,
                                ID_START_END_STITCH_CENTER,
                                ID_PLAY_FORWARD_10,
                                ID_PLAY_WINDOW,
                                ID_PLAY_FORWARD_100,
                                ID_PLAY_BACK_10,
                                ID_PLAY_BACK_100,
                                ID_PLAY_BACK_1,
                                ID_PLAY_FORWARD_1,
                                ID_PLAY_MARK_POINT,
                                ID_CODE_PREVIOUS_CODE_POINT,
                                ID_CODE_NEXT_CODE_POINT,
                                ID_CODE_PREVIOUS_NEEDLE_POINT,
                                ID_CODE_NEXT_NEEDLE_POINT,
                                ID_OPTION_STITCH_LENGTH_OFF,
                                ID_OPTION_STITCH_LENGTH_ON,
                                ID_OPTION_TIE_OFF_AT_TRIM,
                                ID_OPTION_TIE_OFF_ALWAYS,
                                ID_OPTION_TIE_OFF_NONE,
                                ID_OPTION_SHORT_STITCHES_OFF,
                                ID_OPTION_SHORT_STITCHES_ON,
                                ID_OPTION_BLEED_LEFT,
                                ID_OPTION_BLEED_MIDDLE,
                                ID_OPTION_BLEED_RIGHT,
                                ID_OPTION_COLUMN_SHORT_STITCHES_OFF,
                                ID_OPTION_COLUMN_SHORT_STITCHES_ON,
                                ID_OPTION_MOTIF_ROWS,
                                ID_OPTION_MOTIF_BRICKS,
                                ID_OPTION_MOTIF_DIAGONAL,
                                ID_OPTION_RADIAL_PLAIN,
                                ID_OPTION_RADIAL_MARKED,
                                ID_OPTION_RADIAL_RESAMPLE_OFF,
                                ID_OPTION_RADIAL_RESAMPLE_ON,
                                ID_OPTION_SPACING_CLAMP_ON,
                                ID_OPTION_SPACING_CLAMP_OFF,
                                ID_OPTION_LETTERING_CLAMP_ON,
                                ID_OPTION_LETTERING_CLAMP_OFF,
                                ID_OPTION_RADIAL_HOLD_OFF,
                                ID_OPTION_RADIAL_HOLD_ON,
                                ID_OPTION_TWO_LINES_MARKED,
                                ID_OPTION_TWO_LINES_PLAIN,
                                ID_OPTION_TWO_LINES_FIXED,
                                ID_OPTION_TWO_LINES_FREE,
                                ID_OPTION_RADIAL_OPTION_ON,
                                ID_OPTION_RADIAL_OPTION_OFF,
                                ID_OPTION_LINE_CORNERS_KEPT,
                                ID_OPTION_LINE_CORNERS_FREE,
                                ID_OPTION_ETYPE_PRONGS_UP,
                                ID_OPTION_ETYPE_PRONGS_DOWN,
                                ID_OPTION_EVEN_SPACING_ON,
                                ID_OPTION_EVEN_SPACING_OFF,
                                ID_OPTION_LETTERS_JOINED,
                                ID_OPTION_LETTERS_TRIMMED,
                                ID_OPTION_GUIDE_CURVE_FIVE,
                                ID_OPTION_GUIDE_CURVE_THREE,
                                ID_OPTION_GUIDE_LINE_FIVE,
                                ID_OPTION_GUIDE_LINE_THREE,
                                ID_OPTION_ALIGN_LEFT,
                                ID_OPTION_ALIGN_CENTRE,
                                ID_OPTION_ALIGN_RIGHT,
                                ID_OPTION_ALIGN_FULL,
                                ID_OPTION_LETTERING_CHOICE_4,
                                ID_OPTION_LETTERING_CHOICE_1,
                                ID_OPTION_LETTERING_CHOICE_2,
                                ID_OPTION_LETTERING_CHOICE_3,
                                ID_OPTION_HANG_OTHER_SIDE,
                                ID_OPTION_STAND_THIS_SIDE,
                                ID_OPTION_STAND_OTHER_SIDE,
                                ID_OPTION_HANG_THIS_SIDE,
                                ID_OPTION_BETWEEN_STAND_THIS_SIDE,
                                ID_OPTION_BETWEEN_HANG_OTHER_SIDE,
                                ID_OPTION_KERNING_ON,
                                ID_OPTION_KERNING_OFF,
                                ID_OPTION_PATTERN_SINGLE,
                                ID_OPTION_PATTERN_SEVERAL,
                                ID_OPTION_CONTOUR_MODE_1,
                                ID_OPTION_CONTOUR_MODE_2,
                                ID_OPTION_CONTOUR_MODE_3,
                                ID_OPTION_CONTOUR_MODE_4,
                                ID_OPTION_CONTOUR_MODE_5,
                                ID_OPTION_CONTOUR_MODE_6,
                                ID_OPTION_CONTOUR_MODE_7,
                                ID_OPTION_CONTOUR_MODE_8,
                                ID_OPTION_CONTOUR_SAME_WAY,
                                ID_OPTION_CONTOUR_ALTERNATING,
                                ID_OPTION_GRADIENT_RIGHT,
                                ID_OPTION_GRADIENT_DOWN,
                                ID_OPTION_GRADIENT_LEFT,
                                ID_OPTION_GRADIENT_UP};
// An option added to the image and group tables but forgotten here would not be recognised by
// tbarIsStateCommand; this count does not notice that, as it checks the length of this list only.
static_assert(countOf(kStateCommandIds) == 104, "104 option-state commands");

// No count is asserted for this list; tbarToggleCommandIds reports whatever length it has, so an
// entry can be added without touching anything else here.
const int kToggleCommandIds[] = {
    ID_TOOL_DELETE_NEEDLE_POINTS,  ID_TOOL_INSERT_NEEDLE_POINTS, ID_TOOL_STITCH_EDIT_END,
    ID_TOOL_JOIN_OUTLINES,         ID_TOOL_STITCH_BROWSER,       ID_TOOL_MIRROR_HORIZONTALLY,
    ID_TOOL_MIRROR_VERTICALLY,     ID_TOOL_STITCH_EDIT_TOGGLE,   ID_TOOL_SHOW_BACKGROUND_IMAGE,
    ID_TOOL_HIDE_BACKGROUND_IMAGE, ID_TOOL_SHOW_IMAGE_LAYER,     ID_TOOL_HIDE_IMAGE_LAYER,
    ID_TOOL_TOGGLE_STITCHES,       ID_TOOL_TOGGLE_OUTLINES,      ID_TOOL_TOGGLE_ENTRY_EXIT,
    ID_TOOL_TOGGLE_GUIDE_LINES,    ID_TOOL_TOGGLE_GRID,          ID_TOOL_SHORT_STITCH_REMOVAL};

// Looks up a command's bitmap and tells whether its button is shown. The two answers are separate:
// a command whose button is hidden still delivers its bitmap id but returns false, while an
// unknown command delivers 0 and returns false. A caller that must tell these cases apart has to
// look at *imageId.
bool imageOf(const TBarImageRow* rows, int count, int commandId, int* imageId)
{
    // With a count of 0 the loop is never entered, so the null table of an unknown kind is not
    // read.
    for (int i = 0; i < count; i++)
        if (rows[i].commandId == commandId) {
            if (imageId != nullptr)
                *imageId = rows[i].imageId;
            // Returns at the first match, hidden or not. ID_OPTION_COLUMN_SHORT_STITCHES_ON, with
            // button 11, sets its bitmap above and then gives false here.
            return tbarButtonShown(rows[i].buttonNumber);
        }
    // Cleared on a miss so that the caller does not keep the image of an earlier look-up.
    if (imageId != nullptr)
        *imageId = 0;
    return false;
}

// The group of a command in a group table, -1 when absent.
int groupOf(const TBarGroupRow* rows, int count, int commandId)
{
    for (int i = 0; i < count; i++)
        if (rows[i].commandId == commandId)
            return rows[i].group;
    // No group in the tables is negative, so -1 cannot be mistaken for one.
    return -1;
}

// Counts over the whole table instead of stopping at the end of a run, so the rows of a group need
// not stand next to each other.
int groupSize(const TBarGroupRow* rows, int count, int group)
{
    int size = 0;
    for (int i = 0; i < count; i++)
        if (rows[i].group == group)
            size++;
    return size;
}

} // namespace

// The button numbers that are never shown, whichever table they come from. In the tables above
// they belong to the column short stitch pair (10 and 11) and the radial hold pair (23 and 24).
// Their rows stay in the tables, so bitmaps, groups and state ids are still found for them.
bool tbarButtonShown(int buttonNumber)
{
    // Any number outside these four counts as shown, including numbers that no table uses.
    return buttonNumber != 10 && buttonNumber != 11 && buttonNumber != 23 && buttonNumber != 24;
}

// Chooses the image table by kind: 1 general commands, 2 general options, 3 stitch options. The
// result points to constant static rows that the caller must not free. count is written in every
// case and therefore must not be null.
const TBarImageRow* tbarImageTable(int kind, int* count)
{
    switch (kind) {
    case 1:
        *count = countOf(kCommandImages);
        return kCommandImages;
    case 2:
        *count = countOf(kOptionImages);
        return kOptionImages;
    case 3:
        *count = countOf(kStitchOptionImages);
        return kStitchOptionImages;
    // An unknown kind gives an empty table, which lets the look-ups run over it without a test of
    // their own.
    default:
        *count = 0;
        return nullptr;
    }
}

// The common path of the three look-ups below, which differ in the kind alone. A command is
// searched in one table only: ID_TOOL_ZOOM is found with kind 1 and gives 0 and false with kind 2
// or 3.
bool tbarKindImage(int kind, int commandId, int* imageId)
{
    int count = 0;
    const TBarImageRow* rows = tbarImageTable(kind, &count);
    return imageOf(rows, count, commandId, imageId);
}

// False means that no button is to be shown, not that *imageId is 0: a hidden button would still
// have its bitmap delivered.
bool tbarCommandImage(int commandId, int* imageId)
{
    return tbarKindImage(1, commandId, imageId);
}

// For a command that is also a stitch option the result is the same as that of tbarStitchOptImage,
// because the shared rows are equal.
bool tbarOptionImage(int commandId, int* imageId)
{
    return tbarKindImage(2, commandId, imageId);
}

// The one of the three that can meet a hidden button, as the numbers 10, 11, 23 and 24 occur in
// the stitch option table alone.
bool tbarStitchOptImage(int commandId, int* imageId)
{
    return tbarKindImage(3, commandId, imageId);
}

// Chooses the group table with the same kinds as tbarImageTable, so one kind value serves for both
// the image and the variants of a command. Here too count must not be null and the rows are not
// the caller's to free.
const TBarGroupRow* tbarVariantTables(int kind, int* count)
{
    switch (kind) {
    case 1:
        *count = countOf(kGeneralGroups);
        return kGeneralGroups;
    case 2:
        *count = countOf(kOptionGroups);
        return kOptionGroups;
    case 3:
        *count = countOf(kStitchOptionGroups);
        return kStitchOptionGroups;
    default:
        *count = 0;
        return nullptr;
    }
}

// Lists the variants of a command, itself included, in table order. The return value is the full
// size of the group even when ids holds fewer, so a caller can ask with a null ids first and then
// provide the room. With kind 3, ID_OPTION_ALIGN_LEFT and a capacity of 2, ids receives the left
// and centre commands and the result is 4.
int tbarCommandGroup(int kind, int commandId, int* ids, int capacity)
{
    int count = 0;
    const TBarGroupRow* rows = tbarVariantTables(kind, &count);
    int group = groupOf(rows, count, commandId);
    // Covers a command that is absent from the table as well as an unknown kind, whose table is
    // empty. ids is left untouched.
    if (group == -1)
        return 0;
    int found = 0;
    for (int i = 0; i < count; i++)
        if (rows[i].group == group) {
            // Entries beyond the capacity are dropped without notice; the caller sees it from a
            // result larger than its capacity.
            if (found < capacity && ids != nullptr)
                ids[found] = rows[i].commandId;
            // Counted outside the test above, so that the result does not depend on the room
            // given.
            found++;
        }
    return found;
}

// Gives the number of variants of a command whose kind the caller does not know: the size of its
// group in the first table that holds it, or 0 when none does. ID_OPTION_TIE_OFF_ALWAYS gives 3,
// ID_TOOL_ARC gives 3 and ID_TOOL_CREATE_STITCHES gives 1.
int ToolVariantCount(unsigned commandId)
{
    // General options come first, then stitch options, then commands. For the ids that stand in
    // both option tables the order makes no difference as long as their groups keep the same
    // members in both.
    for (int kind : {2, 3, 1}) {
        int count = 0;
        const TBarGroupRow* rows = tbarVariantTables(kind, &count);
        int group = groupOf(rows, count, (int)commandId);
        // The search ends with the first table that knows the command; sizes are not added up over
        // tables, which would count the tie-off group twice.
        if (group != -1)
            return groupSize(rows, count, group);
    }
    return 0;
}

// Hands out the list itself, not a copy: it lives as long as the program and is not to be freed.
// count must not be null.
const int* tbarStateCommandIds(int* count)
{
    *count = countOf(kStateCommandIds);
    return kStateCommandIds;
}

// A plain search of all 104 ids, which needs no order in the list. The toggle commands are kept in
// a list of their own and give false here, since the two lists have no id in common.
bool tbarIsStateCommand(int commandId)
{
    for (int id : kStateCommandIds)
        if (id == commandId)
            return true;
    return false;
}

// Works like tbarStateCommandIds, with constant static ids that the caller must not free and a
// count that must not be null.
const int* tbarToggleCommandIds(int* count)
{
    *count = countOf(kToggleCommandIds);
    return kToggleCommandIds;
}

// ---------------------------------------------------------------------------------------------------------
// Option ids of a stitch object

void tbarStitchEndIds(const CStitch* stitch, int ids[2])
{
    // Slot 0 holds the stitch length id and slot 1 the tie-off id. tbarStitchStateIds relies on
    // both being filled for every object, so neither may be left out. The stitch is used without a
    // test and must not be null.
    ids[0] = stitch->GetStitchLengthFlag() != 0 ? ID_OPTION_STITCH_LENGTH_ON : ID_OPTION_STITCH_LENGTH_OFF;
    int mode = stitch->GetEndMode();
    // 1 means always and 0 none; every other value, negative ones included, falls to tie-off at
    // trims, so a mode out of range still shows a button.
    ids[1] = mode == 1   ? ID_OPTION_TIE_OFF_ALWAYS
             : mode != 0 ? ID_OPTION_TIE_OFF_AT_TRIM
                         : ID_OPTION_TIE_OFF_NONE;
}

namespace
{

// The ids of one object, filled in button order.
struct StateIds {
    // add() does not check the room. The fullest cases in this code use six slots: two end ids and
    // four options for the radial satin with bleeds, or two end ids, the lettering flag and three
    // options for line lettering. A type with more than six ids besides the end ids needs a larger
    // array.
    int ids[8];
    // Both the number of ids and the next free slot, so it must be right before the first add().
    int count;

    // A set/clear pair: the first id when the value is non-zero.
    void pair(int value, int whenSet, int whenClear) { add(value != 0 ? whenSet : whenClear); }
    // An int value with consecutive cases first .. first + n - 1 shown by ids id .. id + n - 1;
    // any other value shows no button.
    void cases(int value, int first, int n, int id)
    {
        // The ids must be consecutive in the resource header, as they are computed and not looked
        // up. With first 1 and n 4, a value of 3 gives id + 2. A value of 5 adds 0, which still
        // takes a slot, so the ids after it keep their positions.
        add(value >= first && value < first + n ? id + value - first : 0);
    }
    void add(int id) { ids[count++] = id; }
};

// The bleed mode -1, 0, 1: ID_OPTION_BLEED_LEFT, ID_OPTION_BLEED_MIDDLE, ID_OPTION_BLEED_RIGHT.
void bleedIds(StateIds& s, int mode)
{
    // -1 gives the first id, 0 the one after it and 1 the third, so the three bleed ids must
    // follow one another in this order. Any other mode leaves a 0 in the slot.
    s.cases(mode, -1, 3, ID_OPTION_BLEED_LEFT);
}

// The checked way from the base class to a concrete type: null when the object is of another class
// or is itself null. The type code alone is not enough for typeOptions, since reading the fields
// of the wrong class would give arbitrary values.
template <class T> const T* as(const CStitch* stitch)
{
    return dynamic_cast<const T*>(stitch);
}

// The options of each type after the two end ids. False for a type without options (the overlap
// type has a tool-bar id but no class, the Melco fill none) and for an object that is not of the
// class its type code names, whose values cannot be read.
bool typeOptions(const CStitch* s, StateIds& out)
{
    // The options are appended behind what the caller has already put in out. On false out may
    // have been partly filled, so the caller must discard it. The order of the calls within a case
    // is the order of the buttons.
    switch (s->GetType()) {
    case STI_MANUAL_NORMAL:
    case STI_MANUAL_JUMP:
    case STI_SPECIAL_CROSS:
    case STI_SPECIAL_PARALLEL:
        // These types have no options of their own but do have the two end ids, so the answer is
        // true with nothing added; false would make the caller drop the end ids as well.
        return true;
    case STI_FILL_FILL:
        // The comma in the return statement runs pair(), which has no result, and then returns
        // true. The short cases below are written in the same way.
        if (const auto* o = as<CStitch_Fill_Fill>(s))
            return out.pair(o->ShortStitchOption, ID_OPTION_SHORT_STITCHES_ON, ID_OPTION_SHORT_STITCHES_OFF),
                   true;
        return false;
    case STI_FILL_FILLBLEEDS:
        if (const auto* o = as<CStitch_Fill_FillBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FILL_COLUMNBLEEDS:
        if (const auto* o = as<CStitch_Fill_ColumnBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FILL_COLUMN:
        // The column types have short stitch ids of their own. These are reported like any other,
        // but their buttons are among those that tbarButtonShown turns down.
        if (const auto* o = as<CStitch_Fill_Column>(s))
            return out.pair(o->ShortStitchOption, ID_OPTION_COLUMN_SHORT_STITCHES_ON,
                            ID_OPTION_COLUMN_SHORT_STITCHES_OFF),
                   true;
        return false;
    case STI_FILL_PATTERNFILL:
        if (const auto* o = as<CStitch_Fill_PatternFill>(s))
            return out.pair(o->ShortStitchOption, ID_OPTION_SHORT_STITCHES_ON, ID_OPTION_SHORT_STITCHES_OFF),
                   true;
        return false;
    case STI_SPECIAL_GRADUAL:
        if (const auto* o = as<CStitch_Special_Gradual>(s)) {
            // Directions 1 to 4 map to the four gradient ids from ID_OPTION_GRADIENT_RIGHT on;
            // direction 3 gives the id two after it. A direction out of range adds 0, and the
            // short stitch id still lands in the slot after it.
            out.cases(o->GradientDirection, 1, 4, ID_OPTION_GRADIENT_RIGHT);
            out.pair(o->ShortStitchOption, ID_OPTION_SHORT_STITCHES_ON, ID_OPTION_SHORT_STITCHES_OFF);
            return true;
        }
        return false;
    case STI_RADIAL_LINE:
        // Adds the marked or plain id first and the clamp second. Unlike the other radial types
        // here, this one reports no ID_OPTION_RADIAL_OPTION id.
        if (const auto* o = as<CStitch_Radial_Line>(s)) {
            out.pair(o->Flag1, ID_OPTION_RADIAL_MARKED, ID_OPTION_RADIAL_PLAIN);
            out.pair(o->SpacingClamp, ID_OPTION_SPACING_CLAMP_ON, ID_OPTION_SPACING_CLAMP_OFF);
            return true;
        }
        return false;
    case STI_RADIAL_2LINES:
        if (const auto* o = as<CStitch_Radial_2Lines>(s)) {
            // A set FreeLength selects the free variant and a clear one the fixed variant; the two
            // other two-line ids, marked and plain, are not reported from the object.
            out.pair(o->FreeLength, ID_OPTION_TWO_LINES_FREE, ID_OPTION_TWO_LINES_FIXED);
            out.pair(o->SpacingClamp, ID_OPTION_SPACING_CLAMP_ON, ID_OPTION_SPACING_CLAMP_OFF);
            out.pair(o->OptionFlag, ID_OPTION_RADIAL_OPTION_ON, ID_OPTION_RADIAL_OPTION_OFF);
            return true;
        }
        return false;
    case STI_RADIAL_BLEEDSFILL:
        if (const auto* o = as<CStitch_Radial_BleedsFill>(s)) {
            bleedIds(out, o->BleedDirection);
            out.pair(o->OptionFlag, ID_OPTION_RADIAL_OPTION_ON, ID_OPTION_RADIAL_OPTION_OFF);
            return true;
        }
        return false;
    case STI_RADIAL_BLEEDSSATIN:
        if (const auto* o = as<CStitch_Radial_BleedsSatin>(s)) {
            // With four options after the end ids this is one of the two fullest cases, at six of
            // the eight slots.
            bleedIds(out, o->BleedDirection);
            out.pair(o->ResampleVariant, ID_OPTION_RADIAL_RESAMPLE_ON, ID_OPTION_RADIAL_RESAMPLE_OFF);
            out.pair(o->SpacingClamp, ID_OPTION_SPACING_CLAMP_ON, ID_OPTION_SPACING_CLAMP_OFF);
            out.pair(o->OptionFlag, ID_OPTION_RADIAL_OPTION_ON, ID_OPTION_RADIAL_OPTION_OFF);
            return true;
        }
        return false;
    case STI_RADIAL_PATTERNFILL:
        if (const auto* o = as<CStitch_Radial_PatternFill>(s))
            return out.pair(o->OptionFlag, ID_OPTION_RADIAL_OPTION_ON, ID_OPTION_RADIAL_OPTION_OFF), true;
        return false;
    case STI_LINE_WALK:
        if (const auto* o = as<CStitch_Line_Walk>(s))
            return out.pair(o->Corner, ID_OPTION_LINE_CORNERS_KEPT, ID_OPTION_LINE_CORNERS_FREE), true;
        return false;
    case STI_LINE_DOUBLE:
    case STI_LINE_BEAN:
        // Both types are read through CStitch_Line_Double, so a bean object has to be of that
        // class or derived from it; otherwise the cast fails and no options are shown.
        if (const auto* o = as<CStitch_Line_Double>(s))
            return out.pair(o->Corner, ID_OPTION_LINE_CORNERS_KEPT, ID_OPTION_LINE_CORNERS_FREE), true;
        return false;
    case STI_LINE_ETYPE:
        if (const auto* o = as<CStitch_Line_EType>(s))
            return out.pair(o->Side, ID_OPTION_ETYPE_PRONGS_UP, ID_OPTION_ETYPE_PRONGS_DOWN), true;
        return false;
    case STI_LINE_MOTIF:
        if (const auto* o = as<CStitch_Line_Motif>(s))
            return out.pair(o->EvenSpacing, ID_OPTION_EVEN_SPACING_ON, ID_OPTION_EVEN_SPACING_OFF), true;
        return false;
    case STI_SPECIAL_CONTOUR:
        if (const auto* o = as<CStitch_Special_Contour>(s)) {
            // Modes 1 to 7 are counted from the id just before the first contour mode, so
            // ID_OPTION_CONTOUR_MODE_1 must directly follow ID_OPTION_PATTERN_SEVERAL and the next
            // six must follow on: mode 3 gives ID_OPTION_PATTERN_SEVERAL + 3. In contrast to
            // cases(), every other value, 0 and negatives included, shows the eighth mode and
            // never an empty slot.
            out.add(o->Mode >= 1 && o->Mode <= 7 ? ID_OPTION_PATTERN_SEVERAL + o->Mode
                                                 : ID_OPTION_CONTOUR_MODE_8);
            out.pair(o->Flag, ID_OPTION_CONTOUR_ALTERNATING, ID_OPTION_CONTOUR_SAME_WAY);
            return true;
        }
        return false;
    case STI_FILL_MOTIF:
        // Arrangements 1, 2 and 3 map to three consecutive ids starting with ID_OPTION_MOTIF_ROWS.
        // Motif lettering further down uses the same mapping.
        if (const auto* o = as<CStitch_Fill_Motif>(s))
            return out.cases(o->MotifArrangement, 1, 3, ID_OPTION_MOTIF_ROWS), true;
        return false;
    // Everything not handled so far goes on to the lettering part, unknown types included; those
    // are sorted out by the next switch.
    default:
        break;
    }

    // The lettering objects: first the lettering flag, then their own options.
    const CStitch_Font* font = as<CStitch_Font>(s);
    // Does the step common to all lettering types before their own options, so that the joined or
    // trimmed id always stands right after the end ids. A new lettering type must be listed here,
    // or it is turned down by the default before its own case is reached.
    switch (s->GetType()) {
    case STI_FONT_MOTIF_LINE:
    case STI_FONT_RADIAL:
    case STI_FONT_FILL:
    case STI_FONT_COLUMN:
    case STI_FONT_FILLBLEEDS:
    case STI_FONT_COLUMNBLEEDS:
    case STI_FONT_LINE:
    case STI_FONT_FILL_PATTERN:
    case STI_FONT_MOTIF_FILL:
    case STI_FONT_GRADUAL_FILL:
        // The type code says lettering but the object is of another class, so there is no flag to
        // read.
        if (font == nullptr)
            return false;
        out.pair(font->TrimEachChar, ID_OPTION_LETTERS_TRIMMED, ID_OPTION_LETTERS_JOINED);
        break;
    default:
        return false;
    }
    // Just the ten types let through above arrive here. A failing cast in one of these cases
    // returns false with the lettering flag already in out, which the caller discards.
    switch (s->GetType()) {
    case STI_FONT_MOTIF_LINE:
        if (const auto* o = as<CStitch_Font_Motif_Line>(s))
            return out.pair(o->EvenSpacing, ID_OPTION_EVEN_SPACING_ON, ID_OPTION_EVEN_SPACING_OFF), true;
        return false;
    case STI_FONT_RADIAL:
        if (const auto* o = as<CStitch_Font_Radial>(s)) {
            // Radial lettering has clamp ids of its own, separate from those of the radial stitch
            // types, although both pairs show the same bitmaps.
            out.pair(o->ClampFlag, ID_OPTION_LETTERING_CLAMP_ON, ID_OPTION_LETTERING_CLAMP_OFF);
            out.pair(o->OptionFlag, ID_OPTION_RADIAL_OPTION_ON, ID_OPTION_RADIAL_OPTION_OFF);
            return true;
        }
        return false;
    case STI_FONT_COLUMN:
        // As with the plain column type, the id is reported although tbarButtonShown hides its
        // button.
        if (const auto* o = as<CStitch_Font_Column>(s))
            return out.pair(o->ShortStitchOption, ID_OPTION_COLUMN_SHORT_STITCHES_ON,
                            ID_OPTION_COLUMN_SHORT_STITCHES_OFF),
                   true;
        return false;
    case STI_FONT_FILLBLEEDS:
        if (const auto* o = as<CStitch_Font_FillBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FONT_COLUMNBLEEDS:
        if (const auto* o = as<CStitch_Font_ColumnBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FONT_LINE:
        if (const auto* o = as<CStitch_Font_Line>(s)) {
            // One class holds the values of several line kinds, so corner, side and spacing are
            // all reported whatever the object's line looks like. With the lettering flag this
            // makes six ids in total.
            out.pair(o->Corner, ID_OPTION_LINE_CORNERS_KEPT, ID_OPTION_LINE_CORNERS_FREE);
            out.pair(o->Side, ID_OPTION_ETYPE_PRONGS_UP, ID_OPTION_ETYPE_PRONGS_DOWN);
            out.pair(o->EvenSpacing, ID_OPTION_EVEN_SPACING_ON, ID_OPTION_EVEN_SPACING_OFF);
            return true;
        }
        return false;
    case STI_FONT_FILL_PATTERN:
        if (const auto* o = as<CStitch_Font_Fill_Pattern>(s))
            return out.pair(o->ShortStitchOption, ID_OPTION_SHORT_STITCHES_ON, ID_OPTION_SHORT_STITCHES_OFF),
                   true;
        return false;
    case STI_FONT_MOTIF_FILL:
        if (const auto* o = as<CStitch_Font_Motif_Fill>(s))
            return out.cases(o->MotifArrangement, 1, 3, ID_OPTION_MOTIF_ROWS), true;
        return false;
    case STI_FONT_GRADUAL_FILL:
        if (const auto* o = as<CStitch_Font_Gradual_Fill>(s)) {
            // The same mapping and order as for the gradual fill that is no lettering; a change to
            // one belongs in the other too.
            out.cases(o->GradientDirection, 1, 4, ID_OPTION_GRADIENT_RIGHT);
            out.pair(o->ShortStitchOption, ID_OPTION_SHORT_STITCHES_ON, ID_OPTION_SHORT_STITCHES_OFF);
            return true;
        }
        return false;
    // Of the types let through above, STI_FONT_FILL is the one without a case here. A type added
    // to the switch above but not to this one would also end here and show the flag alone.
    default: // the lettering fill: the flag only
        return true;
    }
}

} // namespace

// Collects the option ids that describe a stitch object: stitch length, tie-off, then the options
// of its type. The array is allocated with new[] and belongs to the caller, who must release it
// with delete[]. When there is nothing to show, *ids is null and *count 0. For a walk line with
// Corner 0 the result is three ids, the last ID_OPTION_LINE_CORNERS_FREE. Both output pointers
// must be valid. An id of 0 inside the array stands for a slot without a button.
void tbarStitchStateIds(const CStitch* stitch, int** ids, int* count)
{
    *ids = nullptr;
    *count = 0;
    // The outputs are set before this test, so a null stitch also leaves the caller with null and
    // 0.
    if (stitch == nullptr)
        return;
    // Must start zeroed, because add() writes at the slot given by count.
    StateIds state = {};
    switch (stitch->GetType()) {
    // Handled apart because the general path would put the two end ids in front. If the object is
    // not of the expected class, count stays 0 and nothing is returned.
    case STI_SPECIAL_MULTIPATTERN:
        // Only the pattern flag: no flag and tie-off ids.
        if (const auto* o = as<CStitch_Special_MultiPattern>(stitch))
            state.pair(o->MultiPatternMode, ID_OPTION_PATTERN_SEVERAL, ID_OPTION_PATTERN_SINGLE);
        break;
    default:
        tbarStitchEndIds(stitch, state.ids);
        // The end ids were written straight into the first two slots without add(), so count has
        // to be moved past them by hand; otherwise the first option would overwrite the stitch
        // length id.
        state.count = 2;
        // False drops everything, the end ids and a lettering flag that was already added
        // included, so a caller never gets a partial list.
        if (!typeOptions(stitch, state))
            state.count = 0;
        break;
    }
    // Leaves without allocating, so there is nothing to release when *count is 0.
    if (state.count == 0)
        return;
    *ids = new int[state.count];
    // state is a local, so the ids are copied into an array of exactly the needed size that
    // outlives this call.
    memcpy(*ids, state.ids, sizeof(int) * state.count);
    *count = state.count;
}
