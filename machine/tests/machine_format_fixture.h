// The fixture of the format codec tests: streams written through a codec's writer into its
// machine file and machine files read back into streams, with small text forms of bytes and
// streams for the failure messages.
#pragma once

#include "machine/mcodec.h"
#include "machine/mfunc.h"
#include "machine_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;
typedef std::vector<MachineStitch> Stream;

inline const char* extensionOf(int type)
{
    switch (type) {
    case MCODEC_DST:
        return ".dst";
    case MCODEC_EXP:
        return ".exp";
    case MCODEC_PLINZ:
        return ".plz";
    default:
        return ".wrk";
    }
}

// Bytes of the header each format starts with.
inline size_t headerSize(int type)
{
    switch (type) {
    case MCODEC_DST:
    case MCODEC_KSM:
        return 512;
    case MCODEC_PCM:
        return 38;
    case MCODEC_PCS:
        return 70;
    default:
        return 0;
    }
}

typedef std::vector<std::pair<int, int>> Positions;

// Makes the positions relative to the first, as a stream's running positions are.
inline Positions relativeToFirst(Positions list)
{
    for (size_t i = list.size(); i-- > 0;) {
        list[i].first -= list[0].first;
        list[i].second -= list[0].second;
    }
    return list;
}

inline std::string codeText(const MachineStitch& r)
{
    return "{" + std::to_string(r.code) + ", " + std::to_string(r.dx) + ", " + std::to_string(r.dy) + "}";
}

inline std::string streamText(const Stream& s)
{
    std::string text;
    for (const MachineStitch& r : s)
        text += codeText(r) + " ";
    return text;
}

inline std::string hex(const Bytes& bytes)
{
    std::string text;
    char b[4];
    for (uint8_t v : bytes) {
        snprintf(b, sizeof b, "%02X ", v);
        text += b;
    }
    return text;
}

class MachineFormats : public MachineTempDir
{
protected:
    // Writes the records as a stream and converts it; returns the machine file's bytes.
    Bytes write(int type, const Stream& records, MachineJob* jobInOut = nullptr, int result = 0)
    {
        writeBytes(path("d.tap"), streamBytes(records));
        MachineJob job = newJob(path("d"));
        // The largest design every writer takes (PCS and PCM refuse larger ones).
        job.width = 800;
        job.height = 800;
        if (jobInOut)
            job = *jobInOut;
        snprintf(job.streamPath, sizeof job.streamPath, "%s", path("d").c_str());
        const MachineJob before = job;
        EXPECT_EQ(mcodecWriteFile(type, &job), result) << "type " << type;
        if (jobInOut)
            *jobInOut = job;
        Bytes file = readBytes(path(std::string("d") + extensionOf(type)));
        // The writers that also work in memory make the same file there, with the same result.
        if (type == MCODEC_PEC || type == MCODEC_PES) {
            MachineJob inMemory = before;
            const Bytes stream = streamBytes(records);
            Bytes made = {'o', 'l', 'd'};
            EXPECT_EQ(mcodecWriteBytes(type, &inMemory, stream.data(), stream.size(), &made), result)
                << "type " << type << " in memory";
            EXPECT_EQ(made, file) << "type " << type << " in memory";
        }
        remove(path("d.tap").c_str());
        remove(path(std::string("d") + extensionOf(type)).c_str());
        return file;
    }

    // The bytes after the format's header.
    Bytes body(int type, const Stream& records)
    {
        Bytes file = write(type, records);
        size_t skip = headerSize(type);
        return file.size() >= skip ? Bytes(file.begin() + (long)skip, file.end()) : Bytes();
    }

    // Reads a machine file of the type; the stream read, its code-32 record included.
    Stream read(int type, const Bytes& file, MachineJob* jobOut = nullptr, int result = 0)
    {
        writeBytes(path(std::string("r") + extensionOf(type)), file);
        MachineJob job = newJob(path("r"));
        EXPECT_EQ(mcodecReadFile(type, &job), result) << "type " << type;
        if (jobOut)
            *jobOut = job;
        Stream s = rawStream(path("r.tap"));
        remove(path("r.tap").c_str());
        remove(path(std::string("r") + extensionOf(type)).c_str());
        return s;
    }

    // The mixed stream written in a format, placed in an 800 x 800 hoop.
    Bytes writeMixed(int type, const Stream& records)
    {
        MachineJob job = newJob(path("d"));
        job.width = 800;
        job.height = 800;
        job.startX = 400;
        job.startY = 400;
        return write(type, records, &job);
    }

    // Reads the records after a header of zeros (KSM) or none.
    Stream readBody(int type, const Bytes& records)
    {
        Bytes file(headerSize(type), 0);
        file.insert(file.end(), records.begin(), records.end());
        return read(type, file);
    }
};
