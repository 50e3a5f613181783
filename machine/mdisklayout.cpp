// What the machine disk layouts share: work folders, failures, track formats.
#include "machine/mdisklayout.h"

#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <cstring>

int mlayoutWorkOpen(MlayoutWork* work, const char* name, const char* ext)
{
    if (!work || !name || !ext)
        return -1;
    // The zeroed folder name marks a work with nothing to remove, so mlayoutWorkClose can be
    // called on it after a failure here.
    memset(work, 0, sizeof *work);
    char safe[kMachinePathMax];
    if (mpathSafeName(safe, sizeof safe, name) < 0 ||
        tempfileFolderNew(work->folder, sizeof work->folder, "zvdisk") < 0)
        return -1;
    if (mpathJoin(work->base, sizeof work->base, work->folder, safe, nullptr) < 0 ||
        mpathJoin(work->file, sizeof work->file, nullptr, work->base, ext) < 0) {
        // The folder already exists when a path turns out too long, so it has to go before the
        // failure is returned.
        mlayoutWorkClose(work);
        return -1;
    }
    return 0;
}

void mlayoutWorkClose(MlayoutWork* work)
{
    if (work && work->folder[0])
        tempfileFolderRemove(work->folder);
    // Clearing the name makes a second close do nothing.
    if (work)
        work->folder[0] = 0;
}

int mlayoutFromStream(MlayoutWork* work, int type, MachineJob* job)
{
    char stream[kMachinePathMax + 8], copy[kMachinePathMax + 8];
    if (!work || !job || mcodecJobPath(stream, sizeof stream, job, ".tap") < 0 ||
        mpathJoin(copy, sizeof copy, nullptr, work->base, ".tap") < 0 || mpathCopyFile(stream, copy, -1) != 0)
        return -1;
    // The codec gets a copy of the job that points into the work folder, so its files land there
    // and the caller's job keeps its own stream path.
    MachineJob local = *job;
    memcpy(local.streamPath, work->base, sizeof local.streamPath);
    return mcodecWriteFile(type, &local);
}

int mlayoutToStream(MlayoutWork* work, int type, MachineJob* job)
{
    if (!work || !job)
        return -1;
    MachineJob local = *job;
    memcpy(local.streamPath, work->base, sizeof local.streamPath);
    // With MCODEC_NONE the work file already is the ".tap" stream, so there is nothing to convert
    // and the result counts as 0.
    const int read = type == MCODEC_NONE ? 0 : mcodecReadFile(type, &local);
    char base[kMachinePathMax];
    // Both failures leave before local is copied back, which is what keeps the caller's job
    // unchanged.
    if (read < 0 || mcodecMoveStreamOut(local.streamPath, base, sizeof base) < 0)
        return -1;
    memcpy(local.streamPath, base, sizeof local.streamPath);
    *job = local;
    return read;
}

int mlayoutFail(int result, bool progress)
{
    mdiskErrorBox();
    if (progress)
        mdiskProgressEnd();
    mdiskClose();
    return result;
}

int mlayoutFormatTracks(int preset, int captionId, int titleId)
{
    if (mdiskAskDD(captionId) != 0)
        return -1;
    if (mdiskSetPreset(preset) != 0)
        return mlayoutFail(-1, false);
    mdiskProgressBegin(mdiskCylinders(), nullptr, titleId);
    for (int cylinder = 0; cylinder < mdiskCylinders(); cylinder++) {
        for (int head = 0; head < mdiskHeads(); head++)
            if (mdiskFormatTrack(cylinder, head) != 0)
                return mlayoutFail(-1, true);
        // A stop is noticed only here, after both the heads of a cylinder are done, never in the
        // middle of a track.
        if (mdiskProgressStep(cylinder + 1) != 0) {
            mdiskAbortBox(captionId);
            mdiskProgressEnd();
            mdiskClose();
            return -2;
        }
    }
    return 0;
}

int mlayoutWriteBegin(int preset, const char* file, FILE** in, long long* size)
{
    if (mdiskSetPreset(preset) != 0)
        return mlayoutFail(-1, false);
    *in = pathfileOpen(file, "rb");
    *size = *in ? pathfileSize(file) : -1;
    // A size of -1 stands for a file that did not open as well as for one that could not be sized;
    // only the second has a handle to close.
    if (*size < 0) {
        if (*in)
            fclose(*in);
        *in = nullptr;
        mdiskClose();
        return -3;
    }
    return 0;
}

int mlayoutAnotherDiskette(int preset)
{
    // The bracket ends before the question, so the drive is not held while the user changes
    // diskettes.
    mdiskClose();
    if (mdiskMessageBox(MDISK_MSG_INSERT_OTHER, MDISK_MSG_DISK_FULL,
                        MDISK_BOX_OKCANCEL | MDISK_BOX_ICONQUESTION) != MDISK_IDOK)
        return -1;
    return mdiskSetPreset(preset) != 0 ? mlayoutFail(-1, false) : 0;
}

int mlayoutReadBegin(int preset, const char* name, const char* ext, MlayoutWork* work, FILE** out)
{
    *out = nullptr;
    if (mlayoutWorkOpen(work, name, ext) < 0)
        return -3;
    if (mdiskSetPreset(preset) != 0) {
        mlayoutWorkClose(work);
        return mlayoutFail(-1, false);
    }
    *out = pathfileOpen(work->file, "wb");
    if (!*out) {
        // The preset has been selected by now, so this path must also close the bracket.
        mdiskClose();
        mlayoutWorkClose(work);
        return -3;
    }
    return 0;
}

int mlayoutReadEnd(int result, FILE* out, MlayoutWork* work, int type, MachineJob* job)
{
    // Buffered data may reach the file only at fclose, so its failure counts as a failed copy, but
    // it does not replace an earlier error code.
    if (fclose(out) != 0 && result == 0)
        result = -1;
    if (result == 0)
        result = mlayoutToStream(work, type, job);
    // This must come after the conversion, which reads the work file and moves the stream out of
    // the folder.
    mlayoutWorkClose(work);
    return result;
}
