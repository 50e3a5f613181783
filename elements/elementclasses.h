// Registers the serialisable classes of the design object model with the class
// library, so that archives can create them by name even when nothing else in a
// program refers to them (the linker would otherwise drop them from the library).
#pragma once

void elementsRegisterClasses();
