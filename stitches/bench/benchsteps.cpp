/*
 * Carries a benchmark document through saving, opening, drawing and machine-file conversion, and
 * reduces the results to bytes or checksums that can be compared between runs. The design data
 * record is built first, since both the design save and the machine writer take it; the picture
 * and the machine writer also take an engine record supplied by the caller. Reading a machine file
 * leaves a stream on disk, which the stream checksum loads and then removes, so those two steps
 * run as a pair.
 */
#include "stitches/bench/benchsteps.h"

#include "elements/dudlist.h"
#include "engine/records/design.h"
#include "files/designblocks.h"
#include "files/designdata.h"
#include "files/designfile.h"
#include "imaging/canvasmap.h"
#include "imaging/dibcanvas.h"
#include "imaging/realview.h"
#include "machine/design/mdesign.h"
#include "machine/mbytes.h"
#include "machine/mfunc.h"
#include "platform/pathfile.h"
#include "stitches/bench/benchdesign.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/stitchstats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

DesignData* benchDesignData(CBenchDoc* doc)
{
    DesignData* design = nullptr;
    if (dsgCreate(&design) != 0 || design == nullptr)
        return nullptr;
    dsgSetDesignSize(design, (float)doc->m_width, (float)doc->m_height);
    dsgSetStartEndMode(design, 3);
    dsgSetStartPoint(design, (float)doc->m_start.x, (float)doc->m_start.y);
    dsgSetEndPoint(design, (float)doc->m_end.x, (float)doc->m_end.y);
    ThreadColor* colours = dsgGetThreadColors(design);
    for (int i = 0; i < 32; i++) {
        const COLORREF c = doc->GetThreadColor(i);
        colours[i].rgb = (uint32_t)c;
    }
    const DesignTime when = {2026, 12, 2, 15, 12, 0, 0, 0};
    dsgSetTimes(design, &when, &when);
    if (DesignSummary* summary = stitchBuildDesignSummary(doc->GetStiList())) {
        // The blob is the summary head followed by one entry more than the number of changes: 3
        // changes give 4 entries.
        const int size = summary->changes * (int)sizeof(DesignSummaryEntry) + (int)sizeof(DesignSummary) +
                         (int)sizeof(DesignSummaryEntry);
        dsgSetSummaryBlob(design, summary, size);
        free(summary);
    }
    return design;
}

int benchSave(const char* path, DesignData* design, CBenchDoc* doc)
{
    return dsgSaveDesignFile(path, design, doc->GetEleList(), doc->GetStiList(), 0) == 1 ? 1 : 0;
}

int benchOpenOnly(const char* path, DesignData** record, CDudList** elements, CDudList** stitches)
{
    // The loader wants somewhere to put its reason for failing; callers here learn only 1 or 0.
    DsgReadFailure failure = kDsgReadOk;
    return dsgLoadDesignFile(path, record, elements, stitches, &failure) == 1 ? 1 : 0;
}

void benchFreeOpened(DesignData** record, CDudList** elements, CDudList** stitches)
{
    // The stitch objects refer to the outlines: they go first.
    for (CDudList** list : {stitches, elements})
        if (*list != nullptr) {
            (*list)->DeleteAll();
            delete *list;
            *list = nullptr;
        }
    if (*record != nullptr)
        dsgDestroy(record);
}

int benchOpen(const char* path, int* points, uint64_t* checksum)
{
    DesignData* record = nullptr;
    CDudList *elements = nullptr, *stitches = nullptr;
    if (!benchOpenOnly(path, &record, &elements, &stitches))
        return 0;
    // The checksum walks the opened stitch objects, so it has to be taken before the lists are
    // freed below.
    const uint64_t sum = benchPointsChecksum(stitches, points);
    if (checksum != nullptr)
        *checksum = sum;
    benchFreeOpened(&record, &elements, &stitches);
    return 1;
}

std::vector<uint8_t> benchThreadRgb(CBenchDoc* doc)
{
    std::vector<uint8_t> rgb(96);
    for (int i = 0; i < 32; i++) {
        const COLORREF c = doc->GetThreadColor(i);
        rgb[3 * i] = GetRValue(c);
        rgb[3 * i + 1] = GetGValue(c);
        rgb[3 * i + 2] = GetBValue(c);
    }
    return rgb;
}

int benchRealPicture(DesignRecord* record, const uint8_t* colours, std::vector<uint8_t>* out)
{
    const int row = dibCanvasRowLength(kBenchPictureWidth);
    // One buffer holds the pixels and, right after them, the 768 palette bytes. The canvas and the
    // palette pointer both point into it, so it must not be resized until the canvas is detached.
    out->assign((size_t)row * kBenchPictureHeight + 768, 0);
    uint8_t* palette = out->data() + (size_t)row * kBenchPictureHeight;
    DibCanvas* canvas = dibCanvasAttach(out->data(), kBenchPictureWidth, kBenchPictureHeight);
    if (canvas == nullptr)
        return 0;
    // The record is in tenths of a millimetre with y downward: the design fits the picture's
    // height and stands in the middle of its width.
    const float width = record->width, height = record->height;
    // The smaller ratio keeps the whole design inside the picture. A record of 3000 x 3000 gives
    // min(1600/3000, 1200/3000) = 0.4, so it is drawn 1200 pixels square; the offsets below then
    // become -200 across and 0 down, leaving 200 pixels free on each side.
    const float scale = std::min(kBenchPictureWidth / width, kBenchPictureHeight / height);
    CanvasMapping mapping = {0, 0, 0, 0, scale, scale};
    mapping.deviceX = -(int32_t)((kBenchPictureWidth - width * scale) / 2);
    mapping.deviceY = -(int32_t)((kBenchPictureHeight - height * scale) / 2);
    realViewSetMapping(&mapping);
    const int done = realViewRender(record, canvas, palette, 1, colours);
    realViewClear();
    dibCanvasDetach(canvas);
    return done == 1 ? 1 : 0;
}

int benchWriteMachine(DesignRecord* record, DesignData* design, const char* path, int key,
                      const char* programFolder)
{
    return mfmtSaveDesign(record, design, path, key, programFolder);
}

int benchReadMachine(const char* pathWithoutExtension, int key, std::string* stream)
{
    MachineJob job;
    std::memset(&job, 0, sizeof job);
    // The path field serves both ways: it goes in as the machine file's path without extension,
    // and after a successful read it is taken as the stream's path.
    std::snprintf(job.streamPath, sizeof job.streamPath, "%s", pathWithoutExtension);
    job.width = 10000;
    job.height = 10000;
    job.colorCount = 1;
    const int result = machineReadToStream(key, &job);
    if (result >= 0)
        *stream = job.streamPath;
    // Results above zero are folded into 0, so callers need only test for a negative value.
    return result < 0 ? result : 0;
}

int benchStreamChecksum(const std::string& stream, int* records, uint64_t* checksum)
{
    const std::string path = stream + ".tap";
    MachineStitch* stitches = nullptr;
    const int n = mstreamLoad(path.c_str(), &stitches);
    // Removed before the result is tested, so a stream that fails to load does not stay behind
    // either. A second call for the same stream therefore finds no file.
    pathfileRemove(path.c_str());
    if (n < 0)
        return 0;
    if (records != nullptr)
        *records = n;
    // Hashes the records as raw memory, so the value depends on the struct's layout as well as its
    // contents. A stream of no records gives the plain start value.
    if (checksum != nullptr)
        *checksum = benchHashBytes(stitches, (size_t)n * sizeof(MachineStitch));
    free(stitches);
    return 1;
}

std::vector<uint8_t> benchFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

uint64_t benchSavedChecksum(const std::string& path)
{
    const std::vector<uint8_t> file = benchFileBytes(path);
    if (file.size() < kDsgHeaderSize)
        return 0;
    std::vector<uint8_t> header(file.begin(), file.begin() + kDsgHeaderSize);
    int major = 0, minor = 0;
    if (!dsgCheckHeader(header.data(), header.size(), &major, &minor))
        return 0;
    uint64_t hash = benchHashBytes(file.data(), kDsgHeaderSize);
    // Each entry gives where in the header a section's offset and length stand, as two 32-bit
    // values, and whether the section is packed. The hash is chained from one section to the next,
    // so changing the order of this table changes every checksum.
    const struct {
        int at;
        bool packed;
    } sections[] = {{kDsgAtTextBlock, true}, {kDsgAtThumbnail + 8, false}, {kDsgAtBack + 8, false},
                    {kDsgAtAux, false},      {kDsgAtParams, false},        {kDsgAtElements, true},
                    {kDsgAtSummary, false}};
    for (const auto& s : sections) {
        const uint32_t offset = mbytesGet32(file.data() + s.at), length = mbytesGet32(file.data() + s.at + 4);
        if (length == 0)
            continue;
        // Comparing the length with what remains after the offset avoids a sum that could wrap in
        // 32 bits. In a file of 1000 bytes, offset 900 with length 200 is refused, as 200 exceeds
        // the 100 left.
        if (offset > file.size() || length > file.size() - offset)
            return 0;
        if (!s.packed) {
            hash = benchHashBytes(file.data() + offset, length, hash);
            continue;
        }
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!dsgUnpackBlock(file.data() + offset, length, &data, &size, major, minor))
            return 0;
        hash = benchHashBytes(data, size, hash);
        std::free(data);
    }
    return hash;
}
