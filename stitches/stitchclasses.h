// Registers the serialisable stitch object classes with the class library, so that archives can
// create them by name even when nothing else in a program refers to them.
#pragma once

void stitchesRegisterClasses();
