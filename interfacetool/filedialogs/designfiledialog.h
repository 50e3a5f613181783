// The program's open and save dialogs for designs: the platform's Explorer-style file dialogs
// extended by hook procedures with a square preview of the selected design beside the file list
// and an information panel (size, counts, dates, texts). The open dialog also lists the older
// design formats and the machine formats, shows the designs stored on a machine disk when a disk
// layout is the file type, can hide its panel and has a Browse button that closes it for the
// design browser. The save dialog offers the machine formats only when asked and reports whether
// the background image is to be kept.
//
// A small process-wide state survives between openings (last type, panel shown, machine import
// option, the machine key and disk entry chosen last). UI thread only; one dialog at a time.
#pragma once

#include <windows.h>

struct DesignData;

// Runs the open dialog over owner into path (size bytes). 0 when the user confirmed: the buffer
// holds the chosen file's path or, for a design on a machine disk, its name as listed (the
// current machine key and disk entry then identify it). -1 when cancelled, ended by Browse, for a
// null buffer or when memory runs out.
int designOpenDialog(HWND owner, char* path, int size);

// Runs the save dialog. path: at least 260 bytes, the current path on entry, the chosen path on
// return. text1 and text2 (optional) are emptied on success; keepBackground (optional) receives
// the background image box's state; machineKey (optional) receives 0 for the native type or the
// chosen machine format key + 1. Machine types are offered when machines is not 0. 0 on success,
// -1 for a null or unwritable buffer, no memory or when cancelled.
int designSaveAsDialog(HWND owner, const DesignData* design, char* path, char* text1, char* text2,
                       int machines, int* keepBackground, int* machineKey);

// Sets the current machine key and disk entry (the design browser, before it opens a machine
// file). Returns the key.
int openDlgSetMachineFormat(int key, int entry);
// The current machine key; the selected disk entry (-1 when none) through entry when not null.
int openDlgGetMachineFormat(int* entry);
// 1 when the machine import option is set, else 0.
int openDlgGetImportOption();

// Called after Browse has ended the open dialog, with the type index last chosen and the current
// folder; the design browser installs itself here. Null: Browse only ends the dialog.
typedef void (*DesignBrowserHook)(int typeIndex, const char* folder);
void openDlgSetBrowserHook(DesignBrowserHook hook);

// For test programs without a person: when an answer is installed neither dialog is shown; the
// answer gets save (0 open, 1 save), the filter block (text and pattern pairs) and the path buffer
// with its size, writes the chosen path and returns the one-based type chosen, 0 for Cancel. Null
// shows the dialogs again.
typedef int (*DesignDialogAnswer)(int save, const char* filter, char* path, int size);
void designDialogSetAnswer(DesignDialogAnswer answer);
