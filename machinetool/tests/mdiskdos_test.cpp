// DOS machine disks under Wine: drive A: is a scratch folder that Wine's mount manager shows as
// a removable drive (the kind a floppy drive has here), the diskette image is named by a
// program path, and the designs go through Wine's paths and the real drive probes.
// The drive links in the prefix and the host's disk tools (fsck.fat, mdir) are reached through the
// host's shell.
#include "machine/mcodec.h"
#include "machine/mdisk.h"
#include "machine/mdiskdos.h"
#include "machine/mfunc.h"
#include "machine/mpath.h"
#include "machinetool/mdiskhost.h"
#include "platform/pathfile.h"
#include "platform/tests/host_shell.h"
#include "platform/win32/pathfile_win32.h"

#include <gtest/gtest.h>
#include <windows.h>
#define WINE_MOUNTMGR_EXTENSIONS
#include <ddk/mountmgr.h>

#include <cerrno>
#include <cstdio>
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
};
std::vector<Box> gBoxes;

int answerBox(const char* text, const char* caption, unsigned)
{
    gBoxes.push_back({text, caption});
    return MDISK_IDOK;
}

// Defines drive `letter` as a removable drive on a Unix folder, or removes it (null folder).
bool defineDrive(char letter, const char* folder)
{
    char buffer[1024] = {};
    mountmgr_unix_drive* drive = (mountmgr_unix_drive*)buffer;
    drive->size = sizeof *drive;
    drive->type = folder ? DRIVE_REMOVABLE : DRIVE_NO_ROOT_DIR;
    drive->letter = (WCHAR)letter;
    if (folder) {
        if (strlen(folder) + 1 > sizeof buffer - sizeof *drive)
            return false;
        drive->mount_point_offset = sizeof *drive;
        strcpy(buffer + sizeof *drive, folder);
        drive->size += (ULONG)strlen(folder) + 1;
    }
    HANDLE manager = CreateFileW(MOUNTMGR_DOS_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    DWORD got = 0;
    BOOL ok =
        DeviceIoControl(manager, IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE, drive, drive->size, NULL, 0, &got, NULL);
    CloseHandle(manager);
    return ok != FALSE;
}

// A Unix path as the program names it.
std::string programPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return path;
}

std::string run(const std::string& command, int* status)
{
    std::string output;
    *status = hostShell(command, &output);
    return output;
}

bool hasTool(const char* name)
{
    std::string output;
    return hostShell(std::string("PATH=$PATH:/usr/sbin:/sbin command -v ") + name, &output) == 0;
}

class DosDiskWine : public ::testing::Test
{
protected:
    std::string scratch, link, savedLink;
    MdiskBoxFn savedHook = nullptr;

    void SetUp() override
    {
        const char* prefix = getenv("WINEPREFIX");
        ASSERT_NE(prefix, nullptr);
        char pattern[] = "/tmp/zuvo-dosdisk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        ASSERT_EQ(mkdir((scratch + "/a").c_str(), 0700), 0) << scratch << ": " << strerror(errno);
        ASSERT_EQ(mkdir((scratch + "/out").c_str(), 0700), 0) << scratch << ": " << strerror(errno);
        link = shellQuoted(std::string(prefix) + "/dosdevices/a:");
        std::string old;
        if (hostShell("readlink " + link, &old) == 0)
            savedLink = old.substr(0, old.find('\n'));
        ASSERT_TRUE(defineDrive('a', (scratch + "/a").c_str()));
        pathfileWin32Install();
        mdiskWin32Install();
        savedHook = mdiskGetBoxHook();
        mdiskSetBoxHook(answerBox);
        gBoxes.clear();
        unsetenv("DISKETTE3");
        setenv("FLOMX_IMAGE", programPath(scratch + "/floppy.img").c_str(), 1);
        writeDesign();
    }

    void TearDown() override
    {
        mdiskSetBoxHook(savedHook);
        unsetenv("FLOMX_IMAGE");
        unsetenv("DISKETTE3");
        defineDrive('a', nullptr);
        std::string output;
        if (!savedLink.empty())
            hostShell("ln -s " + shellQuoted(savedLink) + " " + link, &output);
        // Wine may keep the former drive's folder open for a moment after the drive is gone, and
        // a Windows program cannot remove a folder that is open ("Access denied"): the host does.
        ASSERT_EQ(hostShell("rm -rf " + shellQuoted(hostPathOf(scratch)), &output), 0) << output;
    }

    // The stream of a small design at <scratch>/d.tap.
    void writeDesign()
    {
        const MachineStitch records[] = {{1, 10, 20}, {1, -5, 7}, {2, 100, -60}, {5, 0, 0}, {1, -40, 12}};
        FILE* file = fopen((scratch + "/d.tap").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (const MachineStitch& r : records) {
            uint8_t bytes[5];
            mstreamRecordToBytes(&r, bytes);
            fwrite(bytes, 1, sizeof bytes, file);
        }
        fclose(file);
    }

    MachineJob job(const std::string& machinePath, int cndFlag = 0)
    {
        MachineJob j = {};
        snprintf(j.streamPath, sizeof j.streamPath, "%s", programPath(scratch + "/d").c_str());
        snprintf(j.machinePath, sizeof j.machinePath, "%s", machinePath.c_str());
        j.width = 10000;
        j.height = 10000;
        j.colorCount = 1;
        j.cndFlag = cndFlag;
        return j;
    }

    bool onA(const std::string& name) const { return access((scratch + "/a/" + name).c_str(), F_OK) == 0; }

    // Takes the stream a reader left (a program path without ".tap"): true when it holds records.
    static bool takeStream(const char* base)
    {
        char stream[300];
        snprintf(stream, sizeof stream, "%s.tap", base);
        const long long size = pathfileSize(stream);
        pathfileRemove(stream);
        return size >= 5;
    }
};

} // namespace

TEST_F(DosDiskWine, TheMappedDriveIsTheFloppy)
{
    int index = -1;
    EXPECT_EQ(mdiskDriveKind(1), 350);
    ASSERT_EQ(mdiskFind35Drive(&index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(mdiskMediaPresent(0), 1);
}

TEST_F(DosDiskWine, ADriveLinkedToAnImageIsFormattedAndWrittenThere)
{
    if (!hasTool("fsck.fat") || !hasTool("mdir"))
        GTEST_SKIP() << "dosfstools or mtools missing";
    // Drive A: linked to an empty diskette image, as a user links it by hand.
    const std::string image = scratch + "/disk.img";
    FILE* blank = fopen(image.c_str(), "wb");
    ASSERT_NE(blank, nullptr);
    fclose(blank);
    ASSERT_TRUE(defineDrive('a', nullptr));
    std::string output;
    ASSERT_EQ(hostShell("ln -s " + shellQuoted(image) + " " + link, &output), 0) << output;
    char linked[kMachinePathMax];
    ASSERT_EQ(mdiskDriveImage(0, linked, sizeof linked), 1);
    char* host = pathfileHostPath(linked);
    ASSERT_NE(host, nullptr);
#if defined(_WIN32) && !defined(__WINE__)
    // A Windows program names the image through Wine's path of the drive's link (\\?\unix\...).
    std::string named = host;
    const std::string unixRoot = "\\\\?\\unix";
    if (named.compare(0, unixRoot.size(), unixRoot) == 0)
        named.erase(0, unixRoot.size());
    std::string resolved, expected;
    hostShell("readlink -f " + shellQuoted(hostPathOf(named)), &resolved);
    hostShell("readlink -f " + shellQuoted(image), &expected);
    EXPECT_EQ(resolved, expected) << host;
#else
    char* real = realpath(image.c_str(), nullptr);
    EXPECT_STREQ(host, real);
    free(real);
#endif
    free(host);
    EXPECT_EQ(mdiskDriveImage(1, linked, sizeof linked), 0);

    // Each format leaves a clean FAT12 volume of its size on the image (not on FLOMX_IMAGE), and
    // a write then puts the design's file onto it.
    struct Case {
        const char* what;
        int (*format)();
        long long size;
        bool label;
        const char* file; // the file a write leaves on the disk, as mdir lists it
    } cases[] = {
        {"Plinz", plinzDiskFormat, 737280, true, "ROSE     MON"},
        {"Tajima", tajimaDiskFormat, 737280, false, "G002     DST"},
        {"Melco DOS", melcoDosFormat, 1474560, false, "TULIP    EXP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBoxes.clear();
        ASSERT_EQ(c.format(), 0);
        EXPECT_EQ(gBoxes.size(), 1u); // the diskette question only
        struct stat st;
        ASSERT_EQ(stat(image.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, c.size);
        MachineJob design = job(c.format == melcoDosFormat ? "tulip" : "rose");
        if (c.format == plinzDiskFormat) {
            ASSERT_EQ(plinzDiskWrite(&design), 0);
        } else if (c.format == tajimaDiskFormat) {
            ASSERT_EQ(tajimaDiskWrite(&design), 0);
            ASSERT_EQ(tajimaDiskWrite(&design), 0);
        } else {
            ASSERT_EQ(melcoDosWrite(&design), 0);
        }
        EXPECT_EQ(gBoxes.size(), 1u) << gBoxes.back().text;
        int status;
        std::string out = run("PATH=$PATH:/usr/sbin:/sbin fsck.fat -n '" + image + "'", &status);
        EXPECT_EQ(status, 0) << out;
        out = run("MTOOLS_SKIP_CHECK=1 mdir -i '" + image + "' ::", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("PLINZ") != std::string::npos, c.label) << out;
        EXPECT_NE(out.find(c.file), std::string::npos) << out;
    }
    EXPECT_NE(access((scratch + "/floppy.img").c_str(), F_OK), 0) << "a format went to FLOMX_IMAGE";

    // The MS-DOS format empties the image into a 1.44 MB DOS disk without asking.
    gBoxes.clear();
    ASSERT_EQ(mdiskDriveImage(0, linked, sizeof linked), 1);
    ASSERT_EQ(msdosImageFormat(linked), 0);
    EXPECT_TRUE(gBoxes.empty());
    int status;
    std::string out = run("PATH=$PATH:/usr/sbin:/sbin fsck.fat -n '" + image + "'", &status);
    EXPECT_EQ(status, 0) << out;
    out = run("MTOOLS_SKIP_CHECK=1 mdir -i '" + image + "' ::", &status);
    EXPECT_EQ(out.find("TULIP"), std::string::npos) << out;
    hostShell("rm -f " + link, &output);
}

TEST_F(DosDiskWine, AFolderIsNotFormatted)
{
    // Drive A: is the scratch folder: no format touches it or any image, and the box says why.
    gBoxes.clear();
    EXPECT_EQ(tajimaDiskFormat(), -1);
    ASSERT_EQ(gBoxes.size(), 2u);
    EXPECT_EQ(gBoxes[1].text, "Drive A: is a folder: only a diskette image can be formatted");
    EXPECT_EQ(gBoxes[1].caption, "DISK ERROR");
    EXPECT_NE(access((scratch + "/floppy.img").c_str(), F_OK), 0);
}

TEST_F(DosDiskWine, DesignsGoToTheFloppyOrTheirPathAndComeBack)
{
    // Tajima numbers its designs on A:.
    MachineJob tajima = job("rose");
    ASSERT_EQ(tajimaDiskWrite(&tajima), 0);
    ASSERT_EQ(tajimaDiskWrite(&tajima), 0);
    EXPECT_TRUE(onA("G001.dst"));
    EXPECT_TRUE(onA("G002.dst"));
    char name[kMachinePathMax] = "G002";
    ASSERT_EQ(tajimaDiskRead(name), 0);
    EXPECT_TRUE(takeStream(name));

    // A path with a drive keeps its name: <folder>\out\x gives <folder>\out\x.dst.
    MachineJob named = job(programPath(scratch + "/out/x"));
    ASSERT_EQ(tajimaDiskWrite(&named), 0);
    // Seen missing twice on a loaded machine after a write reported done: the failure then says
    // what the folders hold and where a file of that name went.
    EXPECT_EQ(access((scratch + "/out/x.dst").c_str(), F_OK), 0) << [&] {
        std::string listing;
        hostShell("ls -la " + shellQuoted(hostPathOf(scratch + "/out")) + " " +
                      shellQuoted(hostPathOf(scratch + "/a")) + "; find /tmp -name 'x.dst*' -newer " +
                      shellQuoted(hostPathOf(scratch)) + " 2>/dev/null",
                  &listing);
        return listing;
    }();

    MachineJob plinz = job("rose");
    ASSERT_EQ(plinzDiskWrite(&plinz), 0);
    EXPECT_TRUE(onA("rose.tap"));
    EXPECT_TRUE(onA("rose.mon"));
    snprintf(name, sizeof name, "rose");
    ASSERT_EQ(plinzDiskRead(name), 0);
    EXPECT_TRUE(takeStream(name));

    MachineJob melco = job("tulip");
    ASSERT_EQ(melcoDosWrite(&melco), 0);
    EXPECT_TRUE(onA("tulip.exp"));
    MachineJob read = {};
    snprintf(read.streamPath, sizeof read.streamPath, "tulip");
    ASSERT_EQ(melcoDosRead(&read), 0);
    EXPECT_TRUE(takeStream(read.streamPath));
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(DosDiskWine, DisketteBWithoutADriveB)
{
    if (GetDriveTypeA("B:\\") != DRIVE_NO_ROOT_DIR)
        GTEST_SKIP() << "this prefix has a drive B:";
    setenv("DISKETTE3", "B", 1);
    MachineJob plinz = job("rose");
    EXPECT_EQ(plinzDiskWrite(&plinz), -1);
    char name[kMachinePathMax] = "rose";
    EXPECT_EQ(plinzDiskRead(name), -1);
    ASSERT_EQ(gBoxes.size(), 2u);
    for (const Box& box : gBoxes) {
        EXPECT_EQ(box.text, "No floppy drive: drive A: is not linked to a diskette image or a folder");
        EXPECT_EQ(box.caption, "DISK ERROR");
    }
    EXPECT_FALSE(onA("rose.tap"));
}
