// The pattern editor's needle clipboard block: arbitrary bytes read as the block, and what the
// reader accepts written back and read again.
#include "editors/pattern/patcanvasmath.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<double> dx;
    std::vector<int> drow;
    int n = patNeedleBlockRead(data, size, &dx, &drow);
    if (n < 1)
        return 0;
    if ((size_t)n != dx.size() || (size_t)n != drow.size())
        std::abort();
    std::vector<double> ys(dx.size());
    for (size_t k = 0; k < ys.size(); k++)
        ys[k] = drow[k] * 2.5;
    std::vector<uint8_t> again = patNeedleBlockWrite(dx.data(), ys.data(), n, 2.5);
    // Offsets far apart may leave the range when rewritten from their smallest; the read must
    // still answer.
    patNeedleBlockRead(again.data(), again.size(), nullptr, nullptr);
    return 0;
}
