// UI scripts: arbitrary bytes parsed as a script, with global macros to look names up in; a script
// that parses has its menus instantiated, measured and released before it is freed.
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"

#include <cstring>

namespace
{

int touchItem(void* script, CpMenu*, CpItem* item, void*)
{
    int x, y, w, h;
    cpItemGetRect(static_cast<Script*>(script), item, &x, &y, &w, &h);
    return 0;
}

int touchMenu(Script* script, CpMenu* menu, void*)
{
    cpMenuForEachItem(script, menu, touchItem, nullptr);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool defined = false;
    if (!defined) {
        const char* globals = "#define ID 1\n#define TIP \"tip\"\n#define M 7\n";
        scriptLoadDefinesText(globals, std::strlen(globals), "Language");
        defined = true;
    }
    Script* script = nullptr;
    if (scriptParse(reinterpret_cast<const char*>(data), size, "fuzz.iro", &script) == 0 && script) {
        CpMenu* first = reinterpret_cast<CpMenu*>(script->menus);
        if (first && first->name) {
            CpMenu* copy = cpMenuInstantiate(script, first->name, "copy");
            scriptForEachMenu(script, touchMenu, nullptr);
            cpMenuRelease(script, copy);
        }
        scriptFree(script);
    }
    return 0;
}
