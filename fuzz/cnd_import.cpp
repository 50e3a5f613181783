// The element-file import: arbitrary bytes as a ".cnd" file, imported as a design in exact mode
// (an option given or not by the first byte). A design imported keeps its objects inside its area.
#include "artwork/outline/cndimport.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/objaccess.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string path = fuzzWriteFile("design.cnd", data + 1, size - 1);
    static const int option = 1;
    DesignRecord* design =
        cndImportDesign(path.c_str(), (data[0] & 1) ? &option : nullptr, nullptr, nullptr, nullptr, nullptr);
    if (design) {
        EngRect box{};
        if (objListBounds(design->objects, nullptr, &box) && rectIsValid(box) &&
            (box.right > design->width + 1 || box.bottom > design->height + 1))
            std::abort();
    }
    designFree(design);
    return 0;
}
