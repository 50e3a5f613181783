// Unpacking older packed design files made here from a stitch file with the payload steps.
#include "files/oldpack.h"

#include "files/oldfile.h"
#include "files/tests/oldfile_fixture.h"
#include "library/bytediff.h"
#include "machine/mbytes.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

class OldPackTest : public OldFileFolderTest
{
protected:
    // A stitch file's bytes: its header, an empty table, then compressible filler.
    Bytes stitchFile(size_t size = 5000)
    {
        // size must cover the header and table, since oldFileMakeHeader writes straight into the
        // buffer. The zeros left in the table mean that the file has no sections.
        Bytes b(size);
        oldFileMakeHeader(b.data(), kOldKindStitch);
        // i / 7 gives runs of seven equal bytes, which zlib shrinks well.
        for (size_t i = kOldHeaderSize + kOldTableSize; i < size; ++i)
            b[i] = static_cast<uint8_t>(i / 7);
        return b;
    }
    // The payload of a stitch file: compressed (or stored) and wrapped with a trailer.
    Bytes payload(const Bytes& stitch, uint32_t method, uint32_t lengthWord)
    {
        // A method other than zlib, 2 included, takes the bytes uncompressed. EXPECT stands here
        // because a failed ASSERT returns without a value, which a function returning Bytes cannot
        // do.
        const std::string in = write(stitch, "in.sti"), out = dir + "/payload.bin";
        if (method == kOldMethodZlib)
            EXPECT_TRUE(oldFileDeflate(in.c_str(), out.c_str()));
        else
            EXPECT_TRUE(oldFileCopyWhole(in.c_str(), out.c_str()));
        OldPayloadTrailer trailer{};
        // Marks at 0 and 403 show up a trailer that comes back shifted or cut.
        trailer.bytes[0] = 0xAB;
        trailer.bytes[403] = 0xCD;
        mbytesPut32(trailer.bytes + kOldTrailerAtMethod, method);
        // lengthWord is the unpacked size the trailer claims; some cases pass a false one to test
        // the reader.
        mbytesPut32(trailer.bytes + kOldTrailerAtLength, lengthWord);
        EXPECT_TRUE(oldFileWrapPayload(out.c_str(), &trailer));
        return load(out);
    }
    // A packed file: header, table, full summary and the payload.
    Bytes packed(const Bytes& data, uint16_t version = 200, bool summary = true)
    {
        Bytes f(kOldHeaderSize + kOldTableSize, 0);
        oldFileMakeHeader(f.data(), kOldKindPacked);
        // oldFileMakeHeader has put 200 here, so the wanted version has to be written after it.
        mbytesPut16(&f[kOldAtVersion], version);
        if (summary) {
            mbytesPut32(&f[kOldTableAt], kOldSummaryFull);
            // Taken before the resize, when the file's length is still the summary's offset.
            mbytesPut32(&f[kOldTableAt + 4], f.size());
            f.resize(f.size() + kOldSummaryFull, 0);
        }
        // Entry 7 lies at 8 * 7 = 56: the payload's length, then its offset.
        mbytesPut32(&f[kOldTableAt + 56], data.size());
        mbytesPut32(&f[kOldTableAt + 60], f.size());
        f.insert(f.end(), data.begin(), data.end());
        return f;
    }
};

} // namespace

TEST_F(OldPackTest, UnpacksCompressedAndStoredPayloads)
{
    const Bytes stitch = stitchFile();
    for (uint32_t method : {uint32_t(kOldMethodZlib), uint32_t(kOldMethodStored)}) {
        const Bytes data = payload(stitch, method, stitch.size());
        EXPECT_NE(mbytesGet32(data.data()), 0u) << "the key is never 0";
        const std::string file = write(packed(data), "design.qdp"), target = dir + "/out.sti";
        // The second pass shows that unpacking leaves the packed file usable and keeps no state in
        // the way; removing the target first rules out reading the first pass's output.
        for (int time = 0; time < 2; ++time) {
            std::remove(target.c_str());
            const OldPayloadTrailer* trailer = oldFileUnpack(file.c_str(), target.c_str());
            ASSERT_NE(trailer, nullptr) << method;
            EXPECT_EQ(load(target), stitch) << method << " unpacking " << time;
            EXPECT_EQ(trailer->bytes[0], 0xAB);
            EXPECT_EQ(trailer->bytes[403], 0xCD);
            EXPECT_EQ(mbytesGet32(trailer->bytes + kOldTrailerAtMethod), method);
        }
        // Result 4 means that the header was accepted and no summary was found, as expected from
        // stitchFile's empty table.
        OldFileSummary s;
        s.size = kOldFileSummarySize;
        EXPECT_EQ(oldFileReadSummary(target.c_str(), &s), 4) << "a stitch file the reader accepts";
        Bytes head = load(target);
        EXPECT_TRUE(oldFileIsStitch(head.data()));
    }
    // Without a summary section the file still unpacks.
    const std::string bare =
        write(packed(payload(stitch, kOldMethodZlib, stitch.size()), 200, false), "bare.qdp");
    EXPECT_NE(oldFileUnpack(bare.c_str(), (dir + "/bare.sti").c_str()), nullptr);
}

TEST_F(OldPackTest, FaultyPackedFilesGiveNothing)
{
    const Bytes stitch = stitchFile();
    const Bytes good = payload(stitch, kOldMethodZlib, stitch.size());
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes cutSummary = packed(good);
    // Only 100 bytes of the summary are left, while entry 0 still gives the full length.
    cutSummary.resize(kOldHeaderSize + kOldTableSize + 100);
    mbytesPut32(&cutSummary[kOldTableAt + 56], 0);
    Bytes pastEnd = packed(good);
    // The payload is last in the file, so one byte more ends one byte past it.
    mbytesPut32(&pastEnd[kOldTableAt + 56], good.size() + 1);
    Bytes hugeOffset = packed(good);
    // Added in 32 bits, this offset and the length wrap to a small value inside the file; the sum
    // needs more bits.
    mbytesPut32(&hugeOffset[kOldTableAt + 60], 0xFFFFFFF0u);
    Bytes stitchTag = packed(good);
    oldFileMakeHeader(stitchTag.data(), kOldKindStitch);
    // The trailer claims more than zlib can expand the compressed bytes to.
    const Bytes compressedSize = payload(stitch, kOldMethodZlib, 0);
    // 408 bytes of a payload are the 4-byte key and the trailer. zlib expands at most about 1032
    // to 1, so 100 compressed bytes could give 103200 and the claim would be 103201.
    const uint32_t implausible = static_cast<uint32_t>((compressedSize.size() - 408) * 1032 + 1);
    const Case cases[] = {
        {"version 201", packed(good, 201)},
        {"stitch tag", stitchTag},
        {"payload of 408 bytes", packed(Bytes(408, 1))},
        {"empty payload", packed(Bytes())},
        {"summary past the file", cutSummary},
        {"payload past the file", pastEnd},
        {"payload offset past the file", hugeOffset},
        {"method 2", packed(payload(stitch, 2, stitch.size()))},
        {"length beyond zlib's ratio", packed(payload(stitch, kOldMethodZlib, implausible))},
        {"length beyond the cap", packed(payload(stitch, kOldMethodZlib, 0xFFFFFFFFu))},
        {"length too short for the data", packed(payload(stitch, kOldMethodZlib, 10))},
        {"corrupt compressed data", packed(payload(Bytes(600, 7), kOldMethodZlib, 600))},
        {"short header", Bytes(100, 0)},
    };
    const std::string target = dir + "/out.sti";
    for (const Case& c : cases) {
        Bytes bytes = c.file;
        if (std::strcmp(c.name, "corrupt compressed data") == 0) {
            // Scramble the compressed bytes, then wrap them again with a zlib trailer.
            Bytes data(bytes.begin() + kOldHeaderSize + kOldTableSize + kOldSummaryFull, bytes.end());
            // Undoing the key's coding first and redoing it below keeps the trailer readable, so
            // only the zlib stream is damaged, in its first 16 bytes.
            byteDiffDecode(data.data() + 4, data.size() - 4, mbytesGet32(data.data()));
            for (size_t i = 4; i < 20; ++i)
                data[i] ^= 0x5A;
            byteDiffEncode(data.data() + 4, data.size() - 4, mbytesGet32(data.data()));
            bytes = packed(data);
        }
        const std::string file = write(bytes, "bad.qdp");
        EXPECT_EQ(oldFileUnpack(file.c_str(), target.c_str()), nullptr) << c.name;
    }
    EXPECT_EQ(oldFileUnpack("", target.c_str()), nullptr);
    EXPECT_EQ(oldFileUnpack(target.c_str(), ""), nullptr);
    EXPECT_EQ(oldFileUnpack((dir + "/missing.qdp").c_str(), target.c_str()), nullptr);
}

// The work file lives in a private folder: a file named like a work file, and the packed file
// itself lying in the temporary folder, are never touched, and nothing is left behind.
TEST_F(OldPackTest, WorkFilesStayPrivate)
{
    // Points the temporary folder at the test's own folder, where leftovers can be listed. TMP is
    // cleared so that it cannot name another place.
    setenv("TMPDIR", dir.c_str(), 1);
    unsetenv("TMP");
    const Bytes stitch = stitchFile();
    const Bytes file = packed(payload(stitch, kOldMethodZlib, stitch.size()));
    const std::string packedPath = write(file, "payload.tmp");
    const std::string bystander = write(Bytes(3, 9), "design.tmp");
    const std::string target = dir + "/target.sti";
    EXPECT_NE(oldFileUnpack(packedPath.c_str(), target.c_str()), nullptr);
    // This run fails on its target; it too must clear away its work files, or the list below
    // grows.
    EXPECT_EQ(oldFileUnpack(packedPath.c_str(), (dir + "/none/x.sti").c_str()), nullptr)
        << "target cannot be made";
    EXPECT_EQ(load(packedPath), file);
    EXPECT_EQ(load(bystander), Bytes(3, 9));
    std::vector<std::string> left;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            left.push_back(e->d_name);
    closedir(d);
    // readdir gives no fixed order, hence the sort. in.sti and payload.bin come from payload() and
    // are expected.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"design.tmp", "in.sti", "payload.bin", "payload.tmp", "target.sti"}));
    // Later tests in this process would otherwise inherit the folder.
    unsetenv("TMPDIR");
}

TEST(OldPackKey, NeverZero)
{
    const uint8_t zero[1] = {0};
    EXPECT_NE(oldFileChooseKey(zero, 0), 0u);
    // With length 0 the null pointer must not be read.
    EXPECT_NE(oldFileChooseKey(nullptr, 0), 0u);
    const uint8_t data[3] = {1, 2, 3};
    // The same bytes give the same key, so the choice has no random part.
    EXPECT_EQ(oldFileChooseKey(data, 3), oldFileChooseKey(data, 3));
}
