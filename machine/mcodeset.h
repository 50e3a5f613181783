// Machine code sets: how each machine expresses each machine function. A code set maps a
// function (the key) to a short list of items, each a function with a displacement rule; the
// stream writer asks the chosen machine's set for the expansion of every function it writes.
// Code sets live in archives; the archive in use is the file "Sysfltr.ftr" beside the program,
// and twelve built-in machines supply the defaults.
#pragma once

#include <cstdint>

struct ItemList;

// Parameter kinds of a code item.
enum MachineCodeKind {
    MCK_END = 0,          // terminator of an item list
    MCK_LITERAL = 1,      // move by (dx, dy), engine orientation (y downward)
    MCK_TARGET = 3,       // "(X,Y)": the move to the target point, always written
    MCK_TARGET_MOVED = 4, // "(X0,Y0)": the move to the target point, written only when not zero
};

#pragma pack(push, 1)
// One item, also its stored form.
struct MachineCodeItem {
    float dx;
    float dy;
    uint8_t code;
    int32_t kind;
};
#pragma pack(pop)
static_assert(sizeof(MachineCodeItem) == 13, "a code item is 13 bytes");

// One entry of a code set: the key (its code is the function mapped) and the owned expansion,
// terminated by an item of kind 0.
struct MachineCode {
    MachineCodeItem key;
    MachineCodeItem* items;
};

struct MachineCodeSet {
    char name[128];
    ItemList* codes;   // of MachineCode, in insertion order, owned
    int32_t machineId; // 1 Tajima ... 12 PCM; 0 without one
};

struct MCFArchive {
    char name[128];
    ItemList* sets; // of MachineCodeSet, owned
};

constexpr int kBuiltInMachineCount = 12;

// ---- Items and texts ----

// The item's text ("HIT(X0,Y0)", "JUMP(10,-5)", "ANONYM40(X,Y)") into out (when given; room for
// 64 characters is enough); returns its length. A kind-0 item gives "" and 0.
int mcsItemText(const MachineCodeItem* item, char* out);
// The texts of the items up to the terminator, each followed by ';', in a new malloc'd buffer.
// 0, or -1 for an empty list or a memory failure.
int mcsItemListText(const MachineCodeItem* items, char** text, int* length);
// Reads one item text. 0 read, 1 no memory, 2 no known name, 3 no '(' after the name, 4 no ',',
// 5 no ')', 6 the numbers cannot be read.
int mcsParseItem(MachineCodeItem* item, const char* text);
// Reads a list "ITEM;ITEM;..." into the code's items. 0; 2 when a piece fails (the code keeps its
// items); 1 when memory fails.
int mcsParseItemList(MachineCode* code, const char* text);
// The code's items become a copy of the list up to and including its terminator. 0, or 1.
int mcsSetItems(MachineCode* code, const MachineCodeItem* items);
// Number of items before the terminator.
int mcsItemCount(const MachineCodeItem* items);

// ---- Code sets ----

MachineCodeSet* mcsNew(const char* name);
void mcsFree(MachineCodeSet* set);
void mcsClear(MachineCodeSet* set);
MachineCode* mcsNewCode(const MachineCodeItem* key);
void mcsFreeCode(MachineCode* code);
// Appends a code (the set owns it). 0, or 1 on failure.
int mcsAddCode(MachineCodeSet* set, MachineCode* code);
typedef int (*McsCodeFn)(MachineCode* code, void* user);
// Calls the callback for each code in order until it returns 0; returns the number of calls.
int mcsForEachCode(MachineCodeSet* set, McsCodeFn callback, void* user);
MachineCode* mcsCodeAt(MachineCodeSet* set, int index);
// The destination's codes become deep copies of the source's; the machine id is copied. 0 or 1.
int mcsCopy(MachineCodeSet* destination, const MachineCodeSet* source);
int mcsGetMachineId(const MachineCodeSet* set);
int mcsSetMachineId(MachineCodeSet* set, int id);
// The expansion of a function at a target point: a copy of the first matching code's items in
// which every kind-3 and kind-4 item carries the target. The copy is valid until the next lookup;
// the stored items never change. Null for a null set or when no code matches.
const MachineCodeItem* mcsLookup(MachineCodeSet* set, float x, float y, int code);

// ---- Built-in machines ----

// Name and machine id of built-in row 0-11; null for another row.
const char* mcsBuiltInName(int row);
int mcsBuiltInId(int row);
// Fills the set with the codes of a built-in row (name and machine id included). 0, or 1.
int mcsFromBuiltIn(MachineCodeSet* set, int row);
MachineCodeSet* mcsNewBuiltIn(const char* name);
typedef int (*McsSetFn)(MachineCodeSet* set, void* user);
int mcsForEachBuiltIn(McsSetFn callback, void* user);

// ---- Archives ----

MCFArchive* mcfNew(const char* name);
void mcfFree(MCFArchive* archive);
void mcfClear(MCFArchive* archive);
MachineCodeSet* mcfFind(MCFArchive* archive, const char* name);
int mcfForEach(MCFArchive* archive, McsSetFn callback, void* user);
int mcfAdd(MCFArchive* archive, MachineCodeSet* set);
int mcfRemove(MCFArchive* archive, const char* name);
int mcfCopyAll(MCFArchive* destination, MCFArchive* source);
// The 12 built-in machines in table order replace the archive's sets. 0, or 1 when memory fails
// (the archive keeps its old sets).
int mcfLoadDefaults(MCFArchive* archive);

// Reads an archive file, appending its code sets. 0; 1 the file cannot be opened; 2 not an
// archive; 3 no code-set list; 4 damaged: a list ends before the items its header declares (a
// cut file), a chunk is refused, or a set's code list does not lie inside the set's own item;
// 5 no memory. Reading ends at the damage, what was read stays, and built-in machines whose id
// is then missing are appended (also for 4).
int mcfRead(MCFArchive* archive, const char* path);
// Writes the archive to a new file beside the path, which replaces the path only when written
// whole. 0, or 1 when anything failed (the old file then stays).
int mcfWrite(MCFArchive* archive, const char* path);
// The system archive from "Sysfltr.ftr" in the program folder. A missing, unreadable or damaged
// file is replaced by the built-in machines (one that exists is first kept as "Sysfltr.bak").
// Null only when memory fails.
MCFArchive* mcfLoadSystem(const char* programFolder);
