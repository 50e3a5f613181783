/*
 * Chooses for each of the three callbacks, independently of the others, the given function or a
 * local one, so the returned struct can be called unchecked.
 */
#include "engine/areas/progress.h"

namespace
{

void beginNothing(void*, double, double) {}
int32_t advanceAlways(int32_t, double)
{
    return 1;
}
void endNothing() {}

} // namespace

ProgressCallbacks progressWithDefaults(ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end)
{
    return ProgressCallbacks{begin ? begin : beginNothing, advance ? advance : advanceAlways,
                             end ? end : endNothing};
}
