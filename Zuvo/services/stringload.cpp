/*
 * Reads strings of the module that AfxGetResourceHandle names into zeroed buffers and puts the
 * fallback, cut to fit, where the text is empty.
 */
#include "Zuvo/services/stringload.h"

#include "platform/mfc/winapp.h"

#include <cstring>

namespace
{
void copyCut(char* buffer, int size, const char* text)
{
    int n = (int)std::strlen(text);
    if (n > size - 1)
        n = size - 1;
    // A 400-character text for a 300-byte buffer copies 299, and the terminator takes the last
    // byte.
    std::memcpy(buffer, text, (size_t)n);
    buffer[n] = 0;
}
} // namespace

int LoadStringBuf(UINT id, char* buffer, int size)
{
    if (buffer == NULL || size < 1)
        return 0;
    std::memset(buffer, 0, (size_t)size);
    return LoadStringA(AfxGetResourceHandle(), id, buffer, size);
}

int LoadStringDefault(UINT id, char* buffer, int size, const char* fallback)
{
    // Zero also means a rejected buffer, so buffer and size are tested before buffer[0].
    if (LoadStringBuf(id, buffer, size) == 0 && buffer != NULL && size >= 1 && buffer[0] == 0 &&
        fallback != NULL)
        copyCut(buffer, size, fallback);
    return buffer != NULL && size >= 1 ? (int)std::strlen(buffer) : 0;
}

const char* LoadStringStatic(UINT id, const char* fallback)
{
    static char text[300];
    LoadStringBuf(id, text, sizeof text);
    if (text[0] == 0 && fallback != NULL)
        copyCut(text, sizeof text, fallback);
    return text;
}
