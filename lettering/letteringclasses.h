// Registers the serialisable lettering classes (strokes, characters, rows and paragraphs, and the
// lettering stitch objects) with the class library, so that archives can create them by name even
// when nothing else in a program refers to them.
#pragma once

void letteringRegisterClasses();
