// CStitch: the base of every stitch object. Its knots (the CPly part) are the needle points in
// millimetres, in sewing order. On top of them it keeps the family and type codes, an entry and an
// exit point, one attribute word per needle point (function code, tie-off, underlay and corner
// marks), the options for how the object ends (tie-off stitches, closing trim) and an optional
// member group of sub-objects, each a CStitch, which then answer for the object's points.
//
// Ownership: the attribute array (array new) and the member group are the object's. The attached
// list of the CElement part holds the source outlines, not owned. The array keeps its own length:
// knot edits of CPly that this class does not override leave it as it was, and a word missing for
// a knot reads 0 (GetAttribute).
//
// The bounding box covers every needle point, so that the extent shown is the one the object has
// when it is saved and read again: SetKnots and JoinFront (the glue's way to put an underlay in
// front) compute a box already taken again (none is made before it is asked for, so a new object
// is stored without one), and the other knot edits do so through CPly; the tie-off stitches and
// the closing trim lie on the last stitch, inside it.
//
// Every concrete stitch type overrides TakeSources, ApplyParamPage, FillParamPage, SetParamList and
// Generate; its Generate computes the points and ends with CStitch::Generate, which adds the tie-off
// stitches and the closing trim.
#pragma once

#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "stitches/stitchcodes.h"

class CTBValues;
class CStitchSources;

class CStitch : public CPly
{
    DECLARE_SERIAL(CStitch)
public:
    CStitch();
    CStitch(CPointD a, CPointD b);
    // Copies n (x, y) double pairs.
    CStitch(const double* pairs, int n);
    // Takes over an array made with array new.
    CStitch(CPointD* knots, int n);
    ~CStitch() override;

    void Serialize(CArchive& ar) override;
    CRectD* ComputeBoundingBox() override;
    CPointD GetFirstPoint() override;
    CPointD GetLastPoint() override;
    BOOL DrawRange(CDrawer* drawer, double start, double span) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    int GetKnotCount() override;
    CPointD* SetKnots(int n, CPointD* knots) override;
    BOOL AppendKnot(const CPointD* p) override;
    BOOL PrependKnot(const CPointD* p) override;
    BOOL JoinFront(CPly* other) override;

    virtual BOOL EndsWithTrim();
    virtual BOOL AddEndTrim();
    virtual BOOL RemoveEndTrim();
    // Takes the source outlines, entry and exit points and parameters from the creating command.
    virtual BOOL TakeSources(CStitchSources* cmd);
    // Takes the bar's values; with onlySet, only values the bar sets (non-zero). True when any
    // parameter changed; false at once when the bar's ids name no stitch type.
    virtual BOOL ApplyParamPage(CTBValues* bar, BOOL onlySet);
    virtual BOOL FillParamPage(CTBValues* bar);
    virtual BOOL Generate();
    virtual CStitch* CloneWithoutPoints();
    virtual void SetParamList(const ParamItem* items, int n);
    virtual BOOL UpdateGuideLines() { return FALSE; }

    int GetFamily() const { return m_nFamily; }
    int GetType() const { return m_nType; }
    CEleGroup* GetMemberGroup() const { return m_pMembers; }
    CDudList* GetMemberList() const { return m_pMembers != NULL ? m_pMembers->GetMemberList() : NULL; }
    // Deletes the present member group and installs a new empty one.
    CEleGroup* NewMemberGroup();
    // Installs the group and answers the previous one, which the caller then owns.
    CEleGroup* SwapMemberGroup(CEleGroup* group);
    CElement* GetHitMember() const { return m_pHitMember; }

    DWORD* GetAttributes() const { return m_pAttributes; }
    int GetAttributeCount() const { return m_nAttributes; }
    // The word of knot i; 0 for a knot without one.
    DWORD GetAttribute(int i) const;
    // Sets the word of knot i, growing the array to the knot count when it is shorter.
    void SetAttribute(int i, DWORD word);
    // Replaces the array (array new, taken over) holding n words.
    void SetAttributes(DWORD* words, int n);
    // Sets the function code of knot i, keeping the word's other bits.
    void SetFunctionCode(int i, DWORD code);
    int GetTotalPointCount();
    void SetSourceElement(CElement* e);
    BOOL AddTieOffStitches();

    CElePoint& Entry() { return m_entry; }
    CElePoint& Exit() { return m_exit; }
    BYTE GetStitchLengthFlag() const { return m_bStitchLength; }
    void SetStitchLengthFlag(BYTE on) { m_bStitchLength = on != 0; }
    int GetEndMode() const { return m_nEndMode; }
    void SetEndMode(int mode) { m_nEndMode = mode; }
    void SetCodes(int family, int type)
    {
        m_nFamily = family;
        m_nType = type;
    }
    // The draw-selected mark: the second word of the working area.
    DWORD GetDrawSelected() const { return m_work[1]; }
    void SetDrawSelected(DWORD mark) { m_work[1] = mark; }
    // The sewing-sequence view's mark of the objects it shows in its selected-objects mode: the
    // first word of the working area (copied with the object, never stored in a file).
    DWORD GetSequenceMark() const { return m_work[0]; }
    void SetSequenceMark(DWORD mark) { m_work[0] = mark; }

protected:
    // The common shape of the families' TakeSources: entry and exit point, a new attached list of
    // the target (the members of a selection group), then ApplyParamPage(bar, false).
    BOOL takeSourcesFrom(CStitchSources* cmd);
    // The same from the parts of any creating command; a null bar applies nothing.
    BOOL takeSourcesFrom(const CElePoint& entry, const CElePoint& exit, CElement* source, CTBValues* bar);
    // True with members: a member group holding at least one member.
    bool hasMembers() const;
    // The entry and exit points of ref (this object when ref is no stitch object) through gl.
    void transformEnds(const CDudGl& gl, CElement* ref);
    CEleGroup* refGroup(CElement* ref);
    void copyGroupBox();

    int m_nFamily;
    int m_nType;
    CElePoint m_entry;
    CElePoint m_exit;
    DWORD* m_pAttributes;
    int m_nAttributes;
    BYTE m_bStitchLength;
    int m_nEndMode;
    DWORD m_work[10];
    CEleGroup* m_pMembers;
    CElement* m_pHitMember;

private:
    void initStitch();
};

// The set-if-changed operations of every ApplyParamPage: each stores the new value and raises
// *changed when the value differs (for doubles: by more than 0.0001).
void paraSetByteIfChanged(BYTE* field, int value, BYTE* changed);
void paraSetIntIfChanged(int* field, int value, BYTE* changed);
void paraSetDoubleIfChanged(double* field, double value, BYTE* changed);

// The onlySet rules of ApplyParamPage: a double is taken only when it is set (above 0.0001 in
// magnitude), an int or a byte only when non-zero; without onlySet every value is taken.
void paraTakeDouble(double* field, double value, BOOL onlySet, BYTE* changed);
void paraTakeInt(int* field, int value, BOOL onlySet, BYTE* changed);
void paraTakeByte(BYTE* field, int value, BOOL onlySet, BYTE* changed);
// The truncated value of a parameter item meant for an integer field (saturated to 32 bits); false
// when it is no number.
bool paraItemInt(double v, int* out);

// Stored flags: written as a 4-byte 0 or 1; read back as set only when they hold 1.
LONG stitchFlagWord(BYTE flag);
BYTE stitchLoadFlag(CArchive& ar);

// Owned element lists: deletes the list with its elements and clears the pointer; the count (0 for
// null); a new list of clones of the elements, null (nothing kept) when a clone fails.
void stitchDeleteList(CDudList*& list);
int stitchListCount(CDudList* list);
CDudList* stitchCloneList(CDudList* list);
