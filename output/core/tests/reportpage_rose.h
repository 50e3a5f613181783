// The report page of a small design, "rose": 100 x 50 mm, starting at (10, 10) and ending at
// (60, 40), three stitch objects in colours 3, 5, 3 (thread colours c86432 and 14c882):
//   colour index 2: (10,10) (40,10) (40,30), 3 points, 50 mm;
//   colour index 4: (50,20) (50,44), 2 points, 24 mm;
//   colour index 2: (60,20) (90,20) (90,40) (60,40), 4 points, 80 mm.
// The page tests write it from these figures natively and from the same design under Wine.
#pragma once

#include <cstdint>

// Red sits in the lowest byte, so the hexadecimal digits read in the opposite order to the page's:
// 0x3264c8 here is c86432 in the swatch cell. Swapping the bytes here would break the page
// comparison.
const uint32_t kRoseColor3 = 0x003264c8; // red 200, green 100, blue 50
// The same byte order: 0x82c814 becomes 14c882 on the page. The number 5 in the name is the needle
// number, one more than the colour index 4.
const uint32_t kRoseColor5 = 0x0082c814; // red 20, green 200, blue 130

// Compared as one string, so each space, line break and attribute order counts, including the
// inner table's end tag, which shares its line with the cell's end tag. The columns merge objects
// of one colour: needle 3 has 3 + 4 = 7 stitches and 0.050 + 0.080 = 0.13 m, needle 5 has 2
// stitches and 0.024 m, shown as 0.02. The total of 0.154 m is shown as 0.15. The actual size
// spans x 10 to 90 and y 10 to 44. In both swatches the number's colour has ff where the
// background channel is 100 or less and 00 where it is 130 or more.
const char kRosePage[] =
    "<html>\n\n<head>\n<meta http-equiv=\"Content-Type\"\ncontent=\"text/html; charset=windows-1252\">\n"
    "<meta name=\"GENERATOR\" content=\"Microsoft FrontPage Express 2.0\">\n<title></title>\n</head>\n\n"
    "<body bgcolor=\"#FFFFFF\" style=\"font-size: 10pt\">\n\n"
    "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"740\">\n"
    "    <tr>\n"
    "        <td>\n"
    "        <table border=\"2\" cellspacing=\"1\" width=\"100%\">\n"
    "            <tr>\n"
    "            <td align=\"center\" width=\"50%\"><img src=\"rose_sti.gif\"></td>\n"
    "            <td align=\"center\" width=\"50%\"><img src=\"rose_simu.gif\"></td>\n"
    "            </tr>\n"
    "        </table>\n"
    "        <table border=\"2\" cellspacing=\"1\" width=\"100%\">\n"
    "            <tr>\n"
    "            <td align=\"left\" bgcolor=\"#FFFFFF\">\n"
    "<font size=\"2\">            File Name: rose<br>\n"
    "            X-Size: 100.00 (mm) ;  Y-Size:  50.00 (mm)<br>\n"
    "            Actual X-Size:  80.00 (mm) ;  Actual Y-Size:  34.00 (mm)<br>\n"
    "            No. of Stitches: 9<br>\n"
    "            Start at(mm):  [10,10],  End at(mm):  [60,40]<br>\n"
    "            Total Thread Length:   0.15 (M)<br>\n"
    "            No. of Needle Changes: 2<br>\n"
    "            Needle Sequence: 3,5,3<br>\n"
    "            No. of Colors: 2<br></font>\n"
    "            <table border=\"0\" width=\"100%\">\n"
    "                <tr>\n"
    "                <td align=\"left\" width=\"25%\" bgcolor=\"#FFFFFF\"><font size=\"2\">Needle No.: "
    "</font></td>\n"
    "                <td align=\"center\" width=\"10%\" bgcolor=\"#c86432\"><font color=\"#00ffff\" "
    "size=\"2\">3</font></td>\n"
    "                <td align=\"center\" width=\"10%\" bgcolor=\"#14c882\"><font color=\"#ff0000\" "
    "size=\"2\">5</font></td>\n"
    "                </tr>\n"
    "                <tr>\n"
    "                <td align=\"left\" width=\"25%\" bgcolor=\"#FFFFFF\"><font size=\"2\">Stitches: "
    "</font></td>\n"
    "                <td align=\"center\" width=\"10%\" bgcolor=\"#FFFFFF\"><font size=\"2\">7</font></td>\n"
    "                <td align=\"center\" width=\"10%\" bgcolor=\"#FFFFFF\"><font size=\"2\">2</font></td>\n"
    "                </tr>\n"
    "                <tr>\n"
    "                <td align=\"left\" width=\"25%\" bgcolor=\"#FFFFFF\"><font size=\"2\">Thread "
    "Lengths(M): </font></td>\n"
    "                <td align=\"center\" width=\"10%\" bgcolor=\"#FFFFFF\"><font "
    "size=\"2\">0.13</font></td>\n"
    "                <td align=\"center\" width=\"10%\" bgcolor=\"#FFFFFF\"><font "
    "size=\"2\">0.02</font></td>\n"
    "                </tr>\n"
    "            </table>"
    "            </td>\n"
    "            </tr>\n"
    "        </table>\n"
    "        </td>\n"
    "    </tr>\n"
    "</table>\n";
