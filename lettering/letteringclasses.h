// Registers the serialisable lettering classes (strokes, characters, rows and paragraphs, and the
// lettering stitch objects) with the class library, so that archives can create them by name even
// when nothing else in a program refers to them; and hands the lettering records to the element
// data block and the lettering side to the design conversion (stitches/zuvotodud.h).
#pragma once

void letteringRegisterClasses();
