// DxfWriter: the file side of the DXF export.
#include "outputtool/export/dxfwriter.h"

#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/stringload.h"
#include "output/core/dxftext.h"

#include <vector>

namespace
{
// Builds the drawing on disk piece by piece: WriteHeader empties the file, then header, entities
// and trailer are appended in call order, so the header must come first and the trailer last. Each
// piece passes through append, whose failure flag stops later writes. Entities share one running
// counter, which gives each its own handle within the file.
const unsigned kHeaderTemplate = 650;
const unsigned kTrailerTemplate = 651;
const unsigned kErrorCaption = 18108;
} // namespace

DxfWriter::DxfWriter() : m_nNextHandle(100), m_pDoc(NULL), m_nLayerCount(1), m_bFailed(false) {}

DxfWriter::DxfWriter(const char* path, CDesignDoc* doc, int layerCount)
    : m_path(path != NULL ? path : ""), m_nNextHandle(100), m_pDoc(doc), m_nLayerCount(layerCount),
      m_bFailed(false)
{
}

const char* DxfWriter::LoadTemplate(unsigned id, unsigned* size)
{
    *size = 0;
    HMODULE module = GetModuleHandleA(NULL);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_RCDATA);
    HGLOBAL loaded = found != NULL ? LoadResource(module, found) : NULL;
    const char* text = loaded != NULL ? (const char*)LockResource(loaded) : NULL;
    if (text == NULL) {
        char message[512] = "";
        // The error code is read before another system call can replace it, and inserts are
        // ignored because no arguments are passed for them.
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, GetLastError(), 0,
                       message, sizeof message, NULL);
        char caption[256];
        LoadStringBuf(kErrorCaption, caption, sizeof caption);
        CWnd* main = AfxGetMainWnd();
        MessageBoxA(main != NULL ? main->GetSafeHwnd() : NULL, message, caption, MB_OK | MB_ICONINFORMATION);
        return NULL;
    }
    *size = SizeofResource(module, found);
    return text;
}

void DxfWriter::append(const std::string& text)
{
    if (!m_bFailed && dxfFileWrite(m_path.c_str(), true, text) != 0)
        m_bFailed = true;
}

void DxfWriter::WriteHeader()
{
    if (m_bFailed)
        return;
    // Truncating is a separate step because append only adds: an older drawing of the same name
    // would otherwise stay in front of the new one.
    if (dxfFileWrite(m_path.c_str(), false, std::string()) != 0) {
        m_bFailed = true;
        return;
    }
    unsigned size = 0;
    const char* tmpl = LoadTemplate(kHeaderTemplate, &size);
    if (tmpl == NULL)
        return;
    int current = 1;
    const WORD* flags = NULL;
    if (m_pDoc != NULL) {
        current = m_pDoc->GetCurrentLayer();
        flags = m_pDoc->GetLayerWords();
    }
    // Line ends of the template text are converted here, while entity texts go to append as they
    // come. Without layer words the count passed is 0, matching the null pointer.
    append(
        dxfCrlf(dxfHeaderText(tmpl, size, current, m_nLayerCount, flags, flags != NULL ? kLayerCount : 0)));
}

void DxfWriter::WriteTrailer()
{
    unsigned size = 0;
    const char* tmpl = LoadTemplate(kTrailerTemplate, &size);
    if (tmpl != NULL)
        append(dxfCrlf(dxfTemplateLines(tmpl, size)));
}

void DxfWriter::WritePolyline(int layer, int color, const CPointD* points, int count, bool closed)
{
    std::vector<double> xy;
    // A negative count is taken as 0; cast straight to size_t it would ask for an enormous
    // reservation.
    xy.reserve(2 * (size_t)(count > 0 ? count : 0));
    for (int i = 0; i < count; i++) {
        xy.push_back(points[i].x);
        xy.push_back(points[i].y);
    }
    append(dxfPolylineText(m_nNextHandle++, layer, color, xy.data(), count > 0 ? count : 0, closed));
}

void DxfWriter::WriteArc(int layer, int color, CPointD centre, double radius, double startDegrees,
                         double endDegrees)
{
    append(dxfArcText(m_nNextHandle++, layer, color, centre.x, centre.y, radius, startDegrees, endDegrees));
}

// axisEnd is the end of the major axis measured from the centre, not a point in drawing
// coordinates.
void DxfWriter::WriteEllipse(int layer, int color, CPointD centre, CPointD axisEnd, double ratio)
{
    append(dxfEllipseText(m_nNextHandle++, layer, color, centre.x, centre.y, axisEnd.x, axisEnd.y, ratio));
}

void DxfWriter::WriteCircle(int layer, int color, double cx, double cy, double radius)
{
    append(dxfCircleText(m_nNextHandle++, layer, color, cx, cy, radius));
}

void DxfWriter::WriteRectangle(int layer, int color, double x1, double y1, double x2, double y2)
{
    // The corners run round the outline and the closed flag supplies the last edge: 0,0 to 4,3
    // gives 0,3; 4,3; 4,0; 0,0.
    const CPointD corners[4] = {CPointD(x1, y2), CPointD(x2, y2), CPointD(x2, y1), CPointD(x1, y1)};
    WritePolyline(layer, color, corners, 4, true);
}
