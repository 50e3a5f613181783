// Barudan FDR machine disks: list, read, write and format designs on the maker's own layout
// (machine format key 2), through the disk I/O layer (machine/mdisk.h) with preset 2 and tracks
// interleaved by step 5.
//
// The disk is 320 clusters of 2048 bytes, each one half of a logical track of 4096 bytes:
// cluster c lies in half-track 160 + c for clusters 0-3, c - 4 for clusters 4-163 and c for
// clusters 164-319, half-track t being the first (t even) or second (t odd) half of the track of
// cylinder t / 4, head (t / 2) mod 2. Clusters 0 and 1 are the directory track (cylinder 40, head
// 0): 128 entries of 32 bytes. A design has one entry per extent of up to 8 clusters, the entries
// of a design following each other in extent order; the first free entry (extent byte 0xFF) ends
// the directory. A design's clusters follow the last cluster of the entry before it; its first
// cluster starts with a 256-byte header.
//
// Designs are named by bytes 1-8 of their first entry, spaces removed; two designs of one name are
// told apart by their position among the first entries (the job's cndFlag when reading).
//
// Results: 0 or more success, negative failure; every disk error shows mdiskErrorBox once.
#pragma once

#include "machine/mformat.h"

constexpr int kFdrClusters = 320;
constexpr int kFdrClusterBytes = 2048;
constexpr int kFdrEntries = 128;
constexpr int kFdrClustersPerExtent = 8;
constexpr int kFdrHeaderBytes = 256;
constexpr int kFdrDirCylinder = 40;
constexpr int kFdrEntryBytes = 32;

// The names of the designs (first-extent entries up to the directory's end) in directory order,
// one per buffer (at least 9 bytes each), at most `limit`. The number of names (0 when the
// directory cannot be read), or -1 when the drive cannot be prepared (error box; the buffers are
// left as they were).
int fdrDiskList(char** names, int limit);

// Reads the design named by the file name of the job's stream path at the position in the job's
// cndFlag and converts it to a stream at a new unique path in the temporary folder, which becomes
// the job's stream path. 0 or the conversion's result (kMcodecReadCut for a cut file); -1 not
// found (also a first extent holding less than its header, or clusters outside the disk) or a
// disk error; -2 a work file failure or a read error in the data; -3 drive not ready or stopped.
int fdrDiskRead(MachineJob* job);

// Writes the job's stream as the design named by the job's machine path (upper-cased in the job),
// appended after the last design. Capacities are checked first (clusters, directory entries); a
// full disk asks "Insert another diskette !" ("DISK FULL") and writes to the next diskette on OK.
// Data clusters are written before the directory, whose entries for all extents go in one track
// write, so a failed or stopped write leaves the listing as it was. A directory whose last design
// ends outside clusters 1-319 is damaged: error box, nothing written. 0; -1 every failure and a
// full-disk cancel; -3 stopped.
int fdrDiskWrite(MachineJob* job);

// Asks for a DD diskette, formats all 80 cylinders on both heads and writes an empty directory.
// 0; -1 failure or declined; -2 stopped (the diskette is left unformatted).
int fdrDiskFormat();
