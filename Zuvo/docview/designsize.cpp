// Design size change: the design data record, the frame guide, the view and the background image's
// placement change together as one undo step; the objects stay, move or scale.
#include "Zuvo/docview/designsize.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/undoring.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/rectd.h"
#include "output/core/resizeplace.h"

namespace
{

// Adds every object of the list to the group (which only borrows them).
void gatherInto(CEleGroup* group, CDudList* list)
{
    if (list == NULL)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (CElement* element = DYNAMIC_DOWNCAST(CElement, list->GetNext(pos)))
            group->AddMember(element);
}

// The new placement of the background image by the rule the flags choose. False when the image
// was left without pixels under the rule that keeps it in place (the caller removes it).
bool placeBackImage(DesignData* design, float width, float height, float newWidth, float newHeight, int scale,
                    int centre)
{
    ResizePlacement p;
    dsgGetBackImagePlacement(design, &p.sx, &p.sy, &p.sw, &p.sh, &p.tx, &p.ty, &p.tw, &p.th);
    int rx = 0, ry = 0;
    dsgGetBackImageResolution(design, &rx, &ry);
    if (centre)
        resizePlaceCentred(&p, (newWidth - width) / 2.0, (newHeight - height) / 2.0, rx, ry);
    else if (scale)
        resizePlaceScaled(&p, width > 0 ? newWidth / width : 1.0, height > 0 ? newHeight / height : 1.0);
    else
        resizePlaceKept(&p, height, newWidth, newHeight, rx, ry);
    // The placement's store keeps the target inside the design area, so the size goes first.
    dsgSetDesignSize(design, newWidth, newHeight);
    dsgSetBackImagePlacement(design, p.sx, p.sy, p.sw, p.sh, p.tx, p.ty, p.tw, p.th);
    if (!centre && !scale) {
        dsgGetBackImagePlacement(design, &p.sx, &p.sy, &p.sw, &p.sh, &p.tx, &p.ty, &p.tw, &p.th);
        if (p.tw <= 0 || p.th <= 0)
            return false;
    }
    return true;
}

} // namespace

int TransformElementList(CDudList* list, const CPointD* offset, double scaleX, double scaleY,
                         const CPointD* centre)
{
    if (list == NULL || list->IsEmpty())
        return 0;
    CEleGroup* group = new CEleGroup;
    gatherInto(group, list);
    CDudGl gl;
    if (offset != NULL)
        gl.Translate(*offset);
    if (centre != NULL)
        gl.ScaleAbout(scaleX, scaleY, *centre);
    group->ApplyGl(&gl, NULL);
    group->ComputeBoundingBox();
    CEleGroup::DeleteSharing(group);
    return 1;
}

int ChangeDesignSize(CZuvoDoc* doc, float width, float height, int scale, int centre)
{
    DesignData* design = doc != NULL ? doc->GetDesignData() : NULL;
    float newWidth = 0, newHeight = 0;
    // Clamped here rather than by the record's store, which replaces a side it refuses: the view
    // and the frame guide would then show another size than the record holds.
    if (design == NULL || !resizeClampSide(width, kDesignSideMin, kDesignSideMax, &newWidth) ||
        !resizeClampSide(height, kDesignSideMin, kDesignSideMax, &newHeight))
        return -1;

    doc->PushUndo(0, kUndoSize);
    float oldWidth = 0, oldHeight = 0;
    dsgGetDesignSize(design, &oldWidth, &oldHeight);
    CZuvoView* view = doc->GetFirstView();
    if (view != NULL)
        view->SetDesignSize(newWidth, newHeight);
    CDudList* guides = doc->GetAuxList();
    if (guides != NULL && !guides->IsEmpty())
        if (CRectD* frame = DYNAMIC_DOWNCAST(CRectD, guides->GetHead()))
            frame->SetRect(0, 0, newWidth, newHeight);

    if (CBkImage* image = doc->GetBkImage()) {
        if (!placeBackImage(design, oldWidth, oldHeight, newWidth, newHeight, scale, centre)) {
            doc->DeleteBackImage();
        } else {
            int tw = 0, th = 0;
            dsgGetBackImagePlacement(design, NULL, NULL, NULL, NULL, NULL, NULL, &tw, &th);
            if (image->SetSize(tw, th) == 0) {
                int w = 0, h = 0;
                BYTE* pixels = image->GetPixels(&w, &h);
                dsgCopyBackImageScaled(design, pixels, w, h);
            }
        }
    }
    dsgSetDesignSize(design, newWidth, newHeight);

    const double dx = (newWidth - oldWidth) / 2.0, dy = (newHeight - oldHeight) / 2.0;
    if (centre) {
        const CPointD offset(dx, dy);
        TransformElementList(doc->GetEleList(), &offset, 1, 1, NULL);
        TransformElementList(doc->GetStiList(), &offset, 1, 1, NULL);
    } else if (scale) {
        const double qx = oldWidth > 0 ? newWidth / oldWidth : 1.0;
        const double qy = oldHeight > 0 ? newHeight / oldHeight : 1.0;
        CEleGroup* group = new CEleGroup;
        gatherInto(group, doc->GetEleList());
        gatherInto(group, doc->GetStiList());
        if (group->GetMemberCount() > 0) {
            CRectD* box = group->ComputeBoundingBox();
            if (box != NULL) {
                const CPointD b = box->Center();
                const CPointD offset(b.x * qx - b.x, b.y * qy - b.y);
                TransformElementList(group->GetMemberList(), &offset, qx, qy, &b);
            }
        }
        CEleGroup::DeleteSharing(group);
    }

    doc->RebuildSelection();
    doc->UpdateTitle();
    if (view != NULL) {
        view->OnZoomFit();
        view->Invalidate();
        view->LayoutParentFrame();
    }
    return 0;
}

int ChangeDesignSizeCentred(CZuvoDoc* doc, float width, float height)
{
    return ChangeDesignSize(doc, width, height, 0, 1);
}
