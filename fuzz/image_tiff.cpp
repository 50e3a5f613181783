// Fuzz harness of the TIFF decoder: any bytes as a TIFF file (through an in-memory file, as the
// decoder reads a descriptor).
#include "imaging/tiffload.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <tiffio.h>
#include <unistd.h>

namespace
{

void silent(const char*, const char*, va_list) {}

// Width and length of the file's first directory, 0 when libtiff cannot read it.
int64_t pixelsOf(int fd)
{
    TIFFSetErrorHandler(silent);
    TIFFSetWarningHandler(silent);
    int copy = dup(fd);
    lseek(copy, 0, SEEK_SET);
    TIFF* tif = TIFFFdOpen(copy, "fuzz", "r");
    if (!tif) {
        close(copy);
        return 0;
    }
    uint32_t width = 0, length = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
    TIFFClose(tif);
    return int64_t(width) * length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("tiff", 0);
    if (fd < 0)
        return 0;
    FILE* f = nullptr;
    if (write(fd, data, size) == ssize_t(size) && (f = fdopen(fd, "rb"))) {
        // Sides come from the file: decode only pictures of a size worth holding in memory.
        if (pixelsOf(fileno(f)) <= (1 << 22)) {
            size_t dibSize = 0;
            free(tiffReadDib(f, &dibSize));
        }
        fclose(f);
    } else {
        close(fd);
    }
    return 0;
}
