// The TWAIN client: manager binding, state walk, message loop and capabilities.
#include "imaging/win32/twain.h"

#include "imaging/win32/bmpwin.h"
#include "imaging/win32/imageclip.h"

#include <cstring>
#include <twain.h>

namespace
{

// Drives a TWAIN source through the protocol's numbered states, with gState holding the current
// one: 1 nothing loaded, 2 manager loaded, 3 manager open, 4 source open, 5 source enabled, 6
// image ready, 7 transfer finished. Steps up raise the state on success and steps down lower it,
// so a climb that stops halfway can be unwound from there. An acquisition climbs to 5, waits in
// runLoop until the source announces an image, keeps its handle in gImage and walks down again.
// State, identities, parent window and image are globals, so all calls share one session.
int32_t gState = 1;
HMODULE gLibrary = nullptr;
DSMENTRYPROC gEntry = nullptr;
int32_t gAvailable = 0; // 0 not asked, 1 available, -1 not
TW_IDENTITY gApp;
bool gAppMade = false;
TW_IDENTITY gSource;
HWND gParent = nullptr;
TW_USERINTERFACE gUi;
int32_t gHideUi = 0;
int32_t gLastResult = 0;
HGLOBAL gImage = nullptr;
int32_t gPending = 0;

// Copies at most 33 characters and the terminator into a TWAIN string field.
void copyText(TW_STR32 field, const char* text)
{
    memset(field, 0, sizeof(TW_STR32));
    if (text)
        strncpy(field, text, sizeof(TW_STR32) - 1);
}

// Fills in placeholder texts on first use if the caller has not set an identity, since each call
// to the manager has to name the application.
TW_IDENTITY* app()
{
    if (!gAppMade)
        twainSetIdentity(1, 0, 13, 1, "<?>", "<?>", "<?>", "<?>");
    return &gApp;
}

// Every triplet passes through here, which keeps gLastResult current. Without a loaded manager it
// reports failure instead of calling through a null entry point.
TW_UINT16 call(pTW_IDENTITY destination, TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data)
{
    if (!gEntry) {
        gLastResult = TWRC_FAILURE;
        return TWRC_FAILURE;
    }
    TW_UINT16 rc = gEntry(app(), destination, group, type, message, data);
    gLastResult = int16_t(rc);
    return rc;
}

TW_UINT16 managerCall(TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data)
{
    return call(nullptr, group, type, message, data);
}

TW_UINT16 sourceCall(TW_UINT32 group, TW_UINT16 type, TW_UINT16 message, TW_MEMREF data)
{
    return call(&gSource, group, type, message, data);
}

// Loads the manager from the Windows folder, or the system folder when it is not there.
bool loadManager()
{
    if (gState >= 2)
        return true;
    char folders[2][MAX_PATH];
    UINT lengths[2] = {GetWindowsDirectoryA(folders[0], MAX_PATH), GetSystemDirectoryA(folders[1], MAX_PATH)};
    for (int i = 0; i < 2 && !gLibrary; ++i) {
        // A length of 0 means the folder query failed. The 14 bytes kept free hold a backslash,
        // the 12 characters of the file name and the terminator: a folder of 245 characters ends
        // up using 259 of the 260 bytes.
        if (lengths[i] == 0 || lengths[i] >= MAX_PATH - 14)
            continue;
        char path[MAX_PATH];
        strcpy(path, folders[i]);
        if (path[strlen(path) - 1] != ':' && path[strlen(path) - 1] != '\\')
            strcat(path, "\\");
        strcat(path, "TWAIN_32.DLL");
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
            continue;
        gLibrary = LoadLibraryA(path);
    }
    if (!gLibrary)
        return false;
    gEntry = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(gLibrary, "DSM_Entry")));
    // A library without the entry point is released at once, so that gLibrary and gEntry are
    // either both set, from state 2 up, or both null.
    if (!gEntry) {
        FreeLibrary(gLibrary);
        gLibrary = nullptr;
        return false;
    }
    gState = 2;
    return true;
}

void unloadManager()
{
    // If the manager refused to close, the state is still above 2 and the library stays loaded,
    // because its code is still in use.
    if (gState != 2)
        return;
    FreeLibrary(gLibrary);
    gLibrary = nullptr;
    gEntry = nullptr;
    gState = 1;
}

bool openManager()
{
    if (gState >= 3)
        return true;
    // The message takes the address of the parent window handle, so gParent must be set before the
    // manager is opened. closeManager passes the same handle.
    if (gState != 2 || managerCall(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &gParent) != TWRC_SUCCESS)
        return false;
    gState = 3;
    return true;
}

void closeManager()
{
    if (gState == 3 && managerCall(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &gParent) == TWRC_SUCCESS)
        gState = 2;
}

bool openSource()
{
    if (gState != 3)
        return gState >= 4;
    // An identity of zeros names no source, so the manager opens the default one and fills in
    // gSource, which sourceCall then uses as its destination.
    memset(&gSource, 0, sizeof gSource);
    if (managerCall(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &gSource) != TWRC_SUCCESS)
        return false;
    gState = 4;
    return true;
}

void closeSource()
{
    if (gState == 4 && managerCall(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &gSource) == TWRC_SUCCESS)
        gState = 3;
}

bool enableSource()
{
    if (gState != 4)
        return false;
    gUi.ShowUI = TW_BOOL(!gHideUi);
    gUi.ModalUI = 0;
    gUi.hParent = gParent;
    // Anything but outright failure counts as enabled: a source that cannot hide its dialog
    // answers TWRC_CHECKSTATUS, yet it is running and must be disabled later.
    if (sourceCall(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &gUi) == TWRC_FAILURE)
        return false;
    gState = 5;
    return true;
}

void disableSource()
{
    if (gState == 5 && sourceCall(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &gUi) == TWRC_SUCCESS)
        gState = 4;
}

// Ends the transfer (state 7) or resets it (state 6) back to state 5.
void endTransfer()
{
    TW_PENDINGXFERS pending = {};
    // Ending the transfer tells how many images still wait. With none the state drops straight to
    // 5; with two it becomes 6, and the reset below discards them. An acquisition thus delivers
    // one image.
    if (gState == 7 && sourceCall(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) == TWRC_SUCCESS) {
        gPending = pending.Count;
        gState = pending.Count == 0 ? 5 : 6;
    }
    if (gState == 6 && sourceCall(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending) == TWRC_SUCCESS) {
        gPending = 0;
        gState = 5;
    }
}

// One native transfer: a finished one keeps the DIB, a cancelled one ends in state 7 without.
void transfer()
{
    // The source has just announced an image, which is what state 6 means. If the transfer fails
    // outright the state stays 6, and endTransfer resets it instead of ending it.
    gState = 6;
    TW_MEMREF handle = nullptr;
    TW_UINT16 rc = sourceCall(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
    if (rc == TWRC_XFERDONE) {
        gImage = static_cast<HGLOBAL>(handle);
        gState = 7;
    } else if (rc == TWRC_CANCEL) {
        gState = 7;
    }
    endTransfer();
}

// Bytes of a capability item type; 0 for types without a fixed small size.
int32_t itemBytes(TW_UINT16 type)
{
    switch (type) {
    case TWTY_INT8:
    case TWTY_UINT8:
        return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
        return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
        return 4;
    default:
        return 0;
    }
}

// Copies into the low bytes of a zeroed value, so a 2-byte item comes out zero-extended on this
// little-endian platform. At most 4 bytes fit.
uint32_t readItem(const uint8_t* p, int32_t bytes)
{
    uint32_t v = 0;
    memcpy(&v, p, size_t(bytes));
    return v;
}

// Keeps the pixel types the mask allows; true when the source can give one of them.
bool negotiatePixelTypes(uint32_t mask)
{
    if (mask == 0)
        return true;
    TW_CAPABILITY cap = {ICAP_PIXELTYPE, TWON_DONTCARE16, nullptr};
    if (sourceCall(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap) != TWRC_SUCCESS || !cap.hContainer)
        return false;
    bool ok = false, send = false;
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(cap.hContainer));
    if (p && cap.ConType == TWON_ONEVALUE) {
        TW_ONEVALUE* one = reinterpret_cast<TW_ONEVALUE*>(p);
        // A single value leaves nothing to narrow, so it is just tested and not sent back. The
        // bound comes first because shifting by 32 or more is undefined.
        ok = one->Item < 32 && (mask & (1u << one->Item));
    } else if (p && (cap.ConType == TWON_ARRAY || cap.ConType == TWON_ENUMERATION)) {
        bool isEnum = cap.ConType == TWON_ENUMERATION;
        // Arrays and enumerations both begin with the item type and count, so the array view reads
        // either; the item lists start at different offsets.
        TW_UINT16 type = reinterpret_cast<TW_ARRAY*>(p)->ItemType;
        TW_UINT32 count = reinterpret_cast<TW_ARRAY*>(p)->NumItems;
        uint8_t* items = isEnum ? reinterpret_cast<TW_ENUMERATION*>(p)->ItemList
                                : reinterpret_cast<TW_ARRAY*>(p)->ItemList;
        SIZE_T room = GlobalSize(cap.hContainer) - SIZE_T(items - p);
        // The count comes from the source, so it is checked against the bytes left in the block
        // before the items are read.
        if ((type == TWTY_UINT16 || type == TWTY_INT16) && count <= room / 2) {
            uint32_t listed = 0;
            for (TW_UINT32 i = 0; i < count; ++i) {
                uint32_t t = readItem(items + 2 * i, 2);
                if (t < 32)
                    listed |= 1u << t;
            }
            TW_UINT32 kept = 0;
            // The list is read completely before it is overwritten. Items 2, 0, 1 with mask 5
            // become 0, 2 and kept is 2. Duplicates collapse into one bit, so the result is never
            // longer than the original.
            for (uint16_t t = 0; t < 32; ++t)
                if (listed & mask & (1u << t)) {
                    memcpy(items + 2 * kept, &t, 2);
                    ++kept;
                }
            if (isEnum) {
                TW_ENUMERATION* e = reinterpret_cast<TW_ENUMERATION*>(p);
                e->NumItems = kept;
                // Compacting moved the items, so the old indexes no longer fit the list; both are
                // set to all ones.
                e->CurrentIndex = e->DefaultIndex = TW_UINT32(-1);
            } else {
                reinterpret_cast<TW_ARRAY*>(p)->NumItems = kept;
            }
            ok = send = kept > 0;
        }
    }
    if (p)
        GlobalUnlock(cap.hContainer);
    if (send)
        ok = sourceCall(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap) == TWRC_SUCCESS;
    // The application frees a container it got from the source. It has to wait until here because
    // MSG_SET sends the same block back.
    GlobalFree(cap.hContainer);
    return ok;
}

// Waits in a message loop, offering each message to the source, until an image arrives or the
// source is no longer enabled.
void runLoop()
{
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both end the wait. A cancelled
    // transfer leaves gImage null and the state at 5, so the loop goes on until the source asks to
    // be closed.
    while (!gImage && gState > 4 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TW_EVENT event = {&msg, MSG_NULL};
        TW_UINT16 rc = sourceCall(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
        if (event.TWMessage == MSG_XFERREADY)
            transfer();
        else if (event.TWMessage == MSG_CLOSEDSREQ)
            disableSource();
        // A message the source has claimed as its own must not be dispatched a second time by the
        // application.
        if (rc != TWRC_DSEVENT) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// Gives the manager a parent window when the caller has none. It has no size, and the caller
// destroys it after the walk down.
HWND makeProxy()
{
    return CreateWindowA("STATIC", "Acquire Proxy", WS_POPUPWINDOW | WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// The order mirrors the climb. Each step acts just from its own state, so this can be called after
// any failure, and a refused step stops the ones below it.
void walkDown()
{
    endTransfer();
    disableSource();
    closeSource();
    closeManager();
    unloadManager();
}

// A capability's current value from a one-value container or an enumeration's current item.
bool getCapability(TW_UINT16 id, int32_t bytes, uint32_t* value)
{
    if (gState < 4)
        return false;
    TW_CAPABILITY cap = {id, TWON_DONTCARE16, nullptr};
    if (sourceCall(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) != TWRC_SUCCESS || !cap.hContainer)
        return false;
    bool ok = false;
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(cap.hContainer));
    SIZE_T size = GlobalSize(cap.hContainer);
    if (p && cap.ConType == TWON_ONEVALUE && size >= sizeof(TW_ONEVALUE)) {
        TW_ONEVALUE* one = reinterpret_cast<TW_ONEVALUE*>(p);
        if (itemBytes(one->ItemType) == bytes) {
            *value = readItem(reinterpret_cast<uint8_t*>(&one->Item), bytes);
            ok = true;
        }
    } else if (p && cap.ConType == TWON_ENUMERATION && size >= sizeof(TW_ENUMERATION)) {
        TW_ENUMERATION* e = reinterpret_cast<TW_ENUMERATION*>(p);
        SIZE_T at = SIZE_T(e->ItemList - p) + SIZE_T(e->CurrentIndex) * SIZE_T(bytes);
        // The index must lie within the list and the item within the block. For 2-byte items,
        // index 3 reads bytes 6 and 7 of the list.
        if (itemBytes(e->ItemType) == bytes && e->CurrentIndex < e->NumItems && at + SIZE_T(bytes) <= size) {
            *value = readItem(p + at, bytes);
            ok = true;
        }
    }
    if (p)
        GlobalUnlock(cap.hContainer);
    GlobalFree(cap.hContainer);
    return ok;
}

// Works in state 4 alone, after the source is opened and before it is enabled. The container is
// created and freed here; the source sees it just during the call.
int32_t setCapability(TW_UINT16 id, TW_UINT16 type, uint32_t value)
{
    if (gState != 4)
        return 0;
    HGLOBAL container = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    if (!container)
        return 0;
    TW_ONEVALUE* one = static_cast<TW_ONEVALUE*>(GlobalLock(container));
    one->ItemType = type;
    one->Item = value;
    GlobalUnlock(container);
    TW_CAPABILITY cap = {id, TWON_ONEVALUE, container};
    int32_t ok = sourceCall(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap) == TWRC_SUCCESS ? 1 : 0;
    GlobalFree(container);
    return ok;
}

// Returns 0 on failure, which a caller cannot tell from a real value of 0.
int32_t getValue(TW_UINT16 id, int32_t bytes)
{
    uint32_t v = 0;
    return getCapability(id, bytes, &v) ? int32_t(v) : 0;
}

} // namespace

int32_t twainSelectSource(HWND window)
{
    if (window && !IsWindow(window))
        return 0;
    HWND proxy = window ? nullptr : makeProxy();
    gParent = window ? window : proxy;
    int32_t selected = 0;
    if (loadManager() && openManager()) {
        // The choice left in gSource is not used later: openSource clears it and relies on the
        // manager remembering the selected source as its default.
        memset(&gSource, 0, sizeof gSource);
        selected = managerCall(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &gSource) == TWRC_SUCCESS ? 1 : 0;
    }
    closeManager();
    unloadManager();
    if (proxy)
        DestroyWindow(proxy);
    return selected;
}

HGLOBAL twainAcquireNative(HWND window, uint32_t pixelTypes)
{
    HWND proxy = window ? nullptr : makeProxy();
    gParent = window ? window : proxy;
    gImage = nullptr;
    if (loadManager() && openManager() && openSource() && negotiatePixelTypes(pixelTypes) && enableSource()) {
        // The parent is disabled while the source runs, so the user cannot start a second
        // acquisition from it. It is enabled again only if it was before, which keeps a window the
        // caller had disabled as it was.
        bool wasEnabled = gParent && IsWindowEnabled(gParent);
        if (gParent)
            EnableWindow(gParent, FALSE);
        runLoop();
        if (gParent && wasEnabled)
            EnableWindow(gParent, TRUE);
    }
    // Runs whether or not the climb succeeded, and before the proxy is destroyed, since closing
    // the manager still passes that window.
    walkDown();
    if (proxy)
        DestroyWindow(proxy);
    // The global is cleared and ownership of the block passes to the caller.
    HGLOBAL image = gImage;
    gImage = nullptr;
    return image;
}

int32_t twainAcquireToClipboard(HWND window, uint32_t pixelTypes)
{
    return dibToClipboard(window, twainAcquireNative(window, pixelTypes));
}

int32_t twainAcquireToFile(HWND window, const char* path)
{
    HGLOBAL dib = twainAcquireNative(window, 0);
    if (!dib)
        return -1;
    int32_t result = dibSaveBmp(dib, path);
    GlobalFree(dib);
    return result;
}

void twainSetIdentity(uint16_t versionMajor, uint16_t versionMinor, uint16_t language, uint16_t country,
                      const char* versionText, const char* manufacturer, const char* productFamily,
                      const char* productName)
{
    memset(&gApp, 0, sizeof gApp);
    // The manager assigns the id when it is opened, so an identity should be set before that.
    gApp.Id = 0;
    gApp.Version.MajorNum = versionMajor;
    gApp.Version.MinorNum = versionMinor;
    gApp.Version.Language = language;
    gApp.Version.Country = country;
    copyText(gApp.Version.Info, versionText);
    gApp.ProtocolMajor = 1;
    gApp.ProtocolMinor = 7;
    gApp.SupportedGroups = DG_CONTROL | DG_IMAGE;
    copyText(gApp.Manufacturer, manufacturer);
    copyText(gApp.ProductFamily, productFamily);
    copyText(gApp.ProductName, productName);
    gAppMade = true;
}

int32_t twainIsAvailable()
{
    if (gEntry)
        return 1;
    // Probes once by loading and unloading the manager, then answers from the stored result. The
    // state ends where it began.
    if (gAvailable == 0) {
        gAvailable = loadManager() ? 1 : -1;
        unloadManager();
    }
    return gAvailable == 1 ? 1 : 0;
}

int32_t twainVersion()
{
    return 106;
}

int32_t twainState()
{
    return gState;
}

int32_t twainGetHideUi()
{
    return gHideUi;
}

int32_t twainSetHideUi(int32_t hide)
{
    gHideUi = hide ? 1 : 0;
    return gHideUi;
}

int32_t twainLastResult()
{
    return gLastResult;
}

int32_t twainConditionCode()
{
    // Below state 3 there is nobody to ask. Otherwise the query goes through call() and so
    // replaces the value that twainLastResult returns.
    if (gState < 3)
        return TWCC_SEQERROR;
    TW_STATUS status = {};
    TW_UINT16 rc = gState >= 4 ? sourceCall(DG_CONTROL, DAT_STATUS, MSG_GET, &status)
                               : managerCall(DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    return rc == TWRC_SUCCESS ? status.ConditionCode : 1;
}

int32_t twainSetXferCount(int32_t count)
{
    // The cast keeps the low 16 bits, so -1 is sent as 0xFFFF, which reads as -1 in the 16-bit
    // item.
    return setCapability(CAP_XFERCOUNT, TWTY_INT16, uint16_t(count));
}

int32_t twainGetUnits()
{
    return getValue(ICAP_UNITS, 2);
}

int32_t twainSetUnits(int32_t units)
{
    return setCapability(ICAP_UNITS, TWTY_UINT16, uint16_t(units));
}

int32_t twainGetBitDepth()
{
    return getValue(ICAP_BITDEPTH, 2);
}

int32_t twainSetBitDepth(int32_t depth)
{
    return setCapability(ICAP_BITDEPTH, TWTY_UINT16, uint16_t(depth));
}

int32_t twainGetPixelType()
{
    return getValue(ICAP_PIXELTYPE, 2);
}

int32_t twainSetPixelType(int32_t type)
{
    return setCapability(ICAP_PIXELTYPE, TWTY_UINT16, uint16_t(type));
}

int32_t twainGetXResolution()
{
    return getValue(ICAP_XRESOLUTION, 4);
}

int32_t twainSetXResolution(int32_t resolution)
{
    uint32_t v = uint32_t(resolution);
    // The argument is 16.16 fixed point, but TW_FIX32 stores the whole part first, so the halves
    // are swapped: 300 << 16 is 0x012C0000 and is sent as 0x0000012C.
    return setCapability(ICAP_XRESOLUTION, TWTY_FIX32, (v >> 16) | (v << 16));
}
