/*
 * Saves the open design to an unused name in the temporary folder and passes that file to the
 * system's mail interface. mailSendDesign drives the sequence: mailTemporaryPath picks the name,
 * the document writes the file, and the library is loaded, called and released. The library is
 * reached through the module-wide loader, which mailSetLoader can replace between requests.
 */
#include "outputtool/mailsend.h"

#include "Zuvo/services/designdoc.h"
#include "Zuvo/services/helpers.h"
#include "machine/mformat.h"
#include "platform/debuglog.h"
#include "platform/mfc/filefind.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
void* systemLoad(const char* name)
{
    return (void*)::LoadLibraryA(name);
}

void* systemFind(void* library, const char* entry)
{
    return (void*)::GetProcAddress((HMODULE)library, entry);
}

void systemRelease(void* library)
{
    ::FreeLibrary((HMODULE)library);
}

const MailLoader systemLoader = {systemLoad, systemFind, systemRelease};
const MailLoader* loader = &systemLoader;

bool fileExists(const char* path)
{
    CFileFind find;
    return find.FindFile(path) != FALSE;
}
} // namespace

void mailSetLoader(const MailLoader* newLoader)
{
    loader = newLoader != NULL ? newLoader : &systemLoader;
}

// A name of "C:\work\rose" is cut to "rose"; if that file exists, "rose0", "rose1" and so on are
// tried. A name ending in a separator leaves nothing and fails. On failure after the argument
// check the path is empty.
int mailTemporaryPath(const char* name, char* path, size_t size)
{
    if (name == NULL || path == NULL || size == 0)
        return 0;
    path[0] = 0;
    // The name comes from the design file: only its last component names the file.
    const char* part = name;
    for (const char* p = name; *p != 0; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            part = p + 1;
    char folder[MAX_PATH + 1] = "";
    DWORD length = ::GetTempPathA(sizeof folder, folder);
    char ext[16] = "";
    if (part[0] == 0 || length == 0 || length >= sizeof folder || fileGetDesignExt(ext) != 0)
        return 0;
    int n = snprintf(path, size, "%s%s%s", folder, part, ext);
    // The length is tested before fileExists, so a cut-off path is never looked up. The counter is
    // wider than int, so it can pass INT_MAX and end the search instead of overflowing.
    for (long long i = 0; n >= 0 && (size_t)n < size && fileExists(path); i++)
        n = i <= INT_MAX ? snprintf(path, size, "%s%s%d%s", folder, part, (int)i, ext) : -1;
    if (n < 0 || (size_t)n >= size) {
        path[0] = 0;
        return 0;
    }
    return 1;
}

int mailSendDesign(CDocument* document)
{
    CDesignDoc* doc = designDocOf(document);
    if (doc == NULL || doc->GetDesignData() == NULL)
        return 0;
    char name[kDsgTextSize] = "";
    doc->GetDesignFileName(name);
    char path[MAX_PATH] = "";
    if (!mailTemporaryPath(name, path, sizeof path))
        return 0;
    // Saving names the design after the file: the design keeps its own name.
    DesignData* design = doc->GetDesignData();
    char stored[kDsgTextSize] = "";
    dsgGetPathName(design, stored, sizeof stored);
    int written = doc->WriteDesignFile(path, 0);
    // The name is put back before the result is checked, so a failed save restores it too.
    dsgSetPathName(design, stored);
    if (written != 0)
        return 0;

    void* library = loader->load("MAPI32.DLL");
    MailSendDocumentsFn send =
        library != NULL ? (MailSendDocumentsFn)loader->find(library, "MAPISendDocuments") : NULL;
    if (send != NULL) {
        char delimiter[] = ";";
        char names[] = "";
        if (send(0, delimiter, path, names, 0) == 0)
            _debug_mprintf3("\nOK");
    }
    // The entry point is invalid after the release, so below it is compared with null but not
    // called.
    if (library != NULL)
        loader->release(library);
    if (send == NULL) {
        ::DeleteFileA(path);
        appMessageBeep(0xFFFFFFFF);
    }
    return 1;
}
