// The current parameter set.
#include "interfacetool/paramset.h"

#include "Zuvo/services/datafolders.h"
#include "engine/records/fileutil.h"
#include "files/designdata.h"
#include "platform/pathfile.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"
#include "stitches/stitchhost.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The extern declaration in the header gives this constant external linkage; a const array would
// otherwise be visible in this file only.
const char kOnFileSetName[] = "On File";

namespace
{
char setPath[260];
char setName[256];

// The parts of a path: everything up to its last '\', '/' or ':' (drive and folder), the file
// title and the extension with its dot.
struct PathParts {
    std::string folder, title, extension;
};

// The dot is searched for only after the last separator, so a dot in a folder name is not taken
// for an extension. "C:\Set.1\My.old.set" gives "C:\Set.1\", "My.old" and ".set"; without a dot
// the extension is empty.
PathParts splitPath(const char* path)
{
    PathParts parts;
    const char* file = path;
    for (const char* p = path; *p != 0; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            file = p + 1;
    parts.folder.assign(path, file);
    const char* dot = strrchr(file, '.');
    if (dot == NULL)
        dot = file + strlen(file);
    parts.title.assign(file, dot);
    parts.extension = dot;
    return parts;
}

// The copy is constructed on the first call, so it does not depend on the order in which static
// objects of different files are initialised.
CDefStiPara& defaultsCopy()
{
    static CDefStiPara copy;
    return copy;
}
} // namespace

const char* defStiGetSetName()
{
    return setName;
}

const char* defStiGetSetPath()
{
    return setPath;
}

bool defStiSetSetName(const char* name)
{
    if (name == NULL || strlen(name) >= sizeof setName)
        return false;
    PathParts old = splitPath(setPath);
    // With "C:\Setting\Default.set" current, the name "Wool" gives "C:\Setting\Wool.set". Both
    // lengths are checked before either buffer is written, so name and path change together or not
    // at all.
    std::string path = old.folder + name + old.extension;
    if (path.size() >= sizeof setPath)
        return false;
    strcpy(setName, name);
    strcpy(setPath, path.c_str());
    return true;
}

bool defStiSetSetPath(const char* path)
{
    if (path == NULL)
        path = "";
    if (strlen(path) >= sizeof setPath)
        return false;
    strcpy(setPath, path);
    // A title is never longer than its path.
    strcpy(setName, splitPath(path).title.c_str());
    return true;
}

void defStiSyncCopy(const CDefStiPara* set)
{
    CStitchFrame* frame = stitchGetFrame();
    // An existing frame takes precedence, even when the caller passes a set of its own.
    const CDefStiPara* source = frame != NULL ? frame->GetDefaults() : set;
    defStiSetCopy(source);
}

void defStiSetCopy(const CDefStiPara* set)
{
    // A pointer obtained from defStiGetCopy would make this an assignment to itself, so it is
    // skipped.
    if (set != NULL && set != &defaultsCopy())
        defaultsCopy() = *set;
}

CDefStiPara* defStiGetCopy()
{
    return &defaultsCopy();
}

CDefStiPara* defStiStoredSet(DesignData* design)
{
    if (design == NULL)
        return NULL;
    uint32_t size = 0;
    void* copy = NULL;
    if (dsgGetParamBlob(design, &size, &copy) != 1 || copy == NULL)
        return NULL;
    CDefStiPara* set = defStiUnpack(copy, (long)size);
    // The block is released whether or not unpacking succeeded, and the set returned is used after
    // these bytes are gone.
    free(copy);
    if (set != NULL)
        set->Validate();
    return set;
}

namespace
{
// Carried through pathfileList as its context pointer, so that listSetFile can reach the combo and
// count files.
struct SetListing {
    HWND combo;
    std::string folder;
    int found; // "*.set" files seen
};

int listSetFile(const PathfileEntry* entry, void* context)
{
    SetListing* listing = (SetListing*)context;
    if (entry->isFolder)
        return 0;
    // Counted before the file is tried, so a file that does not load still counts as found
    // although it gets no entry.
    listing->found++;
    char path[kFilePathMax];
    if (listing->folder.size() >= sizeof path)
        return 0;
    strcpy(path, listing->folder.c_str());
    if (pathAppend(path, sizeof path, entry->name) == NULL)
        return 0;
    CDefStiPara* set = defStiLoadFile(path);
    if (set == NULL)
        return 0;
    // The set was loaded only to prove that the file is readable; the list needs nothing but its
    // title.
    delete set;
    ::SendMessageA(listing->combo, CB_ADDSTRING, 0, (LPARAM)splitPath(entry->name).title.c_str());
    return 0;
}
} // namespace

void defStiFillSetCombo(HWND combo, bool withOnFile)
{
    if (!::IsWindow(combo))
        return;
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (withOnFile)
        ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kOnFileSetName);

    // The entry names the current settings file, or the folder itself before any file was used.
    char entry[kDataPathSize] = "";
    pathGetSettingFolder(entry);
    PathParts parts = splitPath(entry);
    // "C:\Setting\Default.set" yields "C:\Setting\", while "C:\Setting" has no extension and is
    // taken whole. A lone dot at the end, or a name that is only an extension, also counts as a
    // folder.
    SetListing listing = {combo, parts.extension.size() > 1 && !parts.title.empty() ? parts.folder : entry,
                          0};

    char path[kFilePathMax];
    std::string onFile = std::string(kOnFileSetName) + ".set";
    if (listing.folder.size() < sizeof path) {
        strcpy(path, listing.folder.c_str());
        if (pathAppend(path, sizeof path, onFile.c_str()) != NULL && pathfileExists(path) &&
            !pathfileIsFolder(path))
            pathfileRemove(path);
        // The path is rebuilt from the folder because pathAppend has already added the reserved
        // file name to it.
        strcpy(path, listing.folder.c_str());
        if (pathAppend(path, sizeof path, "*.set") != NULL)
            pathfileList(path, listSetFile, &listing);
    }
    // With no set file the current name and path are kept and nothing is selected, not even "On
    // File".
    if (listing.found == 0)
        return;
    int index = (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)setName);
    if (index == CB_ERR) {
        // Name and path are emptied together, so the current set does not go on naming a file that
        // the list does not offer.
        setName[0] = 0;
        setPath[0] = 0;
        index = 0;
    }
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
}
