// Element data block: builder, parser and the links between the two lists.
#include "files/eblk.h"

#include "elements/element.h"
#include "files/crc.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace
{

EblkStitchSide gStitchSide = {nullptr, nullptr, nullptr, nullptr};

// The positions of a list's objects (each at its first place), made once for a build.
struct ListIndex {
    CDudList* list = nullptr;
    std::unordered_map<const CObject*, int> at;
};
ListIndex gBuildIndexes[2];

// Indexes the two lists of a build for eblkListIndex while it lives.
struct BuildIndexScope {
    BuildIndexScope(CDudList* elements, CDudList* stitches)
    {
        CDudList* lists[2] = {elements, stitches};
        for (int k = 0; k < 2; k++) {
            ListIndex& index = gBuildIndexes[k];
            index.list = lists[k];
            index.at.clear();
            int i = 0;
            for (POSITION pos = lists[k] ? lists[k]->GetHeadPosition() : nullptr; pos; i++)
                index.at.emplace(lists[k]->GetNext(pos), i);
        }
    }
    ~BuildIndexScope()
    {
        for (ListIndex& index : gBuildIndexes) {
            index.list = nullptr;
            index.at.clear();
        }
    }
};

// The block grows by its capacity plus this many bytes per step, and sheds more than
// kTrimSlack unused bytes once it is complete.
const uint64_t kGrowStep = 1024;
const uint64_t kTrimSlack = 4096;
const uint64_t kMaxBlock = 0xFFFFFFFFull;

// A list given to the builder counts when it is a list with entries.
bool hasEntries(CDudList* list)
{
    return list && list->IsKindOf(RUNTIME_CLASS(CDudList)) && list->GetCount() > 0;
}

struct Builder {
    uint8_t* block;
    uint64_t capacity;
    uint64_t used;

    // Appends `size` bytes; false without memory (the block stays as it was).
    bool append(const uint8_t* bytes, uint64_t size)
    {
        if (used + size > capacity) {
            uint64_t grown = capacity;
            while (used + size > grown)
                grown += grown + kGrowStep;
            if (grown > kMaxBlock)
                grown = kMaxBlock;
            if (used + size > grown)
                return false;
            // realloc grows a large block in place (its pages remapped, not copied).
            uint8_t* larger = static_cast<uint8_t*>(std::realloc(block, grown));
            if (!larger)
                return false;
            block = larger;
            capacity = grown;
        }
        std::memcpy(block + used, bytes, size);
        used += size;
        return true;
    }
};

uint8_t* failBuild(Builder* builder, uint32_t error)
{
    std::free(builder->block);
    eblkSetBuildError(error);
    return nullptr;
}

// Appends the record of every object of `list` (element or stitch-object records by `kind`), with
// links into `other`, counting them and noting the last one's position. 0, or the build error.
uint32_t appendSection(Builder* builder, CDudList* list, CDudList* other, int kind, int32_t* count,
                       uint32_t* bytes, uint64_t* last)
{
    for (POSITION pos = list ? list->GetHeadPosition() : nullptr; pos;) {
        CObject* object = list->GetNext(pos);
        if (!object)
            continue;
        uint8_t* record = nullptr;
        if (kind == kEblkElementKind)
            record = object->IsKindOf(RUNTIME_CLASS(CElement))
                         ? eblkMakeElementRecord(static_cast<CElement*>(object), other)
                         : nullptr;
        else if (gStitchSide.write)
            record = gStitchSide.write(object, other);
        if (!record)
            return kind == kEblkElementKind ? kEblkErrElement : kEblkErrStitch;
        uint32_t size = eblkGet32(record + (kind == kEblkElementKind ? 4 : 2));
        uint64_t at = builder->used;
        bool appended = builder->append(record, size);
        std::free(record);
        if (!appended)
            return kEblkErrMemory;
        *last = at;
        (*count)++;
        *bytes += size;
    }
    return 0;
}

// One section of records: the entries made from them, in order, gaps for refused records.
struct Section {
    RecordLinks** entries;
    int64_t taken;
};

void freeSection(Section* section)
{
    for (int64_t i = 0; i < section->taken; i++)
        eblkFreeRecordLinks(section->entries[i]);
    std::free(section->entries);
}

// Walks `count` records of a section of `bytes` from `first`, inside the block's `total` bytes.
// False when the table of entries cannot be had.
bool readSection(uint8_t* block, uint32_t total, uint32_t first, uint32_t bytes, int32_t count, int kind,
                 RecordLinks* (*parse)(uint8_t*, uint64_t), Section* section)
{
    section->entries = nullptr;
    section->taken = 0;
    if (count <= 0)
        return true;
    unsigned minSize = kind == kEblkElementKind ? kEblkElementHeader : kEblkStitchHeader;
    section->entries = static_cast<RecordLinks**>(std::calloc(size_t(count), sizeof(RecordLinks*)));
    if (!section->entries)
        return false;
    if (!parse)
        return true;
    uint64_t end = uint64_t(first) + bytes;
    EblkWalk walk;
    eblkWalkBegin(&walk, block, first, end < total ? end : total, count, kind,
                  kind == kEblkElementKind ? 4 : 2, minSize);
    uint64_t offset;
    uint32_t size;
    while (eblkWalkNext(&walk, &offset, &size))
        section->entries[section->taken++] = parse(block + offset, size);
    return true;
}

CElement* objectAt(const Section& section, int64_t index)
{
    if (index < 0 || index >= section.taken || !section.entries[index])
        return nullptr;
    return static_cast<CElement*>(section.entries[index]->object);
}

// Collects the objects of a section into a new list and links each to the objects of the other
// section that its indices name. Null when the section made no object.
CDudList* collect(const Section& own, const Section& other)
{
    CDudList* list = nullptr;
    for (int64_t i = 0; i < own.taken; i++) {
        CElement* object = objectAt(own, i);
        if (!object)
            continue;
        if (!list)
            list = new CDudList;
        list->AddTail(object);
        RecordLinks* entry = own.entries[i];
        for (int k = 0; k < entry->count; k++) {
            CElement* linked = objectAt(other, entry->indices[k]);
            if (linked)
                object->AttachObject(linked);
        }
    }
    return list;
}

bool listHas(CDudList* list, CObject* object)
{
    return list && list->Find(object) != nullptr;
}

// Every object in `from`'s attached lists gets `from` in its own attached list.
void linkBack(CDudList* objects)
{
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        CElement* object = static_cast<CElement*>(objects->GetNext(pos));
        CDudList* attached = object->GetAttachedList();
        for (POSITION at = attached ? attached->GetHeadPosition() : nullptr; at;) {
            CElement* other = static_cast<CElement*>(attached->GetNext(at));
            if (!listHas(other->GetAttachedList(), object))
                other->AttachObject(object);
        }
    }
}

// Deletes the objects of a list and the list, after every link to them from `others` is gone.
void dropList(CDudList* list, CDudList* others)
{
    for (POSITION pos = others ? others->GetHeadPosition() : nullptr; pos;)
        static_cast<CElement*>(others->GetNext(pos))->DeleteAttachedList();
    list->DeleteAll();
    delete list;
}

// Keeps the read context for one parse and sets it back to the newest afterwards.
struct ReadContextScope {
    ReadContextScope(int16_t version, int32_t reserved) { eblkSetReadContext(version, reserved); }
    ~ReadContextScope() { eblkResetReadContext(); }
};

} // namespace

void eblkSetStitchSide(const EblkStitchSide* side)
{
    gStitchSide = side ? *side : EblkStitchSide{nullptr, nullptr, nullptr, nullptr};
}

uint8_t* eblkBuild(CDudList* elements, CDudList* stitches, int withCrc, size_t* length)
{
    if (length)
        *length = 0;
    eblkSetBuildError(kEblkErrNothing);
    if (!hasEntries(elements))
        elements = nullptr;
    if (!hasEntries(stitches))
        stitches = nullptr;
    if (!elements && !stitches)
        return nullptr;
    eblkSetBuildError(0);

    Builder builder = {static_cast<uint8_t*>(std::calloc(1, kGrowStep)), kGrowStep, kEblkHeaderSize};
    if (!builder.block)
        return failBuild(&builder, kEblkErrMemory);
    EblkHeader h = {};
    h.magic = kEblkMagic;
    h.headerSize = kEblkHeaderSize;
    h.version = kEblkVersion;
    h.firstElement = kEblkHeaderSize;
    h.reserved = 1;

    uint64_t lastElement = 0, lastStitch = 0;
    BuildIndexScope indexes(elements, stitches);
    uint32_t error = appendSection(&builder, elements, stitches, kEblkElementKind, &h.elementCount,
                                   &h.elementBytes, &lastElement);
    h.firstStitch = static_cast<uint32_t>(builder.used);
    if (!error)
        error = appendSection(&builder, stitches, elements, kEblkStitchKind, &h.stitchCount, &h.stitchBytes,
                              &lastStitch);
    if (error)
        return failBuild(&builder, error);
    h.totalSize = static_cast<uint32_t>(builder.used);

    if (builder.capacity - builder.used > kTrimSlack) {
        uint8_t* trimmed = static_cast<uint8_t*>(std::realloc(builder.block, builder.used));
        if (trimmed) {
            builder.block = trimmed;
            builder.capacity = builder.used;
        }
    }
    h.lastElement = static_cast<uint32_t>(lastElement);
    h.lastStitch = static_cast<uint32_t>(lastStitch);
    eblkWriteHeader(builder.block, &h);
    if (withCrc)
        mbytesPut32(builder.block + kEblkAtCrc, crcOfBuffer(builder.block, builder.used));
    if (length)
        *length = static_cast<size_t>(builder.used);
    eblkSetBuildError(0);
    return builder.block;
}

int eblkListIndex(CDudList* list, CObject* object)
{
    if (!list)
        return -1;
    for (const ListIndex& index : gBuildIndexes)
        if (index.list == list) {
            auto found = index.at.find(object);
            return found != index.at.end() ? found->second : -1;
        }
    return list->IndexOf(object);
}

int eblkFree(uint8_t* block)
{
    if (!block || eblkGet16(block) != kEblkMagic)
        return -1;
    std::free(block);
    return 0;
}

int eblkParse(uint8_t* block, size_t length, CDudList** elementsOut, CDudList** stitchesOut)
{
    if (!elementsOut && !stitchesOut)
        return -1;
    if (elementsOut)
        *elementsOut = nullptr;
    if (stitchesOut)
        *stitchesOut = nullptr;
    EblkHeader h;
    if (!eblkReadHeader(block, length, &h) || h.magic != kEblkMagic || h.version < kEblkVersionMin ||
        h.version > kEblkVersion)
        return -1;
    ReadContextScope context(h.version, h.reserved);
    if (!eblkValidate(block, length))
        return -1;
    if (h.elementCount < 0) {
        h.elementCount = 0;
        mbytesPut32(block + kEblkAtElementCount, 0);
    }
    if (h.stitchCount < 0) {
        h.stitchCount = 0;
        mbytesPut32(block + kEblkAtStitchCount, 0);
    }
    // More records than their bytes can hold is a broken block, not a reason to ask for a table
    // of that many entries.
    if (uint64_t(h.elementCount) > h.elementBytes / kEblkElementHeader ||
        uint64_t(h.stitchCount) > h.stitchBytes / kEblkStitchHeader)
        return -1;

    Section elements, stitches;
    bool tables = readSection(block, h.totalSize, h.firstElement, h.elementBytes, h.elementCount,
                              kEblkElementKind, eblkParseElementRecord, &elements);
    tables = readSection(block, h.totalSize, h.firstStitch, h.stitchBytes, h.stitchCount, kEblkStitchKind,
                         gStitchSide.parse, &stitches) &&
             tables;
    if (!tables) {
        for (Section* s : {&elements, &stitches})
            for (int64_t i = 0; i < s->taken; i++)
                if (s->entries[i])
                    delete s->entries[i]->object;
        freeSection(&elements);
        freeSection(&stitches);
        return -1;
    }
    CDudList* elementList = collect(elements, stitches);
    CDudList* stitchList = collect(stitches, elements);
    freeSection(&elements);
    freeSection(&stitches);
    if (!elementList && !stitchList)
        return -1;
    if (elementList && stitchList) {
        linkBack(stitchList);
        linkBack(elementList);
    }
    if (stitchList && gStitchSide.afterParse)
        gStitchSide.afterParse(stitchList);

    if ((!stitchesOut || !elementsOut) && stitchList && gStitchSide.unlinkMembers)
        gStitchSide.unlinkMembers(stitchList);
    if (stitchList && !stitchesOut) {
        dropList(stitchList, elementList);
        stitchList = nullptr;
    }
    if (elementList && !elementsOut) {
        dropList(elementList, stitchList);
        elementList = nullptr;
    }
    if (elementsOut)
        *elementsOut = elementList;
    if (stitchesOut)
        *stitchesOut = stitchList;
    return 0;
}
