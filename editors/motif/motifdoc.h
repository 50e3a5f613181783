// MotifDoc: a motif in memory, as the Motif Library keeps one per tile and the Motif Editor keeps
// the motif being edited. It owns the element list, the editor's preview list, the palette, the
// file name, an undo ring of element snapshots and the editor's view and mode state.
#pragma once

#include "platform/mfc/afxwin.h"

#include "elements/ply.h"
#include "elements/rectd.h"

class CDudList;
class CMotEditCmd;
class MotifDoc;
struct UndoEntry;
struct UndoRing;

// Tile kinds of the Motif Library.
enum { kMotifTileNone = -1, kMotifTileFile = 1, kMotifTileFolder = 10 };

// The undo ring's release callback: deletes an entry's element list (elements, then list). 0, or
// -1 for a null entry.
int motifDocReleaseUndoSnapshot(UndoEntry* entry);

class MotifDoc : public CObject
{
public:
    MotifDoc();
    ~MotifDoc() override;

    // Records the elements and size as one undo step and marks the document modified. 1, or 0
    // without a ring or an entry (the modified flag is set all the same).
    int PushUndo();
    // Takes one step back (undo non-zero) or forward; 1, or 0 when there is none.
    int UndoRedo(int undo);
    void DeleteCommands();
    // The list takes ownership (made when there is none).
    void AddElement(CElement* element);
    void AddStitchObject(CElement* object);
    void DeleteStitchList();
    void DeleteSelectedElements();
    // Deletes the marked knots of the selected editor polylines; 1 when one was deleted.
    int DeleteMarkedKnots();
    void SelectAll(int select);
    void SetAllKnotMarks(int value);
    // Rebuilds the selection from the elements' selected flags; recentre: its centre too.
    void RebuildSelection(int recentre);
    // 0 for a null list; 1 when the list's box is over 100 mm or under 0.5 mm in either extent.
    int IsSizeOutOfRange(CDudList* list);
    // Writes the motif file (asking a name first when there is none). 1 when saved or nothing to
    // save, 3 without elements, the dialog's result when cancelled, -1 when the file could not be
    // written (the user is told; the document stays modified).
    int SaveAs();
    // The tile's tooltip: name, size, element and knot counts.
    CString GetDescription();
    int GetColorCount();
    int GetKnotCount();

    CDudList* m_pElements = nullptr;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    BYTE m_Palette[768] = {};
    char m_szFileName[260] = {};
    int m_bLocked = 0;
    CMotEditCmd* m_pCmdA = nullptr;
    CMotEditCmd* m_pCmdB = nullptr;
    UndoRing* m_pUndo = nullptr;
    CDudList* m_pStitches = nullptr;
    CDudList* m_pSelection = nullptr;
    CPointD m_SelCenter;
    double m_dZoom = 1.0;
    double m_dScrollX = 0.0;
    double m_dScrollY = 0.0;
    int m_bHasFileName = 0;
    int m_bModified = 0;
    int m_bRotateHandles = 0;
    int m_bHandlesShown = 1;
    int m_bKnotMode = 0;
    HANDLE m_hTileImage = nullptr;
    int m_nTileKind = kMotifTileNone;
};

// A document of the source's elements moved to the origin as editor polylines, with its palette;
// null for a null source.
MotifDoc* motifDocFromMotif(MotifDoc* source);
// A document with the 32 default thread colours; a given list becomes its elements (taken over).
MotifDoc* motifDocNew(CDudList* elements);
