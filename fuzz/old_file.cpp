// Older design files: arbitrary bytes read as an older file (summary, preview picture, probe) and
// unpacked as a packed file; the same bytes are also unpacked as the payload of a well-formed
// packed file, so that inputs reach the transform and the decompression.
#include "files/oldfile.h"
#include "files/oldpack.h"
#include "fuzz/fuzz_files.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string target = fuzzFolder() + "/unpacked.sti";
    const std::string path = fuzzWriteFile("input.qdp", data, size);
    OldFileSummary summary;
    summary.size = kOldFileSummarySize;
    oldFileReadSummary(path.c_str(), &summary);
    std::free(summary.pixels);
    OldPreviewPicture picture;
    oldFileReadPicture(path.c_str(), &picture);
    std::free(picture.pixels);
    oldFileProbe(path.c_str(), kOldKindPacked);
    oldFileUnpack(path.c_str(), target.c_str());

    std::vector<uint8_t> packed(kOldHeaderSize + kOldTableSize, 0);
    oldFileMakeHeader(packed.data(), kOldKindPacked);
    mbytesPut32(&packed[kOldTableAt + 56], size);
    mbytesPut32(&packed[kOldTableAt + 60], packed.size());
    packed.insert(packed.end(), data, data + size);
    const std::string wrapped = fuzzWriteFile("wrapped.qdp", packed.data(), packed.size());
    if (oldFileUnpack(wrapped.c_str(), target.c_str())) {
        summary.size = kOldFileSummarySize;
        oldFileReadSummary(target.c_str(), &summary);
        std::free(summary.pixels);
    }
    return 0;
}
