#pragma once
// The program's icon, drawn here rather than taken from an image: a Be window with
// its yellow tab over a palette of six colour swatches.
#include <SupportDefs.h>

#include <string>

namespace tmres {

// size x size pixels, row by row, as indexes into the system palette (B_CMAP8);
// the background is B_TRANSPARENT_MAGIC_CMAP8. size is 32 ('ICON') or 16 ('MICN').
std::string draw_icon(int32 size);

}  // namespace tmres
