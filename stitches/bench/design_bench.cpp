// Design benchmark: builds the benchmark design (stitches/bench/benchdesign.h, about a hundred
// objects and 100,000-150,000 needle points on a 300 x 300 mm frame) and times what a user waits
// for, stage by stage:
//   1 generate   every stitch object's Generate, the whole design from its outlines
//   2 save/open  the design file written with the document's lists, and opened into new lists
//   3 draw       the view's drawer into a 1600 x 1200 bitmap: it needs Win32, so it runs in the
//                winelib program design_draw_bench (Wine build) under Wine's null driver; given
//                with --draw, its figure is taken from that program's output
//   4 picture    the realistic picture (realViewRender) at 1600 x 1200
//   5 machine    DST and PES written from the design's engine record and read back
//   6 memory     the peak resident memory of this process
//   7 live       one regeneration after a knot drag (stitches/bench/benchlive.h): a fill of about
//                20,000 points, a column and a lettering of 10 characters, the mean of 50 moves
// Every other stage runs natively in this process.
//
//   design_bench [--scale n] [--repeat n] [--check] [--limit stage=value]... [--draw "command"]
//
// Each stage runs n times (default 5) and its best run counts, in process CPU time (user and
// system). --scale n builds the design n times over in tiles (benchBuildDesign) and runs stages 1
// to 6 on it after running them on the design of one tile, and prints both with their ratio.
// --check compares every stage with its goal (milliseconds; megabytes for memory) and exits with
// 1 when one is above it: at one tile the goals of one design; with --scale n also each scaled
// time stage against 1.1 n times its one-tile time, and at n = 8 the goals of the design eight
// times over. --limit sets the limit of one stage of the (scaled) run and checks it. A stage that
// fails to produce its result fails always. The checksums printed at one tile are those the
// benchmark's test holds.
#include "elements/element.h"
#include "elements/elementclasses.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "files/designdata.h"
#include "lettering/letteringclasses.h"
#include "machine/mcodecpec.h"
#include "machine/mdisk.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"
#include "stitches/bench/benchdesign.h"
#include "stitches/bench/benchdoc.h"
#include "stitches/bench/benchlive.h"
#include "stitches/bench/benchsteps.h"
#include "stitches/stitchclasses.h"
#include "stitches/zuvotodud.h"

#ifdef _WIN32
#include <psapi.h>
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The fewest milliseconds of `repeat` runs; ok turns false when any run fails. `after`, untimed,
// follows each run (it frees what the run made).
template <class Run, class After> double bestMs(int repeat, bool* ok, Run run, After after)
{
    double best = -1;
    for (int i = 0; i < repeat; ++i) {
        const double t0 = cpuSeconds();
        const bool done = run();
        const double ms = (cpuSeconds() - t0) * 1e3;
        after();
        *ok = *ok && done;
        if (best < 0 || ms < best)
            best = ms;
    }
    return best;
}

template <class Run> double bestMs(int repeat, bool* ok, Run run)
{
    return bestMs(repeat, ok, run, [] {});
}

struct Stage {
    const char* name;
    const char* where;
    double goal;  // milliseconds, or megabytes for the memory, at one tile
    double goal8; // the same at eight tiles; -1: none of its own
    bool scales;  // a stage of the design, run at each scale (the live stages are not)
    double limit; // -1: not checked
    double value; // -1: not measured
    bool ok;
    bool skipped; // not measured, for a reason the result gives
    std::string result;
};

std::string hex(uint64_t v)
{
    char b[24];
    std::snprintf(b, sizeof b, "%016llx", (unsigned long long)v);
    return b;
}

int quietBox(const char* text, const char* caption, unsigned)
{
    std::fprintf(stderr, "box: %s: %s\n", caption, text);
    return MDISK_IDOK;
}

// Runs the drawing program and takes its "draw <ms> <checksum>" line.
bool runDraw(const std::string& command, double* ms, std::string* result)
{
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, p) != nullptr) {
        double v = 0;
        char sum[64] = "";
        if (std::sscanf(line, "draw %lf %63s", &v, sum) == 2) {
            *ms = v;
            *result = std::string("pixels ") + sum;
            found = true;
        }
    }
    return pclose(p) == 0 && found;
}

// The process's peak resident memory in megabytes (the kernel's high-water mark), 0 when unknown.
double peakResidentMb()
{
    double mb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = 0;
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
                mb = kb / 1024.0;
        std::fclose(f);
    }
    if (mb <= 0) {
#ifdef _WIN32
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
            mb = counters.PeakWorkingSetSize / (1024.0 * 1024.0);
#else
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        mb = usage.ru_maxrss / 1024.0;
#endif
    }
    return mb;
}

bool readNumber(const char* text, double* v)
{
    char* end = nullptr;
    *v = std::strtod(text, &end);
    return end != text && *end == 0 && *v >= 0 && *v < 1e12;
}

// The stages of the design built `scale` times over, each into its Stage of `stages` (those that
// do not scale are left as they are).
void runDesign(int scale, int repeat, const std::string& draw, const char* folder, std::vector<Stage>* stages,
               int* objectsMade, int* pointsMade, double* convertMsTaken)
{
    auto find = [&](const char* name) -> Stage& {
        for (Stage& s : *stages)
            if (std::strcmp(s.name, name) == 0)
                return s;
        std::abort();
    };
    int across = 1, down = 1;
    benchScaleTiles(scale, &across, &down);
    CBenchDoc doc(across * kBenchFrameSide, down * kBenchFrameSide);
    CBenchFrame frame(&doc);
    *objectsMade = benchBuildDesign(&doc, scale);

    Stage& generate = find("generate");
    generate.value = bestMs(repeat, &generate.ok, [&] { return benchGenerateAll(doc.GetStiList()) == 0; });
    int points = 0;
    const uint64_t pointSum = benchPointsChecksum(doc.GetStiList(), &points);
    *pointsMade = points;
    generate.result = std::to_string(points) + " points " + hex(pointSum);
    if (points <= 0)
        generate.ok = false;

    DesignData* design = benchDesignData(&doc);
    const std::string dud = std::string(folder) + "/bench.dud";
    Stage& save = find("save");
    save.ok = design != nullptr;
    save.value =
        bestMs(repeat, &save.ok, [&] { return design != nullptr && benchSave(dud.c_str(), design, &doc); });
    const std::vector<uint8_t> saved = benchFileBytes(dud);
    save.result = std::to_string(saved.size()) + " bytes " + hex(benchSavedChecksum(dud));
    Stage& open = find("open");
    DesignData* opened = nullptr;
    CDudList *openedElements = nullptr, *openedStitches = nullptr;
    open.value = bestMs(
        repeat, &open.ok,
        [&] { return benchOpenOnly(dud.c_str(), &opened, &openedElements, &openedStitches) == 1; },
        [&] { benchFreeOpened(&opened, &openedElements, &openedStitches); });
    int openedPoints = 0;
    uint64_t openedSum = 0;
    // The file keeps every needle point (as floats, with the low byte of each attribute word).
    open.ok = open.ok && benchOpen(dud.c_str(), &openedPoints, &openedSum) == 1 && openedPoints == points;
    open.result = std::to_string(openedPoints) + " points " + hex(openedSum);

    Stage& drawStage = find("draw");
    if (!draw.empty())
        drawStage.ok = runDraw(scale > 1 ? draw + " --scale " + std::to_string(scale) : draw,
                               &drawStage.value, &drawStage.result);
    else
        drawStage.result = "not run here: design_draw_bench.exe of the Wine build (--draw)";

    // The design's engine record, as machine output and the realistic picture take it.
    DesignRecord* record = nullptr;
    bool converted = true;
    *convertMsTaken = bestMs(repeat, &converted, [&] {
        if (record != nullptr)
            designFree(record);
        record = nullptr;
        return convDocToDesignRecord(&doc, &record) == 1 && record != nullptr;
    });

    Stage& picture = find("picture");
    const std::vector<uint8_t> rgb = benchThreadRgb(&doc);
    std::vector<uint8_t> pixels;
    picture.ok = converted;
    picture.value = bestMs(repeat, &picture.ok,
                           [&] { return converted && benchRealPicture(record, rgb.data(), &pixels); });
    picture.result = hex(benchHashBytes(pixels.data(), pixels.size()));

    const struct {
        const char* write;
        const char* read;
        int key;
        const char* ext;
    } formats[] = {{"dst-write", "dst-read", kBenchKeyDst, ".dst"},
                   {"pes-write", "pes-read", kBenchKeyPes, ".pes"}};
    // A path with a drive letter: without one the DOS-disk writers and readers take the name for
    // one on the floppy. A Windows program's temporary folder has its drive already ("C:\..."); a
    // host folder is reached through drive Z:.
    const bool hasDrive = folder[0] != 0 && folder[1] == ':';
    const std::string base = (hasDrive ? std::string(folder) : std::string("Z:") + folder) + "/bench";
    // PES keeps its colour blocks in a table of at most kPecMaxColours entries: a design with more
    // colour changes cannot be written in it.
    int blocks = 0;
    UINT last = 0;
    for (POSITION pos = doc.GetStiList()->GetHeadPosition(); pos != NULL;) {
        const UINT colour = ((CElement*)doc.GetStiList()->GetNext(pos))->GetColor();
        blocks += blocks == 0 || colour != last ? 1 : 0;
        last = colour;
    }
    for (const auto& f : formats) {
        if (f.key == kBenchKeyPes && blocks > kPecMaxColours) {
            for (const char* name : {f.write, f.read}) {
                Stage& s = find(name);
                s.skipped = true;
                s.result = "not measured: " + std::to_string(blocks) + " colour blocks, PES holds " +
                           std::to_string(kPecMaxColours) + " (--scale 7 is the largest it holds)";
            }
            continue;
        }
        Stage& w = find(f.write);
        w.ok = converted;
        w.value = bestMs(repeat, &w.ok, [&] {
            return converted && benchWriteMachine(record, design, (base + f.ext).c_str(), f.key, folder) == 0;
        });
        const std::vector<uint8_t> bytes = benchFileBytes(std::string(folder) + "/bench" + f.ext);
        w.result = std::to_string(bytes.size()) + " bytes " + hex(benchHashBytes(bytes.data(), bytes.size()));
        if (bytes.empty())
            w.ok = false;
        Stage& r = find(f.read);
        int records = 0;
        uint64_t sum = 0;
        std::string stream;
        r.value = bestMs(
            repeat, &r.ok, [&] { return benchReadMachine(base.c_str(), f.key, &stream) == 0; },
            [&] {
                if (!stream.empty())
                    pathfileRemove((stream + ".tap").c_str());
                stream.clear();
            });
        r.ok = r.ok && benchReadMachine(base.c_str(), f.key, &stream) == 0 &&
               benchStreamChecksum(stream, &records, &sum) == 1;
        r.result = std::to_string(records) + " records " + hex(sum);
    }
    if (record != nullptr)
        designFree(record);
    if (design != nullptr)
        dsgDestroy(&design);

    Stage& memory = find("memory");
    memory.value = peakResidentMb();
    memory.ok = memory.value > 0;
    memory.result = "peak resident";
}

// The live stages: for each object, the mean time of one regeneration over the moves of a drag,
// the best of `repeat` drags.
void runLive(int repeat, std::vector<Stage>* stages)
{
    const char* names[kBenchLiveKinds] = {"live-fill", "live-column", "live-lettering"};
    for (int kind = 0; kind < kBenchLiveKinds; kind++) {
        Stage* stage = nullptr;
        for (Stage& s : *stages)
            if (std::strcmp(s.name, names[kind]) == 0)
                stage = &s;
        CBenchDoc doc(kBenchFrameSide, kBenchFrameSide);
        CBenchFrame frame(&doc);
        BenchLive* live = benchLiveCreate(&doc, kind);
        if (live == nullptr) {
            stage->ok = false;
            stage->result = "does not generate";
            continue;
        }
        double slowest = 0;
        stage->value = bestMs(repeat, &stage->ok, [&] {
            bool done = true;
            for (int step = 0; step < kBenchLiveMoves; step++) {
                const double t0 = cpuSeconds();
                done = benchLiveMove(live, step) == 1 && done;
                slowest = std::max(slowest, (cpuSeconds() - t0) * 1e3);
            }
            return done;
        });
        stage->value /= kBenchLiveMoves;
        int points = 0;
        const uint64_t sum = benchLiveChecksum(live, &points);
        char text[160];
        std::snprintf(text, sizeof text, "%d points %s, slowest move %.2f ms", points, hex(sum).c_str(),
                      slowest);
        stage->result = text;
        benchLiveDestroy(live);
    }
}

std::vector<Stage> newStages()
{
    return {
        {"generate", "native", 150, 300, true, -1, -1, true, false, ""},
        {"save", "native", 30, -1, true, -1, -1, true, false, ""},
        {"open", "native", 30, 40, true, -1, -1, true, false, ""},
        {"draw", "Wine (null driver)", 16, 60, true, -1, -1, true, false, ""},
        {"picture", "native", 100, 150, true, -1, -1, true, false, ""},
        {"dst-write", "native", 10, -1, true, -1, -1, true, false, ""},
        {"dst-read", "native", 10, -1, true, -1, -1, true, false, ""},
        {"pes-write", "native", 5, -1, true, -1, -1, true, false, ""},
        {"pes-read", "native", 10, -1, true, -1, -1, true, false, ""},
        {"memory", "native", 200, 250, true, -1, -1, true, false, ""},
        {"live-fill", "native", 8, -1, false, -1, -1, true, false, ""},
        {"live-column", "native", 4, -1, false, -1, -1, true, false, ""},
        {"live-lettering", "native", 4, -1, false, -1, -1, true, false, ""},
    };
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Stage> stages = newStages();
    auto find = [&](const std::string& name) -> Stage* {
        for (Stage& s : stages)
            if (name == s.name)
                return &s;
        return nullptr;
    };
    int repeat = 5, scale = 1;
    bool check = false;
    std::string draw;
    for (int i = 1; i < argc; ++i) {
        double v = 0;
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--repeat") == 0 && hasValue && readNumber(argv[i + 1], &v) && v >= 1 &&
            v <= 1000) {
            repeat = (int)v;
            ++i;
        } else if (std::strcmp(argv[i], "--scale") == 0 && hasValue && readNumber(argv[i + 1], &v) &&
                   v >= 1 && v <= 64 && v == (int)v) {
            scale = (int)v;
            ++i;
        } else if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--limit") == 0 && hasValue) {
            const std::string limitText = argv[++i];
            const size_t eq = limitText.find('=');
            Stage* s = eq != std::string::npos ? find(limitText.substr(0, eq)) : nullptr;
            if (s == nullptr || !readNumber(limitText.c_str() + eq + 1, &v)) {
                std::fprintf(stderr, "design_bench: unknown limit %s\n", limitText.c_str());
                return 2;
            }
            s->limit = v;
        } else if (std::strcmp(argv[i], "--draw") == 0 && hasValue) {
            draw = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: design_bench [--scale n] [--repeat n] [--check] [--limit stage=value]... "
                         "[--draw \"command\"]\n");
            return 2;
        }
    }

    // A private folder for the files, also the machine steps' temporary folder.
    char folder[4096];
    if (tempfileFolderNew(folder, sizeof folder, "design_bench") != 0) {
        std::perror("design_bench");
        return 2;
    }
#ifdef _WIN32
    _putenv_s("TMP", folder);
#else
    setenv("TMP", folder, 1);
#endif
    mdiskSetBoxHook(quietBox);
    elementsRegisterClasses();
    stitchesRegisterClasses();
    letteringRegisterClasses();

    // At a scale, the design of one tile first: the scaled stages are measured against it.
    std::vector<Stage> single = newStages();
    int objects = 0, points = 0, singleObjects = 0, singlePoints = 0;
    double convertMs = 0, singleConvertMs = 0;
    if (scale > 1)
        runDesign(1, repeat, draw, folder, &single, &singleObjects, &singlePoints, &singleConvertMs);
    runDesign(scale, repeat, draw, folder, &stages, &objects, &points, &convertMs);
    runLive(repeat, &stages);

    if (check) {
        for (size_t i = 0; i < stages.size(); i++) {
            Stage& s = stages[i];
            // The one tile keeps its goals also where the scaled design cannot be measured (PES
            // beyond its colours).
            if (scale > 1 && s.scales && !single[i].skipped)
                single[i].limit = single[i].goal;
            if (s.skipped)
                continue;
            if (scale == 1 || !s.scales) {
                if (s.limit < 0)
                    s.limit = s.goal;
                continue;
            }
            if (s.limit >= 0)
                continue;
            // The time stages grow with the design no faster than 1.1 times its size; the memory
            // keeps its own goal (the program's fixed part makes its ratio meaningless).
            const bool memory = std::strcmp(s.name, "memory") == 0;
            double limit = -1;
            if (!memory && single[i].value >= 0)
                limit = 1.1 * scale * single[i].value;
            if (scale == 8 && s.goal8 >= 0)
                limit = limit < 0 ? s.goal8 : std::min(limit, s.goal8);
            s.limit = limit;
        }
    }

    std::error_code removed;
    std::filesystem::remove_all(folder, removed);
    if (removed)
        std::fprintf(stderr, "design_bench: %s left behind\n", folder);

    int across = 1, down = 1;
    benchScaleTiles(scale, &across, &down);
    std::printf("design: %d objects, %d needle points, %d colours, %.0f x %.0f mm (%d tile%s)\n", objects,
                points, kBenchColours, across * kBenchFrameSide, down * kBenchFrameSide, scale,
                scale > 1 ? "s" : "");
    std::printf("best of %d runs per stage, process CPU time; document to engine records %.2f ms\n", repeat,
                convertMs);
    bool failed = false;
    bool checked = false;
    // One table: the stage, its figure (at one tile and the ratio, when scaled), its limit.
    auto printTable = [&](std::vector<Stage>& table, const std::vector<Stage>* base, int tiles) {
        std::printf("%-14s %-19s %10s %7s %8s  %s\n", "stage", "runs", "ms", base != nullptr ? "x 1" : "",
                    "limit", "result");
        for (size_t i = 0; i < table.size(); i++) {
            const Stage& s = table[i];
            if (tiles > 1 && base == nullptr && !s.scales)
                continue;
            const bool measured = s.value >= 0;
            const bool above = measured && s.limit >= 0 && s.value > s.limit;
            const bool broken =
                !s.ok || (s.limit >= 0 && !measured && !s.skipped && std::strcmp(s.name, "draw") != 0);
            char value[32] = "-", ratio[32] = "", limit[32] = "-";
            if (measured)
                std::snprintf(value, sizeof value, "%.2f", s.value);
            if (base != nullptr && s.scales && measured && (*base)[i].value > 0)
                std::snprintf(ratio, sizeof ratio, "%.2f", s.value / (*base)[i].value);
            if (s.limit >= 0)
                std::snprintf(limit, sizeof limit, "%.1f%s", s.limit,
                              std::strcmp(s.name, "memory") == 0 ? "M" : "");
            std::printf("%-14s %-19s %10s %7s %8s  %s%s%s\n", s.name, s.where, value, ratio, limit,
                        s.result.c_str(), above ? "  ABOVE" : "", broken ? "  FAILED" : "");
            failed = failed || above || broken;
            checked = checked || s.limit >= 0;
        }
    };
    if (scale > 1) {
        std::printf("one tile: %d objects, %d needle points; document to engine records %.2f ms\n",
                    singleObjects, singlePoints, singleConvertMs);
        printTable(single, nullptr, scale);
        std::printf("%d tiles:\n", scale);
    }
    printTable(stages, scale > 1 ? &single : nullptr, 1);
    if (checked)
        std::printf("check: %s\n", failed ? "failed" : "passed");
    return failed ? 1 : 0;
}
