// Block transfers between buffers and streams with progress.
#include "imaging/fileblocks.h"

namespace
{

FileBlockProgress gProgress = nullptr;
constexpr int64_t kBlock = 4096;

// One transfer through step, which moves n bytes at an offset and returns the bytes it moved.
template <typename Step> int64_t transferBlocks(int32_t itemSize, int32_t itemCount, Step step)
{
    if (itemSize <= 0 || itemCount <= 0)
        return 0;
    // Widened before multiplying, since the product of two int32_t values can exceed 32 bits.
    int64_t total = int64_t(itemSize) * itemCount;
    int64_t done = 0;
    bool failed = false;
    // Runs only while a whole block is left, so the remainder below is 0 to 4095 bytes. With 3000
    // items of 3 bytes, 9000 bytes go as 4096, 4096 and 808, and the callback gets 45, 91 and 100.
    while (total - done > kBlock - 1) {
        size_t moved = step(done, kBlock);
        done += int64_t(moved);
        // A short block ends the transfer: its bytes are counted, but the remainder call and the
        // final 100 are both skipped.
        if (moved != size_t(kBlock)) {
            failed = true;
            break;
        }
        if (gProgress)
            gProgress(int32_t(done * 100 / total));
    }
    if (!failed && total > done)
        done += int64_t(step(done, total - done));
    if (done == total && gProgress)
        gProgress(100);
    // Rounds down, so an item moved only in part is not counted: 10 bytes of 4-byte items give 2.
    return done / itemSize;
}

} // namespace

FileBlockProgress fileSetBlockProgress(FileBlockProgress callback)
{
    FileBlockProgress previous = gProgress;
    gProgress = callback;
    return previous;
}

int64_t fileWriteBlocks(const void* buffer, int32_t itemSize, int32_t itemCount, FILE* stream)
{
    if (!buffer || !stream)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    return transferBlocks(itemSize, itemCount,
                          [&](int64_t at, int64_t n) { return fwrite(bytes + at, 1, size_t(n), stream); });
}

int64_t fileReadBlocks(void* buffer, int32_t itemSize, int32_t itemCount, FILE* stream)
{
    if (!buffer || !stream)
        return 0;
    char* bytes = static_cast<char*>(buffer);
    return transferBlocks(itemSize, itemCount,
                          [&](int64_t at, int64_t n) { return fread(bytes + at, 1, size_t(n), stream); });
}
