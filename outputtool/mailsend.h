// Mail of the current design (document command 2414): the design is saved under its name into a
// new file in the user's temporary folder and handed to the platform's simple mail interface,
// "MAPISendDocuments" of "MAPI32.DLL", loaded for each request and released afterwards. The file
// stays for the mail client; without the library (or its entry) the file is deleted and the
// standard beep sounds. No message box.
//
// The library is reached through a loader that tests replace. UI thread only: the mail client's
// dialog blocks while it is shown.
#pragma once

#include <windows.h>

class CDocument;

// The simple mail interface's entry: parent window, delimiter, paths, file names, reserved.
typedef ULONG(WINAPI* MailSendDocumentsFn)(ULONG_PTR ui, LPSTR delimiter, LPSTR paths, LPSTR names,
                                           ULONG reserved);

// How the mail library is reached. Every member is required.
struct MailLoader {
    void* (*load)(const char* name);                 // null when it cannot be loaded
    void* (*find)(void* library, const char* entry); // null when missing
    void (*release)(void* library);
};
// Installs a loader (null: the system's LoadLibrary, GetProcAddress and FreeLibrary). The caller
// keeps it alive while installed.
void mailSetLoader(const MailLoader* loader);

// The temporary file's path for a design name, into path (at most size bytes): the temporary
// folder, the name's last path component (after any '\', '/' or ':') and ".dud", or, while such a
// file exists, the name followed by 0, 1, 2, ... 0 when no name is left or the path would not fit.
int mailTemporaryPath(const char* name, char* path, size_t size);
// 1 when the mail interface was tried or found missing; 0 for a document that is no design, a path
// that does not fit or a design that could not be saved (its name then unchanged, no file left).
int mailSendDesign(CDocument* document);
