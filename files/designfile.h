// The design file (".dud"): a 6082-byte header that holds the design data record's fields, then
// up to seven sections (the packed text block, the thumbnail, the background pixels, the
// auxiliary block, the parameter set, the packed element data and the design summary). The same
// format with the auto-save flag set in its header is the auto-save copy that crash recovery
// reopens; its name field holds the path of the design file it stands for.
//
// The file is read and written at two levels: at the byte level the element data travels as the
// record's element data block (dsgSetElementBlob), packed into the file as it is and unpacked
// from it as it is; the save, auto-save and load calls turn the document's element list and
// stitch-object list into that block and back (files/eblk.h).
//
// Files are reached by their program paths through the file layer (platform/pathfile.h). A file
// is written into a new file beside the target that replaces it only once every byte is written,
// so a failed write leaves the old file as it was. Readers trust no size, offset or count from
// the file: a section that does not lie inside the file, or a picture whose sides do not match
// its length, is skipped.
//
// State: the writers set the design data module's last error (dsgGetLastError). Records and lists
// given out are the caller's (dsgDestroy; the lists with their objects). One thread.
#pragma once

#include "files/designdata.h"

#include <cstddef>
#include <cstdint>

class CDudList;

enum {
    kDsgHeaderSize = 6082,
    kDsgElementVersion = 272, // version of the element data block that this program writes
    kDsgPathMax = 260,        // path buffers: 259 characters and the terminator
};

// Byte offsets of the header fields.
enum {
    kDsgAtMagic = 0,
    kDsgAtHeaderSize = 4,
    kDsgAtChecksum = 8,
    kDsgAtTag = 12,
    kDsgAtEdition = 22,
    kDsgAtWidth = 32,
    kDsgAtHeight = 36,
    kDsgAtMarginX = 40,
    kDsgAtMarginY = 44,
    kDsgAtStartX = 48,
    kDsgAtStartY = 52,
    kDsgAtEndX = 56,
    kDsgAtEndY = 60,
    kDsgAtName = 64,
    kDsgAtShortText6 = 320,
    kDsgAtShortText7 = 340,
    kDsgAtCreated = 360,
    kDsgAtModified = 376,
    kDsgAtThreadColors = 392,
    kDsgAtPalette = 5128,
    kDsgAtSectionTotal = 5896,
    kDsgAtThumbnail = 5900, // width, height, offset, length
    kDsgAtBack = 5916,      // width, height, offset, length
    kDsgAtPlacement = 5932, // the eight 16-bit placement values
    kDsgAtAux = 5948,       // offset, length (and so on for each block)
    kDsgAtParams = 5956,
    kDsgAtElements = 5964,
    kDsgAtSummary = 5972,
    kDsgAtStartEndMode = 5980,
    kDsgAtAutoSave = 5981,
    kDsgAtResolution = 5982,
    kDsgAtTextBlock = 5990,
    kDsgAtElementVersion = 5998,
};

// Why a design file was not read.
enum DsgReadFailure {
    kDsgReadOk = 0,
    kDsgReadUnreadable = 1, // the file cannot be opened or read (or no output address was given)
    kDsgReadEmpty = 2,      // the file holds no byte
    kDsgReadNotDesign = 3,  // no design file: another magic number, or too short to hold one
    kDsgReadShort = 4,      // a design file cut short: shorter than its header or its sections (a load
                            // keeps what is whole of a file cut after its header)
    kDsgReadVersion = 5,    // a version tag outside 07.00 to 07.20, or element data of a later writer
    kDsgReadHeader = 6,     // a header whose checksum, tag or values do not hold
    kDsgReadObjects = 7,    // element data that is no valid element data block or holds no object
    kDsgReadMemory = 8,     // not enough memory
};

// Checks the header of `count` bytes: magic, version tag (07.00 to 07.20, only its digits
// count), checksum (byte sum up to 07.10, CRC-32 after) over the header-size field's bytes, the
// element data version of 07.20 files, the design name, the sizes and the section total. Writes
// terminators into the three short strings of the buffer. A checksum mismatch leaves the
// checksum field as it was. 1 with the tag's numbers in *major and *minor (each may be null), 0
// when the header fails or is shorter than kDsgHeaderSize or than its own header-size field.
int dsgCheckHeader(uint8_t* header, size_t count, int* major, int* minor);

// Rewrites the path (a buffer of kDsgPathMax characters) in place as its folder + file name +
// ".dud" and gives the file name without folder and extension in `name` (kDsgTextSize
// characters). 0; -1 with the last error 1 (the path unchanged, the name empty) for a null
// argument or when either result would not fit.
int dsgMakeDesignPath(char* path, char* name);

// Writes the record as a design file (autoSave 0) or an auto-save copy (autoSave 1): the header
// name is stored at the name field when non-empty (the design file's path in an auto-save copy),
// else the design name formed from the path. The background image is written when
// includeBackground or autoSave is set. The record's element data, when it holds one, is packed
// into the file. Clears the last error; on success the record's design name becomes the written
// file's name (without folder and extension) and the result is 1. Failures give 0 and the last
// error: 1 invalid record, empty path, a path or header name that does not fit; 2 no memory
// (also when the element data cannot be packed); 5 not enough free space; 4 the file cannot be
// written (the old file stays).
int dsgWriteDesignFile(const char* path, DesignData* record, const char* headerName, int includeBackground,
                       int autoSave);

// Reads a design file into a new record with every section, the element data kept in the record
// as an unpacked element data block (empty when the file has none or its packed block fails its
// check). 1 with the record in *record and the tag's numbers in *major and *minor (each may be
// null); 0 with *record null for a missing, short or damaged file. The last error is not set.
int dsgReadDesignFile(const char* path, DesignData** record, int* major, int* minor);
// The same read of a file held in memory (the buffer is left as it was).
int dsgReadDesignBytes(const uint8_t* bytes, size_t size, DesignData** record, int* major, int* minor);

// Reads the header fields, the texts, the thumbnail and the summary into a new record, without
// the background image, the auxiliary block, the parameter set and the element data; sizes and
// points as stored. 1, or 0 with *record null.
int dsgReadDesignHeader(const char* path, DesignData** record);

// 1 when the file is an auto-save copy (larger than a header, its header passes the check and
// its auto-save flag is set); then the path of the design file it stands for is copied into
// `designPath` (kDsgTextSize characters) when given. Else 0.
int dsgIsAutoSaveFile(const char* path, char* designPath);

// Writes the auto-save copy at `autoSavePath` as an ordinary design file at `targetPath`: the
// target's file name as the design name, the edition field in its design-file form, the
// auto-save flag cleared, the checksum renewed. The target's folder is made when missing; an
// existing target is replaced only once the new file is whole. 1, or 0 on any failure.
int dsgRestoreAutoSaveFile(const char* autoSavePath, const char* targetPath);

// Saves the design with its objects: the element list and the stitch-object list (either may be
// null) become the record's element data, then the file is written as dsgWriteDesignFile writes a
// design file. With both lists null the file holds no element data. The element data stays in the
// record until the next save or load replaces it. 1, or 0 with the last error: the writer's, 7
// when the lists cannot be stored (both empty, or an object without a stored form), 2 when memory
// runs out while storing them, 1 for an invalid record.
int dsgSaveDesignFile(const char* path, DesignData* record, CDudList* elements, CDudList* stitches,
                      int includeBackground);

// Writes the auto-save copy of the design at `designPath` (stored in the copy as that path with
// the design extension, at most 255 characters) with its objects, background included, into
// `autoSavePath`. The old copy is replaced only once the new one is whole. The record holds no
// element data afterwards. 1, or 0 with the last error as dsgSaveDesignFile gives it (1 also for
// an empty design path or one that does not fit the copy).
int dsgSaveAutoSaveFile(const char* autoSavePath, const char* designPath, DesignData* record,
                        CDudList* elements, CDudList* stitches);

// Reads a design file with its objects: a new record (without element data) and new element and
// stitch-object lists, each null when the file holds none. A file whose element data fails its
// packed-block check opens without objects; element data that is packed soundly but is no valid
// element data block, or from which no object can be read, fails the read rather than opening
// an empty design that a save would write over the file. Object data of files older than 07.10
// goes through the old-object decoder (files/oldobjects.h); when it gives nothing the design opens
// without objects. 1, or 0 with every given output null for a missing, short or damaged file or a
// missing output address. A file that ends before the sections its header places (cut short after
// its header) loads what is whole: the sections before the cut, the objects only when their element
// data is whole; the result is 1 and *failure kDsgReadShort. The last error is not set; *failure
// (when given) says why a read failed, kDsgReadOk after a whole read.
int dsgLoadDesignFile(const char* path, DesignData** record, CDudList** elements, CDudList** stitches,
                      DsgReadFailure* failure);
// The same read of a file held in memory (the buffer is left as it was).
int dsgLoadDesignBytes(const uint8_t* bytes, size_t size, DesignData** record, CDudList** elements,
                       CDudList** stitches, DsgReadFailure* failure);
