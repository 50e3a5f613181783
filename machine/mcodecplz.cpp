/*
 * Reads and writes a design kept as a record file plus a fixed-size description, leaving the
 * coding of the records to other codecs. Opening for reading picks a pair of functions by the
 * description's variant byte, and the next and close calls go through that pair. Writing opens
 * both files at the start, sends each record to the DST writer and fills the description only at
 * the close, when the totals are known. The chosen reader and the open description are shared by
 * the whole process, so one design is read and one written at a time.
 */
#include "machine/mcodecplz.h"

#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mcodecfdr.h"
#include "machine/mpath.h"
#include "platform/pathfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{

// The name in 8 characters, upper case, padded with spaces.
void putName(uint8_t* p, const char* name)
{
    // A null name gives eight spaces and a longer one is cut; "rose" becomes "ROSE" and four
    // spaces, with no terminating zero.
    size_t n = 0;
    for (; name && name[n] && n < 8; n++)
        p[n] = (uint8_t)toupper((unsigned char)name[n]);
    for (; n < 8; n++)
        p[n] = ' ';
}

// Prints at an offset of the description; a text wider than its field runs into the next one,
// which is printed after it, but never past the description.
void print(uint8_t* out, int offset, const char* format, double value)
{
    snprintf((char*)out + offset, (size_t)(kPlinzDescriptionSize - offset), format, value);
}

// ---- Reader ----

struct PlinzReader {
    // Both stay null until the open finds a known variant.
    void (*next)(MachineStitch* record);
    void (*close)(MachineJob* job);
};

PlinzReader reader;

// ---- Writer ----

FILE* description;
uint8_t descriptionBytes[kPlinzDescriptionSize];
char descriptionPath[kMachinePathMax + 8];

} // namespace

void plzMakeDescription(uint8_t out[kPlinzDescriptionSize], const char* name, const DstWriterState* s)
{
    memset(out, 0, kPlinzDescriptionSize);
    putName(out, name);
    memcpy(out + 8, "TAP", 3);
    memset(out + 13, ' ', 28);
    out[41] = '$';
    int32_t width = s->maxX - s->minX, height = s->maxY - s->minY;
    // The count goes lowest byte first: 70000 (0x11170) is stored as 70 11 01 00.
    for (int i = 0; i < 4; i++)
        out[46 + i] = (uint8_t)((uint32_t)s->records >> (8 * i));
    // The positions run y upward from the start: the description's "negated" y values are these.
    mbytesPut16(out + 50, s->colorChanges + 1);
    mbytesPut16(out + 52, s->x);
    mbytesPut16(out + 54, s->y);
    mbytesPut16(out + 56, s->maxX);
    // The minimum is stored as a magnitude: with x from -120 to 300, offset 56 gets 300, this
    // field 120 and the width 420.
    mbytesPut16(out + 58, s->minX < 0 ? -s->minX : s->minX);
    mbytesPut16(out + 60, s->maxY);
    mbytesPut16(out + 62, s->minY < 0 ? -s->minY : s->minY);
    mbytesPut16(out + 64, width);
    mbytesPut16(out + 66, height);
    out[kPlinzVariantOffset] = 1;
    putName(out + 256, name);
    out[264] = '$';
    snprintf((char*)out + 272, kPlinzDescriptionSize - 272, "%6d$", s->records);
    snprintf((char*)out + 280, kPlinzDescriptionSize - 280, "%3d$", s->colorChanges + 1);
    // Each text fills its 8-byte slot exactly: 1234 prints as " 123.4$", seven characters and the
    // zero. The prints must stay in rising offset order, so that each overwrites what spilled from
    // the one before.
    print(out, 288, "%6.1f$", s->x / 10.0);
    print(out, 296, "%6.1f$", s->y / 10.0);
    print(out, 304, "%6.1f$", width / 10.0);
    print(out, 312, "%6.1f$", height / 10.0);
    print(out, 320, "%6.1f$", s->maxX / 10.0);
    print(out, 328, "%6.1f$", s->minY / 10.0);
    memcpy(out + 336, "PLINZ$  ", 9);
}

int plzReadOpen(MachineJob* job)
{
    // Cleared first, so after a failed path or an unknown variant the next call gives the end code
    // and the close does nothing.
    reader = PlinzReader{};
    char mon[kMachinePathMax + 8], plz[kMachinePathMax + 8];
    if (mcodecJobPath(mon, sizeof mon, job, ".mon") < 0 || mcodecJobPath(plz, sizeof plz, job, ".plz") < 0)
        return -1;
    int variant = 1;
    if (FILE* file = pathfileOpen(mon, "rb")) {
        uint8_t bytes[kPlinzDescriptionSize];
        size_t got = fread(bytes, 1, sizeof bytes, file);
        fclose(file);
        if (got > (size_t)kPlinzVariantOffset)
            variant = bytes[kPlinzVariantOffset];
    }
    switch (variant) {
    case 1:
        reader = PlinzReader{dstReadNext, dstReadClose};
        return dstReadOpenFile(plz, 0);
    case 2:
        reader = PlinzReader{fdrReadNext, fdrReadClose};
        return fdrReadOpenFile(plz);
    case 3:
        reader = PlinzReader{zskReadNext, zskReadClose};
        return zskReadOpenFile(plz);
    default:
        return -1;
    }
}

void plzReadNext(MachineStitch* record)
{
    if (reader.next)
        reader.next(record);
    else
        *record = MachineStitch{MF_EOF_CODE, 0, 0};
}

void plzReadClose(MachineJob* job)
{
    if (reader.close)
        reader.close(job);
    reader = PlinzReader{};
}

int plzWriteOpen(MachineJob* job)
{
    dstWriterReset();
    char plz[kMachinePathMax + 8];
    if (mcodecJobPath(descriptionPath, sizeof descriptionPath, job, ".mon") < 0 ||
        mcodecJobPath(plz, sizeof plz, job, ".plz") < 0)
        return -1;
    description = pathfileOpen(descriptionPath, "wb");
    if (!description)
        return -1;
    // The description is already on disk here, so a failure must close and remove it.
    if (!mcodecOutOpen(plz)) {
        fclose(description);
        description = nullptr;
        pathfileRemove(descriptionPath);
        return -1;
    }
    return 0;
}

int plzWritePut(const MachineStitch* record)
{
    return dstWritePut(record);
}

int plzWriteClose(MachineJob* job)
{
    // This must precede the description, which takes its counts and extents from the returned
    // state.
    const DstWriterState* state = dstWriterFinish();
    if (job)
        mcodecRelativeToStart(job);
    plzMakeDescription(descriptionBytes, job ? mpathName(job->streamPath) : "", state);
    bool ok = !state->failed;
    if (description) {
        ok = fwrite(descriptionBytes, 1, sizeof descriptionBytes, description) == sizeof descriptionBytes &&
             ok;
        // The close stands left of the && so that it runs even after a short write.
        ok = pathfileClose(description) == 0 && ok;
    } else {
        ok = false;
    }
    description = nullptr;
    // A failed description must reach the record output before its close, whose result decides
    // whether the description is removed too.
    if (!ok)
        mcodecOutFail();
    int result = mcodecOutClose();
    if (result < 0)
        pathfileRemove(descriptionPath);
    return result;
}
