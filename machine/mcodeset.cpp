/*
 * Turns one stitch function into the sequence of functions a particular machine needs, and keeps
 * such tables in an archive file. A set is a list of codes, each a key with an item list that
 * stops at MCK_END; item texts are parsed into these lists and mcsLookup fills in the coordinates.
 * The built-in sets are generated as text and go through the same parser. Reading and writing nest
 * the same way: archive header, list of sets, list of codes. Replacement lists are built in full
 * before the old ones are freed, so a failure leaves the old contents. Lookup and reading share
 * static state.
 */
#include "machine/mcodeset.h"

#include "engine/records/fileutil.h"
#include "engine/records/itemlist.h"
#include "machine/mfunc.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// ---- Items and texts ----

namespace
{

// Truncates toward zero, keeping values a file may carry (NaN, huge) inside int range.
int truncToInt(float v)
{
    // NaN is the one value that differs from itself. It has to be caught here because both range
    // tests below are false for it, and casting it to int is undefined.
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31, since floats are 128 apart there. From that
    // value up the result is the largest int, as casting 2^31 or more would be undefined.
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483520.0f)
        return -2147483647 - 1;
    return (int)v;
}

// A copy of the text without blanks, in upper case; null when memory fails.
char* squeeze(const char* text)
{
    // Besides the terminator there is one spare byte, which mcsParseItemList uses to append a
    // missing ';' in place.
    char* out = (char*)malloc(strlen(text) + 2);
    if (!out)
        return nullptr;
    size_t n = 0;
    for (const char* p = text; *p; p++) {
        // The cast matters where char is signed: bytes above 127 would be negative, and isspace
        // and toupper are undefined for those.
        if (!isspace((unsigned char)*p))
            out[n++] = (char)toupper((unsigned char)*p);
    }
    out[n] = 0;
    return out;
}

// Reads a squeezed item text (see mcsParseItem).
int parseSqueezed(MachineCodeItem* item, const char* text)
{
    // A name counts only when '(' follows it directly, so NEEDLE_1 does not match the text
    // NEEDLE_12(X,Y): the next character is '2' and the search goes on. The prefix flag remembers
    // such near matches for the error code.
    const MachineFunctionRow* found = nullptr;
    bool prefix = false;
    for (const MachineFunctionRow& row : MachineFunction) {
        size_t len = strlen(row.name);
        if (len && strncmp(text, row.name, len) == 0) {
            prefix = true;
            if (text[len] == '(') {
                found = &row;
                break;
            }
        }
    }
    // 3 means a known name starts the text but no '(' follows it; 2 means no known name starts it.
    if (!found)
        return prefix ? 3 : 2;
    // The item is built in a local and stored only at the end, so every error return leaves the
    // caller's item as it was.
    const char* args = text + strlen(found->name);
    MachineCodeItem result = {0.0f, 0.0f, found->code, MCK_TARGET};
    // Exact comparison is enough because blanks are gone and letters are upper case: "hit( x, y )"
    // arrives here as "HIT(X,Y)".
    if (strcmp(args, "(X,Y)") == 0) {
        result.kind = MCK_TARGET;
    } else if (strcmp(args, "(X0,Y0)") == 0) {
        result.kind = MCK_TARGET_MOVED;
    } else {
        // Anything else must be two whole numbers. A missing comma gives 4, a missing bracket 5
        // and unreadable numbers 6; "(1.5,2)" gives 6, because reading stops at the point after
        // the 1.
        if (!strchr(args, ','))
            return 4;
        if (!strchr(args, ')'))
            return 5;
        int x, y;
        if (sscanf(args, "(%d,%d)", &x, &y) != 2)
            return 6;
        result.kind = MCK_LITERAL;
        result.dx = (float)x;
        result.dy = (float)y;
    }
    *item = result;
    return 0;
}

// A null list copies as an empty one, so the result holds at least the end marker and is null only
// when memory fails. The caller frees it.
MachineCodeItem* copyItems(const MachineCodeItem* items)
{
    int n = mcsItemCount(items);
    MachineCodeItem* copy = (MachineCodeItem*)malloc((size_t)(n + 1) * sizeof(MachineCodeItem));
    if (!copy)
        return nullptr;
    // memcpy must not be given a null source, even for a length of zero.
    if (n > 0 && items != nullptr)
        memcpy(copy, items, (size_t)n * sizeof(MachineCodeItem));
    copy[n] = MachineCodeItem{0.0f, 0.0f, 0, MCK_END};
    return copy;
}

} // namespace

// Counts the items before the end marker; null counts as 0. A list without MCK_END would be read
// past its end, so whoever builds one must close it.
int mcsItemCount(const MachineCodeItem* items)
{
    int n = 0;
    while (items && items[n].kind != MCK_END)
        n++;
    return n;
}

// Returns the text's length and, with a null buffer, only measures. The text is cut to 79
// characters, so a buffer of 80 bytes is enough. A null item or an end marker gives an empty text.
// Literal steps lose their fraction: 12.7 is written as 12.
int mcsItemText(const MachineCodeItem* item, char* out)
{
    char text[80];
    text[0] = 0;
    if (item && item->kind != MCK_END) {
        const char* name = mfuncName(item->code);
        char anonymous[24];
        if (!name) {
            // A code without a name still gets a text, for example ANONYM200(X,Y).
            snprintf(anonymous, sizeof anonymous, "ANONYM%d", item->code);
            name = anonymous;
        }
        if (item->kind == MCK_TARGET)
            snprintf(text, sizeof text, "%s(X,Y)", name);
        else if (item->kind == MCK_TARGET_MOVED)
            snprintf(text, sizeof text, "%s(X0,Y0)", name);
        else
            snprintf(text, sizeof text, "%s(%d,%d)", name, truncToInt(item->dx), truncToInt(item->dy));
    }
    if (out)
        strcpy(out, text);
    return (int)strlen(text);
}

// Formats the list twice, first to measure and then to write. An empty list is an error, -1, with
// the outputs already cleared. On success the caller frees the text.
int mcsItemListText(const MachineCodeItem* items, char** text, int* length)
{
    if (text)
        *text = nullptr;
    if (length)
        *length = 0;
    int n = mcsItemCount(items);
    if (n == 0 || !text)
        return -1;
    size_t total = 0;
    // One extra byte per item for its ';'. HIT(X,Y) and JUMP(10,0) take 8 + 1 + 10 + 1 = 20 bytes,
    // and the allocation adds one for the terminator.
    for (int i = 0; i < n; i++)
        total += (size_t)mcsItemText(&items[i], nullptr) + 1;
    char* buffer = (char*)malloc(total + 1);
    if (!buffer)
        return -1;
    size_t at = 0;
    for (int i = 0; i < n; i++) {
        // Each item text ends with a zero byte, which the ';' then overwrites; the final
        // terminator is set after the loop.
        at += (size_t)mcsItemText(&items[i], buffer + at);
        buffer[at++] = ';';
    }
    buffer[at] = 0;
    *text = buffer;
    if (length)
        *length = (int)at;
    return 0;
}

// 1 means memory failed and 2 also covers a null argument; other results are those of
// parseSqueezed.
int mcsParseItem(MachineCodeItem* item, const char* text)
{
    if (!item || !text)
        return 2;
    char* squeezed = squeeze(text);
    if (!squeezed)
        return 1;
    int result = parseSqueezed(item, squeezed);
    free(squeezed);
    return result;
}

// All or nothing: the code's old items are freed only after every piece has been parsed, so a bad
// text leaves the code unchanged.
int mcsParseItemList(MachineCode* code, const char* text)
{
    if (!code || !text)
        return 2;
    char* squeezed = squeeze(text);
    if (!squeezed)
        return 1;
    size_t len = strlen(squeezed);
    // The loop below parses a piece when it meets its ';', so the last one needs one too. An empty
    // text becomes a single empty piece, which fails to parse and gives 2.
    if (len == 0 || squeezed[len - 1] != ';') {
        squeezed[len++] = ';';
        squeezed[len] = 0;
    }
    int pieces = 0;
    for (size_t i = 0; i < len; i++)
        pieces += squeezed[i] == ';';
    // One slot per ';' and one for the end marker: "JUMP(X0,Y0);STOP(0,0);" needs 3.
    MachineCodeItem* items = (MachineCodeItem*)malloc((size_t)(pieces + 1) * sizeof(MachineCodeItem));
    if (!items) {
        free(squeezed);
        return 1;
    }
    int n = 0, result = 0;
    char* piece = squeezed;
    for (char* p = squeezed; *p; p++) {
        if (*p != ';')
            continue;
        *p = 0;
        // The detailed error of the piece is not passed on; the whole list reports 2.
        if (parseSqueezed(&items[n], piece) != 0) {
            result = 2;
            break;
        }
        n++;
        piece = p + 1;
    }
    free(squeezed);
    if (result != 0) {
        free(items);
        return result;
    }
    items[n] = MachineCodeItem{0.0f, 0.0f, 0, MCK_END};
    free(code->items);
    code->items = items;
    return 0;
}

// The copy is made before the old list is freed, so the given items may be the code's own list.
// Null items leave the code with an empty list.
int mcsSetItems(MachineCode* code, const MachineCodeItem* items)
{
    if (!code)
        return 1;
    MachineCodeItem* copy = copyItems(items);
    if (!copy)
        return 1;
    free(code->items);
    code->items = copy;
    return 0;
}

// ---- Code sets ----

namespace
{

// Release functions in the form the item list takes, so that a list of codes or sets frees its
// contents along with itself.
void freeCodeItem(void* item)
{
    mcsFreeCode((MachineCode*)item);
}
void freeSetItem(void* item)
{
    mcsFree((MachineCodeSet*)item);
}

// Cuts a long name to the field, keeps it terminated, and treats null as an empty name.
void copyName(char* out, size_t size, const char* name)
{
    snprintf(out, size, "%s", name ? name : "");
}

// A key of kind MCK_TARGET stands for its function at any position, so its dx and dy are ignored.
// Keys of other kinds must agree in both steps exactly.
bool keysMatch(const MachineCodeItem& a, const MachineCodeItem& b)
{
    return a.code == b.code && a.kind == b.kind && (a.kind == MCK_TARGET || (a.dx == b.dx && a.dy == b.dy));
}

} // namespace

// Refuses a null or empty name. The new set has machine id 0 and no codes, and the caller frees it
// with mcsFree unless an archive takes it over.
MachineCodeSet* mcsNew(const char* name)
{
    if (!name || !*name)
        return nullptr;
    MachineCodeSet* set = (MachineCodeSet*)calloc(1, sizeof(MachineCodeSet));
    if (!set)
        return nullptr;
    copyName(set->name, sizeof set->name, name);
    set->codes = dlistNew(nullptr, nullptr, freeCodeItem);
    if (!set->codes) {
        free(set);
        return nullptr;
    }
    return set;
}

void mcsFree(MachineCodeSet* set)
{
    if (!set)
        return;
    dlistFree(set->codes);
    free(set);
}

// dlistRemove takes out the list's current item, and dlistFirst makes the first one current, so
// the loop runs until the list is empty. The set keeps its name and machine id.
void mcsClear(MachineCodeSet* set)
{
    if (!set)
        return;
    while (dlistFirst(set->codes))
        dlistRemove(set->codes);
}

// The code starts with an empty but closed item list, so its items pointer is not null. A null key
// leaves the key zeroed.
MachineCode* mcsNewCode(const MachineCodeItem* key)
{
    MachineCode* code = (MachineCode*)calloc(1, sizeof(MachineCode));
    if (!code)
        return nullptr;
    if (key)
        code->key = *key;
    code->items = copyItems(nullptr);
    if (!code->items) {
        free(code);
        return nullptr;
    }
    return code;
}

void mcsFreeCode(MachineCode* code)
{
    if (!code)
        return;
    free(code->items);
    free(code);
}

// On 0 the set owns the code; on 1 the caller still does and has to free it, as mcsFromBuiltIn
// does with its own list.
int mcsAddCode(MachineCodeSet* set, MachineCode* code)
{
    return (set && code && dlistAppend(set->codes, code)) ? 0 : 1;
}

// A callback result of 0 stops the walk, and the returned number includes that last call. The
// count is taken once at the start, so the callback must not add or remove codes.
int mcsForEachCode(MachineCodeSet* set, McsCodeFn callback, void* user)
{
    if (!set || !callback)
        return 0;
    int calls = 0;
    int count = dlistCount(set->codes);
    for (int i = 0; i < count; i++) {
        MachineCode* code = (MachineCode*)dlistNth(set->codes, i);
        calls++;
        if (!callback(code, user))
            break;
    }
    return calls;
}

MachineCode* mcsCodeAt(MachineCodeSet* set, int index)
{
    return set ? (MachineCode*)dlistNth(set->codes, index) : nullptr;
}

// Copies codes and machine id but not the name, which the caller chooses when creating the
// destination.
int mcsCopy(MachineCodeSet* destination, const MachineCodeSet* source)
{
    if (!destination || !source || destination == source)
        return 1;
    // The copies gather in a separate list, so a failure halfway leaves the destination's codes
    // untouched.
    ItemList* copies = dlistNew(nullptr, nullptr, freeCodeItem);
    if (!copies)
        return 1;
    // This walk moves the source list's own cursor, although the set is const; a caller stepping
    // through the same list would lose its place.
    for (MachineCode* code = (MachineCode*)dlistFirst(source->codes); code;
         code = (MachineCode*)dlistNext(source->codes)) {
        MachineCode* copy = mcsNewCode(&code->key);
        if (!copy || mcsSetItems(copy, code->items) != 0 || !dlistAppend(copies, copy)) {
            // The failed copy is not in the list yet, so freeing the list would miss it. It may be
            // null, which mcsFreeCode accepts.
            mcsFreeCode(copy);
            dlistFree(copies);
            return 1;
        }
    }
    dlistFree(destination->codes);
    destination->codes = copies;
    destination->machineId = source->machineId;
    return 0;
}

int mcsGetMachineId(const MachineCodeSet* set)
{
    return set ? set->machineId : 0;
}

// Returns the id that was set before, or 0 for a null set.
int mcsSetMachineId(MachineCodeSet* set, int id)
{
    if (!set)
        return 0;
    int old = set->machineId;
    set->machineId = id;
    return old;
}

// Finds the expansion of a function and returns it with the coordinates filled in. The result
// lives in one static buffer shared by all sets: the next successful lookup overwrites it, the
// caller must not free it, and a caller that needs two results at once must copy the first. Null
// means no entry matches, no set was given or memory failed. When several entries match, the first
// in list order wins.
const MachineCodeItem* mcsLookup(MachineCodeSet* set, float x, float y, int code)
{
    static MachineCodeItem* expansion;
    static int capacity;
    if (!set)
        return nullptr;
    // With kind MCK_TARGET the search goes by function code alone, so x and y play no part in the
    // match, and entries whose key has another kind are passed over.
    MachineCodeItem key = {x, y, (uint8_t)code, MCK_TARGET};
    for (MachineCode* entry = (MachineCode*)dlistFirst(set->codes); entry;
         entry = (MachineCode*)dlistNext(set->codes)) {
        if (!keysMatch(entry->key, key))
            continue;
        int n = mcsItemCount(entry->items);
        // The buffer only grows. The new pointer is kept apart until realloc succeeds, so a
        // failure leaves the old buffer and its capacity valid for later calls.
        if (n + 1 > capacity) {
            MachineCodeItem* bigger =
                (MachineCodeItem*)realloc(expansion, (size_t)(n + 1) * sizeof(MachineCodeItem));
            if (!bigger)
                return nullptr;
            expansion = bigger;
            capacity = n + 1;
        }
        memcpy(expansion, entry->items, (size_t)(n + 1) * sizeof(MachineCodeItem));
        for (int i = 0; i < n; i++) {
            // Target items take the requested position while literal items keep their own steps.
            // With x 30 and y 5, "HIT(X0,Y0);JUMP(10,0)" becomes a HIT at 30,5 followed by a JUMP
            // of 10,0.
            if (expansion[i].kind == MCK_TARGET || expansion[i].kind == MCK_TARGET_MOVED) {
                expansion[i].dx = x;
                expansion[i].dy = y;
            }
        }
        return expansion;
    }
    return nullptr;
}

// ---- Built-in machines ----

namespace
{

// The id selects the rules in builtInText and is what archive files store; the row is only a
// position in the table.
struct BuiltIn {
    const char* name;
    int id;
};

// Ids must stay unique and unchanged: readArchive uses them to decide which built-in sets a file
// lacks.
const BuiltIn kBuiltIns[kBuiltInMachineCount] = {
    {"Tajima", 1}, {"Barudan", 2}, {"ZSK", 3}, {"Melco", 4}, {"Plinz", 5}, {"HUS", 6},
    {"SEW", 7},    {"PEC", 8},     {"PES", 9}, {"KSM", 10},  {"PCS", 11},  {"PCM", 12},
};

// The 32 keys of every built-in machine, in order.
const uint8_t kBuiltInKeys[32] = {MF_HIT,
                                  MF_JUMP,
                                  MF_TRIM,
                                  MF_STOP,
                                  MF_NEEDLE_CHG,
                                  6,
                                  7,
                                  8,
                                  9,
                                  10,
                                  11,
                                  12,
                                  13,
                                  14,
                                  15,
                                  16,
                                  17,
                                  18,
                                  19,
                                  20,
                                  21,
                                  MF_SLOW,
                                  MF_FAST,
                                  MF_FRAME_IN,
                                  MF_FRAME_OUT,
                                  MF_SEQ_ON,
                                  MF_BORDER_ON,
                                  MF_BORDER_OFF,
                                  MF_TAPE_END,
                                  MF_NEEDLE_UP,
                                  MF_TAKEUP_ON,
                                  MF_TAKEUP_OFF};

const char* const kJumpStop = "JUMP(X0,Y0);STOP(0,0)";
const char* const kJumpMoved = "JUMP(X0,Y0)";

// The expansion text of a key in a built-in machine; "" means the key's own function with (X,Y).
void builtInText(int id, int key, char* out, size_t size)
{
    const char* text = "";
    char buffer[96];
    // Both range tests rely on the function codes between their limits being consecutive.
    bool needle = key >= MF_NEEDLE_1 && key <= MF_NEEDLE_16;
    bool speedFrameSeqBorder = key >= MF_SLOW && key <= MF_BORDER_OFF;
    // HIT and JUMP stand for themselves in every built-in machine, so they are settled before the
    // machine is looked at.
    if (key == MF_HIT || key == MF_JUMP) {
        text = "";
    } else if (id == 1 || id == 5) { // Tajima, Plinz
        switch (key) {
        case MF_TRIM:
            text = "HIT(X0,Y0);JUMP(10,0);JUMP(-5,10);JUMP(-5,10)";
            break;
        case MF_BORDER_ON:
            text = "JUMP(X0,Y0);JUMP(0,60);JUMP(0,60);STOP(0,0)";
            break;
        case MF_BORDER_OFF:
            text = "JUMP(X0,Y0);JUMP(0,-60);JUMP(0,-60);STOP(0,0)";
            break;
        case MF_TAPE_END:
            text = "JUMP(X0,Y0);TAPE_END(0,0)";
            break;
        case MF_NEEDLE_UP:
            text = "JUMP(X,Y)";
            break;
        case MF_TAKEUP_ON:
            text = kJumpMoved;
            break;
        // Every other key, a needle change or a speed change for instance, becomes a jump to the
        // target and then a stop without movement.
        default:
            text = kJumpStop;
            break;
        }
    } else if (id == 2 || id == 3) { // Barudan, ZSK
        switch (key) {
        case MF_TRIM:
            text = id == 2 ? "HIT(X0,Y0);TRIM(0,0)" : "TRIM(X0,Y0)";
            break;
        case MF_NEEDLE_CHG:
            text = "NEEDLE_1(X,Y)";
            break;
        case MF_FRAME_IN:
        case MF_FRAME_OUT:
        case MF_SEQ_ON:
        case MF_TAKEUP_ON:
        case MF_TAKEUP_OFF:
            text = "STOP(X,Y)";
            break;
        case MF_BORDER_ON:
            text = id == 2 ? "JUMP(X0,Y0);JUMP(0,60);JUMP(0,60);BORDER_ON(0,0)"
                           : "JUMP(X0,Y0);JUMP(0,-60);JUMP(0,-60);JUMP(0,-60);BORDER_ON(0,0)";
            break;
        case MF_BORDER_OFF:
            text = id == 2 ? "JUMP(X0,Y0);JUMP(0,-60);JUMP(0,-60);BORDER_OFF(0,0)"
                           : "JUMP(X0,Y0);JUMP(0,60);JUMP(0,60);JUMP(0,60);BORDER_OFF(0,0)";
            break;
        case MF_NEEDLE_UP:
            text = "JUMP(X,Y)";
            break;
        // Keys that reach this point keep their own function, except the needles of id 3.
        default:
            if (needle && id == 3) {
                // Sixteen needles fold onto seven: the eighth has offset 7 and gives 7 % 7 + 1 =
                // 1, and the sixteenth gives 15 % 7 + 1 = 2. The buffer is declared at function
                // level because the text pointer is still used after the switch.
                snprintf(buffer, sizeof buffer, "NEEDLE_%d(X,Y)", (key - MF_NEEDLE_1) % 7 + 1);
                text = buffer;
            }
            break;
        }
    } else if (id == 4) { // Melco
        if (key == MF_STOP || key == MF_FRAME_IN || key == MF_FRAME_OUT || key == MF_TAPE_END)
            text = "JUMP(X,Y)";
        else if (key == MF_TRIM)
            text = "HIT(X0,Y0);JUMP(0,0);JUMP(0,0);JUMP(0,0)";
        else if (needle)
            text = "NEEDLE_CHG(X,Y)";
    } else { // HUS, SEW, PEC, PES, KSM, PCS, PCM
        if (key == MF_TRIM)
            text = id == 6 ? "" : kJumpMoved;
        else if (key == MF_NEEDLE_CHG || needle)
            text = id == 7 ? "NEEDLE_CHG(X,Y);JUMP(0,0)" : "NEEDLE_CHG(X,Y)";
        else if (key == MF_TAPE_END)
            text = id == 10 ? "NEEDLE_CHG(X,Y);TAPE_END(0,0)" : "";
        else if (key == MF_STOP || speedFrameSeqBorder || key == MF_NEEDLE_UP || key == MF_TAKEUP_ON ||
                 key == MF_TAKEUP_OFF)
            text = kJumpMoved;
    }
    if (*text)
        snprintf(out, size, "%s", text);
    else
        snprintf(out, size, "%s(X,Y)", mfuncName(key));
}

} // namespace

// A row outside the table gives null here and 0 in mcsBuiltInId.
const char* mcsBuiltInName(int row)
{
    return (row >= 0 && row < kBuiltInMachineCount) ? kBuiltIns[row].name : nullptr;
}

int mcsBuiltInId(int row)
{
    return (row >= 0 && row < kBuiltInMachineCount) ? kBuiltIns[row].id : 0;
}

// Replaces codes, name and machine id together, and only after all the codes have been built; on 1
// the set is as it was.
int mcsFromBuiltIn(MachineCodeSet* set, int row)
{
    if (!set || row < 0 || row >= kBuiltInMachineCount)
        return 1;
    ItemList* codes = dlistNew(nullptr, nullptr, freeCodeItem);
    if (!codes)
        return 1;
    for (uint8_t keyCode : kBuiltInKeys) {
        MachineCodeItem key = {0.0f, 0.0f, keyCode, MCK_TARGET};
        char text[128];
        // For id 7 and a needle change the text is "NEEDLE_CHG(X,Y);JUMP(0,0)", which the parser
        // turns into a target item and a literal one.
        builtInText(kBuiltIns[row].id, keyCode, text, sizeof text);
        MachineCode* code = mcsNewCode(&key);
        if (!code || mcsParseItemList(code, text) != 0 || !dlistAppend(codes, code)) {
            mcsFreeCode(code);
            dlistFree(codes);
            return 1;
        }
    }
    dlistFree(set->codes);
    set->codes = codes;
    copyName(set->name, sizeof set->name, kBuiltIns[row].name);
    set->machineId = kBuiltIns[row].id;
    return 0;
}

// The name must match exactly, including case. Null and unknown names give null, as does a memory
// failure.
MachineCodeSet* mcsNewBuiltIn(const char* name)
{
    for (int row = 0; row < kBuiltInMachineCount; row++) {
        if (name && strcmp(name, kBuiltIns[row].name) == 0) {
            MachineCodeSet* set = mcsNew(name);
            if (set && mcsFromBuiltIn(set, row) != 0) {
                mcsFree(set);
                return nullptr;
            }
            return set;
        }
    }
    return nullptr;
}

// The callback sees a set with a name only, without codes and with machine id 0. It is freed as
// soon as the callback returns, so the callback must not keep or free it.
int mcsForEachBuiltIn(McsSetFn callback, void* user)
{
    if (!callback)
        return 0;
    int calls = 0;
    for (int row = 0; row < kBuiltInMachineCount; row++) {
        MachineCodeSet* set = mcsNew(kBuiltIns[row].name);
        if (!set)
            break;
        calls++;
        int more = callback(set, user);
        mcsFree(set);
        if (!more)
            break;
    }
    return calls;
}

// ---- Archives ----

MCFArchive* mcfNew(const char* name)
{
    MCFArchive* archive = (MCFArchive*)calloc(1, sizeof(MCFArchive));
    if (!archive)
        return nullptr;
    copyName(archive->name, sizeof archive->name, name);
    archive->sets = dlistNew(nullptr, nullptr, freeSetItem);
    if (!archive->sets) {
        free(archive);
        return nullptr;
    }
    return archive;
}

void mcfFree(MCFArchive* archive)
{
    if (!archive)
        return;
    dlistFree(archive->sets);
    free(archive);
}

void mcfClear(MCFArchive* archive)
{
    if (!archive)
        return;
    while (dlistFirst(archive->sets))
        dlistRemove(archive->sets);
}

// Returns the first set with exactly this name. The archive still owns it.
MachineCodeSet* mcfFind(MCFArchive* archive, const char* name)
{
    if (!archive || !name)
        return nullptr;
    int count = dlistCount(archive->sets);
    for (int i = 0; i < count; i++) {
        MachineCodeSet* set = (MachineCodeSet*)dlistNth(archive->sets, i);
        if (strcmp(set->name, name) == 0)
            return set;
    }
    return nullptr;
}

// Works like mcsForEachCode: 0 from the callback stops the walk, and the set list must not change
// during it.
int mcfForEach(MCFArchive* archive, McsSetFn callback, void* user)
{
    if (!archive || !callback)
        return 0;
    int calls = 0;
    int count = dlistCount(archive->sets);
    for (int i = 0; i < count; i++) {
        calls++;
        if (!callback((MachineCodeSet*)dlistNth(archive->sets, i), user))
            break;
    }
    return calls;
}

// On 0 the archive owns the set; on 1 it stays with the caller.
int mcfAdd(MCFArchive* archive, MachineCodeSet* set)
{
    return (archive && set && dlistAppend(archive->sets, set)) ? 0 : 1;
}

// Finding the set is not enough, because dlistRemove acts on the current item. The second walk
// brings the cursor to that set, comparing pointers so that another set of the same name is not
// taken.
int mcfRemove(MCFArchive* archive, const char* name)
{
    MachineCodeSet* set = mcfFind(archive, name);
    if (!set)
        return 1;
    for (void* item = dlistFirst(archive->sets); item; item = dlistNext(archive->sets)) {
        if (item == set) {
            dlistRemove(archive->sets);
            return 0;
        }
    }
    return 1;
}

namespace
{

// Deep copies of the source's sets in a new list; null when memory fails.
ItemList* copySets(MCFArchive* source)
{
    ItemList* sets = dlistNew(nullptr, nullptr, freeSetItem);
    if (!sets)
        return nullptr;
    int count = source ? dlistCount(source->sets) : 0;
    for (int i = 0; i < count; i++) {
        MachineCodeSet* set = (MachineCodeSet*)dlistNth(source->sets, i);
        MachineCodeSet* copy = mcsNew(set->name);
        // A set that could not be appended belongs to no list, so it is freed on its own before
        // the list.
        if (!copy || mcsCopy(copy, set) != 0 || !dlistAppend(sets, copy)) {
            mcsFree(copy);
            dlistFree(sets);
            return nullptr;
        }
    }
    return sets;
}

} // namespace

// Replaces the sets only; the destination keeps its own name. Copying an archive onto itself is
// refused.
int mcfCopyAll(MCFArchive* destination, MCFArchive* source)
{
    if (!destination || !source || destination == source)
        return 1;
    ItemList* sets = copySets(source);
    if (!sets)
        return 1;
    dlistFree(destination->sets);
    destination->sets = sets;
    return 0;
}

int mcfLoadDefaults(MCFArchive* archive)
{
    if (!archive)
        return 1;
    ItemList* sets = dlistNew(nullptr, nullptr, freeSetItem);
    if (!sets)
        return 1;
    for (int row = 0; row < kBuiltInMachineCount; row++) {
        MachineCodeSet* set = mcsNew(kBuiltIns[row].name);
        if (!set || mcsFromBuiltIn(set, row) != 0 || !dlistAppend(sets, set)) {
            mcsFree(set);
            dlistFree(sets);
            return set ? 3 : 2;
        }
    }
    dlistFree(archive->sets);
    archive->sets = sets;
    return 0;
}

// ---- Archive file ----

namespace
{

// Stores the low byte first whatever the machine's own byte order: 300 becomes 2C 01 00 00.
void putU32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

// A name field of the archive: the name's bytes, cut to the field and padded with zeros.
void putName(uint8_t* field, const char* name, size_t size)
{
    // A name of exactly the field's size leaves no room for a terminator, so the reader has to add
    // one.
    memset(field, 0, size);
    memcpy(field, name, strnlen(name, size));
}

uint32_t getU32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// An item takes 13 bytes in the file: dx at 0, dy at 4, the code at 8 and the kind at 9. Writing
// fields one by one keeps structure padding out of the file.
void itemToBytes(const MachineCodeItem& item, uint8_t* p)
{
    memcpy(p, &item.dx, 4);
    memcpy(p + 4, &item.dy, 4);
    p[8] = item.code;
    putU32(p + 9, (uint32_t)item.kind);
}

void itemFromBytes(const uint8_t* p, MachineCodeItem* item)
{
    memcpy(&item->dx, p, 4);
    memcpy(&item->dy, p + 4, 4);
    item->code = p[8];
    item->kind = (int32_t)getU32(p + 9);
}

// Bounds of the archive being read: the file's size for the code-set chunks, and the end of
// the current set's own item for its code chunks, so that no item reaches into another's bytes.
long gReadFileSize;
long gSetEnd;
// Set when a chunk was refused: the archive is damaged even where reading could go on.
bool gDamaged;

// The bytes the current item may occupy: from the stream position up to the least of the length
// its list record gives, its next record (when it has one) and `limit`. False when the record
// cannot be read.
bool itemExtent(FILE* stream, long limit, long* start, long* end)
{
    // The list record is the 8 bytes just before the item: the offset of the next record and the
    // item's length. Reading them brings the stream back to where it started, so no second seek is
    // needed.
    long at = ftell(stream);
    uint8_t record[8];
    if (at < 8 || fseek(stream, at - 8, SEEK_SET) != 0 || fread(record, 1, 8, stream) != 8)
        return false;
    uint32_t next = getU32(record);
    uint32_t length = getU32(record + 4);
    // Computed in long long because position plus a 32-bit length can exceed a 32-bit long.
    long long e = limit;
    if ((long long)at + length < e)
        e = (long long)at + length;
    // A next offset of 0 marks the last record. With the item at 1000, length 500, next record at
    // 1200 and limit 5000, the item ends at 1200.
    if (next != 0 && (long long)next < e)
        e = next;
    *start = at;
    *end = (long)e;
    // False when the next record or the limit lies before the item itself.
    return e >= at;
}

// Reads an item list at the stream position; `complete` tells whether every item its header
// declares was read (a list cut short by a refused or missing item is not). Returns what
// dlistRead returns.
int32_t readWholeList(ItemList* list, FILE* stream, ListItemReader reader, bool* complete)
{
    *complete = false;
    // Looks ahead at the list's header for its declared count, then returns to the start, since
    // dlistRead reads that header itself.
    long at = ftell(stream);
    uint8_t header[16];
    if (at < 0 || fread(header, 1, 16, stream) != 16 || fseek(stream, at, SEEK_SET) != 0)
        return 0;
    // The list may already hold items, so completeness is judged by how many were added.
    int before = dlistCount(list);
    int32_t read = dlistRead(list, stream, reader);
    *complete = read > 0 && (uint32_t)(dlistCount(list) - before) == getU32(header + 12);
    return read;
}

// The key is stored as the first item and included in the count, while the end marker is not
// stored. A code with two items has a count of 3 and 39 bytes of items after the 16-byte header.
int32_t writeCode(void* item, FILE* stream)
{
    MachineCode* code = (MachineCode*)item;
    int n = mcsItemCount(code->items);
    uint32_t count = (uint32_t)n + 1;
    uint8_t header[16];
    memcpy(header, "CFCM", 4);
    putU32(header + 4, 0);
    putU32(header + 8, 32 + 13 * count);
    putU32(header + 12, count);
    fwrite(header, 1, 16, stream);
    uint8_t bytes[13];
    itemToBytes(code->key, bytes);
    fwrite(bytes, 1, 13, stream);
    for (int i = 0; i < n; i++) {
        itemToBytes(code->items[i], bytes);
        fwrite(bytes, 1, 13, stream);
    }
    return (int32_t)(32 + 13 * count);
}

// The smallest chunk accepted is a header and a key, 16 + 13 bytes. Every refusal returns 0 with
// the item null, which makes the list incomplete in readWholeList.
int32_t readCode(void** item, FILE* stream)
{
    *item = nullptr;
    long at, end;
    if (!itemExtent(stream, gSetEnd, &at, &end) || end - at < 16 + 13)
        return 0;
    uint8_t header[16];
    if (fread(header, 1, 16, stream) != 16 || memcmp(header, "CFCM", 4) != 0 || getU32(header + 4) != 0)
        return 0;
    // The key and the items lie inside the chunk's own item.
    uint32_t count = getU32(header + 12);
    // The count is checked against the room in the chunk before it decides an allocation: 100
    // bytes leave space for (100 - 16) / 13 = 6 items, key included.
    if (count < 1 || count > (uint32_t)(end - at - 16) / 13)
        return 0;
    uint8_t* bytes = (uint8_t*)malloc((size_t)count * 13);
    if (!bytes)
        return 0;
    MachineCode* code = nullptr;
    if (fread(bytes, 13, count, stream) == count) {
        MachineCodeItem key;
        itemFromBytes(bytes, &key);
        code = mcsNewCode(&key);
        // The key's slot is free for the end marker, so count slots hold the count - 1 items and
        // the marker.
        MachineCodeItem* items = (MachineCodeItem*)malloc((size_t)count * sizeof(MachineCodeItem));
        if (code && items) {
            for (uint32_t i = 1; i < count; i++)
                itemFromBytes(bytes + 13 * i, &items[i - 1]);
            items[count - 1] = MachineCodeItem{0.0f, 0.0f, 0, MCK_END};
            free(code->items);
            code->items = items;
            // An item of kind 0 inside the list would cut it short: the list ends there.
        } else {
            free(items);
            mcsFreeCode(code);
            code = nullptr;
        }
    }
    free(bytes);
    if (!code)
        return 0;
    *item = code;
    return (int32_t)(16 + 13 * count);
}

// The header holds the total size, which is known only after the codes are written, so 64 zero
// bytes hold its place and the real header is written over them.
int32_t writeSet(void* item, FILE* stream)
{
    MachineCodeSet* set = (MachineCodeSet*)item;
    long chunk = ftell(stream);
    uint8_t header[64] = {};
    fwrite(header, 1, 64, stream);
    int32_t listTotal = 0;
    if (dlistCount(set->codes) > 0)
        listTotal = dlistWrite(set->codes, stream, writeCode);
    long end = ftell(stream);
    memcpy(header, "IFCM", 4);
    putU32(header + 8, (uint32_t)(64 + listTotal));
    putName(header + 12, set->name, 32);
    // The list offset counts from the start of the file, not of the chunk; 0 means the set has no
    // codes.
    putU32(header + 44, listTotal ? (uint32_t)(chunk + 64) : 0);
    putU32(header + 48, (uint32_t)set->machineId);
    if (chunk < 0 || end < 0 || fseek(stream, chunk, SEEK_SET) != 0)
        return 64 + listTotal;
    fwrite(header, 1, 64, stream);
    // Back to the end, so that whatever is written next follows the codes instead of overwriting
    // them.
    fseek(stream, end, SEEK_SET);
    return 64 + listTotal;
}

int32_t readSet(void** item, FILE* stream)
{
    *item = nullptr;
    long at, end;
    uint8_t header[64];
    if (!itemExtent(stream, gReadFileSize, &at, &end) || end - at < 64 ||
        fread(header, 1, 64, stream) != 64 || memcmp(header, "IFCM", 4) != 0 || getU32(header + 4) != 0)
        return 0;
    // One byte more than the field, for a name that fills all 32 bytes.
    char name[33];
    memcpy(name, header + 12, 32);
    name[32] = 0;
    // mcsNew refuses an empty name, so a nameless set is created with a placeholder that is
    // cleared again below.
    MachineCodeSet* set = mcsNew(name[0] ? name : "?");
    if (!set)
        return 0;
    if (!name[0])
        set->name[0] = 0;
    set->machineId = (int32_t)getU32(header + 48);
    uint32_t listOffset = getU32(header + 44);
    int32_t consumed = 64;
    if (listOffset != 0) {
        // The code list lies inside the set's own item: sets cannot share one list, so a small
        // file never loads as more codes than it holds.
        bool complete = false;
        // The list must begin after this set's header and have room for its own 16-byte header
        // before the set ends.
        if ((long long)listOffset >= (long long)at + 64 && (long long)listOffset + 16 <= end &&
            fseek(stream, (long)listOffset, SEEK_SET) == 0) {
            // readCode takes its limit from here, so it must be set before the list is read.
            gSetEnd = end;
            int32_t read = readWholeList(set->codes, stream, readCode, &complete);
            if (read > 0)
                consumed += read;
        }
        // A set with a missing code is dropped whole, and the flag makes readArchive report
        // damage.
        if (!complete) {
            mcsFree(set);
            gDamaged = true;
            return 0;
        }
    }
    *item = set;
    return consumed;
}

bool hasMachineId(MCFArchive* archive, int id)
{
    int count = dlistCount(archive->sets);
    for (int i = 0; i < count; i++) {
        if (((MachineCodeSet*)dlistNth(archive->sets, i))->machineId == id)
            return true;
    }
    return false;
}

} // namespace

namespace
{

// Archives larger than this are read from their file as they are.
constexpr long kArchiveInMemoryMax = 16L << 20;

// The bytes of an archive file of 1 to kArchiveInMemoryMax bytes; false (nothing read) for any
// other, or when it cannot be read whole.
bool readWholeArchive(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return false;
    const long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    // Larger files are left to the caller, which reads them through the stream instead of holding
    // them in memory.
    bool whole = size >= 1 && size <= kArchiveInMemoryMax && fseek(file, 0, SEEK_SET) == 0;
    if (whole) {
        bytes->resize((size_t)size);
        whole = fread(bytes->data(), 1, (size_t)size, file) == (size_t)size;
    }
    fclose(file);
    return whole;
}

// Reads the archive from the stream (positioned anywhere), as mcfRead describes.
int readArchive(MCFArchive* archive, FILE* file)
{
    uint8_t header[64];
    // The file size is stored here because readSet uses it as the limit for every set. A file too
    // short for the header, or with the wrong mark, gives 2.
    if (fseek(file, 0, SEEK_END) != 0 || (gReadFileSize = ftell(file)) < 64 ||
        fseek(file, 0, SEEK_SET) != 0 || fread(header, 1, 64, file) != 64 || memcmp(header, "AFCM", 4) != 0 ||
        getU32(header + 4) != 0)
        return 2;
    uint32_t listOffset = getU32(header + 44);
    int32_t read = 0;
    bool complete = false;
    // Cleared for each archive, or damage found in an earlier one would be reported again.
    gDamaged = false;
    if (listOffset >= 64 && (long)listOffset < gReadFileSize &&
        fseek(file, (long)listOffset, SEEK_SET) == 0) {
        // The switch is not tied to a list, so it is turned off again right after the read to
        // leave other lists unaffected.
        dlistSetStopOnFailure(1);
        read = readWholeList(archive->sets, file, readSet, &complete);
        dlistSetStopOnFailure(0);
    }
    // No set could be read, so there is nothing to complete with the built-in ones.
    if (read <= 0)
        return 3;
    // Adds the built-in sets the file lacks, judged by machine id and not by name, so a renamed
    // set is not added a second time.
    for (int row = 0; row < kBuiltInMachineCount; row++) {
        if (hasMachineId(archive, kBuiltIns[row].id))
            continue;
        MachineCodeSet* set = mcsNew(kBuiltIns[row].name);
        if (!set || mcsFromBuiltIn(set, row) != 0 || mcfAdd(archive, set) != 0) {
            mcsFree(set);
            return 5;
        }
    }
    // 4 means damage was found, yet the archive holds the sets that could be read together with
    // the missing built-in ones; the caller decides whether to use it.
    return complete && !gDamaged ? 0 : 4;
}

// Reads the archive from its bytes in memory. Its items are read through windows that seek to
// every item, and a file stream drops its buffer and reads its block again at each seek.
int readArchiveBytes(MCFArchive* archive, std::vector<uint8_t>& bytes)
{
#ifdef _WIN32
    // A Windows C library opens no stream on memory: the bytes go through a temporary file.
    FILE* file = tmpfile();
    // A file from tmpfile is deleted when it is closed, so the closing calls below are the only
    // clean-up.
    if (!file)
        return 1;
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return 1;
    }
#else
    // The stream works directly on the vector's memory, so the vector must not change until the
    // stream is closed.
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return 1;
#endif
    const int result = readArchive(archive, file);
    fclose(file);
    return result;
}

// The system archive last read without a fault, with the bytes of its file. Save As and machine
// output read the archive for every file they write, and its items, read through their windows
// a byte at a time, cost more than the machine file's records. The same bytes make the same
// archive, so a copy of the kept one serves.
struct KeptArchive {
    // Bytes and archive belong together and are replaced together; a null archive means nothing
    // has been kept yet.
    std::vector<uint8_t> bytes;
    MCFArchive* archive = nullptr;
    ~KeptArchive() { mcfFree(archive); }
};

// Created at the first call and destroyed at program exit, where the destructor frees the kept
// archive.
KeptArchive& keptArchive()
{
    static KeptArchive kept;
    return kept;
}

// Reads the system archive at the path into the archive, from the kept copy when the file holds
// the bytes it was read from. mcfRead's result.
int readSystemArchive(MCFArchive* archive, const char* path)
{
    std::vector<uint8_t> bytes;
    // A file that is missing, empty or too large for memory takes the plain path and is not kept.
    if (!readWholeArchive(path, &bytes))
        return mcfRead(archive, path);
    KeptArchive& kept = keptArchive();
    // All bytes are compared, so any change to the file leads to a fresh read. If the copy fails,
    // the archive is unchanged and the file is parsed instead.
    if (kept.archive && bytes == kept.bytes && mcfCopyAll(archive, kept.archive) == 0)
        return 0;
    const int result = readArchiveBytes(archive, bytes);
    // Only a faultless read is kept; after any other result the earlier kept copy stays.
    if (result != 0)
        return result;
    // A separate deep copy is kept, because the caller owns its archive and may change or free it.
    MCFArchive* copy = mcfNew(archive->name);
    if (copy && mcfCopyAll(copy, archive) == 0) {
        mcfFree(kept.archive);
        kept.archive = copy;
        // The swap hands over the file's bytes without copying them.
        kept.bytes.swap(bytes);
    } else {
        // Failing to keep a copy costs only speed next time, so the read still counts as
        // successful.
        mcfFree(copy);
    }
    return 0;
}

} // namespace

int mcfRead(MCFArchive* archive, const char* path)
{
    if (!archive || !path)
        return 1;
    // The in-memory route comes first; the stream route below serves files that could not be taken
    // whole. In both, the archive is not emptied beforehand.
    std::vector<uint8_t> bytes;
    if (readWholeArchive(path, &bytes))
        return readArchiveBytes(archive, bytes);
    FILE* file = pathfileOpen(path, "rb");
    if (!file)
        return 1;
    const int result = readArchive(archive, file);
    fclose(file);
    return result;
}

int mcfWrite(MCFArchive* archive, const char* path)
{
    if (!archive || !path)
        return 1;
    // The archive goes to a new file beside the old one, which it replaces only when whole.
    FileReplacement replacement;
    if (fileReplaceBegin(&replacement, path) != 0)
        return 1;
    FILE* file = replacement.file;
    uint8_t header[64] = {};
    // Reserves the header, which needs the total size and is written again once the sets are out.
    bool ok = fwrite(header, 1, 64, file) == 64;
    int32_t total = 0;
    if (ok && dlistCount(archive->sets) > 0)
        total = dlistWrite(archive->sets, file, writeSet);
    memcpy(header, "AFCM", 4);
    putU32(header + 8, (uint32_t)(64 + total));
    putName(header + 12, archive->name, 32);
    // The set list follows the header directly, so its offset is 64, or 0 when there are no sets.
    putU32(header + 44, total ? 64u : 0u);
    // The flush forces buffered bytes out, so a write error shows up before the new file is
    // allowed to replace the old one.
    ok = ok && fseek(file, 0, SEEK_SET) == 0 && fwrite(header, 1, 64, file) == 64 && fflush(file) == 0;
    return fileReplaceEnd(&replacement, ok ? 0 : 1) == 0 ? 0 : 1;
}

MCFArchive* mcfLoadSystem(const char* programFolder)
{
    MCFArchive* archive = mcfNew("System MCFArchive");
    if (!archive)
        return nullptr;
    char path[kMachinePathMax];
    if (mpathJoin(path, sizeof path, programFolder, "Sysfltr.ftr", nullptr) < 0)
        return archive;
    int result = readSystemArchive(archive, path);
    if (result == 0)
        return archive;
    // A failed read can leave some sets behind; they are dropped before the defaults go in.
    mcfClear(archive);
    // The defaults are built in a second archive and copied over, so the returned one keeps its
    // own name.
    MCFArchive* defaults = mcfNew("Default MCFArchive");
    if (!defaults || mcfLoadDefaults(defaults) != 0 || mcfCopyAll(archive, defaults) != 0) {
        mcfFree(defaults);
        mcfFree(archive);
        return nullptr;
    }
    mcfFree(defaults);
    // With 1 the archive could not be opened for reading, so no backup is made.
    if (result != 1) {
        // Keep the unreadable file for inspection before the defaults replace it.
        char backup[kMachinePathMax];
        if (mpathJoin(backup, sizeof backup, programFolder, "Sysfltr.bak", nullptr) == 0) {
            // An older backup goes first, since renaming onto an existing file fails on Windows.
            pathfileRemove(backup);
            pathfileRename(path, backup);
        }
    }
    // The result is ignored on purpose of the return value: the defaults in memory are usable even
    // when they cannot be saved.
    mcfWrite(archive, path);
    return archive;
}
