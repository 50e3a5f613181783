// The program Zuvo.exe: its application object and entry point.
#include "Zuvo/datafolders.h"
#include "Zuvo/designoptions.h"
#include "Zuvo/zuvoapp.h"
#include "elements/elementclasses.h"
#include "platform/win32/pathfile_win32.h"

CZuvoApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    pathfileWin32Install();
    // The application object's construction loads the options and folders once; should the
    // platform not have been ready for it then, they are loaded here (a second call does nothing).
    optLoad();
    pathInitFolders();
    elementsRegisterClasses();
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
