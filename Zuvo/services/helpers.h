// Small program-wide helpers: the document-opening flag, a dialog item's rectangle, the
// refusal beep and a type test by class name.
#pragma once

#include <windows.h>

#include <cstddef>

class CObject;

// The document-opening flag: 1 only while the application opens a document file for the user
// (File Open, crash recovery, the design-file browser); the design preview loader reads it.
// 0 at program start.
void appSetOpeningDocument(int flag); // stores 1 for any non-zero flag
int appIsOpeningDocument();

// The full path of a file beside the program file, into buffer (size bytes): libraries are loaded
// by it, never by bare name, so a file of that name in the current folder is not taken. 0; -1 when
// the program's path is unknown or the result does not fit (the buffer then empty).
int appProgramFilePath(const char* fileName, char* buffer, size_t size);

// The item's window rectangle in the dialog's client coordinates (empty first; stays empty when
// either window is missing).
void GetDlgItemClientRect(HWND dialog, int id, RECT* rect);

// The beep of a refused command or input: MessageBeep with the type (MB_ICONQUESTION, or
// 0xFFFFFFFF for the simple beep). While a listener is installed it receives the type instead of
// the sound; appSetBeepListener returns the previous listener (null: none).
typedef void (*AppBeepListener)(UINT type);
AppBeepListener appSetBeepListener(AppBeepListener listener);
void appMessageBeep(UINT type);

// Whether the object is of the named class or derives from it, by the class's registered name:
// the view and the main frame ask about command classes that are not all in the program yet. An
// object of a class that is not in the program cannot exist, so the answer is then false.
bool IsObjectOfClass(const CObject* object, const char* className);

// "Stitch Count Out of Range!" in a box titled "Error".
void showStitchCountOutOfRange();
