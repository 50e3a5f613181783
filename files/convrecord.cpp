#include "files/convrecord.h"

#include <cstdlib>
#include <cstring>

#include "engine/records/design.h"
#include "engine/records/designlife.h"

DesignRecord* convNewDesignRecord(float width, float height, float margin1, float margin2)
{
    DesignRecord* d = designNew(width, height, margin1, margin2);
    if (d == nullptr)
        return nullptr;
    std::memset(d->name, 0, sizeof(d->name));
    std::free(d->image);
    d->image = nullptr;
    return d;
}
