// Helpers of the element-record tests: records built from point lists, record lists, and a
// private temporary folder.
#pragma once

#include "artwork/outline/recparams.h"
#include "machine/cnd/mcnd.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// A new record of the type holding the points; two-rail and fill types split them at countA.
inline OutlineRecord* makeRecord(int type, const std::vector<OutlinePoint>& points, int countA = 0)
{
    OutlineRecord* r = recNewElement(type, static_cast<int>(points.size()));
    if (!r)
        return nullptr;
    if (type == kCndChain)
        recInitLine(r);
    else if (type == kCndFill)
        recInitFill(r);
    else
        recInitColumn(r);
    r->type = static_cast<uint8_t>(type);
    for (size_t i = 0; i < points.size(); ++i)
        recPoints(r)[i] = points[i];
    const int n = static_cast<int>(points.size());
    if (type == kCndChain || type == kCndCurveChain) {
        r->chain.count = static_cast<uint16_t>(n);
    } else if (type == kCndFill) {
        r->fill.countA = static_cast<uint16_t>(countA);
        r->fill.countB = static_cast<uint16_t>(n - countA);
    } else {
        r->column.countA = static_cast<uint16_t>(countA);
        r->column.countB = static_cast<uint16_t>(n - countA);
    }
    return r;
}

// A circular record list freed at the end of the scope.
struct RecordList {
    CircNode* head = nullptr;
    int count = 0;
    ~RecordList() { recListFree(&head); }
    OutlineRecord* add(OutlineRecord* r)
    {
        recListAppend(&head, r);
        ++count;
        return r;
    }
    OutlineRecord* at(int i) const
    {
        CircNode* n = head;
        for (int k = 0; k < i; ++k)
            n = n->next;
        return reinterpret_cast<OutlineRecord*>(n);
    }
};

// A folder for the test's files, removed afterwards; names in it with the local separator.
class RecordFiles : public ScratchFolderTest
{
protected:
    std::string path(const char* name) const { return dir + "/" + name; }
};
