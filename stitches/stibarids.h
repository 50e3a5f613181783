// Control ids of the parameter bars' fields, which the stitch types' tables (stitches/stiparams.h)
// bind to the fields of the bars' value blocks and which the bars' message maps name. A field's
// label has an id of its own (IDS_, mostly the field's id less one); the label ids are also the ids
// of the fields' prompts in the string table of Zuvo/res/ZuvoRes.rc, whose texts the bars' tool tips
// and the settings sheet show. The bars take them through interfacetool/tbids.h.
#pragma once

// The unit pair of a row-end adjustment: the combo and its edit, percent or millimetres.
#define IDC_UNIT_PERCENT 16500
#define IDC_UNIT_MM 16501
#define IDC_ROW_END_ADJUSTMENT 16502
// The fill parameters, each label before its edit.
#define IDS_ROW_END_SETTING 16503
#define IDC_ROW_END_SETTING 16504
#define IDS_OFFSET_CYCLE 16505
#define IDC_OFFSET_CYCLE 16506
// The row shift; the line bars show their pattern percentage there.
#define IDS_ROW_SHIFT 16507
#define IDC_ROW_SHIFT 16508
// The stitch direction in degrees.
#define IDS_ANGLE 16509
#define IDC_ANGLE 16510
#define IDS_UNDERLAY_SPACING 16511
#define IDC_UNDERLAY_SPACING 16512
// The label of every underlay picture combo.
#define IDS_UNDERLAY 16513
#define IDS_UNDERLAY_INSET 16517
#define IDC_UNDERLAY_INSET 16518
#define IDS_UNDERLAY_STITCH_LENGTH 16519
#define IDC_UNDERLAY_STITCH_LENGTH 16520
#define IDS_STITCH_LENGTH 16521
#define IDC_STITCH_LENGTH 16522
#define IDS_ROW_SPACING 16523
#define IDC_ROW_SPACING 16524
#define IDS_FIRST_BLEED 16525
#define IDC_FIRST_BLEED 16526
#define IDS_SECOND_BLEED 16527
#define IDC_SECOND_BLEED 16528
#define IDS_LENGTH 16529
#define IDC_LENGTH 16530
#define IDS_PERCENTAGE 16531
#define IDC_PERCENTAGE 16532
#define IDS_SPACING 16533
#define IDC_SPACING 16534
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
// Their labels: motif width, height, spacing and row spacing.
#define IDS_MOTIF_WIDTH 16546
#define IDS_MOTIF_HEIGHT 16550
#define IDS_MOTIF_SPACING 16544
#define IDS_MOTIF_ROW_SPACING 16548
// The contour fill's second value: its edit has the id of its label.
#define IDC_CONTOUR_VALUE_2 IDS_MOTIF_ROW_SPACING
// The motif line's spacing of the motif's copies.
#define IDS_MOTIF_LINE_SPACING 16554
#define IDC_MOTIF_LINE_SPACING 16555
// The lettering border and the contour's last values, each with its label.
#define IDC_LETTERING_OUTLINE_LENGTH 16562
#define IDC_LETTERING_STROKE_LENGTH 16563
#define IDC_CONTOUR_STITCH_LENGTH 16564
#define IDC_CONTOUR_SPACING 16565
#define IDC_SECOND_ROW_SPACING 16566
#define IDC_LETTERING_ROW_SPACING 16567
#define IDS_LETTERING_OUTLINE_LENGTH 16568
#define IDS_LETTERING_STROKE_LENGTH 16569
#define IDS_CONTOUR_STITCH_LENGTH 16570
#define IDS_CONTOUR_SPACING 16571
#define IDS_SECOND_ROW_SPACING 16572
#define IDS_LETTERING_ROW_SPACING 16577
// The label of the border type combo.
#define IDS_LETTERING_COLUMN 16576
