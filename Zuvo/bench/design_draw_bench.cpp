// The drawing stage of the design benchmark (stitches/bench/design_bench.cpp): builds and
// generates the benchmark design (n times over in tiles with --scale n, as design_bench builds it)
// and draws its outlines and stitches once through the view's drawer into an off-screen 8-bit
// bitmap of 1600 x 1200 pixels at the zoom that fits the design, as the view renders its design
// into its back buffer. A winelib program: run it under Wine's null driver (a prefix whose
// Graphics driver is "null", as the test run's).
//
//   design_draw_bench [--scale n] [--repeat n] [--expect checksum]
//
// Prints "draw <ms> <checksum>": the best of n drawings (default 5) in process CPU time, and the
// checksum of the bitmap's pixels. With --expect it exits with 1 when the pixels' checksum is
// another (the benchmark's test holds the pixels so).
#include "Zuvo/docview/viewdrawer.h"
#include "elements/element.h"
#include "elements/elementclasses.h"
#include "output/dibutil.h"
#include "stitches/bench/benchdesign.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/stitchclasses.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{

const int kWidth = 1600;
const int kHeight = 1200;
const int kBackground = 255;

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Every element of the list through the drawer, as the view draws its outline and stitch lists.
void drawList(CDudList* list, CDrawer* drawer)
{
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (CElement* e = (CElement*)list->GetNext(pos))
            e->Draw(drawer);
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 5, scale = 1;
    std::string expect;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) >= 1) {
            repeat = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) >= 1 &&
                   std::atoi(argv[i + 1]) <= 64) {
            scale = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
            expect = argv[++i];
        } else {
            std::fprintf(stderr, "usage: design_draw_bench [--scale n] [--repeat n] [--expect checksum]\n");
            return 2;
        }
    }
    elementsRegisterClasses();
    stitchesRegisterClasses();
    int across = 1, down = 1;
    benchScaleTiles(scale, &across, &down);
    const double width = across * kBenchFrameSide, height = down * kBenchFrameSide;
    CBenchDoc doc(width, height);
    CBenchFrame frame(&doc);
    benchBuildDesign(&doc, scale);
    if (benchGenerateAll(doc.GetStiList()) != 0) {
        std::fprintf(stderr, "design_draw_bench: the design did not generate\n");
        return 1;
    }

    // The view's colour table: the thread colours, black in between, a white background.
    CViewDrawer drawer;
    uint8_t rgb[768] = {0};
    for (int i = 0; i < 256; i++) {
        const COLORREF c = i < 32             ? doc.GetThreadColor(i)
                           : i == kBackground ? RGB(255, 255, 255)
                                              : RGB(0, 0, 0);
        drawer.m_colorTable[i] = c;
        rgb[3 * i] = GetRValue(c);
        rgb[3 * i + 1] = GetGValue(c);
        rgb[3 * i + 2] = GetBValue(c);
    }
    HBITMAP bitmap = dibCreate8Bit256(kWidth, kHeight, rgb, kBackground);
    CDC dc;
    if (bitmap == NULL || !dc.CreateCompatibleDC(NULL)) {
        std::fprintf(stderr, "design_draw_bench: no bitmap\n");
        return 1;
    }
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    // The zoom that fits the design into the bitmap, the design centred across and down it.
    CViewMapping& mapping = drawer.m_mapping;
    const double ppm = CViewMapping::kPixelsPerMm;
    mapping.m_zoom = std::min(kWidth / (width * ppm), kHeight / (height * ppm));
    mapping.m_originX = (int)((kWidth - width * ppm * mapping.m_zoom) / 2);
    mapping.m_originY = (int)((kHeight - height * ppm * mapping.m_zoom) / 2);
    mapping.m_designExtent = CPointD(width, height);
    CDC* previous = drawer.SetDC(&dc);
    DIBSECTION section;
    ::GetObject(bitmap, sizeof section, &section);
    uint8_t* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    const size_t size = (size_t)section.dsBm.bmWidthBytes * kHeight;

    double best = -1;
    for (int i = 0; i < repeat; ++i) {
        std::memset(bits, kBackground, size);
        const double t0 = cpuSeconds();
        drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
        drawList(doc.GetEleList(), &drawer);
        drawList(doc.GetStiList(), &drawer);
        drawer.PopPen(0);
        ::GdiFlush();
        const double ms = (cpuSeconds() - t0) * 1e3;
        if (best < 0 || ms < best)
            best = ms;
    }
    char sum[24];
    std::snprintf(sum, sizeof sum, "%016llx", (unsigned long long)benchHashBytes(bits, size));
    std::printf("draw %.2f %s\n", best, sum);

    drawer.SetDC(previous);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(bitmap);
    if (!expect.empty() && expect != sum) {
        std::fprintf(stderr, "design_draw_bench: pixels %s, expected %s\n", sum, expect.c_str());
        return 1;
    }
    return 0;
}
