/*
 * Points the trace functions and a table of optional entries at a library found at run time, and
 * puts no-ops and nulls back before letting it go. The library handle is the one state flag: null
 * means unbound, and binding, unbinding and changing the loader all test it first. Bind, then
 * query or uninstall, then unbind; an optional entry that is absent gives a fixed answer instead.
 */
#include "Zuvo/services/debuglog.h"

#include "Zuvo/services/helpers.h"

#include <windows.h>

namespace
{
void* systemLoad(const char* name)
{
    return (void*)LoadLibraryA(name);
}

void* systemFind(void* library, const char* entry)
{
    return (void*)GetProcAddress((HMODULE)library, entry);
}

void systemRelease(void* library)
{
    FreeLibrary((HMODULE)library);
}

const DebugLogLoader systemLoader = {systemLoad, systemFind, systemRelease};

const DebugLogLoader* loader = &systemLoader;
void* library = NULL;

// The optional entries, in the order they are looked up.
enum { kInstall, kUninstall, kAppStartEnd, kException, kWndQueryClosed, kOptionalCount };
const char* const optionalNames[kOptionalCount] = {"_debug_install_log_file", "_debug_uninstall_log_file",
                                                   "_debug_write_app_start_end_log",
                                                   "_debug_write_exception_infor", "_debug_wnd_query_closed"};
DebugLogEntryFn optional[kOptionalCount];

void resetTraces()
{
    _debug_mprintf2 = debugLogNoop;
    _debug_mprintf3 = debugLogNoop;
    _debug_mprintf4 = debugLogNoop;
}
} // namespace

int debugLogBind()
{
    if (library != NULL)
        return 0;
    resetTraces();
    // By its full path beside the program: a "Pomrel.Dll" in the current folder is never run.
    char path[MAX_PATH];
    if (appProgramFilePath("Pomrel.Dll", path, sizeof path) != 0)
        return -1;
    // The handle is stored before the entries are checked, because debugLogUnbind releases only
    // what it finds there. A failed load leaves it null, so a later call tries again.
    library = loader->load(path);
    if (library == NULL)
        return -1;
    DebugTraceFn level2 = (DebugTraceFn)loader->find(library, "_debug_mprintf2");
    DebugTraceFn level3 = (DebugTraceFn)loader->find(library, "_debug_mprintf3");
    DebugTraceFn level4 = (DebugTraceFn)loader->find(library, "_debug_mprintf4");
    // The three entries wait in locals until all are found, so the traces never point at a partial
    // set.
    if (level2 == NULL || level3 == NULL || level4 == NULL) {
        debugLogUnbind();
        return -1;
    }
    _debug_mprintf2 = level2;
    _debug_mprintf3 = level3;
    _debug_mprintf4 = level4;
    for (int i = 0; i < kOptionalCount; i++)
        optional[i] = (DebugLogEntryFn)loader->find(library, optionalNames[i]);
    return 0;
}

void debugLogUnbind()
{
    if (library == NULL)
        return;
    // Cleared before the release, since these pointers lead into code that the release may unload.
    resetTraces();
    for (DebugLogEntryFn& entry : optional)
        entry = NULL;
    loader->release(library);
    library = NULL;
}

bool debugLogIsBound()
{
    return library != NULL;
}

int debugLogQueryWndClosed()
{
    return optional[kWndQueryClosed] != NULL ? optional[kWndQueryClosed]() : 1;
}

int debugLogUninstall()
{
    return optional[kUninstall] != NULL ? optional[kUninstall]() : 0;
}

void debugLogSetLoader(const DebugLogLoader* newLoader)
{
    // The loader that loaded the library must also release it, so a change while bound is ignored.
    if (library != NULL)
        return;
    loader = newLoader != NULL ? newLoader : &systemLoader;
}
