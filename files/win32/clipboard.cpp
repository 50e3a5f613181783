// Copy and paste of design objects through the clipboard.
#include "files/win32/clipboard.h"

#include "elements/dudlist.h"
#include "files/clipblock.h"
#include "files/eblk.h"

#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace
{

const char kFormatName[] = "DudGraphicData Clipboard Format";
UINT gFormat = 0;

void deleteList(CDudList* list)
{
    if (list == nullptr)
        return;
    list->DeleteAll();
    delete list;
}

// A private copy of the clipboard's data of the format when it is larger than the header; null
// (and *size 0) otherwise. The clipboard is closed again before the call returns.
uint8_t* copyClipboardData(size_t* size)
{
    *size = 0;
    if (gFormat == 0 || !OpenClipboard(nullptr))
        return nullptr;
    uint8_t* copy = nullptr;
    // The handle still belongs to the clipboard, so it is never freed here, and its bytes must be
    // copied before CloseClipboard.
    HANDLE data = GetClipboardData(gFormat);
    // GlobalSize gives the allocated size, which can exceed the size asked for, so the copy may
    // carry extra bytes at its end.
    SIZE_T length = data != nullptr ? GlobalSize(data) : 0;
    // With no data the length is 0, so GlobalLock never sees a null handle. A block of exactly
    // kClipHeaderSize bytes is refused too, as nothing follows its header.
    const void* locked = length > kClipHeaderSize ? GlobalLock(data) : nullptr;
    if (locked != nullptr) {
        copy = static_cast<uint8_t*>(std::malloc(length));
        if (copy != nullptr) {
            std::memcpy(copy, locked, length);
            *size = length;
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return copy;
}

} // namespace

int clipRegisterFormat()
{
    // A failed registration leaves 0, so the next call tries again.
    if (gFormat == 0)
        gFormat = RegisterClipboardFormatA(kFormatName);
    return gFormat != 0 ? 0 : -1;
}

int clipCopyElements(HWND owner, CDudList* elements, CDudList* stitches)
{
    if (elements == nullptr && stitches == nullptr)
        return -1;
    size_t length = 0;
    uint8_t* block = eblkBuild(elements, stitches, 0, &length);
    // Both lists go before the block is checked, so no later return has to free them.
    deleteList(elements);
    deleteList(stitches);
    if (block == nullptr)
        return -1;
    HGLOBAL global = nullptr;
    // If registration fails, global stays null and the call ends through the cleanup below.
    // SetClipboardData needs movable memory.
    if (clipRegisterFormat() == 0)
        global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + kClipHeaderSize);
    void* locked = global != nullptr ? GlobalLock(global) : nullptr;
    if (locked != nullptr) {
        clipWriteBlock(static_cast<uint8_t*>(locked), block, length);
        GlobalUnlock(global);
    }
    eblkFree(block);
    // The clipboard is opened only once the data is ready, so failing here leaves its old content
    // in place and needs no CloseClipboard.
    if (locked == nullptr || !OpenClipboard(owner)) {
        if (global != nullptr)
            GlobalFree(global);
        return -1;
    }
    // Once set, the clipboard owns the memory; a refused block is still ours to free.
    int result = 0;
    // EmptyClipboard must come first: it makes the owner window the clipboard's owner. If it
    // fails, SetClipboardData is skipped and the memory is still ours.
    if (!EmptyClipboard() || SetClipboardData(gFormat, global) == nullptr) {
        GlobalFree(global);
        result = -1;
    }
    CloseClipboard();
    return result;
}

int clipPasteElements(CDudList** elements, CDudList** stitches)
{
    if (elements == nullptr)
        return -1;
    *elements = nullptr;
    if (stitches != nullptr)
        *stitches = nullptr;
    size_t size = 0;
    uint8_t* copy = copyClipboardData(&size);
    if (copy == nullptr)
        return -1;
    int result = clipReadElements(copy, size, elements, stitches);
    std::free(copy);
    return result;
}

int clipHasElements()
{
    // Registering here lets the check find data that another running copy of the program put
    // there, even before this one has copied anything.
    if (clipRegisterFormat() != 0)
        return 0;
    size_t size = 0;
    uint8_t* copy = copyClipboardData(&size);
    // A failed read arrives here as null with size 0; free accepts the null as well.
    bool complete = clipIsComplete(copy, size);
    std::free(copy);
    return complete ? 1 : 0;
}

void clipReleaseOnExit(HWND owner)
{
    if (gFormat == 0 || !OpenClipboard(owner))
        return;
    HANDLE data = GetClipboardData(gFormat);
    SIZE_T length = data != nullptr ? GlobalSize(data) : 0;
    const uint8_t* locked =
        length > kClipHeaderSize ? static_cast<const uint8_t*>(GlobalLock(data)) : nullptr;
    if (locked != nullptr) {
        // The answer is kept so that the memory is unlocked before EmptyClipboard frees it. The
        // tag alone decides, so a block not marked complete is emptied too.
        bool ours = clipHasTag(locked, length);
        GlobalUnlock(data);
        if (ours)
            EmptyClipboard();
    }
    CloseClipboard();
}
