// What the tests hear and read of the program: the beeps it gives while a test listens with
// recordBeep, and the strings of its resources that prompts and messages are checked against.
#pragma once

#include "platform/mfc/afxwin.h"

#include <string>
#include <vector>

// The beeps heard since a test last cleared the list, in order; recordBeep is the listener that
// collects them.
inline std::vector<UINT> beeps;
inline void recordBeep(UINT type)
{
    beeps.push_back(type);
}

// The resource string with the given id ("" where there is none).
inline std::string stringOf(UINT id)
{
    char buffer[256] = {};
    LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
    return buffer;
}
