#include <Bitmap.h>
#include <SystemPalette.h>

#include "Painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using BPrivate::index_for_color;
using BPrivate::system_palette;

using BPrivate::Painter;
using BPrivate::PixelBuffer;

namespace {

uint32 rgb(rgb_color c)
{
	return PixelBuffer::Pack(c);
}

TEST(Bitmap, LayoutOfEachColourSpace)
{
	struct Case {
		color_space space;
		BRect bounds;
		int32 bytesPerRow;
		int32 height;
	};
	const Case cases[] = {
		{B_RGB32, BRect(0, 0, 9, 4), 40, 5}, {B_RGBA32, BRect(10, 10, 12, 10), 12, 1},
		{B_CMAP8, BRect(0, 0, 31, 31), 32, 32},
		{B_CMAP8, BRect(0, 0, 9, 1), 12, 2},  // rows padded to four bytes
		{B_GRAY8, BRect(0, 0, 2, 6), 4, 7},
		{B_CMAP8, BRect(0, 0, 9.5f, 0), 12, 1},  // a fraction rounds up to a whole pixel
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "space " << c.space << ", " << c.bytesPerRow);
		BBitmap bitmap(c.bounds, c.space);
		ASSERT_EQ(bitmap.InitCheck(), B_OK);
		EXPECT_TRUE(bitmap.IsValid());
		EXPECT_EQ(bitmap.ColorSpace(), c.space);
		EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow);
		EXPECT_EQ(bitmap.BitsLength(), c.bytesPerRow * c.height);
		EXPECT_EQ(bitmap.Bounds().LeftTop(), B_ORIGIN);
		EXPECT_EQ(bitmap.Bounds().IntegerHeight() + 1, c.height);
		const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
		ASSERT_NE(bits, nullptr);
		for (int32 i = 0; i < bitmap.BitsLength(); i++)
			ASSERT_EQ(bits[i], 0);
	}

	BBitmap invalid(BRect(0, 0, -1, 5), B_RGB32);
	EXPECT_EQ(invalid.InitCheck(), B_BAD_VALUE);
	EXPECT_EQ(invalid.Bits(), nullptr);
	BBitmap unsupported(BRect(0, 0, 3, 3), B_RGB16);
	EXPECT_EQ(unsupported.InitCheck(), B_BAD_VALUE);
	unsupported.SetBits("data", 4, 0, B_RGB16);  // ignored, no crash
}

TEST(Bitmap, SystemPaletteFacts)
{
	const rgb_color* palette = system_palette();
	struct Case {
		int32 index;
		uint32 color;
	};
	const Case cases[] = {
		{0, 0x000000},
		{1, 0x080808},
		{27, 0xd8d8d8},
		{31, 0xf8f8f8},
		{32, 0x0000ff},
		{42, 0xff0000},
		{52, 0x00ff00},
		{63, 0xffffff},
		{255, 0xffffff},
	};
	for (const Case& c : cases)
		EXPECT_EQ(rgb(palette[c.index]), c.color) << "index " << c.index;
	for (int32 i = 0; i < 256; i++)
		EXPECT_EQ(palette[i].alpha, 255);

	// Every colour of the map finds an entry of that very colour, never the transparent one.
	for (int32 i = 0; i < 255; i++) {
		uint8 found = index_for_color(palette[i]);
		EXPECT_NE(found, B_TRANSPARENT_MAGIC_CMAP8);
		EXPECT_EQ(rgb(palette[found]), rgb(palette[i])) << "index " << i;
	}
	EXPECT_EQ(index_for_color(255, 255, 255), 63);
	EXPECT_EQ(index_for_color(216, 216, 216), 27);  // the panel grey
	EXPECT_EQ(index_for_color(250, 250, 250), 31);  // nearer 248 than 255
	EXPECT_EQ(index_for_color(B_TRANSPARENT_COLOR), B_TRANSPARENT_MAGIC_CMAP8);
	EXPECT_EQ(index_for_color(0, 0, 228), 33);  // the blue ramp's 229
}

TEST(Bitmap, SetBitsConvertsBetweenSpaces)
{
	// CMAP8 data into an RGB32 bitmap: each index becomes its colour; the magic index
	// becomes the transparent magic pixel.
	BBitmap rgb32(BRect(0, 0, 3, 0), B_RGB32);
	const uint8 indexes[] = {0, 63, 42, B_TRANSPARENT_MAGIC_CMAP8};
	rgb32.SetBits(indexes, 4, 0, B_CMAP8);
	const uint8 expected[] = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0x77, 0x74, 0x77,
		0};
	EXPECT_EQ(std::memcmp(rgb32.Bits(), expected, 16), 0);

	// RGB32 back into CMAP8: the nearest entries, transparency kept.
	BBitmap cmap(BRect(0, 0, 3, 0), B_CMAP8);
	cmap.SetBits(rgb32.Bits(), rgb32.BitsLength(), 0, B_RGB32);
	const uint8* back = static_cast<const uint8*>(cmap.Bits());
	EXPECT_EQ(back[0], 0);
	EXPECT_EQ(back[1], 63);
	EXPECT_EQ(back[2], 42);
	EXPECT_EQ(back[3], B_TRANSPARENT_MAGIC_CMAP8);

	// Source rows padded to four bytes (3 CMAP8 pixels take 4), written from an offset into a
	// later row; what runs past the end is dropped.
	BBitmap padded(BRect(0, 0, 2, 2), B_RGBA32);
	const uint8 rows[] = {32, 42, 52, 0xee, 0, 63, 255, 0xee, 1, 2, 3, 0xee};
	padded.SetBits(rows, sizeof(rows), padded.BytesPerRow(), B_CMAP8);
	const uint32* pixels = static_cast<const uint32*>(padded.Bits());
	EXPECT_EQ(pixels[0], 0u);  // row 0 untouched
	EXPECT_EQ(pixels[3], 0xff0000ffu);
	EXPECT_EQ(pixels[4], 0xffff0000u);
	EXPECT_EQ(pixels[5], 0xff00ff00u);
	EXPECT_EQ(pixels[6], 0xff000000u);
	EXPECT_EQ(pixels[7], 0xffffffffu);
	EXPECT_EQ(pixels[8], 0x00777477u);

	// B_RGB24 (bytes B, G, R) into grey: luminance.
	BBitmap gray(BRect(0, 0, 1, 0), B_GRAY8);
	const uint8 bgr[] = {0, 0, 255, 255, 255, 255, 0, 0};
	gray.SetBits(bgr, 6, 0, B_RGB24);
	EXPECT_EQ(static_cast<const uint8*>(gray.Bits())[0], 76);
	EXPECT_EQ(static_cast<const uint8*>(gray.Bits())[1], 255);

	// The same space is a plain copy at the offset, clipped to the bitmap.
	BBitmap same(BRect(0, 0, 3, 0), B_CMAP8);
	same.SetBits("abcdefgh", 8, 2, B_CMAP8);
	EXPECT_EQ(std::memcmp(same.Bits(), "\0\0ab", 4), 0);
}

// An 8-bit icon as the resources keep them, drawn with the palette.
TEST(Bitmap, DrawnThroughThePalette)
{
	BBitmap icon(BRect(0, 0, 3, 1), B_CMAP8);
	const uint8 indexes[] = {0, 63, 42, B_TRANSPARENT_MAGIC_CMAP8, 27, 32, 52,
		B_TRANSPARENT_MAGIC_CMAP8};
	icon.SetBits(indexes, sizeof(indexes), 0, B_CMAP8);
	const uint32 grey = 0x123456;

	struct Case {
		drawing_mode mode;
		uint32 transparentBecomes;
	};
	const Case cases[] = {{B_OP_OVER, grey}, {B_OP_ALPHA, grey}, {B_OP_COPY, 0x777477}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode);
		PixelBuffer buffer(10, 6, grey);
		Painter painter(&buffer);
		painter.SetDrawingMode(c.mode);
		painter.DrawBitmap(&icon, BPoint(3, 2));
		for (int32 y = 0; y < 6; y++) {
			for (int32 x = 0; x < 10; x++) {
				bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
				uint32 want = grey;
				if (inside) {
					uint8 index = indexes[(y - 2) * 4 + (x - 3)];
					want = index == B_TRANSPARENT_MAGIC_CMAP8 ? c.transparentBecomes
															  : rgb(system_palette()[index]);
				}
				EXPECT_EQ(buffer.PixelAt(x, y), want) << x << ", " << y;
			}
		}
	}

	// Scaled to twice the size: every pixel becomes a 2 x 2 block.
	PixelBuffer buffer(8, 4, grey);
	Painter painter(&buffer);
	painter.DrawBitmap(&icon, icon.Bounds(), BRect(0, 0, 7, 3));
	for (int32 y = 0; y < 4; y++) {
		for (int32 x = 0; x < 8; x++) {
			uint8 index = indexes[(y / 2) * 4 + x / 2];
			if (index != B_TRANSPARENT_MAGIC_CMAP8) {
				EXPECT_EQ(buffer.PixelAt(x, y), rgb(system_palette()[index])) << x << ", " << y;
			}
		}
	}
}

TEST(Bitmap, TrueColourSourcesHonourTransparencyAndAlpha)
{
	BBitmap rgba(BRect(0, 0, 3, 0), B_RGBA32);
	// B, G, R, A: opaque red, half-transparent blue, fully transparent green, the magic colour.
	const uint8 pixels[] = {0, 0, 255, 255, 255, 0, 0, 128, 0, 255, 0, 0, 0x77, 0x74, 0x77, 255};
	rgba.SetBits(pixels, sizeof(pixels), 0, B_RGBA32);
	struct Case {
		drawing_mode mode;
		uint32 expected[4];
	};
	const Case cases[] = {
		{B_OP_COPY, {0xff0000, 0x0000ff, 0x00ff00, 0x777477}},
		{B_OP_OVER, {0xff0000, 0x0000ff, 0xffffff, 0xffffff}},
		{B_OP_ALPHA, {0xff0000, 0x7f7fff, 0xffffff, 0x777477}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode);
		PixelBuffer buffer(4, 1, 0xffffff);
		Painter painter(&buffer);
		painter.SetDrawingMode(c.mode);
		painter.DrawBitmap(&rgba, BPoint(0, 0));
		for (int32 x = 0; x < 4; x++)
			EXPECT_EQ(buffer.PixelAt(x, 0), c.expected[x]) << x;
	}

	// Half a source rect, shrunk: nearest neighbour picks every other pixel.
	BBitmap wide(BRect(0, 0, 7, 0), B_RGB32);
	std::vector<uint8> stripes;
	for (int32 i = 0; i < 8; i++) {
		uint8 v = (uint8)(i * 30);
		stripes.insert(stripes.end(), {v, v, v, 255});
	}
	wide.SetBits(stripes.data(), (int32)stripes.size(), 0, B_RGB32);
	PixelBuffer buffer(4, 1, 0);
	Painter painter(&buffer);
	painter.DrawBitmap(&wide, BRect(0, 0, 7, 0), BRect(0, 0, 3, 0));
	for (int32 x = 0; x < 4; x++)
		EXPECT_EQ(buffer.PixelAt(x, 0), (uint32)(x * 2 + 1) * 30 * 0x010101) << x;
}

}  // namespace
