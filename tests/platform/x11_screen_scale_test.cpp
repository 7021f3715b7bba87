// The scale of a high-density display: which scale BE_SCALE and Xft.dpi choose, where a point
// of the display lands on the screen, and each of the screen's pixels drawn as a whole block.
#include <x11/ScreenScale.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::PixelBuffer;
using BPrivate::x11::choose_scale;
using BPrivate::x11::scale_pixels;
using BPrivate::x11::screen_coordinate;

TEST(ScreenScale, BeScaleOrTheDisplaysDpiChoosesIt)
{
	struct Case {
		const char* beScale;
		const char* resources;
		int32 scale;
		bool complains;
	};
	const std::vector<Case> cases = {
		{nullptr, nullptr, 1, false},
		{nullptr, "Xft.dpi:\t96\n", 1, false},
		{nullptr, "Xft.dpi:\t143\n", 1, false},
		{nullptr, "Xft.dpi:\t144\n", 2, false},
		{nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2, false},
		{nullptr, "Xft.dpi: 288\n", 3, false},
		{nullptr, "*dpi: 192\n", 2, false},
		{nullptr, "Xft.dpi: 9600\n", 8, false},
		{nullptr, "Xft.dpi: lots\n", 1, false},
		{nullptr, "Xcursor.size: 48\n", 1, false},
		{"3", "Xft.dpi: 96\n", 3, false},
		{"1", "Xft.dpi: 192\n", 1, false},
		{"", "Xft.dpi: 192\n", 2, false},
		{"0", "Xft.dpi: 192\n", 2, true},
		{"9", nullptr, 1, true},
		{"2x", nullptr, 1, true},
		{"-2", nullptr, 1, true},
		{"99999999999999999999", nullptr, 1, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string("BE_SCALE ") + (c.beScale ? c.beScale : "unset") + ", resources "
			+ (c.resources ? c.resources : "none"));
		testing::internal::CaptureStderr();
		EXPECT_EQ(choose_scale(c.beScale, c.resources), c.scale);
		std::string said = testing::internal::GetCapturedStderr();
		if (c.complains)
			EXPECT_NE(said.find(std::string("BE_SCALE=") + c.beScale + " is not"),
				std::string::npos)
				<< said;
		else
			EXPECT_EQ(said, "");
	}
}

TEST(ScreenScale, APointOfTheDisplayLandsInTheBlockThatShowsIt)
{
	EXPECT_EQ(screen_coordinate(0, 2), 0);
	EXPECT_EQ(screen_coordinate(1, 2), 0);
	EXPECT_EQ(screen_coordinate(2, 2), 1);
	EXPECT_EQ(screen_coordinate(2047, 2), 1023);
	EXPECT_EQ(screen_coordinate(5, 3), 1);
	EXPECT_EQ(screen_coordinate(7, 1), 7);
	// Left of the window, as a held button reports it: the blocks go on past the edge.
	EXPECT_EQ(screen_coordinate(-1, 2), -1);
	EXPECT_EQ(screen_coordinate(-2, 2), -1);
	EXPECT_EQ(screen_coordinate(-3, 2), -2);
}

TEST(ScreenScale, EachPixelOfTheRectBecomesABlockAndNothingElseChanges)
{
	const int32 scale = 3;
	PixelBuffer screen(5, 4);
	for (int32 y = 0; y < 4; y++) {
		for (int32 x = 0; x < 5; x++)
			screen.SetPixel(x, y, uint32(0x010000 * (x + 1) + 0x000100 * (y + 1)));
	}
	// The display's image with rows wider than the blocks need, as an X image may have.
	const uint32 untouched = 0xabcdef;
	std::vector<uint32> memory(20 * 12, untouched);
	PixelBuffer display;
	display.Attach(memory.data(), 15, 12, 20);

	clipping_rect rect = {1, 1, 3, 2};  // left, top, right, bottom
	scale_pixels(screen, rect, scale, &display);
	for (int32 y = 0; y < 12; y++) {
		for (int32 x = 0; x < 20; x++) {
			int32 sx = x / scale, sy = y / scale;
			bool inside = x < 15 && sx >= rect.left && sx <= rect.right && sy >= rect.top
				&& sy <= rect.bottom;
			uint32 expected = inside ? screen.PixelAt(sx, sy) : untouched;
			ASSERT_EQ(memory[size_t(y) * 20 + x], expected) << "at " << x << ", " << y;
		}
	}
}
