// The Pattern Editor's side panes in a test dialog that records what they send: the overview,
// the design frame and the pattern list with its commands.
#include <gtest/gtest.h>

#include <windows.h>
