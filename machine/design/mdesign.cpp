#include "machine/design/mdesign.h"

#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mcodecpec.h"
#include "machine/mcodeset.h"
#include "machine/mdisk.h"
#include "machine/mdiskdos.h"
#include "machine/mdiskfdr.h"
#include "machine/mdiskfmc.h"
#include "machine/mdiskmelco.h"
#include "machine/mdiskzsk.h"
#include "machine/mpath.h"
#include "machine/mstream.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

MfuncStringLoader gLoader = nullptr;
void* gLoaderContext = nullptr;

// The stored design summary: a 100-byte header, then one 9-byte entry per colour run.
constexpr int kSummaryHeader = 100;
constexpr int kSummaryEntry = 9;
constexpr int kSummaryAtMinX = 16;
constexpr int kSummaryAtMinY = 20;
constexpr int kSummaryAtMaxX = 24;
constexpr int kSummaryAtMaxY = 28;
constexpr int kSummaryAtChanges = 56;
constexpr int kJobRuns = 256;
constexpr int kHighestColourIndex = 31;

// A length in millimetres as a whole number of 0.1 mm, rounded or truncated; values that are not
// numbers become 0 and values beyond the 32-bit range its ends.
int32_t tenths(double mm, bool round)
{
    const double v = mm * 10;
    if (!(v == v))
        return 0;
    const double whole = round ? std::floor(v + 0.5) : std::trunc(v);
    if (whole >= 2147483647.0)
        return INT32_MAX;
    if (whole <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)whole;
}

const char* builtInText(int id)
{
    switch (id) {
    case MFMT_TEXT_CAPTION:
        return "Machine Output";
    case MFMT_TEXT_CND_WIDE:
        return "The design is too wide for a Melco CND file.";
    case MFMT_TEXT_CND_HIGH:
        return "The design is too high for a Melco CND file.";
    case MFMT_TEXT_PFAFF_COLOURS:
        return "A Pfaff file holds at most 16 colours: the design was not written.";
    case MFMT_TEXT_PFAFF_HOOP:
        return "The design is larger than the largest Pfaff hoop: it was not written.";
    case MFMT_TEXT_NOT_WRITTEN:
        return "The design could not be written in this machine format.";
    case MFMT_TEXT_PEC_COLOURS:
        return "A PES or PEC file holds at most 256 colours: the design was not written.";
    default:
        return "";
    }
}

void showBox(int textId)
{
    mfmtShowBox(textId, MDISK_BOX_ICONERROR);
}

// ---- Files of the writer, moved aside while it runs ----

// A file the writer makes, and where its old version waits.
struct AsideFile {
    char target[kMachinePathMax + 8];
    char aside[kMachinePathMax + 24];
    bool moved;
};

// The old file is renamed beside itself to a name no file has. 0 (also when there is no file),
// -1 when it stays in the way.
int moveAside(AsideFile* file)
{
    file->moved = false;
    if (!pathfileExists(file->target))
        return 0;
    if (pathfileIsFolder(file->target))
        return -1;
    for (int n = 1; n < 1000; n++) {
        if (snprintf(file->aside, sizeof file->aside, "%s.~%03d", file->target, n) >= (int)sizeof file->aside)
            return -1;
        if (!pathfileExists(file->aside) && pathfileRename(file->target, file->aside) == 0) {
            file->moved = true;
            return 0;
        }
    }
    return -1;
}

// The old file goes when the new one is there, else it comes back in place of whatever the
// writer left.
void settle(AsideFile* file, bool written)
{
    if (!file->moved)
        return;
    if (written && pathfileExists(file->target) && !pathfileIsFolder(file->target))
        pathfileRemove(file->aside);
    else
        pathfileReplace(file->aside, file->target);
    file->moved = false;
}

// The files the writer of a file-format key makes beside the machine path: the format's extension
// in lower case, and for Plinz the description ".mon". The count.
int writerFiles(int key, const char* machinePath, AsideFile files[2])
{
    char ext[16];
    if (mfmtGetExtension(key, ext) != 0)
        return 0;
    for (char* c = ext; *c != 0; c++)
        *c = (char)std::tolower((unsigned char)*c);
    const char* exts[2] = {ext, "mon"};
    const int count = key == 10 ? 2 : 1;
    for (int i = 0; i < count; i++) {
        if (mpathJoin(files[i].target, sizeof files[i].target, nullptr, machinePath, exts[i]) != 0)
            return -1;
        files[i].moved = false;
    }
    return count;
}

// ---- Writers ----

// While a writer runs, its boxes are counted on their way to the installed hook, so that a failure
// it has already told the user about gets no second box.
MdiskBoxFn gWriterHook = nullptr;
int gWriterBoxes = 0;

int countWriterBox(const char* text, const char* caption, unsigned type)
{
    gWriterBoxes++;
    if (gWriterHook != nullptr)
        return gWriterHook(text, caption, type);
    return (type & 0xF) == MDISK_BOX_OK ? MDISK_IDOK : MDISK_IDCANCEL;
}

int runWriter(int key, MachineJob* job)
{
    switch (key) {
    case 0:
        return tajimaDiskWrite(job);
    case 4:
    case 7:
        return melcoDosWrite(job);
    case 10:
        return plinzDiskWrite(job);
    case 11:
        return mcodecWriteHus(job);
    case 12:
        return mcodecWriteSew(job);
    case 13:
        return mcodecWritePec(job);
    case 14:
        return mcodecWritePes(job);
    case 15:
        return mcodecWriteKsm(job);
    case 16:
        return mcodecWritePcs(job);
    case 17:
        return mcodecWritePcm(job);
    default:
        return -1;
    }
}

// The keys whose writers take the stream in memory and make the machine file there (PEC, PES):
// their file is the same as through the work files, and is written once.
bool writesInMemory(int key)
{
    return key == 13 || key == 14;
}

// The writer of a key of writesInMemory on the stream in memory.
int runMemoryWriter(int key, MachineJob* job, const std::vector<uint8_t>& stream)
{
    return key == 13 ? mcodecWriteEntryFromBytes(MCODEC_PEC, "pec", job, stream.data(), stream.size())
                     : mcodecWriteEntryFromBytes(MCODEC_PES, "pes", job, stream.data(), stream.size());
}

// The writer of the key on the job (on the stream in memory when one is given), its boxes counted
// into *boxes.
int runWriterCounted(int key, MachineJob* job, const std::vector<uint8_t>* stream, int* boxes)
{
    gWriterHook = mdiskGetBoxHook();
    gWriterBoxes = 0;
    mdiskSetBoxHook(countWriterBox);
    const int result = stream != nullptr ? runMemoryWriter(key, job, *stream) : runWriter(key, job);
    mdiskSetBoxHook(gWriterHook);
    gWriterHook = nullptr;
    *boxes = gWriterBoxes;
    return result;
}

// The text of a writer's failure: a Pfaff refusal's, the PES and PEC writers' refusal of more
// colours than their colour table holds, else the general text.
int writerFailureText(int key, int result)
{
    const int pfaff = mfmtPfaffRefusalText(key, result);
    if (pfaff != 0)
        return pfaff;
    return (key == 13 || key == 14) && result == kPecTooManyColours ? MFMT_TEXT_PEC_COLOURS
                                                                    : MFMT_TEXT_NOT_WRITTEN;
}

// The stream of the design, written into the work folder under the path's name, or into
// *inMemory when it is given. 0; a CND size error's text id; -1 for any other failure.
int writeStream(DesignRecord* record, int key, const char* programFolder, int total, const char* streamFile,
                std::vector<uint8_t>* inMemory)
{
    MCFArchive* archive = nullptr;
    MachineCodeSet* codeSet = nullptr;
    if (key != 4) {
        archive = mcfLoadSystem(programFolder);
        codeSet = mfmtCodeSetFor(archive, key);
        if (codeSet == nullptr) {
            mcfFree(archive);
            return -1;
        }
    }
    int error = 0;
    // The keys that take the stream in memory are never the CND keys, which mstreamWrite serves.
    const int written = inMemory != nullptr
                            ? mstreamWriteDesignBytes(record, inMemory, codeSet, 0)
                            : mstreamWrite(record, streamFile, key, codeSet, 0, total, 0, &error);
    mcfFree(archive);
    if (written)
        return 0;
    if (inMemory == nullptr)
        pathfileRemove(streamFile);
    return error == 27 ? MFMT_TEXT_CND_WIDE : error == 28 ? MFMT_TEXT_CND_HIGH : -1;
}

// The job of the design, its stream written (into *inMemory when it is given). 0, a text id or
// -1 as writeStream.
int prepareJob(DesignRecord* record, DesignData* design, int key, const char* programFolder,
               const char* machinePath, const char* work, MachineJob* job, std::vector<uint8_t>* inMemory)
{
    void* summary = nullptr;
    const int summarySize = dsgGetSummaryBlob(design, &summary);
    const int total = summary != nullptr && summarySize >= kSummaryHeader
                          ? (int32_t)mbytesGet32((const uint8_t*)summary)
                          : 0;
    char safe[kMachinePathMax], base[kMachinePathMax], streamFile[kMachinePathMax + 8];
    int result = -1;
    if (total >= 1 && mpathSafeName(safe, sizeof safe, mpathName(machinePath)) == 0 &&
        mpathJoin(base, sizeof base, work, safe, nullptr) == 0 &&
        mpathJoin(streamFile, sizeof streamFile, nullptr, base, "tap") == 0 &&
        mfmtFillJob(job, base, machinePath, design, summary, summarySize, dsgGetThreadColors(design)) == 0) {
        result = writeStream(record, key, programFolder, total, streamFile, inMemory);
        if (result == 0)
            mfmtTakeSewnRuns(job, dsgGetThreadColors(design));
        job->cndFlag = key == 4 ? 1 : 0;
    }
    std::free(summary);
    return result;
}

} // namespace

const char* mfmtText(int id)
{
    static char loaded[512];
    if (gLoader != nullptr) {
        const char* text = gLoader(id, gLoaderContext);
        if (text != nullptr && text[0] != 0) {
            snprintf(loaded, sizeof loaded, "%s", text);
            return loaded;
        }
    }
    return builtInText(id);
}

void mfmtSetTextLoader(MfuncStringLoader loader, void* context)
{
    gLoader = loader;
    gLoaderContext = context;
}

void mfmtShowBox(int textId, unsigned icon)
{
    static char text[512];
    snprintf(text, sizeof text, "%s", mfmtText(textId));
    char caption[128];
    snprintf(caption, sizeof caption, "%s", mfmtText(MFMT_TEXT_CAPTION));
    if (MdiskBoxFn hook = mdiskGetBoxHook())
        hook(text, caption, MDISK_BOX_OK | icon);
}

int mfmtPfaffRefusalText(int key, int result)
{
    if (key >= 15 && key <= 17 && result == -2)
        return MFMT_TEXT_PFAFF_COLOURS;
    if (key >= 15 && key <= 17 && result == -3)
        return MFMT_TEXT_PFAFF_HOOP;
    return 0;
}

int mfmtFillJob(MachineJob* job, const char* streamPath, const char* machinePath, const DesignData* design,
                const void* summary, int summarySize, const ThreadColor* colours)
{
    if (job == nullptr)
        return -1;
    std::memset(job, 0, sizeof *job);
    float width = 0, height = 0, startX = 0, startY = 0, endX = 0, endY = 0;
    if (streamPath == nullptr || machinePath == nullptr || summary == nullptr || colours == nullptr ||
        summarySize < kSummaryHeader + kSummaryEntry || !dsgGetDesignSize(design, &width, &height) ||
        !dsgGetStartPoint(design, &startX, &startY) || !dsgGetEndPoint(design, &endX, &endY) ||
        snprintf(job->streamPath, sizeof job->streamPath, "%s", streamPath) >= (int)sizeof job->streamPath ||
        snprintf(job->machinePath, sizeof job->machinePath, "%s", machinePath) >=
            (int)sizeof job->machinePath) {
        std::memset(job, 0, sizeof *job);
        return -1;
    }
    const uint8_t* bytes = (const uint8_t*)summary;
    const int stored = (summarySize - kSummaryHeader) / kSummaryEntry;
    const int32_t changes = (int32_t)mbytesGet32(bytes + kSummaryAtChanges);
    if (changes < 0) {
        std::memset(job, 0, sizeof *job);
        return -1;
    }
    int runs = changes >= kJobRuns ? kJobRuns : changes + 1;
    if (runs > stored)
        runs = stored;
    job->colorCount = runs;
    for (int i = 0; i < kJobRuns; i++) {
        if (i >= runs) {
            job->colorIndex[i] = -1;
            continue;
        }
        int index = bytes[kSummaryHeader + kSummaryEntry * i];
        if (index > kHighestColourIndex)
            index = kHighestColourIndex;
        job->colorIndex[i] = (int16_t)index;
        job->colors[i] = colours[index].rgb;
    }

    job->width = tenths(width, true);
    job->height = tenths(height, true);
    // The extent is kept inside the design on the side of its origin only (left, bottom) and of its
    // far edges only (right, top).
    const double minX = mbytesGetFloat(bytes + kSummaryAtMinX), minY = mbytesGetFloat(bytes + kSummaryAtMinY);
    const double maxX = mbytesGetFloat(bytes + kSummaryAtMaxX), maxY = mbytesGetFloat(bytes + kSummaryAtMaxY);
    const int32_t left = tenths(minX, false);
    const int32_t top = tenths((double)height - maxY, true);
    const int32_t right = tenths(maxX, true);
    const int32_t bottom = tenths((double)height - minY, false);
    job->extentLeft = left < 0 ? 0 : left;
    job->extentTop = top > job->height ? job->height : top;
    job->extentRight = right > job->width ? job->width : right;
    job->extentBottom = bottom < 0 ? 0 : bottom;
    job->startX = tenths(startX, true);
    job->startY = tenths((double)height - startY, true);
    job->endX = tenths(endX, true);
    job->endY = tenths((double)height - endY, true);
    return 0;
}

void mfmtTakeSewnRuns(MachineJob* job, const ThreadColor* colours)
{
    uint8_t needles[kJobRuns];
    const int recorded = mstreamSewnNeedles(needles, kJobRuns);
    if (job == nullptr || colours == nullptr || recorded < 1)
        return;
    const int runs = recorded > kJobRuns ? kJobRuns : recorded;
    job->colorCount = runs;
    for (int i = 0; i < kJobRuns; i++) {
        const int index = i < runs ? needles[i] - 1 : -1;
        job->colorIndex[i] = (int16_t)index;
        job->colors[i] = index >= 0 ? colours[index].rgb : 0;
    }
}

int mfmtSaveDesign(DesignRecord* record, DesignData* design, const char* path, int key,
                   const char* programFolder)
{
    float value = 0;
    if (record == nullptr || !dsgIsValid(design) || !dsgGetDesignSize(design, &value, &value) ||
        !dsgGetStartPoint(design, &value, &value) || !dsgGetEndPoint(design, &value, &value) ||
        path == nullptr || path[0] == 0) {
        showBox(MFMT_TEXT_NOT_WRITTEN);
        return -1;
    }
    if (!mfmtIsDosFile(key) || mfmtFind(key) == nullptr)
        key = 0;

    // The machine path is the path without its extension.
    char folder[kMachinePathMax], name[kMachinePathMax], machinePath[kMachinePathMax], work[kMachinePathMax];
    AsideFile files[2];
    int fileCount = 0;
    if (mpathSplit(path, folder, sizeof folder, name, sizeof name, nullptr, 0) != 0 || name[0] == 0 ||
        mpathJoin(machinePath, sizeof machinePath, folder, name, nullptr) != 0 ||
        (fileCount = writerFiles(key, machinePath, files)) <= 0) {
        showBox(MFMT_TEXT_NOT_WRITTEN);
        return -1;
    }
    // A stream in memory needs no work folder; the job still names one under the path's name.
    const bool inMemory = writesInMemory(key);
    work[0] = 0;
    if (inMemory ? snprintf(work, sizeof work, "%s", folder) >= (int)sizeof work
                 : tempfileFolderNew(work, sizeof work, "zvsave") != 0) {
        showBox(MFMT_TEXT_NOT_WRITTEN);
        return -1;
    }
    auto removeWork = [&] {
        if (!inMemory)
            tempfileFolderRemove(work);
    };

    MachineJob job;
    std::vector<uint8_t> stream;
    int result =
        prepareJob(record, design, key, programFolder, machinePath, work, &job, inMemory ? &stream : nullptr);
    if (result != 0) {
        removeWork();
        showBox(result > 0 ? result : MFMT_TEXT_NOT_WRITTEN);
        return -1;
    }
    int moved = 0;
    while (moved < fileCount && moveAside(&files[moved]) == 0)
        moved++;
    if (moved < fileCount) {
        for (int i = 0; i < moved; i++)
            settle(&files[i], false);
        removeWork();
        showBox(MFMT_TEXT_NOT_WRITTEN);
        return -1;
    }
    int boxes = 0;
    result = runWriterCounted(key, &job, inMemory ? &stream : nullptr, &boxes);
    for (int i = 0; i < fileCount; i++)
        settle(&files[i], result >= 0);
    removeWork();
    if (result >= 0)
        return 0;
    if (boxes == 0)
        showBox(writerFailureText(key, result));
    return result;
}

int machineReadToStream(int key, MachineJob* job)
{
    if (job == nullptr)
        return -1;
    static_assert(sizeof job->streamPath == kMachinePathMax, "the path readers take a path buffer");
    switch (key) {
    case 0:
        return tajimaDiskRead(job->streamPath);
    case 1:
        return fmcDiskRead(job);
    case 2:
        return fdrDiskRead(job);
    case 3:
        return zskDiskRead(job);
    case 4:
    case 7:
        job->cndFlag = key == 4 ? 1 : 0;
        return melcoDosRead(job);
    case 5:
    case 8:
        job->cndFlag = key == 5 ? 1 : 0;
        return melcoDiskRead(job);
    case 10:
        return plinzDiskRead(job->streamPath);
    case 11:
        return mcodecReadHus(job);
    case 12:
        return mcodecReadSew(job);
    case 13:
        return mcodecReadPec(job);
    case 14:
        return mcodecReadPes(job);
    case 15:
        return mcodecReadKsm(job);
    case 16:
        return mcodecReadPcs(job);
    case 17:
        return mcodecReadPcm(job);
    default:
        return -1;
    }
}
