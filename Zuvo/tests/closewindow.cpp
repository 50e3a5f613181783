// Finds a top-level window whose title begins with the given text (waiting up to the given
// seconds), prints its title and sends it WM_CLOSE. Exit code 0 when a window was closed, 1 when
// none appeared. The smoke test of the program uses it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct Search {
    const char* prefix;
    HWND found;
};

BOOL CALLBACK match(HWND window, LPARAM data)
{
    Search* search = (Search*)data;
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    if (IsWindowVisible(window) && strncmp(title, search->prefix, strlen(search->prefix)) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    Search search = {argv[1], NULL};
    int tenths = atoi(argv[2]) * 10;
    for (int i = 0; i < tenths && search.found == NULL; i++) {
        EnumWindows(match, (LPARAM)&search);
        if (search.found == NULL)
            Sleep(100);
    }
    if (search.found == NULL) {
        printf("no window titled \"%s...\"\n", argv[1]);
        return 1;
    }
    char title[256] = "";
    GetWindowTextA(search.found, title, sizeof title);
    printf("closing \"%s\"\n", title);
    PostMessageA(search.found, WM_CLOSE, 0, 0);
    return 0;
}
