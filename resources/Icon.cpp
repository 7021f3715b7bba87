/*
 * Paints the icon into a string holding one palette index per pixel, working from tables of filled
 * rectangles. The size selects a layout, which names the boxes and the grid for the six swatches.
 * Boxes are painted in table order, later ones covering earlier ones, and the swatches come last.
 * Pixels no box touches stay transparent.
 */
#include "Icon.h"

#include <GraphicsDefs.h>
#include <SystemPalette.h>

using BPrivate::index_for_color;

namespace tmres {

namespace {

// A filled rectangle, edges included, in the icon's pixel grid.
struct Box {
	int32 left, top, right, bottom;
	rgb_color color;
};

const rgb_color kOutline = {72, 72, 72, 255};
const rgb_color kTab = {255, 203, 0, 255};
const rgb_color kTabLight = {255, 240, 150, 255};
const rgb_color kBorder = {216, 216, 216, 255};
const rgb_color kPanel = {240, 240, 240, 255};
const rgb_color kShadow = {120, 120, 120, 255};
const rgb_color kSwatches[6] = {
	{230, 30, 30, 255},
	{40, 170, 40, 255},
	{40, 80, 230, 255},
	{255, 150, 0, 255},
	{160, 40, 200, 255},
	{0, 190, 200, 255},
};

// Drawn in order: shadow, window, tab, then the swatches in two rows of three.
const Box kLarge[] = {
	{2, 9, 31, 31, kShadow},
	{0, 7, 29, 29, kOutline},
	{1, 8, 28, 28, kBorder},
	{3, 10, 26, 26, kOutline},
	{4, 11, 25, 25, kPanel},
	{0, 0, 17, 7, kOutline},
	{1, 1, 16, 6, kTab},
	{2, 1, 15, 2, kTabLight},
};
const Box kSmall[] = {
	{1, 5, 15, 15, kShadow},
	{0, 4, 14, 14, kOutline},
	{1, 5, 13, 13, kPanel},
	{0, 0, 9, 4, kOutline},
	{1, 1, 8, 3, kTab},
};

struct Layout {
	const Box* boxes;
	int32 boxCount;
	int32 swatchLeft, swatchTop, swatchSize, swatchStep;
	bool swatchOutline;
};

// draw_icon() picks a row by position: the 32-pixel layout first, then the 16-pixel one. The
// swatches must fit the panel: in the large layout the columns start at 5, 12 and 19, and the last
// ends at 24, inside the panel's right edge of 25.
const Layout kLayouts[] = {
	{kLarge, int32(sizeof(kLarge) / sizeof(kLarge[0])), 5, 12, 6, 7, true},
	{kSmall, int32(sizeof(kSmall) / sizeof(kSmall[0])), 2, 6, 3, 4, false},
};

// Nothing is clipped: a box reaching past the right edge would run on into the next row, and one
// past the bottom would write beyond the string.
void fill(std::string* pixels, int32 size, const Box& box)
{
	uint8 index = index_for_color(box.color);
	for (int32 y = box.top; y <= box.bottom; y++) {
		for (int32 x = box.left; x <= box.right; x++)
			(*pixels)[y * size + x] = char(index);
	}
}

}  // namespace

std::string draw_icon(int32 size)
{
	const Layout& layout = kLayouts[size == 32 ? 0 : 1];
	std::string pixels(size * size, char(B_TRANSPARENT_MAGIC_CMAP8));
	for (int32 i = 0; i < layout.boxCount; i++)
		fill(&pixels, size, layout.boxes[i]);
	for (int32 i = 0; i < 6; i++) {
		// Column is i % 3 and row is i / 3: in the large layout swatch 4 lies at left 5 + 7 = 12
		// and top 12 + 7 = 19.
		int32 left = layout.swatchLeft + (i % 3) * layout.swatchStep;
		int32 top = layout.swatchTop + (i / 3) * layout.swatchStep;
		int32 last = layout.swatchSize - 1;
		if (layout.swatchOutline) {
			fill(&pixels, size, {left, top, left + last, top + last, kOutline});
			// One pixel in from each edge, so a 6 x 6 swatch keeps its outline around a 4 x 4
			// coloured middle.
			fill(&pixels, size, {left + 1, top + 1, left + last - 1, top + last - 1, kSwatches[i]});
		} else {
			fill(&pixels, size, {left, top, left + last, top + last, kSwatches[i]});
		}
	}
	return pixels;
}

}  // namespace tmres
