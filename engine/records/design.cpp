/*
 * Initialises a design record in memory supplied by the caller and answers simple questions about
 * it, with helpers for the thread texts, cursors and flag records that go with it. designInit has
 * to run first: it writes the two guard texts that designIsValid later compares, and the sizes,
 * lists and tables that the queries read. designThread hands out pointers into the record's own
 * thread table, and the threadEntry functions work on such entries in place. The design functions
 * accept a null record and answer with 0, null or no action. Records made here come from calloc
 * and are released by their matching free function.
 */
#include "engine/records/design.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/records/itemlist.h"
#include "engine/records/params.h"
#include "engine/records/rectedge.h"

// 32 entries of three bytes, 96 bytes in all, which designInit copies to the start of the 768-byte
// palette. The colourCount set there has to match the number of rows.
static const uint8_t kDefaultColours[32][3] = {
    {255, 0, 0},     {255, 255, 0},   {0, 0, 255},   {0, 255, 0},     {255, 255, 255}, {0, 0, 0},
    {0, 255, 255},   {255, 160, 0},   {255, 0, 255}, {96, 96, 96},    {96, 0, 0},      {160, 0, 0},
    {160, 96, 0},    {0, 96, 0},      {96, 96, 160}, {0, 0, 96},      {96, 0, 96},     {160, 160, 160},
    {255, 160, 255}, {255, 160, 160}, {160, 160, 0}, {0, 160, 160},   {0, 160, 255},   {96, 96, 255},
    {160, 0, 160},   {255, 0, 160},   {255, 96, 96}, {255, 255, 160}, {0, 160, 0},     {160, 255, 160},
    {0, 0, 160},     {255, 0, 0}};

// Zeroes the whole field first, so the text is always terminated and no old bytes remain behind
// it. Longer text is cut to size - 1 characters, and size must be at least 1. The guard text has
// 15 characters and fills its 16-byte field exactly.
static void copyText(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    const size_t n = src ? std::strlen(src) : 0;
    if (n > 0)
        std::memcpy(dst, src, n < size - 1 ? n : size - 1);
}

// Overwrites the record without releasing anything, so a record that already owns lists or tables
// would lose them. Use it on fresh memory or after its contents have been freed.
void designInit(DesignRecord* d)
{
    if (!d)
        return;
    // Everything not set below relies on this: null pointers, zero margins, no error code.
    std::memset(d, 0, sizeof(*d));
    copyText(d->guard, sizeof(d->guard), DESIGN_GUARD_TEXT);
    copyText(d->guard2, sizeof(d->guard2), DESIGN_GUARD_TEXT);
    d->info1Size = 32;
    d->info2Size = 64;
    d->info3Size = 128;
    d->info4Size = 64;
    d->outlines = listNew(nullptr);
    d->objects = listNew(nullptr);
    d->width = 1500.0f;
    d->height = 1000.0f;
    // Derived from the width and height just set, so it must come after them: 1500 by 1000 gives
    // (750, 500).
    const PathPoint centre = {d->width / 2.0f, d->height / 2.0f, 0, 0};
    d->startPoint = centre;
    d->endPoint = centre;
    d->currentPoint = centre;
    d->colourWords[0] = 0;
    d->colourWords[1] = 48;
    d->colourWords[2] = 42;
    d->colourCount = 32;
    std::memcpy(d->palette, kDefaultColours, sizeof(kDefaultColours));
    // Fills all 256 thread entries, although only 32 palette colours are in use at the start.
    for (int i = 0; i < 256; ++i)
        threadEntryDefaults(&d->threads[i], i);
    d->punchEntry = centre;
    d->punchExit = centre;
    d->punchPoint = centre;
    d->params = paramTableNew();
    d->groups = paramGroupsNew();
    d->imageResX = 1;
    d->imageResY = 1;
    d->imageScaleX = 1.0f;
    d->imageScaleY = 1.0f;
    d->cursor = stitchCursorNew();
}

int designIsValid(const DesignRecord* d)
{
    if (!d)
        return 0;
    // Compares all 16 bytes, terminator included. The guards are the first and last fields, so an
    // overwritten start or end of the record, or one that was never initialised, is noticed.
    return std::memcmp(d->guard, DESIGN_GUARD_TEXT, sizeof(DESIGN_GUARD_TEXT)) == 0 &&
                   std::memcmp(d->guard2, DESIGN_GUARD_TEXT, sizeof(DESIGN_GUARD_TEXT)) == 0
               ? 1
               : 0;
}

// The sizes go back to the field capacities, as in designInit, not to 0. The design name is left
// alone.
void designInfoClear(DesignRecord* d)
{
    if (!d)
        return;
    d->created = 0;
    d->modified = 0;
    std::memset(d->info1, 0, sizeof(d->info1));
    std::memset(d->info2, 0, sizeof(d->info2));
    std::memset(d->info3, 0, sizeof(d->info3));
    std::memset(d->info4, 0, sizeof(d->info4));
    d->info1Size = 32;
    d->info2Size = 64;
    d->info3Size = 128;
    d->info4Size = 64;
}

EngObject* designLastObject(DesignRecord* d)
{
    if (!d || !d->objects)
        return nullptr;
    return static_cast<EngObject*>(listLast(d->objects, nullptr));
}

// The borders belong to the area: with the default size (1500, 1000) is inside. Margins are not
// counted here, unlike in designWorkRect.
int designPointInArea(const DesignRecord* d, float x, float y)
{
    if (!d)
        return 0;
    return x >= 0.0f && x <= d->width && y >= 0.0f && y <= d->height ? 1 : 0;
}

// The area widened by the margins on all four sides. A 1500 by 1000 design with margins 10 and 20
// gives the edges -10, -20, 1510 and 1020 to edgeToInt.
int designWorkRect(const DesignRecord* d, EngRect* out)
{
    if (!d || !out)
        return 0;
    out->left = edgeToInt(-d->marginX);
    out->top = edgeToInt(-d->marginY);
    out->right = edgeToInt(d->marginX + d->width);
    out->bottom = edgeToInt(d->marginY + d->height);
    return 1;
}

int designRectInWork(const DesignRecord* d, const EngRect* r)
{
    EngRect work;
    // designWorkRect returns 0 for a null design, so work is never read before it is filled.
    if (!r || !designWorkRect(d, &work))
        return 0;
    return rectInRect(r, &work, 0.0, 0.0);
}

// Returns the record it was given, so the call can stand in a return statement. A new code
// replaces the previous one.
DesignRecord* designSetError(DesignRecord* d, int code)
{
    if (d)
        d->errorCode = code;
    return d;
}

int designGetError(const DesignRecord* d)
{
    return d ? d->errorCode : 0;
}

// The pointer leads into the record itself: changes through it alter the design, and it must not
// be freed or used after the record is gone.
ThreadEntry* designThread(DesignRecord* d, int i)
{
    if (!d || i < 0 || i > 255)
        return nullptr;
    return &d->threads[i];
}

void threadEntryClear(ThreadEntry* e)
{
    if (e)
        std::memset(e, 0, sizeof(*e));
}

// Entry 7 gets texts such as Name7 and PN7. snprintf keeps each within its field and terminated.
void threadEntryDefaults(ThreadEntry* e, int i)
{
    if (!e)
        return;
    threadEntryClear(e);
    std::snprintf(e->name, sizeof(e->name), "Name%d", i);
    std::snprintf(e->number, sizeof(e->number), "No%d", i);
    std::snprintf(e->partNumber, sizeof(e->partNumber), "PN%d", i);
    std::snprintf(e->price, sizeof(e->price), "Price%d", i);
    std::snprintf(e->code1, sizeof(e->code1), "1AN%d", i);
    std::snprintf(e->code2, sizeof(e->code2), "2AN%d", i);
}

// Copies at most size - 1 characters and always terminates. The source text
// need not be terminated inside its field.
static void copyField(char* dst, const char* src, size_t size)
{
    size_t n = 0;
    // The bound is tested before the character is read, so at most size - 1 bytes of the source
    // field are looked at.
    while (n < size - 1 && src[n])
        ++n;
    // Bytes behind the new terminator keep their old content. threadEntryCompare does not see
    // them, since strncmp stops at the terminator.
    std::memmove(dst, src, n);
    dst[n] = 0;
}

void threadEntryCopy(ThreadEntry* dst, const ThreadEntry* src)
{
    if (!dst || !src || dst == src)
        return;
    copyField(dst->name, src->name, sizeof(dst->name));
    copyField(dst->number, src->number, sizeof(dst->number));
    copyField(dst->partNumber, src->partNumber, sizeof(dst->partNumber));
    copyField(dst->price, src->price, sizeof(dst->price));
    copyField(dst->code1, src->code1, sizeof(dst->code1));
    copyField(dst->code2, src->code2, sizeof(dst->code2));
}

// String comparison bounded by the field, so an unterminated field is safe.
static int compareField(const char* a, const char* b, size_t size)
{
    return std::strncmp(a, b, size);
}

// Fields are compared in the order of the struct and the first difference decides, so the name
// weighs most. A null on either side gives -1, which looks the same as a smaller first entry.
int threadEntryCompare(const ThreadEntry* a, const ThreadEntry* b)
{
    if (!a || !b)
        return -1;
    int r = compareField(a->name, b->name, sizeof(a->name));
    if (r == 0)
        r = compareField(a->number, b->number, sizeof(a->number));
    if (r == 0)
        r = compareField(a->partNumber, b->partNumber, sizeof(a->partNumber));
    if (r == 0)
        r = compareField(a->price, b->price, sizeof(a->price));
    if (r == 0)
        r = compareField(a->code1, b->code1, sizeof(a->code1));
    if (r == 0)
        r = compareField(a->code2, b->code2, sizeof(a->code2));
    return r;
}

ThreadRecord* threadRecordNew()
{
    return static_cast<ThreadRecord*>(std::calloc(1, sizeof(ThreadRecord)));
}

void threadRecordFree(ThreadRecord* r)
{
    std::free(r);
}

StitchCursor* stitchCursorNew()
{
    return static_cast<StitchCursor*>(std::calloc(1, sizeof(StitchCursor)));
}

// Frees only the cursor; the object, part and path it points to are left alone.
void stitchCursorFree(StitchCursor* c)
{
    std::free(c);
}

// Exchanges the contents, not the addresses, so a design that holds one of the cursors keeps its
// pointer and sees the other's values.
int stitchCursorSwap(StitchCursor* a, StitchCursor* b)
{
    if (!a || !b)
        return 0;
    StitchCursor t = *a;
    *a = *b;
    *b = t;
    return 1;
}

void engineIgnoreError(int code)
{
    (void)code;
}

void engineIgnoreErrorNone() {}

DesignFlagRecord* designFlagRecordNew()
{
    // Null when there is no memory. Words not set below stay 0.
    DesignFlagRecord* f = static_cast<DesignFlagRecord*>(std::calloc(1, sizeof(DesignFlagRecord)));
    if (f) {
        f->words[1] = 12289;
        f->words[2] = 1;
    }
    return f;
}

void designFlagRecordFree(DesignFlagRecord* f)
{
    std::free(f);
}

int designFlagRecordHasBit(const DesignFlagRecord* f)
{
    // Tests bit 16 of words[1]. The starting value 12289 is below 65536, so a new record answers
    // 0.
    return f && (f->words[1] & 65536) ? 1 : 0;
}
