// Control ids of the bars' fields, which their message maps and field tables name: the parameter
// fields of stitches/stibarids.h (whose label ids are also the string ids of the fields' prompts in
// Zuvo/res/ZuvoRes.rc) and the change bars' fields. A label has an id of its own (IDS_), which is
// also the string id of its prompt.
#pragma once

#include "stitches/stibarids.h"

// The change-numbers-and-sizes bars: count and percent, width and height with their percents, the
// two densities; each label before its edit.
#define IDC_CHANGE_COUNT 16650
#define IDS_CHANGE_PERCENT 16651
#define IDC_CHANGE_PERCENT 16652
#define IDS_CHANGE_WIDTH 16653
#define IDC_CHANGE_WIDTH 16654
#define IDS_CHANGE_WIDTH_PERCENT 16655
#define IDC_CHANGE_WIDTH_PERCENT 16656
#define IDS_CHANGE_HEIGHT 16657
#define IDC_CHANGE_HEIGHT 16658
#define IDS_CHANGE_HEIGHT_PERCENT 16659
#define IDC_CHANGE_HEIGHT_PERCENT 16660
#define IDS_CHANGE_FIRST_DENSITY 16661
#define IDC_CHANGE_FIRST_DENSITY 16662
#define IDS_CHANGE_SECOND_DENSITY 16663
#define IDC_CHANGE_SECOND_DENSITY 16664
// The lettering change bar: size, width ratio, letter gap, line gap, and their labels.
#define IDC_LETTERING_SIZE 17610
#define IDC_LETTERING_WIDTH_RATIO 17611
#define IDC_LETTERING_LETTER_GAP 17612
#define IDC_LETTERING_LINE_GAP 17613
#define IDS_LETTERING_SIZE 16578
#define IDS_LETTERING_WIDTH_RATIO 16573
#define IDS_LETTERING_LETTER_GAP 16574
#define IDS_LETTERING_LINE_GAP 16575
