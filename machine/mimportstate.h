// The import's module-wide state, shared by the walk (mimport.cpp) and the run builder
// (mimportruns.cpp); nothing outside the import uses it.
#pragma once

#include <cstdint>

struct ItemList;

struct ImportState {
    ItemList* objects; // objects made so far, owned until handed to the design
    int32_t row;       // point-pool row of the current run (kPoolNoRow when none)
};

extern ImportState gImport;

// Frees the objects made so far and forgets the list.
void importFreeObjects();
