/*
 * Checks the motif document: its undo steps, selection, deletions, saving and description, and how
 * a document or a file named in the path settings becomes the current motif or emblem. Message
 * boxes and file prompts go through the shared application object, which records them and answers
 * with a prepared path. The current motif and emblem are global and outlive a document, so they
 * are freed after each test. Several tests write real files to a scratch folder and read them
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/undoring.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motply.h"
#include "editors/tests/answeringapp_fixture.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/dudlist.h"
#include "files/motiffile.h"
#include "imaging/metafile.h"
#include "ornaments/emblemcurrent.h"
#include "ornaments/motifcurrent.h"

// The program's application object (the editors' tests share it).
AnsweringApp theApp;

namespace
{
CPly* ply(double x0, double y0, double x1, double y1, UINT colour = 0)
{
    CPly* p = new CPly(CPointD(x0, y0), CPointD(x1, y1));
    p->SetColor(colour);
    return p;
}

// No separator is added, so the folder must already end in one. An empty name gives the folder
// itself, which the start-up tests use as an entry that names no file.
std::string scratch(const char* name)
{
    return scratchTempFolder() + name;
}

class MotifDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the library is loaded once for the whole run and stays loaded. If it can't be
        // found, the resource handle is left alone.
        static HMODULE resources = LoadLibraryA("ZuvoRes.dll");
        if (resources != NULL)
            AfxSetResourceHandle(resources);
        // An empty chosen path makes a file prompt count as cancelled, so each test starts with
        // prompts that cancel.
        theApp.boxes.clear();
        theApp.chosen.clear();
        theApp.prompts = 0;
    }
    void TearDown() override
    {
        motifFreeCurrent();
        emblemFreeCurrent();
    }
};
} // namespace

TEST_F(MotifDocTest, UndoAndRedoRestoreElementsAndSizeAtFloatPrecision)
{
    MotifDoc doc;
    // The argument picks the direction: 1 undoes, 0 redoes. With nothing recorded both return 0
    // and must not create an element list.
    EXPECT_EQ(doc.UndoRedo(1), 0);
    EXPECT_EQ(doc.UndoRedo(0), 0);
    EXPECT_EQ(doc.m_pElements, nullptr);

    doc.AddElement(ply(0, 0, 1, 1));
    doc.m_dWidth = 1.1;
    doc.m_dHeight = 2.2;
    // PushUndo records the state as it is now, so it has to come before the change it should undo.
    // It also marks the document as modified.
    EXPECT_EQ(doc.PushUndo(), 1);
    EXPECT_EQ(doc.m_bModified, 1);
    doc.AddElement(ply(0, 0, 5, 5));
    doc.m_dWidth = 5;
    doc.m_dHeight = 6;

    ASSERT_EQ(doc.UndoRedo(1), 1);
    ASSERT_NE(doc.m_pElements, nullptr);
    EXPECT_EQ(doc.m_pElements->GetCount(), 1);
    // Sizes pass through float in an undo step: 1.1 comes back as about 1.10000002, which is not
    // equal to the double 1.1.
    EXPECT_EQ(doc.m_dWidth, (double)1.1f);
    EXPECT_EQ(doc.m_dHeight, (double)2.2f);
    EXPECT_EQ(doc.UndoRedo(1), 0);

    // The state with two elements was never pushed by the test; the undo itself has to keep it for
    // the redo. Its size survives exactly, as 5 is exact in float.
    ASSERT_EQ(doc.UndoRedo(0), 1);
    EXPECT_EQ(doc.m_pElements->GetCount(), 2);
    EXPECT_EQ(doc.m_dWidth, 5.0);
    EXPECT_EQ(doc.UndoRedo(0), 0);
}

TEST_F(MotifDocTest, SelectionDeletionAndCounts)
{
    MotifDoc doc;
    EXPECT_EQ(doc.GetColorCount(), 0);
    EXPECT_EQ(doc.GetKnotCount(), 0);
    CPly* a = ply(0, 0, 2, 2, 3);
    CPly* b = ply(4, 4, 6, 8, 1);
    a->SetSelectable(TRUE);
    b->SetSelectable(TRUE);
    doc.AddElement(a);
    doc.AddElement(b);
    // The highest colour index in use is 3, so the count is 4, although just two different colours
    // occur.
    EXPECT_EQ(doc.GetColorCount(), 4);
    EXPECT_EQ(doc.GetKnotCount(), 4);
    EXPECT_EQ(doc.IsSizeOutOfRange(doc.m_pElements), 0);
    EXPECT_EQ(doc.IsSizeOutOfRange(nullptr), 0);

    b->SetSelected(TRUE);
    // Setting the flag on an element does not update the selection list; it has to be rebuilt
    // first.
    doc.RebuildSelection(1);
    ASSERT_NE(doc.m_pSelection, nullptr);
    EXPECT_EQ(doc.m_pSelection->GetCount(), 1);
    // The centre of the selected box, x 4..6 and y 4..8.
    EXPECT_DOUBLE_EQ(doc.m_SelCenter.x, 5);
    EXPECT_DOUBLE_EQ(doc.m_SelCenter.y, 6);
    doc.DeleteSelectedElements();
    // An emptied selection becomes a null list, and so does the element list once its last element
    // goes, so callers must test for null before counting.
    EXPECT_EQ(doc.m_pSelection, nullptr);
    ASSERT_NE(doc.m_pElements, nullptr);
    EXPECT_EQ(doc.m_pElements->GetCount(), 1);
    doc.SelectAll(1);
    doc.DeleteSelectedElements();
    EXPECT_EQ(doc.m_pElements, nullptr);
}

TEST_F(MotifDocTest, MarkedKnotsAreDeletedAndShortPolylinesGo)
{
    MotifDoc doc;
    CMotPly* p = new CMotPly;
    for (int i = 0; i < 3; i++) {
        const CPointD k(i, i);
        p->AppendKnot(&k);
    }
    p->SetSelectable(TRUE);
    doc.AddElement(p);
    EXPECT_EQ(doc.DeleteMarkedKnots(), 0); // no selection
    doc.SelectAll(1);
    doc.SetAllKnotMarks(1);
    // Two of the three knots stay marked. Deleting them leaves one, too few for a polyline, so the
    // element is deleted as well and p must not be used afterwards.
    p->GetMarks()[0] = 0;
    EXPECT_EQ(doc.DeleteMarkedKnots(), 1);
    // One knot left: the polyline and the emptied list are gone.
    EXPECT_EQ(doc.m_pElements, nullptr);
    EXPECT_EQ(doc.m_pSelection, nullptr);
}

TEST_F(MotifDocTest, SetCurrentNeedsElementsAndLeavesTheDocumentAlone)
{
    EXPECT_EQ(motifSetCurrent(nullptr), 0);
    MotifDoc* doc = motifDocNew(nullptr);
    // A document starts with a null element list; a list that exists but is empty is refused just
    // the same.
    EXPECT_EQ(motifSetCurrent(doc), 0);
    doc->m_pElements = new CDudList;
    EXPECT_EQ(motifSetCurrent(doc), 0);
    doc->AddElement(ply(0, 0, 3, 0, 1));
    ASSERT_EQ(motifSetCurrent(doc), 1);
    const BYTE* palette = motifCurrentPalette();
    EXPECT_EQ(0, memcmp(palette, doc->m_Palette, 768));
    // Replacing with an empty document keeps the current motif.
    MotifDoc empty;
    EXPECT_EQ(motifSetCurrent(&empty), 0);
    // The document is deleted before the clones are asked for, which shows that the current motif
    // holds its own elements and palette.
    delete doc;
    // Mapping to the first 32 entries of the motif's own palette finds an exact match, so colour 1
    // stays 1.
    CDudList* clones = motifCloneCurrentElements(palette, 32);
    ASSERT_NE(clones, nullptr);
    EXPECT_EQ(clones->GetCount(), 1);
    EXPECT_EQ(((CElement*)clones->GetHead())->GetColor(), 1u);
    clones->DeleteAll();
    delete clones;
}

// SaveAs returns 1 when the file is written or nothing has changed, 3 without elements, IDCANCEL
// when the prompt is cancelled and -1 when writing fails. The modified flag is cleared only by a
// successful write.
TEST_F(MotifDocTest, SaveAsWritesAsksAndReportsAFailedWrite)
{
    MotifDoc* doc = motifDocNew(nullptr);
    EXPECT_EQ(doc->SaveAs(), 1); // nothing changed
    doc->m_bModified = 1;
    EXPECT_EQ(doc->SaveAs(), 3); // no elements
    doc->AddElement(ply(0, 0, 3, 4, 2));

    // Cancelled: unchanged.
    EXPECT_EQ(doc->SaveAs(), IDCANCEL);
    EXPECT_EQ(theApp.prompts, 1);
    EXPECT_EQ(doc->m_bHasFileName, 0);
    EXPECT_EQ(doc->m_bModified, 1);

    // Into a missing folder: told, still modified, a failure.
    const std::string missing = scratch("no-such-folder\\rose.mtf");
    theApp.chosen = missing;
    EXPECT_EQ(doc->SaveAs(), -1);
    EXPECT_EQ(doc->m_bModified, 1);
    // Exactly one message box, and it names the path that could not be written.
    ASSERT_EQ(theApp.boxes.size(), 1u);
    EXPECT_NE(theApp.boxes[0].find(missing), std::string::npos) << theApp.boxes[0];

    // A good file name: written, read back.
    const std::string good = scratch("motifdoc-save.mtf");
    // The name is put in directly, and SaveAs writes to it without a third prompt.
    strcpy(doc->m_szFileName, good.c_str());
    EXPECT_EQ(doc->SaveAs(), 1);
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(theApp.prompts, 2); // the name was kept
    CDudList* read = nullptr;
    BYTE colours[768] = {};
    ASSERT_EQ(motifReadFile(good.c_str(), nullptr, nullptr, colours, 256, &read), 0);
    EXPECT_EQ(read->GetCount(), 1);
    // The index in the file need not be the one in the document, so the three colour bytes are
    // compared instead: entry 2 of the document's palette against the entry the file's element
    // points to.
    const UINT index = ((CElement*)read->GetHead())->GetColor();
    ASSERT_LT(index, 256u);
    EXPECT_EQ(0, memcmp(colours + index * 3, doc->m_Palette + 2 * 3, 3));
    read->DeleteAll();
    delete read;
    DeleteFileA(good.c_str());

    // The description: name, size, elements and knots.
    const std::string text = (LPCSTR)doc->GetDescription();
    EXPECT_NE(text.find("motifdoc-save"), std::string::npos) << text;
    EXPECT_NE(text.find("3.00"), std::string::npos) << text;
    EXPECT_NE(text.find("4.00"), std::string::npos) << text;
    doc->m_nTileKind = kMotifTileFolder;
    // rfind with position 0 can match only at the start, so the description has to begin with the
    // full path for this tile kind.
    EXPECT_EQ(std::string((LPCSTR)doc->GetDescription()).rfind(good, 0), 0u);
    delete doc;
}

TEST_F(MotifDocTest, StartUpLoadsTheMotifAndEmblemTheEntriesName)
{
    // A motif file with a red and a blue polyline.
    CDudList written;
    written.AddTail(ply(0, 0, 4, 0, 0));
    written.AddTail(ply(0, 1, 4, 1, 1));
    const BYTE colours[] = {255, 0, 0, 0, 0, 255};
    const std::string motif = scratch("startup.mtf");
    ASSERT_EQ(motifWriteFile(motif.c_str(), &written, colours, 2), 0);
    written.DeleteAll();

    // The good file comes first on purpose: in the later cases a motif is already current, and
    // loading from a folder or a missing file has to leave none.
    struct Case {
        std::string entry;
        bool loaded;
    } cases[] = {{motif, true}, {scratch(""), false}, {scratch("missing.mtf"), false}};
    for (const Case& c : cases) {
        ASSERT_EQ(pathSetMotifFolder(c.entry.c_str()), 0);
        motifLoadCurrent();
        BYTE threads[32 * 3] = {};
        // The positions differ from the file's order, so the red element must change from 0 to 9
        // and the blue one from 1 to 5.
        threads[5 * 3 + 2] = 255; // blue at 5, red at 9
        threads[9 * 3] = 255;
        CDudList* clones = motifCloneCurrentElements(threads, 32);
        EXPECT_EQ(clones != nullptr, c.loaded) << c.entry;
        if (clones != nullptr) {
            ASSERT_EQ(clones->GetCount(), 2);
            EXPECT_EQ(((CElement*)clones->GetAtIndex(0))->GetColor(), 9u);
            EXPECT_EQ(((CElement*)clones->GetAtIndex(1))->GetColor(), 5u);
            clones->DeleteAll();
            delete clones;
        }
    }
    DeleteFileA(motif.c_str());

    // No emblem for an entry naming no file.
    ASSERT_EQ(pathSetEmblemFolder(scratch("").c_str()), 0);
    emblemLoadCurrent();
    EXPECT_EQ(emblemCloneCurrent(), nullptr);
}

TEST_F(MotifDocTest, StartUpLoadsAWindowsOrEnhancedMetafileEmblem)
{
    POINT box[] = {{0, 0}, {600, 0}, {600, 300}, {0, 300}, {0, 0}};
    // A placeable Windows metafile and an enhanced one, both a box recorded by GDI.
    const std::string wmf = scratch("emblem.wmf"), emf = scratch("emblem.emf");
    HDC dc = CreateMetaFileA(NULL);
    Polyline(dc, box, 5);
    HMETAFILE metafile = CloseMetaFile(dc);
    // Called without a buffer, GetMetaFileBitsEx returns the size needed; the second call fills
    // the vector.
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, NULL));
    GetMetaFileBitsEx(metafile, (UINT)bits.size(), bits.data());
    DeleteMetaFile(metafile);
    const WmfPlaceableHeader header = wmfPlaceableMake(0, 0, 1000, 1000, 1000);
    HANDLE file = CreateFileA(wmf.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The placeable header has to come before the metafile bits. GDI doesn't record it, so it is
    // made separately and both are written to one file.
    WriteFile(file, &header, sizeof header, &written, NULL);
    WriteFile(file, bits.data(), (DWORD)bits.size(), &written, NULL);
    CloseHandle(file);
    // The frame is in hundredths of a millimetre: 80 by 40 mm.
    RECT frame = {0, 0, 8000, 4000};
    dc = CreateEnhMetaFileA(NULL, emf.c_str(), &frame, NULL);
    ASSERT_NE(dc, nullptr);
    Polyline(dc, box, 5);
    // Closing finishes the file on disk; deleting the handle frees only the handle and leaves the
    // file for the loop below.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));

    for (const std::string& path : {wmf, emf}) {
        ASSERT_EQ(pathSetEmblemFolder(path.c_str()), 0);
        emblemLoadCurrent();
        // Two clones are taken before either is freed, so that any element they shared would show
        // up as the same pointer or as damage after the first is deleted.
        CDudList* first = emblemCloneCurrent();
        CDudList* second = emblemCloneCurrent();
        ASSERT_NE(first, nullptr) << path;
        ASSERT_NE(second, nullptr) << path;
        EXPECT_NE(first->GetHead(), second->GetHead());
        // Deleting one list leaves the other and the current emblem whole.
        first->DeleteAll();
        delete first;
        EXPECT_EQ(second->GetCount(), 1);
        // A clone taken after the first was deleted proves that the current emblem still has its
        // element.
        CDudList* third = emblemCloneCurrent();
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third->GetCount(), 1);
        for (CDudList* list : {second, third}) {
            list->DeleteAll();
            delete list;
        }
        DeleteFileA(path.c_str());
    }
}
