// Tests of the window-free core: run-time classes, archives in the stored form
// of the original class library, strings, files, lists and geometry types.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/afx.h"
#include "platform/mfc/tests/archive_fixture.h"
#include "platform/pathfile.h"

// A serialisable node: a value, a name and a reference to another node.
class CTestNode : public CObject
{
    DECLARE_SERIAL(CTestNode)
public:
    CTestNode() = default;
    LONG m_value = 0;
    CString m_name;
    // A plain pointer that the node does not delete, so two nodes may point at each other and the
    // code that loaded them has to free each one itself.
    CTestNode* m_next = NULL;
    // Reads the fields in the order in which they are written; the stored form carries no field
    // names, so a changed order on one side would shift everything after it.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_name;
            // Storing the pointer stores the node behind it, which calls this method again for
            // that node. A null pointer or a node already stored ends the recursion, because only
            // a tag is written for it.
            ar << m_next;
        } else {
            ar >> m_value >> m_name;
            ar >> m_next;
        }
    }
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

// A second class, without fields.
class CTestLeaf : public CObject
{
    DECLARE_SERIAL(CTestLeaf)
public:
    CTestLeaf() = default;
};
IMPLEMENT_SERIAL(CTestLeaf, CObject, 1)

class CTestDynamic : public CObject
{
    // Gives the class creation by name without a schema, so FromName finds it and CreateObject
    // works while IsSerializable stays false.
    DECLARE_DYNCREATE(CTestDynamic)
public:
    CTestDynamic() = default;
};
IMPLEMENT_DYNCREATE(CTestDynamic, CObject)

namespace
{

// Takes ints so that byte literals, characters and computed values can share one brace list
// without casts; each one is cut to its low 8 bits.
void put(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back((BYTE)v);
}
// Appends the low byte first, so 0x8001 becomes 01 80. Bits above the sixteenth are lost in the
// cast to BYTE, so callers must pass a value that fits a word.
void putWord(Bytes& b, unsigned w)
{
    put(b, {(int)(w & 0xFF), (int)(w >> 8)});
}
// Low word first, and each word low byte first: 0x12345678 gives 78 56 34 12.
void putDword(Bytes& b, unsigned d)
{
    putWord(b, d & 0xFFFF);
    putWord(b, d >> 16);
}
void putText(Bytes& b, const char* s)
{
    b.insert(b.end(), s, s + std::strlen(s));
}
// Appends the tag of an object whose class appears for the first time: 0xFFFF, the schema, the
// name length and the name without a terminator. For "CTestNode" that is 6 + 9 = 15 bytes. The
// class takes the next free index and the object the one after it, and the object's own fields
// must follow.
void putNewClass(Bytes& b, const char* name, unsigned schema)
{
    putWord(b, 0xFFFF);
    putWord(b, schema);
    putWord(b, (unsigned)std::strlen(name));
    putText(b, name);
}

} // namespace

TEST(AfxRuntimeClass, KindsNamesAndFactories)
{
    CTestNode node;
    EXPECT_TRUE(node.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(node.IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_FALSE(node.IsKindOf(RUNTIME_CLASS(CTestLeaf)));
    EXPECT_TRUE(node.IsSerializable());
    EXPECT_EQ(CRuntimeClass::FromName("CTestNode"), RUNTIME_CLASS(CTestNode));
    EXPECT_EQ(CRuntimeClass::FromName("CObList"), RUNTIME_CLASS(CObList));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), (CRuntimeClass*)NULL);

    // CreateObject makes the object on the heap, and the caller has to delete it.
    CObject* created = CRuntimeClass::FromName("CTestDynamic")->CreateObject();
    ASSERT_NE(created, (CObject*)NULL);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(CTestDynamic));
    EXPECT_FALSE(created->IsSerializable());
    delete created;
    // CException can be described but not created by its run-time class, and the answer to that is
    // null, not an exception.
    EXPECT_EQ(RUNTIME_CLASS(CException)->CreateObject(), (CObject*)NULL);

    // Registering again changes nothing.
    AfxRegisterRuntimeClass(RUNTIME_CLASS(CTestNode));
    EXPECT_EQ(CRuntimeClass::FromName("CTestNode"), RUNTIME_CLASS(CTestNode));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestLeaf, (CObject*)&node), (CTestLeaf*)NULL);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestNode, (CObject*)&node), &node);
    // The object expression is evaluated once.
    int calls = 0;
    // A call with a visible side effect stands in for the object expression. If the macro expanded
    // its argument twice, once for the test and once for the result, the counter would read 2
    // after the first use.
    auto next = [&]() -> CObject* {
        ++calls;
        return &node;
    };
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestNode, next()), &node);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestLeaf, next()), (CTestLeaf*)NULL);
    EXPECT_EQ(calls, 2);
}

// Two nodes pointing at each other: the cycle is stored as a back reference.
TEST(AfxArchive, CyclicGraphBytes)
{
    CTestNode a, b;
    a.m_value = 7;
    a.m_name = "a";
    a.m_next = &b;
    b.m_value = -1;
    b.m_next = &a;
    Bytes got = storeBytes([&](CArchive& ar) { ar << &a; });

    Bytes want;
    putNewClass(want, "CTestNode", 1); // class index 1
    putDword(want, 7);                 // a is index 2
    put(want, {1, 'a'});
    // 0x8000 marks a class reference and the low bits hold the index, so 0x8000 | 1 means a new
    // object of the class at index 1.
    putWord(want, 0x8001); // b: class seen at index 1; b is index 3
    // The LONG value -1 as four bytes, followed by the empty name, which is a single zero length
    // byte.
    putDword(want, 0xFFFFFFFF);
    put(want, {0});
    putWord(want, 2); // back to a
    EXPECT_EQ(got, want);

    CTestNode* loaded = NULL;
    // loadCause gives the cause of the archive exception that ended the load, or -1 when none was
    // raised. The bytes-left check runs inside the callback, while the archive still exists.
    EXPECT_EQ(loadCause(got,
                        [&](CArchive& ar) {
                            ar >> loaded;
                            EXPECT_EQ(ar.GetBytesLeft(), 0u);
                        }),
              -1);
    ASSERT_NE(loaded, (CTestNode*)NULL);
    EXPECT_EQ(loaded->m_value, 7);
    EXPECT_STREQ((LPCSTR)loaded->m_name, "a");
    ASSERT_NE(loaded->m_next, (CTestNode*)NULL);
    EXPECT_EQ(loaded->m_next->m_value, -1);
    EXPECT_EQ(loaded->m_next->m_next, loaded);
    // The second node goes first because its address is held in the first one. Following the links
    // until null would never end here, since the chain leads back to the start.
    delete loaded->m_next;
    delete loaded;
}

// A list holding one object twice and a null: the second entry is a reference.
TEST(AfxArchive, SharedReferencesInAList)
{
    CTestLeaf leaf;
    CObList list;
    list.AddTail(&leaf);
    list.AddTail(&leaf);
    list.AddTail((CObject*)NULL);
    Bytes got = storeBytes([&](CArchive& ar) { ar << &list; });

    Bytes want;
    putNewClass(want, "CObList", 0); // class 1, list 2
    // The number of entries, not of distinct objects: the shared leaf counts twice and the null
    // counts once.
    putWord(want, 3);
    putNewClass(want, "CTestLeaf", 1); // class 3, leaf 4
    // The second entry is only the leaf's index, without bit 15, so no new object is made for it;
    // the null entry after it is the tag 0.
    putWord(want, 4);
    putWord(want, 0);
    EXPECT_EQ(got, want);

    CObList* loaded = NULL;
    EXPECT_EQ(loadCause(got,
                        [&](CArchive& ar) {
                            CObject* p;
                            ar >> p;
                            loaded = (CObList*)p;
                        }),
              -1);
    ASSERT_NE(loaded, (CObList*)NULL);
    ASSERT_EQ(loaded->GetCount(), 3);
    POSITION pos = loaded->GetHeadPosition();
    CObject* first = loaded->GetNext(pos);
    CObject* second = loaded->GetNext(pos);
    CObject* third = loaded->GetNext(pos);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CTestLeaf)));
    EXPECT_EQ(first, second);
    EXPECT_EQ(third, (CObject*)NULL);
    // The first two entries are the same object, so one delete covers both. The list does not
    // delete its elements.
    delete first;
    delete loaded;
}

// From index 0x7FFF on, tags are 0x7FFF and a DWORD; class tags carry bit 31.
TEST(AfxArchive, BigIndicesAndCounts)
{
    // 32768 leaves push the indices past the limit of the short form: the leaf at position i has
    // index 4 + i, so the last one has 0x8003.
    const int n = 0x8000;
    std::vector<CTestLeaf*> leaves;
    CObList list;
    for (int i = 0; i < n; i++) {
        leaves.push_back(new CTestLeaf);
        list.AddTail(leaves.back());
    }
    CTestNode late;
    CTestNode later;
    list.AddTail(&late);
    list.AddTail(&later);
    // The last leaf is already stored at index 0x8003, so this entry has to be written as a
    // reference in the long form.
    list.AddTail(leaves.back()); // a reference with a big index
    Bytes got = storeBytes([&](CArchive& ar) { ar << &list; });

    // Indices: CObList 1, list 2, CTestLeaf 3, leaves 4 .. n + 3, CTestNode n + 4, late n + 5, later n + 6.
    Bytes want;
    putNewClass(want, "CObList", 0);
    // 32768 leaves, two nodes and the repeated leaf make 32771 entries, which is still below
    // 0xFFFF and so fits the one-word count.
    putWord(want, n + 3);
    putNewClass(want, "CTestLeaf", 1);
    for (int i = 1; i < n; i++) {
        unsigned index = 4 + i;
        (void)index;
        // Each further leaf is just the tag 0x8000 | 3. Its own index may be past 0x7FFF, but only
        // the class index 3 is written, so the short form still serves; and a leaf has no fields
        // to follow.
        putWord(want, 0x8003);
    }
    // A class seen for the first time keeps the ordinary 0xFFFF tag even at index 0x8004, because
    // its index follows from the order and is not written.
    putNewClass(want, "CTestNode", 1);
    putDword(want, 0);
    put(want, {0});
    putWord(want, 0);
    putWord(want, 0x7FFF); // class CTestNode at a big index
    // The class is at 0x8004, and bit 31 marks it as a class: 0x80008004. The reference to the
    // leaf further down leaves that bit clear and is 0x00008003.
    putDword(want, 0x80000000u | (n + 4));
    putDword(want, 0);
    put(want, {0});
    putWord(want, 0);
    putWord(want, 0x7FFF); // the last leaf again
    putDword(want, n + 3);
    EXPECT_EQ(got, want);

    CObList* loaded = NULL;
    EXPECT_EQ(loadCause(got,
                        [&](CArchive& ar) {
                            CObject* p;
                            ar >> p;
                            loaded = (CObList*)p;
                        }),
              -1);
    ASSERT_NE(loaded, (CObList*)NULL);
    ASSERT_EQ(loaded->GetCount(), n + 3);
    // The tail was stored as a reference, so it must be the very object at position n - 1, not a
    // copy of it.
    EXPECT_EQ(loaded->GetTail(), loaded->GetAt(loaded->FindIndex(n - 1)));
    // Position n + 1 holds the second node, the one whose class came through the long tag.
    EXPECT_TRUE(loaded->GetAt(loaded->FindIndex(n + 1))->IsKindOf(RUNTIME_CLASS(CTestNode)));
    // Stops one entry short of the n + 3: the remaining tail is the last leaf again, and that was
    // already deleted at position n - 1. Taking the head each time also keeps FindIndex(0) cheap.
    for (int i = 0; i < n + 2; i++)
        delete loaded->GetAt(loaded->FindIndex(0)), loaded->RemoveHead();
    delete loaded;
    // Only the leaves came from the heap; the two nodes are locals and end with the test.
    for (CTestLeaf* p : leaves)
        delete p;
}

TEST(AfxArchive, CountForms)
{
    // A count up to 0xFFFE is one word. 0xFFFF is the mark for a DWORD that follows, so the count
    // 0xFFFF itself must already use the long form: FF FF and then FF FF 00 00.
    struct Case {
        DWORD count;
        Bytes bytes;
    } cases[] = {
        {0, {0, 0}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storeBytes([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
        DWORD back = 0;
        EXPECT_EQ(loadCause(c.bytes, [&](CArchive& ar) { back = ar.ReadCount(); }), -1);
        EXPECT_EQ(back, c.count);
    }
}

// The last value is a 32-bit int: an int itself where LONG is one (the winelib build); in a Windows
// program, where LONG is a long and the archive takes no int, a LONG.
#ifdef _WIN32
using ArchiveInt = LONG;
#else
using ArchiveInt = int;
#endif

TEST(AfxArchive, ScalarWidths)
{
    // The values take 1 + 2 + 4 + 4 + 4 + 8 + 4 = 27 bytes with no padding between them, low byte
    // first. 1.5f is 0x3FC00000 and gives 00 00 C0 3F; 2.0 is seven zero bytes and then 40.
    Bytes got = storeBytes([](CArchive& ar) {
        ar << (BYTE)0x12 << (WORD)0x3456 << (LONG)-2 << (DWORD)0x89ABCDEF << 1.5f << 2.0;
        ar << (ArchiveInt)3;
    });
    Bytes want = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0, 0, 0xC0,
                  0x3F, 0,    0,    0,    0,    0,    0,    0,    0x40, 3,    0,    0, 0};
    EXPECT_EQ(got, want);
    BYTE by;
    WORD w;
    LONG l;
    DWORD dw;
    float f;
    double d;
    ArchiveInt i;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> by >> w >> l >> dw >> f >> d >> i; }), -1);
    EXPECT_EQ(by, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(dw, 0x89ABCDEFu);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(i, 3);
}

TEST(AfxArchive, StringLengthForms)
{
    // The lengths sit on both sides of each change of form. Up to 254 one byte is enough, and 0xFF
    // announces a word. In that word 0xFFFF announces a DWORD, and 0xFFFE marks a string of 2-byte
    // characters, so 0xFFFD is the largest length the word can hold. 70000 is 0x11170, hence 70 11
    // 01 00.
    struct Case {
        int length;
        Bytes prefix;
    } cases[] = {
        {0, {0}},
        {254, {254}},
        {255, {0xFF, 0xFF, 0}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 1, 0}},
    };
    for (const Case& c : cases) {
        CString s('x', c.length);
        Bytes got = storeBytes([&](CArchive& ar) { ar << s; });
        // The characters follow the prefix as they are, with no terminator, so the size is exactly
        // the prefix plus the length.
        ASSERT_EQ(got.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(got.begin(), got.begin() + c.prefix.size()), c.prefix) << c.length;
        // Starts with other text so that the case of length 0 shows that reading replaces the old
        // content and does not leave or extend it.
        CString back("old");
        EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back; }), -1);
        EXPECT_EQ(back.GetLength(), c.length);
        EXPECT_TRUE(back == s);
    }
}

// A string of 2-byte characters is read into the Western Windows code page, '?' where it has no
// character.
TEST(AfxArchive, WideStringMarkerIsRead)
{
    // FF, then the word 0xFFFE, marks 2-byte characters, and a normal length follows: 5
    // characters, thus 10 bytes. U+00E9 becomes E9, U+20AC becomes 80, and U+0416 has no place in
    // the code page and becomes '?'. The final 7 belongs to the next read and shows that exactly
    // those 10 bytes were used.
    Bytes b = {0xFF, 0xFE, 0xFF, 5, 'a', 0, 0xE9, 0, 0xAC, 0x20, 0x16, 0x04, 'c', 0, 7};
    CString s;
    BYTE after = 0;
    EXPECT_EQ(loadCause(b, [&](CArchive& ar) { ar >> s >> after; }), -1);
    EXPECT_STREQ((LPCSTR)s, "a\xE9\x80?c");
    EXPECT_EQ(after, 7);
}

TEST(AfxArchive, BadInputRaisesArchiveExceptions)
{
    Bytes unknownClass;
    putNewClass(unknownClass, "CNope", 1);
    Bytes wrongSchema;
    // The class is declared with schema 1. The fields after the tag are complete, so the schema is
    // the only thing left to object to.
    putNewClass(wrongSchema, "CTestNode", 2);
    putDword(wrongSchema, 0);
    put(wrongSchema, {0});
    putWord(wrongSchema, 0);
    Bytes longName;
    putNewClass(longName, std::string(80, 'C').c_str(), 1);
    Bytes classAsObject; // a leaf, then a reference to index 1, which is its class
    putNewClass(classAsObject, "CTestNode", 1);
    putDword(classAsObject, 0);
    put(classAsObject, {0});
    putWord(classAsObject, 1);
    // Nothing has been read before this tag, so index 5 does not exist yet; the next case asks for
    // a class at the same index.
    Bytes forwardRef = {5, 0};
    Bytes classIndexUnknown = {0x05, 0x80};
    // A known class with the right schema. It fails only because the caller reads into a
    // CTestNode*, which is why this case sets asNode.
    Bytes wrongClass;
    putNewClass(wrongClass, "CTestLeaf", 1);
    // The length goes through all the forms: FF, then FF FF, then the DWORD 0x7FFFFFFF, with a
    // single character behind it. The expected answer is the end of the file.
    Bytes hugeStringLength = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    Bytes hugeListCount;
    putNewClass(hugeListCount, "CObList", 0);
    // The count is 0xFFFFFFFF in the long form, followed by one null entry. Reading has to end
    // where the data ends, whatever the count promises.
    put(hugeListCount, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});

    struct Case {
        const char* what;
        const Bytes* bytes;
        int cause;
        bool asNode; // read as CTestNode* (else as any CObject*), or as a string
        bool asString;
    } cases[] = {
        {"unknown class", &unknownClass, CArchiveException::badClass, false, false},
        {"wrong schema", &wrongSchema, CArchiveException::badSchema, false, false},
        {"overlong class name", &longName, CArchiveException::badClass, false, false},
        {"reference to a class entry", &classAsObject, CArchiveException::badIndex, false, false},
        {"reference ahead", &forwardRef, CArchiveException::badIndex, false, false},
        {"unknown class index", &classIndexUnknown, CArchiveException::badIndex, false, false},
        {"class not requested", &wrongClass, CArchiveException::badClass, true, false},
        {"string longer than the archive", &hugeStringLength, CArchiveException::endOfFile, false, true},
        {"list count larger than the archive", &hugeListCount, CArchiveException::endOfFile, false, false},
    };
    for (const Case& c : cases) {
        std::vector<CObject*> made;
        int cause = loadCause(*c.bytes, [&](CArchive& ar) {
            if (c.asString) {
                CString s;
                ar >> s;
            } else if (c.asNode) {
                CTestNode* p;
                ar >> p;
            } else {
                CObject* p;
                ar >> p;
            }
        });
        EXPECT_EQ(cause, c.cause) << c.what;
    }
}

// Every proper prefix of a valid archive fails with an archive exception, never a crash.
TEST(AfxArchive, TruncatedArchiveFails)
{
    CTestNode a, b;
    // 300 characters force the three-byte length form, so the cuts below also fall inside the
    // length prefix. The whole archive is 15 + 4 + 3 + 300 bytes for the first node and 2 + 4 + 1
    // + 2 for the second, 331 in all.
    a.m_name = CString('n', 300);
    a.m_next = &b;
    b.m_next = &a;
    Bytes full = storeBytes([&](CArchive& ar) { ar << &a; });
    // Starts with the empty archive and stops before the full length, so each of the 331 cuts has
    // something missing.
    for (size_t len = 0; len < full.size(); len++) {
        Bytes part(full.begin(), full.begin() + len);
        int cause = loadCause(part, [&](CArchive& ar) {
            CTestNode* p;
            ar >> p;
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << len;
    }
}

TEST(AfxArchive, ModeChecksAndRawAccess)
{
    Bytes got = storeBytes([](CArchive& ar) {
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_FALSE(ar.IsLoading());
        ar.Write("abc", 3);
        // The bytes may still sit in the archive's own buffer; Flush passes them on, and only then
        // does the file's length have to show them.
        ar.Flush();
        EXPECT_EQ(ar.GetFile()->GetLength(), 3u);
        ar.WriteString("line1\r\nline2\n");
    });
    // 3 raw bytes and 13 from WriteString, which adds neither a length nor a terminator, unlike <<
    // with a CString.
    EXPECT_EQ(got.size(), 16u);
    char buf[8] = {};
    CString line;
    EXPECT_EQ(loadCause(got,
                        [&](CArchive& ar) {
                            EXPECT_TRUE(ar.IsLoading());
                            EXPECT_EQ(ar.Read(buf, 3), 3u);
                            // Takes the text up to the line end and drops the line end, whether it
                            // is "\r\n" as here or "\n" as in the next line.
                            EXPECT_TRUE(ar.ReadString(line));
                            EXPECT_STREQ((LPCSTR)line, "line1");
                            EXPECT_TRUE(ar.ReadString(line));
                            EXPECT_STREQ((LPCSTR)line, "line2");
                            // At the end of the data ReadString answers FALSE and Read answers 0.
                            // Neither raises, whereas >> on missing bytes ends with endOfFile.
                            EXPECT_FALSE(ar.ReadString(line));
                            EXPECT_EQ(ar.Read(buf, 4), 0u);
                            // Has to come last, because the exception leaves the callback and
                            // becomes the cause that loadCause gives back.
                            ar << (BYTE)1; // writing to a loading archive
                        }),
              CArchiveException::readOnly);
    EXPECT_STREQ(buf, "abc");
}

TEST(AfxArchive, ReadsAndWritesLargerThanTheBuffer)
{
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (BYTE)(i * 7);
    Bytes got = storeBytes([&](CArchive& ar) {
        // A small value on each side of the big block: the byte may still be buffered when the
        // block is written and must come out before it, and the word must land straight after it.
        // That gives 1 + 10000 + 2 bytes.
        ar << (BYTE)1;
        ar.Write(data.data(), (UINT)data.size());
        ar << (WORD)2;
    });
    ASSERT_EQ(got.size(), 10003u);
    Bytes back(data.size());
    BYTE first = 0;
    WORD last = 0;
    EXPECT_EQ(loadCause(got,
                        [&](CArchive& ar) {
                            ar >> first;
                            EXPECT_EQ(ar.Read(back.data(), (UINT)back.size()), back.size());
                            ar >> last;
                        }),
              -1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(back, data);
    EXPECT_EQ(last, 2);
}

TEST(AfxMemFile, GrowableAndAttachedBuffers)
{
    CMemFile grow(16);
    grow.Write("hello", 5);
    // Seeking past the end is allowed. The write at position 8 makes the length 9, and the gap at
    // positions 5 to 7 reads as zeros.
    grow.Seek(8, CFile::begin);
    grow.Write("!", 1);
    EXPECT_EQ(grow.GetLength(), 9u);
    char buf[16] = {};
    grow.SeekToBegin();
    // Asks for 16 bytes and gets the 9 there are; a short read is reported by the count and not by
    // an exception.
    EXPECT_EQ(grow.Read(buf, sizeof(buf)), 9u);
    EXPECT_EQ(std::memcmp(buf, "hello\0\0\0!", 9), 0);
    // Detach hands the buffer to the caller, who must release it with free, and leaves the file
    // empty.
    BYTE* taken = grow.Detach();
    EXPECT_EQ(grow.GetLength(), 0u);
    free(taken);

    BYTE fixed[4] = {1, 2, 3, 4};
    // Works directly on the caller's array, which must outlive the file. No growth step is given,
    // so the size stays at 4.
    CMemFile attached(fixed, sizeof(fixed));
    EXPECT_EQ(attached.GetLength(), 4u);
    EXPECT_EQ(attached.GetBytesLeft(), 4u);
    // One before the end is position 3, so one byte is left. The write that follows changes
    // fixed[3] itself and leaves the position at 4, the end.
    attached.Seek(-1, CFile::end);
    EXPECT_EQ(attached.GetBytesLeft(), 1u);
    attached.Write("\x09", 1);
    EXPECT_EQ(fixed[3], 9);
    int cause = -1;
    try {
        attached.Write("x", 1); // past the end of a fixed buffer
    } catch (CFileException* e) {
        cause = e->m_cause;
        // Exceptions of this library are thrown as pointers, and the handler that ends one
        // releases it through Delete, not with a plain delete.
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::diskFull);
    try {
        attached.Seek(-10, CFile::begin);
        cause = -1;
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);
}

TEST(AfxFile, WriteReadSeekRemove)
{
    const char* tmp = std::getenv("ZUVO_TEST_TMP");
    CString dir = tmp != NULL ? tmp : "/tmp";
    // The folder named by the environment may not exist yet, and the modeCreate open below would
    // then fail.
    pathfileMakeFolder(dir);
    CString path = dir + "/afxcore_test.bin";
    {
        // The inner block ends the file's life, so it is closed before the same path is opened for
        // reading.
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        f.Write("0123456789", 10);
        EXPECT_EQ(f.GetLength(), 10u);
    }
    {
        CFile f(path, CFile::modeRead);
        EXPECT_STREQ((LPCSTR)f.GetFileName(), "afxcore_test.bin");
        // From position 4, three bytes are "456"; that leaves the position at 7 and 3 of the 10
        // bytes unread.
        f.Seek(4, CFile::begin);
        char buf[8] = {};
        EXPECT_EQ(f.Read(buf, 3), 3u);
        EXPECT_STREQ(buf, "456");
        EXPECT_EQ(f.GetPosition(), 7u);
        EXPECT_EQ(f.GetBytesLeft(), 3u);
        CMemFile unused;
        (void)unused;
        // An archive over a real file.
        f.SeekToBegin();
        // Declared after the file, so it is destroyed before it; an archive must not outlive the
        // file it reads from. Both are gone before the path is removed.
        CArchive ar(&f, CArchive::load);
        DWORD dw;
        ar >> dw;
        // The characters '0' to '3' are the bytes 30 31 32 33, and with the lowest byte first they
        // make 0x33323130.
        EXPECT_EQ(dw, 0x33323130u);
    }
    CFile::Remove(path);
    CFileException error;
    CFile missing;
    // Open reports a missing file through its result and fills in the error object, while Remove,
    // which has no such parameter, throws.
    EXPECT_FALSE(missing.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    int cause = -1;
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST(AfxObList, PositionsAndNullPositions)
{
    CTestLeaf a, b, c, d;
    CObList list;
    POSITION pb = list.InsertBefore(NULL, &b); // null position: at the head
    list.InsertAfter(NULL, &c);                // null position: at the tail
    // The list grows as b, then b c, then a b c, then a b c d. The position of b stays valid while
    // other entries are inserted around it.
    list.InsertBefore(pb, &a);
    list.InsertAfter(list.GetTailPosition(), &d);
    ASSERT_EQ(list.GetCount(), 4);
    CObject* want[] = {&a, &b, &c, &d};
    int i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL; i++)
        EXPECT_EQ(list.GetNext(pos), want[i]);
    i = 3;
    for (POSITION pos = list.GetTailPosition(); pos != NULL; i--)
        EXPECT_EQ(list.GetPrev(pos), want[i]);
    EXPECT_EQ(list.Find(&c), list.FindIndex(2));
    // The search begins after the given position, so an object that stands only at the head is not
    // found when the head is passed.
    EXPECT_EQ(list.Find(&a, list.GetHeadPosition()), (POSITION)NULL);
    EXPECT_EQ(list.FindIndex(4), (POSITION)NULL);
    EXPECT_EQ(list.FindIndex(-1), (POSITION)NULL);

    list.RemoveAt(NULL); // nothing happens
    list.SetAt(NULL, &a);
    EXPECT_EQ(list.GetCount(), 4);
    list.RemoveAt(list.Find(&b));
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_EQ(list.GetHead(), &c);
    EXPECT_EQ(list.GetTail(), &c);

    CObList other;
    other.AddTail(&a);
    other.AddTail(&b);
    // The whole of the other list goes in front in its own order, a b and not b a. The other list
    // is left as it was, so it can be added again at the tail.
    list.AddHead(&other);
    list.AddTail(&other);
    CObject* want2[] = {&a, &b, &c, &a, &b};
    i = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL; i++)
        EXPECT_EQ(list.GetNext(pos), want2[i]);
    EXPECT_EQ(i, 5);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.RemoveHead(), (CObject*)NULL);
}

TEST(AfxString, Operations)
{
    CString s("Hello, World");
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_STREQ((LPCSTR)s.Left(5), "Hello");
    EXPECT_STREQ((LPCSTR)s.Right(5), "World");
    EXPECT_STREQ((LPCSTR)s.Mid(7), "World");
    // Counts and positions outside the text are cut to what exists, so these calls give a shorter
    // or empty string and do not fail.
    EXPECT_STREQ((LPCSTR)s.Mid(7, 100), "World");
    EXPECT_STREQ((LPCSTR)s.Mid(100), "");
    EXPECT_STREQ((LPCSTR)s.Left(-3), "");
    EXPECT_EQ(s.Find(','), 5);
    EXPECT_EQ(s.Find("World"), 7);
    // The search starts at 5 and passes over the 'o' at 4, but the result still counts from the
    // start of the string.
    EXPECT_EQ(s.Find('o', 5), 8);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    // The earliest place in the text wins, not the order of the set: the comma at 5 comes before
    // the space at 6.
    EXPECT_EQ(s.FindOneOf(" ,"), 5);
    EXPECT_EQ(s.CompareNoCase("hello, world"), 0);
    // The strings first differ at 'W' and 'w', and 'W' has the smaller code.
    EXPECT_LT(s.Compare("Hello, world"), 0);
    EXPECT_TRUE(s == "Hello, World");
    EXPECT_TRUE(s != CString("x"));

    CString t = "  pad  ";
    t.TrimLeft();
    t.TrimRight();
    EXPECT_STREQ((LPCSTR)t, "pad");
    t += '!';
    t = t + "?" + CString("x");
    EXPECT_STREQ((LPCSTR)t, "pad!?x");
    // The source and the target share one buffer here, so the text must survive even if the buffer
    // has to grow: 6 characters become 12.
    t += t; // appending itself
    EXPECT_STREQ((LPCSTR)t, "pad!?xpad!?x");
    EXPECT_EQ(t.Replace("pad", "P"), 2);
    EXPECT_STREQ((LPCSTR)t, "P!?xP!?x");
    EXPECT_EQ(t.Remove('!'), 2);
    EXPECT_STREQ((LPCSTR)t, "P?xP?x");
    t.MakeLower();
    EXPECT_STREQ((LPCSTR)t, "p?xp?x");
    t.MakeUpper();
    t.MakeReverse();
    EXPECT_STREQ((LPCSTR)t, "X?PX?P");
    // From "X?PX?P", two characters starting at 1 give "?P"; the part must not be lost while the
    // old text is replaced.
    t = t.Mid(1, 2); // assigning a part of itself
    EXPECT_STREQ((LPCSTR)t, "?P");

    CString f;
    f.Format("%d-%s-%.2f", 42, "x", 1.5);
    EXPECT_STREQ((LPCSTR)f, "42-x-1.50");
    EXPECT_STREQ((LPCSTR)CString("abc123").SpanIncluding("abc"), "abc");

    CString buf;
    // Gives direct access to room for at least 10 characters. ReleaseBuffer then takes the length
    // from the terminator, here 3, and until that call the string does not know its new length.
    char* p = buf.GetBuffer(10);
    std::strcpy(p, "raw");
    buf.ReleaseBuffer();
    EXPECT_EQ(buf.GetLength(), 3);
    EXPECT_STREQ((LPCSTR)buf, "raw");
    buf.Empty();
    EXPECT_TRUE(buf.IsEmpty());
    EXPECT_STREQ((LPCSTR)buf, "");
    EXPECT_FALSE(buf.LoadString(54321)); // no loader: no resources
    EXPECT_TRUE(buf.IsEmpty());

    // Resource strings come from the installed loader; a long one grows the buffer until it fits.
    AfxSetStringLoader([](UINT nID, LPSTR buffer, int max) -> int {
        std::string text = nID == 1 ? "short" : nID == 2 ? std::string(1000, 'L') : "";
        // Copies at most max - 1 characters so that the terminator still fits. With a small buffer
        // the 1000 characters are cut, and a result of max - 1 is the only hint that there may be
        // more.
        int n = (int)text.size() < max - 1 ? (int)text.size() : max - 1;
        std::memcpy(buffer, text.data(), (size_t)n);
        buffer[n] = 0;
        return n;
    });
    EXPECT_TRUE(buf.LoadString(1));
    EXPECT_STREQ((LPCSTR)buf, "short");
    EXPECT_TRUE(buf.LoadString(2));
    EXPECT_EQ(buf.GetLength(), 1000);
    // The loader answers 0 for this number. LoadString then reports failure and also clears the
    // text of 1000 characters that the string held before.
    EXPECT_FALSE(buf.LoadString(3));
    EXPECT_TRUE(buf.IsEmpty());
    // The loader is set for the whole program and not for one string, so it is taken out again
    // before other tests run.
    AfxSetStringLoader(NULL);
}

TEST(AfxGeometry, RectOperations)
{
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 20))); // right edge is outside
    CRect i;
    // The larger of the left and top edges and the smaller of the right and bottom ones: max(10,
    // 25), max(20, 0), min(30, 100), min(60, 30).
    EXPECT_TRUE(i.IntersectRect(&r, CRect(25, 0, 100, 30)));
    EXPECT_EQ(i, CRect(25, 20, 30, 30));
    // One rectangle ends at x = 30 where the other begins, and shared edges are no overlap. The
    // result is set to zeros and does not keep the earlier intersection.
    EXPECT_FALSE(i.IntersectRect(&r, CRect(30, 0, 40, 10)));
    EXPECT_TRUE(i.IsRectNull());
    CRect u;
    u.UnionRect(&r, CRect(0, 0, 0, 0)); // empty rectangles do not count
    EXPECT_EQ(u, r);
    u.UnionRect(&r, CRect(0, 0, 5, 5));
    EXPECT_EQ(u, CRect(0, 0, 30, 60));
    // Left is greater than right and top greater than bottom, which counts as empty until
    // NormalizeRect swaps each pair.
    CRect n(5, 6, 1, 2);
    EXPECT_TRUE(n.IsRectEmpty());
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(1, 2, 5, 6));
    // Each side moves outwards, 1 across and 2 down, so the width grows by 2 and the height by 4:
    // (1, 2, 5, 6) becomes (0, 0, 6, 8).
    n.InflateRect(1, 2);
    EXPECT_EQ(n, CRect(0, 0, 6, 8));
    n.OffsetRect(CPoint(1, 1));
    EXPECT_EQ(n.TopLeft(), CPoint(1, 1));
    EXPECT_EQ(n.BottomRight(), CPoint(7, 9));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 3), CSize(3, 2));
    EXPECT_EQ(CPoint(5, 5) + CSize(1, 1), CPoint(6, 6));

    Bytes got = storeBytes([&](CArchive& ar) { ar << (RECT)CRect(1, -1, 2, 3) << (POINT)CPoint(4, 5); });
    // Four 32-bit values for the rectangle and two for the point, with nothing in front of them:
    // 16 + 8.
    EXPECT_EQ(got.size(), 24u);
    RECT back;
    POINT pt;
    EXPECT_EQ(loadCause(got, [&](CArchive& ar) { ar >> back >> pt; }), -1);
    EXPECT_EQ(CRect(back), CRect(1, -1, 2, 3));
    EXPECT_EQ(CPoint(pt), CPoint(4, 5));
}

TEST(AfxException, MessagesAndKinds)
{
    CArchiveException a(CArchiveException::badSchema, "x.dud");
    char text[256];
    EXPECT_TRUE(a.GetErrorMessage(text, sizeof(text)));
    EXPECT_NE(std::strstr(text, "x.dud"), (char*)NULL);
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CException)));
    CFileException f(CFileException::ErrnoToException(EACCES), EACCES);
    EXPECT_EQ(f.m_cause, CFileException::accessDenied);
    int caught = 0;
    try {
        AfxThrowArchiveException(CArchiveException::generic);
    } catch (CException* e) {
        // Told apart through the base class pointer: 1 is the expected kind, 2 another exception,
        // and 0 would mean that nothing was thrown.
        caught = e->IsKindOf(RUNTIME_CLASS(CArchiveException)) ? 1 : 2;
        e->Delete();
    }
    EXPECT_EQ(caught, 1);
}

TEST(AfxArchive, OwnershipClaims)
{
    CTestLeaf a, b;
    Bytes none;
    EXPECT_EQ(loadCause(none,
                        [&](CArchive& ar) {
                            EXPECT_TRUE(ar.ClaimOwnership(&a));
                            EXPECT_TRUE(ar.ClaimOwnership(&b));
                            // An owner deletes what it owns, so a second owner of the same object
                            // would delete it twice. Null can be claimed any number of times,
                            // since there is nothing to delete.
                            EXPECT_FALSE(ar.ClaimOwnership(&a)); // a second owner
                            EXPECT_TRUE(ar.ClaimOwnership(NULL));
                            EXPECT_TRUE(ar.ClaimOwnership(NULL));
                        }),
              -1);
    // Claims belong to one archive.
    EXPECT_EQ(loadCause(none, [&](CArchive& ar) { EXPECT_TRUE(ar.ClaimOwnership(&a)); }), -1);
}

TEST(AfxObList, NullPositionsAnswerNull)
{
    CObList list;
    POSITION pos = NULL;
    // GetNext takes the position by reference and normally moves it on; with null it stays null
    // and the answer is null.
    EXPECT_EQ(list.GetNext(pos), (CObject*)NULL);
    EXPECT_EQ(list.GetPrev(pos), (CObject*)NULL);
    EXPECT_EQ(list.GetAt(NULL), (CObject*)NULL);
    EXPECT_EQ(list.GetHead(), (CObject*)NULL);
    EXPECT_EQ(list.GetTail(), (CObject*)NULL);
    CTestLeaf leaf;
    // GetAt returns a reference, so even a null position has to give it something that can be
    // assigned to. The next read shows that the assigned value does not stay there.
    list.GetAt(NULL) = &leaf; // a write through a null position reaches no list
    EXPECT_EQ(list.GetAt(NULL), (CObject*)NULL);
    EXPECT_TRUE(list.IsEmpty());
}

// A chain of nested objects far deeper than any design nests them: refused, not a stack overflow.
TEST(AfxArchive, DeepNestingIsRefused)
{
    // The shallow chain must still load, so the limit lies somewhere between the two depths. Each
    // step nests one more Serialize call, which at 200000 levels would use up the stack.
    for (int depth : {500, 200000}) {
        Bytes b;
        putNewClass(b, "CTestNode", 1);
        for (int i = 0; i < depth; i++) {
            putDword(b, i);
            put(b, {0});
            // Each node's m_next is another new node of the class at index 1, stored inside its
            // predecessor. A depth of 500 thus gives 501 nodes, the last one ending with a null.
            putWord(b, 0x8001);
        }
        putDword(b, 0);
        put(b, {0});
        putWord(b, 0);
        // Filled only after the read has succeeded, so after a refused load there is nothing here
        // to delete. The nodes are gathered first because m_next cannot be followed once its node
        // is deleted.
        std::vector<CTestNode*> made;
        int cause = loadCause(b, [&](CArchive& ar) {
            CTestNode* p;
            ar >> p;
            for (; p != NULL; p = p->m_next)
                made.push_back(p);
        });
        for (CTestNode* p : made)
            delete p;
        if (depth == 500)
            EXPECT_EQ(cause, -1);
        else
            EXPECT_EQ(cause, CArchiveException::generic);
    }
}

// An owner reading the object it owns; the archive decides which object that is.
class CTestOwner : public CObject
{
    DECLARE_SERIAL(CTestOwner)
public:
    CTestOwner() = default;
    // The owner deletes its object, so an object that owns itself, directly or in a ring, would be
    // deleted while its destructor is still running.
    ~CTestOwner() override { delete m_owned; }
    CObject* m_owned = NULL;
    // Both directions use the same stored form: an owned object is written like any other
    // reference. Only ReadOwnedObject on the loading side makes the difference, and NULL there
    // asks for no particular class.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_owned;
        else
            m_owned = ar.ReadOwnedObject(NULL);
    }
};
IMPLEMENT_SERIAL(CTestOwner, CObject, 1)

TEST(AfxArchive, OwnershipCyclesAreRefused)
{
    Bytes self; // an owner owning itself
    putNewClass(self, "CTestOwner", 1);
    // The class is index 1 and the owner is index 2, so the owned object is the one still being
    // read.
    putWord(self, 2);
    Bytes ring; // two owners owning each other
    putNewClass(ring, "CTestOwner", 1);
    putWord(ring, 0x8001);
    // The second owner, index 3, claims the first one, index 2. Each of the two is claimed just
    // once, so looking for a second claim would not be enough to notice the ring.
    putWord(ring, 2);
    Bytes chain; // a plain chain of owners is fine
    putNewClass(chain, "CTestOwner", 1);
    putWord(chain, 0x8001);
    putWord(chain, 0);
    struct Case {
        const Bytes* bytes;
        int cause;
    } cases[] = {{&self, CArchiveException::badIndex}, {&ring, CArchiveException::badIndex}, {&chain, -1}};
    for (const Case& c : cases) {
        CObject* p = NULL;
        EXPECT_EQ(loadCause(*c.bytes, [&](CArchive& ar) { ar >> p; }), c.cause);
        if (c.cause == -1) {
            ASSERT_NE(p, (CObject*)NULL);
            // Deletes the inner owner too, through the destructor of the outer one.
            delete p;
        }
    }
}

// A holder that owns one object, refers to another, and counts the live holders.
int liveHolders = 0;
class CTestHolder : public CObject
{
    DECLARE_SERIAL(CTestHolder)
public:
    // Counting in the constructor and destructor also catches the objects that the archive makes
    // itself, so a leak or a missed delete shows up as a wrong number.
    CTestHolder() { liveHolders++; }
    ~CTestHolder() override
    {
        delete m_owned;
        liveHolders--;
    }
    LONG m_value = 0;
    CTestHolder* m_owned = NULL;
    CTestHolder* m_ref = NULL;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value << m_owned << m_ref;
        } else {
            ar >> m_value;
            // Asks for the class by name of its run-time class, so an object of another class is
            // refused before the cast. The reference below is read without a claim, and the
            // destructor leaves it alone.
            m_owned = (CTestHolder*)ar.ReadOwnedObject(RUNTIME_CLASS(CTestHolder));
            m_ref = (CTestHolder*)ar.ReadObject(RUNTIME_CLASS(CTestHolder));
        }
    }
};
IMPLEMENT_SERIAL(CTestHolder, CObject, 1)

// Every object a failed load made is freed: those it owned through their owners, the one being
// read, and those reached only through references. What a caller received before stays its own.
TEST(AfxArchive, FailedLoadsFreeWhatTheyMade)
{
    // r owns c1; c1 refers to o, stored there in full and owned by nobody; o owns c2 and refers
    // back to r. A second root s refers to o.
    Bytes full;
    // The size of the first root alone: 49 bytes, with class 1, r 2, c1 3, o 4 and c2 5. The
    // second root adds a tag, a value, a null and the index of o, 2 + 4 + 2 + 2, so the whole is
    // 59.
    size_t firstRootEnd = 0;
    {
        CTestHolder r, c1, o, c2, s;
        r.m_owned = &c1;
        c1.m_ref = &o;
        o.m_owned = &c2;
        o.m_ref = &r;
        s.m_ref = &o;
        full = storeBytes([&](CArchive& ar) { ar << &r << &s; });
        firstRootEnd = storeBytes([&](CArchive& ar) { ar << &r; }).size();
        // These are locals. Without the reset, the destructors of r and o would call delete on
        // objects that live on the stack.
        r.m_owned = o.m_owned = NULL;
    }
    ASSERT_EQ(liveHolders, 0);
    for (size_t len = 0; len < full.size(); len++) {
        Bytes part(full.begin(), full.begin() + len);
        // Both start as null and are set only when their own read succeeds, so a non-null r tells
        // that the first root was delivered before the failure.
        CTestHolder* r = NULL;
        CTestHolder* s = NULL;
        EXPECT_EQ(loadCause(part, [&](CArchive& ar) { ar >> r >> s; }), CArchiveException::endOfFile) << len;
        // The first root, read whole, is the caller's; nothing else is left.
        EXPECT_EQ(liveHolders, r != NULL ? 2 : 0) << len;
        EXPECT_EQ(r != NULL, len >= firstRootEnd) << len;
        // Frees r and c1, the two that remain. By now c1 still refers to o, which went with the
        // failed archive, so that reference must not be followed; the destructor does not touch
        // it.
        delete r;
        ASSERT_EQ(liveHolders, 0) << len;
    }

    // A whole load: the object owned by nobody is handed over on request.
    CTestHolder* r = NULL;
    CTestHolder* s = NULL;
    CObList unowned;
    EXPECT_EQ(loadCause(full,
                        [&](CArchive& ar) {
                            ar >> r >> s;
                            ar.TakeUnowned(unowned);
                        }),
              -1);
    ASSERT_NE(r, (CTestHolder*)NULL);
    // Only o is left over: c1 and c2 have owners, and r and s went to the caller. Taking it over
    // means that the caller has to delete it.
    ASSERT_EQ(unowned.GetCount(), 1);
    EXPECT_EQ(unowned.GetHead(), r->m_owned->m_ref);
    EXPECT_EQ(s->m_ref, r->m_owned->m_ref);
    EXPECT_EQ(liveHolders, 5);
    // Deletes o and with it c2, which leaves r, c1 and s for the next two lines. The comparisons
    // through m_ref had to come before this.
    delete unowned.RemoveHead();
    delete r;
    delete s;
    EXPECT_EQ(liveHolders, 0);
}

// After a failure no object is read from the archive again: a reference to an object the failure
// deleted must not hand it out.
TEST(AfxArchive, FailedArchivesReadNoMoreObjects)
{
    Bytes b;
    putNewClass(b, "CTestHolder", 1);
    putDword(b, 7);
    putWord(b, 2); // the holder owning itself: refused
    putWord(b, 2); // then a reference to it
    CObject* second = NULL;
    EXPECT_EQ(loadCause(b,
                        [&](CArchive& ar) {
                            // The first failure is caught inside the callback, so the archive
                            // stays in use afterwards, as it would with a caller that tries to
                            // carry on.
                            try {
                                ar.ReadObject(NULL);
                            } catch (CArchiveException* e) {
                                EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
                                e->Delete();
                            }
                            // Index 2 was a holder a moment ago, but the failure freed it. The
                            // archive answers with the cause generic and does not look the index
                            // up, so the variable keeps its null.
                            second = ar.ReadObject(NULL);
                        }),
              CArchiveException::generic);
    EXPECT_EQ(second, (CObject*)NULL);
    EXPECT_EQ(liveHolders, 0);
}

// The pointer list hands back exactly the untyped pointers it was given, in list order.
TEST(AfxPtrList, StoresUntypedPointersInOrder)
{
    int a = 1, b = 2, c = 3;
    CPtrList list;
    list.AddTail(&b);
    list.AddTail(&c);
    list.AddHead(&a);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), &a);
    EXPECT_EQ(list.GetTail(), &c);
    POSITION pos = list.GetHeadPosition();
    // Builds a decimal number from the values to check the order in one comparison: 1, then 12,
    // then 123. The list gives back void pointers, so the cast to int* must match what was put in.
    int sum = 0;
    while (pos != NULL)
        sum = sum * 10 + *static_cast<int*>(list.GetNext(pos));
    EXPECT_EQ(sum, 123);
    EXPECT_EQ(list.RemoveTail(), &c);
    EXPECT_EQ(list.Find(&c), nullptr);
    EXPECT_NE(list.Find(&b), nullptr);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.RemoveTail(), nullptr);
}
