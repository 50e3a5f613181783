/*
 * Owns the program's current fill pattern and checks and cleans patterns before they become
 * current. patApplyFillPattern has patMakeAppliedCopy rebuild the needle rows without unusable
 * needles, then installs the copy if patValidateNeedleLines accepts it. A refusal leaves its
 * reason in a shared text buffer that a later success does not clear. patReadArchive stands apart:
 * it loads a pattern from a file and gives it to the caller without making it current.
 */
#include "ornaments/patcurrent.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "elements/element.h"
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"

namespace
{
CFillPattern* current = nullptr;
char reason[64] = "";

void setReason(const char* text)
{
    std::snprintf(reason, sizeof(reason), "%s", text);
}
} // namespace

int patValidateNeedleLines(const PatternRecord* lines, int* row)
{
    if (row != nullptr)
        *row = -1;
    if (lines == nullptr || lines->rows == nullptr)
        return 0;
    int count = lines->rowCount;
    if (count < 1)
        return 0;
    float width = lines->width;
    for (int i = 0; i < count; i++) {
        // Set before the tests, so after a failure it names the line that failed; after success it
        // holds the last line's index.
        if (row != nullptr)
            *row = i;
        const Path* r = lines->rows[i];
        if (r == nullptr || r->points == nullptr || r->count <= 2)
            return 0;
        for (int j = 1; j < r->count; j++) {
            float a = r->points[j - 1].x, b = r->points[j].x;
            // Written so that a NaN fails every test.
            if (!(a < b) || !(a >= 0) || !(b <= width) || (!(b - a >= 0.5f) && j != 1))
                return 0;
        }
    }
    return 1;
}

CFillPattern* patMakeAppliedCopy(const CFillPattern* source)
{
    const PatternRecord* from = source != nullptr ? source->GetNeedleLines() : nullptr;
    if (from == nullptr || from->rows == nullptr) {
        setReason("No pattern or Invalid pattern");
        return nullptr;
    }
    CFillPattern* copy = new CFillPattern;
    copy->m_dWidth = source->m_dWidth;
    copy->m_dHeight = source->m_dHeight;
    copy->m_dSpacing = source->m_dSpacing;
    copy->SetName(source->GetName());
    if (CDudList* elements = source->GetElements()) {
        CDudList* list = new CDudList;
        for (POSITION pos = elements->GetHeadPosition(); pos != nullptr;)
            if (CElement* e = static_cast<CElement*>(elements->GetNext(pos)))
                if (CElement* clone = e->Clone(nullptr))
                    list->AddTail(clone);
        copy->SetElements(list);
    }
    // The record's name may fill its array without a terminator; the extra zero byte ends it.
    char name[sizeof(from->name) + 1] = {};
    std::memcpy(name, from->name, sizeof(from->name));
    PatternRecord* lines = patternNew(name, from->id, from->rowPitch, from->width, from->rowCount);
    copy->SetNeedleLines(lines);
    if (lines != nullptr) {
        for (int i = 0; i < from->rowCount && i < lines->rowCount; i++) {
            const Path* row = from->rows[i];
            if (row == nullptr || row->points == nullptr)
                continue;
            // Runs over the needles only, since the first and last points are the line's ends.
            for (int j = 1; j < row->count - 1; j++) {
                float x = row->points[j].x;
                // The gap is measured from the source's point before, taken or not.
                bool apart = j == 1 || x - row->points[j - 1].x >= 0.5f;
                if (!(x >= 0.005f) || !(x <= from->width - 0.5f) || !apart)
                    continue;
                // The index of the point before the right end: 0 in a row of two points, 1 once it
                // has three. Needles therefore go in from left to right.
                int last = lines->rows[i]->count - 2;
                patternInsertNeedle(lines, row->points[j], i, last < 0 ? 0 : last);
            }
        }
    }
    int failed = -1;
    if (patValidateNeedleLines(lines, &failed))
        return copy;
    if (failed >= 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "Line %d has no needles", failed + 1);
        setReason(text);
    } else {
        setReason("No pattern or Invalid pattern");
    }
    delete copy;
    return nullptr;
}

int patApplyFillPattern(const CFillPattern* pattern)
{
    // The copy is finished before the current pattern is deleted, so the current pattern itself
    // may be passed in.
    CFillPattern* copy = patMakeAppliedCopy(pattern);
    if (copy == nullptr)
        return 0;
    delete current;
    current = copy;
    return 1;
}

const char* patGetReasonText()
{
    return reason;
}

CFillPattern* patGetCurrentFillPattern()
{
    return current;
}

void patSetCurrentFillPattern(CFillPattern* pattern)
{
    // Setting the pattern already held must not delete it.
    if (pattern != current)
        delete current;
    current = pattern;
}

void patFreeCurrentFillPattern()
{
    delete current;
    current = nullptr;
}

CFillPattern* patReadArchive(CFile* file)
{
    CFillPattern* pattern = new CFillPattern;
    CObList unowned;
    bool read = true;
    {
        // The inner block destroys the archive before the pattern or the stray objects are
        // deleted.
        CArchive ar(file, CArchive::load, 4096);
        try {
            pattern->Serialize(ar);
        } catch (CException* e) {
            // The class library throws its exceptions as pointers, which the catcher has to
            // release with Delete.
            e->Delete();
            read = false;
        } catch (const std::bad_alloc&) {
            read = false;
        }
        // Objects that nothing in the pattern owns (only referred to from an element's attached
        // list, or left by a load that failed part way) do not belong in a pattern.
        ar.TakeUnowned(unowned);
    }
    // A complete read is still refused when it leaves even one object without an owner.
    if (!read || !unowned.IsEmpty()) {
        // The pattern first (its references to those objects go with it), then the objects.
        delete pattern;
        pattern = nullptr;
    }
    while (!unowned.IsEmpty())
        delete unowned.RemoveHead();
    return pattern;
}
