/*
 * Keeps a motif under edit: its owned elements, a palette, a selection list and an undo ring. The
 * selection borrows pointers from the element list, so its list object alone is deleted, and code
 * that removes or swaps elements drops it before it can be used again. Callers run PushUndo ahead
 * of a change to store clones of the present state; UndoRedo then trades the live list with a
 * stored one. Saving, the tile description and the functions that build a document from another
 * motif or from a plain list work on the same element list and palette.
 */
#include "editors/motif/motifdoc.h"

#include <cstdio>
#include <cstring>

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/undoring.h"
#include "editors/motif/moteditcmd.h"
#include "editors/motif/motply.h"
#include "elements/dudlist.h"
#include "elements/stitypes.h"
#include "files/motiffile.h"
#include "ornaments/motifcurrent.h"
#include "platform/designoptions.h"
#include "platform/mfc/filedlg.h"
#include "platform/win32/appmessages.h"

namespace
{
// Texts of the motif tiles and of a failed save.
enum : UINT {
    kStrMotifName = 18179,      // one string argument: the file's base name
    kStrMotifSize = 18240,      // two doubles: width and height
    kStrMotifElements = 18241,  // the element count
    kStrMotifKnots = 18242,     // the knot count
    kStrMotifNotWritten = 18243 // the file name
};
constexpr int kUndoSteps = 20;

void deleteList(CDudList* list)
{
    if (list == nullptr)
        return;
    list->DeleteAll();
    delete list;
}

// Clones of the list's elements (null entries skipped); null for a null list.
CDudList* cloneList(CDudList* list)
{
    if (list == nullptr)
        return nullptr;
    CDudList* clones = new CDudList;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)list->GetNext(pos))
            if (CElement* clone = element->Clone(nullptr))
                clones->AddTail(clone);
    return clones;
}

// The arguments must match the placeholders of the string id in number and type, since vsnprintf
// cannot check them. A text longer than 511 characters is cut.
CString formatted(UINT id, ...)
{
    char format[256];
    LoadStringBuf(id, format, sizeof format);
    char text[512];
    va_list args;
    va_start(args, id);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return CString(text);
}
} // namespace

void motifLoadCurrent()
{
    // Freed first, so that an empty path or a failed read leaves no current motif rather than the
    // former one.
    motifFreeCurrent();
    char path[260];
    memset(path, 0, sizeof path);
    pathGetMotifFolder(path);
    path[sizeof path - 1] = 0;
    if (path[0] == 0)
        return;
    BYTE palette[768] = {};
    CDudList* list = nullptr;
    if (motifReadFile(path, nullptr, nullptr, palette, 256, &list) == 0)
        motifTakeCurrent(list, palette);
}

int motifSetCurrent(MotifDoc* doc)
{
    if (doc == nullptr || doc->m_pElements == nullptr || doc->m_pElements->IsEmpty())
        return 0;
    motifTakeCurrent(cloneList(doc->m_pElements), doc->m_Palette);
    return 1;
}

// The undo ring calls this to free the elements a step holds; clearing the pointer keeps the list
// from being freed twice.
int motifDocReleaseUndoSnapshot(UndoEntry* entry)
{
    if (entry == nullptr)
        return -1;
    deleteList(entry->elements);
    entry->elements = nullptr;
    return 0;
}

MotifDoc::MotifDoc()
{
    m_pUndo = undoCreateRing(kUndoSteps);
    if (m_pUndo != nullptr)
        undoSetReleaseCallback(m_pUndo, motifDocReleaseUndoSnapshot);
}

MotifDoc::~MotifDoc()
{
    if (m_pUndo != nullptr)
        undoDestroyRing(m_pUndo);
    m_pUndo = nullptr;
    // The selection goes without DeleteAll, which would free elements that m_pElements still owns.
    delete m_pSelection;
    m_pSelection = nullptr;
    deleteList(m_pElements);
    m_pElements = nullptr;
    DeleteStitchList();
    if (m_hTileImage != nullptr) {
        if (m_nTileKind == kMotifTileFolder)
            DestroyIcon((HICON)m_hTileImage);
        else if (m_nTileKind == kMotifTileFile)
            DeleteObject((HGDIOBJ)m_hTileImage);
    }
    // The link back is cut before the delete, so the command's destructor cannot reach a document
    // that is partly gone.
    for (CMotEditCmd** slot : {&m_pCmdA, &m_pCmdB})
        if (*slot != nullptr) {
            (*slot)->m_pDoc = nullptr;
            delete *slot;
            *slot = nullptr;
        }
}

// Call it before the change: it stores clones of the elements as they are now, together with the
// size. The document counts as modified even when no step can be stored (0).
int MotifDoc::PushUndo()
{
    m_bModified = 1;
    if (m_pUndo == nullptr)
        return 0;
    UndoEntry* entry = undoNewEntry(m_pUndo);
    if (entry == nullptr)
        return 0;
    entry->flags = kUndoEverything;
    entry->designWidth = (float)m_dWidth;
    entry->designHeight = (float)m_dHeight;
    entry->elements = cloneList(m_pElements);
    undoPush(m_pUndo, entry);
    undoFreeEntry(entry);
    // One command window is told, m_pCmdA by preference. The message is posted, not sent, so the
    // caller can make its change before the window handles it from the message loop.
    CMotEditCmd* notified = m_pCmdA != nullptr ? m_pCmdA : m_pCmdB;
    if (notified != nullptr && notified->m_hWnd != nullptr)
        PostMessageA(notified->m_hWnd, kMotMsgPreview, 0, (LPARAM)this);
    return 1;
}

int MotifDoc::UndoRedo(int undo)
{
    UndoEntry* entry = nullptr;
    const bool can = undo != 0 ? undoCanUndo(m_pUndo, &entry) : undoCanRedo(m_pUndo, &entry);
    if (!can || entry == nullptr) {
        if (entry != nullptr)
            undoFreeEntry(entry);
        return 0;
    }
    // The live list is moved into the entry, not cloned, so that the opposite step can bring it
    // back; after undoUndo or undoRedo the same entry carries the state to show.
    entry->designWidth = (float)m_dWidth;
    entry->designHeight = (float)m_dHeight;
    entry->elements = m_pElements;
    m_pElements = nullptr;
    if (undo != 0)
        undoUndo(m_pUndo, entry);
    else
        undoRedo(m_pUndo, entry);
    m_dWidth = entry->designWidth;
    m_dHeight = entry->designHeight;
    m_pElements = entry->elements;
    // The selection refers to the elements just swapped out.
    delete m_pSelection;
    m_pSelection = nullptr;
    // The document now owns this list, so the entry must let go of it before it is freed.
    entry->elements = nullptr;
    entry->stitches = nullptr;
    undoFreeEntry(entry);
    RebuildSelection(1);
    return 1;
}

void MotifDoc::DeleteCommands()
{
    delete m_pCmdA;
    m_pCmdA = nullptr;
    delete m_pCmdB;
    m_pCmdB = nullptr;
}

void MotifDoc::AddElement(CElement* element)
{
    if (m_pElements == nullptr)
        m_pElements = new CDudList;
    m_pElements->AddTail(element);
}

void MotifDoc::AddStitchObject(CElement* object)
{
    if (m_pStitches == nullptr)
        m_pStitches = new CDudList;
    m_pStitches->AddTail(object);
}

void MotifDoc::DeleteStitchList()
{
    deleteList(m_pStitches);
    m_pStitches = nullptr;
}

void MotifDoc::DeleteSelectedElements()
{
    if (m_pElements == nullptr)
        return;
    for (POSITION pos = m_pElements->GetTailPosition(); pos != nullptr;) {
        // GetPrev moves pos on before the node is removed, so the walk never stands on a freed
        // node.
        POSITION at = pos;
        CElement* element = (CElement*)m_pElements->GetPrev(pos);
        if (element != nullptr && element->IsSelected()) {
            m_pElements->RemoveAt(at);
            delete element;
        }
    }
    if (m_pElements->IsEmpty()) {
        delete m_pElements;
        m_pElements = nullptr;
    }
    delete m_pSelection;
    m_pSelection = nullptr;
}

int MotifDoc::DeleteMarkedKnots()
{
    if (m_pSelection == nullptr)
        return 0;
    int deleted = 0;
    for (POSITION pos = m_pSelection->GetHeadPosition(); pos != nullptr;) {
        CMotPly* ply = DYNAMIC_DOWNCAST(CMotPly, m_pSelection->GetNext(pos));
        if (ply == nullptr || ply->GetMarks() == nullptr)
            continue;
        // From the last knot down, because a deletion shifts the knots after it: with knots 2 and
        // 5 marked, 5 goes first and 2 still names the same knot.
        for (int i = ply->GetKnotCount() - 1; i >= 0; i--)
            if (ply->GetMarks()[i] == 1 && ply->DeleteKnot(i))
                deleted = 1;
    }
    if (m_pElements != nullptr) {
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != nullptr;) {
            POSITION at = pos;
            CMotPly* ply = DYNAMIC_DOWNCAST(CMotPly, m_pElements->GetNext(pos));
            // A polyline needs two knots to be a line. This looks at all CMotPly elements of the
            // motif, not just the selected ones.
            if (ply != nullptr && ply->GetKnotCount() <= 1) {
                m_pElements->RemoveAt(at);
                delete ply;
            }
        }
        if (m_pElements->IsEmpty()) {
            delete m_pElements;
            m_pElements = nullptr;
        }
    }
    // The selection may name deleted polylines.
    delete m_pSelection;
    m_pSelection = nullptr;
    RebuildSelection(1);
    return deleted;
}

void MotifDoc::SelectAll(int select)
{
    if (m_pElements == nullptr)
        return;
    for (POSITION pos = m_pElements->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)m_pElements->GetNext(pos))
            element->SetSelected(select == 1);
    RebuildSelection(0);
}

// Reaches each CMotPly of the motif, selected or not; those without a mark array are passed over.
// A value of 1 is what DeleteMarkedKnots looks for.
void MotifDoc::SetAllKnotMarks(int value)
{
    if (m_pElements == nullptr)
        return;
    for (POSITION pos = m_pElements->GetHeadPosition(); pos != nullptr;) {
        CMotPly* ply = DYNAMIC_DOWNCAST(CMotPly, m_pElements->GetNext(pos));
        if (ply != nullptr && ply->GetMarks() != nullptr)
            for (int i = 0; i < ply->GetKnotCount(); i++)
                ply->GetMarks()[i] = value;
    }
}

// Collects the selected elements in the order of the element list. No selection is a null
// m_pSelection, not an empty list, and then m_SelCenter stays as it was. With recentre 1 it
// becomes the middle of the bounds: left 10 and right 30 give x = 20.
void MotifDoc::RebuildSelection(int recentre)
{
    delete m_pSelection;
    m_pSelection = nullptr;
    if (m_pElements == nullptr)
        return;
    CDudList* selection = new CDudList;
    for (POSITION pos = m_pElements->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)m_pElements->GetNext(pos))
            if (element->IsSelected())
                selection->AddTail(element);
    if (selection->IsEmpty()) {
        delete selection;
        return;
    }
    m_pSelection = selection;
    if (recentre == 1) {
        const CRectD box = GetListBounds(m_pSelection);
        m_SelCenter = CPointD((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
}

int MotifDoc::IsSizeOutOfRange(CDudList* list)
{
    if (list == nullptr)
        return 0;
    const CRectD box = GetListBounds(list);
    // Both limits are allowed: 100 x 0.5 gives 0, while 40 x 0.4 gives 1 for its height.
    return box.Width() > 100.0 || box.Height() > 100.0 || box.Width() < 0.5 || box.Height() < 0.5 ? 1 : 0;
}

// Gives 1 when there is nothing to save or the file was written, 3 without elements, the dialog's
// own answer (IDCANCEL, 2) when the user backs out, and -1 when writing failed.
int MotifDoc::SaveAs()
{
    if (m_bModified == 0)
        return 1;
    if (m_pElements == nullptr)
        return 3;
    if (m_bHasFileName == 0) {
        char folder[260];
        memset(folder, 0, sizeof folder);
        pathGetMotifFolder(folder);
        CFileDialog dialog(FALSE, "mtf", m_szFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Motif File(*.mtf)|*.mtf|All File(*.*)|*.*||");
        dialog.m_ofn.lpstrInitialDir = folder;
        const INT_PTR answer = dialog.DoModal();
        if (answer != IDOK)
            return (int)answer;
        lstrcpynA(m_szFileName, dialog.GetPathName(), sizeof m_szFileName);
        m_bHasFileName = 1;
    }
    if (motifWriteFile(m_szFileName, m_pElements, m_Palette, 256) != 0) {
        // The motif stays unsaved: the user hears which file failed and may try another.
        AfxMessageBox(formatted(kStrMotifNotWritten, m_szFileName), MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    m_bModified = 0;
    return 1;
}

CString MotifDoc::GetDescription()
{
    CString text;
    if (m_nTileKind == kMotifTileFolder) {
        text = m_szFileName;
    } else {
        // The base name starts after the last separator: motifs\leaf.mtf gives leaf. The colon
        // covers C:leaf.mtf, and the last dot counts, so a.b.mtf gives a.b.
        const char* name = m_szFileName;
        for (const char* p = m_szFileName; *p != 0; p++)
            if (*p == '\\' || *p == '/' || *p == ':')
                name = p + 1;
        CString base(name);
        const int dot = base.ReverseFind('.');
        if (dot >= 0)
            base = base.Left(dot);
        text = formatted(kStrMotifName, (LPCSTR)base);
    }
    const CRectD box = GetListBounds(m_pElements);
    if (box.Width() > 0 && box.Height() > 0) {
        const double scale = optIsInchUnit() ? 1.0 / 25.4 : 1.0;
        text += formatted(kStrMotifSize, box.Width() * scale, box.Height() * scale);
    }
    if (m_pElements != nullptr && !m_pElements->IsEmpty()) {
        text += formatted(kStrMotifElements, (int)m_pElements->GetCount());
        text += formatted(kStrMotifKnots, GetKnotCount());
    }
    return text;
}

// The highest colour index plus one, not the number of different colours: elements coloured 0 and
// 5 give 6. Starting at -1 makes an empty list give 0.
int MotifDoc::GetColorCount()
{
    if (m_pElements == nullptr)
        return 0;
    int highest = -1;
    for (POSITION pos = m_pElements->GetHeadPosition(); pos != nullptr;)
        if (CElement* element = (CElement*)m_pElements->GetNext(pos))
            if ((int)element->GetColor() > highest)
                highest = (int)element->GetColor();
    return highest + 1;
}

int MotifDoc::GetKnotCount()
{
    if (m_pElements == nullptr)
        return 0;
    int knots = 0;
    for (POSITION pos = m_pElements->GetHeadPosition(); pos != nullptr;)
        if (CPly* ply = DYNAMIC_DOWNCAST(CPly, m_pElements->GetNext(pos)))
            knots += ply->GetKnotCount();
    return knots;
}

// The caller owns the new document, which holds clones and leaves source unchanged. Its size is
// that of the bounds of the source's elements.
MotifDoc* motifDocFromMotif(MotifDoc* source)
{
    if (source == nullptr)
        return nullptr;
    MotifDoc* doc = new MotifDoc;
    const CRectD box = GetListBounds(source->m_pElements);
    doc->m_dWidth = box.Width();
    doc->m_dHeight = box.Height();
    if (source->m_pElements != nullptr)
        for (POSITION pos = source->m_pElements->GetHeadPosition(); pos != nullptr;) {
            CElement* element = (CElement*)source->m_pElements->GetNext(pos);
            CElement* clone = element != nullptr ? element->Clone(nullptr) : nullptr;
            if (clone == nullptr)
                continue;
            // Moves the motif's lower left corner to 0, 0: bounds starting at left 10 and bottom 5
            // shift each clone by -10, -5.
            clone->Move(CPointD(-box.left, -box.bottom), nullptr);
            // Plain polylines become CMotPly, the class whose knots DeleteMarkedKnots and
            // SetAllKnotMarks can handle. The clone has served as the model and is deleted.
            if (clone->IsKindOf(RUNTIME_CLASS(CPly)) && !clone->IsKindOf(RUNTIME_CLASS(CMotPly))) {
                CMotPly* ply = new CMotPly(clone);
                delete clone;
                clone = ply;
            }
            doc->AddElement(clone);
        }
    memcpy(doc->m_Palette, source->m_Palette, sizeof doc->m_Palette);
    return doc;
}

// Takes the list over without cloning: the caller must not free it afterwards. Unlike
// motifDocFromMotif it leaves the elements where they are.
MotifDoc* motifDocNew(CDudList* elements)
{
    MotifDoc* doc = new MotifDoc;
    int count = 0;
    const uint32_t* colours = palDefaultThreadColors(&count);
    for (int i = 0; colours != nullptr && i < count && i < 256; i++) {
        // The lowest byte comes first: 0x332211 is stored as 0x11, 0x22, 0x33. Entries from count
        // on are not written here.
        doc->m_Palette[i * 3] = (BYTE)(colours[i] & 0xff);
        doc->m_Palette[i * 3 + 1] = (BYTE)((colours[i] >> 8) & 0xff);
        doc->m_Palette[i * 3 + 2] = (BYTE)((colours[i] >> 16) & 0xff);
    }
    if (elements != nullptr) {
        doc->m_pElements = elements;
        const CRectD box = GetListBounds(elements);
        doc->m_dWidth = box.Width();
        doc->m_dHeight = box.Height();
    }
    return doc;
}
