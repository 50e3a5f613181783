#include "interfacetool/stnumedit.h"
