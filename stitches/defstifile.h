// The default stitch parameters in their stored form: packing a CDefStiPara into the 2,356-byte
// settings record and reading it back from a record of either layout (a settings file's content
// or a design's parameter block), and whole settings files.
//
// The byte checks of records happen in stitches/records/defstirecord.h; this module maps the
// checked fields to the set. Records are malloc'd (free with free()), sets are new'd (delete).
// An unpacked set is not validated: a caller that takes it as the application's set calls
// Validate (LoadFromFile does).
#pragma once

#include "stitches/defstipara.h"
#include "stitches/records/defstirecord.h"

// A new record of the set with its header and CRC, and 2,356 in *size (0 first, and on
// failure). Null when the set is null or no CDefStiPara, or memory runs out.
DefStiRecord* defStiPackRecord(const CDefStiPara* set, long* size);

// A new set from a record of `size` bytes in the current or the older layout, or null when a
// check fails. Fields that older versions do not store keep their factory values; the buffer
// is not changed.
CDefStiPara* defStiUnpack(const void* buffer, long size);

// Fills the set from an older-layout body: the stored doubles and integers unchanged, fixed
// values for what that layout does not carry, factory values for the rest.
void defStiFromOldRecord(const DefStiOldBody* body, CDefStiPara* set);

// Writes the set as a settings file: a new file beside the target replaces it only when the
// whole record was written, so a failed write leaves the old file as it was. 0 when written,
// -1 otherwise (empty path, no memory, create, write or close failed).
int defStiSaveFile(const CDefStiPara* set, const char* path);

// A new set read from a settings file, or null. A file in the older layout is rewritten in the
// current layout at once (a failed rewrite leaves it as it was and still answers the set).
CDefStiPara* defStiLoadFile(const char* path);
