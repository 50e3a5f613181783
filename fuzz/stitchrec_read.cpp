// Stitch-object records as the element data block hands them over: arbitrary bytes read as one
// record into a stitch object under the newest block version and the older ones whose rules
// differ, the object written back as a record and read again, and everything freed.
#include "elements/elementclasses.h"
#include "files/eblkbytes.h"
#include "lettering/letteringclasses.h"
#include "stitches/stitch.h"
#include "stitches/stitchclasses.h"
#include "stitches/stitchrec.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered =
        (elementsRegisterClasses(), stitchesRegisterClasses(), letteringRegisterClasses(), true);
    (void)registered;
    for (int version : {272, 261, 258, 256}) {
        eblkSetReadContext(int16_t(version), 1);
        std::vector<uint8_t> bytes(data, data + size);
        CStitch* s = stiRecRead(bytes.data(), bytes.size());
        if (!s)
            continue;
        uint8_t* again = stiRecWrite(s, nullptr);
        if (again) {
            delete stiRecRead(again, eblkGet32(again + 2));
            std::free(again);
        }
        delete s;
    }
    eblkResetReadContext();
    return 0;
}
