/*
 * Declares the colour, pattern, colour space and drawing mode types that drawing code shares, with
 * the constants defined elsewhere.
 */
#pragma once
#include <SupportDefs.h>

struct B_EXPORT rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	bool operator==(const rgb_color& o) const
	{
		/* Alpha counts too, so the same red, green and blue with alpha 0 and 255 are different
		   colours. */
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
	bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

inline rgb_color make_color(uint8 r, uint8 g, uint8 b, uint8 a = 255)
{
	return rgb_color{r, g, b, a};
}

/* An 8 by 8 tile, one byte a row; set bits draw in the high colour and clear bits in the low
   colour. */
struct B_EXPORT pattern {
	uint8 data[8];
};

B_EXPORT extern const pattern B_SOLID_HIGH;
B_EXPORT extern const pattern B_MIXED_COLORS;
B_EXPORT extern const pattern B_SOLID_LOW;

enum color_space {
	B_NO_COLOR_SPACE = 0x0000,
	B_RGB32 = 0x0008,
	B_RGBA32 = 0x2008,
	B_RGB24 = 0x0003,
	B_RGB16 = 0x0005,
	B_RGB15 = 0x0010,
	B_CMAP8 = 0x0004,
	B_GRAY8 = 0x0002,
	B_GRAY1 = 0x0001
};

enum drawing_mode {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA
};

#define B_TRANSPARENT_MAGIC_CMAP8 0xff
B_EXPORT extern const rgb_color B_TRANSPARENT_COLOR;
