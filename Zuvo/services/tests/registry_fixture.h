// Registry and files for the shell's Wine tests: the program's keys under
// HKEY_LOCAL_MACHINE\Software\Zaravaz cleared before and after each test, a scratch folder named
// the Windows way ("Z:\tmp\...\") with the path layer's Wine mapper installed, and the fake
// debug-log library bound to catch traces.
#pragma once

#include "Zuvo/services/tests/fakedebuglog.h"
#include "platform/tests/scratch_fixture.h"
#include "platform/win32/pathfile_win32.h"

#include "platform/mfc/afxwin.h"

#include <commctrl.h>

#include <string>

class ShellRegistryTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        pathfileWin32Install();
        ScratchFolderTest::SetUp();
        clearKeys();
        fakelog::install();
    }
    void TearDown() override
    {
        fakelog::uninstallFake();
        clearKeys();
        ScratchFolderTest::TearDown();
    }

    static void clearKeys() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Zaravaz"); }

    // The scratch folder, or a name in it, as a Windows path.
    std::string win(const std::string& name = "") const
    {
        std::string p = "Z:" + dir + "\\" + name;
        for (char& c : p)
            if (c == '/')
                c = '\\';
        return p;
    }

    // Writes a string value (its bytes as given, without a terminating zero) under a key.
    static void setString(const char* key, const char* name, const std::string& text)
    {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(k, name, 0, REG_SZ, (const BYTE*)text.data(), (DWORD)text.size()),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }

    // A value's bytes; false when it cannot be read.
    static bool getValue(const char* key, const char* name, std::string* data, DWORD* type = NULL)
    {
        HKEY k;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return false;
        char buffer[1024];
        DWORD size = sizeof buffer, t = 0;
        LONG r = RegQueryValueExA(k, name, NULL, &t, (BYTE*)buffer, &size);
        RegCloseKey(k);
        if (r != ERROR_SUCCESS)
            return false;
        if (data != NULL)
            data->assign(buffer, size);
        if (type != NULL)
            *type = t;
        return true;
    }
};

// Makes the program's resource library (built beside the test program) the resource module and
// registers the common controls, once.
inline void loadShellResources()
{
    static HINSTANCE library = NULL;
    if (library != NULL)
        return;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    library = LoadLibraryA("ZuvoRes.dll");
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
}
