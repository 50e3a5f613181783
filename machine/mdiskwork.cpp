// Private work folders of the machine disk layouts.
#include "machine/mdiskwork.h"

#include "machine/mcodec.h"
#include "platform/tempfile.h"

#include <cstring>

int mdiskworkOpen(MdiskWork* work, const char* name, const char* ext)
{
    if (!work || !name || !ext)
        return -1;
    memset(work, 0, sizeof *work);
    char safe[kMachinePathMax];
    if (mpathSafeName(safe, sizeof safe, name) < 0 ||
        tempfileFolderNew(work->folder, sizeof work->folder, "zvdisk") < 0)
        return -1;
    if (mpathJoin(work->base, sizeof work->base, work->folder, safe, nullptr) < 0 ||
        mpathJoin(work->file, sizeof work->file, nullptr, work->base, ext) < 0) {
        mdiskworkClose(work);
        return -1;
    }
    return 0;
}

void mdiskworkClose(MdiskWork* work)
{
    if (work && work->folder[0])
        tempfileFolderRemove(work->folder);
    if (work)
        work->folder[0] = 0;
}

int mdiskworkFromStream(MdiskWork* work, int type, MachineJob* job)
{
    char stream[kMachinePathMax + 8], copy[kMachinePathMax + 8];
    if (!work || !job || mcodecJobPath(stream, sizeof stream, job, ".tap") < 0 ||
        mpathJoin(copy, sizeof copy, nullptr, work->base, ".tap") < 0 || mpathCopyFile(stream, copy, -1) != 0)
        return -1;
    MachineJob local = *job;
    memcpy(local.streamPath, work->base, sizeof local.streamPath);
    return mcodecWriteFile(type, &local);
}

int mdiskworkToStream(MdiskWork* work, int type, MachineJob* job)
{
    if (!work || !job)
        return -1;
    MachineJob local = *job;
    memcpy(local.streamPath, work->base, sizeof local.streamPath);
    const int read = type == MCODEC_NONE ? 0 : mcodecReadFile(type, &local);
    char base[kMachinePathMax];
    if (read < 0 || mcodecMoveStreamOut(local.streamPath, base, sizeof base) < 0)
        return -1;
    memcpy(local.streamPath, base, sizeof local.streamPath);
    *job = local;
    return read;
}
