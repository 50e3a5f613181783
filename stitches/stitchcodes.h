// The stitch vocabulary: the family and type codes that every stitch object carries, the tool-bar
// command ids that choose them, the engine object kinds that the conversion gives their parts, and
// the bits of a needle point's attribute word. The mapping between command ids and codes is the
// table of elements/stitypes.h.
#pragma once

#include "elements/stitchtypeids.h"
#include <cstdint>

// Family codes: the first field after a stitch object's point list.
enum StitchFamily : int {
    STI_FAMILY_MANUAL = 1000,
    STI_FAMILY_FILL = 1010,
    STI_FAMILY_RADIAL = 1030,
    STI_FAMILY_LINE = 1050,
    STI_FAMILY_FONT = 1070,
    STI_FAMILY_SPECIAL = 1080,
    STI_UNSET = 9999 // a bare CStitch or a CGuideLine: family and type
};

// Type codes: the second field.
enum StitchType : int {
    STI_MANUAL_NORMAL = 1001,
    STI_MANUAL_JUMP = 1002,
    STI_FILL_FILL = 1011,
    STI_FILL_FILLBLEEDS = 1012,
    STI_FILL_COLUMN = 1013,
    STI_FILL_COLUMNBLEEDS = 1014,
    STI_FILL_PATTERNFILL = 1015,
    STI_FILL_MOTIF = 1016,
    STI_FILL_MELCO = 1017,
    STI_RADIAL_LINE = 1031,
    STI_RADIAL_2LINES = 1032,
    STI_RADIAL_BLEEDSFILL = 1033,
    STI_RADIAL_BLEEDSSATIN = 1034,
    STI_RADIAL_PATTERNFILL = 1035,
    STI_LINE_WALK = 1051,
    STI_LINE_DOUBLE = 1052,
    STI_LINE_BEAN = 1053,
    STI_LINE_ETYPE = 1054,
    STI_LINE_MOTIF = 1055,
    STI_FONT_MOTIF_LINE = 1069,
    STI_FONT_RADIAL = 1071,
    STI_FONT_FILL = 1072,
    STI_FONT_COLUMN = 1073,
    STI_FONT_FILLBLEEDS = 1074,
    STI_FONT_COLUMNBLEEDS = 1075,
    STI_FONT_LINE = 1076,
    STI_FONT_FILL_PATTERN = 1077,
    STI_FONT_MOTIF_FILL = 1078,
    STI_FONT_GRADUAL_FILL = 1079,
    STI_SPECIAL_CROSS = 1081,
    STI_SPECIAL_MULTIPATTERN = 1082,
    STI_SPECIAL_CONTOUR = 1083,
    STI_SPECIAL_GRADUAL = 1084,
    STI_SPECIAL_PARALLEL = 1085,
    STI_SPECIAL_OVERLAP = 1086, // has a tool-bar id but no class
    STI_SPECIAL_FRAMEMOVE = 1088
};

// Engine object kinds of the converted parts.
enum StitchEngineKind : int {
    ENG_KIND_FILL = 2002,
    ENG_KIND_COLUMN = 2005,
    ENG_KIND_COLUMN_SHORT = 2006,
    ENG_KIND_MOTIF_FILL = 2007,
    ENG_KIND_GRADUAL = 2008,
    ENG_KIND_MULTIPATTERN = 2009,
    ENG_KIND_CROSS = 2011,
    ENG_KIND_COLUMN_BLEEDS = 2012, // 2012-2014 by bleed direction -1, 0, 1
    ENG_KIND_FILL_BLEEDS = 2015,   // 2015-2017
    ENG_KIND_RADIAL_2LINES = 2018,
    ENG_KIND_RADIAL_BLEEDS_SATIN = 2019, // 2019-2021
    ENG_KIND_RADIAL_2LINES_FREE = 2022,
    ENG_KIND_RADIAL_BLEEDS_FILL = 2023, // 2023-2025
    ENG_KIND_RADIAL_PATTERN = 2026,
    ENG_KIND_RADIAL_LINE = 2027,
    ENG_KIND_ETYPE = 2033,
    ENG_KIND_WALK = 2034,
    ENG_KIND_DOUBLE = 2035,
    ENG_KIND_BEAN = 2036,
    ENG_KIND_MOTIF_LINE = 2037,
    ENG_KIND_CONTOUR_IMAGE = 2038,
    ENG_KIND_CONTOUR = 2039,
    ENG_KIND_MANUAL = 2040,
    ENG_KIND_PARALLEL = 2041,
    ENG_KIND_MELCO = 2042,
    ENG_KIND_FILL_UNDERLAY_1 = 2044,
    ENG_KIND_FILL_UNDERLAY_2 = 2045,
    ENG_KIND_RADIAL_UNDERLAY = 2046, // 2046-2053 by underlay kind 1-8
    ENG_KIND_MANUAL_JUMP = 2054,
    ENG_KIND_FRAME_MOVE = 2055
};

// Attribute word of a needle point.
enum : uint32_t {
    STI_CODE_MASK = 0x7F, // function code
    STI_CODE_JUMP = 0x2A, // every point of a manual jump
    STI_CODE_TRIM = 0x2B, // the closing trim point
    STI_CODE_FRAME_EXIT = 0x30,
    STI_CODE_FRAME_ENTRY = 0x31,
    STI_ATTR_TIEOFF = 0x08000000,   // added by the tie-off stitches
    STI_ATTR_UNDERLAY = 0x10000000, // generated ahead of the top stitches
    STI_ATTR_CORNER = 0x20000000,   // corner of a manual line
    STI_ATTR_RUNTIME = 0x80000000   // never stored
};

// One parameter change of the change-settings command: a key 1-13 and its value.
struct ParamItem {
    int32_t key;
    double value;
};
