// Tests of the collections, the time class and text files: each collection runs one table of
// operations, and after every step its contents (walked both ways where it can) must equal a
// plain standard-library model that ran the same step.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/afx.h"
#include "platform/mfc/afxtempl.h"
#include "platform/pathfile.h"

namespace
{

// Checks the collections against models that hold plain ints, while a `make` function turns each
// int into the element type under test, so one table serves strings, doubles, pointers and
// colours. The list and array tables are run by two function templates; the string map has its own
// table inside its test. The time tests share a fixture that replaces the TZ variable and puts it
// back. The file tests compare raw bytes on disk with the lines read back, and the last test
// checks how a file dialog filter is converted.
enum ListOp {
    addHead,
    addTail,
    insertBefore,
    insertAfter,
    removeAt,
    removeHead,
    removeTail,
    setAt,
    removeAll
};

// One step: the operation, the model index it works at (where it takes one) and the value (1-9).
struct ListStep {
    // It decides which of the other two fields count: removeHead, for instance, uses neither.
    ListOp op;
    int index;
    int value;
};

// The first five steps give 1, then 1 2, then 3 1 2, then 3 4 1 2, then 3 4 1 2 5. The last two
// steps leave two equal elements, the one state in which Find has a second occurrence to reach.
// Steps that need no index carry 0, which the runner can apply even to an empty model.
const ListStep kListSteps[] = {
    {addTail, 0, 1},      {addTail, 0, 2},    {addHead, 0, 3},    {insertBefore, 1, 4}, {insertAfter, 3, 5},
    {insertAfter, 0, 6},  {removeAt, 2, 0},   {setAt, 0, 7},      {removeHead, 0, 0},   {removeTail, 0, 0},
    {insertBefore, 0, 8}, {addTail, 0, 4},    {removeAt, 3, 0},   {removeAll, 0, 0},    {addHead, 0, 9},
    {insertAfter, 0, 2},  {removeTail, 0, 0}, {removeHead, 0, 0}, {addTail, 0, 1},      {addTail, 0, 1},
};

// Runs the table on a list whose elements are made from 1-9 by `make`, checking contents,
// count, Find (first and next occurrence) and FindIndex against the model after every step.
template <class List, class Make> void runListTable(List& list, Make make)
{
    std::list<int> model;
    for (const ListStep& step : kListSteps) {
        SCOPED_TRACE(testing::Message()
                     << "op " << step.op << " at " << step.index << " value " << step.value);
        auto it = model.begin();
        // This runs for each step, whether it uses the index or not, so an index in the table may
        // not exceed the model's size at that point. On an empty model index 0 gives end(), which
        // the adding steps do not touch.
        std::advance(it, step.index);
        POSITION pos = list.FindIndex(step.index);
        switch (step.op) {
        case addHead:
            list.AddHead(make(step.value));
            model.push_front(step.value);
            break;
        case addTail:
            list.AddTail(make(step.value));
            model.push_back(step.value);
            break;
        case insertBefore:
            list.InsertBefore(pos, make(step.value));
            model.insert(it, step.value);
            break;
        case insertAfter:
            list.InsertAfter(pos, make(step.value));
            model.insert(std::next(it), step.value);
            break;
        case removeAt:
            list.RemoveAt(pos);
            model.erase(it);
            break;
        case removeHead:
            // The removed element is compared with the model's before the model drops it.
            EXPECT_TRUE(list.RemoveHead() == make(model.front()));
            model.pop_front();
            break;
        case removeTail:
            EXPECT_TRUE(list.RemoveTail() == make(model.back()));
            model.pop_back();
            break;
        case setAt:
            list.SetAt(pos, make(step.value));
            *it = step.value;
            break;
        case removeAll:
            list.RemoveAll();
            model.clear();
            break;
        }
        // A wrong count ends the run here, as the walks below would only repeat the failure.
        ASSERT_EQ((int)model.size(), list.GetCount());
        EXPECT_EQ(model.empty(), (bool)list.IsEmpty());
        POSITION walk = list.GetHeadPosition();
        for (int v : model)
            ASSERT_TRUE(walk != NULL && list.GetNext(walk) == make(v));
        // GetNext moves the position on as it returns an element, so after the last one it must be
        // NULL; anything else means the list has more links than its count says.
        EXPECT_TRUE(walk == NULL);
        walk = list.GetTailPosition();
        for (auto r = model.rbegin(); r != model.rend(); ++r)
            ASSERT_TRUE(walk != NULL && list.GetPrev(walk) == make(*r));
        EXPECT_TRUE(walk == NULL);
        // Find: every occurrence of each value, in order, then none.
        for (int v = 1; v <= 9; v++) {
            POSITION found = list.Find(make(v));
            int index = 0;
            for (int m : model) {
                if (m == v) {
                    ASSERT_TRUE(found == list.FindIndex(index));
                    // A search that is given a position starts after it, so this yields the next
                    // occurrence. For the final list 1 1, value 1 is found at index 0, then at
                    // index 1, then not at all.
                    found = list.Find(make(v), found);
                }
                index++;
            }
            EXPECT_TRUE(found == NULL);
        }
    }
}

TEST(MfcCollections, StringListFollowsTheModel)
{
    CStringList list;
    // The value sets both length and letter: 1 gives "b" and 3 gives "ddd", so no two values make
    // equal strings.
    runListTable(list, [](int v) { return CString(std::string(v, (char)('a' + v)).c_str()); });
}

TEST(MfcCollections, ListOfDoublesFollowsTheModel)
{
    CList<double, double> list;
    // Quarters are exact in binary, so the elements can be compared with ==.
    runListTable(list, [](int v) { return v * 0.25; });
}

TEST(MfcCollections, TypedPointerListFollowsTheModel)
{
    struct Item {
        int v;
    };
    // Being static, the array can be used in the lambda without a capture. Ten entries let the
    // values 1 to 9 serve as indexes directly.
    static Item items[10];
    CTypedPtrList<CPtrList, Item*> list(10);
    runListTable(list, [](int v) { return &items[v]; });
    // The typed accessors hand back the element type itself.
    list.AddTail(&items[3]);
    // The table ends with 1 1 and the line above appends item 3, so the head is still item 1.
    Item* head = list.GetHead();
    EXPECT_EQ(&items[1], head);
}

// Some names differ from those in ListOp because unscoped enumerators share the enclosing
// namespace and would clash.
enum ArrayOp { add, insertAt, removeAtN, setAtGrow, setAtI, setSize, removeAllA };

struct ArrayStep {
    ArrayOp op;
    // For setSize this is the new size rather than a position.
    int index;
    int value;
    // Used by insertAt and removeAtN; the other operations ignore it.
    int count;
};

// The fifth step writes at index 8 of a five-element array, giving 3 3 4 1 2 0 0 0 5. Removing
// three from index 1 leaves 3 2 0 0 0 5. The eighth step then inserts past the end, and setSize
// cuts the nine elements to 6 2 0.
const ArrayStep kArraySteps[] = {
    {add, 0, 1, 0},        {add, 0, 2, 0},       {insertAt, 0, 3, 2},  {insertAt, 2, 4, 1},
    {setAtGrow, 8, 5, 0},  {removeAtN, 1, 0, 3}, {setAtI, 0, 6, 0},    {insertAt, 7, 7, 2},
    {setSize, 3, 0, 0},    {add, 0, 8, 0},       {removeAtN, 0, 0, 1}, {setAtGrow, 1, 9, 0},
    {removeAllA, 0, 0, 0}, {add, 0, 2, 0},       {insertAt, 0, 1, 1},
};

template <class Array, class Make> void runArrayTable(Array& array, Make make)
{
    std::vector<int> model;
    for (const ArrayStep& step : kArraySteps) {
        SCOPED_TRACE(testing::Message() << "op " << step.op << " at " << step.index);
        switch (step.op) {
        case add:
            // Add returns the index of the new element, which is the size before the call.
            EXPECT_EQ((int)model.size(), array.Add(make(step.value)));
            model.push_back(step.value);
            break;
        case insertAt:
            array.InsertAt(step.index, make(step.value), step.count);
            // Inserting past the end first fills the gap with empty elements. With six elements,
            // two 7s at index 7 leave a 0 at index 6 and a size of 9.
            if (step.index > (int)model.size())
                model.resize(step.index);
            model.insert(model.begin() + step.index, step.count, step.value);
            break;
        case removeAtN:
            array.RemoveAt(step.index, step.count);
            model.erase(model.begin() + step.index, model.begin() + step.index + step.count);
            break;
        case setAtGrow:
            array.SetAtGrow(step.index, make(step.value));
            // An index inside the array only overwrites, as in the later step that puts 9 at index
            // 1 of three elements; the size then stays the same.
            if (step.index >= (int)model.size())
                model.resize(step.index + 1);
            model[step.index] = step.value;
            break;
        case setAtI:
            array.SetAt(step.index, make(step.value));
            model[step.index] = step.value;
            break;
        case setSize:
            array.SetSize(step.index);
            model.resize(step.index);
            break;
        case removeAllA:
            array.RemoveAll();
            model.clear();
            break;
        }
        ASSERT_EQ((int)model.size(), array.GetSize());
        // For an empty array this expects -1.
        EXPECT_EQ((int)model.size() - 1, array.GetUpperBound());
        for (size_t i = 0; i < model.size(); i++)
            EXPECT_TRUE(array[(int)i] == make(model[i])) << "element " << i;
    }
}

TEST(MfcCollections, StringArrayFollowsTheModel)
{
    CStringArray array;
    // 0 is what a grown array holds: the empty string.
    runArrayTable(array, [](int v) { return v == 0 ? CString() : CString(std::to_string(v * 11).c_str()); });
}

TEST(MfcCollections, DWordArrayFollowsTheModel)
{
    CDWordArray array;
    // Zero needs its own case: the formula would turn it into RGB(0, 255, 0), while the elements
    // added by growing are plain 0.
    runArrayTable(array, [](int v) { return (DWORD)(v == 0 ? 0 : RGB(v * 20, 255 - v, v)); });
    // Copy and Append take whole arrays.
    CDWordArray copy;
    copy.Copy(array);
    // The array holds two elements after the table, so the copy now has four, and the loop below
    // compares both halves with the source.
    copy.Append(array);
    ASSERT_EQ(2 * array.GetSize(), copy.GetSize());
    for (int i = 0; i < array.GetSize(); i++) {
        EXPECT_TRUE(copy[i] == array[i] && copy[i + array.GetSize()] == array[i]);
    }
}

TEST(MfcCollections, StringToPointerMapFollowsTheModel)
{
    enum MapOp { set, remove, clear };
    // "Arial" and "arial" must stay separate keys, the second "Arial" must replace the value
    // without a new entry, and removing "Times", which was never set, must report failure. The
    // empty string is a key like the others.
    const struct {
        MapOp op;
        const char* key;
        int value;
    } steps[] = {
        {set, "Arial", 1},    {set, "Courier", 2},    {set, "arial", 3},     {set, "Arial", 4},
        {remove, "Times", 0}, {remove, "Courier", 0}, {set, "", 5},          {set, "Symbol", 6},
        {remove, "", 0},      {clear, NULL, 0},       {set, "Wingdings", 7},
    };
    static int values[8];
    CMapStringToPtr map(10);
    // The table's size has to be chosen while the map is empty. Four entries are present after
    // "Symbol" is set, so at least two of them share one of the three buckets.
    map.InitHashTable(3); // small, so that keys share buckets
    std::map<std::string, int> model;
    const char* probes[] = {"Arial", "arial", "Courier", "", "Symbol", "Times", "Wingdings"};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "op " << step.op << " key " << (step.key ? step.key : "-"));
        switch (step.op) {
        case set:
            map.SetAt(step.key, &values[step.value]);
            model[step.key] = step.value;
            break;
        case remove:
            // erase returns the number of entries removed, 0 or 1, so this checks the result of
            // RemoveKey while it updates the model.
            EXPECT_EQ(model.erase(step.key) == 1, (bool)map.RemoveKey(step.key));
            break;
        case clear:
            map.RemoveAll();
            model.clear();
            break;
        }
        ASSERT_EQ((int)model.size(), map.GetCount());
        for (const char* key : probes) {
            void* value = NULL;
            auto it = model.find(key);
            ASSERT_EQ(it != model.end(), (bool)map.Lookup(key, value)) << key;
            if (it != model.end()) {
                EXPECT_EQ(&values[it->second], value);
            }
        }
        // The walk meets every entry exactly once.
        std::map<std::string, int> walked;
        POSITION pos = map.GetStartPosition();
        while (pos != NULL) {
            CString key;
            void* value;
            map.GetNextAssoc(pos, key, value);
            // The distance from the start of `values` turns the stored pointer back into the
            // model's int. emplace reports false for a key already walked, which catches an entry
            // met twice.
            EXPECT_TRUE(walked.emplace((LPCSTR)key, (int)((int*)value - values)).second);
        }
        EXPECT_EQ(model, walked);
    }
    // operator[] makes a missing entry with a null value.
    EXPECT_EQ(NULL, map["new"]);
    // Reading through operator[] was enough to add "new" to "Wingdings", the one entry left by the
    // table.
    EXPECT_EQ(2, map.GetCount());
}

// The time zone is fixed to central Europe with its summer time, so local dates and the
// daylight-saving decision are the same on every machine.
class MfcTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != NULL;
        if (m_hadTz)
            m_oldTz = tz;
        // In this POSIX notation -1 means one hour ahead of UTC. Summer time runs from the last
        // Sunday in March to the last Sunday in October, ending at 3:00.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library take up the changed variable.
        tzset();
    }
    void TearDown() override
    {
        // A variable that was not set is removed again, since an empty TZ is not the same as none.
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

// Values go in unchecked, so impossible dates can be built as well. The weekday and the
// milliseconds stay 0.
SYSTEMTIME systemTime(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    SYSTEMTIME st;
    std::memset(&st, 0, sizeof st);
    st.wYear = (WORD)y;
    st.wMonth = (WORD)m;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)min;
    st.wSecond = (WORD)s;
    return st;
}

TEST_F(MfcTime, LocalDatesFormatAndCompare)
{
    // Local midnight on 1980-01-01 is one hour before midnight UTC: 315532800 - 3600 = 315529200.
    // In the July case the clock is two hours ahead, so 14:30:05 is 12:30:05 UTC.
    const struct {
        SYSTEMTIME st;
        time_t utc; // seconds since 1970 UTC
        const char* text;
    } cases[] = {
        {systemTime(1980, 1, 1), 315529200, "1980-01-01 00:00:00 Tue"},
        {systemTime(2001, 7, 15, 14, 30, 5), 995200205, "2001-07-15 14:30:05 Sun"}, // summer time
        {systemTime(1999, 12, 31, 23, 59, 59), 946681199, "1999-12-31 23:59:59 Fri"},
    };
    const CTime epoch1980(systemTime(1980, 1, 1));
    for (const auto& c : cases) {
        CTime t(c.st);
        EXPECT_EQ(c.utc, t.GetTime());
        EXPECT_STREQ(c.text, t.Format("%Y-%m-%d %H:%M:%S %a"));
        EXPECT_EQ(c.st.wYear, t.GetYear());
        EXPECT_EQ(c.st.wMonth, t.GetMonth());
        EXPECT_EQ(c.st.wDay, t.GetDay());
        EXPECT_EQ(c.st.wHour, t.GetHour());
        EXPECT_EQ(c.utc > epoch1980.GetTime(), t > epoch1980);
        EXPECT_EQ(c.utc == epoch1980.GetTime(), t == epoch1980);
        SYSTEMTIME back;
        ASSERT_TRUE(t.GetAsSystemTime(back));
        // The four fields lie next to each other in SYSTEMTIME. The comparison starts after
        // wDayOfWeek because the inputs leave that at 0.
        EXPECT_EQ(0, std::memcmp(&back.wDay, &c.st.wDay, 4 * sizeof(WORD))); // day, hour, minute, second
    }
}

TEST_F(MfcTime, ZeroOrImpossibleDatesAreNull)
{
    // After the all-zero date, each one has a single part out of range, such as month 13, 31 April
    // or hour 24. They must not roll over into a neighbouring date, as mktime would make 31 April
    // into 1 May.
    const SYSTEMTIME dates[] = {systemTime(0, 0, 0),     systemTime(2001, 13, 1), systemTime(2001, 4, 31),
                                systemTime(2001, 0, 10), systemTime(1850, 5, 5),  systemTime(2001, 5, 5, 24)};
    for (const SYSTEMTIME& st : dates) {
        CTime t(st);
        EXPECT_EQ(0, t.GetTime()) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_STREQ("", t.Format("%Y-%m-%d"));
        // A null time has year 0, not the 1970 that a time_t of 0 would otherwise give.
        EXPECT_EQ(0, t.GetYear());
    }
}

// Text files write a line break as CR LF and read CR LF back as a line break.
TEST(MfcStdioFile, TextModeWritesAndReadsLineBreaks)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/mfcstdioXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string path = std::string(folder) + "/pad.clr";
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("a\nb\n");
        file.WriteString("no break");
        file.Close();
    }
    // The file is reopened in binary so that the CR bytes show up in the comparison.
    FILE* f = pathfileOpen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    char bytes[32];
    size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    EXPECT_EQ(std::string("a\r\nb\r\nno break"), std::string(bytes, n));

    CStdioFile in;
    ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    // The last line has no break after it and must still be returned; only the read after it
    // fails.
    const char* lines[] = {"a", "b", "no break"};
    CString line;
    for (const char* expected : lines) {
        ASSERT_TRUE(in.ReadString(line));
        EXPECT_STREQ(expected, line);
    }
    EXPECT_FALSE(in.ReadString(line));
    in.Close();

    // Binary mode keeps the bytes as they are.
    {
        // Creating the file again empties it. The object closes it at the end of the block, before
        // the size is taken: four bytes, where text mode would have written six.
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.WriteString("a\nb\n");
    }
    EXPECT_EQ(4, pathfileSize(path.c_str()));
    pathfileRemove(path.c_str());
    pathfileRemoveFolder(folder);
}

TEST(MfcStdioFile, WriteIntoMissingFolderThrowsItsCause)
{
    const char* path = "/tmp/mfc-no-such-folder-3b/pad.clr";
    CStdioFile file;
    CFileException error;
    // Open reports a failure by its return value and fills in `error`, while the constructor below
    // has no result to return and throws.
    EXPECT_FALSE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &error));
    EXPECT_EQ(CFileException::badPath, error.m_cause);
    try {
        CStdioFile thrown(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(CFileException::badPath, e->m_cause);
        EXPECT_EQ(ENOENT, e->m_lOsError);
        EXPECT_STREQ(path, e->m_strFileName);
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
    }
}

} // namespace

namespace
{
TEST(MfcFileDialogFilter, BarsBecomeNulsWithADoubleEnd)
{
    // The explicit lengths keep the embedded NULs, at which a plain literal would be cut off.
    // "a|b", "a|b|" and the form ending in two bars all come out with one NUL after the last part.
    const struct {
        const char* filter;
        std::string expected; // without the string's own terminator
    } cases[] = {
        {"Color Pad File (*.clr)|*.clr||", std::string("Color Pad File (*.clr)\0*.clr\0", 29)},
        {"HTML Files(*.htm)|*.htm|All Files (*.*)|*.*||",
         std::string("HTML Files(*.htm)\0*.htm\0All Files (*.*)\0*.*\0", 44)},
        {"a|b", std::string("a\0b\0", 4)},
        {"a|b|", std::string("a\0b\0", 4)},
        {"", std::string()},
    };
    for (const auto& c : cases) {
        CString converted = AfxFileDialogFilter(c.filter);
        EXPECT_EQ(c.expected, std::string((LPCSTR)converted, converted.GetLength())) << c.filter;
        // This terminator lies beyond the counted length and forms the second NUL of the double
        // end.
        EXPECT_EQ('\0', ((LPCSTR)converted)[converted.GetLength()]);
    }
}
} // namespace
