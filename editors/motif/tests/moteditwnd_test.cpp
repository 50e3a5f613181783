// The motif design window, its frame and the overview.
#include <gtest/gtest.h>

#include "editors/motif/moteditwnd.h"
