// The test document of the shell's test programs (shell_fixture.h), made by its runtime class.
#include "Zuvo/tests/shell_fixture.h"

IMPLEMENT_DYNCREATE(CShellTestDoc, CZuvoDoc)
