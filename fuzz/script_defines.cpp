// Macro sources: arbitrary bytes read as "#define" lines into a script's own table; every macro
// made is looked up again by its name.
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptrec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Script* script = scriptNew("fuzz.h");
    if (!script)
        return 0;
    scriptScanDefines(script, reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < script->macroCount; i++) {
        const ScriptMacro& m = script->macros[i];
        int index = -1;
        int found = m.kind == kMacroNumber
                        ? scriptNumberMacro(nullptr, &index, script->macros, script->macroCount, m.name)
                        : scriptStringMacro(nullptr, &index, script->macros, script->macroCount, m.name);
        if (found != 0 || index > i)
            std::abort();
    }
    scriptFree(script);
    return 0;
}
