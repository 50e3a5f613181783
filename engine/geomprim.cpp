#include "engine/geomprim.h"
