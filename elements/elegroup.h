// CEleGroup: a design element that holds other elements as its members (in drawing
// order) and acts on them as one: drawing, hit testing, flags, colour and every
// transform go to the members, and its box is the union of theirs. The group owns
// its member list and the members: deleting the group deletes them. It is the base
// of every composite element (compound outlines, strikes, lettering).
//
// CSelectedGroup: the document's current selection. Its members belong to the
// document's element list; whoever discards a selection group first empties it
// with RemoveAllMembers, since the group destructor would delete the members.
#pragma once

#include "elements/element.h"

class CEleGroup : public CElement
{
    DECLARE_SERIAL(CEleGroup)
public:
    CEleGroup();
    // Takes the list over as the member list (it may be null).
    explicit CEleGroup(CDudList* members);
    ~CEleGroup() override;

    void Serialize(CArchive& ar) override;
    BOOL SetFlag200(BOOL on) override;
    CRectD* ComputeBoundingBox() override;
    CPointD GetFirstPoint() override;
    CPointD GetLastPoint() override;
    BOOL DrawTransformed(CDrawer* drawer, CDudGl* gl) override;
    BOOL Draw(CDrawer* drawer) override;
    BOOL HitTest(CPointD p, double tolerance) override;
    BOOL ResizeByRect(CPointD c1, CPointD c2, CElement* ref, CRectD* box) override;
    BOOL ResizeBy(CPointD c1, CPointD c2, CElement* ref) override;
    BOOL SnapToBox() override { return FALSE; }
    CElement* Clone(CElement* target) override;
    void Move(CPointD offset, CElement* ref) override;
    void Rotate(CPointD centre, double radians, CElement* ref) override;
    void ApplyGl(CDudGl* gl, CElement* ref) override;
    CPointD* GetKnots(int* count) override;

    CDudList* GetMemberList() const { return m_pMembers; }
    BOOL AddMember(CElement* element);
    BOOL AddHead(CElement* element);
    // The union of the members' boxes into the cached box and *out (all zeros and
    // false when no member has a box).
    bool RecalcBoundingBox(CRectD* out);
    CElement* GetFirstMember() const;
    CElement* GetLastMember() const;
    int GetMemberCount() const;
    void SetMembersColor(UINT color);
    void CopyMembersColors(CEleGroup* other);
    // The member holding knot *k when the members' knots (as GetKnots lists them) are
    // counted one after the other; *k becomes the index within it. Null and -1 when out of
    // range. With `counted`, the knots of the members it refuses are left out of the count.
    CElement* FindKnot(int* k, bool (*counted)(CElement* member) = NULL);
    // Empties the member list without deleting the members.
    void RemoveAllMembers();
    // Deletes a group whose members belong elsewhere (emptied first) and clears the pointer;
    // nothing for null.
    static void DeleteSharing(CEleGroup*& group);
    // Checks that the members (closed outlines) form one outer outline with separate
    // holes and brings the outer one to the head; false for an invalid region.
    bool ArrangeOuterFirst();

protected:
    // Applies gl to every member, each with its counterpart in the reference group.
    void applyToMembers(CDudGl* gl, CElement* ref);
    // Clones every member into target's member list and gives it this group's box.
    CElement* cloneMembersInto(CElement* target);

    CDudList* m_pMembers;
};

class CSelectedGroup : public CEleGroup
{
    DECLARE_SERIAL(CSelectedGroup)
public:
    CSelectedGroup() = default;
    explicit CSelectedGroup(CDudList* members) : CEleGroup(members) {}

    BOOL HitTest(CPointD, double) override { return FALSE; }
    CElement* Clone(CElement* target) override;
    // A new list (the caller's) of the members' attached objects, each once.
    CDudList* GetAttachedList() override { return CopyAttachedList(); }
    CDudList* CopyAttachedList() override;
};
