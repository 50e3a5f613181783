// Turns a compiled resource file (.res) into the image of a resource-only PE32+ DLL: one ".rsrc"
// section holding the resource directory tree (types, names, languages) and every resource's bytes
// as the file holds them. Build tool of the Wine build; portable C++17.
#ifndef ZUVO_PLATFORM_TOOLS_RESDLL_CORE_H
#define ZUVO_PLATFORM_TOOLS_RESDLL_CORE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest .res file the tool reads.
const size_t resdllMaxInput = 256u << 20;

// Where the image is based and where its one section starts.
const uint64_t resdllImageBase = 0x10000000;
const uint32_t resdllSectionRva = 0x1000;
const uint32_t resdllFileAlignment = 0x200;
const uint32_t resdllSectionAlignment = 0x1000;

// Builds the DLL image from the bytes of a .res file into *dll. Returns false, with a message in
// *error, when the file is malformed (a header or data running past its end, a bad name, a
// resource given twice) or too large.
bool resdllBuild(const uint8_t* res, size_t size, std::vector<uint8_t>* dll, std::string* error);

#endif
