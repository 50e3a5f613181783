// Mail of a design from the File menu: the temporary file named after the design (the next free
// number when the name is taken), the mail entry's arguments through a recording loader, a missing
// library or entry, Wine's own MAPI32, a failing save and a name too long for a path.
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/shell_fixture.h"
#include "outputtool/mailsend.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
// What the recording entry received.
struct SentMail {
    // The strings are copies, so a test can check them after the call has returned, whatever
    // became of the sender's buffers.
    ULONG_PTR ui;
    std::string delimiter, paths, names;
    ULONG reserved;
};
std::vector<SentMail> sent;
bool libraryThere = true, entryThere = true;
// Loads counts every attempt, even a failing one; releases counts only the handle that fakeLoad
// gave out.
int loads = 0, releases = 0;
// Only the address matters: it serves as the library handle, which fakeFind and fakeRelease
// compare.
char library[] = "MAPI32";

ULONG WINAPI recordSend(ULONG_PTR ui, LPSTR delimiter, LPSTR paths, LPSTR names, ULONG reserved)
{
    sent.push_back({ui, delimiter, paths, names, reserved});
    // A nonzero result on purpose: the tests still expect mailSendDesign to return 1 and the file
    // to stay.
    return 26;
}
void* fakeLoad(const char* name)
{
    loads++;
    return libraryThere && std::string(name) == "MAPI32.DLL" ? library : NULL;
}
void* fakeFind(void* lib, const char* entry)
{
    return lib == library && entryThere && std::string(entry) == "MAPISendDocuments" ? (void*)recordSend
                                                                                     : NULL;
}
void fakeRelease(void* lib)
{
    if (lib == library)
        releases++;
}
const MailLoader fakeLoader = {fakeLoad, fakeFind, fakeRelease};
} // namespace

class MailTest : public StartedDesignTest
{
protected:
    void SetUp() override
    {
        // The base must run first, because the next line already needs its doc.
        StartedDesignTest::SetUp();
        doc->AddStitchObject(makeStitch({10, 10, 20, 20}));
        sent.clear();
        libraryThere = entryThere = true;
        loads = releases = 0;
        beeps.clear();
        appSetBeepListener(recordBeep);
        // The loader is kept by address, which is fine for a constant that outlives each test;
        // TearDown takes it out again so that later tests don't meet the fakes.
        mailSetLoader(&fakeLoader);
    }
    void TearDown() override
    {
        mailSetLoader(NULL);
        appSetBeepListener(NULL);
        StartedDesignTest::TearDown();
    }
    bool exists(const std::string& name) { return std::ifstream(dir + "/" + name).good(); }
    void touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }
    std::string storedName()
    {
        char name[kDsgTextSize] = "";
        dsgGetPathName(doc->GetDesignData(), name, sizeof name);
        return name;
    }
};

TEST_F(MailTest, TakesTheNextFreeNameAndHandsTheFileOver)
{
    dsgSetPathName(doc->GetDesignData(), "rose");
    // Files from earlier passes are left in place, which is what drives the numbering: pass one
    // finds rose.dud free, pass two finds it taken and uses rose0.dud, pass three uses rose1.dud.
    const char* expected[] = {"rose.dud", "rose0.dud", "rose1.dud"};
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        // Cleared on each pass so that sent[0] is this pass's mail.
        sent.clear();
        ASSERT_EQ(mailSendDesign(doc), 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ui, 0u);
        EXPECT_EQ(sent[0].delimiter, ";");
        EXPECT_EQ(sent[0].paths, win(name));
        EXPECT_EQ(sent[0].names, "");
        EXPECT_EQ(sent[0].reserved, 0u);
        // The file stays for the mail client; the design keeps its name.
        EXPECT_TRUE(exists(name));
        EXPECT_EQ(storedName(), "rose");
    }
    // The library is loaded and released once per send, not held between them.
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(releases, 3);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(MailTest, NamesComeFromTheTitleOrTheLastPartOfTheStoredName)
{
    // An untitled design: the title without its size suffix.
    EXPECT_EQ(mailSendDesign(doc), 1);
    EXPECT_TRUE(exists("Design1.dud"));
    // The folders and the ".." steps must be dropped, so the file lands in the test's folder as
    // tulip.dud.
    dsgSetPathName(doc->GetDesignData(), "C:\\designs\\..\\..\\tulip");
    EXPECT_EQ(mailSendDesign(doc), 1);
    EXPECT_TRUE(exists("tulip.dud"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].paths, win("tulip.dud"));
    EXPECT_EQ(storedName(), "C:\\designs\\..\\..\\tulip");
}

TEST_F(MailTest, MissingLibraryOrEntryBeepsAndLeavesNoFile)
{
    dsgSetPathName(doc->GetDesignData(), "rose");
    struct Case {
        bool library, entry;
        // A failed load leaves nothing to release, hence 0; a library that loads but lacks the
        // entry must still be released, hence 1.
        int releases;
    } cases[] = {{false, true, 0}, {true, false, 1}};
    for (const Case& c : cases) {
        libraryThere = c.library;
        entryThere = c.entry;
        releases = 0;
        beeps.clear();
        // The result is 1 although nothing was mailed: this failure is told by the single beep,
        // while 0 is what a failed save gives.
        EXPECT_EQ(mailSendDesign(doc), 1);
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(exists("rose.dud"));
        EXPECT_EQ(releases, c.releases);
        EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    }
}

TEST_F(MailTest, WinesOwnMailLibraryKeepsTheFile)
{
    // Without the fake loader the real library is used, so nothing reaches sent and only the file
    // and the beeps can be checked.
    mailSetLoader(NULL);
    dsgSetPathName(doc->GetDesignData(), "rose");
    EXPECT_EQ(mailSendDesign(doc), 1);
    EXPECT_TRUE(exists("rose.dud"));
    EXPECT_TRUE(beeps.empty());
}

TEST_F(MailTest, FailedSaveOrTooLongPathLeavesNothing)
{
    dsgSetPathName(doc->GetDesignData(), "rose");
    // Windows looks at TMP before TEMP when it picks the temporary folder, so both point to a
    // folder that doesn't exist.
    SetEnvironmentVariableA("TMP", win("missing").c_str());
    SetEnvironmentVariableA("TEMP", win("missing").c_str());
    EXPECT_EQ(mailSendDesign(doc), 0);
    EXPECT_EQ(storedName(), "rose");
    EXPECT_FALSE(exists("missing"));
    // The folder is valid again, so only the name's length can make the next send fail.
    SetEnvironmentVariableA("TMP", win().c_str());
    SetEnvironmentVariableA("TEMP", win().c_str());
    // With ".dud" the name has 254 characters, which leaves too little of MAX_PATH's 260 for the
    // folder in front.
    std::string longName(250, 'r');
    dsgSetPathName(doc->GetDesignData(), longName.c_str());
    EXPECT_EQ(mailSendDesign(doc), 0);
    EXPECT_EQ(storedName(), longName);
    EXPECT_TRUE(sent.empty());
    // Neither failure got as far as loading the library, so the save comes first.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(mailSendDesign(NULL), 0);
}

TEST_F(MailTest, MailMenuItemIsAlwaysEnabledAndSends)
{
    dsgSetPathName(doc->GetDesignData(), "rose");
    // SendMessage returns only after the command was handled, so sent can be checked at once.
    frame()->SendMessage(WM_COMMAND, ID_MAIL_DESIGN);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].paths, win("rose.dud"));
}
