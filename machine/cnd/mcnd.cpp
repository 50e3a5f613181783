#include "machine/cnd/mcnd.h"

#include "engine/records/fileutil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

namespace
{

constexpr int kRecordSize = 5;
constexpr uint8_t kFunctionType = 7;

// ---- Parameter state ----

// The values the function records set, shared by the reader and the writer; every read and
// write starts from these defaults.
struct CndState {
    int p20 = 382;
    int p19 = 42;
    int p19sub4 = 101;
    int p25 = 1022;
    int selector = 3; // code 7's sub-code below 20
    int p7 = 42;      // and its value
    int p7sub20 = 380;
    int p7sub21 = 300;
    uint32_t packed = 0x65412309;
    uint32_t packing = 0; // code 24 records read so far, and their bits
    int packCount = 0;
    int mode21 = 0;
    int switch2 = 1;
    int switch7 = 0;
    int switch11 = 0;
    int switch16 = 0;
    int switch19 = 0;
    int p32sub12 = 75;
    int p32sub13 = 400;
    uint8_t marks = 0;
    bool fillOpen = false; // a code-7 record with a sub-code below 20 since the last code 11
};

struct Function {
    int code, sub, value, high, low;
};

Function functionOf(const uint8_t* r)
{
    Function f;
    f.code = r[1] & 0x7F;
    f.sub = r[2] & 0x7F;
    f.high = r[3] & 0x7F;
    f.low = r[4] & 0x7F;
    f.value = f.high * 128 + f.low;
    return f;
}

// The codes that end a pattern being recognised.
bool endsPattern(const Function& f)
{
    switch (f.code) {
    case 6:
    case 9:
    case 10:
    case 11:
    case 45:
        return true;
    case 7:
        return f.sub < 20;
    case 13:
        return f.sub == 7 || f.sub == 8;
    default:
        return false;
    }
}

// A function record's change of the state. The reader's table (128 entries) and text (128
// characters and a terminator) are given when reading.
void apply(CndState* s, const Function& f, uint8_t* table, char* text)
{
    if (f.code != 24) {
        s->packCount = 0;
        s->packing = 0;
    }
    switch (f.code) {
    case 20:
        s->p20 = f.value;
        break;
    case 19:
        if (f.sub == 0)
            s->p19 = f.value;
        else if (f.sub == 4)
            s->p19sub4 = f.value;
        break;
    case 25:
        s->p25 = f.low * 10;
        break;
    case 7:
        if (f.sub < 20) {
            s->selector = f.sub;
            s->p7 = f.value;
            s->fillOpen = true;
        } else if (f.sub == 20) {
            s->p7sub20 = f.value;
        } else if (f.sub == 21) {
            s->p7sub21 = f.value;
        }
        break;
    case 24:
        // Four records carry the value, four bits in each of bytes 3 and 4, highest first.
        s->packing = s->packing << 8 | (uint32_t)(f.high & 0x0F) << 4 | (uint32_t)(f.low & 0x0F);
        if (++s->packCount == 4) {
            s->packed = s->packing;
            s->packCount = 0;
            s->packing = 0;
        }
        break;
    case 21:
        if (f.sub <= 2)
            s->mode21 = f.sub + 1;
        break;
    case 12:
        s->mode21 = 1;
        break;
    case 10:
        s->mode21 = 0;
        s->switch2 = 1;
        s->switch11 = 0;
        s->marks = 0;
        break;
    case 11:
        s->fillOpen = false;
        break;
    case 26:
        switch (f.high) {
        case 2:
            s->switch2 = f.low;
            break;
        case 7:
            s->switch7 = f.low;
            break;
        case 11:
            s->switch11 = f.low;
            break;
        case 16:
            s->switch16 = f.low;
            break;
        case 19:
            s->switch19 = f.low;
            break;
        default:
            break;
        }
        break;
    case 32:
        if (f.sub == 12)
            s->p32sub12 = f.value;
        else if (f.sub == 13)
            s->p32sub13 = f.low * 10;
        break;
    case 34:
        if (table && f.low != 0x24)
            table[f.sub] = (uint8_t)f.low;
        break;
    case 46:
        if (text)
            text[f.low] = (char)f.high;
        break;
    case 45:
        s->marks |= kCndMarkColour;
        break;
    case 13:
        if (f.sub == 7)
            s->marks |= kCndMarkClose;
        else if (f.sub == 8)
            s->marks |= kCndMarkColour;
        break;
    case 9:
        s->marks |= kCndMarkNine;
        break;
    case 6:
        s->marks |= kCndMarkSix;
        break;
    default:
        break;
    }
}

uint16_t flagsOf(const CndState& s, int type)
{
    uint16_t flags = 0;
    if (s.mode21 == 1)
        flags |= kCndFlagMode;
    if (s.switch2)
        flags |= kCndFlagSwitch2;
    if (s.switch19)
        flags |= kCndFlagSwitch19;
    if (s.switch7)
        flags |= kCndFlagUnderlay;
    if (s.switch11)
        flags |= kCndFlagSwitch11;
    if (type == kCndFill && s.selector < 2)
        flags |= kCndFlagSelector;
    return flags;
}

bool isColumn(int type)
{
    return type >= kCndColumn && type <= kCndBlockColumn;
}

int pointCount(const OutlineRecord* r)
{
    if (r->type == kCndChain || r->type == kCndCurveChain)
        return r->chain.count;
    if (isColumn(r->type))
        return r->column.countA + r->column.countB;
    if (r->type == kCndFill)
        return r->fill.countA + r->fill.countB;
    return 0;
}

} // namespace

// ---- Element records ----

OutlineRecord* recNewElement(int type, int points)
{
    bool known = type == kCndChain || type == kCndCurveChain || isColumn(type) || type == kCndFill;
    if (!known || points < 0 || points > 2 * kCndMaxPoints)
        return nullptr;
    OutlineRecord* r =
        (OutlineRecord*)calloc(1, sizeof(OutlineRecord) + (size_t)points * sizeof(OutlinePoint));
    if (r)
        r->type = (uint8_t)type;
    return r;
}

OutlinePoint* recPoints(OutlineRecord* record)
{
    return record ? (OutlinePoint*)(record + 1) : nullptr;
}

int recListAppend(CircNode** list, OutlineRecord* record)
{
    if (!list || !record)
        return 1;
    return clistInsertAfter(list, nullptr, &record->link) == 0 ? 0 : 1;
}

void recListFree(CircNode** list)
{
    if (list)
        clistWalk(list, nullptr, nullptr);
}

// ---- Reading ----

namespace
{

struct Point {
    int kind;
    int x, y;
    long record; // index of its record
    int state;   // the state in force at it (an index into the step's states)
};

class Reader
{
public:
    Reader(const uint8_t* bytes, long records) : bytes_(bytes), records_(records)
    {
        memset(table_, 0, sizeof table_);
        memset(text_, 0, sizeof text_);
    }

    void run()
    {
        while (at_ < records_) {
            const uint8_t* r = bytes_ + at_ * kRecordSize;
            int type = r[0] & 0x1F;
            if (type == 0 || type == 5) {
                at_++;
            } else if (type > 5) {
                apply(&state_, functionOf(r), table_, text_);
                at_++;
            } else {
                step();
            }
        }
        place();
    }

    CircNode* list = nullptr;
    int count = 0;

private:
    const uint8_t* bytes_;
    long records_;
    long at_ = 0;
    CndState state_;
    uint8_t table_[128];
    char text_[129];
    // The points of the current step, gathered as far as the recognition looks.
    std::vector<Point> points_;
    std::vector<CndState> states_;
    long gatherAt_ = 0;
    bool gatherEnded_ = false;
    // The remembered points of the last element built. Chains change only the last point: until
    // an element has set the second one, it is the last.
    bool built_ = false;
    bool haveSecond_ = false;
    OutlinePoint last_ = {0, 0};
    OutlinePoint second_ = {0, 0};

    static Point pointOf(const uint8_t* r, long index)
    {
        int x = (r[1] & 0x7F) * 128 + (r[2] & 0x7F);
        int y = (r[3] & 0x7F) * 128 + (r[4] & 0x7F);
        if (r[0] & 0x40)
            x = -x;
        if (r[0] & 0x20)
            y = -y;
        return Point{r[0] & 0x1F, x / 6, y / 6, index, 0};
    }

    // The kind of the step's point n, gathering up to it: 0 when the step's points end first
    // (a code that ends a pattern, or the end of the file).
    int kind(size_t n)
    {
        while (points_.size() <= n && !gatherEnded_) {
            if (gatherAt_ >= records_) {
                gatherEnded_ = true;
                break;
            }
            const uint8_t* r = bytes_ + gatherAt_ * kRecordSize;
            int type = r[0] & 0x1F;
            if (type > 5) {
                Function f = functionOf(r);
                if (endsPattern(f)) {
                    gatherEnded_ = true;
                    break;
                }
                CndState s = states_.back();
                apply(&s, f, nullptr, nullptr);
                states_.push_back(s);
            } else if (type != 0 && type != 5) {
                Point p = pointOf(r, gatherAt_);
                p.state = (int)states_.size() - 1;
                points_.push_back(p);
            }
            gatherAt_++;
        }
        return n < points_.size() ? points_[n].kind : 0;
    }

    // Positions from `from` while the kind repeats (at most `limit` of them).
    size_t runOf(size_t from, int k, size_t limit)
    {
        size_t n = from;
        while (n - from < limit && kind(n) == k)
            n++;
        return n;
    }

    OutlinePoint at(size_t n) const { return OutlinePoint{(int16_t)points_[n].x, (int16_t)points_[n].y}; }

    static int distance10(OutlinePoint a, const Point& b)
    {
        double d = 10.0 * std::sqrt((double)(b.x - a.x) * (b.x - a.x) + (double)(b.y - a.y) * (b.y - a.y));
        return d > 65535.0 ? 65535 : (int)d;
    }

    void step()
    {
        points_.clear();
        states_.clear();
        states_.push_back(state_);
        gatherAt_ = at_;
        gatherEnded_ = false;
        if (kind(0) == 1)
            afterRun();
        else
            continuation();
    }

    // Consumes the step's points [0, n): the state is the one in force at the last of them,
    // with the changes the markers made.
    void consume(size_t n, const CndState* changed = nullptr)
    {
        if (n == 0)
            n = 1;
        // Marks change only at records that end patterns, never inside a step's points: those
        // of the state stay (an element built in the step has taken them).
        uint8_t marks = state_.marks;
        state_ = changed ? *changed : states_[(size_t)points_[n - 1].state];
        state_.marks = marks;
        at_ = points_[n - 1].record + 1;
    }

    // ---- Patterns after a run of kind-1 points ----

    void afterRun()
    {
        // A chain longer than an element holds is split; the next step goes on from its end.
        size_t room = built_ ? kCndMaxPoints - 1 : kCndMaxPoints;
        size_t q = runOf(0, 1, room);
        if (q == room && kind(q) == 1) {
            buildChain(0, q);
            consume(q);
            return;
        }
        size_t first = q - 1; // the pattern's first point: the run's last
        int k1 = kind(q), k2 = kind(q + 1), k3 = kind(q + 2), k4 = kind(q + 3), k5 = kind(q + 4);
        // A fill after its four control points; with an outline of two points only while a fill
        // is open (else "2 2 2" is a column).
        if (q >= 4 && k1 == 2 && (k2 == 1 || (state_.fillOpen && k2 == 2 && k3 == 2))) {
            runThenFill(q);
            return;
        }
        if (k1 == 3) {
            if (k2 == 1 && k3 == 3 && k4 == 3) {
                // The marker's distance is the stitch length; the point after it is skipped.
                runElement(first);
                buildMarked(kCndCurveChain, {first, q + 2, q + 3}, q, true);
                return;
            }
            if (k2 == 1) {
                runElement(first);
                buildMarked(kCndChain, {first, q + 1}, q, true);
                return;
            }
            if (k2 == 3) {
                size_t end = runOf(q, 3, kCndMaxPoints - 1);
                runElement(first);
                buildRange(kCndCurveChain, first, end, 0);
                return;
            }
            if (k2 == 2 && k3 == 2 && k4 == 2) {
                runElement(first);
                buildMarked(kCndColumn, {first, q + 1, q + 2, q + 3}, q, false);
                return;
            }
            if (k2 == 2 && k3 == 3 && k4 == 2 && k5 == 2) {
                runElement(first);
                buildMarked(kCndArcColumn, {first, q + 1, q + 2, q + 3, q + 4}, q, false);
                return;
            }
            if (k2 == 4) {
                runElement(first);
                consume(q + 2);
                return;
            }
        } else if (k1 == 2) {
            if (k2 == 2 && k3 == 2) {
                size_t end = runOf(q, 2, kCndMaxPoints - 1);
                runElement(first);
                buildRange(kCndColumn, first, end, 0);
                return;
            }
            if (k2 == 3 && k3 == 2 && k4 == 2) {
                runElement(first);
                buildRange(kCndArcColumn, first, q + 4, 0);
                return;
            }
            if (k2 == 2 && k3 == 3) {
                runElement(first);
                buildRange(kCndBlockColumn, first, q + 3, 0);
                return;
            }
            if (k2 == 3 && k3 == 3) {
                size_t threes = runOf(q + 1, 3, kCndMaxPoints - 8);
                if (kind(threes) == 2 && kind(threes + 1) == 2) {
                    runElement(first);
                    buildRange(kCndCurvedColumn, first, threes + 2, kCndMarkPairs);
                    return;
                }
            } else if (k2 == 2 && k3 == 4) {
                size_t fours = runOf(q + 2, 4, kCndMaxPoints - 8);
                if (kind(fours) == 2) {
                    runElement(first);
                    buildRange(kCndCurvedColumn, first, fours + 1, 0);
                    return;
                }
            } else if (k2 == 4) {
                size_t end = curvedRails(q + 1);
                if (end) {
                    runElement(first);
                    buildRange(kCndCurvedColumn, first, end, 0);
                    return;
                }
            }
        } else if (k1 == 4) {
            runElement(first);
            consume(q + 1);
            return;
        }
        // The run alone, or before points of no known pattern: a chain of all its points.
        buildChain(0, q);
        consume(q);
    }

    // "4…4 2" and optionally "4…4 2" again, from n: the end of the pattern, 0 when it is not there.
    size_t curvedRails(size_t n)
    {
        size_t fours = runOf(n, 4, kCndMaxPoints - 8);
        if (fours == n || kind(fours) != 2)
            return 0;
        size_t end = fours + 1;
        size_t more = runOf(end, 4, kCndMaxPoints - 8 - (end - n));
        if (more > end && kind(more) == 2)
            end = more + 1;
        else if (more == end && kind(end) == 2)
            end = end + 1;
        return end;
    }

    // The run's points before `first` as a chain, after the last point of the previous element.
    void runElement(size_t first)
    {
        if (first > 0)
            buildChain(0, first);
    }

    void buildChain(size_t from, size_t to)
    {
        std::vector<OutlinePoint> chain;
        if (built_)
            chain.push_back(last_);
        for (size_t n = from; n < to; n++)
            chain.push_back(at(n));
        OutlineRecord* r = newElement(kCndChain, chain, states_[(size_t)points_[to - 1].state], 0);
        if (r) {
            r->chain.count = (uint16_t)chain.size();
            last_ = chain.back();
            built_ = true;
        }
    }

    // A pattern whose point `marker` is a marker: its distance from the point before it sets
    // parameter 20 (chains) or 19 (columns).
    void buildMarked(int type, std::initializer_list<size_t> stored, size_t marker, bool stitchLength)
    {
        size_t end = *(stored.end() - 1) + 1;
        CndState s = states_[(size_t)points_[end - 1].state];
        int value = distance10(at(marker - 1), points_[marker]);
        if (stitchLength)
            s.p20 = value;
        else
            s.p19 = value;
        std::vector<size_t> list(stored);
        buildFrom(type, list, s, 0, {});
        consume(end, &s);
    }

    void buildRange(int type, size_t from, size_t to, uint8_t extraMarks)
    {
        std::vector<size_t> list;
        for (size_t n = from; n < to; n++)
            list.push_back(n);
        CndState s = states_[(size_t)points_[to - 1].state];
        buildFrom(type, list, s, extraMarks, {});
        consume(to);
    }

    // Builds an element of the stored points (step positions), after the given leading points
    // (the remembered ones of a continuation).
    void buildFrom(int type, const std::vector<size_t>& stored, const CndState& s, uint8_t extraMarks,
                   const std::vector<OutlinePoint>& lead)
    {
        std::vector<OutlinePoint> pts = lead;
        std::vector<int> kinds(lead.size(), 2);
        for (size_t n : stored) {
            pts.push_back(at(n));
            kinds.push_back(points_[n].kind);
        }
        if (pts.empty())
            return;
        // The rail of each point: 0 the first, 1 the second.
        std::vector<int> rail(pts.size(), 0);
        bool alternate = type == kCndColumn || type == kCndBlockColumn ||
                         (type == kCndCurvedColumn && (extraMarks & kCndMarkPairs));
        if (alternate) {
            for (size_t i = 0; i < pts.size(); i++)
                rail[i] = (int)(i % 2);
        } else if (type == kCndCurvedColumn) {
            // The first point, the kept second as the other rail's start, then the first rail
            // up to its next kind-2 point and the second rail after it.
            size_t i = 2;
            while (i < pts.size() && kinds[i] != 2)
                i++;
            for (size_t k = 1; k < pts.size(); k++)
                rail[k] = k == 1 || k > i ? 1 : 0;
        }
        std::vector<OutlinePoint> all;
        for (int r = 0; r < 2; r++) {
            for (size_t i = 0; i < pts.size(); i++) {
                if (rail[i] == r)
                    all.push_back(pts[i]);
            }
        }
        OutlineRecord* r = newElement(type, all, s, extraMarks);
        if (!r)
            return;
        size_t countA = 0;
        for (int k : rail)
            countA += k == 0;
        if (type == kCndChain || type == kCndCurveChain) {
            r->chain.count = (uint16_t)all.size();
        } else {
            r->column.countA = (uint16_t)countA;
            r->column.countB = (uint16_t)(all.size() - countA);
        }
        // What the next element continues from: the last point read, and the end of the other
        // rail (of a type-12 element: the point before the last).
        last_ = pts.back();
        if (type == kCndArcColumn && pts.size() > 1) {
            second_ = pts[pts.size() - 2];
            haveSecond_ = true;
        } else if (isColumn(type)) {
            int other = 1 - rail.back();
            second_ = pts.back();
            for (size_t i = 0; i < pts.size(); i++) {
                if (rail[i] == other)
                    second_ = pts[i];
            }
            haveSecond_ = true;
        }
        built_ = true;
    }

    // Control points (the run's last four), then the first outline from its kind-2 point to
    // the next kind-2 point, skipped kind-1 points, and the second outline from the next kind-2
    // point through the first kind-3 point.
    void runThenFill(size_t q)
    {
        runElement(q - 4);
        size_t n = q;
        std::vector<size_t> first, second;
        first.push_back(n++);
        while (kind(n) != 0 && first.size() < kCndMaxPoints) {
            int k = kind(n);
            first.push_back(n++);
            if (k != 1)
                break;
        }
        while (kind(n) == 1)
            n++;
        if (kind(n) == 2) {
            second.push_back(n++);
            while (kind(n) != 0 && second.size() < kCndMaxPoints) {
                int k = kind(n);
                second.push_back(n++);
                if (k == 3 || k == 4)
                    break;
            }
        }
        CndState s = states_[(size_t)points_[n - 1].state];
        std::vector<OutlinePoint> all;
        for (size_t i : first)
            all.push_back(at(i));
        for (size_t i : second)
            all.push_back(at(i));
        OutlineRecord* r = newElement(kCndFill, all, s, 0);
        if (r) {
            for (int c = 0; c < 4; c++)
                r->fill.corners[c] = at(q - 4 + (size_t)c);
            r->fill.countA = (uint16_t)first.size();
            r->fill.countB = (uint16_t)second.size();
            second_ = r->fill.corners[2];
            haveSecond_ = true;
            last_ = r->fill.corners[3];
            built_ = true;
        }
        consume(n);
    }

    // ---- Patterns that continue the previous element ----

    void continuation()
    {
        int k0 = kind(0), k1 = kind(1), k2 = kind(2);
        int type = 0;
        uint8_t marks = kCndMarkContinue;
        size_t end = 0;
        if (k0 == 2 && k1 == 2) {
            type = kCndColumn;
            end = runOf(0, 2, kCndMaxPoints - 2);
        } else if (k0 == 2 && k1 == 3) {
            type = kCndBlockColumn;
            end = 2;
        } else if (k0 == 2 && k1 == 4) {
            size_t fours = runOf(1, 4, kCndMaxPoints - 8);
            if (kind(fours) == 2) {
                type = kCndCurvedColumn;
                end = fours + 1;
            }
        } else if (k0 == 3 && k1 == 2 && k2 == 2) {
            type = kCndArcColumn;
            end = 3;
        } else if (k0 == 3 && k1 == 3) {
            end = runOf(0, 3, kCndMaxPoints - 8);
            type = kCndCurveChain;
            if (kind(end) == 2 && kind(end + 1) == 2) {
                type = kCndCurvedColumn;
                marks |= kCndMarkPairs;
                end += 2;
            }
        } else if (k0 == 4) {
            size_t fours = runOf(0, 4, kCndMaxPoints - 8);
            if (kind(fours) == 2 && (kind(fours + 1) == 2 || kind(fours + 1) == 4)) {
                size_t rest = curvedRails(fours + 1);
                type = kCndCurvedColumn;
                end = rest ? rest : fours + 2;
            }
        }
        if (!type) {
            // Nothing known: one record is passed over, so the reader always moves on.
            consume(1);
            return;
        }
        if (!built_) {
            // Nothing to continue from: the pattern is skipped.
            consume(end);
            return;
        }
        std::vector<size_t> stored;
        for (size_t n = 0; n < end; n++)
            stored.push_back(n);
        std::vector<OutlinePoint> lead;
        if (type != kCndCurveChain)
            lead.push_back(haveSecond_ ? second_ : last_);
        lead.push_back(last_);
        buildFrom(type, stored, states_[(size_t)points_[end - 1].state], marks, lead);
        consume(end);
    }

    // A new element of the type with the points, the parameters of the state and the marks
    // collected since the last element, appended to the list.
    OutlineRecord* newElement(int type, const std::vector<OutlinePoint>& pts, const CndState& s,
                              uint8_t marks)
    {
        OutlineRecord* r = recNewElement(type, (int)pts.size());
        if (!r)
            return nullptr;
        r->marks = (uint8_t)(state_.marks | marks);
        state_.marks = 0;
        r->flags = flagsOf(s, type);
        if (!pts.empty())
            memcpy(recPoints(r), pts.data(), pts.size() * sizeof(OutlinePoint));
        if (type == kCndFill) {
            r->stitchLength = (uint16_t)s.p7sub20;
            r->fill.spacing = (uint16_t)s.p7;
            r->fill.patternLength = (uint16_t)s.selector;
            r->fill.pattern = s.packed;
            r->fill.angle = (uint16_t)s.p7sub21;
        } else {
            r->stitchLength = (uint16_t)s.p20;
        }
        if (isColumn(type)) {
            r->column.spacing = (uint16_t)s.p19;
            r->column.maximum = (uint16_t)s.p25;
            if (s.switch19) {
                r->column.selector = (uint16_t)s.selector;
                r->column.pattern = (int32_t)s.packed;
                r->column.angle = (int16_t)s.p7sub21;
            }
            if (s.switch7) {
                r->column.underlayKind = (uint8_t)(s.switch16 + 1);
                r->column.underlayPercent = (uint8_t)s.p32sub12;
                r->column.underlayLength = (uint16_t)s.p32sub13;
                r->column.underlaySpacing = (uint16_t)s.p19sub4;
            }
        }
        recListAppend(&list, r);
        count++;
        return r;
    }

    // Every element point moved by the least x and the greatest y of all point records: the
    // least point at the origin, y downward.
    void place()
    {
        bool any = false;
        int minX = 0, maxY = 0;
        for (long i = 0; i < records_; i++) {
            const uint8_t* r = bytes_ + i * kRecordSize;
            int type = r[0] & 0x1F;
            if (type < 1 || type > 4)
                continue;
            Point p = pointOf(r, i);
            minX = !any || p.x < minX ? p.x : minX;
            maxY = !any || p.y > maxY ? p.y : maxY;
            any = true;
        }
        CircNode* node = list;
        for (int i = 0; i < count; i++, node = node->next) {
            OutlineRecord* r = (OutlineRecord*)node;
            OutlinePoint* p = recPoints(r);
            int n = pointCount(r);
            for (int k = 0; k < n; k++)
                p[k] = OutlinePoint{(int16_t)(p[k].x - minX), (int16_t)(maxY - p[k].y)};
            if (r->type == kCndFill) {
                for (OutlinePoint& c : r->fill.corners)
                    c = OutlinePoint{(int16_t)(c.x - minX), (int16_t)(maxY - c.y)};
            }
        }
    }
};

} // namespace

int cndRead(const char* path, CircNode** elements, int* count)
{
    if (elements)
        *elements = nullptr;
    if (count)
        *count = 0;
    if (!path || !elements || !count)
        return 1;
    char* bytes;
    long size;
    if (fileReadAll(path, &bytes, &size) != 0)
        return 1;
    Reader reader((const uint8_t*)bytes, size / kRecordSize);
    bool ok = true;
    try {
        reader.run();
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    free(bytes);
    if (!ok || reader.count == 0) {
        recListFree(&reader.list);
        return 1;
    }
    *elements = reader.list;
    *count = reader.count;
    return 0;
}

// ---- Writing ----

namespace
{

class Writer
{
public:
    std::vector<uint8_t> bytes;
    bool overflow = false;

    void element(OutlineRecord* r)
    {
        OutlinePoint* p = recPoints(r);
        int n = pointCount(r);
        bool mark = false;
        if (r->marks & kCndMarkClose)
            function(13, 7, 1280);
        if (r->marks & kCndMarkColour)
            function(45, 0, 0);
        if (r->type == kCndChain || r->type == kCndCurveChain) {
            if (r->marks & kCndMarkNine)
                function(9, 0, 0);
            if (r->marks & kCndMarkSix)
                function(6, 0, 0);
            mode(r);
            changed(20, 0, r->stitchLength, state_.p20);
            for (int i = 0; i < n; i++)
                point(p[i], r->type == kCndCurveChain && i > 0 ? 3 : 1);
            mark = (r->flags & kCndFlagMode) || (r->marks & (kCndMarkNine | kCndMarkSix));
            if (mark)
                function(10, 0, 0);
            return;
        }
        if (isColumn(r->type)) {
            mode(r);
            if (!(r->flags & kCndFlagSwitch2))
                function(26, 0, 256);
            switch11(r);
            changed(20, 0, r->stitchLength, state_.p20);
            changed(19, 0, r->column.spacing, state_.p19);
            changed(25, 0, r->column.maximum, state_.p25);
            if ((r->flags & kCndFlagSwitch19) && !state_.switch19) {
                function(26, 0, 2433);
                packed((uint32_t)r->column.pattern);
            } else if (!(r->flags & kCndFlagSwitch19) && state_.switch19) {
                function(26, 0, 2432);
            }
            if (r->flags & kCndFlagUnderlay) {
                function(26, 0, 897);
                function(26, 0, r->column.underlayKind + 2047);
                function(32, 12, r->column.underlayPercent);
                function(32, 13, r->column.underlayLength);
                function(19, 4, r->column.underlaySpacing);
            }
            columnPoints(r, p);
            if ((r->flags & kCndFlagMode) || !(r->flags & kCndFlagSwitch2))
                function(10, 0, 0);
            if (r->flags & kCndFlagUnderlay)
                function(26, 0, 896);
            return;
        }
        if (r->type == kCndFill) {
            mode(r);
            switch11(r);
            if (r->flags & kCndFlagSelector) {
                function(7, 1, r->fill.spacing);
                function(7, 20, 0);
                function(7, 21, 0);
            } else {
                function(7, r->fill.patternLength, r->fill.spacing);
                function(7, 20, r->stitchLength);
                function(7, 21, r->fill.angle);
                packed(r->fill.pattern);
            }
            for (const OutlinePoint& c : r->fill.corners)
                point(c, 1);
            int a = r->fill.countA, b = r->fill.countB;
            for (int i = 0; i < a; i++)
                point(p[i], i == 0 || i == a - 1 ? 2 : 1);
            for (int i = 0; i < b; i++)
                point(p[a + i], i == b - 1 ? 3 : (i == 0 ? 2 : 1));
            function(11, 0, 0);
            if (r->flags & kCndFlagMode)
                function(10, 0, 0);
        }
    }

private:
    CndState state_;

    void put(const uint8_t record[kRecordSize]) { bytes.insert(bytes.end(), record, record + kRecordSize); }

    void point(OutlinePoint p, int kind)
    {
        int x = p.x < 0 ? -p.x : p.x, y = p.y < 0 ? -p.y : p.y;
        if (x > kCndMaxCoordinate || y > kCndMaxCoordinate)
            overflow = true;
        x *= 6;
        y *= 6;
        const uint8_t r[kRecordSize] = {(uint8_t)(0x80 | (p.x < 0 ? 0x40 : 0) | (p.y < 0 ? 0x20 : 0) | kind),
                                        (uint8_t)((x >> 7) & 0x7F), (uint8_t)(x & 0x7F),
                                        (uint8_t)((y >> 7) & 0x7F), (uint8_t)(y & 0x7F)};
        put(r);
    }

    static bool carriesValue(int code, int sub)
    {
        switch (code) {
        case 7:
            return sub <= 21;
        case 20:
        case 24:
        case 26:
        case 46:
        case 88:
            return true;
        case 19:
            return sub == 0 || sub == 4;
        case 32:
            return sub == 9 || sub == 12;
        case 13:
            return sub == 7;
        default:
            return false;
        }
    }

    // One function record; the writer's state follows it as a reader's would.
    void function(int code, int sub, long value)
    {
        uint8_t r[kRecordSize] = {(uint8_t)(0x80 | kFunctionType), (uint8_t)code, (uint8_t)sub, 0, 0};
        if ((code == 32 && sub == 13) || code == 25) {
            if (value < 0 || value / 10 > 0x7F)
                overflow = true;
            r[4] = (uint8_t)((value / 10) & 0x7F);
        } else if (carriesValue(code, sub)) {
            if (value < 0 || value > 0x3FFF)
                overflow = true;
            r[3] = (uint8_t)((value >> 7) & 0x7F);
            r[4] = (uint8_t)(value & 0x7F);
        }
        put(r);
        apply(&state_, functionOf(r), nullptr, nullptr);
    }

    // A parameter record written only when the element's value differs from the state.
    void changed(int code, int sub, long value, int current)
    {
        if (value != current)
            function(code, sub, value);
    }

    void mode(const OutlineRecord* r)
    {
        if (r->flags & kCndFlagMode) {
            function(21, 0, 0);
            function(12, 0, 0);
        }
    }

    void switch11(const OutlineRecord* r)
    {
        int wanted = (r->flags & kCndFlagSwitch11) ? 1 : 0;
        if (wanted != state_.switch11)
            function(26, 0, wanted ? 1409 : 1408);
    }

    // The packed value as four code-24 records, the highest bits first.
    void packed(uint32_t value)
    {
        for (int i = 3; i >= 0; i--) {
            uint32_t byte = value >> (8 * i);
            function(24, 0, (long)((byte >> 4) & 0x0F) * 128 + (long)(byte & 0x0F));
        }
    }

    void columnPoints(const OutlineRecord* r, const OutlinePoint* p)
    {
        int a = r->column.countA, b = r->column.countB;
        const OutlinePoint* railB = p + a;
        switch (r->type) {
        case kCndColumn: {
            int shorter = a < b ? a : b;
            int written = 0;
            for (int i = 0; i < shorter; i++) {
                point(p[i], written++ == 0 ? 1 : 2);
                point(railB[i], 2);
                written++;
            }
            if (a > b)
                point(p[shorter], written == 0 ? 1 : 2);
            break;
        }
        case kCndArcColumn:
            for (int i = 0; i < a + b; i++)
                point(p[i], i == 0 ? 1 : (i == 2 ? 3 : 2));
            break;
        case kCndCurvedColumn:
            if (a > 0)
                point(p[0], 1);
            if (b > 0)
                point(railB[0], 2);
            for (int i = 1; i < a; i++)
                point(p[i], i == a - 1 ? 2 : 4);
            for (int i = 1; i < b; i++)
                point(railB[i], i == b - 1 ? 2 : 4);
            break;
        case kCndBlockColumn:
            for (int i = 0; i < a + b; i++)
                point(p[i], i == 1 || i == 2 ? 2 : (i == 3 ? 3 : 1));
            break;
        default:
            break;
        }
    }
};

// Every point of the element, the corners of a fill included.
template <typename Visit> void eachPoint(OutlineRecord* r, Visit visit)
{
    OutlinePoint* p = recPoints(r);
    int n = pointCount(r);
    for (int i = 0; i < n; i++)
        visit(p[i]);
    if (r->type == kCndFill) {
        for (OutlinePoint& c : r->fill.corners)
            visit(c);
    }
}

} // namespace

int cndWrite(const char* path, CircNode** elements, int count)
{
    if (!path || !elements || !*elements || count <= 0)
        return 1;
    int listed = clistCount(elements);
    int n = count < listed ? count : listed;
    // Centre every point on the origin, y upward (integer halves, truncated toward zero).
    bool any = false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    CircNode* node = *elements;
    for (int i = 0; i < n; i++, node = node->next) {
        eachPoint((OutlineRecord*)node, [&](OutlinePoint& p) {
            minX = !any || p.x < minX ? p.x : minX;
            maxX = !any || p.x > maxX ? p.x : maxX;
            minY = !any || p.y < minY ? p.y : minY;
            maxY = !any || p.y > maxY ? p.y : maxY;
            any = true;
        });
    }
    int centreX = (minX + maxX) / 2, centreY = (minY + maxY) / 2;
    bool overflow = false;
    node = *elements;
    for (int i = 0; i < n; i++, node = node->next) {
        eachPoint((OutlineRecord*)node, [&](OutlinePoint& p) {
            int x = p.x - centreX, y = centreY - p.y;
            if (x < -kCndMaxCoordinate || x > kCndMaxCoordinate || y < -kCndMaxCoordinate ||
                y > kCndMaxCoordinate)
                overflow = true;
            p = OutlinePoint{(int16_t)x, (int16_t)y};
        });
    }
    try {
        Writer writer;
        node = *elements;
        for (int i = 0; i < n; i++, node = node->next)
            writer.element((OutlineRecord*)node);
        if (overflow || writer.overflow || writer.bytes.empty())
            return 1;
        return fileWriteAll(path, writer.bytes.data(), (long)writer.bytes.size()) == 0 ? 0 : 1;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}
