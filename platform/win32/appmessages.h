// The program's private window messages, in one place: the bars, tool boxes and popups tell the
// main frame and the active view what the user did; the view and the main frame tell each other
// and the current command; the pattern and motif editors' windows talk among themselves. The
// numbers are fixed: some are also passed on to the commands as command codes.
//
// Plain constants, so that any layer can name them without the window headers.
#pragma once

// ---- Main frame, views, bars and commands ----

enum : unsigned {
    // The overview window asks the main frame to delete it (on close and on cancel).
    kMsgOverviewClosed = 1085,
    // The colour bar's current slot or colour changed (wParam 2 slot, 3 colour), to its notify
    // window; the view sends it to the main frame on activation so that the bars follow, and the
    // view tells its current command with it as a command code.
    kMsgColorBarChanged = 1227,
    // The view chose the next or previous object (Page Down / Page Up): a command code to the
    // current command, wParam the object.
    kMsgObjectChosen = 1230,
    // A held tool-box button has variants (wParam the tool box, lParam the button's index).
    kMsgShowVariants = 1234,
    // A variant picked on the variant popup (wParam the popup, lParam its button's index).
    kMsgToolVariantChosen = 1235,
    // A tool command from a bar (wParam the bar, lParam the command id).
    kMsgToolCommand = 1236,
    // A stitch bar's leading button clicked (wParam the bar, lParam 0 group button, 1 type button).
    kMsgStitchDrop = 1244,
    // A group or type chosen on the stitch popup (wParam the popup, lParam its button's index).
    kMsgStitchDropPick = 1245,
    // To the main frame: press the default tool again and bring the bars in step.
    kMsgDefaultTool = 1254,
    // A parameter field committed (wParam 8 the field was left, 256 Enter), to the active view,
    // which hands it to its current command as a command code.
    kMsgParamCommitted = 1264,
    // Apply the font chosen on the option bar to the selected lettering, to the active view.
    kMsgApplyFont = 1274,
    // The view asks itself whether to go on with a lettering shape it could not keep.
    kMsgConfirmLetteringShape = 1284,
};

// ---- Pattern editor ----

enum : unsigned {
    kPatMsgSetPattern = 1125,     // to the canvas, frame, overview, list: lParam the pattern or null
    kPatMsgScrollRange = 1126,    // to the frame: the canvas's scroll set-up
    kPatMsgShowRect = 1128,       // to the canvas: show a rectangle
    kPatMsgSave = 1129,           // lParam a pattern to save
    kPatMsgTitle = 1130,          // lParam a pattern whose caption changed
    kPatMsgStatus = 1131,         // to the canvas's parent: wParam, lParam the two status texts
    kPatMsgNeedlesChanged = 1132, // to the dialog: lParam the pattern
    kPatMsgCommand = 1133,        // to the dialog: a command of the canvas
    kPatMsgRenderPattern = 1134,  // to the canvas: render the pattern layer again
    kPatMsgRedrawWork = 1135,     // to the canvas: redraw the work layer
    kPatMsgDrawMode = 1136,       // to the dialog: wParam the compound drawing's new mode
};

// ---- Motif editor ----

enum : unsigned {
    kMotMsgSetMotif = 1125,    // lParam: the document or null
    kMotMsgUpdateView = 1126,  // to the frame; lParam: the document or null (scroll bars, rulers)
    kMotMsgPreview = 1132,     // lParam: the document; the preview sews it again
    kMotMsgPressButton = 1133, // wParam: tool-bar command; lParam: 1 pressed, 0 released
    kMotMsgRender = 1134,      // draw the motif layer and the display again
    kMotMsgCompose = 1135,     // draw the display again from the motif layer
    kMotMsgCursor = 1136,      // wParam: the cursor id the window shows
};

// ---- Pattern and motif editors' split bars ----

// Sent by a split bar to its parent at button-down: lParam points to a RECT to fill with the
// confinement area (screen coordinates); WE for a bar dragged left and right, NS up and down.
enum : unsigned {
    kSplitMsgAreaWE = 1325,
    kSplitMsgAreaNS = 1326,
};

// ---- Dialogs and their windows ----

enum : unsigned {
    // The selected colours list's report of its selected row to its dialog: wParam the row's
    // colour, lParam the row (-1 none).
    kMsgColorCardSelection = 1124,
    // The preview choice dialog's preview area answers with its off-screen bitmap (made on first
    // need).
    PREVIEW_GET_BITMAP = 1124,
    // The design information dialog's General page: lParam not 0 puts the focus on the width field;
    // the next one moves the focus to the next size field.
    kMsgInfoFocusWidth = 0x0400,
    kMsgInfoNextField = 0x0400 + 1,
    // The progress dialog's bar builds its gradient anew for its size.
    kMsgBuildGradient = 0x0400 + 1,
};

// ---- The stitch editing view, its thumbnails and its point window ----

enum : unsigned {
    kMsgThumbShowPoints = 1335,    // a thumbnail to its owner view: show the point window
    kMsgThumbHidePoints = 1336,    // and hide it
    kMsgStiEditPointMoved = 1337,  // canvas -> point window: lParam a CPointD*
    kMsgStiEditVisibleArea = 1338, // point window -> view: the visible area changed
};

// ---- The design-file dialogs ----

enum : unsigned {
    // Posted to a hook once the dialog is set up: the name field takes the keyboard.
    kMsgFileDialogFocusName = 0x8000 + 77, // WM_APP + 77
};

// ---- Libraries and the design browser ----

// Between the library windows (WM_USER + 100 to + 102).
enum : unsigned {
    kLibMsgSelect = 0x0400 + 100,       // select an entry: wParam's low word the index
    kLibMsgChangeFolder = 0x0400 + 101, // change folder: lParam the folder path
    kLibMsgActivate = 0x0400 + 102,     // a file entry activated (no library handles it)
};
