// The steps of the design benchmark that need no window, each as the program takes it: the design
// data record a document saves with, saving the design file and opening it again into new lists,
// the realistic picture of the design's engine record, and the machine files written from that
// record and read back into a stitch stream. The benchmark times them; its test holds their
// results as checksums.
//
// Paths are plain file paths; the machine steps make their work files in the folder the TMP
// variable names, and remove them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBenchDoc;
class CDudList;
struct DesignData;
struct DesignRecord;

constexpr int kBenchPictureWidth = 1600;
constexpr int kBenchPictureHeight = 1200;
// Machine format keys of the formats written and read.
constexpr int kBenchKeyDst = 0;
constexpr int kBenchKeyPes = 14;

// A new design data record of the document: size, start and end point (mode 3), thread colours,
// the stitch summary and fixed times, so that every save writes the same bytes. Null when memory
// runs out. The caller frees it with dsgDestroy.
DesignData* benchDesignData(CBenchDoc* doc);

// Saves the design file with the document's lists. 1, or 0 on failure.
int benchSave(const char* path, DesignData* design, CBenchDoc* doc);
// Opens the design file into a new record and new lists, then frees them; the needle points of the
// opened stitch objects go to *points and their checksum to *checksum (each may be null). 1, or 0
// when the file does not open.
int benchOpen(const char* path, int* points, uint64_t* checksum);
// The same open, only the reading (the lists and record given out are the caller's, as
// dsgLoadDesignFile gives them); benchFreeOpened frees them.
int benchOpenOnly(const char* path, DesignData** record, CDudList** elements, CDudList** stitches);
void benchFreeOpened(DesignData** record, CDudList** elements, CDudList** stitches);

// The realistic picture of the record at kBenchPictureWidth x kBenchPictureHeight, the design
// fitted and centred: the pixels (rows of the canvas's row length) followed by the 768 palette
// bytes go to *out. colours: the 32 thread colours as RGB triples. 1, or 0 on failure.
int benchRealPicture(DesignRecord* record, const uint8_t* colours, std::vector<uint8_t>* out);
// The document's 32 thread colours as 96 bytes of red, green, blue.
std::vector<uint8_t> benchThreadRgb(CBenchDoc* doc);

// Writes the machine file of the key (the path's extension is replaced by the format's) with the
// code sets of `programFolder`. 0, or the writer's negative result.
int benchWriteMachine(DesignRecord* record, DesignData* design, const char* path, int key,
                      const char* programFolder);
// Reads the machine file (path without extension) of the key into a stitch stream, whose path
// (without ".tap") goes to *stream. 0, or the reader's negative result.
int benchReadMachine(const char* pathWithoutExtension, int key, std::string* stream);
// The records of the stream (path without ".tap"): their number to *records and their checksum
// to *checksum (each may be null); the stream is removed. 1, or 0 when it cannot be read.
int benchStreamChecksum(const std::string& stream, int* records, uint64_t* checksum);

// The checksum of a saved design file with its packed blocks (the texts, the element data) taken
// unpacked: their scrambling keys follow the clock, the rest of the file does not. 0 when the
// file cannot be read or a block does not unpack.
uint64_t benchSavedChecksum(const std::string& path);

// The bytes of a file (empty when it cannot be read).
std::vector<uint8_t> benchFileBytes(const std::string& path);
