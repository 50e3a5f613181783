// The stitch-group clipboard of the stitch point editor: copying the selected points as a stitch
// group (stitches/pointedit/stigroup.h) and pasting one after the current point. The format is
// registered once per process, the first time it is needed.
#include "stitchtool/cmdstieditpts.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "stitches/pointedit/stigroup.h"
#include "stitches/stitch.h"
#include "stitchtool/attrwords.h"

#include <cstdlib>
#include <cstring>

namespace
{
const char kStitchGroupFormatName[] = "nStitchGroupClipboardFormat";

// A private copy of the clipboard's stitch group and its size; null (and *size 0) when the clipboard
// cannot be opened, holds none, or holds an empty or unlockable block. The clipboard is closed
// again before the call returns.
uint8_t* copyStitchGroup(UINT format, size_t* size)
{
    *size = 0;
    if (format == 0 || !OpenClipboard(NULL))
        return NULL;
    uint8_t* copy = NULL;
    HANDLE data = GetClipboardData(format);
    SIZE_T length = data != NULL ? GlobalSize(data) : 0;
    const void* locked = length > 0 ? GlobalLock(data) : NULL;
    if (locked != NULL) {
        copy = static_cast<uint8_t*>(std::malloc(length));
        if (copy != NULL) {
            std::memcpy(copy, locked, length);
            *size = length;
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return copy;
}

// Whether the object has both arrays and an attribute word for each of its n knots: the attribute
// array keeps its own length, and a shorter one would be read past its end.
bool hasWordPerKnot(CStitch* object, const CPointD* knots, const DWORD* words, int n)
{
    return knots != NULL && words != NULL && object->GetAttributeCount() >= n;
}
} // namespace

UINT CCmdStiEditPts::s_nStitchGroupFormat = 0;

BOOL CCmdStiEditPts::RegisterStitchGroupFormat()
{
    if (s_nStitchGroupFormat == 0)
        s_nStitchGroupFormat = RegisterClipboardFormatA(kStitchGroupFormatName);
    return s_nStitchGroupFormat == 0;
}

int CCmdStiEditPts::CopySelectedPoints()
{
    if (RegisterStitchGroupFormat() || m_pTarget == NULL)
        return -1;
    int n = 0;
    CPointD* knots = m_pTarget->CPly::GetKnots(&n);
    DWORD* words = m_pTarget->GetAttributes();
    if (!hasWordPerKnot(m_pTarget, knots, words, n))
        return -1;
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, stiGroupSize(n));
    uint8_t* block = global != NULL ? static_cast<uint8_t*>(GlobalLock(global)) : NULL;
    if (block == NULL) {
        if (global != NULL)
            GlobalFree(global);
        return -1;
    }
    int count = stiGroupWrite(knots, pointWords(words), n, block);
    GlobalUnlock(global);
    HGLOBAL shrunk = count > 0 ? GlobalReAlloc(global, stiGroupSize(count), GMEM_MOVEABLE) : NULL;
    if (shrunk == NULL) {
        GlobalFree(global);
        return -1;
    }
    global = shrunk;
    // Opened for the view: after EmptyClipboard the opening window owns the clipboard, and a
    // clipboard without an owner refuses the data.
    if (!OpenClipboard(view != NULL ? view->GetSafeHwnd() : NULL)) {
        GlobalFree(global);
        return -1;
    }
    // Once set, the clipboard owns the block; a refused block is still ours to free.
    int result = 0;
    if (!EmptyClipboard() || SetClipboardData(s_nStitchGroupFormat, global) == NULL) {
        GlobalFree(global);
        result = -1;
    }
    CloseClipboard();
    return result;
}

int CCmdStiEditPts::PastePoints()
{
    if (m_pTarget == NULL)
        return -1;
    int n = 0;
    CPointD* knots = m_pTarget->CPly::GetKnots(&n);
    DWORD* words = m_pTarget->GetAttributes();
    if (n > 0 && !hasWordPerKnot(m_pTarget, knots, words, n))
        return -1;
    size_t size = 0;
    uint8_t* block = copyStitchGroup(s_nStitchGroupFormat, &size);
    if (block == NULL)
        return -1;
    // The current point clamped into the object; it changes only when the paste is made.
    int after = m_nCurrent < 0 ? 0 : (m_nCurrent > n - 1 ? n - 1 : m_nCurrent);
    PointArrays pasted;
    int result = stiGroupInsert(knots, pointWords(words), n, after, block, size, &pasted);
    std::free(block);
    if (result != 0)
        return -1;
    if (n > 0)
        m_nCurrent = after;
    RecordUndo();
    m_pTarget->SetKnots(pasted.count, pasted.knots);
    m_pTarget->SetAttributes(attributeWords(pasted.words), pasted.count);
    AfterEdit();
    if (m_nInsertMode)
        EndTransients();
    view->InvalidateDesignRect(NULL);
    return 0;
}

BOOL CCmdStiEditPts::IsStitchGroupOnClipboard()
{
    // Registered here too, so that a group copied by another instance of the program can be pasted
    // before anything was copied in this one.
    if (RegisterStitchGroupFormat())
        return FALSE;
    return IsClipboardFormatAvailable(s_nStitchGroupFormat);
}
