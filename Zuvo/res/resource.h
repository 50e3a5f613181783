// Identifiers of the program's resource library that the shell's code names.
#pragma once

// The settings sheet's pages and the plain parameter dialog: their controls and texts.
#include "stitches/settingids.h"
// The texts the code loads from the string table.
#include "Zuvo/res/stringids.h"

// Dialog templates.
#define IDD_NEW_DESIGN 1000
#define IDD_DESIGN_OPTIONS 1020
#define IDD_OVERVIEW 1125
#define IDD_MACHINE_OUTPUT 1130
#define IDD_ARTWORK_OVERSIZE 1170
#define IDD_FORMAT_MACHINE_DISK 1195
#define IDD_LAYERS 1210
#define IDD_ONE_TOUCH 1220
#define IDD_COLOR_REDUCTION 1230
#define IDD_RECEIVE_DESIGN 1240
#define IDD_IMPORT_OPTIONS 1250
#define IDD_PRINT 1260
#define IDD_PRINT_PLACEMENT 1310
#define IDD_MACHINE_DISK 1330
#define IDD_PASTE_IMAGE 1340
#define IDD_COLOR 1350
#define IDD_NEW_PATTERN 1360
#define IDD_ADD_MACHINE 1375
#define IDD_MACHINE_CODE_SETS 1390
#define IDD_STITCH_STATISTICS 1410
#define IDD_THREAD_CONSUMPTION 1445
#define IDD_STITCH_LENGTHS 1450
#define IDD_SHORT_STITCH_REMOVE 1465
#define IDD_THREAD_COLOR 1480
#define IDD_COLOR_CARD 1490
#define IDD_DESIGN_INFORMATION 1511
#define IDD_DESIGN_INFORMATION_GENERAL 1512
#define IDD_DESIGN_INFORMATION_INFO 1513
#define IDD_EDIT_STITCH_OBJECTS 1560
#define IDD_PREVIEW 1570
#define IDD_EDITOR 1575
#define IDD_LIBRARY 1590
#define IDD_ABOUT 1600
#define IDD_ROTATE_BY_ANGLE 1620
#define IDD_HOOP_SIZE 1640
#define IDD_FILE_INFORMATION 4000
#define IDD_MOTIF_TRANSFORM 4250
#define IDD_CANVAS_SIZE 4260

// The settings sheet's pages, in the order of their ids, and the plain parameter dialog's
// templates, one a kind of stitch object (the line kinds share one).
#define IDD_SETTINGS_GENERAL 1750
#define IDD_SETTINGS_FILL 1751
#define IDD_SETTINGS_LINE 1752
#define IDD_SETTINGS_SATIN 1754
#define IDD_SETTINGS_FILL_LETTERING 1755
#define IDD_SETTINGS_SATIN_LETTERING 1756
#define IDD_SETTINGS_MOTIF 1758
#define IDD_PARAM_GENERAL 1760
#define IDD_PARAM_FILL 1761
#define IDD_PARAM_FILL_PATTERN 1762
#define IDD_PARAM_FILL_BLEEDS 1763
#define IDD_PARAM_COLUMN_FILL 1764
#define IDD_PARAM_SATIN 1765
#define IDD_PARAM_SATIN_COLUMN 1766
#define IDD_PARAM_SATIN_BLEEDS 1767
#define IDD_PARAM_LINE 1768
#define IDD_PARAM_SATIN_LETTERING 1769
#define IDD_PARAM_FILL_LETTERING 1770
#define IDD_PARAM_MOTIF_LINE 1772
#define IDD_PARAM_MOTIF_FILL 1773
#define IDD_PARAM_CROSS_STITCH 1774

// The port settings button of the machine output and the receive dialogs.
#define IDC_PORT_SETTINGS 1243

// The about box's two lines.
#define IDC_ABOUT_RELEASE 1603
#define IDC_ABOUT_NAME 1604

// The design options dialog's controls: the palette swatches run 1 to 12 in the dialog, the
// cursor radio buttons from the cross hair to none.
#define IDC_OPT_NEW_WIDTH 1008
#define IDC_OPT_NEW_HEIGHT 1009
#define IDC_OPT_AUTO_SAVE 1022
#define IDC_OPT_UNIT_MM 1025
#define IDC_OPT_UNIT_INCH 1026
#define IDC_OPT_GRID_DOTS 1033
#define IDC_OPT_GRID_LINES 1034
#define IDC_OPT_GRID_SHOWN 1035
#define IDC_OPT_GRID_SNAP 1036
#define IDC_OPT_PORT_SETUP 1038
#define IDC_OPT_PALETTE_1 1040
#define IDC_OPT_PALETTE_2 1041
#define IDC_OPT_PALETTE_3 1042
#define IDC_OPT_PALETTE_4 1043
#define IDC_OPT_PALETTE_5 1044
#define IDC_OPT_PALETTE_6 1045
#define IDC_OPT_PALETTE_7 1046
#define IDC_OPT_PALETTE_8 1047
#define IDC_OPT_PALETTE_9 1048
#define IDC_OPT_BACKGROUND_SWATCH 1050
#define IDC_OPT_FRAME_SWATCH 1052
#define IDC_OPT_FEEDBACK_SWATCH 1054
#define IDC_OPT_CURSOR_SWATCH 1056
#define IDC_OPT_HANDLES_SWATCH 1058
#define IDC_OPT_CURSOR_CROSS_HAIR 1060
#define IDC_OPT_CURSOR_NONE 1063
#define IDC_OPT_GRID_SWATCH 1065
#define IDC_OPT_BACKUP 1067
#define IDC_OPT_RESET_COLORS 1068
#define IDC_OPT_GRID_BY_LINES 1069
#define IDC_OPT_GRID_BY_DISTANCE 1070
#define IDC_OPT_GRID_LABEL_X 1071
#define IDC_OPT_GRID_LABEL_Y 1072
#define IDC_OPT_PALETTE_10 1073
#define IDC_OPT_PALETTE_11 1074
#define IDC_OPT_PALETTE_12 1075
#define IDC_OPT_TIE_OFF_IN_USE 1080
#define IDC_OPT_GUIDES_SWATCH 1083
#define IDC_OPT_AUTO_SAVE_INTERVAL 1085
#define IDC_OPT_GRID_X 1086
#define IDC_OPT_GRID_Y 1087
#define IDC_OPT_PORT 1088
#define IDC_OPT_SCREEN_WIDTH 1089
#define IDC_OPT_SCREEN_HEIGHT 1090
#define IDC_OPT_TIE_OFFS 1091
#define IDC_OPT_ZOOM_PRESET 1092
#define IDC_OPT_TRUETYPE_CONVERT 1094
#define IDC_OPT_TRUETYPE_KEEP_HOLES 1095

#define IDS_OPTIONS_CAPTION 15020
#define IDS_COLOR_BAR_CAPTION 17620 // the colour bar's caption
#define IDS_GRID_DISTANCE_INCH 18091
#define IDS_GRID_LINES_INCH 18130
#define IDS_GRID_DISTANCE_MM 18131
#define IDS_GRID_LINES_MM 18132

// The pages' captions and the plain dialog's titles, and the settings sheet's caption and
// buttons.
#define IDS_SET_TITLE_GENERAL 15670
#define IDS_SET_TITLE_FILL 15671
#define IDS_SET_TITLE_FILL_STITCH 15672
#define IDS_SET_TITLE_FILL_PATTERN 15673
#define IDS_SET_TITLE_FILL_BLEEDS 15674
#define IDS_SET_TITLE_COLUMN_FILL 15675
#define IDS_SET_TITLE_SATIN 15676
#define IDS_SET_TITLE_SATIN_STITCH 15677
#define IDS_SET_TITLE_SATIN_COLUMN 15678
#define IDS_SET_TITLE_SATIN_BLEEDS 15679
#define IDS_SET_TITLE_LINE 15680
#define IDS_SET_TITLE_SATIN_LETTERING 15681
#define IDS_SET_TITLE_FILL_LETTERING 15682
#define IDS_SET_TITLE_MOTIF 15683
#define IDS_SET_TITLE_MOTIF_LINE 15684
#define IDS_SET_TITLE_MOTIF_FILL 15685
#define IDS_SET_TITLE_CROSS_STITCH 15686
#define IDS_SETTINGS_CAPTION 16631
#define IDS_SETTINGS_OK 16635
#define IDS_SETTINGS_CANCEL 16636
#define IDS_SETTINGS_SAVE 16638

// The tool bars: each a bitmap of its buttons' pictures and a tool-bar resource of one id.
#define IDR_COLOR_BAR 100
#define IDR_PATTERN_EDITOR_BAR 101
#define IDR_TOOLBOX_C 103
#define IDR_VARIANTS_BAR 105 // the variant popup of a held tool-box button, and the empty option bar
#define IDR_TOOLBOX_A 106
#define IDR_TOOLBOX_B 110
#define IDR_PLAY_BAR 111
#define IDR_BROWSER_BAR 116
#define IDR_LIBRARY_BAR 117
#define IDR_FONT_BAR 138
#define IDR_FONT_SELECTION_BAR 139
#define IDR_START_END_BAR 141
#define IDR_MAIN_TOOLBOX 142
#define IDR_MOTIF_EDITOR_BAR 146
#define IDR_MOTIF_TRANSFORM_BAR 147
#define IDR_MOTIF_PREVIEW_BAR 148
// Option bars of the frame's option table that the script has no tool bar for: their tools bring
// up no option bar, but for the last, whose id is a bitmap's, which the bar loads instead.
#define IDR_OPTIONS_OUTLINE 104
#define IDR_OPTIONS_ZOOM 108
#define IDR_OPTIONS_MACHINE_CODES 113
#define IDR_OPTIONS_SPARE_B 114
#define IDR_OPTIONS_SPARE_A 115
#define IDR_OPTIONS_MANUAL 136
#define IDR_OPTIONS_LETTERING 137
#define IDR_OPTIONS_SPARE_C 195

// The variant popup's window id.
#define IDW_VARIANTS_POPUP 801

// The static control that the editors' and the libraries' dialogs and the colour card dialog put
// their tool bar in place of.
#define IDC_TOOLBAR_PLACE 1495

// The colour card dialog's pictures and its views' tool bar (whose control id is its bitmap's).
#define IDB_COLOR_CARD_VIEWS 135
#define IDC_COLOR_CARD_VIEWS 135
#define IDB_COLOR_CARD_SWATCH 378
#define IDB_COLOR_CARD_PREVIEW 379
#define IDB_COLOR_CARD_MARKS 380

// The motif editor's label pictures.
#define IDB_MOTIF_LABEL_WIDTH 446
#define IDB_MOTIF_LABEL_HEIGHT 447
#define IDB_MOTIF_LABEL_ANGLE 448

// The layer window's icons, in the order of its icon table.
#define IDI_LAYER_VISIBLE 553
#define IDI_LAYER_HIDDEN 554
#define IDI_LAYER_CURRENT 555

// The pattern editor's tool icons.
#define IDI_PATTERN_RULER 556
#define IDI_PATTERN_ARROW 557

// The cursors of the commands and windows.
#define IDC_CURSOR_ZOOM 500      // a magnifier
#define IDC_CURSOR_PAN 501       // a four-way arrow: the pan, moving and pasting
#define IDC_CURSOR_SIZE_NWSE 502 // a diagonal double arrow from top left to bottom right
#define IDC_CURSOR_SIZE_NESW 503 // a diagonal double arrow from bottom left to top right
#define IDC_CURSOR_SIZE_WE 504   // a horizontal double arrow
#define IDC_CURSOR_SIZE_NS 505   // a vertical double arrow
#define IDC_CURSOR_MOVE 506      // a four-way arrow around a small square
#define IDC_CURSOR_ROTATE 507    // a circular arrow
#define IDC_CURSOR_POINT 508     // a cross with a small square: knots, points and handles
#define IDC_CURSOR_ORIGIN 509    // a cross through a small ring: the lettering's origin handle
#define IDC_CURSOR_CARRY 510     // an arrow carrying a square: a swatch or needles dragged

#define IDR_MAINFRAME 2360
#define IDR_DESIGNTYPE 2400

// The popup menus that the commands, bars and editors load.
#define IDR_COMMAND_MENU 2000       // the commands' common popups
#define IDR_STITCH_POINTS_MENU 2030 // the stitch point editor's point popup
#define IDR_SEQUENCE_MENU 2120      // the sewing sequence and design start and end commands' popup
#define IDR_SEQUENCE_VIEW_MENU 2200 // the stitch browser's sequence view's context menu
#define IDR_SHAPE_MENU 2150         // the lettering shape commands' popup
#define IDR_EDIT_OBJECT_MENU 2180   // the node editing command's popup
#define IDR_DRAW_MENU 2220          // the drawing command's popup
#define IDR_EDITOR_MENU 2240        // the pattern and motif editors' list and canvas popups
#define IDR_COLOR_REDUCE_MENU 2280  // the colour reduction command's popup
#define IDR_PUNCH_MENU 2305         // the one-touch punching command's popup
#define IDR_TYPING_MENU 2315        // the typing commands' popup
#define IDR_STITCH_CREATE_MENU 2320 // the stitch creation commands' popups
#define IDR_STITCH_CHANGE_MENU 2340 // the stitch-changing commands' popups
#define IDR_BARS_MENU 2350          // the bars' context menu
#define IDR_MACHINE_CODE_MENU 2515  // the machine code command's popup

// The colour bar's context menu and its commands.
#define IDR_COLORBAR_MENU 2100
#define ID_COLORBAR_EDIT_COLOR 2101
#define ID_COLORBAR_EDIT_TEXTS 2102
#define ID_COLORBAR_LOAD_PAD 2103
#define ID_COLORBAR_SAVE_PAD 2104

// Menu and tool commands that the main frame's and the design view's message maps route.
#define ID_BACKGROUND_LIGHTER 600
#define ID_BACKGROUND_DARKER 601
#define ID_SIMULATION 604
#define ID_MANUAL_STITCH 605
#define ID_MANUAL_JUMP 606
#define ID_EDIT_GUIDE_LINES 607
#define ID_CHANGE_SETTINGS 608
#define ID_CHANGE_NUMBERS 609
#define ID_CHANGE_STITCH_TYPE 610
#define ID_ACTUAL_SIZE 611
#define ID_CHANGE_NUMBERS_SECOND 612 // the change of numbers and sizes through tool 17334
#define ID_CHANGE_NUMBERS_THIRD 613  // and through tool 17335
#define ID_SCROLL_LINE_LEFT 620
#define ID_SCROLL_LINE_RIGHT 621
#define ID_SCROLL_LINE_UP 622
#define ID_SCROLL_LINE_DOWN 623
#define ID_FONT_BOLD 754
#define ID_FONT_ITALIC 755
#define ID_TOOL_SPARE_PAIR_FIRST 780 // two ids the main frame enables like tool commands;
#define ID_TOOL_SPARE_PAIR_LAST 781  // nothing in the program sends them
#define ID_APPLY_COLOR 2001
#define ID_APPLY_FLAGGED_COLOR 2002
#define ID_BACKGROUND_COLOR 2003
#define ID_EXPORT_MOTIF 2004
#define ID_CMD_CANCEL 2005
#define ID_CMD_FINISH 2006
#define ID_ROTATE_BY_ANGLE 2007
#define ID_BREAK_LETTERING_APART 2008
#define ID_ENTRY_OPEN 2030         // the common popups' Entry popup: a browser or library entry's
#define ID_ENTRY_REMOVE 2031       // Open, Remove
#define ID_ENTRY_INFORMATION 2032  // and Information;
#define ID_ENTRY_APPLY 2033        // the libraries add Apply
#define ID_MACHINE_CODE_FIRST 2031 // the stitch point popup's commands, from Subdivide
#define ID_POINTS_SUBDIVIDE 2031
#define ID_POINTS_DELETE 2032
#define ID_POINTS_COPY 2033
#define ID_POINTS_CUT 2034
#define ID_POINTS_PASTE 2035
#define ID_POINTS_INSERT 2036
#define ID_POINTS_SPLIT 2037
#define ID_POINTS_CODE_HIT 2038           // its Machine Code submenu: Hit,
#define ID_POINTS_CODE_JUMP 2039          // Jump,
#define ID_POINTS_CODE_NEEDLE_CHANGE 2040 // Needle Change
#define ID_POINTS_CODE_OTHER_FIRST 2041   // and the codes 43 to 52;
#define ID_POINTS_CODE_OTHER_LAST 2050
#define ID_POINTS_NEEDLE_FIRST 2051 // its Needle submenu: needles 1 to 16
#define ID_POINTS_NEEDLE_16 2066
#define ID_POINTS_NEEDLE_17 2067 // and the submenu of needles 17 to 32
#define ID_MACHINE_CODE_LAST 2082
#define ID_CMD_CURVE 2221
#define ID_CMD_UNDO_POINT 2222
#define ID_FINISH_LETTERING 2316
#define IDR_SELECTED_COLORS_MENU 2330 // the selected colours list's menu
#define ID_EDIT_COLOR_TEXTS 2331      // and its one command
#define ID_PASTE_IMAGE_AS_DESIGN 2361
#define ID_IMPORT_BACKGROUND 2401
#define ID_IMPORT_VECTOR 2402
#define ID_RECEIVE_DESIGN 2403
#define ID_EXPORT_BACKGROUND_IMAGE 2404
#define ID_EXPORT_DXF 2405 // the element list as DXF or a metafile
#define ID_WRITE_TO_DISK 2406
#define ID_SEND_TO_MACHINE 2407
#define ID_SEND_PLINZ_TAPE 2408
#define ID_FORMAT_MACHINE_DISK 2409
#define ID_NO_ACTION_MENU 2412 // taken by the main frame and ignored
#define ID_DESIGN_REPORT 2413
#define ID_MAIL_DESIGN 2414
#define ID_PASTE_IMAGE_AS_NEW_DESIGN 2415 // the document's; ID_PASTE_IMAGE_AS_DESIGN works without one
#define ID_PASTE_IMAGE_AS_BACKGROUND 2416
#define ID_DELETE_SELECTION 2417
#define ID_ADD_TO_SELECTION 2418
#define ID_SORT_COLORS 2419
#define ID_MENU_MACHINE_CODES 2420 // presses tool box B's machine codes tool
#define ID_DESIGN_INFORMATION 2421
#define ID_DISPLAY_FIRST 2435            // Needle Points
#define ID_DISPLAY_CONNECTING_LINES 2437 // the last of the three that switch on and off
#define ID_DISPLAY_MARKED_POINTS 2438
#define ID_DISPLAY_ALL_POINTS 2439
#define ID_DISPLAY_STYLE_FIRST 2441 // First and Last Object: the objects shown, up to
#define ID_DISPLAY_STYLE_LAST 2446  // Selected Objects Only
#define ID_DISPLAY_ALL_OBJECTS 2440
#define ID_DISPLAY_HIDE_OBJECT_OUTLINES 2447
#define ID_DISPLAY_STITCHES 2448
#define ID_DISPLAY_OUTLINES 2449
#define ID_DISPLAY_LAST 2450 // Background Image
#define ID_OVERVIEW 2470
#define ID_GRID 2471
#define ID_ZOOM_IN 2472
#define ID_ZOOM_OUT 2473
#define ID_MENU_SIMULATION 2474     // presses tool box B's sewing simulation tool
#define ID_MENU_PLAY 2475           // tool box B's play tool
#define ID_MENU_PLAY_REALISTIC 2476 // and its realistic play
#define ID_TOGGLE_RULERS 2477
#define ID_BAR_OPTION 2480
#define ID_BAR_COLOR 2481
#define ID_BAR_MAIN_TOOLS 2482
#define ID_BAR_TOOLBOX_A 2483
#define ID_BAR_TOOLBOX_C 2484
#define ID_BAR_TOOLBOX_B 2485
#define ID_BAR_STITCH_TOOLS 2486
#define ID_BAR_DEFAULT_ARRANGEMENT 2487
#define ID_AXIS_FREE 2490
#define ID_AXIS_HOLD_X 2491
#define ID_AXIS_HOLD_Y 2492
#define ID_DESIGN_OPTIONS 2495
#define ID_STITCH_SETTINGS 2496
#define ID_MENU_LAYER_CONTROL 2497     // the main tool box's layer control,
#define ID_MENU_STITCH_STATISTICS 2498 // stitch statistics
#define ID_MENU_STITCH_BROWSER 2499    // and stitch browser
#define ID_MACHINE_CODE_SETS 2500
#define ID_BROWSER_ENTRY_FIRST 2501
#define ID_BROWSER_ENTRY_LAST 2502
#define ID_EMBLEM_LIBRARY 2503
#define ID_LIBRARY_SPARE_FIRST 2504 // two ids the main frame enables like the libraries;
#define ID_LIBRARY_SPARE_LAST 2505  // nothing in the program sends them
#define ID_PATTERN_LIBRARY 2506
#define ID_MOTIF_LIBRARY 2507
#define ID_HELP_TOPICS 2508
#define ID_WEB_SITE 2509
#define ID_TOOL_SPARE_FIRST 3500 // ids the main frame enables like tool commands;
#define ID_TOOL_SPARE_LAST 3540  // nothing in the program sends them
#define ID_ZOOM_FIT 14091
#define ID_ZOOM_TOOL 14092
#define ID_PAN_TOOL 14093
#define ID_EDIT_OUTLINE 14095
#define ID_SHAPE_LINE 14120
#define ID_NO_ACTION_TOOL 14148 // taken by the main frame and ignored
#define ID_REALISTIC_IMAGE 14744
#define ID_SHAPE_ELLIPSE 16721
#define ID_JOIN_OUTLINES 16722
#define ID_REDUCE_NODES 16723
#define ID_ENVELOPE 16724
#define ID_TOOL_FIRST 17000 // the tool boxes' and bars' buttons
#define ID_BACKGROUND_FADE_LIGHTER 17376
#define ID_BACKGROUND_FADE_DARKER 17377
#define ID_COLOR_REDUCTION 17600
#define ID_TOOL_LAST 17750
