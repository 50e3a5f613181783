// resdll input.res output.dll: links a compiled resource file into a resource-only PE32+ DLL,
// copying every resource's bytes as they are.
#include "platform/pathfile.h"
#include "platform/tools/resdll_core.h"

#include <cstdio>
#include <cstdlib>

// Returns the exit status for a failed run, 1, so main can report and leave in one statement;
// wrong usage gives 2.
static int fail(const char* input, const std::string& message)
{
    fprintf(stderr, "resdll: %s: %s\n", input, message.c_str());
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: resdll input.res output.dll\n");
        return 2;
    }
    FILE* in = pathfileOpen(argv[1], "rb");
    if (in == NULL)
        return fail(argv[1], "cannot open");
    std::vector<uint8_t> res;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) {
        // Tested before the insert, so res never grows past the limit.
        if (res.size() + n > resdllMaxInput) {
            fclose(in);
            return fail(argv[1], "resource file larger than " + std::to_string(resdllMaxInput) + " bytes");
        }
        res.insert(res.end(), buffer, buffer + n);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart and needs the
    // stream still open.
    bool readError = ferror(in) != 0;
    fclose(in);
    if (readError)
        return fail(argv[1], "read error");
    std::vector<uint8_t> dll;
    std::string error;
    // The image is complete in memory before the output is opened, so a bad input leaves an
    // existing DLL untouched.
    if (!resdllBuild(res.data(), res.size(), &dll, &error))
        return fail(argv[1], error);
    FILE* out = pathfileOpen(argv[2], "wb");
    if (out == NULL)
        return fail(argv[2], "cannot create");
    bool ok = fwrite(dll.data(), 1, dll.size(), out) == dll.size();
    // The close stands first so that it runs even after a short write.
    ok = pathfileClose(out) == 0 && ok;
    if (!ok) {
        pathfileRemove(argv[2]);
        return fail(argv[2], "write error");
    }
    return 0;
}
