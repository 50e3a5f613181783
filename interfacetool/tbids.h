// Control ids of the parameter bars' fields, which their message maps and field tables name.
#pragma once

// The unit pair of a row-end adjustment: the combo and its edit, percent or millimetres.
#define IDC_UNIT_PERCENT 16500
#define IDC_UNIT_MM 16501
// The stitch direction in degrees.
#define IDC_ANGLE 16510
// The underlay picture combos: three pictures (no, one, two layers), nine radial underlays, two
// radial patterns and six border types, one id a picture.
#define IDC_UNDERLAY_FIRST 16514
#define IDC_UNDERLAY_LAST 16516
#define IDC_RADIAL_UNDERLAY_FIRST 16535
#define IDC_RADIAL_UNDERLAY_LAST 16543
#define IDC_RADIAL_PATTERN_FIRST 16552
#define IDC_RADIAL_PATTERN_LAST 16553
#define IDC_BORDER_TYPE_FIRST 16556
#define IDC_BORDER_TYPE_LAST 16561
// The four motif values of a motif fill, in the bar's order; the third is also the contour fill's
// first value. The motif boxes run from the lowest id to the highest.
#define IDC_MOTIF_VALUE_1 16547
#define IDC_MOTIF_VALUE_2 16551
#define IDC_MOTIF_VALUE_3 16545
#define IDC_MOTIF_VALUE_4 16549
#define IDC_MOTIF_VALUE_FIRST IDC_MOTIF_VALUE_3
#define IDC_MOTIF_VALUE_LAST IDC_MOTIF_VALUE_2
// The change-numbers-and-sizes bars: count and percent, width and height with their percents.
#define IDC_CHANGE_COUNT 16650
#define IDC_CHANGE_PERCENT 16652
#define IDC_CHANGE_WIDTH 16654
#define IDC_CHANGE_WIDTH_PERCENT 16656
#define IDC_CHANGE_HEIGHT 16658
#define IDC_CHANGE_HEIGHT_PERCENT 16660
// The lettering change bar: size, width ratio, letter gap, line gap.
#define IDC_LETTERING_SIZE 17610
#define IDC_LETTERING_WIDTH_RATIO 17611
#define IDC_LETTERING_LETTER_GAP 17612
#define IDC_LETTERING_LINE_GAP 17613
