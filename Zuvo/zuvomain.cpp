// The program Zuvo.exe: its application object and entry point. The application object's
// construction (before WinMain) already reads the registry: a winelib program's static objects are
// made once Wine's loader runs, with the registry at hand.
#include "Zuvo/docview/clippaste.h"
#include "Zuvo/zuvoapp.h"
#include "editors/library/designbrowserdlg.h"
#include "editors/pattern/pattool.h"
#include "elements/elementclasses.h"
#include "files/win32/dinfopicture.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "lettering/letteringclasses.h"
#include "machinetool/mdiskhost.h"
#include "ornaments/fillpattern.h"
#include "ornaments/patelements.h"
#include "output/dibload.h"
#include "outputtool/bkimport.h"
#include "platform/win32/pathfile_win32.h"
#include "stitches/stitchclasses.h"

CZuvoApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    pathfileWin32Install();
    mdiskWin32Install();
    elementsRegisterClasses();
    // Stitch objects and letterings travel by their records (design files, the clipboard): their
    // classes and record writers are known before the first copy, not only after a file.
    stitchesRegisterClasses();
    letteringRegisterClasses();
    // Pattern files carry the pattern editor's outlines by class name.
    patRegisterElementClasses();
    dinfoPictureInstall();
    // The open dialog's Browse runs the design-file browser.
    openDlgSetBrowserHook(browserRunFromOpenDialog);
    // The pattern library's pictures of fill patterns: folder icons and bitmaps.
    fillPatternSetImageRelease(patReleaseImage);
    // Clipboard pictures become 8-bit pictures of at most 200 colours with their own resolution.
    pasteSetConverter([](HGLOBAL packed, int* resolutionX, int* resolutionY) {
        HBITMAP bitmap = bkimageFromPackedDib(packed);
        bkimageGetResolution(resolutionX, resolutionY);
        return bitmap;
    });
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
