// The text of a DXF drawing.
#include "output/core/dxftext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/pathfile.h"

const char DXF_LAYER0_RECORD[] =
    "     0\r  0\rLAYER\r  5\r10\r330\r2\r100\rAcDbSymbolTableRecord\r100\rAcDbLayerTableRecord\r  2\r0\r"
    " 70\r     0\r 62\r     7\r  6\rContinuous\r370\r    -3\r390\rF\r";

namespace
{
const double kPi = 3.14159265358979;
const double kMinEllipseRatio = 1e-6;

// The layer record without the value line before it.
const char* layerRecord()
{
    // Skips five spaces, a zero and a carriage return, so the record starts at its own group code
    // 0.
    return DXF_LAYER0_RECORD + 7;
}

void replaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    // Text that lacks the pattern is left as it was.
    size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
}

// Group code and value lines.
struct Groups {
    std::string text;
    // Answers the object itself so that calls can be chained in the order the groups must appear.
    // Lines end in CR LF here, unlike the header text, which uses bare CR.
    Groups& add(int code, const char* value)
    {
        text += std::to_string(code);
        text += "\r\n";
        text += value;
        text += "\r\n";
        return *this;
    }
    Groups& add(int code, int value) { return add(code, std::to_string(value).c_str()); }
    Groups& real(int code, double value)
    {
        char buffer[64];
        // Six significant digits are kept: 1234.5678 is written as 1234.57.
        snprintf(buffer, sizeof buffer, "%g", value);
        return add(code, buffer);
    }
    // The groups every entity starts with.
    Groups& entity(const char* name, int handle, int layer, int color)
    {
        // Decimal digits followed by B form a valid hexadecimal handle, and the ending keeps it
        // apart from the layer handles of dxfHeaderText, which end in c.
        std::string h = std::to_string(handle) + "B";
        return add(0, name)
            .add(5, h.c_str())
            .add(330, "1F")
            .add(100, "AcDbEntity")
            .add(8, layer)
            .add(62, color);
    }
};
} // namespace

int dxfColorIndex(uint32_t rgb)
{
    int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    // Mid-light greys are taken out first, since the split at 128 below would treat them like
    // white.
    if (r >= 161 && r <= 223 && g >= 161 && g <= 223 && b >= 161 && b <= 223)
        return 9;
    // Indexed by red, green, blue above 128 (bits 4, 2, 1).
    static const int byHalves[8] = {7, 5, 3, 4, 1, 6, 2, 250};
    // A component of exactly 128 counts as low. For red 200, green 200, blue 40 the index is 4 + 2
    // = 6, which gives colour 2.
    return byHalves[(r > 128 ? 4 : 0) | (g > 128 ? 2 : 0) | (b > 128 ? 1 : 0)];
}

int dxfColorOfIndex(const uint8_t* colorTable, size_t stride, int colorIndex)
{
    if (colorTable == NULL || colorIndex < 0 || colorIndex > 31)
        return 7;
    // Four bytes are read per entry, so each entry must have at least that many; dxfColorIndex
    // ignores the fourth.
    const uint8_t* p = colorTable + stride * (size_t)colorIndex;
    return dxfColorIndex((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int dxfLayerOf(int layer)
{
    return layer >= 1 && layer <= 99 ? layer : 1;
}

// Brings CR LF, LF and CR endings to a single CR, the form the search patterns in dxfHeaderText
// are written in. For CR LF the CR has already been copied, so the LF is just dropped.
std::string dxfTemplateLines(const char* text, size_t size)
{
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size; i++) {
        if (text[i] == '\n') {
            if (i == 0 || text[i - 1] != '\r')
                out += '\r';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Edits the template in three passes: the current layer, the added layer records, then the layers'
// visibility. The last pass counts records in text order, so it must follow the insertion. A
// pattern that is not found skips or ends its own pass only, and the result still has bare CR
// endings.
std::string dxfHeaderText(const char* tmpl, size_t size, int currentLayer, int layerCount,
                          const uint16_t* flags, int flagCount)
{
    std::string text = dxfTemplateLines(tmpl, size);

    static const char clayer[] = "$CLAYER\r  8\r";
    size_t at = text.find(clayer);
    if (at != std::string::npos) {
        at += strlen(clayer);
        // The value line is replaced together with its CR; if it is the last line and has none,
        // the replacement runs to the end of the text.
        size_t end = text.find('\r', at);
        end = end == std::string::npos ? text.size() : end + 1;
        text.replace(at, end - at, std::to_string(currentLayer) + "\r");
    }

    // Each new record goes right behind the one before it, so the layers stand in ascending order.
    // Layer 1 is a copy of the layer 0 record with handle 101c and name 1.
    std::string previous = layerRecord();
    for (int i = 1; i < layerCount; i++) {
        size_t found = text.find(previous);
        if (found == std::string::npos)
            break;
        std::string record = layerRecord();
        replaceFirst(record, "LAYER\r  5\r10\r", "LAYER\r  5\r" + std::to_string(i + 100) + "c\r");
        // The class name is part of the pattern so that the layer's name is the value replaced.
        replaceFirst(record, "AcDbLayerTableRecord\r  2\r0\r",
                     "AcDbLayerTableRecord\r  2\r" + std::to_string(i) + "\r");
        text.insert(found + previous.size(), record);
        previous = record;
    }

    static const char colour[] = " 7\r  6\rContinuous\r";
    size_t from = 0;
    for (int i = 0; i < layerCount; i++) {
        size_t found = text.find(colour, from);
        if (found == std::string::npos)
            break;
        bool visible = flags != NULL && i < flagCount && (flags[i] & 0x2) != 0;
        // A negative colour switches a DXF layer off. The space before the 7 is overwritten, so
        // the length stays the same; a layer with no flag entry is switched off too.
        if (!visible)
            text[found] = '-';
        // Moves past this match, because a visible layer's text is unchanged and would otherwise
        // be found again for the next layer.
        from = found + 1;
    }
    return text;
}

std::string dxfCrlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of an existing pair is skipped, so text that already has CR LF endings comes
            // out unchanged.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                i++;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Takes xy as count pairs of x and y. Group 70 makes the reader draw the closing edge, so the
// first point need not be repeated.
std::string dxfPolylineText(int handle, int layer, int color, const double* xy, int count, bool closed)
{
    Groups g;
    g.entity("LWPOLYLINE", handle, layer, color)
        .add(100, "AcDbPolyline")
        .add(90, count)
        .add(70, closed ? 1 : 0);
    g.real(43, 0);
    for (int i = 0; i < count; i++)
        g.real(10, xy[2 * i]).real(20, xy[2 * i + 1]);
    return g.text;
}

std::string dxfArcText(int handle, int layer, int color, double cx, double cy, double radius,
                       double startDegrees, double endDegrees)
{
    Groups g;
    g.entity("ARC", handle, layer, color).add(100, "AcDbCircle").real(10, cx).real(20, cy).real(30, 0);
    // The centre and radius belong to the circle subclass and the angles to the arc subclass, so
    // the second marker has to stand between them.
    g.real(40, radius).add(100, "AcDbArc").real(50, startDegrees).real(51, endDegrees);
    return g.text;
}

std::string dxfEllipseText(int handle, int layer, int color, double cx, double cy, double axisX, double axisY,
                           double ratio)
{
    Groups g;
    g.entity("ELLIPSE", handle, layer, color).add(100, "AcDbEllipse").real(10, cx).real(20, cy).real(30, 0);
    // Groups 11, 21 and 31 give the end of the major axis relative to the centre, which is the
    // form dxfEllipseAxis produces.
    g.real(11, axisX).real(21, axisY).real(31, 0).real(210, 0).real(220, 0).real(230, 1);
    // Parameters from 0 to a full turn make the ellipse complete.
    g.real(40, ratio).real(41, 0).real(42, 2 * kPi);
    return g.text;
}

std::string dxfCircleText(int handle, int layer, int color, double cx, double cy, double radius)
{
    Groups g;
    g.entity("CIRCLE", handle, layer, color).add(100, "AcDbCircle").real(10, cx).real(20, cy).real(30, 0);
    g.real(40, radius);
    return g.text;
}

// DXF arcs run counterclockwise from start to end, so a negative sweep has its ends swapped. Start
// 90 degrees with sweep -180 gives an end of -90, raised to 270, and after the swap the arc runs
// from 270 to 90. An angle of 0 becomes 360, and at most one turn is added.
DxfArcAngles dxfArcAngles(double startRadians, double sweepRadians)
{
    DxfArcAngles a;
    a.start = startRadians * 180 / kPi;
    a.end = (startRadians + sweepRadians) * 180 / kPi;
    if (a.start <= 0)
        a.start += 360;
    if (a.end <= 0)
        a.end += 360;
    if (sweepRadians < 0) {
        double t = a.start;
        a.start = a.end;
        a.end = t;
    }
    return a;
}

int dxfEllipseAxis(double rx, double ry, double angle, double* axisX, double* axisY, double* ratio)
{
    rx = fabs(rx);
    ry = fabs(ry);
    // With both radii zero there is no axis to give, and the outputs stay untouched. Past this
    // test the larger radius is above zero, so neither division below is by zero.
    if (rx == 0 && ry == 0)
        return 0;
    // The major axis must be the longer one, which keeps the ratio at 1 or less. For rx 2, ry 4
    // and angle 0 the axis is (0, 4) and the ratio 0.5.
    if (ry > rx) {
        // The second semi-axis is the major one: it lies a quarter turn from the first.
        *axisX = -sin(angle) * ry;
        *axisY = cos(angle) * ry;
        *ratio = rx / ry;
    } else {
        *axisX = cos(angle) * rx;
        *axisY = sin(angle) * rx;
        *ratio = ry / rx;
    }
    // DXF wants a ratio above 0: a flat ellipse keeps the smallest one readers take.
    if (*ratio < kMinEllipseRatio)
        *ratio = kMinEllipseRatio;
    return 1;
}

int dxfFileWrite(const char* path, bool append, const std::string& text)
{
    // Binary mode keeps the C library on Windows from turning each LF of a CR LF pair into another
    // CR LF.
    FILE* f = pathfileOpen(path, append ? "ab" : "wb");
    if (f == NULL)
        return -1;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close stands first in the expression so that it also runs after a short write, and its
    // own failure counts because buffered bytes may be written only then.
    ok = pathfileClose(f) == 0 && ok;
    return ok ? 0 : -1;
}
