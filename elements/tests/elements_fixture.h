// Helpers of the element tests: archives in memory and hand-made byte fixtures.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/afx.h"

typedef std::vector<BYTE> Bytes;

template <typename F> Bytes storeBytes(F fill)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fill(ar);
    }
    Bytes out(file.GetLength());
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), (UINT)out.size());
    return out;
}

// Runs the reader; answers the archive exception's cause, or -1 when nothing was thrown.
template <typename F> int loadCause(const Bytes& bytes, F read)
{
    Bytes copy(bytes);
    CMemFile file(copy.empty() ? NULL : copy.data(), (UINT)copy.size());
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CException* e) {
        e->Delete();
        return 1000;
    }
    return -1;
}

struct ByteWriter {
    Bytes b;
    ByteWriter& byte(int v)
    {
        b.push_back((BYTE)v);
        return *this;
    }
    ByteWriter& word(unsigned v) { return byte(v & 0xFF).byte(v >> 8); }
    ByteWriter& dword(unsigned v) { return word(v & 0xFFFF).word(v >> 16); }
    ByteWriter& dbl(double d)
    {
        BYTE raw[8];
        std::memcpy(raw, &d, 8);
        b.insert(b.end(), raw, raw + 8);
        return *this;
    }
    ByteWriter& newClass(const char* name, unsigned schema = 1)
    {
        word(0xFFFF).word(schema).word((unsigned)std::strlen(name));
        b.insert(b.end(), name, name + std::strlen(name));
        return *this;
    }
    // The element fields in stored order: pen style, box, flags, kind, layer, attached list, colour.
    ByteWriter& elementFields(unsigned flags = 4, unsigned kind = 0, unsigned color = 0, unsigned layer = 1)
    {
        return dword(0).word(0).word(flags).word(kind).dword(layer).word(0).dword(color);
    }
};
