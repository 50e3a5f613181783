// Linked into the journey tools of the Windows build: their output goes to the scripts' pipes
// line by line as it does from the winelib tools, without the C runtime's text-mode "\r\n".
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace
{

struct BinaryOutput {
    BinaryOutput()
    {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
};

const BinaryOutput gBinaryOutput;

} // namespace
