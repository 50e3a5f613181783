// Tables shared by the class layer: the stitch families and types behind the
// stitch tool bars' group and sub-command ids, the image palette with its 16
// fixed colours, and the default thread colours of a new design.
#pragma once

#include <cstdint>

// 0 for an id or code that no table holds.
int stiTypeGroupToFamily(int groupId);
int stiTypeFamilyToGroup(int family);
int stiTypeToSubCmdId(int family, int type);
int stiTypeFromCmdIds(int groupId, int subId);

// Colour values hold red in the low byte, then green, then blue.
// The 256-entry image palette; the first call writes the fixed colours into entries 240-255.
uint32_t* palGetImagePalette();
int palFixedColorCount();
int palFreeColorCount();
// The 32 default thread colours; writes 32 through count when it is not null.
const uint32_t* palDefaultThreadColors(int* count);
