// The journeys' test printer: installs Wine's PostScript driver with our page description (A4,
// 300 dpi) and a printer whose port is a file, and makes it the default, in the journey's prefix.
//
//   zprinter PPD OUTPUT    PPD and OUTPUT are Linux paths; the jobs land in OUTPUT as PostScript
//   zprinter --remove      takes the test printer away again (the prefix then has no printer)
#include "outputtool/tests/testprinter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--remove") == 0) {
        testprinter::remove(); // false when it was not there: nothing to do then
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: zprinter PPD OUTPUT | zprinter --remove\n");
        return 2;
    }
    if (!testprinter::install(argv[1], argv[2])) {
        fprintf(stderr, "the test printer could not be installed\n");
        return 1;
    }
    return 0;
}
