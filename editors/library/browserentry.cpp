/*
 * Allocates, frees and moves the browser's tiles so that each picture, icon and summary has a
 * single owner. The destructor and browserMoveEntry both rely on release(): a move empties the
 * target, copies the fields across and then clears the source's pointers.
 */
#include "editors/library/browserentry.h"

#include <cstdlib>
#include <cstring>
#include <new>

DesignBrowserEntry* browserNewEntries(int count)
{
    if (count < 1)
        return NULL;
    return new (std::nothrow) DesignBrowserEntry[count];
}

void DesignBrowserEntry::release()
{
    if (picture != NULL)
        DeleteObject(picture);
    if (folderIcon != NULL)
        DestroyIcon(folderIcon);
    free(summary);
    // Clearing the pointers lets release() run again, as it does when the destructor follows an
    // explicit call.
    picture = NULL;
    folderIcon = NULL;
    summary = NULL;
    summarySize = 0;
}

void browserDeleteEntries(DesignBrowserEntry* entries)
{
    delete[] entries;
}

void browserMoveEntry(DesignBrowserEntry* target, DesignBrowserEntry* source)
{
    if (target == NULL || source == NULL || target == source)
        return;
    // The target's old resources must be freed before their pointers are overwritten, or they
    // would leak. The self-move test above stops this from freeing the very resources to be moved.
    target->release();
    target->kind = source->kind;
    memcpy(target->path, source->path, sizeof target->path);
    target->picture = source->picture;
    target->folderIcon = source->folderIcon;
    target->unreadable = source->unreadable;
    target->width = source->width;
    target->height = source->height;
    target->colours = source->colours;
    target->colourChanges = source->colourChanges;
    target->stitches = source->stitches;
    target->created = source->created;
    target->saved = source->saved;
    target->comment1 = source->comment1;
    target->comment2 = source->comment2;
    target->summary = source->summary;
    target->summarySize = source->summarySize;
    // Without this, both entries would free the same handles and summary.
    source->picture = NULL;
    source->folderIcon = NULL;
    source->summary = NULL;
    source->summarySize = 0;
}

bool browserIsReadableFile(const DesignBrowserEntry* entry)
{
    return entry != NULL && entry->kind != kBrowserUnknown && entry->kind != kBrowserFolder &&
           entry->unreadable == 0;
}

const char* browserEntryName(const DesignBrowserEntry* entry)
{
    if (entry == NULL)
        return "";
    const char* slash = strrchr(entry->path, '\\');
    return slash != NULL ? slash + 1 : entry->path;
}
