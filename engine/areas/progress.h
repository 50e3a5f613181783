// The engine's progress callbacks, passed by the callers of the generators and drivers.
//
// A generation announces each phase with ProgressBeginFn (user data, from, to: the share of the
// whole generation, 0.0 to 1.0, that the phase covers), reports how far it is with
// ProgressAdvanceFn (step, always 0; fraction of the phase done), which returns 0 to stop the
// generation and anything else to go on, and closes the phase with ProgressEndFn. Any callback may
// be null: an entry replaces the missing ones with the do-nothing defaults below once, at entry.
#pragma once

#include <cstdint>

typedef void (*ProgressBeginFn)(void* user, double from, double to);
typedef int32_t (*ProgressAdvanceFn)(int32_t step, double fraction);
typedef void (*ProgressEndFn)();

struct ProgressCallbacks {
    ProgressBeginFn begin;
    ProgressAdvanceFn advance;
    ProgressEndFn end;
};

// The given callbacks, each null one replaced by a default that does nothing (advance returns 1).
ProgressCallbacks progressWithDefaults(ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end);
