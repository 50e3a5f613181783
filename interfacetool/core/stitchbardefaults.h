// The copy of the default stitch parameters into a stitch parameter bar's value block: for each
// stitch type the values its bar shows, from the part of the default set that belongs to the type,
// value by value (the bar's own option values and the values it only holds stay as they are).
// Window-free: the main frame calls it for its current bar before showing the values.
#pragma once

class CDefStiPara;
class CTBValues;

// Copies the defaults into the block by the block's type id; the free-hand radial bar
// (ID_STITCH_RADIAL_FREE_HAND) reads as the two-line radial (ID_STITCH_RADIAL_TWO_LINES). The lettering shape
// bars (ID_STITCH_LETTERING_ALONG_ONE, and ID_STITCH_LETTERING_SHAPE while its edits are enabled) read the
// radial lettering part when fontRadial is set, else the fill lettering part. Types without defaults keep
// their values. Nothing for a null block.
void stitchBarLoadDefaults(CTBValues* values, const CDefStiPara& defaults, bool fontRadial);
