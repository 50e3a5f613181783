// The command tables of the tool bars, without a window: the button bitmap of every command of
// the three image tables (general commands, general options, stitch options), the groups of
// interchangeable commands that one button can show (its variants), the commands that show an
// option state rather than a tool, and the option ids that show a stitch object's own settings.
// The tables are program-wide and read-only; every look-up is a plain function.
#pragma once

class CStitch;

// A row of a command image table: the command, its button number (which decides whether the
// button is shown, tbarButtonShown) and the bitmap id of its picture.
struct TBarImageRow {
    int commandId;
    int buttonNumber;
    int imageId;
};

// A row of a variant group table: the commands of one group are the variants of one button.
struct TBarGroupRow {
    int commandId;
    int group;
};

// Whether buttons of that number are shown: false for 10, 11, 23 and 24.
bool tbarButtonShown(int buttonNumber);

// The image id of a command in each image table (the first row with that id) and whether its
// button is shown. An absent id gives image 0 and false; a null imageId is allowed.
bool tbarCommandImage(int commandId, int* imageId);   // general commands, 99 rows
bool tbarOptionImage(int commandId, int* imageId);    // general options, 32 rows
bool tbarStitchOptImage(int commandId, int* imageId); // stitch options, 75 rows

// The rows of an image table by kind: 1 general commands, 2 general options, 3 stitch options;
// null with count 0 for another kind.
const TBarImageRow* tbarImageTable(int kind, int* count);
// The image look-up of a kind (as above); image 0 and false for another kind.
bool tbarKindImage(int kind, int commandId, int* imageId);

// The variant group tables by kind: 1 general commands (77 rows), 2 general options (10 rows),
// 3 stitch options (75 rows); null with count 0 for another kind.
const TBarGroupRow* tbarVariantTables(int kind, int* count);

// The variants of a command in the group table of a kind, in table order: at most `capacity` ids
// into `ids` (which may be null with capacity 0). The number of variants (0 when the command is in
// no group of that table); a count above the capacity means only the first ids were written.
int tbarCommandGroup(int kind, int commandId, int* ids, int capacity);

// The number of variants of a command: it is looked up in the general-options table, then in the
// stitch-options table, then in the general-commands table; the first table that holds it counts
// the rows of its group. 0 when no table holds it.
int ToolVariantCount(unsigned commandId);

// The 104 option-state commands (the option commands of the option bars), in table order.
const int* tbarStateCommandIds(int* count);
bool tbarIsStateCommand(int commandId);
// The 18 commands that switch a state on or off instead of becoming the current tool.
const int* tbarToggleCommandIds(int* count);

// The two ids that show how a stitch object ends: ids[0] ID_OPTION_STITCH_LENGTH_ON with its stitch-length
// flag set, else ID_OPTION_STITCH_LENGTH_OFF; ids[1] ID_OPTION_TIE_OFF_ALWAYS for tie-off mode 1,
// ID_OPTION_TIE_OFF_AT_TRIM for another non-zero mode, ID_OPTION_TIE_OFF_NONE for 0.
void tbarStitchEndIds(const CStitch* stitch, int ids[2]);

// The option-bar ids that show a stitch object's current options, in button order: a new array
// (array new, the caller's) and its count. A null object or a type without options gives a null
// array and count 0. An option whose value is none of its listed cases leaves its entry 0, which
// shows no button.
void tbarStitchStateIds(const CStitch* stitch, int** ids, int* count);
