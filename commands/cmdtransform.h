// Two commands that change the geometry of the selection in one step, without mouse input.
//
// CCmd3Reflect mirrors the selection left to right or top to bottom about the centre of its box.
// It does its whole work in its constructor and is deleted right after: to reflect the selection
// of a view, construct one and delete it at once, e.g.
//     { CCmd3Reflect reflect(view, direction); }
// (direction 0 left to right, 1 top to bottom). Nothing happens while the view's current command
// refuses document operations of kind 8.
//
// CCmd3Transform applies a matrix chosen by its creator to the selected stitch objects and their
// source outlines: the creator sets `matrix`, calls Apply once and deletes the command.
//
// Neither transforms an outline in place: a transformed copy takes its place in the element list
// (or joins it beside the original while an unselected stitch object still uses the original),
// the stitch objects that use it are relinked to the copy and generated again, and a result that
// would leave the design frame is refused without any change.
//
// Ownership: the reflect owns its working group (with the copies until they are handed to the
// document) and its item table (malloc); the transform references its matrix only.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvodoc.h"

class CDudGl;
class CEleGroup;

class CCmd3Reflect : public CCmd3
{
    DECLARE_SERIAL(CCmd3Reflect)
public:
    CCmd3Reflect();
    // Stores the direction and, when the view has no current command or its current command allows
    // document operations of kind 8, mirrors the selection (view mode 1 meanwhile).
    CCmd3Reflect(CZuvoView* owner, int direction);
    // View mode 0, and whatever a refused or interrupted mirror left behind is freed.
    ~CCmd3Reflect() override;

    // Mirrors the selection: 1 when the document was changed, -1 when nothing was selected or the
    // result was refused (a beep: it would leave the design frame or break a fill region).
    short OnStart() override;

    // The steps of the mirror. BeginTransform frees the previous group and items and copies the
    // selection (0, or -1 when nothing was copied); CheckRegions answers whether every fill touched
    // still forms a valid region with the copies; ApplyToStitches relinks and updates the stitch
    // objects for the matrix (1, or 0 for wrong arguments).
    int BeginTransform();
    int CheckRegions();
    int ApplyToStitches(CDudGl* gl);

    CZuvoDoc::TransformPair* items; // malloc, owned
    int itemCount;
    CEleGroup* group; // the copies, then the stand-ins of stitch objects without sources; owned
    BYTE direction;   // 0 left to right (x about the vertical centre line), 1 top to bottom

private:
    // Deletes the group with every member and frees the items.
    void dropWork();
};

class CCmd3Transform : public CCmd3
{
    DECLARE_SERIAL(CCmd3Transform)
public:
    CCmd3Transform() : matrix(NULL) {}
    explicit CCmd3Transform(CZuvoView* owner) : CCmd3(owner), matrix(NULL) {}

    // Applies the matrix to the selected stitch objects and their source outlines; with recordUndo
    // one undo step is recorded (else the creator records it). 1 when done; -1 when there is
    // nothing to do (no stitch-object list, nothing selected, no matrix) or when the result would
    // leave the design frame (a beep, prompt IDS_PROMPT_OUTSIDE_FRAME, no change).
    short Apply(int recordUndo);

    // Fills the shared pair table with a copy (its attached list dropped) of every source outline
    // of the selected stitch objects, each outline once. 0 when at least one pair was collected;
    // -1 without a stitch-object list, with nothing found or when memory ran out (the table is
    // then dropped with its copies).
    static int CollectStitchSources(CZuvoDoc* doc);

    CDudGl* matrix; // not owned
};
