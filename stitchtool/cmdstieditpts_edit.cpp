// The point edits of the stitch point editor: dragging, insert mode, deleting, subdividing,
// setting a point's code and splitting the object.
#include "stitchtool/cmdstieditpts.h"

int CCmdStiEditPts::TrackDrag(UINT, CPointD)
{
    return -1;
}

int CCmdStiEditPts::BeginDragPreview(CPointD)
{
    return -1;
}

int CCmdStiEditPts::MoveDragPreview(CPointD)
{
    return -1;
}

int CCmdStiEditPts::MoveSelectedPoints(CPointD)
{
    return -1;
}

int CCmdStiEditPts::EnterInsertMode()
{
    return -1;
}

int CCmdStiEditPts::HoverInsertMode(UINT, CPointD)
{
    return -1;
}

int CCmdStiEditPts::ClickInInsertMode(UINT, CPointD)
{
    return -1;
}

int CCmdStiEditPts::InsertPoint(CPointD)
{
    return -1;
}

int CCmdStiEditPts::DeleteSelectedPoints()
{
    return -1;
}

int CCmdStiEditPts::SubdivideSelected()
{
    return -1;
}

int CCmdStiEditPts::SetPointCode(UINT)
{
    return -1;
}

int CCmdStiEditPts::SplitAtSelectedPoint()
{
    return -1;
}

BOOL CCmdStiEditPts::CanSplit(CStitch*)
{
    return FALSE;
}
