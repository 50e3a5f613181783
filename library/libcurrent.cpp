/*
 * Turns the entry selected in a library manager into a block, and copies that block into an engine
 * object. The block readers and the two apply functions all go through currentBlock, which needs
 * both a manager and a registered reader and otherwise yields null. Managers and reader are looked
 * up at call time, so libCurrentLoads may be installed before either is registered. The object,
 * font and emblem managers are only stored and handed back.
 */
#include "library/libcurrent.h"

#include "engine/records/block.h"
#include "engine/records/records.h"

namespace
{

LibMgr* gPattern = nullptr;
LibMgr* gMotif = nullptr;
LibMgr* gObject = nullptr;
LibMgr* gFont = nullptr;
LibMgr* gEmblem = nullptr;
LibEntryBlockReader gReader = nullptr;

LibBlock* currentBlock(LibMgr* manager, char* nameOut)
{
    if (!manager || !gReader)
        return nullptr;
    return gReader(manager, nameOut);
}

// Copies the manager's current block into the object when it is a valid block of the kind.
int applyCurrent(LibMgr* manager, int kind, EngObject* object)
{
    if (!object)
        return 0;
    LibBlock* block = currentBlock(manager, nullptr);
    if (!block)
        return 0;
    // The kind test comes first, so a block of another kind never reaches the object. The
    // temporary block is freed after either outcome.
    int applied = libBlockIsValid(kind, block) && libBlockCopy(&object->block, block) ? 1 : 0;
    libBlockFree(block);
    return applied;
}

} // namespace

int libSetManagers(LibMgr* pattern, LibMgr* motif, LibMgr* object, LibMgr* font, LibMgr* emblem)
{
    gPattern = pattern;
    gMotif = motif;
    gObject = object;
    gFont = font;
    gEmblem = emblem;
    return 0;
}

LibMgr* libPatternManager()
{
    return gPattern;
}
LibMgr* libMotifManager()
{
    return gMotif;
}
LibMgr* libObjectManager()
{
    return gObject;
}
LibMgr* libFontManager()
{
    return gFont;
}
LibMgr* libEmblemManager()
{
    return gEmblem;
}

LibEntryBlockReader libSetEntryBlockReader(LibEntryBlockReader reader)
{
    LibEntryBlockReader previous = gReader;
    gReader = reader;
    return previous;
}

LibBlock* libCurrentPatternBlock(char* nameOut)
{
    return currentBlock(gPattern, nameOut);
}

LibBlock* libCurrentMotifBlock(char* nameOut)
{
    return currentBlock(gMotif, nameOut);
}

int libApplyPattern(EngObject* object)
{
    return applyCurrent(gPattern, LIB_BLOCK_PATTERNS, object);
}

int libApplyMotif(EngObject* object)
{
    return applyCurrent(gMotif, LIB_BLOCK_COLOUR_PATHS, object);
}

const LibraryLoads libCurrentLoads = {libApplyPattern, libApplyMotif};
