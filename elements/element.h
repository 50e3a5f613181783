// CElement: the root of every design object. It holds the attributes all
// objects share and the virtual operations through which the document, the view,
// the commands and the stitch bridge handle any object; unsupported operations
// answer neutral values (false, null, 0, a point at the origin) that callers test.
#pragma once

#include "elements/dudlist.h"
#include "elements/pointd.h"

class CRectD;
class CSepBox;
class CDudGl;
class CDrawer;
struct PatDrawContext;

// Kind word bits.
enum : WORD {
    ELEKIND_MARKER = 0x0002,        // design start or end marker; filled-square point
    ELEKIND_FRAME = 0x0004,         // design frame; hollow-square point
    ELEKIND_THROUGH_KNOTS = 0x0004, // on a curve: the curve passes through its knots
    ELEKIND_CLOSED = 0x0008,        // closed outline
    ELEKIND_FROM_SHAPE = 0x0010,    // knots generated from a shape: GetKnots yields none
    ELEKIND_MACHINE = 0x0080,       // machine-function point marker (code in the high byte)
    ELEKIND_TRIM = 0x4000,          // stitch object ends with a trim
    ELEKIND_BORDER = 0x8000         // border line of a lettering stitch
};

// Flag word bits.
enum : WORD {
    ELEFLAG_SELECTED = 0x0002,
    ELEFLAG_SELECTABLE = 0x0004,
    ELEFLAG_ROTATION = 0x0008,
    ELEFLAG_WORKMARK = 0x0010,
    ELEFLAG_TRANSIENT = 0x0080,
    ELEFLAG_GROUP_COLOR = 0x0100,
    ELEFLAG_EXTRA_MARKERS = 0x0200,
    ELEFLAG_ALT_HANDLES = 0x0400,
    ELEFLAG_NO_HANDLES = 0x0800
};

class CElement : public CObject
{
    DECLARE_SERIAL(CElement)
public:
    CElement();
    ~CElement() override;
    void Serialize(CArchive& ar) override;

    virtual UINT SetColor(UINT color);
    virtual int ChangeColor(UINT color);
    virtual void Reserved5(DWORD) {}
    virtual int Reserved6() { return 0; }
    virtual BOOL SetFlag200(BOOL on);
    virtual CElement* ReturnSelf() { return this; }
    virtual CRectD* ComputeBoundingBox() { return m_pBox; }
    virtual CRectD* GetBoundingBox();
    virtual BOOL Reserved11(DWORD, const CRectD&) { return FALSE; }
    virtual BOOL Reserved12(DWORD, DWORD, DWORD) { return FALSE; }
    virtual WORD ContainsPoint(const CPointD& p, double tolerance);
    virtual CPointD ProjectPoint(CPointD p, double tolerance, double* param);
    virtual CPointD GetFirstPoint() { return CPointD(); }
    virtual CPointD GetLastPoint() { return CPointD(); }
    virtual CPointD PointAtParam(double t);
    virtual CPointD GetKnot(int index);
    // Drawing in the fill-pattern editor's windows; only the editor's own classes draw there.
    virtual BOOL DrawInEditor(PatDrawContext*, int) { return FALSE; }
    virtual BOOL DrawRange(CDrawer*, double, double) { return FALSE; }
    virtual BOOL DrawTransformed(CDrawer*, CDudGl*) { return FALSE; }
    virtual BOOL Draw(CDrawer*) { return FALSE; }
    virtual BOOL PickParam(CPointD p, double tolerance, double* param);
    virtual BOOL HitTestByRef(const CPointD& p, double tolerance);
    virtual BOOL HitTest(CPointD p, double tolerance);
    virtual BOOL Reserved26(DWORD) { return FALSE; }
    virtual CDudList* GetSegmentBoxes() { return NULL; }
    virtual BOOL SplitSegmentBox(CSepBox* box, CSepBox** first, CSepBox** second);
    virtual BOOL ResizeByRect(CPointD, CPointD, CElement*, CRectD*) { return FALSE; }
    virtual BOOL ResizeBy(CPointD, CPointD, CElement*) { return FALSE; }
    virtual BOOL SnapToBox() { return FALSE; }
    virtual BOOL GetRangeBox(double, double, CRectD*) { return FALSE; }
    virtual CElement* Clone(CElement* target);
    virtual void Move(CPointD, CElement*) {}
    virtual void Rotate(CPointD, double, CElement*) {}
    virtual void ApplyGl(CDudGl*, CElement*) {}
    virtual void TakeOverBaseFields(CElement* other);
    virtual BOOL CutByElement(CElement* cutter, CElement** out1, CElement** out2, CElement** out3);
    virtual BOOL SplitAtParam(double t, CElement** first, CElement** second);
    virtual int CutClosedByElement(CElement* cutter, CElement** first, CElement** second);
    virtual double GetParamRange() { return 0.0; }
    virtual CPointD GetEndDirectionGl(CPointD*, CDudGl*) { return CPointD(); }
    virtual CPointD GetEndDirection(CPointD*) { return CPointD(); }
    virtual CPointD* GetKnots(int* count);
    virtual BOOL SetKnot(int, CPointD) { return FALSE; }
    virtual BOOL SetFirstKnot(CPointD p) { return SetKnot(0, p); }
    virtual BOOL SetLastKnot(CPointD p) { return SetKnot(GetKnotCount() - 1, p); }
    virtual int GetKnotCount() { return 0; }
    virtual BOOL UpdateGeometry() { return FALSE; }
    virtual CElement* ToClosed();
    virtual CElement* MakeClosed() { return NULL; }
    virtual CElement* MakeOpen() { return NULL; }
    virtual CElement* JoinWith(CElement* other);
    virtual void Reverse() {}
    virtual CElement* WithoutKnot(int) { return NULL; }
    virtual CElement* WithKnotInserted(double) { return NULL; }
    virtual CDudList* GetAttachedList() { return m_pAttached; }
    virtual CDudList* CopyAttachedList();
    virtual CDudList* CopyAttachedListFrom(CElement* other);
    virtual double GetLength() { return -1.0; }
    virtual CElement* Resample(int) { return NULL; }
    virtual CElement* ResampleClosed(int n);
    virtual CPointD NearestPoint(CPointD p, double* param, double* dist);

    // Accessors.
    UINT GetColor() const { return m_nColor; }
    int GetDrawMode() const { return m_nDrawMode; }
    int GetPenStyle() const { return m_nPenStyle; }
    int SetPenStyle(int style);
    WORD GetKind() const { return m_wKind; }
    void SetKind(WORD kind) { m_wKind = kind; }
    WORD GetFlags() const { return m_wFlags; }
    void SetFlags(WORD flags) { m_wFlags = flags; }
    int GetLayer() const { return m_nLayer; }
    void SetLayer(int layer) { m_nLayer = layer; }

    // Copies flag word, kind word, layer, colour, draw mode and pen style.
    void CopyBaseFields(const CElement& other);
    // Centre of the bounding box; (0, 0) when there is none.
    CPointD GetCenter();
    void SetBoundingBox(CPointD a, CPointD b);
    BOOL SetSelected(BOOL on);
    BOOL SetSelectable(BOOL on);
    BOOL SetFlag8(BOOL on);
    BOOL SetFlag10(BOOL on);
    BOOL IsSelected() const { return (m_wFlags & ELEFLAG_SELECTED) != 0; }
    BOOL IsSelectable() const { return (m_wFlags & ELEFLAG_SELECTABLE) != 0; }
    BOOL TestFlag10() const { return (m_wFlags & ELEFLAG_WORKMARK) != 0; }
    POSITION AttachObject(CObject* object);
    void DeleteAttachedList();
    void SetAttachedList(CDudList* list);
    void SetAttachedFromSelection(CElement* element);

    // The point-list form of an arc (open) or an ellipse (closed); for a group, a
    // clone whose arc and ellipse members are replaced by those forms. Null for
    // any other object and for a group without such members.
    CElement* ToPointForm();

protected:
    BOOL setFlag(WORD bit, BOOL on);
    // Cuts this closed outline along the cutter (CutClosedByElement) and answers the
    // two pieces opened again, second piece first; false when it was not cut in two.
    BOOL cutClosedAsOpen(CElement* cutter, CElement** out1, CElement** out2, CElement** out3);

    UINT m_nColor;
    WORD m_wKind;
    WORD m_wFlags;
    int m_nDrawMode;
    int m_nPenStyle;
    int m_nLayer;
    CRectD* m_pBox;
    CDudList* m_pAttached;
};
