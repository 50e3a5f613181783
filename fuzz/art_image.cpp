// Fuzz harness of the artwork flat image reader: any bytes read as a design image; a design read
// is written back (the sizes must agree), flattened, boxed, copied, picked, cut and freed.
#include "artwork/artedit.h"
#include "artwork/artgeom.h"
#include "artwork/artimage.h"
#include "artwork/artpick.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* at = data;
    int64_t remaining = static_cast<int64_t>(size);
    ArtDesign* design = artDesignReadImage(&at, &remaining);
    if (!design)
        return 0;
    const int64_t bytes = artDesignImageSize(design);
    if (bytes != static_cast<int64_t>(size) - remaining)
        abort();
    std::vector<uint8_t> image(static_cast<size_t>(bytes));
    uint8_t* write = image.data();
    if (artDesignWriteImage(&write, design) != 0 || write != image.data() + image.size())
        abort();
    if (design->flattenSteps > 64)
        design->flattenSteps = 64;
    artDesignFlatten(design);
    artDesignUpdateBox(design);
    ArtDesign* copy = artDesignCopy(design, 2);
    ArtPick pick{};
    pick.flags = ART_PICK_LINE;
    pick.tolerance = 1;
    artDesignPickMark(design, &pick, ART_MARK_TOGGLE);
    ArtDesign* cut = nullptr;
    artDesignCutMarked(design, &cut);
    artDesignPrune(&design);
    artDesignFree(cut);
    artDesignFree(copy);
    artDesignFree(design);
    return 0;
}
