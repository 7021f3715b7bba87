// The window's _NET_WM_ICON from the program's icon resources: both sizes, large first, in the
// system colour map's colours, the transparent index clear; other resources and icons of the
// wrong size are left out.
#include <SystemPalette.h>
#include <x11/WindowIcon.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::Resource;
using BPrivate::x11::net_wm_icon;

namespace {

// A square icon of this size whose pixel i has index (i * step) % 256.
std::string icon_indexes(size_t size, int step)
{
	std::string indexes(size * size, '\0');
	for (size_t i = 0; i < indexes.size(); i++)
		indexes[i] = char((i * step) % 256);
	return indexes;
}

// The ARGB the system colour map gives an index, alpha 0 for the transparent one.
long argb(uint8 index)
{
	rgb_color c = BPrivate::system_palette()[index];
	long alpha = index == B_TRANSPARENT_MAGIC_CMAP8 ? 0 : 0xff;
	return (alpha << 24) | (long(c.red) << 16) | (long(c.green) << 8) | c.blue;
}

void expect_icon(const std::vector<long>& icon, size_t at, long size, const std::string& pixels)
{
	ASSERT_GE(icon.size(), at + 2 + pixels.size());
	EXPECT_EQ(icon[at], size);
	EXPECT_EQ(icon[at + 1], size);
	for (size_t i = 0; i < pixels.size(); i++)
		ASSERT_EQ(icon[at + 2 + i], argb(uint8(pixels[i]))) << "pixel " << i;
}

}  // namespace

TEST(WindowIcon, BothIconsLargeFirstInTheSystemColours)
{
	const std::string large = icon_indexes(32, 7), small = icon_indexes(16, 3);
	ASSERT_NE(large.find(char(B_TRANSPARENT_MAGIC_CMAP8)), std::string::npos);
	std::vector<Resource> resources = {
		{'APPS', 1, "BEOS:APP_SIG", "application/x-vnd.test"},
		{'MICN', 101, "BEOS:M:STD_ICON", small},
		{'ICON', 101, "BEOS:L:STD_ICON", large},
	};
	std::vector<long> icon = net_wm_icon(resources);
	ASSERT_EQ(icon.size(), 2 + 32 * 32 + 2 + 16 * 16);
	expect_icon(icon, 0, 32, large);
	expect_icon(icon, 2 + 32 * 32, 16, small);
}

TEST(WindowIcon, OnlyIconsOfTheirOwnSizeCount)
{
	const std::string small = icon_indexes(16, 1);
	std::vector<long> icon = net_wm_icon({
		{'ICON', 101, "BEOS:L:STD_ICON", icon_indexes(16, 1)},
		{'MICN', 101, "BEOS:M:STD_ICON", small},
	});
	ASSERT_EQ(icon.size(), 2 + 16 * 16);
	expect_icon(icon, 0, 16, small);
	EXPECT_TRUE(net_wm_icon({}).empty());
	EXPECT_TRUE(net_wm_icon({{'MICN', 101, "BEOS:M:STD_ICON", "short"}}).empty());
}
