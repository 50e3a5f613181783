// The design options' tests: the options block stored in the registry, the defaults of a first
// run, and a block changed from them stored and loaded.
#pragma once

#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/tests/registry_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{
const char optionsKey[] = "Software\\Zaravaz\\Dravok8\\DesignOption";
const float nan = std::numeric_limits<float>::quiet_NaN();

DesignOptions defaults()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Zaravaz");
    optReload();
    return *optGetOptions();
}

class DesignOptionsTest : public ShellRegistryTest
{
protected:
    void store(const void* bytes, DWORD size)
    {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, optionsKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &k, NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(k, NULL, 0, REG_BINARY, (const BYTE*)bytes, size), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // Stores a block changed from the defaults and loads it.
    int load(const std::function<void(DesignOptions&)>& change)
    {
        DesignOptions o = defaults();
        change(o);
        store(&o, sizeof o);
        return optReload();
    }
    std::vector<float> tieOffs()
    {
        float list[6];
        int count = -1, inUse = 0;
        EXPECT_EQ(optGetTieOffList(&inUse, list, &count), 0);
        EXPECT_EQ(inUse, 1);
        return std::vector<float>(list, list + count);
    }
};

} // namespace
