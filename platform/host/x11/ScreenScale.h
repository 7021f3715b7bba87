#pragma once
// How many display pixels each way one pixel of the screen takes on a high-density display,
// and what follows from it: where a point of the display lies on the screen, and the screen's
// pixels drawn as blocks into the display's image.
#include <Region.h>
#include <SupportDefs.h>

#include "PixelBuffer.h"

namespace BPrivate::x11 {

constexpr int32 kMaxScale = 8;

// BE_SCALE's value when it is given (a whole number from 1 to kMaxScale; anything else is
// named on standard error and passed over), else what the X resources' Xft.dpi asks for: from
// 144 dpi on, the nearest whole multiple of 96 dpi; else 1. Either may be null.
int32 choose_scale(const char* beScale, const char* resources);

// The screen coordinate of a display coordinate: the block it falls in, also left of or
// above the window, where a held button still reports the pointer.
inline int32 screen_coordinate(int32 display, int32 scale)
{
	return display >= 0 ? display / scale : -((-display + scale - 1) / scale);
}

// Draws rect of from (within it) into to as scale x scale blocks of each pixel.
void scale_pixels(const PixelBuffer& from, clipping_rect rect, int32 scale, PixelBuffer* to);

}  // namespace BPrivate::x11
