// String ids of the resource library's string table (Zuvo/res/ZuvoRes.rc) that the code loads: the
// texts of the context menus, the prompts and questions, captions, the status bar's panes and the
// sequence view's modes. The fields' prompts are in stitches/stibarids.h and interfacetool/tbids.h,
// the tools' and commands' prompts under their command ids in toolids.h and resource.h. Where the
// code reaches a text by an offset from the first of a run, the run's names are consecutive (the
// checks at the end).
#pragma once

// The context menus: the display submenu's title, the edit items and the drawing options.
#define IDS_MENU_DISPLAY 16000
#define IDS_MENU_SELECT_ALL_DRAWING 16001 // "Select All" while an outline is drawn
#define IDS_MENU_SELECT_ALL 16002
#define IDS_MENU_CREATE_STITCHES 16003
#define IDS_MENU_APPLY_COLOR 16004
#define IDS_MENU_BACKGROUND_COLOR 16005
#define IDS_MENU_MIRROR_HORIZONTALLY 16006
#define IDS_MENU_MIRROR_VERTICALLY 16007
#define IDS_MENU_ROTATE_BY_ANGLE 16008
#define IDS_MENU_BREAK_LETTERING_APART 16009
#define IDS_MENU_EXPORT_MOTIF 16010
#define IDS_MENU_AXIS_FREE 16014
#define IDS_MENU_HOLD_X 16015
#define IDS_MENU_HOLD_Y 16016
#define IDS_MENU_CUT 16033
#define IDS_MENU_COPY 16034
#define IDS_MENU_PASTE 16035
#define IDS_MENU_DELETE 16036
#define IDS_MENU_CANCEL 16037
#define IDS_MENU_FINISH 16038
#define IDS_MENU_FINISH_LETTERING 16260
#define IDS_MENU_DELETE_GUIDE_LINE 16274
#define IDS_MENU_EDIT_COLOR_TEXTS 16280
#define IDS_MENU_OPTION_BAR 16285

// The display submenu's options, in the order of their commands.
#define IDS_DISPLAY_NEEDLE_POINTS 16017
#define IDS_DISPLAY_ENTRY_EXIT_POINTS 16018
#define IDS_DISPLAY_CONNECTING_LINES 16019
#define IDS_DISPLAY_MARKED_NEEDLE_POINTS 16020
#define IDS_DISPLAY_ALL_NEEDLE_POINTS 16021
#define IDS_DISPLAY_ALL_STITCH_OBJECTS 16022
#define IDS_DISPLAY_FIRST_LAST_OBJECT 16023
#define IDS_DISPLAY_MANUAL_STITCHES 16024
#define IDS_DISPLAY_FILL_STITCHES 16025
#define IDS_DISPLAY_RADIAL_STITCHES 16026
#define IDS_DISPLAY_LINE_STITCHES 16027
#define IDS_DISPLAY_SELECTED_ONLY 16028
#define IDS_DISPLAY_HIDE_STITCH_OUTLINES 16029
#define IDS_DISPLAY_STITCHES 16030
#define IDS_DISPLAY_OUTLINES 16031
#define IDS_DISPLAY_BACKGROUND_IMAGE 16032

// The design browser's context menu.
#define IDS_BROWSER_OPEN 16011
#define IDS_BROWSER_DELETE 16012
#define IDS_BROWSER_INFORMATION 16013

// The needle point editor's context menu: its submenus, the point commands, the machine codes and
// the needles.
#define IDS_MENU_MACHINE_CODE 16060
#define IDS_MENU_NEEDLE 16061
#define IDS_MENU_NEEDLES_17_TO_32 16062
#define IDS_POINTS_SUBDIVIDE 16063
#define IDS_POINTS_DELETE 16064
#define IDS_POINTS_COPY 16065
#define IDS_POINTS_CUT 16066
#define IDS_POINTS_PASTE 16067
#define IDS_POINTS_INSERT 16068
#define IDS_POINTS_SPLIT_OBJECT 16069
#define IDS_CODE_HIT 16070
#define IDS_CODE_SEQUIN 16082 // the last of the codes hit, jump, ..., border off, sequin
#define IDS_NEEDLE_1 16083
#define IDS_NEEDLE_17 16099
#define IDS_NEEDLE_32 16114

// The colour bar's menu.
#define IDS_COLORBAR_EDIT_COLOR 16120
#define IDS_COLORBAR_EDIT_TEXTS 16121
#define IDS_COLORBAR_LOAD_PAD 16122
#define IDS_COLORBAR_SAVE_PAD 16123

// The design start and end options.
#define IDS_START_END_DESIGN_CENTER 16130
#define IDS_START_END_STITCH_CENTER 16131

// The lettering's shape options: the guide kinds, the alignments and the kerning.
#define IDS_GUIDE_CURVES_5_KNOTS 16150
#define IDS_GUIDE_CURVES_3_KNOTS 16151
#define IDS_GUIDE_LINES_5_KNOTS 16152
#define IDS_GUIDE_LINES_3_KNOTS 16153
#define IDS_ALIGN_LEFT 16154
#define IDS_ALIGN_CENTRE 16155
#define IDS_ALIGN_RIGHT 16156
#define IDS_ALIGN_JUSTIFY 16157
#define IDS_KERNING_ON 16158
#define IDS_KERNING_OFF 16159

// The knot editor's menu.
#define IDS_KNOTS_DELETE 16180
#define IDS_KNOTS_INSERT 16181
#define IDS_KNOTS_STRAIGHT_CURVED 16182
#define IDS_KNOTS_PASS_POINT 16183

// The sequence view's menu (undo, redo, fit to objects, trim, refresh, change colour), its trim
// item by the selection's trims and its fit to the design.
#define IDS_SEQ_UNDO 16190
#define IDS_SEQ_REDO 16191
#define IDS_SEQ_CHANGE_COLOR 16195
#define IDS_SEQ_ADD_TRIM 16617
#define IDS_SEQ_REMOVE_TRIM 16618
#define IDS_SEQ_TOGGLE_TRIM 16619
#define IDS_SEQ_TRIM 16620 // nothing selected
#define IDS_SEQ_FIT_DESIGN 16771

// The sequence view's modes, which are also the texts of their choices.
#define IDS_SEQ_MODE_BLOCKS 16608
#define IDS_SEQ_MODE_ALL 16609
#define IDS_SEQ_MODE_SELECTED 16610
#define IDS_SEQ_MODE_MANUAL 16611
#define IDS_SEQ_MODE_FILL 16612
#define IDS_SEQ_MODE_RADIAL 16613
#define IDS_SEQ_MODE_LINE 16614

// The drawing menus: a curve's points and the switch between curve and polyline.
#define IDS_MENU_NOT_PASS_POINT 16200
#define IDS_MENU_CURVE 16201
#define IDS_MENU_UNDO_LAST_POINT 16202
#define IDS_MENU_PASS_POINT 16203
#define IDS_MENU_POLYLINE 16204
// The same for a stitch object's rails.
#define IDS_RAILS_PASS_POINT 16270
#define IDS_RAILS_NOT_PASS_POINT 16271
#define IDS_RAILS_CURVE 16272
#define IDS_RAILS_POLYLINE 16273

// The pattern editor: the file error, its list's menu (copy, paste, delete file, size, save as,
// close all) and its drawing menu with the zooms.
#define IDS_PATTERN_NOT_WRITTEN 16219
#define IDS_PATTERN_ZOOM 16220
#define IDS_PATTERN_COPY 16221
#define IDS_PATTERN_CLOSE_ALL 16226
#define IDS_PATTERN_DELETE_ALL_NEEDLES 16227
#define IDS_PATTERN_ZOOM_IN 16228
#define IDS_PATTERN_ZOOM_OUT 16229
#define IDS_PATTERN_ZOOM_100 16230
#define IDS_PATTERN_ZOOM_400 16232
#define IDS_PATTERN_WHOLE 16233

// The background image's colour reduction and one-touch punch menus.
#define IDS_REDUCTION_DISPLAY 16240
#define IDS_REDUCTION_APPLY 16241
#define IDS_REDUCTION_UNDO 16242
#define IDS_PUNCH_REGION 16250
#define IDS_PUNCH_COLOR 16251
#define IDS_PUNCH_WHOLE_PICTURE 16252

// Captions of the tool boxes and bars.
#define IDS_MAIN_TOOL_BOX 16601
#define IDS_TOOL_BOX_B 16604
#define IDS_TOOL_BOX_A 16605
#define IDS_TOOL_BOX_C 16606
#define IDS_STITCH_OPTIONS 16607
#define IDS_OPTIONS 16626
#define IDS_STITCH_PARAMETERS 16639

// The font kinds of the lettering's option bar.
#define IDS_FONT_TRUETYPE 16621
#define IDS_FONT_TRUETYPE_STROKES 16622
#define IDS_FONT_EMBROIDERY 16623
#define IDS_FONT_EMBROIDERY_STROKES 16624

// The tool box's range choice.
#define IDS_WHOLE_DESIGN 16627
#define IDS_SELECTION 16628

// Prompts of the status bar's message pane.
#define IDS_PROMPT_LENGTH_ANGLE 16629 // before the measured length and angle
#define IDS_PROMPT_BLANK 16630
#define IDS_PROMPT_ONE_OBJECT 16680
#define IDS_PROMPT_ONE_OR_TWO_OUTLINES 16681
#define IDS_PROMPT_CUT_ONE_OR_JOIN_TWO 16682
#define IDS_PROMPT_JOIN_TWO_OPEN 16683
#define IDS_PROMPT_CLOSED_NOT_CUT 16684
#define IDS_PROMPT_PLACE_COPY 16685
#define IDS_PROMPT_NOTHING_SELECTED 16686
#define IDS_PROMPT_CLOSED_ONLY 16687
#define IDS_PROMPT_ENTRY_EXIT_POINTS 16688
#define IDS_PROMPT_NO_STITCH_OBJECTS 16689
#define IDS_PROMPT_OUTSIDE_FRAME 16691
#define IDS_PROMPT_OUTLINES_ONLY 16692
#define IDS_PROMPT_DRAW_GUIDE_LINES 16693
#define IDS_PROMPT_ONE_LETTERING 16694
#define IDS_PROMPT_OUT_OF_RANGE 16695
#define IDS_PROMPT_SET_WIDTH 16696
#define IDS_PROMPT_SWAP_FIRST 16698
#define IDS_PROMPT_SWAP_SECOND 16699
#define IDS_PROMPT_MOVE_FIRST 16700
#define IDS_PROMPT_MOVE_SECOND 16701
#define IDS_PROMPT_DIFFERENT_FAMILIES 16703
#define IDS_PROMPT_NOTHING_ENTERED 16704
#define IDS_PROMPT_NOT_GENERATED 16705
#define IDS_PROMPT_NOT_EDITABLE 16707
#define IDS_PROMPT_LETTERING_OUTLINES 16708

// Messages and questions.
#define IDS_ASK_RELAYOUT_LETTERING 16625
#define IDS_ASK_DELETE_SOURCES 16690
#define IDS_NO_OUTLINES_TO_EXPORT 16702
#define IDS_ASK_MISSING_CHARACTERS 16709
#define IDS_ASK_OUTSIDE_DESIGN 16710
#define IDS_ASK_DELETE_KEPT_MANUAL 16711

// The status bar's panes after the message pane; each pane's text gives its width.
#define IDS_PANE_MEASURE_ICON 16780
#define IDS_PANE_MEASURE 16781
#define IDS_PANE_POSITION_ICON 16782
#define IDS_PANE_POSITION 16783
#define IDS_PANE_LAYER_ICON 16773
#define IDS_PANE_LAYER 16772

#ifndef RC_INVOKED
static_assert(IDS_DISPLAY_BACKGROUND_IMAGE - IDS_DISPLAY_NEEDLE_POINTS == 15, "16 display options");
static_assert(IDS_POINTS_SPLIT_OBJECT - IDS_POINTS_SUBDIVIDE == 6, "7 point commands");
static_assert(IDS_CODE_SEQUIN - IDS_CODE_HIT == 12, "13 machine codes");
static_assert(IDS_NEEDLE_17 - IDS_NEEDLE_1 == 16 && IDS_NEEDLE_32 - IDS_NEEDLE_17 == 15, "32 needles");
static_assert(IDS_GUIDE_CURVES_3_KNOTS == IDS_GUIDE_CURVES_5_KNOTS + 1 &&
                  IDS_GUIDE_LINES_3_KNOTS == IDS_GUIDE_CURVES_5_KNOTS + 3,
              "4 guide kinds");
static_assert(IDS_ALIGN_JUSTIFY == IDS_ALIGN_LEFT + 3, "4 alignments");
static_assert(IDS_SEQ_CHANGE_COLOR == IDS_SEQ_UNDO + 5, "6 sequence menu items");
static_assert(IDS_SEQ_MODE_LINE == IDS_SEQ_MODE_BLOCKS + 6, "7 sequence modes");
static_assert(IDS_PATTERN_CLOSE_ALL == IDS_PATTERN_COPY + 5, "6 pattern list items");
static_assert(IDS_PATTERN_ZOOM_400 == IDS_PATTERN_ZOOM_100 + 2, "3 pattern zooms");
#endif
