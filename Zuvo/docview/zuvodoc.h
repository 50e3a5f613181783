// CZuvoDoc: one open design in memory. It owns the design data record (size, points, thread
// colours, background image, texts), the element list (the outlines), the stitch-object list (in
// sewing order), the current selection as a group, 100 layers with a current layer, the guide
// objects (design frame, start marker, end marker), the display buffer of the background image
// and the undo ring of 20 steps.
//
// Ownership: both object lists own their objects and are created on first use; the selection
// group only borrows elements of the element list (it is emptied before it is deleted); the guide
// list owns its three objects; the undo ring owns its steps and releases them through
// ReleaseUndoSnapshot. The first view is referenced only; a document works without one (outlines
// and stitches then count as shown and the stitch filter as 0).
//
// Layers: word i of the 100 layer words belongs to layer i; bit 0x0002 visible, 0x0004 current.
//
// The document is also the stitch objects' document (CStitchDoc): lists, size, points, thread
// colours, palette and background picture as they read them from the design data record; and the
// output and machine tools' (CDesignDoc, Zuvo/services/designdoc.h).
#pragma once

#include "Zuvo/services/designdoc.h"
#include "elements/pointd.h"
#include "files/designdata.h"
#include "platform/mfc/afxwin.h"

#include <vector>

class CBkImage;
class CDudGl;
class CDudList;
class CEleGroup;
class CElement;
class CRectD;
class CStitch;
class CZuvoView;
struct DesignRecord;
struct UndoRing;

// Flag-word bits of the members of the selection group.
constexpr WORD kSelectionMarks = 0x0200 | 0x0008;

// Called with the document's auto-save file when the document is destroyed; the design file
// module installs the deletion of the file (null: the path is only cleared).
typedef void (*DocAutoSaveRemover)(const char* path);

class CZuvoDoc : public CDocument, public CDesignDoc
{
    DECLARE_DYNCREATE(CZuvoDoc)
public:
    CZuvoDoc();
    ~CZuvoDoc() override;

    // A new design: the default size of the design options with empty texts (100 by 100 mm for
    // a document made for an import, which registers itself with the application instead of
    // taking a name), default thread colours and stitch parameters, the class library's numbered
    // title as the design name.
    BOOL OnNewDocument() override;

    DesignData* GetDesignData() const override { return m_pDesign; }
    CDudList* GetEleList() const override { return m_pElements; }
    CDudList* GetStiList() const override { return m_pStitches; }
    CDudList* GetAuxList() const override { return m_pGuides; }
    UndoRing* GetUndoRing() const { return m_pUndo; }
    CBkImage* GetBkImage() const { return m_pBkImage; }
    ThreadColor* GetColorTable() override { return dsgGetThreadColors(m_pDesign); }
    int GetColorCount() const override { return kDsgThreadColorCount; }
    // A null record does nothing; an index above 31 becomes 31. Stores the record and its colour
    // in the first view's colour table.
    void SetColorEntry(unsigned index, const ThreadColor* color);
    // The design name (at most 255 characters) into a buffer of at least 256 bytes; without one,
    // the title cut before its last "(" that follows a blank.
    void GetDesignFileName(char* buffer) override;
    CPointD& GetStartPoint(CPointD& out) const;

    // The stitch objects' view of the design data record.
    void GetDesignSize(float* width, float* height) override;
    void GetStartPoint(float* x, float* y) override;
    void GetEndPoint(float* x, float* y) override;
    COLORREF GetThreadColor(int i) override;
    // Index clamped to 0..31; only the colour changes (SetColorEntry).
    void SetThreadColor(int i, COLORREF colour) override;
    void GetPalette(BYTE* rgb768) override;
    // The picture's pixels are a copy the document keeps until the next call or its end.
    bool GetBackImage(StitchBackImage* out) override;
    void SetStartPoint(CPointD) {}

    POSITION AddElement(CElement* element) override;
    POSITION AddStitchObject(CStitch* stitch);
    CDudList* SwapElementList(CDudList* list);
    CDudList* SwapStitchList(CDudList* list);
    bool RemoveStitchObject(CStitch* stitch);
    bool RemoveStitchObjects(CDudList* list);
    bool ReplaceStitchObject(CStitch* oldStitch, CStitch* newStitch);

    // Recomputes the start and end points by the design's start/end mode and sets the title
    // "name (w, h)[stitches][colours]".
    void UpdateTitle();
    void SetModified(int flag);
    int IsChangedSinceBackgroundSave() const { return m_nChangedSinceBackgroundSave; }
    void ClearChangedSinceBackgroundSave() { m_nChangedSinceBackgroundSave = 0; }
    int IsOneTouchPending() const { return m_nOneTouchPending; }
    void SetOneTouchPending(int flag) { m_nOneTouchPending = flag != 0; }
    void EnableBackgroundSave(int flag) { m_nBackgroundSaveEnabled = flag != 0; }
    int IsBackgroundSaveEnabled() const { return m_nBackgroundSaveEnabled; }
    void GetAutoSavePath(char* buffer) const;
    // The seam of the design file's auto-save: its path, and how it is removed at destruction.
    void SetAutoSavePath(const char* path);
    static void SetAutoSaveRemover(DocAutoSaveRemover remover);
    CZuvoView* GetFirstView() const;

    // Layers.
    WORD* GetLayerWords() const override { return m_pLayers; }
    int GetCurrentLayer() const override { return m_nCurrentLayer; }
    // Makes a layer current (its word marked current, the others not); an index outside 0..99
    // is brought to the nearer end.
    void SetCurrentLayer(int layer);
    bool IsLayerVisible(int layer) const;

    // Selection.
    bool DeselectAll() override;
    bool DeselectAllStitches();
    bool UpdateSelectable();
    int RebuildSelection();
    CDudList* GetFilteredStitches();
    CEleGroup* GetSelection() const override;
    CElement* GetSelectedStitches();
    CDudList* GetSelectedStitchList() override;
    CRectD* GetSelectionBounds();
    void MakeStitchesUnselectable();
    void RefreshStitchSelectable();
    bool ApplyCurrentColor();
    int StoreDesignSummary();
    // Save As in the machine format of the key: refused with a box above the design stitch limit;
    // the path takes the format's extension. mfmtSaveDesign's result, or -1 when nothing was written.
    int SaveMachineFile(const char* path, int key, int stitchTotal);

    // Background image.
    int SetBackImageFromBitmap(HBITMAP bitmap);
    int SetBackImagePixels(const BYTE* pixels, int width, int height, const BYTE* palette, int count);
    int SetBackImageFromDesignRecord(const DesignRecord* record);
    int RebuildBackImage();
    // Deletes the background image object (the design data keep the image and its placement).
    void DeleteBackImage();

    // Documents made from imports.
    static CZuvoDoc* CreateDetached();
    int InitFromImport(CZuvoDoc* source);
    void SetDefaultThreadColors();
    void StoreDefaultParams();
    // Deletes the guide objects and makes them again from the design data.
    void BuildGuideObjects();

    // Undo.
    int PushUndo(unsigned kind, unsigned flags) override;
    bool UndoRedo(bool undo);
    bool Undo() { return UndoRedo(true); }
    bool Redo() { return UndoRedo(false); }

    // Element operations on the selection.
    //
    // The reflect, rotate and scale-and-move commands transform the selection in two phases: a
    // preview of copies while the user drags (CopySelectionForTransform), then the document itself
    // (CheckTransformedRegions, ApplyTransformToDocument), where the stitch objects of the moved
    // elements are re-attached to the copies and either transformed point by point or generated
    // again. Replacing the elements by their copies, the undo step and the redraw are the
    // command's.

    // One entry of the pairing table: an element of the document (selected, or an unselected
    // source of a selected stitch object) and its copy in the preview group. The table is a heap
    // array (malloc) that the calling command frees with free().
    struct TransformPair {
        int shared;        // 1: the element is unselected and also feeds an unselected stitch object
        CElement* element; // the document's element
        CElement* copy;    // its copy, a member of the preview group
    };
    // Transform kinds the commands pass.
    enum : int {
        kTransformScale = 1,
        kTransformMove = 2,
        kTransformRotate = 4,
        kTransformMirror = 8,
    };

    // The preview of the selection: copies of the selected elements and of the unselected
    // sources of selected stitch objects (paired in *table, *count entries), stand-ins for the
    // selected stitch objects without sources (a clone up to 299 needle points, a dashed box from
    // 300 on), all in a new group of colour 247 (the caller's). deep: arcs become polylines and
    // groups compounds of such copies. Null (nothing handed out) when doc is no design, table is
    // null or nothing was copied.
    static CEleGroup* CopySelectionForTransform(CDocument* doc, TransformPair** table, int* count, int deep);
    // A lettering group or a non-group element cloned, an arc as its polyline, any other group
    // member by member (deselected) in a new closed or open compound; null when nothing was copied.
    static CElement* CopyElementForTransform(CElement* element);
    // 1 when every fill stitch object that the transform touches (selected, or made from a
    // selected element) still has one outer outline around separate holes with the copies in place
    // of its paired sources; 0 at the first that does not, for a missing table or wrong arguments.
    // With count <= 0: whether the group has members.
    static int CheckTransformedRegions(CDocument* doc, CElement* group, TransformPair* table, int count);
    // Re-attaches the stitch objects of the paired elements to the copies and transforms them by
    // gl (point by point, or generated again; kinds kTransformMove and kTransformMirror keep the
    // points where possible); value is the rotation in radians for kTransformRotate. Selected stitch
    // objects without sources take gl directly. 1, or 0 for a null gl or wrong arguments.
    static int ApplyTransformToDocument(CDocument* doc, CElement* group, CDudGl* gl, TransformPair* table,
                                        int count, int kind, float value);
    // Transforms the stitch objects of the list: those marked for generation (kind bit 0x8000,
    // cleared here) lose their points and are generated again (their stitch angle turned by the
    // rotation when their sources moved), the others take gl point by point. Entry and exit points
    // are kept inside the design area (width x height mm).
    static void TransformStitchObjects(CDudList* list, CDudGl* gl, int sourcesMoved, double radians,
                                       double width, double height);
    // Keeps the entry and exit points of a transformed stitch object inside the design area
    // (width x height mm): a point the transform carried out of the area goes onto the object's
    // sources, at their point nearest to where the point leaves the area (still inside it), so
    // that the object's lead-in and lead-out stay on the design. Answers true when a point had to
    // be brought back.
    static bool PlaceStitchEndsInDesign(CStitch* s, double width, double height);
    // Where each stitch object of the list enters and leaves the design (its entry and exit
    // points), in sewing order, as they are before a transform.
    struct StitchEnds {
        CStitch* stitch;
        CPointD entry, exit;
    };
    static std::vector<StitchEnds> RecordStitchEnds(CDudList* stitches);
    // After a transform: an object whose entry point was joined to the exit point of the object
    // sewn before it (the design start point for the first), and is no longer since one of them
    // moved, is joined to it again and generated again, so that its lead-in starts where the
    // object before it now ends. Objects without sources, lettering and those that fail to
    // generate keep their points. Answers the number of objects joined again.
    static int RejoinStitchEntries(CDudList* stitches, const std::vector<StitchEnds>& before, CPointD start);
    // 1 when the object was appended, 0 when it was already there (or an argument is null).
    static int AddUniqueToList(CDudList* list, CObject* object);
    // The same on the element's attached list, which is made when missing.
    static int AddUniqueAttached(CElement* element, CObject* object);

    // Clipboard pictures.
    // Makes an 8-bit bitmap the background image, placed in the design area by the paste
    // settings (clipplace.h) at the given resolution in pixels per metre (one that is not
    // positive: the screen's); then the view's commands are deleted, layer 0 shown, the view's
    // colours rebuilt and the document marked modified. The bitmap is deleted on every path. 1, or
    // 0 without a design record (with a beep), without a first view or for an unreadable bitmap.
    int PasteBackImage(HBITMAP bitmap, int resolutionX, int resolutionY);

    // Design files and file commands.
    // Opens a design file, else an older stitch file or a machine file (marked modified, its path
    // without extension once SetPathName has taken it). A file that does not open is named with the
    // reason in a message box; the class library then drops the document and its frame.
    BOOL OnOpenDocument(LPCSTR path) override;
    // Writes the design file; a failure shows the message of the design file's error code.
    BOOL OnSaveDocument(LPCSTR path) override;
    BOOL SaveModified() override;
    BOOL DoSave(LPCSTR path, BOOL replace = TRUE) override;
    // Only design files go to the recent files; any other file leaves its path without extension,
    // so that Save writes a design file beside it. The file name becomes the design name.
    void SetPathName(LPCSTR path, BOOL addToMRU = TRUE) override;
    void Serialize(CArchive& ar) override;
    // The design file (toAutoSave 0) or the auto-save copy standing for the design file at path
    // (toAutoSave 1). 0, or -1.
    int WriteDesignFile(const char* path, int toAutoSave) override;
    // The preview as the design's thumbnail, the background image drawn when flag is set. 0.
    int StoreThumbnail(int flag);
    // The auto-save copy of a design changed since the last one; nothing while disabled or while
    // the current command refuses it. 0, or -1 when the copy could not be written.
    int BackgroundSave();
    // A free auto-save path for the design name in the temporary folder (a buffer of 260). 0, or
    // -1 without a template or when every numbered name is taken by another document.
    int MakeAutoSavePath(char* path, const char* name);
    // The start and end mode, background image and modified flag of a document just filled from
    // an engine record of an older stitch file or machine file. The record stays the caller's.
    void AdoptStitchRecord(const DesignRecord* record);
    // The module-wide save option (initially 1): the background image goes into the file and its
    // thumbnail.
    static int GetSaveOption();

    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnDeleteSelection();
    afx_msg void OnSortColors();
    afx_msg void OnUpdateSortColors(CCmdUI* pCmdUI);
    afx_msg void OnExportBackImage();
    afx_msg void OnUpdateExportBackImage(CCmdUI* pCmdUI);
    // Command 2004: the selected stitch paths written as a motif file, with the thread colours.
    afx_msg void OnExportMotif();
    afx_msg void OnUpdateExportMotif(CCmdUI* pCmdUI);
    // Command 2405: the outlines exported as DXF or metafile, always enabled; without outlines the
    // status bar says so.
    afx_msg void OnExportDxf();
    afx_msg void OnUpdateExportDxf(CCmdUI* pCmdUI);
    // Command 2413: the HTML design report, while the stitch-object list holds an object.
    afx_msg void OnDesignReport();
    afx_msg void OnUpdateDesignReport(CCmdUI* pCmdUI);
    // Command 2414: the design by mail, always enabled.
    afx_msg void OnMailDesign();
    afx_msg void OnUpdateMailDesign(CCmdUI* pCmdUI);
    // Background image import, clipboard pictures and the design information.
    afx_msg void OnImportBackImage();
    afx_msg void OnPasteImageAsDesign();
    afx_msg void OnPasteImageAsBackground();
    // The paths a motif export writes: every selected stitch object, or the members of one made
    // of members, in sewing order. A new list that only borrows them (delete it without its
    // entries); null when there is none.
    CDudList* CollectMotifPaths();
    // Colour sorting: the new index of each of the 32 thread colours (used colours first, each
    // group in the old order); false when the order stays as it is.
    bool SortedColorOrder(int* newIndex);
    // Deletes the selected stitch objects and elements, a stitch object with each source it was
    // made from; true when anything was selected.
    bool DeleteSelection();
    DECLARE_MESSAGE_MAP()

protected:
    // The visibility words of the first view (both shown and filter 0 without one).
    void displayWords(int* outlines, int* stitches, int* filter) const;
    // Deletes the display buffer and makes a new one of the placement's target size with the
    // design palette, bound to the first view.
    void refreshBackBuffer();
    // Design size, start and end at the centre, default colours and guide objects: the common
    // start of the documents made from an image or an import.
    void prepareDesign(float width, float height);
    // The view after an image or import: initialised and told to fit on its next draw.
    void restartView(CZuvoView* view);
    void notifyMainFrame();
    int clampLayer(CElement* element) const;

    UndoRing* m_pUndo;
    DesignData* m_pDesign;
    CDudList* m_pElements;
    CDudList* m_pStitches;
    CEleGroup* m_pSelection;
    int m_nOneTouchPending;
    WORD* m_pLayers;
    int m_nCurrentLayer;
    CDudList* m_pGuides;
    CBkImage* m_pBkImage;
    int m_nChangedSinceBackgroundSave;
    int m_nBackgroundSaveEnabled;
    char m_szAutoSavePath[260];
    // Element operation state.

    // File command state.
    // An older design or stitch file, or a machine file, read into an engine record that becomes
    // the design. Null when it did; else why not, as the message of a failed open says it.
    const char* openStitchFile(const char* path);
    bool copySelection();
    // Shows the text, the progress steps and the final text in the status bar.
    static void showSaveProgress(const char* done);

    std::vector<BYTE> m_stitchImage; // the background picture handed to the stitch objects
};
