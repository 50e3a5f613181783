#include "interfacetool/filedialogs/previewcache.h"

#include "Zuvo/services/helpers.h"
#include "Zuvo/services/shelllinks.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "files/oldpreview.h"
#include "imaging/win32/dibsection.h"
#include "interfacetool/core/designfiletypes.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "machine/design/mdesign.h"
#include "machine/mcodec.h"
#include "machine/mformat.h"
#include "machine/mimport.h"
#include "machine/mpath.h"
#include "machinetool/mdiskhost.h"
#include "output/dibutil.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

PreviewEntry* gHead = nullptr;
double gProgressScale = 0;

// The status text of a load that shows its progress.
constexpr UINT kLoadingDesignText = 18106;
// A start point or a shift below this (engine units) counts as none.
constexpr float kNoShift = 0.05f;

bool isDiskDesignKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 3;
}

// ---- Import callbacks ----

void previewProgressRange(const void*, double start, double end)
{
    const double span = std::fabs(end - start);
    gProgressScale = span < 0.005 ? 0 : 1 / span;
}

int32_t previewProgressStep(const void*, double position)
{
    double fraction = gProgressScale * position;
    fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    if (CMainFrameLink* main = mainFrameLink())
        main->SetStatusProgress(fraction);
    return 1;
}

int32_t previewProgressNone(const void*, double)
{
    return 1;
}

void previewProgressDone()
{
    if (CMainFrameLink* main = mainFrameLink())
        main->SetStatusText(CString(""));
}

// ---- Reading a machine file into a design ----

// Tells the user that a machine file ends before what its header states, and that the design
// holds what could be read.
void showCutShort(const char* path)
{
    CString text;
    text.Format("The file has been cut short:\n%s\n\nThe design is kept as far as the file could be read.",
                path);
    AfxMessageBox(text, MB_ICONWARNING | MB_OK);
}

// The design read by the reader of its kind as a new design. The job names the design and carries
// the expected size in, and what the reader found out back. A file cut short gives the design read
// up to the cut, and the user is told.
DesignRecord* importMachineDesign(const char* path, int kind, MachineJob* job, int withProgress)
{
    // Any non-null options select the converting import (stops as colour changes, trims
    // recognised in jump groups).
    static const int kConverting = 1;
    const void* options = openDlgGetImportOption() ? &kConverting : nullptr;
    // Disk operations of a preview show no progress and take the layer's built-in texts.
    mdiskHostUnbind();
    const int read = machineReadToStream(kind, job);
    char stream[kMachinePathMax + 8] = "";
    if (read < 0 || mpathJoin(stream, sizeof stream, nullptr, job->streamPath, "tap") != 0)
        return nullptr;
    if (withProgress)
        if (CMainFrameLink* main = mainFrameLink())
            main->SetStatusTextId(kLoadingDesignText);
    DesignRecord* record =
        mimportDesign(stream, kind, options, 0, 0, previewProgressRange,
                      withProgress ? previewProgressStep : previewProgressNone, previewProgressDone, nullptr);
    pathfileRemove(stream);
    if (record != nullptr && read == kMcodecReadCut)
        showCutShort(path);
    return record;
}

// The first 32 colours of the platform's system palette (the default palette without a
// palette device), as red, green, blue.
void systemColours(uint8_t rgb[32 * 3])
{
    PALETTEENTRY entries[32] = {};
    HDC screen = GetDC(NULL);
    UINT got = screen != NULL ? GetSystemPaletteEntries(screen, 0, 32, entries) : 0;
    if (screen != NULL)
        ReleaseDC(NULL, screen);
    if (got >= 32) {
        for (int i = 0; i < 32; i++) {
            rgb[3 * i] = entries[i].peRed;
            rgb[3 * i + 1] = entries[i].peGreen;
            rgb[3 * i + 2] = entries[i].peBlue;
        }
        return;
    }
    std::memset(rgb, 0, 32 * 3);
    dibPaletteToRgb(dibDefaultPalette(), 0, 32, rgb);
}

// The colours the reader reported for the needles of the first 256 colour changes.
void takeReaderColours(DesignRecord* record, const MachineJob& job)
{
    if (job.colorMode == 0)
        return;
    uint8_t system[32 * 3];
    if (job.colorMode == 1)
        systemColours(system);
    const int changes = job.colorCount < 0 ? 0 : job.colorCount > 256 ? 256 : job.colorCount;
    for (int i = 0; i < changes; i++) {
        const int needle = job.colorIndex[i];
        if (needle < 0 || needle > 31)
            continue;
        uint8_t* entry = record->palette + 3 * needle;
        if (job.colorMode == 1) {
            std::memcpy(entry, system + 3 * needle, 3);
        } else if ((int32_t)job.colors[i] >= 0) {
            entry[0] = (uint8_t)job.colors[i];
            entry[1] = (uint8_t)(job.colors[i] >> 8);
            entry[2] = (uint8_t)(job.colors[i] >> 16);
        }
    }
}

// Size, start and end point from the reader; a design that grew to the reader's hoop is centred.
// A hoop smaller than the design never shrinks its area: every stitch stays inside it.
void placeImportedDesign(DesignRecord* record, const MachineJob& job)
{
    const float oldWidth = record->width, oldHeight = record->height;
    if ((float)job.width > oldWidth)
        record->width = (float)job.width;
    if ((float)job.height > oldHeight)
        record->height = (float)job.height;
    float dx = 0, dy = 0;
    if (job.startX >= 0 && job.startY >= 0) {
        dx = (float)job.startX - record->startPoint.x;
        dy = (float)job.startY - record->startPoint.y;
        record->startPoint.x = (float)job.startX;
        record->startPoint.y = (float)job.startY;
    } else {
        dx = record->width > oldWidth ? (record->width - oldWidth) / 2 : 0;
        dy = record->height > oldHeight ? (record->height - oldHeight) / 2 : 0;
        record->startPoint.x += dx;
        record->startPoint.y += dy;
    }
    record->endPoint.x += dx;
    record->endPoint.y += dy;
    if (std::fabs(dx) > kNoShift || std::fabs(dy) > kNoShift)
        previewMoveDesign(record, dx, dy);
    // The open path turns this mark into the design's start and end mode: 254 (the converting
    // import) puts both at the stitches' centre, 255 (the plain import) at the first entry and
    // the last exit.
    record->startPoint.kind = openDlgGetImportOption() ? 254 : 255;
}

float clampTo(float v, float high)
{
    return v < 0 ? 0 : v > high ? high : v;
}

// Copies a name into the entry; false when it does not fit.
bool setName(PreviewEntry* entry, const char* name)
{
    return snprintf(entry->name, sizeof entry->name, "%s", name) < (int)sizeof entry->name;
}

// Keys 6 and 9 and those above 17 have no reader.
bool hasReader(int kind)
{
    return kind != 6 && kind != 9 && kind <= 17;
}

// The entry found, or a new entry loaded and cached; *kept is false when the entry was not
// cached and must be freed by the caller once done.
PreviewEntry* lookUpOrLoad(const char* path, int kind, int index, bool* kept)
{
    *kept = true;
    PreviewEntry* entry = previewFindEntry(path, kind, index);
    if (entry != nullptr) {
        if (entry->useCount < INT16_MAX)
            entry->useCount++;
        return entry;
    }
    entry = previewNewEntry();
    if (entry == nullptr)
        return nullptr;
    if (previewLoadEntry(entry, path, kind, index, 0) != 0) {
        previewFreeEntry(entry);
        return nullptr;
    }
    *kept = previewInsertEntry(entry) == 1;
    return entry;
}

void replaceInList(PreviewEntry* old, PreviewEntry* entry)
{
    entry->previous = old->previous;
    entry->next = old->next;
    if (old->previous != nullptr)
        old->previous->next = entry;
    else
        gHead = entry;
    if (old->next != nullptr)
        old->next->previous = entry;
    old->previous = old->next = nullptr;
}

// The entry to evict from a full cache of disk designs: the least used, nearest the head on ties,
// use counts above the pin limit left alone; when all are above it, the least used but the head.
PreviewEntry* evictionCandidate()
{
    PreviewEntry* tail = gHead;
    while (tail->next != nullptr)
        tail = tail->next;
    PreviewEntry* chosen = nullptr;
    for (PreviewEntry* e = tail; e != nullptr; e = e->previous)
        if (e->useCount <= kPreviewPinnedUses && (chosen == nullptr || e->useCount <= chosen->useCount))
            chosen = e;
    if (chosen != nullptr)
        return chosen;
    for (PreviewEntry* e = tail; e != gHead; e = e->previous)
        if (chosen == nullptr || e->useCount <= chosen->useCount)
            chosen = e;
    return chosen;
}

} // namespace

PreviewEntry* previewFindEntry(const char* path, int kind, int index)
{
    if (path == nullptr)
        return nullptr;
    for (PreviewEntry* e = gHead; e != nullptr; e = e->next) {
        if (e->kind != kind || std::strcmp(e->name, path) != 0)
            continue;
        if (isDiskDesignKind(kind) && (index < 0 || e->index != index))
            continue;
        return e;
    }
    return nullptr;
}

PreviewEntry* previewNewEntry()
{
    PreviewEntry* entry = (PreviewEntry*)std::calloc(1, sizeof(PreviewEntry));
    if (entry != nullptr)
        entry->magic = kPreviewEntryMagic;
    return entry;
}

int previewLoadEntry(PreviewEntry* entry, const char* path, int kind, int index, int withProgress)
{
    // A load that finds nothing to load is a failure: no entry is ever kept without a record.
    if (entry == nullptr || entry->magic != kPreviewEntryMagic || path == nullptr || path[0] == 0 || kind < 0)
        return -1;
    const bool fileKind = mfmtIsDosFile(kind) != 0;
    const char* name = path;
    if (!fileKind) {
        if (index < 0)
            return -1;
        const char* slash = std::strrchr(path, '\\');
        name = slash != nullptr ? slash + 1 : path;
    }
    if (!setName(entry, name))
        return -1;
    char base[kMachinePathMax], ext[kMachinePathMax];
    if (mpathSplit(name, nullptr, 0, base, sizeof base, ext, sizeof ext) != 0 || base[0] == 0)
        return -1;
    if (fileKind && (ext[0] == 0 || !pathfileExists(path) || pathfileIsFolder(path)))
        return -1;
    entry->kind = kind;
    entry->index = (int16_t)index;
    if (!hasReader(kind))
        return -1;

    // The reader's request: the design without extension (a file's path, or the name on the
    // disk), for the disk layouts listing their designs by position the design's position.
    MachineJob job = {};
    char folder[kMachinePathMax] = "";
    if ((fileKind && mpathSplit(path, folder, sizeof folder, nullptr, 0, nullptr, 0) != 0) ||
        mpathJoin(job.streamPath, sizeof job.streamPath, folder, base, nullptr) != 0)
        return -1;
    if (!fileKind)
        job.cndFlag = index;
    // No size is expected: the design's area is the hoop its format tells, else the design's own
    // extent. (A default size given here would come back unchanged from the readers of formats
    // that tell none, and a design larger than it would be cut to it.)
    job.width = 0;
    job.height = 0;
    job.startX = job.startY = -1;
    DesignRecord* record = importMachineDesign(path, kind, &job, withProgress);
    if (record == nullptr)
        return -1;
    entry->record = record;
    entry->useCount = 1;
    if (kind != 4 && kind != 5 && kind != 6) {
        takeReaderColours(record, job);
        placeImportedDesign(record, job);
    }
    if (!withProgress)
        entry->thumbnail =
            previewRenderThumbnail(record, &entry->stitches, &entry->colours, &entry->colourChanges);
    return 0;
}

int previewEntryCount()
{
    int n = 0;
    for (PreviewEntry* e = gHead; e != nullptr; e = e->next)
        n++;
    return n;
}

int previewInsertEntry(PreviewEntry* entry)
{
    if (entry == nullptr)
        return 0;
    entry->previous = entry->next = nullptr;
    if (gHead == nullptr) {
        gHead = entry;
        return 1;
    }
    if (previewEntryCount() < kPreviewMaxEntries) {
        PreviewEntry* tail = gHead;
        while (tail->next != nullptr)
            tail = tail->next;
        tail->next = entry;
        entry->previous = tail;
        return 1;
    }
    // Entries of ordinary files are never evicted: a full cache holding one takes no more.
    for (PreviewEntry* e = gHead; e != nullptr; e = e->next)
        if (mfmtIsDosFile(e->kind))
            return 0;
    PreviewEntry* evicted = evictionCandidate();
    if (evicted == nullptr)
        return 0;
    replaceInList(evicted, entry);
    previewFreeEntry(evicted);
    return 1;
}

int previewFreeEntry(PreviewEntry* entry)
{
    if (entry == nullptr || entry->magic != kPreviewEntryMagic)
        return -1;
    designFree(entry->record);
    if (entry->thumbnail != NULL)
        DeleteObject(entry->thumbnail);
    entry->magic = 0;
    std::free(entry);
    return 0;
}

int previewFreeCache()
{
    if (gHead == nullptr)
        return -1;
    int result = 0;
    PreviewEntry* e = gHead;
    gHead = nullptr;
    while (e != nullptr) {
        PreviewEntry* next = e->next;
        if (previewFreeEntry(e) != 0) {
            result = -1;
            break;
        }
        e = next;
    }
    return result;
}

DesignRecord* previewGetRecord(const char* path, int kind, int index)
{
    bool kept = true;
    PreviewEntry* entry = lookUpOrLoad(path, kind, index, &kept);
    if (entry == nullptr)
        return nullptr;
    DesignRecord* copy = entry->record != nullptr ? designCopy(entry->record) : nullptr;
    if (!kept)
        previewFreeEntry(entry);
    return copy;
}

HBITMAP previewGetThumbnail(const char* path, int kind, int index, float* width, float* height,
                            int32_t* stitches, int32_t* colours, int32_t* colourChanges)
{
    bool kept = true;
    PreviewEntry* entry = lookUpOrLoad(path, kind, index, &kept);
    if (entry == nullptr)
        return NULL;
    if (width != nullptr && entry->record != nullptr)
        *width = entry->record->width / 10;
    if (height != nullptr && entry->record != nullptr)
        *height = entry->record->height / 10;
    if (stitches != nullptr)
        *stitches = entry->stitches;
    if (colours != nullptr)
        *colours = entry->colours;
    if (colourChanges != nullptr)
        *colourChanges = entry->colourChanges;
    HBITMAP copy = entry->thumbnail != NULL ? dibCopySection(entry->thumbnail) : NULL;
    if (!kept)
        previewFreeEntry(entry);
    return copy;
}

HBITMAP previewGetBitmap(const char* path, int kind, int index)
{
    return previewGetThumbnail(path, kind, index, nullptr, nullptr, nullptr, nullptr, nullptr);
}

DesignRecord* previewLoadRecord(const char* path, bool* known)
{
    if (known != nullptr)
        *known = false;
    if (path == nullptr || path[0] == 0)
        return nullptr;
    DesignRecord* record = designNew(300, 400, 0, 0);
    if (record == nullptr)
        return nullptr;
    const int older = oldFilePreviewRead(path, record);
    if (older == 0)
        return record;
    designFree(record);
    // Past its header an older file is one, and its failure a damage.
    if (known != nullptr && older > kOldPreviewHeader)
        *known = true;
    if (!appIsOpeningDocument())
        return nullptr;
    // A file whose extension names a machine file format is read in that format; any other
    // design is read in the format and from the disk entry the open dialog (or the design
    // browser) chose.
    int index = -1;
    int kind = openDlgGetMachineFormat(&index);
    const int byExtension = openFileMachineKey(path);
    if (byExtension >= 0 && pathfileExists(path) && !pathfileIsFolder(path)) {
        kind = byExtension;
        index = -1;
    }
    if (known != nullptr && kind >= 0 && hasReader(kind))
        *known = true;
    PreviewEntry* cached = previewFindEntry(path, kind, index);
    if (cached != nullptr && cached->record != nullptr) {
        if (cached->useCount < INT16_MAX)
            cached->useCount++;
        return designCopy(cached->record);
    }
    PreviewEntry* entry = previewNewEntry();
    if (entry == nullptr)
        return nullptr;
    if (previewLoadEntry(entry, path, kind, index, 1) != 0) {
        previewFreeEntry(entry);
        return nullptr;
    }
    record = entry->record;
    entry->record = nullptr;
    previewFreeEntry(entry);
    return record;
}

HBITMAP previewRenderThumbnail(DesignRecord* record, int32_t* stitches, int32_t* colours,
                               int32_t* colourChanges)
{
    *stitches = *colours = *colourChanges = 0;
    if (record == nullptr || !dlistIsValid(record->objects) || !(std::fabs(record->width) >= kNoShift) ||
        !(std::fabs(record->height) >= kNoShift))
        return NULL;
    const float w = std::fabs(record->width), h = std::fabs(record->height);
    const bool wide = w >= h;
    const int shorter = (int)std::lround((wide ? h / w : w / h) * kPreviewThumbnailSide);
    // A very thin design still gets a picture one pixel across.
    const int across = shorter < 1 ? 1 : shorter;
    const int bitmapWidth = wide ? kPreviewThumbnailSide : across;
    const int bitmapHeight = wide ? across : kPreviewThumbnailSide;

    uint8_t rgb[768];
    std::memcpy(rgb, record->palette, sizeof rgb);
    const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
    rgb[3 * 255] = GetRValue(workspace);
    rgb[3 * 255 + 1] = GetGValue(workspace);
    rgb[3 * 255 + 2] = GetBValue(workspace);
    HBITMAP bitmap = dibCreate8Bit256(bitmapWidth, bitmapHeight, rgb, 255);
    if (bitmap == NULL)
        return NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldBitmap = dc != NULL ? SelectObject(dc, bitmap) : NULL;
    if (oldBitmap == NULL) {
        if (dc != NULL)
            DeleteDC(dc);
        DeleteObject(bitmap);
        return NULL;
    }
    const double scaleX = bitmapWidth / (double)record->width;
    const double scaleY = bitmapHeight / (double)record->height;
    HGDIOBJ oldPen = NULL;
    HPEN pen = NULL;
    int current = -1, penChanges = 0;
    bool used[255] = {};
    std::vector<POINT> points;
    for (ListNode* node = record->objects->first; node != nullptr; node = node->next) {
        const EngObject* object = (const EngObject*)node->item;
        const ObjectPart* part = object->primary;
        if (part == nullptr || !dlistIsValid(part->paths))
            continue;
        // The modulo of a negative index stays in 0..254.
        const int index = ((part->colour % 255) + 255) % 255;
        if (index != current) {
            HPEN next = CreatePen(PS_SOLID, 1, RGB(rgb[3 * index], rgb[3 * index + 1], rgb[3 * index + 2]));
            if (next != NULL) {
                HGDIOBJ previous = SelectObject(dc, next);
                if (oldPen == NULL)
                    oldPen = previous;
                if (pen != NULL)
                    DeleteObject(pen);
                pen = next;
            }
            current = index;
            penChanges++;
            used[index] = true;
        }
        for (ListNode* p = part->paths->first; p != nullptr; p = p->next) {
            const Path* path = (const Path*)p->item;
            if (path->points == nullptr || path->count <= 0)
                continue;
            *stitches += path->count;
            if (path->count < 2)
                continue;
            points.resize((size_t)path->count);
            for (int32_t i = 0; i < path->count; i++)
                points[(size_t)i] = POINT{(LONG)std::lround(path->points[i].x * scaleX),
                                          (LONG)std::lround(path->points[i].y * scaleY)};
            Polyline(dc, points.data(), path->count);
        }
    }
    if (oldPen != NULL)
        SelectObject(dc, oldPen);
    if (pen != NULL)
        DeleteObject(pen);
    GdiFlush();
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    *colourChanges = penChanges > 0 ? penChanges - 1 : 0;
    for (bool u : used)
        *colours += u ? 1 : 0;
    return bitmap;
}

void previewMoveDesign(DesignRecord* record, float dx, float dy)
{
    if (record == nullptr || !dlistIsValid(record->objects))
        return;
    for (ListNode* node = record->objects->first; node != nullptr; node = node->next) {
        EngObject* object = (EngObject*)node->item;
        for (ObjectPart* part : {object->secondary, object->primary}) {
            if (part == nullptr || !dlistIsValid(part->paths))
                continue;
            for (ListNode* p = part->paths->first; p != nullptr; p = p->next) {
                Path* path = (Path*)p->item;
                for (int32_t i = 0; path->points != nullptr && i < path->count; i++) {
                    path->points[i].x = clampTo(path->points[i].x + dx, record->width);
                    path->points[i].y = clampTo(path->points[i].y + dy, record->height);
                }
            }
            partRefreshRect(part);
        }
    }
}
