// Older stitch file bodies: arbitrary bytes read by the whole-design reader and the preview
// reader, once as they are and once behind a well-formed stitch file header, so that inputs reach
// the section readers, the list frames and the linking; a design read is written out again.
#include "engine/records/designlife.h"
#include "files/oldbody.h"
#include "files/oldfile.h"
#include "files/oldpreview.h"
#include "fuzz/fuzz_files.h"

#include <vector>

namespace
{

void readBoth(const std::string& path)
{
    DesignRecord* design = designNew(100, 100, 0, 0);
    if (oldFileReadDesign(path.c_str(), design, nullptr) == 0) {
        std::vector<uint8_t> again;
        oldFileDesignBytes(design, nullptr, &again, nullptr);
    }
    designFree(design);
    design = designNew(100, 100, 0, 0);
    oldFilePreviewRead(path.c_str(), design);
    designFree(design);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readBoth(fuzzWriteFile("input.sti", data, size));
    // Behind an accepted header, the input is the section table and the sections.
    std::vector<uint8_t> file(kOldHeaderSize, 0);
    oldFileMakeHeader(file.data(), kOldKindStitch);
    file.insert(file.end(), data, data + size);
    readBoth(fuzzWriteFile("headed.sti", file.data(), file.size()));
    return 0;
}
