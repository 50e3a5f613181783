// Data folders: the ten named folders the program reads and writes its files in (designs, images,
// colour pads, settings, patterns, motifs, fonts, emblems, HTML reports and a disabled album
// folder), the program folder, and the application's registry key.
//
// The table is read from the registry once per process (pathInitFolders, during the application
// object's static construction), each unusable value replaced by the row's folder under "Data" in
// the program file's folder (created when missing), changed through the set operations and written
// back once at exit (pathSaveFolders). Failures are never reported to the user.
//
// Trailing backslash rule: the folder of a row that may not name a file always ends in '\' (when
// not empty); a row that may name a file (settings, album, pattern, motif, emblem) gets the final
// '\' only when its text has no extension, else the text is kept as naming a file in the folder.
// Paths hold at most 259 characters. One thread.
#pragma once

#include "platform/mfc/afxstring.h"

#include <cstddef>
#include <cstdint>

// Path capacity of every folder buffer: 259 characters and the zero.
constexpr int kDataPathSize = 260;

// Row indexes.
enum DataFolderIndex {
    kFolderDesign = 0,
    kFolderImage,
    kFolderColor,
    kFolderSetting,
    kFolderAlbum, // disabled: never read, written or created
    kFolderPattern,
    kFolderMotif,
    kFolderFont,
    kFolderEmblem,
    kFolderHtml,
    kFolderCount
};

// One row of the table.
struct DataFolder {
    int32_t enabled; // 1 when the row is in use
    char path[kDataPathSize];
    char valueName[30];  // the registry value holding the path
    char subFolder[30];  // the folder's name under "Data"
    int32_t mayNameFile; // 1 when the stored path may name a file inside the folder
};

// "Software\Zaravaz\Dravok8" (under HKEY_LOCAL_MACHINE); also the base of the design options and
// panel layout keys.
const char* pathGetAppKey();
// The application key's last two components: the company ("Zaravaz") and the profile name
// ("Dravok8"); "Zaravaz" and "Zuvo" stand in for a missing one. Each is cut to its buffer.
void pathGetProfileNames(char* company, size_t companySize, char* profile, size_t profileSize);

// Reads and checks the program folder and every row, once per process (later calls return at
// once). Returns 0.
int pathInitFolders();
// The work of pathInitFolders, every time, for the program file at programFile (a full path).
int pathLoadFolders(const char* programFile);
// Writes every enabled row under the data folder key. 0, or -1 when that key can neither be opened
// nor created.
int pathSaveFolders();

// Copies row `index`'s folder into the buffer (at most size bytes, size capped at 260, the last byte
// zero) and applies the row's trailing backslash rule when the backslash fits. -1 (and an empty
// buffer when there is one) for a null buffer, a size below 1, an index outside 0..9 or a disabled
// row; else 0.
int pathGetFolder(char* buffer, int size, int index);
// Makes the text row `index`'s folder (at most 259 characters, 258 when the rule adds the
// backslash) and applies the rule; nothing checks that it exists. -1 for a null or empty text, an
// index outside 0..9 or a disabled row; else 0.
int pathSetFolder(const char* text, int index);

// The rows' own operations: buffers of 260 bytes.
int pathGetDesignFolder(char* buffer);
int pathSetDesignFolder(const char* text);
int pathGetImageFolder(char* buffer);
int pathSetImageFolder(const char* text);
int pathGetColorFolder(char* buffer);
int pathSetColorFolder(const char* text);
int pathGetSettingFolder(char* buffer);
int pathSetSettingFolder(const char* text);
int pathGetAlbumFolder(char* buffer);
int pathSetAlbumFolder(const char* text);
int pathGetPatternFolder(char* buffer);
int pathSetPatternFolder(const char* text);
int pathGetMotifFolder(char* buffer);
int pathSetMotifFolder(const char* text);
int pathGetFontFolder(char* buffer);
int pathSetFontFolder(const char* text);
int pathGetEmblemFolder(char* buffer);
int pathSetEmblemFolder(const char* text);
int pathGetHtmlFolder(char* buffer);
int pathSetHtmlFolder(const char* text);

// The program folder (ends in '\'): at most size bytes (capped at 260). -1 for a null buffer or a
// size below 1, else 0.
int pathGetProgramFolder(char* buffer, int size);
// -1 for a null or empty text, else 0.
int pathSetProgramFolder(const char* text);

// The folder auto-save copies are kept in (the user's temporary folder), ending in '\'; empty
// when the system does not give one.
CString appAutoSaveFolder();
