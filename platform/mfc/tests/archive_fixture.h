// Archives in memory for tests: bytes a storing archive writes, and the exception cause a loading
// archive ends with.
#pragma once

#include <vector>

#include "platform/mfc/afx.h"

typedef std::vector<BYTE> Bytes;

// The bytes fill(ar) stores.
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

// Runs a reader on the bytes; answers the archive exception's cause, 1000 for another exception,
// or -1 when none was thrown.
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
