// DOS machine disks: the FAT12 volumes the formats lay down (checked byte by byte and, where
// installed, by fsck.fat and mdir), the name rule and the drive choice, Tajima's numbering, the
// Plinz question before a pair is replaced, and designs read back through the readers.
//
// The floppy drives are faked through the disk layer's drive calls; the floppy's root "A:\" is
// the folder A of the test folder, mapped by a path mapper.
#include "machine/mbytes.h"
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskdos.h"
#include "machine/mdiskfat.h"
#include "machine/mfunc.h"
#include "machine/mpath.h"
#include "machine_format_fixture.h"
#include "machine_test_util.h"
#include "platform/flomx.h"
#include "platform/pathfile.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Box {
    std::string text;
    std::string caption;
    unsigned type;
};

std::vector<Box> gBoxes;
std::vector<int> gAnswers; // the buttons the next boxes get; OK once it runs out
int gDriveKind[2];         // A:, B:
int gMedia[2];
std::string gRoot;
int gSteps;
int gStopAt;
std::vector<std::string> gTitles;

int answerBox(const char* text, const char* caption, unsigned type)
{
    gBoxes.push_back({text, caption, type});
    if (gAnswers.empty())
        return MDISK_IDOK;
    int answer = gAnswers.front();
    gAnswers.erase(gAnswers.begin());
    return answer;
}

int driveKind(int driveNumber)
{
    return driveNumber == 1 || driveNumber == 2 ? gDriveKind[driveNumber - 1] : 0;
}

int mediaPresent(int driveIndex)
{
    return driveIndex == 0 || driveIndex == 1 ? gMedia[driveIndex] : 0;
}

// The diskette image each drive is linked to (empty: a folder).
std::string gDriveImage[2];

int driveImage(int driveIndex, char* path, size_t size)
{
    if ((driveIndex != 0 && driveIndex != 1) || gDriveImage[driveIndex].empty())
        return 0;
    snprintf(path, size, "%s", gDriveImage[driveIndex].c_str());
    return 1;
}

const MdiskDriveOps kDrives = {driveKind, mediaPresent, driveImage};

// "A:\x" and "B:\x" lie in the folders A and B of the test folder.
char* mapFloppy(const char* path)
{
    if ((path[0] == 'A' || path[0] == 'B') && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
        std::string host = gRoot + "/" + path[0] + "/" + (path + 3);
        for (char& c : host)
            c = c == '\\' ? '/' : c;
        return strdup(host.c_str());
    }
    return pathfileNativePath(path);
}

int onBegin(int steps, const char* title)
{
    gTitles.push_back(title);
    return steps;
}

int onStep(int done)
{
    gSteps = done;
    return gStopAt && done >= gStopAt;
}

void onEnd() {}

// A small design: stitches, a jump, a trim and a colour change.
const Stream kDesign = {{1, 10, 20}, {1, -5, 7}, {2, 100, -60}, {1, 3, 3},
                        {3, 0, 0},   {5, 0, 0},  {1, -40, 12},  {1, 8, -8}};
const Stream kOther = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}};

std::string tool(const char* name)
{
    for (std::string folder : {"", "/usr/sbin/", "/sbin/"}) {
        std::string command = "command -v " + folder + name + " >/dev/null 2>&1";
        if (system(command.c_str()) == 0)
            return folder + name;
    }
    return "";
}

std::string run(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        *status = -1;
        return output;
    }
    char line[256];
    while (fgets(line, sizeof line, pipe))
        output += line;
    *status = pclose(pipe);
    return output;
}

} // namespace

class DosDisk : public MachineFormats
{
protected:
    std::string image;
    std::string savedChoice;
    bool hadChoice = false;

    void SetUp() override
    {
        MachineFormats::SetUp();
        image = path("floppy.img");
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        if (const char* choice = getenv("DISKETTE3")) {
            hadChoice = true;
            savedChoice = choice;
        }
        unsetenv("DISKETTE3");
        gRoot = dir;
        mkdir(path("A").c_str(), 0700);
        mkdir(path("B").c_str(), 0700);
        gBoxes.clear();
        gAnswers.clear();
        gDriveKind[0] = 350;
        gDriveKind[1] = 0;
        gMedia[0] = 1;
        gMedia[1] = 0;
        gDriveImage[0].clear();
        gDriveImage[1].clear();
        gSteps = 0;
        gStopAt = 0;
        gTitles.clear();
        mdiskSetBoxHook(answerBox);
        mdiskSetDriveOps(&kDrives);
        mdiskSetCallbacks(onBegin, onStep, onEnd);
        pathfileSetMapper(mapFloppy);
        writeStream(kDesign);
    }

    void TearDown() override
    {
        pathfileSetMapper(nullptr);
        mdiskSetCallbacks(nullptr, nullptr, nullptr);
        mdiskSetDriveOps(nullptr);
        mdiskSetBoxHook(nullptr);
        unsetenv("FLOMX_IMAGE");
        if (hadChoice)
            setenv("DISKETTE3", savedChoice.c_str(), 1);
        MachineFormats::TearDown();
    }

    void writeStream(const Stream& records) { writeBytes(path("d.tap"), streamBytes(records)); }

    MachineJob job(const std::string& machinePath, int cndFlag = 0)
    {
        MachineJob j = newJob(path("d"));
        snprintf(j.machinePath, sizeof j.machinePath, "%s", machinePath.c_str());
        j.cndFlag = cndFlag;
        return j;
    }

    // The machine file (and Plinz description) the codec makes of the stream "d" (the name goes
    // into the files), converted in the folder "ref".
    Bytes reference(int type, const Stream& records, Bytes* description = nullptr)
    {
        mkdir(path("ref").c_str(), 0700);
        writeBytes(path("ref/d.tap"), streamBytes(records));
        MachineJob j = newJob(path("ref/d"));
        EXPECT_EQ(mcodecWriteFile(type, &j), 0);
        if (description)
            *description = readBytes(path("ref/d.mon"));
        Bytes file = readBytes(path(std::string("ref/d") + extensionOf(type)));
        EXPECT_GT(std::filesystem::remove_all(path("ref")), 0u);
        return file;
    }

    // The stream the codec reads from a machine file (and description).
    Stream referenceRead(int type, const Bytes& file, const Bytes* description = nullptr)
    {
        mkdir(path("ref").c_str(), 0700);
        writeBytes(path(std::string("ref/r") + extensionOf(type)), file);
        if (description)
            writeBytes(path("ref/r.mon"), *description);
        MachineJob j = newJob(path("ref/r"));
        EXPECT_GE(mcodecReadFile(type, &j), 0);
        Stream s = rawStream(path("ref/r.tap"));
        EXPECT_GT(std::filesystem::remove_all(path("ref")), 0u);
        return s;
    }

    // Takes the stream a reader left at `base` + ".tap", which must lie in the temporary folder.
    Stream takeStream(const std::string& base)
    {
        EXPECT_EQ(base.compare(0, dir.size(), dir), 0) << base;
        Stream s = rawStream(base + ".tap");
        EXPECT_FALSE(s.empty());
        remove((base + ".tap").c_str());
        return s;
    }

    // What the test folder holds besides the floppies, the image and the stream.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> left;
        for (const std::string& name : entries())
            if (name != "A" && name != "B" && name != "floppy.img" && name != "d.tap")
                left.push_back(name);
        return left;
    }

    std::vector<std::string> floppy(char drive)
    {
        std::vector<std::string> names;
        std::string saved = dir;
        dir = path(std::string(1, drive));
        names = entries();
        dir = saved;
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---- Formatting ----

TEST_F(DosDisk, FormatsLayDownFat12Volumes)
{
    // Formatting acts on the diskette image drive A: is linked to.
    gDriveImage[0] = image;
    struct Case {
        const char* what;
        int (*format)();
        long long size;
        int sectorsPerCluster, rootEntries, totalSectors, media, sectorsPerFat, sectorsPerTrack;
        uint32_t serial;
        const char* question;
        const char* title;
        bool label;
    } cases[] = {
        {"Plinz", plinzDiskFormat, 737280, 2, 112, 1440, 0xF9, 3, 9, 0x243613CD, "Please insert DD diskette",
         "Formatting PLINZ Disk...", true},
        {"Tajima", tajimaDiskFormat, 737280, 2, 112, 1440, 0xF9, 3, 9, 0x243613CD,
         "Please insert DD diskette", "Formatting TAJIMA Disk...", false},
        {"Melco DOS", melcoDosFormat, 1474560, 1, 224, 2880, 0xF0, 9, 18, 0x38581A07,
         "Please insert HD diskette", "Formatting MELCO (DOS) Disk...", false},
    };
    const std::string fsck = tool("fsck.fat"), mdir = tool("mdir");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A used diskette of the same size: formatting must clear it.
        writeBytes(image, Bytes((size_t)c.size, 0x5A));
        gBoxes.clear();
        gTitles.clear();
        ASSERT_EQ(c.format(), 0);
        ASSERT_EQ(gBoxes.size(), 1u);
        EXPECT_EQ(gBoxes[0].text, c.question);
        ASSERT_EQ(gTitles.size(), 1u);
        EXPECT_EQ(gTitles[0], c.title);
        EXPECT_EQ(gSteps, 80);

        const Bytes disk = readBytes(image);
        ASSERT_EQ((long long)disk.size(), c.size);
        const uint8_t* b = disk.data();
        EXPECT_EQ(hex(Bytes(b, b + 3)), "EB 3C 90 ");
        EXPECT_EQ(std::string((const char*)b + 3, 8), "MSDOS5.0");
        EXPECT_EQ(mbytesGet16(b + 11), 512);
        EXPECT_EQ(b[13], c.sectorsPerCluster);
        EXPECT_EQ(mbytesGet16(b + 14), 1);
        EXPECT_EQ(b[16], 2);
        EXPECT_EQ(mbytesGet16(b + 17), c.rootEntries);
        EXPECT_EQ(mbytesGet16(b + 19), c.totalSectors);
        EXPECT_EQ(b[21], c.media);
        EXPECT_EQ(mbytesGet16(b + 22), c.sectorsPerFat);
        EXPECT_EQ(mbytesGet16(b + 24), c.sectorsPerTrack);
        EXPECT_EQ(mbytesGet16(b + 26), 2);
        EXPECT_EQ(mbytesGet32(b + 28), 0u);
        EXPECT_EQ(mbytesGet32(b + 32), 0u);
        EXPECT_EQ(b[36], 0);
        EXPECT_EQ(b[38], 0x29);
        EXPECT_EQ(mbytesGet32(b + 39), c.serial);
        EXPECT_EQ(std::string((const char*)b + 43, 11), c.label ? "PLINZ      " : "NO NAME    ");
        EXPECT_EQ(std::string((const char*)b + 54, 8), "FAT12   ");
        const std::string code((const char*)b + 62, 448);
        EXPECT_NE(code.find("Non-System disk or disk error"), std::string::npos);
        EXPECT_EQ(b[510], 0x55);
        EXPECT_EQ(b[511], 0xAA);

        // Both FATs and the root directory: the media byte and FF FF, zeros, the label.
        const size_t fat1 = 512, fat2 = fat1 + 512 * (size_t)c.sectorsPerFat;
        const size_t root = fat2 + 512 * (size_t)c.sectorsPerFat, data = root + 32 * (size_t)c.rootEntries;
        for (size_t fat : {fat1, fat2}) {
            EXPECT_EQ(hex(Bytes(b + fat, b + fat + 4)), hex({(uint8_t)c.media, 0xFF, 0xFF, 0}));
            EXPECT_EQ(Bytes(b + fat + 3, b + fat + 512 * c.sectorsPerFat),
                      Bytes(512 * c.sectorsPerFat - 3, 0));
        }
        Bytes rootWanted(32 * (size_t)c.rootEntries, 0);
        if (c.label) {
            const Bytes entry = {'P', 'L', 'I', 'N', 'Z', ' ', ' ',  ' ',  ' ',  ' ',  ' ', 0x08, 0, 0, 0, 0,
                                 0,   0,   0,   0,   0,   0,   0x5C, 0x7E, 0x45, 0x11, 0,   0,    0, 0, 0, 0};
            std::copy(entry.begin(), entry.end(), rootWanted.begin());
        }
        EXPECT_EQ(hex(Bytes(b + root, b + root + 64)),
                  hex(Bytes(rootWanted.begin(), rootWanted.begin() + 64)));
        EXPECT_EQ(Bytes(b + root, b + data), rootWanted);
        EXPECT_EQ(Bytes(b + data, b + disk.size()), Bytes(disk.size() - data, 0xF6));

        if (!fsck.empty()) {
            int status;
            std::string out = run(fsck + " -n '" + image + "'", &status);
            EXPECT_EQ(status, 0) << out;
        }
        if (!mdir.empty()) {
            int status;
            std::string out = run("MTOOLS_SKIP_CHECK=1 " + mdir + " -i '" + image + "' ::", &status);
            EXPECT_EQ(status, 0) << out;
            EXPECT_EQ(out.find("PLINZ") != std::string::npos, c.label) << out;
        }
    }
}

TEST_F(DosDisk, FormatDeclinedStoppedOrFailing)
{
    gDriveImage[0] = image;
    const Bytes used(737280, 0x5A);
    // Declined: nothing touched.
    writeBytes(image, used);
    gAnswers = {MDISK_IDCANCEL};
    EXPECT_EQ(tajimaDiskFormat(), -1);
    EXPECT_EQ(readBytes(image), used);
    EXPECT_TRUE(gTitles.empty());

    // Stopped at the fifth cylinder: the abort box with the format's caption, -2, an
    // unformatted disk.
    gBoxes.clear();
    gStopAt = 5;
    EXPECT_EQ(plinzDiskFormat(), -2);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1].text, "ABORT !");
    EXPECT_EQ(gBoxes[1].caption, "PLINZ DISK FORMAT");
    EXPECT_EQ(gSteps, 5);
    EXPECT_NE(readBytes(image).size(), used.size());

    // No diskette to be had (the image is a folder): the error box, -1.
    gStopAt = 0;
    gBoxes.clear();
    remove(image.c_str());
    mkdir(image.c_str(), 0700);
    EXPECT_EQ(melcoDosFormat(), -1);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1].text, "The diskette cannot be read or written");
    EXPECT_EQ(gBoxes[1].caption, "DISK ERROR");
    rmdir(image.c_str());
}

// ---- Drive A: linked to a diskette image ----

TEST_F(DosDisk, DesignsGoOntoTheImageTheFormatMade)
{
    // Drive A: is the image: the format and the writes act on it, and the DOS tools find the
    // files on a clean volume.
    gDriveImage[0] = image;
    const struct {
        const char* what;
        int (*format)();
        int (*write)(MachineJob*);
        int cndFlag;
        const char* name;
        std::vector<std::string> files; // after writing twice, as mdir shows them
    } cases[] = {
        {"Tajima", tajimaDiskFormat, tajimaDiskWrite, 0, "rose", {"G001     DST", "G002     DST"}},
        {"Melco EXP", melcoDosFormat, melcoDosWrite, 0, "rose", {"ROSE     EXP"}},
        {"Melco CND", melcoDosFormat, melcoDosWrite, 1, "tulip", {"TULIP    CND"}},
        {"Plinz", plinzDiskFormat, plinzDiskWrite, 0, "rose", {"ROSE     TAP", "ROSE     MON"}},
    };
    const std::string fsck = tool("fsck.fat"), mdir = tool("mdir");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(image, {}); // a blank diskette
        gBoxes.clear();
        ASSERT_EQ(c.format(), 0);
        for (int i = 0; i < 2; i++) {
            MachineJob j = job(c.name, c.cndFlag);
            EXPECT_EQ(c.write(&j), 0);
        }
        for (const Box& b : gBoxes)
            EXPECT_EQ(b.caption.find("DISK ERROR"), std::string::npos) << b.text;
        EXPECT_TRUE(floppy('A').empty());
        if (!fsck.empty()) {
            int status;
            std::string out = run(fsck + " -n '" + image + "'", &status);
            EXPECT_EQ(status, 0) << out;
        }
        if (!mdir.empty()) {
            int status;
            std::string out = run("MTOOLS_SKIP_CHECK=1 " + mdir + " -i '" + image + "' ::", &status);
            EXPECT_EQ(status, 0) << out;
            for (const std::string& f : c.files)
                EXPECT_NE(out.find(f), std::string::npos) << f << "\n" << out;
        }
    }
}

TEST_F(DosDisk, FailuresSayWhatFailed)
{
    const struct {
        const char* what;
        int kindA;
        bool linkImage;   // A: linked to the image
        int imageState;   // 0 none, 1 formatted, 2 formatted and read-only, 3 formatted and full
        bool format;      // format (else write a Tajima design)
        const char* text; // the box's text
    } cases[] = {
        {"no drive", 0, false, 0, false,
         "No floppy drive: drive A: is not linked to a diskette image or a folder"},
        {"a fixed drive", 1, false, 0, false, "Drive A: is not a floppy drive: set its type to Floppy disk"},
        {"a folder is not formatted", 350, false, 0, true,
         "Drive A: is a folder: only a diskette image can be formatted"},
        {"an unformatted image", 0, true, 0, false, "The diskette is not formatted for this machine"},
        {"a read-only image", 0, true, 2, false, "The diskette is write-protected"},
        {"a read-only image is not formatted", 0, true, 2, true, "The diskette is write-protected"},
        {"a full image", 0, true, 3, false, "DISK FULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.imageState == 2 && geteuid() == 0)
            continue; // the superuser writes to a read-only file all the same
        chmod(image.c_str(), 0600);
        writeBytes(image, {});
        gDriveKind[0] = c.kindA;
        gMedia[0] = 0;
        gDriveImage[0] = c.linkImage || c.imageState ? image : "";
        if (c.imageState) {
            ASSERT_EQ(tajimaDiskFormat(), 0);
            if (c.imageState == 3) {
                // Every cluster taken: one file as large as the disk's data area.
                writeBytes(path("big"), Bytes(713 * 1024, 1));
                EXPECT_EQ(mdiskFatWrite(0, "BIG.BIN", path("big").c_str(), "big"), MDISKFAT_OK);
                remove(path("big").c_str());
            }
            if (c.imageState == 2)
                chmod(image.c_str(), 0400);
        }
        gDriveImage[0] = c.linkImage ? image : "";
        if (c.linkImage && !c.imageState)
            writeBytes(image, Bytes(737280, 0));
        gBoxes.clear();
        gAnswers.clear();
        const Bytes before = readBytes(image);
        MachineJob j = job("rose");
        EXPECT_EQ(c.format ? tajimaDiskFormat() : tajimaDiskWrite(&j), -1);
        ASSERT_FALSE(gBoxes.empty());
        EXPECT_EQ(gBoxes.back().text, c.text);
        EXPECT_EQ(gBoxes.back().caption, "DISK ERROR");
        EXPECT_EQ(readBytes(image), before);
    }
    chmod(image.c_str(), 0600);
}

// ---- Names and drives ----

TEST_F(DosDisk, NamesGoToTheChosenFloppyOrTheirPath)
{
    mkdir(path("out").c_str(), 0700);
    const std::string zPath = "Z:" + path("out") + "\\x";
    struct Case {
        const char* what;
        const char* choice; // DISKETTE3, null: unset
        int kindA, kindB, mediaA, mediaB;
        std::string name;
        std::string file; // in the test folder; empty: the write fails with the error box
    } cases[] = {
        {"plain name on A:", nullptr, 350, 0, 1, 0, "rose", "A/rose.exp"},
        {"B: when A: is no 3.5-inch drive", nullptr, 525, 350, 0, 1, "rose", "B/rose.exp"},
        {"no 3.5-inch drive", nullptr, 1, 2, 1, 1, "rose", ""},
        {"DISKETTE3=B", "B", 350, 350, 1, 1, "rose", "B/rose.exp"},
        {"DISKETTE3=B without a diskette in B:", "B", 350, 350, 1, 0, "rose", ""},
        {"DISKETTE3 other than B is A:", "x", 0, 0, 1, 0, "rose", "A/rose.exp"},
        {"folders of a plain name are dropped", nullptr, 350, 0, 1, 0, "sub\\..\\tulip", "A/tulip.exp"},
        {"a path with a drive is kept", "B", 0, 0, 0, 0, zPath, "out/x.exp"},
    };
    const Bytes exp = reference(MCODEC_EXP, kDesign);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.choice)
            setenv("DISKETTE3", c.choice, 1);
        else
            unsetenv("DISKETTE3");
        gDriveKind[0] = c.kindA;
        gDriveKind[1] = c.kindB;
        gMedia[0] = c.mediaA;
        gMedia[1] = c.mediaB;
        gBoxes.clear();
        MachineJob j = job(c.name);
        if (c.file.empty()) {
            EXPECT_EQ(melcoDosWrite(&j), -1);
            ASSERT_EQ(gBoxes.size(), 1u);
            EXPECT_EQ(gBoxes[0].caption, "DISK ERROR");
            EXPECT_TRUE(floppy('A').empty());
            EXPECT_TRUE(floppy('B').empty());
        } else {
            EXPECT_EQ(melcoDosWrite(&j), 0);
            EXPECT_TRUE(gBoxes.empty());
            EXPECT_EQ(readBytes(path(c.file)), exp);
            remove(path(c.file).c_str());
        }
        EXPECT_EQ(leftovers(), std::vector<std::string>{"out"});
    }
}

TEST_F(DosDisk, TajimaNumbersItsDesigns)
{
    const Bytes dst = reference(MCODEC_DST, kDesign);
    MachineJob j = job("rose");
    ASSERT_EQ(tajimaDiskWrite(&j), 0);
    ASSERT_EQ(tajimaDiskWrite(&j), 0);
    EXPECT_EQ(floppy('A'), (std::vector<std::string>{"G001.dst", "G002.dst"}));
    EXPECT_EQ(readBytes(path("A/G002.dst")), dst);

    // A freed number is taken again.
    remove(path("A/G001.dst").c_str());
    ASSERT_EQ(tajimaDiskWrite(&j), 0);
    EXPECT_EQ(floppy('A'), (std::vector<std::string>{"G001.dst", "G002.dst"}));

    // A path keeps its name: C:\out\x gives C:\out\x.dst.
    mkdir(path("out").c_str(), 0700);
    MachineJob named = job("Z:" + path("out") + "\\x");
    ASSERT_EQ(tajimaDiskWrite(&named), 0);
    EXPECT_EQ(readBytes(path("out/x.dst")), dst);

    // Every number taken: the error box, nothing written.
    for (int n = 1; n <= 998; n++) {
        char name[32];
        snprintf(name, sizeof name, "A/G%03d.dst", n);
        writeBytes(path(name), {});
    }
    gBoxes.clear();
    EXPECT_EQ(tajimaDiskWrite(&j), -1);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "DISK FULL");
    EXPECT_EQ(floppy('A').size(), 998u);
    EXPECT_EQ(leftovers(), std::vector<std::string>{"out"});
}

// ---- Plinz pairs ----

TEST_F(DosDisk, PlinzAsksBeforeReplacingItsPair)
{
    Bytes mon, otherMon;
    const Bytes plz = reference(MCODEC_PLINZ, kDesign, &mon);
    const Bytes otherPlz = reference(MCODEC_PLINZ, kOther, &otherMon);
    ASSERT_NE(plz, otherPlz);

    MachineJob j = job("rose");
    ASSERT_EQ(plinzDiskWrite(&j), 0);
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_EQ(floppy('A'), (std::vector<std::string>{"rose.mon", "rose.tap"}));
    EXPECT_EQ(readBytes(path("A/rose.tap")), plz);
    EXPECT_EQ(readBytes(path("A/rose.mon")), mon);

    // Asked, declined: the pair stays.
    writeStream(kOther);
    gAnswers = {MDISK_IDCANCEL};
    EXPECT_EQ(plinzDiskWrite(&j), -1);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "File already exists !");
    EXPECT_EQ(gBoxes[0].caption, "Write File");
    EXPECT_EQ(gBoxes[0].type & 0xF, (unsigned)MDISK_BOX_OKCANCEL);
    EXPECT_EQ(readBytes(path("A/rose.tap")), plz);
    EXPECT_EQ(readBytes(path("A/rose.mon")), mon);

    // Accepted: both replaced.
    gBoxes.clear();
    EXPECT_EQ(plinzDiskWrite(&j), 0);
    EXPECT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(readBytes(path("A/rose.tap")), otherPlz);
    EXPECT_EQ(readBytes(path("A/rose.mon")), otherMon);

    // A record file that cannot be replaced (a folder in its place): the description stays the
    // old one, so the pair still belongs together, and nothing is left beside it.
    remove(path("A/rose.tap").c_str());
    mkdir(path("A/rose.tap").c_str(), 0700);
    writeStream(kDesign);
    gBoxes.clear();
    EXPECT_EQ(plinzDiskWrite(&j), -1);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1].caption, "DISK ERROR");
    EXPECT_EQ(readBytes(path("A/rose.mon")), otherMon);
    EXPECT_EQ(floppy('A'), (std::vector<std::string>{"rose.mon", "rose.tap"}));
    EXPECT_TRUE(leftovers().empty());

    // Without a diskette: the error box before any question.
    rmdir(path("A/rose.tap").c_str());
    setenv("DISKETTE3", "B", 1);
    gBoxes.clear();
    EXPECT_EQ(plinzDiskWrite(&j), -1);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].caption, "DISK ERROR");
    EXPECT_TRUE(leftovers().empty());
}

// ---- Reading back ----

TEST_F(DosDisk, ReadersReadBackWhatTheWritersWrote)
{
    // Designs read in their own work folders: the current folder stays empty.
    mkdir(path("cwd").c_str(), 0700);
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(path("cwd").c_str()), 0);

    Bytes mon;
    const Bytes plz = reference(MCODEC_PLINZ, kDesign, &mon);
    const Bytes dst = reference(MCODEC_DST, kDesign);
    const Bytes exp = reference(MCODEC_EXP, kDesign);

    // The same round trips with A: a folder and with A: linked to a diskette image, formatted
    // for each machine first.
    for (const bool onImage : {false, true}) {
        SCOPED_TRACE(onImage ? "image" : "folder");
        gDriveImage[0] = onImage ? image : "";
        if (onImage) {
            writeBytes(image, {});
            ASSERT_EQ(tajimaDiskFormat(), 0);
        }
        // A dotted design name is a name, not an extension.
        MachineJob plinz = job("rose.v2");
        ASSERT_EQ(plinzDiskWrite(&plinz), 0);
        char name[kMachinePathMax] = "rose.v2";
        ASSERT_EQ(plinzDiskRead(name), 0);
        EXPECT_EQ(streamText(takeStream(name)), streamText(referenceRead(MCODEC_PLINZ, plz, &mon)));

        MachineJob tajima = job("rose");
        ASSERT_EQ(tajimaDiskWrite(&tajima), 0);
        snprintf(name, sizeof name, "G001");
        ASSERT_EQ(tajimaDiskRead(name), 0);
        EXPECT_EQ(streamText(takeStream(name)), streamText(referenceRead(MCODEC_DST, dst)));
        // A design the diskette does not hold: the box says so.
        gBoxes.clear();
        snprintf(name, sizeof name, "G077");
        EXPECT_EQ(tajimaDiskRead(name), -1);
        ASSERT_EQ(gBoxes.size(), 1u);
        EXPECT_EQ(gBoxes[0].text, "The design is not on the diskette");

        if (onImage) {
            ASSERT_EQ(melcoDosFormat(), 0);
        }
        MachineJob melco = job("rose");
        ASSERT_EQ(melcoDosWrite(&melco), 0);
        MachineJob read = newJob("rose");
        ASSERT_EQ(melcoDosRead(&read), 0);
        EXPECT_EQ(streamText(takeStream(read.streamPath)), streamText(referenceRead(MCODEC_EXP, exp)));

        // A CND element file travels unconverted; the design's size is left to its reader.
        const Bytes element = {'C', 'N', 'D', 1, 2, 3, 0, 255};
        const Bytes stream = readBytes(path("d.tap"));
        writeBytes(path("d.tap"), element);
        MachineJob cnd = job("tulip", 1);
        ASSERT_EQ(melcoDosWrite(&cnd), 0);
        writeBytes(path("d.tap"), stream);
        if (!onImage) {
            EXPECT_EQ(readBytes(path("A/tulip.cnd")), element);
        }
        MachineJob cndRead = newJob("tulip");
        cndRead.cndFlag = 1;
        ASSERT_EQ(melcoDosRead(&cndRead), 0);
        EXPECT_EQ(cndRead.width, 0);
        EXPECT_EQ(cndRead.height, 0);
        EXPECT_EQ(readBytes(std::string(cndRead.streamPath) + ".tap"), element);
        remove((std::string(cndRead.streamPath) + ".tap").c_str());
    }
    gDriveImage[0] = "";
    char name[kMachinePathMax];

    // Missing designs and a missing diskette: the error box, -1, the name or job unchanged.
    struct Missing {
        const char* what;
        const char* choice;
        std::string name;
    } missing[] = {
        {"no such design", nullptr, "lily"},
        {"no diskette in B:", "B", "rose"},
    };
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.what);
        if (m.choice)
            setenv("DISKETTE3", m.choice, 1);
        gBoxes.clear();
        snprintf(name, sizeof name, "%s", m.name.c_str());
        EXPECT_EQ(plinzDiskRead(name), -1);
        EXPECT_EQ(tajimaDiskRead(name), -1);
        EXPECT_STREQ(name, m.name.c_str());
        MachineJob j = newJob(m.name);
        EXPECT_EQ(melcoDosRead(&j), -1);
        j.cndFlag = 1;
        EXPECT_EQ(melcoDosRead(&j), -1);
        EXPECT_STREQ(j.streamPath, m.name.c_str());
        ASSERT_EQ(gBoxes.size(), 4u);
        for (const Box& box : gBoxes)
            EXPECT_EQ(box.caption, "DISK ERROR");
        unsetenv("DISKETTE3");
    }

    EXPECT_TRUE(entries().size() > 0);
    {
        std::string savedDir = dir;
        dir = path("cwd");
        EXPECT_TRUE(entries().empty());
        dir = savedDir;
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{"cwd"});
    ASSERT_EQ(chdir(saved), 0);
}
