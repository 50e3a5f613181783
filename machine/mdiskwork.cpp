/*
 * Carries designs between job streams and machine disks by way of files in private folders. A
 * write converts the stream into a work file and hands it to the layout's writer. A read fills a
 * work file block by block, releases the drive, and only then converts the file and moves the
 * stream out before the folder goes. Both lean on one drive bracket kept by the disk layer, so
 * each successful preset selection must be matched by one close on whichever way the operation
 * ends.
 */
#include "machine/mdiskwork.h"

#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include <cstdio>
#include <cstring>

int mdiskWorkNew(MdiskWork* work, const char* name)
{
    if (!work)
        return -1;
    // Blanked before anything can fail: an empty folder string is what tells mdiskWorkRemove that
    // there is nothing to delete.
    work->folder[0] = 0;
    work->file[0] = 0;
    char safe[kMachinePathMax];
    if (!name || mpathSafeName(safe, sizeof safe, name) < 0)
        return -1;
    if (tempfileFolderNew(work->folder, sizeof work->folder, "zvdisk") < 0) {
        work->folder[0] = 0;
        return -1;
    }
    if (mpathJoin(work->file, sizeof work->file, work->folder, safe, "wrk") < 0) {
        mdiskWorkRemove(work);
        return -1;
    }
    return 0;
}

void mdiskWorkRemove(MdiskWork* work)
{
    if (!work || !work->folder[0])
        return;
    tempfileFolderRemove(work->folder);
    work->folder[0] = 0;
    work->file[0] = 0;
}

int mdiskWorkFromStream(MdiskWork* work, int type, const MachineJob* job)
{
    if (!work || !work->file[0] || !job)
        return -1;
    // Converted in a folder of its own, the machine file then moves to the work file: no copy,
    // so no second progress window beside the disk operation's.
    char folder[kMachinePathMax], machineFile[kMachinePathMax + 8];
    MachineJob local;
    int result = mcodecWriteWork(type, job, folder, sizeof folder, &local);
    if (result >= 0 && (mpathJoin(machineFile, sizeof machineFile, nullptr, local.streamPath,
                                  type == MCODEC_NONE ? "tap" : mcodecWorkExtension(type)) < 0 ||
                        pathfileRename(machineFile, work->file) != 0))
        result = -1;
    // Removed on failure too, and only after the rename, since until then the machine file still
    // lies in this folder.
    if (folder[0])
        tempfileFolderRemove(folder);
    return result < 0 ? result : 0;
}

int mdiskWorkWrite(int type, const MachineJob* job, int (*write)(const char* file, const MachineJob* job))
{
    MdiskWork work;
    if (!job || mdiskWorkNew(&work, job->machinePath) < 0)
        return -1;
    // Any conversion failure becomes -1 and `write` is not called, so a -2 or -3 from here can
    // only come from `write` itself.
    const int result = mdiskWorkFromStream(&work, type, job) < 0 ? -1 : write(work.file, job);
    mdiskWorkRemove(&work);
    return result;
}

int mdiskWorkToStream(const MdiskWork* work, int type, MachineJob* job)
{
    if (!work || !work->file[0] || !job)
        return -1;
    if (type == MCODEC_NONE) {
        // Not converted: the file itself leaves the folder, as "<new path>.tap".
        char base[kMachinePathMax], tap[kMachinePathMax + 8], stream[kMachinePathMax];
        // Cuts the suffix to get the bare path the codec layer works with: "/t/zv1/ROSE.wrk" has
        // 15 characters, less 4 leaves "/t/zv1/ROSE".
        size_t length = strlen(work->file) - strlen(".wrk");
        if (snprintf(base, sizeof base, "%.*s", (int)length, work->file) >= (int)sizeof base ||
            mpathJoin(tap, sizeof tap, nullptr, base, ".tap") < 0 || pathfileRename(work->file, tap) != 0 ||
            mcodecMoveStreamOut(base, stream, sizeof stream) < 0)
            return -1;
        memcpy(job->streamPath, stream, sizeof stream);
        return 0;
    }
    // The codec reads the work file where it lies, under the name it expects, and the stream
    // leaves the folder under a new unique name.
    char base[kMachinePathMax], machineFile[kMachinePathMax + 8], stream[kMachinePathMax];
    const size_t length = strlen(work->file) - strlen(".wrk");
    // The codec works on a copy, so a failed conversion or move leaves the caller's job as it was.
    MachineJob local = *job;
    if (snprintf(base, sizeof base, "%.*s", (int)length, work->file) >= (int)sizeof base ||
        mpathJoin(machineFile, sizeof machineFile, nullptr, base, mcodecWorkExtension(type)) < 0 ||
        (strcmp(machineFile, work->file) != 0 && pathfileRename(work->file, machineFile) != 0))
        return -1;
    memcpy(local.streamPath, base, sizeof base);
    const int result = mcodecReadFile(type, &local);
    if (result < 0 || mcodecMoveStreamOut(base, stream, sizeof stream) < 0)
        return -1;
    // Until here the copy names a stream inside the work folder, which the caller is about to
    // remove; it must name the moved stream before it replaces the job.
    memcpy(local.streamPath, stream, sizeof stream);
    *job = local;
    return result;
}

int mdiskWorkWriteBegin(int preset, const char* path, FILE** in, long long* size)
{
    *in = nullptr;
    if (mdiskSetPreset(preset) != 0)
        return mdiskWorkEnd(false, -1, true);
    *in = pathfileOpen(path, "rb");
    *size = *in ? pathfileSize(path) : -1;
    // Size -1 stands for a file that did not open as well as one that could not be sized, so one
    // test covers both.
    if (*size >= 0)
        return 0;
    if (*in)
        fclose(*in);
    *in = nullptr;
    return mdiskWorkEnd(false, -3, false);
}

int mdiskWorkLoad(const MdiskWork* work, long long maxBytes, std::vector<uint8_t>* bytes)
{
    if (!work || !bytes)
        return -1;
    long long size = pathfileSize(work->file);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size < 0 || size > maxBytes)
        return -1;
    FILE* in = pathfileOpen(work->file, "rb");
    if (!in)
        return -1;
    bytes->assign((size_t)size, 0);
    bool ok = size == 0 || fread(bytes->data(), 1, (size_t)size, in) == (size_t)size;
    // The file must end where its size said.
    ok = ok && fgetc(in) == EOF && !ferror(in);
    fclose(in);
    return ok ? 0 : -1;
}

int mdiskWorkEnd(bool progress, int result, bool box)
{
    if (progress)
        mdiskProgressEnd();
    mdiskClose();
    if (box)
        mdiskErrorBox();
    return result;
}

int mdiskWorkAskFull(int preset)
{
    // Closed before the question because the diskette is changed while the box is up. After a 0
    // the caller must read the disk's tables again, as writeDesign does by looping: they belong to
    // another diskette now.
    mdiskClose();
    if (mdiskMessageBox(MDISK_MSG_INSERT_OTHER, MDISK_MSG_DISK_FULL, MDISK_BOX_OKCANCEL) != MDISK_IDOK)
        return -1;
    if (mdiskSetPreset(preset) != 0)
        return mdiskWorkEnd(false, -2, true);
    return 0;
}

void mdiskWorkUpper(char* name)
{
    for (; name && *name; name++)
        if (*name >= 'a' && *name <= 'z')
            *name = (char)(*name - 'a' + 'A');
}

// Writes exactly `width` bytes and no terminator; a null name gives all spaces. With width 6,
// "rose" becomes "ROSE" and two spaces, and "flower12" becomes "FLOWER".
void mdiskWorkPutName(uint8_t* field, const char* name, int width)
{
    size_t length = name ? strlen(name) : 0;
    for (int i = 0; i < width; i++) {
        char c = (size_t)i < length ? name[i] : ' ';
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        field[i] = (uint8_t)c;
    }
}

void mdiskWorkShownName(char* out, const uint8_t* field, int width)
{
    int n = 0;
    for (int i = 0; i < width; i++) {
        char c = (char)field[i];
        // Spaces are dropped wherever they stand, not just at the end: "AB C" is shown as "ABC",
        // so the stored field cannot be rebuilt from the shown name.
        if (c == ' ')
            continue;
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        out[n++] = c;
    }
    out[n] = 0;
}

int mdiskGatherBegin(MdiskGather* gather, const char* name)
{
    gather->file = nullptr;
    gather->result = 0;
    gather->box = false;
    // The reader sets this once it has begun the progress, so that mdiskGatherEnd ends only a
    // progress that exists.
    gather->progress = false;
    if (mdiskWorkNew(&gather->work, name) < 0)
        return -1;
    gather->file = pathfileOpen(gather->work.file, "wb");
    if (!gather->file) {
        // After a refusal the caller must not go on to mdiskGatherEnd, which would close a file
        // that was never opened.
        mdiskWorkRemove(&gather->work);
        return -1;
    }
    return 0;
}

void mdiskGatherPut(MdiskGather* gather, const void* bytes, size_t count)
{
    // Once the gathering has failed this does nothing, so a reader may check the result once per
    // block instead of after each put.
    if (gather->result == 0 && count > 0 && fwrite(bytes, 1, count, gather->file) != count)
        gather->result = -2;
}

void mdiskGatherFail(MdiskGather* gather, int result, bool box)
{
    // Result and box stay a pair: if a short write has set -2 without a box, a later stop cannot
    // add one.
    if (gather->result != 0)
        return;
    gather->result = result;
    gather->box = box;
}

int mdiskGatherEnd(MdiskGather* gather, int type, MachineJob* job)
{
    // Buffered bytes may reach the disk only at the close, so a failing close counts as a failed
    // write and prevents the conversion.
    if (pathfileClose(gather->file) != 0)
        mdiskGatherFail(gather, -2, false);
    gather->file = nullptr;
    int result = mdiskWorkEnd(gather->progress, gather->result, gather->box);
    if (result == 0)
        result = mdiskWorkToStream(&gather->work, type, job);
    mdiskWorkRemove(&gather->work);
    return result;
}

int mdiskWorkFormat(int preset, int captionId, int titleId)
{
    if (mdiskAskDD(captionId) != 0)
        return -1;
    if (mdiskSetPreset(preset) != 0)
        return mdiskWorkEnd(false, -1, true);
    mdiskProgressBegin(mdiskCylinders(), nullptr, titleId);
    for (int cylinder = 0; cylinder < mdiskCylinders(); cylinder++) {
        for (int head = 0; head < mdiskHeads(); head++)
            if (mdiskFormatTrack(cylinder, head) != 0)
                return mdiskWorkEnd(true, -1, true);
        if (mdiskProgressStep(cylinder + 1) != 0) {
            // No error box here, because the abort box that follows already tells the user. Tracks
            // formatted so far are not restored.
            mdiskWorkEnd(true, -2, false);
            mdiskAbortBox(captionId);
            return -2;
        }
    }
    return 0;
}
