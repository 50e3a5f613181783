// Keyed byte difference transform: a reversible in-place scramble of a byte buffer that the design
// files apply to the blocks they append. One byte, the pivot (key modulo the length), stays as it
// is; every other byte becomes its difference (modulo 256) from its already transformed neighbour
// on the pivot's side. The key travels with the data; the caller chooses it.
//
// No state; nothing is allocated. Both calls do nothing for a null buffer or a length below 1.
#pragma once

#include <cstdint>

void byteDiffEncode(uint8_t* buffer, long length, uint32_t key);
// Undoes byteDiffEncode given the same length and key.
void byteDiffDecode(uint8_t* buffer, long length, uint32_t key);
