// Pointer stack, pointer queue and record array, each one realloc'd block.
#include "engine/records/pstack.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int32_t kStep = 256;
constexpr int32_t kSlack = 512;

// Entries start after the header, aligned for pointer-sized values.
constexpr size_t alignUp(size_t n)
{
    // Rounds up to a multiple of the pointer size. With 8-byte pointers the 20-byte PtrStack
    // header becomes 24, so the first entry is aligned.
    return (n + alignof(uintptr_t) - 1) / alignof(uintptr_t) * alignof(uintptr_t);
}
constexpr size_t kStackHeader = alignUp(sizeof(PtrStack));
constexpr size_t kQueueHeader = alignUp(sizeof(PtrQueue));
constexpr size_t kArrayHeader = alignUp(sizeof(RecArray));

uintptr_t* stackEntries(PtrStack* s)
{
    return reinterpret_cast<uintptr_t*>(reinterpret_cast<char*>(s) + kStackHeader);
}
uintptr_t* queueEntries(PtrQueue* q)
{
    return reinterpret_cast<uintptr_t*>(reinterpret_cast<char*>(q) + kQueueHeader);
}
char* arrayRecords(RecArray* a)
{
    return reinterpret_cast<char*>(a) + kArrayHeader;
}

// Reallocates a block to `header + entries * width` bytes; false (block intact) on failure.
template <typename T> bool resizeBlock(T** block, size_t header, int32_t entries, size_t width)
{
    // The result goes to a local first, because a failed realloc returns null while the old block
    // is still owned by the caller's variable. After success any older copy of the block pointer
    // is stale, so callers read it again.
    T* moved = static_cast<T*>(realloc(*block, header + static_cast<size_t>(entries) * width));
    if (!moved)
        return false;
    *block = moved;
    return true;
}

// Grows the array by one step when count + 1 reaches the capacity.
bool arrayRoomForOne(RecArray** array)
{
    RecArray* a = *array;
    // One record always stays spare: at capacity 256 an insert with count 254 still fits, and one
    // with count 255 grows the block to 512 first.
    if (a->count + 1 < a->capacity)
        return true;
    int32_t capacity = a->capacity + kStep;
    if (!resizeBlock(array, kArrayHeader, capacity, (*array)->elemSize))
        return false;
    a = *array;
    // realloc leaves the added bytes undefined. The clearing starts at the old capacity, so the
    // field is updated only afterwards.
    memset(arrayRecords(a) + static_cast<size_t>(a->capacity) * a->elemSize, 0,
           static_cast<size_t>(kStep) * a->elemSize);
    a->capacity = capacity;
    return true;
}

// The position must lie in 0 to count, since nothing is checked here; both public inserts clamp it
// first.
int arrayInsert(RecArray** array, int position)
{
    if (!array || !*array)
        return 1;
    if (!arrayRoomForOne(array))
        return 2;
    RecArray* a = *array;
    char* records = arrayRecords(a);
    size_t size = a->elemSize;
    // The ranges overlap, hence memmove. At position == count it moves nothing and the insert is a
    // plain append.
    memmove(records + (static_cast<size_t>(position) + 1) * size,
            records + static_cast<size_t>(position) * size, static_cast<size_t>(a->count - position) * size);
    // The opened gap still holds the bytes of the record that moved up, or leftovers from a
    // removed one.
    memset(records + static_cast<size_t>(position) * size, 0, size);
    ++a->count;
    return 0;
}

} // namespace

// ---- Pointer stack ------------------------------------------------------------------------

PtrStack* pstackNew(int16_t keep)
{
    PtrStack* s = static_cast<PtrStack*>(calloc(1, kStackHeader + kStep * sizeof(uintptr_t)));
    if (s) {
        s->keep = keep;
        s->capacity = kStep;
    }
    return s;
}

int pstackFree(PtrStack** stack)
{
    if (!stack || !*stack)
        return 1;
    free(*stack);
    *stack = nullptr;
    return 0;
}

int pstackClear(PtrStack** stack)
{
    if (!stack || !*stack)
        return 1;
    (*stack)->count = 0;
    return 0;
}

int pstackPush(PtrStack** stack, uintptr_t value)
{
    if (!stack || !*stack)
        return 1;
    // Growing comes before the store, so a failure leaves the stack as it was.
    if ((*stack)->count + 1 >= (*stack)->capacity) {
        int32_t capacity = (*stack)->capacity + kStep;
        if (!resizeBlock(stack, kStackHeader, capacity, sizeof(uintptr_t)))
            return 2;
        (*stack)->capacity = capacity;
    }
    PtrStack* s = *stack;
    stackEntries(s)[s->count++] = value;
    return 0;
}

int pstackPop(PtrStack** stack, uintptr_t* value)
{
    if (!stack || !*stack || (*stack)->count <= 0)
        return 1;
    PtrStack* s = *stack;
    *value = stackEntries(s)[--s->count];
    // The value has been read out by now, because shrinking may move the block and make s stale. A
    // failed shrink leaves a valid, larger block, so the pop still counts as done.
    if (!s->keep)
        pstackShrink(stack);
    return 0;
}

int pstackShift(PtrStack** stack, uintptr_t* value)
{
    if (!stack || !*stack || (*stack)->count <= 0)
        return 1;
    PtrStack* s = *stack;
    uintptr_t* entries = stackEntries(s);
    *value = entries[0];
    --s->count;
    // The count is already lowered, so it is exactly the number of entries left to move. Each
    // shift therefore costs time in proportion to the stack's size.
    memmove(entries, entries + 1, static_cast<size_t>(s->count) * sizeof(uintptr_t));
    // On 2 the value has already been handed over and removed; a caller that simply repeats the
    // call loses it.
    if (!s->keep && pstackShrink(stack) != 0)
        return 2;
    return 0;
}

int pstackPeek(PtrStack** stack, int depth, uintptr_t* value)
{
    if (!stack || !*stack || (*stack)->count <= 0)
        return 1;
    PtrStack* s = *stack;
    if (depth < 0 || depth >= s->count)
        return 2;
    *value = stackEntries(s)[s->count - 1 - depth];
    return 0;
}

int pstackShrink(PtrStack** stack)
{
    if (!stack || !*stack)
        return 1;
    PtrStack* s = *stack;
    if (s->capacity < s->count + kSlack)
        return 0;
    // With count 10 and capacity 768 the test 768 < 522 fails and the block goes to 267 entries.
    // The extra entry offsets the spare one that push keeps, so exactly 256 more pushes fit before
    // the next growth.
    int32_t capacity = s->count + kStep + 1;
    if (!resizeBlock(stack, kStackHeader, capacity, sizeof(uintptr_t)))
        return 2;
    (*stack)->capacity = capacity;
    return 0;
}

// ---- Pointer queue ------------------------------------------------------------------------

PtrQueue* pqueueNew(int16_t keep)
{
    PtrQueue* q = static_cast<PtrQueue*>(calloc(1, kQueueHeader + kStep * sizeof(uintptr_t)));
    if (q) {
        q->keep = keep;
        q->capacity = kStep;
    }
    return q;
}

int pqueueFree(PtrQueue** queue)
{
    if (!queue || !*queue)
        return 1;
    free(*queue);
    *queue = nullptr;
    return 0;
}

int pqueueClear(PtrQueue** queue)
{
    if (!queue || !*queue)
        return 1;
    (*queue)->head = 0;
    (*queue)->tail = 0;
    return 0;
}

int pqueuePut(PtrQueue** queue, uintptr_t value)
{
    if (!queue || !*queue)
        return 1;
    PtrQueue* q = *queue;
    // An empty queue restarts at index 0 wherever head and tail had met, which makes the whole
    // block usable again without wrapping.
    if (q->head == q->tail) {
        q->head = 0;
        queueEntries(q)[0] = value;
        q->tail = 1;
        return 0;
    }
    if (q->head < q->tail) {
        // Filling the last slot would wrap tail to 0, and with head also 0 the full queue would
        // look empty. So capacity 256 with head 0 and tail 255 grows to 512, while with head 5 the
        // value goes to slot 255 and tail wraps to 0.
        if (q->tail + 1 == q->capacity && q->head == 0) {
            int32_t capacity = q->capacity + kStep;
            if (!resizeBlock(queue, kQueueHeader, capacity, sizeof(uintptr_t)))
                return 2;
            q = *queue;
            q->capacity = capacity;
        }
        queueEntries(q)[q->tail++] = value;
        if (q->tail == q->capacity)
            q->tail = 0;
        return 0;
    }
    // Wrapped: the free room lies between tail and head.
    if (q->tail + 1 == q->head) {
        // One more entry would bring tail onto head. The entries from head to the old end move up
        // by 256 to stay against the new end: with capacity 256, head 100 and tail 99, 156 entries
        // move to 356-511, head becomes 356, and the value goes to slot 99.
        int32_t oldCapacity = q->capacity;
        if (!resizeBlock(queue, kQueueHeader, oldCapacity + kStep, sizeof(uintptr_t)))
            return 3;
        q = *queue;
        q->capacity = oldCapacity + kStep;
        uintptr_t* entries = queueEntries(q);
        memmove(entries + q->head + kStep, entries + q->head,
                static_cast<size_t>(oldCapacity - q->head) * sizeof(uintptr_t));
        q->head += kStep;
    }
    // No wrap test is needed: tail is below head here, so the increased tail stays below the
    // capacity.
    queueEntries(q)[q->tail++] = value;
    return 0;
}

int pqueueGet(PtrQueue** queue, uintptr_t* value)
{
    if (!queue || !*queue || (*queue)->head == (*queue)->tail)
        return 1;
    PtrQueue* q = *queue;
    *value = queueEntries(q)[q->head++];
    if (q->head == q->capacity)
        q->head = 0;
    // The value is already taken when compacting fails, so 2 does not mean that it is still
    // queued.
    if (!q->keep && pqueueCompact(queue) != 0)
        return 2;
    return 0;
}

int pqueueCompact(PtrQueue** queue)
{
    if (!queue || !*queue)
        return 1;
    PtrQueue* q = *queue;
    // Three layouts are handled in turn: one run, a run wrapped past the end, and empty. Unlike
    // the stack, spare room of exactly 512 is kept.
    if (q->head < q->tail) {
        int32_t count = q->tail - q->head;
        if (q->capacity <= count + kSlack)
            return 0;
        uintptr_t* entries = queueEntries(q);
        // Entries must reach the front before realloc cuts off the end. Head and tail are set
        // before it too, so a failed realloc leaves a consistent queue with its old capacity.
        memmove(entries, entries + q->head, static_cast<size_t>(count) * sizeof(uintptr_t));
        q->head = 0;
        q->tail = count;
        if (!resizeBlock(queue, kQueueHeader, count + kStep, sizeof(uintptr_t)))
            return 2;
        (*queue)->capacity = count + kStep;
        return 0;
    }
    if (q->tail < q->head) {
        // In a wrapped queue the gap between tail and head is the free room.
        if (q->head - q->tail <= kSlack)
            return 0;
        int32_t upper = q->capacity - q->head;
        int32_t count = upper + q->tail;
        // Copying into a fresh block joins the two pieces in order. With capacity 1024, head 900
        // and tail 100, slots 900-1023 go to 0-123 and slots 0-99 to 124-223, in a block of 480.
        // The old block is freed only after the copy, so failure 3 loses nothing.
        PtrQueue* fresh = static_cast<PtrQueue*>(
            calloc(1, kQueueHeader + static_cast<size_t>(count + kStep) * sizeof(uintptr_t)));
        if (!fresh)
            return 3;
        *fresh = *q;
        memcpy(queueEntries(fresh), queueEntries(q) + q->head,
               static_cast<size_t>(upper) * sizeof(uintptr_t));
        memcpy(queueEntries(fresh) + upper, queueEntries(q),
               static_cast<size_t>(q->tail) * sizeof(uintptr_t));
        fresh->capacity = count + kStep;
        fresh->head = 0;
        fresh->tail = count;
        free(q);
        *queue = fresh;
        return 0;
    }
    if (q->capacity > kSlack) {
        // No entries remain to be copied; of the old header only keep is carried over.
        PtrQueue* fresh = pqueueNew(q->keep);
        if (!fresh)
            return 4;
        free(q);
        *queue = fresh;
    }
    return 0;
}

// ---- Record array -------------------------------------------------------------------------

RecArray* recArrayNew(int16_t keep, uint16_t elemSize)
{
    RecArray* a = static_cast<RecArray*>(calloc(1, kArrayHeader + static_cast<size_t>(kStep) * elemSize));
    if (a) {
        a->keep = keep;
        a->elemSize = elemSize;
        a->capacity = kStep;
    }
    return a;
}

int recArrayFree(RecArray** array)
{
    if (!array || !*array)
        return 1;
    free(*array);
    *array = nullptr;
    return 0;
}

int recArrayClear(RecArray** array)
{
    if (!array || !*array)
        return 1;
    (*array)->count = 0;
    return 0;
}

int recArrayInsertAt(RecArray** array, int index)
{
    if (!array || !*array)
        return 1;
    int count = (*array)->count;
    return arrayInsert(array, index < 0 || index >= count ? count : index);
}

int recArrayInsert(RecArray** array, int index)
{
    if (!array || !*array)
        return 1;
    int count = (*array)->count;
    // For a count of 3, index 1 gives position 2 and index 2 gives 3, the end. Index -1 also gives
    // the end, so this call cannot insert before the first record.
    return arrayInsert(array, index < 0 || index >= count ? count : index + 1);
}

int recArrayRemove(RecArray** array, int index)
{
    if (!array || !*array)
        return 1;
    RecArray* a = *array;
    if (index < 0 || index >= a->count)
        return 1;
    char* records = arrayRecords(a);
    size_t size = a->elemSize;
    // Removing the last record moves zero bytes.
    memmove(records + static_cast<size_t>(index) * size, records + (static_cast<size_t>(index) + 1) * size,
            static_cast<size_t>(a->count - index - 1) * size);
    --a->count;
    if (!a->keep && recArrayShrink(array) != 0)
        return 2;
    return 0;
}

void* recArrayGetAt(RecArray* array, int index)
{
    if (!array || index < 0 || index >= array->count)
        return nullptr;
    // The address holds only until an insert or a shrink reallocates the block, and an insert or
    // removal lower down puts another record at it.
    return arrayRecords(array) + static_cast<size_t>(index) * array->elemSize;
}

int recArrayShrink(RecArray** array)
{
    if (!array || !*array)
        return 1;
    RecArray* a = *array;
    if (a->capacity < a->count + kSlack)
        return 0;
    // Unlike the stack there is no extra entry, so 255 inserts fit before the array grows again.
    int32_t capacity = a->count + kStep;
    if (!resizeBlock(array, kArrayHeader, capacity, a->elemSize))
        return 2;
    (*array)->capacity = capacity;
    return 0;
}

const void* ptrIdentity(const void* value)
{
    return value;
}
