// Registers the serialisable stitch object classes with the class library, so that archives can
// create them by name even when nothing else in a program refers to them, and the stitch-object
// records as the element data block's stitch side (stitches/stitchrec.h).
#pragma once

void stitchesRegisterClasses();
