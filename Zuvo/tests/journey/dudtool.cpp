// The journeys' design files, through our own reader and writer.
//
//   dudtool dump FILE.dud        what a design file holds, one line per object, so that the
//                                journeys can compare what the program saved with what it shows
//                                and with a later save
//   dudtool background FILE.dud  writes a 100 x 100 mm design whose background image is a picture
//                                of 80 x 60 pixels in four coloured quarters (the journeys' stand-in
//                                for a user's design with a scanned picture)
//   dudtool framed FILE.dud      the same design with the four quarters inside a white border of
//                                four pixels (palette entry 0), as a scanned picture on paper is
//   dudtool info FILE.dud        the design's description and keywords and its background image:
//                                  texts "DESCRIPTION" "KEYWORDS"
//                                  color N R G B "NAME"   (each of the 32 thread colours)
//                                  background W H RX RY   (pixels and pixels per metre; 0 0 0 0
//                                  without one)
//   dudtool fonts FOLDER         writes the test embroidery fonts "Outline.qfl" (outline font) and
//                                "Stroke.qfl" (stroke font) into the folder, the journeys' stand-in
//                                for the fonts a user copies into the Font data folder
//   dudtool pattern FILE.pat     writes a fill pattern file of a 4 x 3 mm tile, lines 0.5 mm apart
//   dudtool motif FILE.mtf       writes a motif file of one blue zigzag polyline, 6 x 3 mm, the
//                                journeys' current motif
//   dudtool sewn FILE.dud        the design's stitches as a machine sews them, taken from its stitch
//                                objects (not through the machine writer)
//   dudtool machine FILE.EXT     a machine file (DST, PES, EXP, ...) read back by our own reader, in
//                                the same form, so that the journeys compare the two
//
// The sewn form, one line an event, positions in tenths of a millimetre from the design's start
// point, y upward:
//   stitch X Y      a needle point
//   jump            the needle moved without sewing (one or more moves in a row)
//   trim            the thread was cut
//   trim X Y        the thread was cut at a point the needle moved to for it (a Tajima trim
//                   sews that point first, other formats move there)
//   color           the thread changed
//   extent X0 Y0 X1 Y1   of the needle points, last
// Needle changes before the first needle point are left out; a needle point repeating the one
// before it is written once. A stitch of the design is sewn as one when it is no longer than the
// longest move (the design's maximum stitch length); a longer way from one object to the next is
// jumps, as is a longer stitch within an object (cut into moves by the writer); points outside the
// design area are not sewn; the needle ends at the design's end point.
//
// A dump reads:
//   design W H "name"
//   element N CLASS color C layer L knots K box X0 Y0 X1 Y1 [shape S [top X Y] font "F" [guides A [B]]]
//   stitch N CLASS type T color C points P box X0 Y0 X1 Y1 entry X Y exit X Y sources S hash H mean X Y
//   pattern W H S needles N      (after a pattern fill: its tile, line spacing, first line's needles)
//
// A lettering's line ends with its shape kind (0 plain, 1 box, 2 diamond, ...) and, with an
// envelope of 16 knots, the middle knot of the envelope's top side, its font name and the classes
// of the guide objects it keeps (along or between objects). Millimetres with two decimals;
// the hash covers the needle points (to a thousandth of a millimetre) and their attribute words, so
// that two files with the same stitches give the same line; the mean is that of the needle points. It runs
// under Wine beside the program (the stitch objects are Win32-side classes) and takes a Unix path. Exit code
// 0, or 1 when the file does not read as a design file.
#include "elements/dudlist.h"
#include "elements/element.h"
#include "elements/elementclasses.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "engine/records/path.h"
#include "files/designfile.h"
#include "files/motiffile.h"
#include "lettering/chargroup.h"
#include "lettering/letteringclasses.h"
#include "library/tests/testfonts.h"
#include "machine/mcodec.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "ornaments/fillpattern.h"
#include "platform/pathfile.h"
#include "stitches/collectstitches.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"
#include "stitches/fillkinds.h"
#include "stitches/patternio.h"
#include "stitches/stitch.h"
#include "stitches/stitchclasses.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void printBox(CElement* element)
{
    CRectD* box = element->GetBoundingBox();
    if (box == NULL) {
        printf(" box none");
        return;
    }
    printf(" box %.2f %.2f %.2f %.2f", box->left, box->bottom, box->right, box->top);
}

uint64_t mix(uint64_t hash, int64_t value)
{
    for (int i = 0; i < 8; i++) {
        hash ^= (uint64_t)(value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t pointHash(CStitch* stitch)
{
    uint64_t hash = 1469598103934665603ull;
    int count = 0;
    CPointD* knots = stitch->GetKnots(&count);
    for (int i = 0; knots != NULL && i < count; i++) {
        hash = mix(hash, (int64_t)std::llround(knots[i].x * 1000));
        hash = mix(hash, (int64_t)std::llround(knots[i].y * 1000));
        hash = mix(hash, stitch->GetAttribute(i));
    }
    return hash;
}

// The mean of the needle points: where the stitches lie, whatever the object's own entry point.
CPointD meanPoint(CStitch* stitch)
{
    int count = 0;
    CPointD* knots = stitch->GetKnots(&count);
    double x = 0, y = 0;
    for (int i = 0; knots != NULL && i < count; i++) {
        x += knots[i].x;
        y += knots[i].y;
    }
    return count > 0 ? CPointD(x / count, y / count) : CPointD(0, 0);
}

const char* nameOf(CObject* object)
{
    CRuntimeClass* cls = object->GetRuntimeClass();
    return cls != NULL && cls->m_lpszClassName != NULL ? cls->m_lpszClassName : "?";
}

void dumpElements(CDudList* list)
{
    int n = 0;
    for (POSITION at = list != NULL ? list->GetHeadPosition() : NULL; at != NULL;) {
        CElement* element = (CElement*)list->GetNext(at);
        printf("element %d %s color %u layer %d knots %d", n++, nameOf(element), element->GetColor(),
               element->GetLayer(), element->GetKnotCount());
        printBox(element);
        // Lettering shapes.
        if (CEleCharGrp* lettering = dynamic_cast<CEleCharGrp*>(element)) {
            printf(" shape %u", (unsigned)lettering->m_nShapeMode);
            CPly* envelope = lettering->GetEnvelope();
            if (envelope != NULL && envelope->GetKnotCount() == 16 && envelope->GetKnotArray() != NULL)
                printf(" top %.2f %.2f", envelope->GetKnotArray()[10].x, envelope->GetKnotArray()[10].y);
            printf(" font \"%s\"", (LPCSTR)lettering->m_strFontName);
            // Lettering along objects.
            if (lettering->GetGuideA() != NULL) {
                printf(" guides %s", nameOf(lettering->GetGuideA()));
                if (lettering->GetGuideB() != NULL)
                    printf(" %s", nameOf(lettering->GetGuideB()));
            }
        }
        printf("\n");
    }
}

void dumpStitches(CDudList* list)
{
    int n = 0;
    for (POSITION at = list != NULL ? list->GetHeadPosition() : NULL; at != NULL;) {
        CStitch* stitch = (CStitch*)list->GetNext(at);
        CDudList* sources = stitch->GetAttachedList();
        printf("stitch %d %s type %d color %u points %d", n++, nameOf(stitch), stitch->GetType(),
               stitch->GetColor(), stitch->GetTotalPointCount());
        printBox(stitch);
        printf(" entry %.2f %.2f exit %.2f %.2f sources %d hash %016llx", stitch->Entry().GetPoint().x,
               stitch->Entry().GetPoint().y, stitch->Exit().GetPoint().x, stitch->Exit().GetPoint().y,
               sources != NULL ? (int)sources->GetCount() : 0, (unsigned long long)pointHash(stitch));
        CPointD mean = meanPoint(stitch);
        printf(" mean %.2f %.2f\n", mean.x, mean.y);
        // A pattern fill's pattern: its tile size, line spacing and the needles of its first line.
        CStitch_Fill_PatternFill* fill = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, stitch);
        if (fill != NULL && fill->GetFillPattern() != NULL) {
            CFillPattern* p = fill->GetFillPattern();
            PatternRecord* lines = p->GetNeedleLines();
            int needles = lines != NULL && lines->rowCount > 0 && lines->rows[0] != NULL
                              ? lines->rows[0]->count - 2
                              : -1;
            printf("pattern %.2f %.2f %.2f needles %d\n", p->m_dWidth, p->m_dHeight, p->m_dSpacing, needles);
        }
    }
}

void deleteList(CDudList* list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
}

// Reads a design file with every class registered; false (and a message) when it does not read.
bool loadDesign(const char* path, DesignData** record, CDudList** elements, CDudList** stitches)
{
    elementsRegisterClasses();
    stitchesRegisterClasses();
    letteringRegisterClasses();
    if (dsgLoadDesignFile(path, record, elements, stitches, NULL) == 0) {
        fprintf(stderr, "dudtool: %s does not read as a design file\n", path);
        return false;
    }
    return true;
}

int dump(const char* path)
{
    DesignData* record = NULL;
    CDudList* elements = NULL;
    CDudList* stitches = NULL;
    if (!loadDesign(path, &record, &elements, &stitches))
        return 1;
    float startX = 0, startY = 0, endX = 0, endY = 0;
    dsgGetStartPoint(record, &startX, &startY);
    dsgGetEndPoint(record, &endX, &endY);
    printf("design %.2f %.2f \"%s\" start %.2f %.2f end %.2f %.2f\n", record->width, record->height,
           record->name, startX, startY, endX, endY);
    dumpElements(elements);
    dumpStitches(stitches);
    deleteList(elements);
    deleteList(stitches);
    dsgDestroy(&record);
    return 0;
}

int info(const char* path)
{
    DesignData* record = NULL;
    CDudList* elements = NULL;
    CDudList* stitches = NULL;
    if (!loadDesign(path, &record, &elements, &stitches))
        return 1;
    char texts[7][256] = {};
    dsgGetInfoTexts(record, 0x60, NULL, NULL, NULL, NULL, NULL, texts[5], texts[6]);
    printf("texts \"%s\" \"%s\"\n", texts[5], texts[6]);
    const ThreadColor* colours = dsgGetThreadColors(record);
    for (int i = 0; colours != NULL && i < kDsgThreadColorCount; i++)
        printf("color %d %u %u %u \"%.31s\"\n", i + 1, colours[i].rgb & 0xFF, colours[i].rgb >> 8 & 0xFF,
               colours[i].rgb >> 16 & 0xFF, colours[i].name);
    int width = 0, height = 0, rx = 0, ry = 0;
    dsgGetBackImage(record, &width, &height, &rx, &ry, NULL);
    printf("background %d %d %d %d\n", width, height, rx, ry);
    deleteList(elements);
    deleteList(stitches);
    dsgDestroy(&record);
    return 0;
}

// The background picture: 80 x 60 pixels, quarters of palette entries 1 (red), 2 (green),
// 3 (blue) and 4 (yellow), shown over the whole design area; with a border, the outer pixels are
// entry 0 (white).
int writeBackground(const char* path, int border)
{
    const int width = 80, height = 60;
    static const uint8_t palette[5 * 3] = {255, 255, 255, 220, 40,  40,  40, 180,
                                           60,  40,  60,  220, 230, 210, 40};
    uint8_t pixels[width * height];
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[y * width + x] = x < border || y < border || x >= width - border || y >= height - border
                                        ? 0
                                        : (uint8_t)(1 + (x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0));
    DesignData* record = NULL;
    if (dsgCreate(&record) != 0 || record == NULL)
        return 1;
    dsgSetDesignSize(record, 100, 100);
    dsgSetPalette(record, 0, 5, palette);
    // 800 pixels per metre: the picture is 100 x 75 mm at its own resolution.
    int ok = dsgSetBackImage(record, width, height, 800, 800, pixels) &&
             dsgSetBackImagePlacement(record, 0, 0, width, height, 0, 0, width, height) &&
             dsgWriteDesignFile(path, record, NULL, 1, 0);
    dsgDestroy(&record);
    if (!ok)
        fprintf(stderr, "dudtool: cannot write %s\n", path);
    return ok ? 0 : 1;
}

// A pattern file of a 4 x 3 mm tile, lines 0.5 mm apart, three needles on each line.
int writePattern(const char* path)
{
    CFillPattern pattern;
    pattern.m_dWidth = 4;
    pattern.m_dHeight = 3;
    pattern.m_dSpacing = 0.5;
    PatternRecord* lines = patternNew("journey", 0, 5.0f, 40.0f, 6);
    const float needles[] = {5, 18, 31};
    for (int row = 0; lines != NULL && row < lines->rowCount; row++)
        for (float x : needles)
            patternInsertNeedle(lines, PathPoint{x, 0, 0, 0}, row, 0);
    pattern.SetNeedleLines(lines);
    if (lines != NULL && patternWriteFile(&pattern, path) == 1)
        return 0;
    fprintf(stderr, "dudtool: cannot write %s\n", path);
    return 1;
}

// A motif file: one zigzag polyline 6 mm wide and 3 mm high in colour 0, a pure blue.
int writeMotif(const char* path)
{
    const double zigzag[] = {0, 0, 1.5, 3, 3, 0, 4.5, 3, 6, 0};
    CDudList list;
    list.AddTail(new CPly(zigzag, 5));
    static const uint8_t colours[3] = {0, 0, 255};
    const int written = motifWriteFile(path, &list, colours, 1);
    list.DeleteAll();
    if (written != 0)
        fprintf(stderr, "dudtool: cannot write %s\n", path);
    return written == 0 ? 0 : 1;
}

// The sewn form of either side (see the top of the file).
struct Sewn {
    struct Event {
        char what; // 's' stitch, 'j' jump, 't' trim, 'T' trim at a point moved to, 'c' colour
        long x, y;
    };
    std::vector<Event> events;

    void add(char what, long x = 0, long y = 0)
    {
        bool sewing = false;
        for (const Event& e : events)
            sewing = sewing || e.what == 's';
        if (what == 'c' && !sewing)
            return;
        if (!events.empty()) {
            const Event& last = events.back();
            if (what != 's' && what == last.what)
                return;
            if (what == 's' && last.what == 's' && last.x == x && last.y == y)
                return;
        }
        events.push_back({what, x, y});
    }
    void print() const
    {
        long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        for (const Event& e : events) {
            if (e.what == 's') {
                printf("stitch %ld %ld\n", e.x, e.y);
                x0 = any ? std::min(x0, e.x) : e.x;
                y0 = any ? std::min(y0, e.y) : e.y;
                x1 = any ? std::max(x1, e.x) : e.x;
                y1 = any ? std::max(y1, e.y) : e.y;
                any = true;
            } else {
                if (e.what == 'T')
                    printf("trim %ld %ld\n", e.x, e.y);
                else
                    printf("%s\n", e.what == 'j' ? "jump" : e.what == 't' ? "trim" : "color");
            }
        }
        printf("extent %ld %ld %ld %ld\n", x0, y0, x1, y1);
    }
};

// The longest move of the design: its maximum stitch length, 12 mm without stored parameters.
double longestMove(DesignData* record)
{
    uint32_t size = 0;
    void* copy = NULL;
    double value = 12.0;
    if (dsgGetParamBlob(record, &size, &copy) != 0 && copy != NULL) {
        if (CDefStiPara* set = defStiUnpack(copy, (long)size)) {
            value = set->General.MaxStitchLength;
            delete set;
        }
        std::free(copy);
    }
    return value >= 0.01 ? value : 12.0;
}

int sewn(const char* path)
{
    DesignData* record = NULL;
    CDudList* elements = NULL;
    CDudList* stitches = NULL;
    if (!loadDesign(path, &record, &elements, &stitches))
        return 1;
    float width = 0, height = 0, startX = 0, startY = 0, endX = 0, endY = 0;
    dsgGetDesignSize(record, &width, &height);
    dsgGetStartPoint(record, &startX, &startY);
    dsgGetEndPoint(record, &endX, &endY);
    const double longest = longestMove(record) * 10;
    // Tenths of a millimetre from the start point.
    auto tenths = [](double v, double from) { return std::lround((v - from) * 10); };
    Sewn out;
    double px = startX, py = startY; // where the needle is, mm
    bool first = true;
    int colour = -1;
    CDudList* sewnObjects = CollectStitchObjects(stitches, FALSE);
    for (POSITION at = sewnObjects != NULL ? sewnObjects->GetHeadPosition() : NULL; at != NULL;) {
        CStitch* stitch = (CStitch*)sewnObjects->GetNext(at);
        int count = 0;
        CPointD* knots = stitch->GetKnots(&count);
        if (knots == NULL || count < 1)
            continue;
        if (colour >= 0 && (int)stitch->GetColor() % 32 != colour)
            out.add('c');
        colour = (int)stitch->GetColor() % 32;
        DWORD previousWord = 0xFFFFFFFF;
        for (int i = 0; i < count; i++) {
            const CPointD p = knots[i];
            const DWORD word = stitch->GetAttribute(i);
            const DWORD code = word & 0x7F;
            if (p.x < -0.0001 || p.y < -0.0001 || p.x > width + 0.0001 || p.y > height + 0.0001)
                continue;
            const double length = std::hypot(p.x - px, p.y - py) * 10;
            const bool repeat = length < 0.01 && (word & 0xFF) == (previousWord & 0xFF);
            previousWord = word;
            if (repeat)
                continue;
            if (first && length >= 0.01)
                out.add('j'); // the start point
            first = false;
            if (code == 0x2B) {
                if (length < 0.01) {
                    out.add('t');
                    continue;
                }
                out.add('T', tenths(p.x, startX), tenths(p.y, startY));
                px = p.x;
                py = p.y;
                continue;
            }
            if (code == 0x30 || code == 0x31)
                continue; // frame moves write a code, the needle stays
            if (code == 0x2A) {
                out.add('j');
            } else {
                // A way to a new object longer than one move is jumps; within an object a stitch
                // the writer cuts into moves (longer than 11.8 mm, or a step beyond 12 mm on an
                // axis) has jumps before it.
                const bool cut = i == 0 ? length > longest + 0.001
                                        : length > 118.01 || std::fabs(p.x - px) * 10 > 120.5 ||
                                              std::fabs(p.y - py) * 10 > 120.5;
                if (cut)
                    out.add('j');
                out.add('s', tenths(p.x, startX), tenths(p.y, startY));
            }
            px = p.x;
            py = p.y;
        }
    }
    if (std::hypot(endX - px, endY - py) * 10 >= 0.01)
        out.add('j');
    out.print();
    delete sewnObjects;
    deleteList(elements);
    deleteList(stitches);
    dsgDestroy(&record);
    return 0;
}

// The codec of a machine file's extension, or -1.
int codecOfExtension(std::string ext)
{
    for (char& c : ext)
        c = (char)toupper((unsigned char)c);
    const struct {
        const char* ext;
        int type;
    } table[] = {{"DST", MCODEC_DST}, {"EXP", MCODEC_EXP}, {"TAP", MCODEC_PLINZ}, {"HUS", MCODEC_HUS},
                 {"SEW", MCODEC_SEW}, {"PEC", MCODEC_PEC}, {"PES", MCODEC_PES},   {"KSM", MCODEC_KSM},
                 {"PCS", MCODEC_PCS}, {"PCM", MCODEC_PCM}};
    for (const auto& row : table)
        if (ext == row.ext)
            return row.type;
    return -1;
}

int machine(const char* path)
{
    std::string file(path);
    const size_t dot = file.find_last_of('.');
    const int type = dot == std::string::npos ? -1 : codecOfExtension(file.substr(dot + 1));
    if (type < 0) {
        fprintf(stderr, "dudtool: %s is no machine file that dudtool reads\n", path);
        return 1;
    }
    // The reader works on a copy in a folder of its own and leaves the stream in the temporary
    // folder, as File > Open does.
    MachineJob job;
    memset(&job, 0, sizeof job);
    snprintf(job.streamPath, sizeof job.streamPath, "%s", file.substr(0, dot).c_str());
    job.width = job.height = 1 << 30;
    const int read = mcodecReadEntry(type, file.substr(dot + 1).c_str(), &job);
    const std::string streamFile = std::string(job.streamPath) + ".tap";
    FILE* stream = read == 0 ? pathfileOpen(streamFile.c_str(), "rb") : NULL;
    if (stream == NULL) {
        fprintf(stderr, "dudtool: %s does not read as a machine file\n", path);
        if (read == 0 || read == kMcodecReadCut)
            pathfileRemove(streamFile.c_str());
        return 1;
    }
    Sewn out;
    long x = 0, y = 0;
    unsigned char bytes[5];
    while (fread(bytes, 1, 5, stream) == 5) {
        const int code = bytes[0];
        x += (int16_t)(bytes[1] | bytes[2] << 8);
        y += (int16_t)(bytes[3] | bytes[4] << 8);
        if (code == MF_EOF_CODE)
            break;
        if (code == MF_HIT)
            out.add('s', x, y);
        else if (code == MF_JUMP || code == MF_NEEDLE_UP)
            out.add('j');
        else if (code == MF_TRIM)
            out.add('t');
        else if (code == MF_STOP || code == MF_NEEDLE_CHG || (code >= MF_NEEDLE_1 && code <= MF_NEEDLE_16))
            out.add('c');
    }
    fclose(stream);
    pathfileRemove(streamFile.c_str());
    out.print();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "sewn") == 0)
        return sewn(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "machine") == 0)
        return machine(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return dump(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "background") == 0)
        return writeBackground(argv[2], 0);
    if (argc == 3 && std::strcmp(argv[1], "framed") == 0)
        return writeBackground(argv[2], 4);
    if (argc == 3 && std::strcmp(argv[1], "info") == 0)
        return info(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "pattern") == 0)
        return writePattern(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "motif") == 0)
        return writeMotif(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "fonts") == 0) {
        if (testFontWriteFolder(argv[2]) == 0)
            return 0;
        fprintf(stderr, "dudtool: cannot write the fonts into %s\n", argv[2]);
        return 1;
    }
    fprintf(stderr, "usage: dudtool dump FILE.dud | dudtool info FILE.dud | dudtool background FILE.dud | "
                    "dudtool framed FILE.dud | dudtool fonts FOLDER | dudtool pattern FILE.pat | "
                    "dudtool motif FILE.mtf | dudtool sewn FILE.dud | dudtool machine FILE.EXT\n");
    return 2;
}
