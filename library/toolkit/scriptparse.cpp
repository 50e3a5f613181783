// The UI script parser.
#include "library/toolkit/scriptparse.h"

#include "engine/records/fileutil.h"
#include "library/libreader.h"
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptrec.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Builds a Script from its text line by line. scriptLoadFile reads the file and notes its folder,
// scriptParse sets up script, error context and Parser, and parseText passes each line without its
// comment to parseLine, which calls the function of the keyword. The state in Parser makes most
// menu and palette keywords come in a fixed order, and values wait there until the record that
// needs them can be made. The first error ends the parse and frees the script. Folder and library
// pointers are module state, so parses must not overlap.
char* gScriptFolder = nullptr;      // drive and folder of the last script read from disk
// Borrowed from the caller of scriptSetLibrary and not closed here.
LibReader* gLibrary = nullptr;      // library context
// The script's library array holds this same reader, so scriptParse clears the pointer before and
// after a parse instead of closing it.
LibReader* gImageLibrary = nullptr; // opened by the last PATH with a library name

const char* const kBlanks = " \t";
// Parentheses and commas count as blanks here, so "(255, 0, 0)" yields three plain tokens.
const char* const kOperandSeps = " \t(),";

// What the parser expects next.
enum State {
    // A palette runs kSize, kEntry, kPaletteEnd and back to here. A menu runs kWindow, kRow,
    // kColumn, then kItem, kType, kStyleOrPosition and kPlanes or kColors for each cell, then
    // kMenuEnd and back to here.
    kAny,
    kSize,       // after PALETTE
    kEntry,      // palette entries to fill
    kPaletteEnd, // palette full: END
    kWindow,     // after MENU
    kRow,
    kColumn,
    kItem,
    kType,
    kStyleOrPosition,
    kPlanes,
    kColors,
    kMenuEnd, // every cell filled: END
};

struct Parser {
    Script* script;
    State state;
    std::string paletteName; // open palette block
    // Borrowed: SIZE links the palette into the script, which owns it from then on.
    ScriptPalette* palette;  // made by SIZE for the open block
    // Borrowed in the same way once COLUMN has linked it into the script.
    CpMenu* menu;            // open menu, made by COLUMN
    std::string menuName;    // MENU's name and title, kept until COLUMN
    std::string menuTitle;
    bool menuHasTitle;
    int rows;               // ROW's value, kept until COLUMN
    std::string pathFolder; // last PATH folder
    char* style;            // STYLE text waiting for the next colour item (owned)
    // the item under construction
    int itemId;
    // Index in the table where the item's macro was found, which may be the global one.
    int macroIndex;
    uint8_t type;
    // Shared: WINDOW's values until COLUMN copies them into the menu, then those of the current
    // item's POSITION.
    int x, y, w, h;
    // plane lines still to read for the newest plane item
    CpItem* planeItem;
    // While above 0, parseLine takes lines as planes and does not look for keywords.
    int planeLinesLeft;
};

// A cursor over one line (already cut at its first ';').
struct Cursor {
    const std::string* s;
    size_t pos;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next token separated by the set; false when none is left.
bool nextToken(Cursor* c, const char* seps, std::string* out)
{
    // Leaves the position on the separator after the token, so restOfLine or commaOperands can
    // carry on from there. *out is unchanged when nothing is left.
    const std::string& s = *c->s;
    while (c->pos < s.size() && std::strchr(seps, s[c->pos]))
        c->pos++;
    if (c->pos >= s.size())
        return false;
    size_t start = c->pos;
    while (c->pos < s.size() && !std::strchr(seps, s[c->pos]))
        c->pos++;
    *out = s.substr(start, c->pos - start);
    return true;
}

// The rest of the line, leading blanks skipped, trailing blanks dropped.
std::string restOfLine(Cursor* c)
{
    const std::string& s = *c->s;
    size_t i = c->pos;
    while (i < s.size() && isBlank(s[i]))
        i++;
    size_t e = s.size();
    while (e > i && isBlank(s[e - 1]))
        e--;
    // The line counts as used up, so a later token request on this cursor finds nothing.
    c->pos = s.size();
    return s.substr(i, e - i);
}

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

char* copyText(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// A backslash or colon counts anywhere, a slash only in front: "art/a.txt" is still joined to the
// script's folder, "/art/a.txt" is taken as it stands.
bool hasFolderPart(const std::string& name)
{
    return name.find('\\') != std::string::npos || name.find(':') != std::string::npos ||
           (!name.empty() && name[0] == '/');
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    char last = folder.back();
    if (last == '\\' || last == '/' || last == ':')
        return folder + name;
    return folder + "\\" + name;
}

// Operands of WINDOW and POSITION: the first '(' and the last ')' of the rest become blanks, then
// the rest is split at commas. Empty parts count as missing.
std::vector<std::string> commaOperands(Cursor* c)
{
    std::string rest = c->s->substr(c->pos);
    c->pos = c->s->size();
    // Blanking just the outer pair lets operands hold parentheses of their own: "((2+3)*4, 10)"
    // becomes "(2+3)*4" and "10". Operands with parentheses therefore need the outer pair around
    // the list.
    size_t open = rest.find('(');
    if (open != std::string::npos)
        rest[open] = ' ';
    size_t close = rest.rfind(')');
    if (close != std::string::npos)
        rest[close] = ' ';
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = rest.find(',', start);
        std::string part = rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t b = part.find_first_not_of(kBlanks);
        // Leading blanks go, so a blank part becomes empty; trailing ones may stay because
        // scriptEvalInt ignores blanks.
        parts.push_back(b == std::string::npos ? std::string() : part.substr(b));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Makes the number of parts tell how many were given: "10,20,," has two. An empty part in the
    // middle stays and is reported as missing by operand().
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    return parts;
}

// Evaluates an operand; the missing and invalid messages are the keyword's.
int operand(const std::string* text, int* value, int missingCode, const char* missing, int invalidCode,
            const char* invalid)
{
    // A null pointer stands for an operand that was not there, so callers need no test of their
    // own.
    if (!text || text->empty())
        return scriptError(missingCode, "%s", missing);
    if (scriptEvalInt(value, text->c_str()) != 0)
        return scriptError(invalidCode, "%s", invalid);
    return 0;
}

int nextOperand(Cursor* c, int* value, int missingCode, const char* missing, int invalidCode,
                const char* invalid)
{
    std::string token;
    // Blanks and parentheses separate tokens here, so an expression read this way must be written
    // without them: "2+3" is 5, but "2 + 3" delivers just 2.
    bool present = nextToken(c, kOperandSeps, &token);
    return operand(present ? &token : nullptr, value, missingCode, missing, invalidCode, invalid);
}

int colorOperand(Cursor* c, uint8_t* out, int missingCode, const char* missing, int invalidCode,
                 const char* invalid)
{
    int v = 0;
    int code = nextOperand(c, &v, missingCode, missing, invalidCode, invalid);
    if (code)
        return code;
    // Both an unreadable value and one outside 0 to 255 give the same message; *out is written on
    // success alone.
    if (v < 0 || v > 255)
        return scriptError(invalidCode, "%s", invalid);
    *out = static_cast<uint8_t>(v);
    return 0;
}

// Finds the first image of that name. Numbers start at 1, which leaves 0 in a plane's slot to mean
// no image. The pointer goes into the script's array, so do not keep it while images are added.
ScriptImage* imageByName(Script* script, const std::string& name, int* number)
{
    for (int i = 0; i < script->imageCount; i++)
        if (script->images[i].name && same(name, script->images[i].name)) {
            *number = i + 1;
            return &script->images[i];
        }
    return nullptr;
}

// ---- Keywords ----

int doResolution(Parser* p, Cursor* c)
{
    std::string token;
    if (!nextToken(c, kBlanks, &token))
        return scriptError(4001, "resolution missing");
    long value = 0; // decimal digits as atoi reads them, held to 16 bits
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    // Stops at the first non-digit, so "640x480" gives 640. The limit keeps the value below
    // 10000000, far from overflow.
    while (i < token.size() && token[i] >= '0' && token[i] <= '9' && value < 1000000)
        value = value * 10 + (token[i++] - '0');
    // Values beyond 16 bits wrap: 70000 is stored as 4464 and -1 as 65535.
    p->script->resolution = static_cast<uint16_t>(negative ? -value : value);
    return 0;
}

int doPalette(Parser* p, Cursor* c)
{
    std::string name;
    if (!nextToken(c, kBlanks, &name))
        return scriptError(1701, "palette name missing");
    p->paletteName = name;
    // Stays null until SIZE has made the record, which is how doEntry notices an ENTRY that comes
    // too early.
    p->palette = nullptr;
    p->state = kSize;
    return 0;
}

int doSize(Parser* p, Cursor* c)
{
    std::string token;
    if (p->state != kSize || !nextToken(c, kOperandSeps, &token))
        return scriptError(1710, "size value missing"); // also SIZE without an open PALETTE
    int n = 0;
    if (scriptEvalInt(&n, token.c_str()) != 0 || n < 1 || n > 256)
        return scriptError(1711, "invalid size value");
    // One zeroed block holds the header and its n colours, so `fill` starts at 0 and the colours
    // need no release of their own.
    auto* palette = static_cast<ScriptPalette*>(
        std::calloc(1, sizeof(ScriptPalette) + static_cast<size_t>(n) * sizeof(ScriptColor)));
    char* name = copyText(p->paletteName);
    // Either allocation may have failed; free accepts the null one.
    if (!palette || !name) {
        std::free(palette);
        std::free(name);
        return scriptNoMemory(1701);
    }
    palette->name = name;
    palette->tag = 'C';
    palette->count = static_cast<uint16_t>(n);
    // Linked at once, so that the script holds the palette when a later line fails; paletteCount
    // rises at END.
    clistInsertAfter(&p->script->palettes, nullptr, &palette->links);
    p->palette = palette;
    p->state = kEntry;
    return 0;
}

int doEntry(Parser* p, Cursor* c)
{
    ScriptPalette* palette = p->palette;
    if (!palette)
        return scriptError(1731, "entry name missing"); // no palette made for an open block
    if (palette->fill >= palette->count)
        return scriptError(1730, "too many items");
    std::string name;
    if (!nextToken(c, kOperandSeps, &name))
        return scriptError(1731, "entry name missing");
    // Gathered in a local colour, so a bad component leaves the palette and its fill count
    // unchanged.
    ScriptColor color{};
    int code = colorOperand(c, &color.red, 1732, "RED value missing", 1733, "invalid RED value");
    if (!code)
        code = colorOperand(c, &color.green, 1734, "GREEN value missing", 1735, "invalid GREEN value");
    if (!code)
        code = colorOperand(c, &color.blue, 1736, "BLUE value missing", 1737, "invalid BLUE value");
    if (code)
        return code;
    scriptPaletteColors(palette)[palette->fill++] = color;
    // With SIZE 3, the third entry brings fill to 3 and the state to kPaletteEnd, the one palette
    // state in which doEnd accepts END.
    p->state = palette->fill >= palette->count ? kPaletteEnd : kEntry;
    return 0;
}

int doInclude(Parser* p, Cursor* c)
{
    std::string name;
    if (!nextToken(c, kBlanks, &name))
        return scriptError(201, "include file name missing");
    const char* text = nullptr;
    size_t size = 0;
    char* owned = nullptr;
    // The library is searched first and the disk is used when it lacks the name. Library bytes
    // stay borrowed, so `owned` remains null for them.
    if (gLibrary) {
        const uint8_t* data = libReaderFind(gLibrary, name.c_str());
        if (data) {
            text = reinterpret_cast<const char*>(data);
            size = libReaderFoundSize(gLibrary);
        }
    }
    if (!text) {
        // A name without a folder part is looked for beside the script, if that was read from
        // disk.
        std::string path = gScriptFolder && !hasFolderPart(name) ? joinPath(gScriptFolder, name) : name;
        long length = 0;
        if (fileReadAll(path.c_str(), &owned, &length) != 0)
            return scriptError(202, "error reading include file");
        text = owned;
        size = static_cast<size_t>(length);
    }
    // Errors inside the include carry its own name and line count; leaving the context brings back
    // the script's label and line.
    ScriptErrorContext saved{};
    if (scriptErrorEnter(name.c_str(), &saved)) {
        std::free(owned);
        return scriptNoMemory(204);
    }
    int code = scriptScanDefines(p->script, text, size);
    scriptErrorLeave(&saved);
    // The macros hold copies of their texts, so the file buffer can go.
    std::free(owned);
    return code;
}

int doPath(Parser* p, Cursor* c)
{
    std::string folder, library;
    if (!nextToken(c, kOperandSeps, &folder))
        return scriptError(1001, "path name missing");
    bool named = nextToken(c, kOperandSeps, &library);
    // Set even when a library is named: doImage falls back to this folder for a file the library
    // lacks.
    p->pathFolder = gScriptFolder && !hasFolderPart(folder) ? joinPath(gScriptFolder, folder) : folder;
    // Without a library context the second name has no effect and the folder is checked instead.
    if (named && gLibrary) {
        const uint8_t* data = libReaderFind(gLibrary, library.c_str());
        if (!data)
            return scriptError(1003, "invalid library name or not exist");
        uint32_t size = libReaderFoundSize(gLibrary);
        if (size == 0)
            return scriptError(1004, "invalid file library size");
        LibReader* reader = libReaderFromImage(data, size);
        if (!reader)
            return scriptError(1005, "can not open file library");
        Script* s = p->script;
        if (!s->libraryArray)
            s->libraryArray = recArrayNew(0, sizeof(ScriptLibrary));
        char* name = copyText(library);
        // The insert stands last in the test, so a missing name copy or array means no record has
        // been added yet.
        if (!s->libraryArray || !name || recArrayInsert(&s->libraryArray, -1) != 0) {
            std::free(name);
            libReaderClose(reader);
            return scriptNoMemory(1001);
        }
        auto* entry = static_cast<ScriptLibrary*>(recArrayGetAt(s->libraryArray, s->libraryArray->count - 1));
        entry->kind = 0;
        entry->name = name;
        entry->reader = reader;
        scriptRefreshArrays(s);
        // Images after this line are searched in the newest library. Earlier readers stay in the
        // array, and a PATH without a library name does not change this pointer.
        gImageLibrary = reader;
        return 0;
    }
    // The folder itself must exist as a folder.
    if (!pathfileIsFolder(p->pathFolder.c_str()))
        return scriptError(1002, "invalid path name or not exist");
    return 0;
}

int doImage(Parser* p, Cursor* c, uint16_t kind)
{
    bool bitmap = kind == kImageBitmap;
    std::string name, file;
    if (!nextToken(c, kBlanks, &name))
        return bitmap ? scriptError(401, "bitmap name missing") : scriptError(411, "graphics name missing");
    if (!nextToken(c, kBlanks, &file))
        return scriptError(bitmap ? 402 : 412, "file name missing");
    ScriptImage image{};
    image.kind = kind;
    if (gImageLibrary) {
        // Library data is borrowed. An image ends up with either this pointer or a path of its
        // own, and planes refer to it by number in both cases.
        const uint8_t* data = libReaderFind(gImageLibrary, file.c_str());
        if (data) {
            image.libraryData = data;
            image.librarySize = static_cast<int32_t>(libReaderFoundSize(gImageLibrary));
        }
    }
    if (!image.libraryData) {
        std::string path = !hasFolderPart(file) ? joinPath(p->pathFolder, file) : file;
        // The length must leave room for the terminator. The file is not opened here; just its
        // path is stored.
        if (path.empty() || path.size() >= kFilePathMax)
            return scriptError(bitmap ? 403 : 413, "invalid file name specification");
        image.path = copyText(path);
    }
    image.name = copyText(name);
    Script* s = p->script;
    // The insert is tried last, so on failure both copies still belong to this function and are
    // freed below.
    if (!image.name || (!image.libraryData && !image.path) || recArrayInsert(&s->imageArray, -1) != 0) {
        std::free(image.name);
        std::free(image.path);
        return scriptNoMemory(bitmap ? 1001 : 1011);
    }
    *static_cast<ScriptImage*>(recArrayGetAt(s->imageArray, s->imageArray->count - 1)) = image;
    // imageByName reads the script's image pointer and count, so they must be renewed before the
    // next line is parsed.
    scriptRefreshArrays(s);
    return 0;
}

int doMenu(Parser* p, Cursor* c)
{
    std::string name;
    if (!nextToken(c, kBlanks, &name))
        return scriptError(1101, "menu name missing");
    std::string rest = restOfLine(c);
    std::string title;
    bool hasTitle = false;
    if (!rest.empty() && rest[0] == '"') {
        // The title ends at the next quote and anything after it is ignored.
        size_t close = rest.find('"', 1);
        if (close == std::string::npos)
            return scriptError(1102, "title string missing closing '\"'");
        title = rest.substr(1, close - 1);
        hasTitle = true;
    } else if (!rest.empty()) {
        // An unquoted title is the name of a string macro; its text is copied, so later changes to
        // the macro array do not matter.
        Cursor words{&rest, 0};
        std::string word;
        nextToken(&words, kBlanks, &word);
        const char* text = nullptr;
        if (scriptStringMacro(&text, nullptr, p->script->macros, p->script->macroCount, word.c_str()) != 0)
            return scriptError(1103, "title string not defined or missing opening '\"'");
        title = text ? text : "";
        hasTitle = true;
    }
    p->menu = nullptr;
    // Name and title wait here because the menu record cannot be allocated before COLUMN completes
    // its cell count.
    p->menuName = name;
    p->menuTitle = title;
    p->menuHasTitle = hasTitle;
    // Drops a STYLE that no colour item has taken, so it cannot reach an item of the new menu.
    std::free(p->style);
    p->style = nullptr;
    p->state = kWindow;
    return 0;
}

int doWindow(Parser* p, Cursor* c)
{
    if (p->state != kWindow)
        return scriptError(301, "unexpected WINDOW");
    std::vector<std::string> parts = commaOperands(c);
    static const struct {
        int missingCode;
        const char* missing;
        int invalidCode;
        const char* invalid;
    } kWhat[4] = {{1102, "window x missing", 1103, "invalid window x value"},
                  {1104, "window y missing", 1105, "invalid window y value"},
                  {1106, "window width missing", 1107, "invalid window width value"},
                  {1108, "window height missing", 1109, "invalid window height value"}};
    int v[4] = {};
    for (int i = 0; i < 4; i++) {
        // Parts beyond those given are passed as null, and operand() then reports the message for
        // exactly that value.
        int code = operand(i < static_cast<int>(parts.size()) ? &parts[i] : nullptr, &v[i],
                           kWhat[i].missingCode, kWhat[i].missing, kWhat[i].invalidCode, kWhat[i].invalid);
        if (code)
            return code;
    }
    // Stored after all four have been accepted; doColumn copies them into the menu.
    p->x = v[0];
    p->y = v[1];
    p->w = v[2];
    p->h = v[3];
    p->state = kRow;
    return 0;
}

int doRow(Parser* p, Cursor* c)
{
    if (p->state != kRow)
        return scriptError(302, "unexpected ROW");
    int rows = 0;
    int code = nextOperand(c, &rows, 1110, "row value missing", 1111, "invalid row value");
    if (code)
        return code;
    if (rows < 1 || rows > 65535)
        return scriptError(1111, "invalid row value");
    p->rows = rows;
    p->state = kColumn;
    return 0;
}

int doColumn(Parser* p, Cursor* c)
{
    if (p->state != kColumn)
        return scriptError(303, "unexpected COLUMN");
    int columns = 0;
    int code = nextOperand(c, &columns, 1110, "column value missing", 1111, "invalid column value");
    if (code)
        return code;
    int rows = p->rows;
    // Cell numbers are kept in 16 bits, so rows times columns may reach 65535: 255 x 257 passes,
    // 300 x 300 = 90000 does not. The product is taken in long long because it could overflow an
    // int.
    if (columns < 1 || static_cast<long long>(rows) * columns > 65535)
        return scriptError(1111, "invalid column value");
    CpMenu* menu = cpMenuNew(rows, columns);
    if (!menu)
        return scriptNoMemory(1101);
    menu->name = copyText(p->menuName);
    if (!menu->name) {
        // Until the menu is linked into the script below, each failure has to free it here.
        cpMenuFree(menu);
        return scriptNoMemory(1102);
    }
    if (p->menuHasTitle) {
        menu->title = copyText(p->menuTitle);
        if (!menu->title) {
            cpMenuFree(menu);
            return scriptNoMemory(1103);
        }
    }
    menu->x = static_cast<int16_t>(p->x);
    menu->y = static_cast<int16_t>(p->y);
    menu->width = static_cast<uint16_t>(p->w);
    menu->height = static_cast<uint16_t>(p->h);
    // While the menu is being filled, this field counts the next free cell; doEnd replaces it with
    // the real panel id.
    menu->panelId = 0;
    clistInsertAfter(&p->script->menus, nullptr, &menu->links);
    p->script->menuCount++;
    p->menu = menu;
    p->state = kItem;
    return 0;
}

int doItem(Parser* p, Cursor* c)
{
    if (p->state != kItem)
        return scriptError(304, "unexpected ITEM");
    std::string name;
    if (!nextToken(c, kBlanks, &name))
        return scriptError(1201, "item name missing");
    // An item name must be a numeric macro, whose value becomes the item's id. Global macros win
    // over the script's own.
    if (scriptNumberMacro(&p->itemId, &p->macroIndex, p->script->macros, p->script->macroCount,
                          name.c_str()) != 0)
        return scriptError(1202, "item name not defined");
    p->state = kType;
    return 0;
}

int doType(Parser* p, Cursor* c)
{
    if (p->state != kType)
        return scriptError(305, "unexpected TYPE");
    // The position in this table is stored as the item type and later compared with constants such
    // as kItemEditBox, so the order must agree with them.
    static const char* const kTypes[] = {"BUTTON",      "SWITCH",   "BACKGROUND", "EDITBOX",
                                         "SWITCHGROUP", "COMBOBOX", "LISTBOX",    "WINDOW"};
    std::string word;
    if (!nextToken(c, kBlanks, &word))
        return scriptError(1203, "item type missing");
    for (int i = 0; i < 8; i++)
        if (same(word, kTypes[i])) {
            p->type = static_cast<uint8_t>(i);
            p->state = kStyleOrPosition;
            return 0;
        }
    return scriptError(1204, "invalid item type");
}

// Leaves the state as it is, so POSITION can follow and a second STYLE replaces the first. The
// text waits in the parser until doColors hands it to an item.
int doStyle(Parser* p, Cursor* c)
{
    if (p->state != kStyleOrPosition)
        return scriptError(311, "unexpected STYLE");
    std::string text = restOfLine(c);
    if (text.empty())
        return scriptError(1335, "item style value missing");
    char* copy = copyText(text);
    if (!copy)
        return scriptError(1336, "not enough memory");
    // The old text is freed after the new copy has succeeded.
    std::free(p->style);
    p->style = copy;
    return 0;
}

int doPosition(Parser* p, Cursor* c)
{
    if (p->state != kStyleOrPosition)
        return scriptError(306, "unexpected POSITION");
    std::vector<std::string> parts = commaOperands(c);
    // Gives null for a part that was not written, which operand() reports as missing.
    auto part = [&](size_t i) { return i < parts.size() ? &parts[i] : nullptr; };
    int code = operand(part(0), &p->x, 1205, "position x missing", 1206, "invalid position x value");
    if (!code)
        code = operand(part(1), &p->y, 1207, "position y missing", 1208, "invalid position y value");
    if (code)
        return code;
    // Clears what WINDOW or an earlier item left behind, since the scale may be omitted.
    p->w = p->h = 0;
    if (parts.size() > 2) {
        // Reached with at least three parts, so an empty one here means that a later part was
        // given, as in "10,20,,5". Width without height fails on the next operand.
        code = operand(part(2), &p->w, 1209, "invalid scale w value", 1209, "invalid scale w value");
        if (!code)
            code = operand(part(3), &p->h, 1210, "scale h missing", 1211, "invalid scale h value");
        if (code)
            return code;
    } else if (p->type == kItemEditBox) {
        return scriptError(1212, "must specify edit box dimensions");
    }
    // The type decides which line must come next, PLANES or COLORS.
    p->state = cpItemHasPlanes(p->type) ? kPlanes : kColors;
    return 0;
}

// Puts the item into the menu's next free cell and moves the cell cursor on.
void placeItem(Parser* p, CpItem* item)
{
    CpMenu* menu = p->menu;
    item->id = p->itemId;
    item->macroIndex = static_cast<uint16_t>(p->macroIndex);
    item->type = p->type;
    item->x = static_cast<int16_t>(p->x);
    item->y = static_cast<int16_t>(p->y);
    item->width = static_cast<int16_t>(p->w);
    item->height = static_cast<int16_t>(p->h);
    // From here on the menu's cell holds the item. Cells are filled in order from 0, and a caller
    // must have checked that one is free.
    cpMenuCells(menu)[menu->panelId] = item;
    menu->panelId++;
    // In a menu of 2 x 3 cells the sixth item brings the count to 6; it returns to 0 and END is
    // expected.
    if (menu->panelId >= cpMenuCellCount(menu)) {
        menu->panelId = 0;
        p->state = kMenuEnd;
    } else {
        p->state = kItem;
    }
}

int doPlanes(Parser* p, Cursor* c)
{
    if (p->state != kPlanes)
        return scriptError(307, "unexpected PLANES");
    int n = 0;
    int code = nextOperand(c, &n, 1209, "planes count missing", 1210, "invalid planes count value");
    if (code)
        return code;
    // The count is stored in a byte, hence the limit of 255.
    if (n < 1 || n > 255)
        return scriptError(1210, "invalid planes count value");
    CpMenu* menu = p->menu;
    if (!menu || menu->panelId >= cpMenuCellCount(menu))
        return scriptError(1301, "too many items");
    // A group that begins at cell 0 is not recorded, so groupCount counts the starts after the
    // first cell.
    if (p->type == kItemSwitchGroup && menu->panelId != 0) {
        if (menu->groupCount >= 31)
            return scriptError(1302, "too many switch groups");
        // The starts are collected in the menu's block, made at END; keep them in the third array's
        // place until then: a small fixed table of 31 starts.
        if (!menu->groupStarts) {
            menu->groupStarts = static_cast<uint16_t*>(std::calloc(32, sizeof(uint16_t)));
            if (!menu->groupStarts)
                return scriptNoMemory(1103);
        }
        // Must happen before placeItem, which moves panelId past this item's cell.
        menu->groupStarts[menu->groupCount++] = menu->panelId;
    }
    // One zeroed block for the item and its n planes: unset image slots read 0, tips are null and
    // currentPlane starts at the first plane.
    auto* item =
        static_cast<CpItem*>(std::calloc(1, sizeof(CpPlaneItem) + static_cast<size_t>(n) * sizeof(CpPlane)));
    if (!item)
        return scriptNoMemory(1103);
    reinterpret_cast<CpPlaneItem*>(item)->planeCount = static_cast<uint8_t>(n);
    placeItem(p, item);
    p->planeItem = item;
    // The next n lines that are not blank belong to this item, although placeItem has already set
    // the state for the line after them.
    p->planeLinesLeft = n;
    return 0;
}

int doColors(Parser* p, Cursor* c)
{
    if (p->state != kColors)
        return scriptError(308, "unexpected COLORS");
    CpMenu* menu = p->menu;
    if (!menu || menu->panelId >= cpMenuCellCount(menu))
        return scriptError(1311, "too many items");
    // Read into a local record, so an error in one of the six components needs no clean-up.
    CpColorItem color{};
    int code =
        colorOperand(c, &color.fgRed, 1312, "foreground color R missing", 1313, "foreground color R value");
    if (!code)
        code = colorOperand(c, &color.fgGreen, 1314, "foreground color G missing", 1315,
                            "foreground color G value");
    if (!code)
        code = colorOperand(c, &color.fgBlue, 1316, "foreground color B missing", 1317,
                            "foreground color B value");
    if (!code)
        code = colorOperand(c, &color.bgRed, 1318, "background color R missing", 1319,
                            "background color R value");
    if (!code)
        code = colorOperand(c, &color.bgGreen, 1320, "background color G missing", 1321,
                            "background color G value");
    if (!code)
        code = colorOperand(c, &color.bgBlue, 1322, "background color B missing", 1323,
                            "background color B value");
    if (code)
        return code;
    auto* item = static_cast<CpColorItem*>(std::malloc(sizeof(CpColorItem)));
    if (!item)
        return scriptNoMemory(1104);
    *item = color;
    // The item takes over the style text; clearing the parser's pointer keeps it from being freed
    // a second time.
    item->style = p->style;
    p->style = nullptr;
    // Must follow the copy of `color`, which would otherwise wipe the id, type and position
    // written here.
    placeItem(p, &item->item);
    return 0;
}

int doEnd(Parser* p, Cursor* c)
{
    std::string name;
    bool present = nextToken(c, kBlanks, &name);
    // A full palette is closed first; END with a palette that still lacks entries falls through to
    // the "unexpected END" error.
    if (p->state == kPaletteEnd) {
        if (!present)
            return scriptError(1742, "end name missing");
        if (!same(name, p->palette->name))
            return scriptError(1743, "palette name not match");
        p->script->paletteCount++;
        p->palette = nullptr;
        p->paletteName.clear();
        p->state = kAny;
        return 0;
    }
    if (p->state != kMenuEnd)
        return scriptError(309, "unexpected END");
    CpMenu* menu = p->menu;
    if (!present)
        return scriptError(1112, "end name missing");
    if (!same(name, menu->name))
        return scriptError(1113, "menu name not match");
    // Three arrays of groupCount + 1 numbers share one block. With starts 4 and 8 in 12 cells, n
    // is 3 and the block begins 4, 8, 12, followed by six zeros for the second and third arrays.
    size_t n = static_cast<size_t>(menu->groupCount) + 1;
    auto* block = static_cast<uint16_t*>(std::calloc(3 * n, sizeof(uint16_t)));
    if (!block)
        return scriptError(1114, "not enough memory");
    if (menu->groupStarts)
        std::memcpy(block, menu->groupStarts, menu->groupCount * sizeof(uint16_t));
    // The cell count closes the list, so the last group's end can be read like the start of a next
    // one.
    block[menu->groupCount] = static_cast<uint16_t>(cpMenuCellCount(menu));
    std::free(menu->groupStarts);
    // The other two pointers lead into this same block, so it must be freed through groupStarts
    // alone.
    menu->groupStarts = block;
    menu->groupSecond = block + n;
    menu->groupThird = block + 2 * n;
    int id = 0; // a menu whose name is no numeric macro gets panel id 0
    if (scriptNumberMacro(&id, nullptr, p->script->macros, p->script->macroCount, menu->name) != 0)
        id = 0;
    // Ends the use of the field as cell counter; values beyond 16 bits are cut.
    menu->panelId = static_cast<uint16_t>(id);
    p->menu = nullptr;
    p->state = kAny;
    return 0;
}

// One plane line of the newest plane item.
int planeLine(Parser* p, const std::string& line)
{
    Script* s = p->script;
    CpPlaneItem* item = reinterpret_cast<CpPlaneItem*>(p->planeItem);
    // currentPlane moves in step with planeLinesLeft, both set up by doPlanes, so the index stays
    // below the number of planes allocated.
    CpPlane* plane = &cpItemPlanes(&item->item)[item->currentPlane++];
    Cursor c{&line, 0};
    std::string word;
    if (!nextToken(&c, kOperandSeps, &word))
        return scriptError(1401, "bitmap name missing");
    int number = 0;
    ScriptImage* image = imageByName(s, word, &number);
    if (!image)
        return scriptError(1402, "bitmap 1 name not defined");
    // Marks the image as used by the script; numbers, not pointers, go into the plane because the
    // image array may still grow.
    image->flags |= kImageUsed;
    plane->slot[0] = static_cast<uint16_t>(number);

    bool tipDone = false;
    // Up to two more words may follow, each an image or a string macro for the tip. An image wins
    // over a macro of the same name, and a macro ends the line's reading.
    for (int k = 0; k < 2 && !tipDone; k++) {
        std::string rest = line.substr(c.pos);
        size_t b = rest.find_first_not_of(kOperandSeps);
        // A quoted tip may contain blanks and commas, so it is left whole for the code after the
        // loop.
        if (b == std::string::npos || rest[b] == '"')
            break;
        nextToken(&c, kOperandSeps, &word);
        ScriptImage* next = imageByName(s, word, &number);
        if (next) {
            next->flags |= kImageUsed;
            plane->slot[k + 1] = static_cast<uint16_t>(number);
            continue;
        }
        const char* text = nullptr;
        if (scriptStringMacro(&text, nullptr, s->macros, s->macroCount, word.c_str()) != 0)
            return k == 0 ? scriptError(1403, "bitmap 2 name or tip string not defined")
                          : scriptError(1404, "bitmap 3 name or tip string not defined");
        // The tip points at the macro's own text; the flag tells it apart from a quoted tip, which
        // is a copy owned by the plane.
        plane->tip = const_cast<char*>(text);
        plane->flags |= kPlaneSharedTip;
        tipDone = true;
    }
    if (tipDone)
        return 0;
    // Reached without a macro tip: after a quote, at the end of the line, or after three images.
    // What remains can be a quoted tip or one macro name.
    std::string rest = line.substr(c.pos);
    size_t b = rest.find_first_not_of(kOperandSeps);
    if (b == std::string::npos)
        return 0;
    if (rest[b] == '"') {
        size_t close = rest.find('"', b + 1);
        if (close == std::string::npos)
            return scriptError(1405, "tip string missing closing '\"'");
        plane->tip = copyText(rest.substr(b + 1, close - b - 1));
        if (!plane->tip)
            return scriptNoMemory(1104);
        return 0;
    }
    Cursor r{&rest, b};
    nextToken(&r, kOperandSeps, &word);
    const char* text = nullptr;
    if (scriptStringMacro(&text, nullptr, s->macros, s->macroCount, word.c_str()) != 0)
        return scriptError(1406, "tip string missing opening '\"' or macro not defined");
    plane->tip = const_cast<char*>(text);
    plane->flags |= kPlaneSharedTip;
    return 0;
}

int parseLine(Parser* p, const std::string& line)
{
    // Tested before the keywords, so on these lines even a word such as END is read as an image
    // name. The count falls before the line is read.
    if (p->planeLinesLeft > 0) {
        p->planeLinesLeft--;
        return planeLine(p, line);
    }
    Cursor c{&line, 0};
    std::string keyword;
    // parseText has skipped blank lines, so there is a word to find.
    nextToken(&c, kBlanks, &keyword);
    static const struct {
        const char* word;
        int (*fn)(Parser*, Cursor*);
    } kKeywords[] = {
        {"RESOLUTION", doResolution},
        {"PALETTE", doPalette},
        {"SIZE", doSize},
        {"ENTRY", doEntry},
        {"INCLUDE", doInclude},
        {"PATH", doPath},
        {"BITMAP", [](Parser* p, Cursor* c) { return doImage(p, c, kImageBitmap); }},
        {"GRAPHICS", [](Parser* p, Cursor* c) { return doImage(p, c, kImageMetafile); }},
        {"MENU", doMenu},
        {"WINDOW", doWindow},
        {"ROW", doRow},
        {"COLUMN", doColumn},
        {"ITEM", doItem},
        {"TYPE", doType},
        {"STYLE", doStyle},
        {"POSITION", doPosition},
        {"PLANES", doPlanes},
        {"COLORS", doColors},
        {"END", doEnd},
    };
    for (const auto& k : kKeywords)
        if (same(keyword, k.word))
            return k.fn(p, &c);
    return scriptError(100, "unknown keyword");
}

int parseText(Parser* p, const char* text, size_t length)
{
    ScriptLines lines;
    scriptLinesBegin(&lines, text, length);
    const char* start = nullptr;
    size_t n = 0;
    while (scriptNextLine(&lines, &start, &n)) {
        (*scriptErrorLine())++;
        std::string line(start, n);
        // The cut is made without regard to quotes, so a title or tip cannot contain a semicolon.
        size_t semi = line.find(';');
        if (semi != std::string::npos)
            line.resize(semi);
        // Blank and comment lines are skipped after the counter has moved, so they count in error
        // messages but do not use up a plane line.
        if (line.find_first_not_of(kBlanks) == std::string::npos)
            continue;
        int code = parseLine(p, line);
        if (code)
            return code;
    }
    if (p->script->menuCount == 0)
        return scriptError(101, "empty script");
    return 0;
}

} // namespace

// The library is borrowed and must stay open while scripts are parsed. The image library is
// forgotten because it was opened from data of the previous one.
int scriptSetLibrary(void*, LibReader* library)
{
    gLibrary = library;
    gImageLibrary = nullptr;
    return 0;
}

void scriptForgetFolder()
{
    std::free(gScriptFolder);
    gScriptFolder = nullptr;
}

int scriptLoadFile(const char* path, Script** out)
{
    if (!path || !out)
        return 1;
    std::string p(path);
    size_t slash = p.find_last_of("\\/:");
    scriptForgetFolder();
    // A path without a folder leaves this null, and relative names are then used as written.
    if (slash != std::string::npos)
        gScriptFolder = copyText(p.substr(0, slash + 1));
    char* text = nullptr;
    long size = 0;
    if (fileReadAll(path, &text, &size) != 0)
        return 1;
    const char* name = path + (slash == std::string::npos ? 0 : slash + 1); // the caller's text
    // Passes on the parser's result, so 1 means a bad argument or an unreadable file, 2 no memory
    // for the set-up and 3 an error in the script.
    int result = scriptParse(text, static_cast<size_t>(size), name, out);
    std::free(text);
    return result;
}

int scriptParse(const char* text, size_t length, const char* name, Script** out)
{
    if (!text || !name || !out)
        return 0;
    *out = nullptr;
    Script* script = scriptNew(name);
    if (!script)
        return 2;
    ScriptErrorContext saved{};
    if (scriptErrorEnter(name, &saved)) {
        scriptFree(script);
        return 2;
    }
    // A reader left from an earlier parse must not serve the images of this script.
    gImageLibrary = nullptr;
    Parser p{};
    p.script = script;
    p.state = kAny;
    int code = parseText(&p, text, length);
    // Frees a STYLE that no COLORS line took over; after a hand-over the pointer is null.
    std::free(p.style);
    scriptErrorLeave(&saved);
    gImageLibrary = nullptr;
    if (code) {
        // The error box has already shown the detailed code, so the caller gets 3 for whatever
        // stopped the parse, and *out stays null.
        scriptFree(script);
        return 3;
    }
    *out = script;
    return 0;
}

int scriptFindImage(int* number, ScriptImage* images, int count, const char* name)
{
    for (int i = 0; images && name && i < count; i++)
        if (images[i].name && strcasecmp(images[i].name, name) == 0) {
            // Looking an image up also marks it as used, so this is no plain query.
            images[i].flags |= kImageUsed;
            if (number)
                *number = i + 1;
            return 0;
        }
    return 1;
}

int scriptMarkImage(Script* script, const char* name)
{
    // Stays 0 for an invalid script or an unknown name; real image numbers start at 1.
    int number = 0;
    if (!scriptIsValid(script) || scriptFindImage(&number, script->images, script->imageCount, name) != 0)
        return 0;
    return number;
}
