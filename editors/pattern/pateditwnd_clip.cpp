// The canvas's clipboard: elements in the design windows' element format, needles in the
// editor's own format (their offsets from the smallest x and row). Pasting hands what was read to
// the paste command, which places it where the user clicks.
#include "editors/pattern/pateditwnd.h"

#include <cstring>
#include <vector>

#include "Zuvo/services/helpers.h"
#include "editors/pattern/pateditcmdneedle.h"
#include "elements/element.h"
#include "files/win32/clipboard.h"

namespace
{
enum { kCopiedNothing = 0, kCopiedElements = 1, kCopiedNeedles = 2 };

void registerFormats()
{
    g_patNeedleFormat = RegisterClipboardFormatA("PatEdit Needle Format");
    g_patElementFormat = RegisterClipboardFormatA("DudGraphicData Clipboard Format");
}

int failWithBeep()
{
    ::CloseClipboard();
    appMessageBeep((UINT)-1);
    return -1;
}
} // namespace

UINT patPasteFormatAvailable()
{
    registerFormats();
    if (g_patNeedleFormat != 0 && ::IsClipboardFormatAvailable(g_patNeedleFormat))
        return g_patNeedleFormat;
    if (g_patElementFormat != 0 && ::IsClipboardFormatAvailable(g_patElementFormat))
        return g_patElementFormat;
    return 0;
}

// What Copy put on the clipboard: -1 failed, else kCopied*.
static int copySelection(CPatEditDesignWnd* canvas, PatEditPattern* p)
{
    if (p == NULL || p->m_nLocked)
        return kCopiedNothing;
    // Opened for the canvas: after EmptyClipboard the opening window owns the clipboard, and a
    // clipboard without an owner refuses the data.
    if (p->GetRowCount() < 1 || !::OpenClipboard(canvas->GetSafeHwnd()))
        return -1;
    if (p->m_pSelection != NULL && !p->m_pSelection->IsEmpty()) {
        registerFormats();
        if (g_patElementFormat == 0)
            return failWithBeep();
        CDudList* copies = new CDudList;
        for (POSITION pos = p->m_pSelection->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)p->m_pSelection->GetNext(pos);
            CElement* c = e != NULL ? e->Clone(NULL) : NULL;
            if (c == NULL)
                continue;
            c->SetSelected(FALSE);
            copies->AddTail(c);
        }
        // The element writer opens the clipboard itself.
        ::CloseClipboard();
        if (clipCopyElements(canvas->GetSafeHwnd(), copies, NULL) != 0) {
            appMessageBeep((UINT)-1);
            return -1;
        }
        return kCopiedElements;
    }
    if (p->m_pSelPositions == NULL || p->m_nSelCount <= 0) {
        ::CloseClipboard();
        return kCopiedNothing;
    }
    registerFormats();
    if (g_patNeedleFormat == 0)
        return failWithBeep();
    std::vector<double> xs((size_t)p->m_nSelCount), ys((size_t)p->m_nSelCount);
    for (int k = 0; k < p->m_nSelCount; k++) {
        xs[(size_t)k] = p->m_pSelPositions[k].x;
        ys[(size_t)k] = p->m_pSelPositions[k].y;
    }
    std::vector<uint8_t> block =
        patNeedleBlockWrite(xs.data(), ys.data(), p->m_nSelCount, p->m_pLines->rowPitch);
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size());
    if (global == NULL)
        return failWithBeep();
    void* at = GlobalLock(global);
    if (at == NULL) {
        GlobalFree(global);
        return failWithBeep();
    }
    std::memcpy(at, block.data(), block.size());
    GlobalUnlock(global);
    if (!::EmptyClipboard() || ::SetClipboardData(g_patNeedleFormat, global) == NULL) {
        GlobalFree(global);
        return failWithBeep();
    }
    ::CloseClipboard();
    return kCopiedNeedles;
}

int CPatEditDesignWnd::Copy()
{
    NotifyActiveCommand();
    return copySelection(this, m_pPattern) < 0 ? -1 : 0;
}

int CPatEditDesignWnd::Cut()
{
    NotifyActiveCommand();
    // A locked pattern is not edited; what was not copied is not deleted.
    if (m_pPattern == NULL || m_pPattern->m_nLocked)
        return 0;
    const int copied = copySelection(this, m_pPattern);
    if (copied < 0)
        return -1;
    if (copied == kCopiedNothing)
        return 0;
    m_pPattern->PushUndo();
    if (copied == kCopiedElements)
        m_pPattern->DeleteSelectedElements();
    else
        m_pPattern->DeleteSelectedNeedles();
    m_pPattern->CollectSelectedNeedles();
    DrawBackground();
    DrawWork();
    SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)m_pPattern);
    return 0;
}

int CPatEditDesignWnd::Paste()
{
    if (m_pPattern == NULL || m_pPattern->m_nLocked)
        return 0;
    const UINT format = patPasteFormatAvailable();
    if (format == 0 || !::OpenClipboard(GetSafeHwnd()))
        return -1;
    if (format == g_patElementFormat) {
        ::CloseClipboard();
        CDudList *elements = NULL, *stitches = NULL;
        clipPasteElements(&elements, &stitches);
        if (stitches != NULL) {
            stitches->DeleteAll();
            delete stitches;
        }
        if (elements != NULL) {
            CancelCommands();
            CPatEditCmd4Paste* paste = new CPatEditCmd4Paste(kPatCmdPaste, this, m_pPattern);
            m_pNeedleCmd = paste;
            paste->SetElements(1, elements);
            DrawWork();
        }
        return 0;
    }
    if (format != g_patNeedleFormat)
        return failWithBeep();
    HANDLE data = ::GetClipboardData(g_patNeedleFormat);
    if (data == NULL)
        return failWithBeep();
    const void* bytes = GlobalLock(data);
    const size_t size = bytes != NULL ? GlobalSize(data) : 0;
    std::vector<double> dx;
    std::vector<int> drow;
    const int n = bytes != NULL ? patNeedleBlockRead(bytes, size, &dx, &drow) : -1;
    if (bytes != NULL)
        GlobalUnlock(data);
    // A block that is not sound (short, a count it cannot hold, offsets out of range) is refused.
    if (n < 1)
        return failWithBeep();
    ::CloseClipboard();
    double* offsets = new double[(size_t)n];
    int* rows = new int[(size_t)n];
    for (int k = 0; k < n; k++) {
        offsets[k] = dx[(size_t)k];
        rows[k] = drow[(size_t)k];
    }
    CancelCommands();
    CPatEditCmd4Paste* paste = new CPatEditCmd4Paste(kPatCmdPaste, this, m_pPattern);
    m_pNeedleCmd = paste;
    paste->SetNeedles(0, n, offsets, rows);
    DrawWork();
    return 0;
}
