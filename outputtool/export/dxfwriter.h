// DxfWriter: writes one DXF drawing for one export. It owns the file name and the running entity
// handle; the header (from the program's template 650, with the document's current layer and a
// layer table of layerCount layers), every entity and the trailer (template 651) are each written
// by opening the file, writing and closing it again. Every open, write and close is checked: after
// the first failure the writer writes nothing more and Failed() says so.
#pragma once

#include <string>

#include "elements/pointd.h"

class CDesignDoc;

class DxfWriter
{
public:
    DxfWriter();
    DxfWriter(const char* path, CDesignDoc* doc, int layerCount);
    virtual ~DxfWriter() = default;

    // Creates (or truncates) the file and writes the header. Without the template the file stays
    // empty.
    void WriteHeader();
    void WriteTrailer();
    void WritePolyline(int layer, int color, const CPointD* points, int count, bool closed);
    void WriteArc(int layer, int color, CPointD centre, double radius, double startDegrees,
                  double endDegrees);
    void WriteEllipse(int layer, int color, CPointD centre, CPointD axisEnd, double ratio);
    void WriteCircle(int layer, int color, double cx, double cy, double radius);
    void WriteRectangle(int layer, int color, double x1, double y1, double x2, double y2);

    // The text of the RCDATA resource id of the program's own module (size bytes, not terminated),
    // or null after a message box with the system's error text when it is missing.
    static const char* LoadTemplate(unsigned id, unsigned* size);

    bool Failed() const { return m_bFailed; }

private:
    void append(const std::string& text);

    std::string m_path;
    int m_nNextHandle;
    CDesignDoc* m_pDoc;
    int m_nLayerCount;
    bool m_bFailed;
};
