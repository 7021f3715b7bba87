#include <Font.h>

#include "Painter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using BPrivate::Painter;
using BPrivate::PixelBuffer;

namespace {

constexpr int32 kSizes = 40;  // more sizes than the engine keeps rendered at once
const char kText[] = "Active Tab \xc3\xa9";

PixelBuffer draw(const BFont& font)
{
	PixelBuffer buffer(160, 60, 0xffffff);
	Painter painter(&buffer);
	painter.DrawString(kText, BPoint(4, 40), font);
	return buffer;
}

// Window threads measure and draw at once, with sizes coming and going from the engine's
// cache under them; each gets what one thread alone gets.
TEST(FontThreads, ConcurrentDrawingMatchesDrawingAlone)
{
	std::vector<BFont> fonts;
	std::vector<PixelBuffer> expected;
	std::vector<float> widths;
	for (int32 i = 0; i < kSizes; i++) {
		BFont font(i % 2 ? be_bold_font : be_plain_font);
		font.SetSize(8 + i * 0.5f);
		fonts.push_back(font);
		expected.push_back(draw(font));
		widths.push_back(font.StringWidth(kText));
	}

	std::atomic<int32> mismatches{0};
	std::vector<std::thread> threads;
	for (int32 t = 0; t < 6; t++) {
		threads.emplace_back([&, t] {
			for (int32 round = 0; round < 3; round++) {
				for (int32 k = 0; k < kSizes; k++) {
					int32 i = (k * 7 + t * 5 + round) % kSizes;
					// A fresh copy looks its face up again, racing the other threads.
					BFont font(fonts[i]);
					PixelBuffer got = draw(font);
					font_height height;
					font.GetHeight(&height);
					bool same = font.StringWidth(kText) == widths[i] && height.ascent > 0;
					for (int32 y = 0; same && y < got.Height(); y++) {
						for (int32 x = 0; x < got.Width(); x++)
							same = same && got.PixelAt(x, y) == expected[i].PixelAt(x, y);
					}
					if (!same)
						mismatches++;
				}
			}
		});
	}
	// The shared system fonts too, first used by many threads at the same time.
	for (int32 t = 0; t < 4; t++)
		threads.emplace_back([] { EXPECT_GT(be_fixed_font->StringWidth(kText), 0); });
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
