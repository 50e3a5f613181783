// The DXF export of the element list.
#include "outputtool/export/dxfexport.h"

#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/stringload.h"
#include "elements/arc.h"
#include "elements/curve.h"
#include "elements/elegroup.h"
#include "elements/eletype.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "output/core/dxftext.h"
#include "outputtool/export/dxfwriter.h"
#include "outputtool/export/wmfexport.h"
#include "platform/mfc/filedlg.h"
#include "platform/pathfile.h"

#include <cstring>
#include <strings.h>

namespace
{
// Turns a design's element list into a drawing by walking it twice beside the type list, first to
// find the highest layer, then to write the shapes. Each walk starts a fresh cursor, and both must
// take records in the same order, a group's own before those of its members. The dialog entry
// settles the path and format; the file entry drives a DxfWriter through header, elements and
// trailer and deletes the file when a write failed.
const unsigned kDialogTitle = 18109;

// The element's type when the cursor's next record is made for it; -1 (and no record taken) for
// an element without a record, or once the list has gone out of step.
int takeRecord(DxfTypeCursor* cursor, CElement* element)
{
    int type = eleTypeOf(element);
    // An element without a type leaves the cursor where it is, because the list holds no record to
    // skip for it.
    if (type < 0 || cursor->broken)
        return -1;
    POSITION pos = (POSITION)cursor->pos;
    CDudEleType* record = pos != NULL ? DYNAMIC_DOWNCAST(CDudEleType, cursor->types->GetNext(pos)) : NULL;
    cursor->pos = pos;
    // A list that ends early gives a null record and counts as a mismatch. The flag stays set, so
    // later elements are not paired with the wrong records.
    if (record == NULL || record->GetType() != type) {
        cursor->broken = true;
        return -1;
    }
    return type;
}

int colorNumber(const ThreadColor* colors, int colorIndex)
{
    return dxfColorOfIndex((const uint8_t*)colors, sizeof(ThreadColor), colorIndex);
}

// The cast is unchecked, so callers must establish the type first.
void writePly(DxfWriter* writer, CElement* element, int layer, int color, bool closed)
{
    CPly* ply = static_cast<CPly*>(element);
    if (ply->GetKnotArray() != NULL)
        writer->WritePolyline(layer, color, ply->GetKnotArray(), ply->GetKnotCount(), closed);
}
} // namespace

DxfTypeCursor dxfTypeCursor(CDudList* types)
{
    DxfTypeCursor c;
    c.types = types;
    c.pos = types != NULL ? types->GetHeadPosition() : NULL;
    // A null list starts out broken, which keeps takeRecord from calling GetNext on it.
    c.broken = types == NULL;
    return c;
}

void dxfMaxLayer(CElement* element, DxfTypeCursor* cursor, bool descend, int* maximum)
{
    int type = takeRecord(cursor, element);
    if (type < 0)
        return;
    if (type == ELETYPE_GROUP && descend) {
        // The group's own layer is left out here: a group on layer 2 with a member on layer 9
        // raises the maximum to 9.
        CDudList* members = static_cast<CEleGroup*>(element)->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
            dxfMaxLayer((CElement*)members->GetNext(pos), cursor, descend, maximum);
        return;
    }
    int layer = dxfLayerOf(element->GetLayer());
    if (layer > *maximum)
        *maximum = layer;
}

void dxfWriteElement(DxfWriter* writer, CElement* element, DxfTypeCursor* cursor, const ThreadColor* colors,
                     int forcedColor)
{
    int type = takeRecord(cursor, element);
    if (type < 0)
        return;
    int layer = dxfLayerOf(element->GetLayer());
    int color = colorNumber(colors, forcedColor >= 0 ? forcedColor : (int)element->GetColor());
    switch (type) {
    case ELETYPE_PLY:
    case ELETYPE_PLYGON:
        writePly(writer, element, layer, color, type == ELETYPE_PLYGON);
        break;
    case ELETYPE_CURVE:
    case ELETYPE_CLSCURVE: {
        CCurve* curve = static_cast<CCurve*>(element);
        // The generated points are a separate object, deleted below. They are not in the element
        // list, so no record is taken for them, and layer and colour come from the curve.
        CElement* points = type == ELETYPE_CURVE ? curve->MakeOpen() : curve->MakeClosed();
        if (points != NULL && points->IsKindOf(RUNTIME_CLASS(CPly)))
            writePly(writer, points, layer, color, type == ELETYPE_CLSCURVE);
        delete points;
        break;
    }
    case ELETYPE_ARC: {
        CArc* arc = static_cast<CArc*>(element);
        // DXF arcs run counterclockwise, so an arc swept clockwise from 90 to 0 degrees is written
        // with start 360 and end 90.
        DxfArcAngles a = dxfArcAngles(arc->GetStartAngle(), arc->GetSweepAngle());
        writer->WriteArc(layer, color, arc->GetCenter(), arc->GetRadius(), a.start, a.end);
        break;
    }
    case ELETYPE_ELLIPSE: {
        CEllipse* ellipse = static_cast<CEllipse*>(element);
        CPointD axis;
        double ratio = 0;
        // With both radii 0 nothing is written, yet the record has already been taken, so the walk
        // stays in step.
        if (dxfEllipseAxis(ellipse->GetRadiusX(), ellipse->GetRadiusY(), ellipse->GetAngle(), &axis.x,
                           &axis.y, &ratio))
            writer->WriteEllipse(layer, color, ellipse->GetCenter(), axis, ratio);
        break;
    }
    case ELETYPE_GROUP: {
        int forced = forcedColor;
        // The outermost forcing group wins: a colour already forced, index 0 included, is passed
        // down unchanged through nested groups.
        if (forced < 0 && (element->GetFlags() & 0x100) != 0)
            forced = (int)element->GetColor();
        CDudList* members = static_cast<CEleGroup*>(element)->GetMemberList();
        for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;)
            dxfWriteElement(writer, (CElement*)members->GetNext(pos), cursor, colors, forced);
        break;
    }
    }
}

int dxfExportFile(const char* path, CDesignDoc* doc, CDudList* types)
{
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    if (elements == NULL || path == NULL)
        return 0;

    // The layer table covers every layer written, members of groups included.
    int maximum = 0;
    DxfTypeCursor layers = dxfTypeCursor(types);
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;)
        dxfMaxLayer((CElement*)elements->GetNext(pos), &layers, true, &maximum);

    // Layer 0 is in the table too, so a highest layer of 7 needs 8 entries.
    DxfWriter writer(path, doc, maximum + 1);
    writer.WriteHeader();
    const ThreadColor* colors = doc->GetColorTable();
    DxfTypeCursor cursor = dxfTypeCursor(types);
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;)
        dxfWriteElement(&writer, (CElement*)elements->GetNext(pos), &cursor, colors, -1);
    writer.WriteTrailer();
    if (writer.Failed()) {
        pathfileRemove(path);
        return 0;
    }
    return 1;
}

int dxfExport(CDesignDoc* doc, CDudList* types)
{
    char folder[260] = "";
    if (pathGetEmblemFolder(folder) < 0)
        folder[0] = 0;
    char title[256];
    LoadStringBuf(kDialogTitle, title, sizeof title);
    CFileDialog dialog(FALSE, "dxf", NULL,
                       OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "DXF Files(*.dxf)|*.dxf|Windows Metafiles(*.wmf)|*.wmf||", AfxGetMainWnd());
    dialog.m_ofn.nFilterIndex = 2;
    // The dialog structure keeps only pointers, so title and folder must stay alive until DoModal
    // returns.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder[0] != 0 ? folder : NULL;
    if (dialog.DoModal() != IDOK)
        return 0;
    if (doc == NULL || doc->GetEleList() == NULL)
        return 0;
    CString path = dialog.GetPathName();
    // The ending of the name decides the format, not the selected filter, and case is ignored:
    // "shape.WMF" goes to the metafile export.
    const char* dot = strrchr(path, '.');
    if (dot != NULL && strcasecmp(dot + 1, "wmf") == 0)
        return wmfExport(path, doc);
    return dxfExportFile(path, doc, types);
}
