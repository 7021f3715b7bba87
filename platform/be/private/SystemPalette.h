#pragma once
// The 8-bit system colour map of BeOS: B_CMAP8 pixels are indexes into it.
#include <GraphicsDefs.h>

namespace BPrivate {

// 256 opaque colours. Entry B_TRANSPARENT_MAGIC_CMAP8 holds white, but a pixel with that index
// is drawn as transparent.
const rgb_color* system_palette();

// An entry as 0xAARRGGBB: opaque, but with no alpha for B_TRANSPARENT_MAGIC_CMAP8.
uint32 argb_for_index(uint8 index);

// The nearest opaque entry by squared RGB distance; B_TRANSPARENT_MAGIC_CMAP8 only for the
// transparent colour itself (its red, green and blue).
uint8 index_for_color(rgb_color color);
inline uint8 index_for_color(uint8 r, uint8 g, uint8 b)
{
	return index_for_color(make_color(r, g, b));
}

}  // namespace BPrivate
