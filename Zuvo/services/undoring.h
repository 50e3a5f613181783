// Undo history: a ring of a fixed number of steps, each step a record of snapshots chosen by flags.
//
// The ring never looks inside a snapshot. It stores entries, exchanges them with the caller's
// record on undo and redo, and frees their contents through the release callback its owner
// registers. Undo and redo work by exchange: the caller asks for an empty entry shaped like the
// step to be taken back (undoCanUndo / undoCanRedo), fills it with the current state of what its
// flags name, swaps it with the stored step (undoUndo / undoRedo) and applies what it got back; the
// ring then holds the state just left, so the other direction is the same exchange.
//
// State and ownership:
// - A ring (undoCreateRing) owns its slot array; slot 0 is the newest step. Entries are stored in
//   the slots by value, so a stored step's snapshots belong to the ring, which hands each one to
//   the release callback when the step is dropped (overflow, a push after undo, resize, destroy).
// - An entry made by undoNewEntry, undoCanUndo or undoCanRedo is a separate zeroed heap record
//   that belongs to the caller until it is pushed (its contents move into the ring and the record
//   is left empty) and is always freed with undoFreeEntry, which releases what it still holds.
// - Rings and entries carry a magic number that every call checks; invalid arguments give -1,
//   false or null, never a crash. One thread; no locks.
#pragma once

#include <cstdint>

class CDudList;
struct PatternRecord;
struct UndoRing;

// Magic numbers of a ring and of an entry in use (an empty slot holds 0).
constexpr uint32_t kUndoRingMagic = 69;
constexpr uint32_t kUndoEntryMagic = 70;
// Capacity limits of a ring.
constexpr int32_t kUndoMinSteps = 2;
constexpr int32_t kUndoMaxSteps = 100;

// What a document's step holds.
enum : uint8_t {
    kUndoSize = 1,        // design size and background placement (always taken with kUndoLists)
    kUndoBackImage = 2,   // background pixels, size, resolutions, palette and placement
    kUndoColorTable = 4,  // the 32 thread colour records
    kUndoLists = 8,       // deep copies of the element and stitch-object lists
    kUndoEverything = 255 // used by the editors' rings
};

// One step. The heap blocks (pixels, palette, colour table) come from malloc; the two lists are
// CDudLists owned with their objects. The release callback frees whatever is set.
struct UndoEntry {
    uint32_t magic;      // kUndoEntryMagic, 0 in an empty slot
    uint32_t kind;       // caller-defined, copied into the empty entries made for undo and redo
    uint8_t flags;       // which snapshots the entry holds
    float designWidth;   // millimetres
    float designHeight;  // millimetres
    uint8_t* backPixels; // width x height bytes
    int32_t backWidth;
    int32_t backHeight;
    uint8_t* palette;       // 256 RGB triples (768 bytes)
    int32_t placeSource[4]; // x, y, width, height in image pixels
    int32_t placeTarget[4]; // x, y, width, height in pixels of the design area
    int32_t resolutionX;    // background image, pixels per metre
    int32_t resolutionY;
    CDudList* elements;  // element list snapshot
    CDudList* stitches;  // stitch-object list snapshot
    uint8_t* colorTable; // thread colour records (148 bytes each)
    UndoRing* owner;
    // The pattern editor's steps: the needle line spacing (mm) and the needle lines. A document's
    // steps leave both empty; the pattern editor's release callback frees the lines.
    double spacing;
    PatternRecord* needleLines;
};

// Frees the contents of an entry (not the entry itself). Its result is ignored; an exception it
// throws is caught and ignored.
typedef int (*UndoReleaseFn)(UndoEntry* entry);

struct UndoRing {
    uint32_t magic;        // kUndoRingMagic
    int32_t capacity;      // slots, kUndoMinSteps..kUndoMaxSteps
    int32_t count;         // stored steps, 0..capacity
    uint32_t cursor;       // steps currently undone, 0..count: the slot of the next step to undo
    UndoReleaseFn release; // may be unset
    UndoEntry* slots;      // capacity entries by value, slot 0 the newest
};

// A ring of `capacity` steps (clamped to 2..100), empty. Null when memory runs out.
UndoRing* undoCreateRing(int32_t capacity);
// Releases every stored step and frees the ring. 0, or -1 for an invalid ring.
int undoDestroyRing(UndoRing* ring);
// 0, or -1 for an invalid ring or a null callback.
int undoSetReleaseCallback(UndoRing* ring, UndoReleaseFn release);
bool undoIsValidRing(const UndoRing* ring);
bool undoIsValidEntry(const UndoEntry* entry);

// A zeroed heap entry with the magic and the owner set; null for an invalid ring or without memory.
UndoEntry* undoNewEntry(UndoRing* ring);
// Releases what the entry holds through its owner's callback (when the owner is a valid ring with
// a callback) and frees the record. 0, or -1 for an invalid entry.
int undoFreeEntry(UndoEntry* entry);
// Releases a slot's contents as undoFreeEntry does and zeroes it. 0 when it held an entry, -1 when
// it was empty (or null).
int undoClearSlot(UndoEntry* slot);

// Records a step: the undone steps are released (redo is no longer possible), the oldest step is
// released when the ring is full, the entry's contents become the newest step, and the caller's
// record is left empty (magic and owner only). 0, or -1 when the ring or the entry is invalid.
int undoPush(UndoRing* ring, UndoEntry* entry);
// Exchanges the caller's entry with the next step to undo. 0, or -1 when either is invalid or
// every step is undone.
int undoUndo(UndoRing* ring, UndoEntry* entry);
// Exchanges the caller's entry with the last undone step. 0, or -1 when either is invalid or no
// step is undone.
int undoRedo(UndoRing* ring, UndoEntry* entry);
// Whether a step can be undone (redone). With an out pointer (cleared first), a new empty entry of
// the step's kind and flags is made for the exchange; it stays null when memory runs out, and the
// answer is still true.
bool undoCanUndo(UndoRing* ring, UndoEntry** shaped);
bool undoCanRedo(UndoRing* ring, UndoEntry** shaped);
// Gives the ring a new capacity (clamped to 2..100). Every step is lost unless the capacity is the
// same; when the new slots cannot be allocated the ring keeps its old slots and steps. 0, or -1 for
// an invalid ring or without memory.
int undoResize(UndoRing* ring, int32_t capacity);
// Releases the n newest steps (all of them when n is larger). Refused (-1) while a step is undone,
// for an invalid ring or a negative n; else 0.
int undoDropNewest(UndoRing* ring, int32_t n);
