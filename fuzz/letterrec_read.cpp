// Lettering in element records: arbitrary bytes read as a lettering body (a row or a paragraph
// with its rows, characters, glyphs and strokes) and as each nested record on its own, under the
// newest block version and the older ones whose rules differ; a lettering read is written back as
// a body and read again, and everything is freed.
#include "elements/elementclasses.h"
#include "files/eblkbytes.h"
#include "lettering/characters.h"
#include "lettering/letteringclasses.h"
#include "lettering/letterrec.h"
#include "lettering/rows.h"
#include "stitches/stitchclasses.h"
#include "stitches/strike.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = (elementsRegisterClasses(), stitchesRegisterClasses(),
                              letteringRegisterClasses(), eblkUseLetteringRecords(), true);
    (void)registered;
    for (int version : {272, 263, 262, 261}) {
        eblkSetReadContext(int16_t(version), 1);
        // Readers write normalised fields back: each one reads its own copy.
        std::vector<uint8_t> bytes(data, data + size);
        CEleCharGrp* lettering = eblkReadLetteringBody(bytes.data(), bytes.size(), 0x0040);
        if (lettering) {
            uint8_t* again = eblkMakeLetteringBody(lettering);
            if (again) {
                delete eblkReadLetteringBody(again, eblkGet32(again + 2), 0);
                std::free(again);
            }
            delete lettering;
        }
        bytes.assign(data, data + size);
        delete eblkReadRowRecord(bytes.data(), bytes.size());
        bytes.assign(data, data + size);
        delete eblkReadCharRecord(bytes.data(), bytes.size());
        bytes.assign(data, data + size);
        delete eblkReadGlyphRecord(bytes.data(), bytes.size());
        bytes.assign(data, data + size);
        delete eblkReadStrikeRecord(bytes.data(), bytes.size());
    }
    eblkResetReadContext();
    return 0;
}
