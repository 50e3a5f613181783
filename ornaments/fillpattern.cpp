/*
 * Keeps one pattern tile in memory and in archives: sizes, name, needle rows, display elements and
 * preview image. The setters free the value they replace and the Take methods clear the member
 * they hand out, so the destructor frees just what is left. Serialize writes and reads its fields
 * in one fixed order; the row count is not among them, so both directions derive it from height
 * and spacing. The reading helpers check stored counts against the bytes left before they copy or
 * allocate, and report bad data by throwing.
 */
#include "ornaments/fillpattern.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "elements/element.h"
#include "elements/rectd.h"
#include "engine/records/path.h"

IMPLEMENT_SERIAL(CFillPattern, CObject, 1)

namespace
{
FillPatternImageRelease g_release = NULL;

// The class library's counted string: a length byte; or 0xFF and a 16-bit length; or 0xFF, 0xFFFF
// and a 32-bit length; then the characters without terminator.
void writeCounted(CArchive& ar, const char* text, size_t n)
{
    // 254 characters take the one-byte form. 255 must take the 16-bit form, because a length byte
    // of 0xFF is the escape; 65535 must likewise take the 32-bit form, because 0xFFFF is the
    // second escape.
    if (n < 0xFF) {
        ar << (BYTE)n;
    } else if (n < 0xFFFF) {
        ar << (BYTE)0xFF << (WORD)n;
    } else {
        ar << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)n;
    }
    if (n > 0)
        ar.Write(text, (UINT)n);
}

// Reads a counted string, keeping at most `room` characters in out (the rest is read and
// dropped); answers the number kept.
size_t readCounted(CArchive& ar, char* out, size_t room)
{
    BYTE b;
    ar >> b;
    DWORD n = b;
    if (b == 0xFF) {
        WORD w;
        ar >> w;
        n = w;
        if (w == 0xFFFF)
            ar >> n;
    }
    // A damaged length fails here, before any characters are copied.
    if (n > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    size_t kept = n < room ? n : room;
    if (kept > 0)
        ar.Read(out, (UINT)kept);
    // The surplus must still be consumed or the next field would be read from the middle of the
    // string. With room for 256, a 300-character string keeps 256 and drains 44 through the sink.
    char sink[256];
    for (DWORD left = (DWORD)(n - kept); left > 0;) {
        UINT step = left < sizeof(sink) ? left : (UINT)sizeof(sink);
        ar.Read(sink, step);
        left -= step;
    }
    return kept;
}

// The stored row count: round(height / spacing), which must give 1..32767 rows.
int storedRowCount(CArchive& ar, double height, double spacing)
{
    // Adding 0.5 before floor rounds to the nearest row: 10 / 0.25 gives 40, and 10 / 0.3 = 33.3
    // gives 33.
    double rows = std::floor(height / spacing + 0.5);
    // Negating the accepted range also refuses NaN, as from 0 / 0, which a plain out-of-range test
    // would let through to the int cast.
    if (!(rows >= 1 && rows <= 32767))
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    return (int)rows;
}

// One stored row: its point count, then x and y of each point. The count must fit the bytes left.
Path* readRow(CArchive& ar)
{
    LONG n;
    ar >> n;
    // Each point takes 8 bytes, two floats. Dividing the bytes left, instead of multiplying n,
    // cannot overflow for a huge stored count.
    if (n < 0 || (DWORD)n > ar.GetBytesLeft() / 8)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // A count of zero gives a null row, which is how Serialize stores a missing row.
    Path* row = n > 0 ? pathNew(n) : NULL;
    if (n > 0 && row == NULL)
        AfxThrowMemoryException();
    for (LONG i = 0; i < n; i++) {
        float x, y;
        // Nothing else refers to the row yet, so a failed read has to free it here before passing
        // the exception on.
        try {
            ar >> x >> y;
        } catch (...) {
            pathFree(row);
            throw;
        }
        PathPoint p;
        std::memset(&p, 0, sizeof(p));
        p.x = x;
        // A needle line is horizontal, so every point gets the y of the first one. The later y
        // values are read to stay in step and then dropped.
        p.y = i == 0 ? y : row->points[0].y;
        row->points[i] = p;
    }
    if (row != NULL) {
        row->count = n;
        row->type = 0;
    }
    return row;
}

const char* classNameOf(const CObject* o)
{
    return o->GetRuntimeClass()->m_lpszClassName;
}

CRectD* boxOf(CElement* e)
{
    // A box the element already holds is used as it is; it is computed only when there is none.
    CRectD* box = e->GetBoundingBox();
    return box != NULL ? box : e->ComputeBoundingBox();
}
} // namespace

void fillPatternSetImageRelease(FillPatternImageRelease release)
{
    g_release = release;
}

CFillPattern::CFillPattern()
    : m_dSpacing(0.25), m_dWidth(10.0), m_dHeight(10.0), m_wTag(0x4150), m_nVersion(7), m_pLines(NULL),
      m_pElements(NULL), m_hImage(NULL), m_nEntryKind(0)
{
    m_szName[0] = 0;
}

CFillPattern::~CFillPattern()
{
    patternFree(m_pLines);
    SetImage(NULL, 0);
    SetElements(NULL);
}

void CFillPattern::SetNeedleLines(PatternRecord* lines)
{
    // Installing the record already held must not free it, or the member would be left dangling.
    if (lines != m_pLines)
        patternFree(m_pLines);
    m_pLines = lines;
}

void CFillPattern::SetElements(CDudList* list)
{
    // DeleteAll frees the elements and delete frees the list, so both are needed. Passing the list
    // already held changes nothing.
    if (m_pElements != NULL && m_pElements != list) {
        m_pElements->DeleteAll();
        delete m_pElements;
    }
    m_pElements = list;
}

PatternRecord* CFillPattern::TakeNeedleLines()
{
    PatternRecord* lines = m_pLines;
    m_pLines = NULL;
    return lines;
}

CDudList* CFillPattern::TakeElements()
{
    CDudList* list = m_pElements;
    m_pElements = NULL;
    return list;
}

void CFillPattern::SetName(const char* name)
{
    // strncpy leaves a full buffer unterminated, so the last byte is set by hand: names are cut at
    // 259 characters. Null becomes an empty name.
    std::strncpy(m_szName, name != NULL ? name : "", sizeof(m_szName) - 1);
    m_szName[sizeof(m_szName) - 1] = 0;
}

void CFillPattern::SetImage(HANDLE image, int entryKind)
{
    // The old image is released with its old entry kind, so this must come before the two members
    // are overwritten.
    if (m_hImage != NULL && m_hImage != image && g_release != NULL)
        g_release(m_hImage, m_nEntryKind);
    m_hImage = image;
    m_nEntryKind = entryKind;
}

void CFillPattern::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_wTag << (LONG)m_nVersion << m_dWidth << m_dHeight << m_dSpacing;
        ar << (CObject*)m_pElements;
        // This flag tells the loader whether a needle record follows; with 0 the stored pattern
        // ends here.
        ar << (LONG)(m_pLines != NULL ? 1 : 0);
        if (m_pLines == NULL)
            return;
        // The record's name holds up to all 256 bytes, unterminated when full; the rest is zeroed.
        std::memset(m_pLines->name, 0, sizeof(m_pLines->name));
        std::memcpy(m_pLines->name, m_szName, strnlen(m_szName, sizeof(m_pLines->name)));
        ar << (LONG)m_pLines->id;
        writeCounted(ar, m_pLines->name, (size_t)patternNameLength(m_pLines));
        // Loading reads round(height / spacing) rows, so that many are written: a row the record
        // lacks is written as its two ends, rows beyond that count are left out.
        double measured = std::floor(m_dHeight / m_dSpacing + 0.5);
        int rows = measured >= 1 && measured <= 32767 ? (int)measured : m_pLines->rowCount;
        for (int i = 0; i < rows; i++) {
            const Path* row = m_pLines->rows != NULL && i < m_pLines->rowCount ? m_pLines->rows[i] : NULL;
            if (i >= m_pLines->rowCount) {
                // With height 10 and spacing 0.25, 40 rows are due; a record of 38 rows with pitch
                // 2.5 gets two fillers, at y = 95 and 97.5, each running from x = 0 to the width.
                float y = (float)i * m_pLines->rowPitch, zero = 0;
                ar << (LONG)2 << zero << y << m_pLines->width << y;
                continue;
            }
            int n = row != NULL && row->points != NULL ? row->count : 0;
            ar << (LONG)n;
            for (int j = 0; j < n; j++)
                ar << row->points[j].x << row->points[j].y;
        }
        return;
    }
    LONG version, present, id;
    ar >> m_wTag >> version >> m_dWidth >> m_dHeight >> m_dSpacing;
    m_nVersion = version;
    // The old list goes first, so the member is null if reading the new one throws.
    SetElements(NULL);
    m_pElements = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
    if (m_pElements != NULL)
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pElements->GetNext(pos);
            if (e != NULL)
                e->SetSelected(FALSE);
        }
    SetNeedleLines(NULL);
    ar >> present;
    if (present == 0)
        return;
    // Uses the height and spacing just read, and throws on a bad count before the record is
    // allocated.
    int rows = storedRowCount(ar, m_dHeight, m_dSpacing);
    // Millimetres become the record's tenths: spacing 0.25 gives pitch 2.5, width 10 gives 100.
    PatternRecord* lines = patternNew("PatStru", 0, (float)(m_dSpacing * 10), (float)(m_dWidth * 10), rows);
    char name[256];
    std::memset(name, 0, sizeof(name));
    try {
        ar >> id;
        size_t kept = readCounted(ar, name, sizeof(name));
        if (lines != NULL) {
            std::memset(lines->name, 0, sizeof(lines->name));
            std::memcpy(lines->name, name, kept);
        }
        // A record the engine refuses (pitch or width below its minimum) leaves the pattern
        // without needle lines; its rows are still read, so the archive stays in step.
        for (int i = 0; i < rows; i++) {
            Path* row = readRow(ar);
            if (lines == NULL) {
                pathFree(row);
                continue;
            }
            // The row the new record already has in this place is freed before the stored one
            // takes over.
            pathFree(lines->rows[i]);
            lines->rows[i] = row;
        }
    } catch (...) {
        // The record stays local until all rows are in, so a failure frees it and leaves the
        // pattern without needle lines.
        patternFree(lines);
        throw;
    }
    m_pLines = lines;
}

int CFillPattern::Compare(const CFillPattern* other) const
{
    if (other == NULL)
        return -1;
    // The negated tests make a NaN size count as a difference.
    if (!(std::fabs(m_dWidth - other->m_dWidth) < 0.001) ||
        !(std::fabs(m_dHeight - other->m_dHeight) < 0.001) ||
        !(std::fabs(m_dSpacing - other->m_dSpacing) < 0.001))
        return 1;
    // Elements are compared pairwise in list order, and just when both patterns have a list; the
    // same holds for the needle rows below.
    if (m_pElements != NULL && other->m_pElements != NULL) {
        if (m_pElements->GetCount() != other->m_pElements->GetCount())
            return 1;
        POSITION a = m_pElements->GetHeadPosition(), b = other->m_pElements->GetHeadPosition();
        while (a != NULL && b != NULL) {
            CElement* ea = (CElement*)m_pElements->GetNext(a);
            CElement* eb = (CElement*)other->m_pElements->GetNext(b);
            if (ea == NULL || eb == NULL)
                continue;
            if (strcasecmp(classNameOf(ea), classNameOf(eb)) != 0)
                return 1;
            CRectD *ra = boxOf(ea), *rb = boxOf(eb);
            if (ra == NULL || rb == NULL)
                continue;
            if (std::fabs(ra->left - rb->left) > 0.001 || std::fabs(ra->top - rb->top) > 0.001 ||
                std::fabs(ra->right - rb->right) > 0.001 || std::fabs(ra->bottom - rb->bottom) > 0.001)
                return 1;
        }
    }
    if (m_pLines != NULL && other->m_pLines != NULL && m_pLines->rows != NULL &&
        other->m_pLines->rows != NULL) {
        int rows = m_pLines->rowCount, otherRows = other->m_pLines->rowCount;
        for (int i = 0; i < rows; i++) {
            // A row the other pattern lacks differs.
            if (i >= otherRows)
                return 1;
            const Path *ra = m_pLines->rows[i], *rb = other->m_pLines->rows[i];
            int na = ra != NULL ? ra->count : 0, nb = rb != NULL ? rb->count : 0;
            if (na != nb)
                return 1;
        }
    }
    return 0;
}

CFillPattern* CFillPattern::Clone() const
{
    CFillPattern* c = new CFillPattern;
    c->m_dWidth = m_dWidth;
    c->m_dHeight = m_dHeight;
    c->m_dSpacing = m_dSpacing;
    c->m_wTag = m_wTag;
    c->m_nVersion = m_nVersion;
    c->SetName(m_szName);
    if (m_pElements != NULL) {
        CDudList* list = new CDudList;
        for (POSITION pos = m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pElements->GetNext(pos);
            // An element that yields no clone is left out, so the copy's list can be shorter.
            CElement* copy = e != NULL ? e->Clone(NULL) : NULL;
            if (copy != NULL)
                list->AddTail(copy);
        }
        c->m_pElements = list;
    }
    if (m_pLines != NULL)
        c->m_pLines = patternCopy(m_pLines);
    return c;
}
