// Drawing costs on a 1024 x 768 screen: filling, compositing window buffers through the
// stacking clip, text, shapes, icons and building clip regions.
#include <Bitmap.h>
#include <Font.h>
#include <Region.h>

#include "Painter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using BPrivate::Painter;
using BPrivate::PixelBuffer;

namespace {

// Each drawing benchmark sets up its pixel buffer and painter before the loop, so that their
// making is not timed. A painter keeps its colour, drawing mode, pen size and clipping between
// calls, so a setting made once holds for each later pass. The string width and region stacking
// benchmarks need no screen at all.
constexpr int32 kWidth = 1024;
constexpr int32 kHeight = 768;

void BM_FillScreen(benchmark::State& state)
{
	PixelBuffer screen(kWidth, kHeight);
	Painter painter(&screen);
	// Wraps from 255 back to 0, so the colour differs from one pass to the next.
	uint8 shade = 0;
	for (auto _ : state) {
		painter.SetHighColor(make_color(shade, 216, 216));
		painter.FillRect(screen.Bounds());
		shade++;
		benchmark::DoNotOptimize(screen.Bits());
	}
	// Four bytes a pixel: 1024 * 768 * 4 is 3145728 bytes a pass.
	state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_FillScreen);

void BM_FillScreenAlpha(benchmark::State& state)
{
	PixelBuffer screen(kWidth, kHeight, 0x336699);
	Painter painter(&screen);
	painter.SetDrawingMode(B_OP_ALPHA);
	painter.SetHighColor(make_color(255, 255, 255, 96));
	for (auto _ : state) {
		// The background is not restored, so each pass blends over the result of the one before.
		painter.FillRect(screen.Bounds());
		benchmark::DoNotOptimize(screen.Bits());
	}
	state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_FillScreenAlpha);

// The desktop and the given number of overlapping windows, back to front, each clipped by
// the ones above it: what the server does to show the whole screen.
void BM_CompositeWindows(benchmark::State& state)
{
	int32 count = (int32)state.range(0);
	PixelBuffer screen(kWidth, kHeight);
	std::vector<PixelBuffer> windows;
	std::vector<BRect> frames;
	for (int32 i = 0; i < count; i++) {
		windows.emplace_back(480, 360, 0x101010 * (i + 1));
		// BRect edges are inclusive, so adding 479 and 359 gives the buffer's 480 x 360. With
		// eight windows the last spans 670 to 1149 across and 450 to 809 down, partly off the
		// screen.
		frames.push_back(BRect(40 + i * 90, 30 + i * 60, 40 + i * 90 + 479, 30 + i * 60 + 359));
	}
	Painter painter(&screen);
	for (auto _ : state) {
		BRegion visible(screen.Bounds());
		std::vector<BRegion> clips(count);
		// Front to back, as the last window is the topmost. A window's clip is taken before its
		// own frame is excluded; the other way round it would be empty. With two windows, the
		// second keeps its whole frame and the first loses the overlap, 130 to 519 across and 90
		// to 389 down.
		for (int32 i = count - 1; i >= 0; i--) {
			clips[i] = visible;
			BRegion frame(frames[i]);
			clips[i].IntersectWith(&frame);
			visible.Exclude(frames[i]);
		}
		// What no window covers is left in visible, so the full-screen fill touches only the
		// desktop.
		painter.SetClipping(visible);
		painter.SetHighColor(make_color(51, 102, 152));
		painter.FillRect(screen.Bounds());
		for (int32 i = 0; i < count; i++) {
			painter.SetClipping(clips[i]);
			painter.DrawBuffer(windows[i], windows[i].Bounds(), frames[i].LeftTop());
		}
		benchmark::DoNotOptimize(screen.Bits());
	}
}
BENCHMARK(BM_CompositeWindows)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_DrawTitle(benchmark::State& state)
{
	PixelBuffer screen(kWidth, kHeight, 0xd8d8d8);
	Painter painter(&screen);
	for (auto _ : state)
		benchmark::DoNotOptimize(painter.DrawString("TintmarkGUI", BPoint(30, 20), *be_bold_font));
}
BENCHMARK(BM_DrawTitle);

// A screen full of text: 48 lines of 130 characters.
void BM_DrawTextScreen(benchmark::State& state)
{
	PixelBuffer screen(kWidth, kHeight, 0xffffff);
	Painter painter(&screen);
	std::string line;
	while (line.size() < 130)
		line += "Active Tab Inactive Border Frame 0123456789 ";
	// The phrase has 44 characters, so the loop stops at 132 and this cuts the line to exactly
	// 130.
	line.resize(130);
	for (auto _ : state) {
		// The last baseline is 14 + 47 * 16 = 766, still on the 768-row screen.
		for (int32 row = 0; row < 48; row++)
			painter.DrawString(line.c_str(), BPoint(2, 14 + row * 16), *be_plain_font);
		benchmark::DoNotOptimize(screen.Bits());
	}
	state.SetItemsProcessed(state.iterations() * 48 * 130);
}
BENCHMARK(BM_DrawTextScreen)->Unit(benchmark::kMillisecond);

void BM_StringWidth(benchmark::State& state)
{
	for (auto _ : state)
		benchmark::DoNotOptimize(be_plain_font->StringWidth("Inactive Border"));
}
BENCHMARK(BM_StringWidth);

void BM_Shapes(benchmark::State& state)
{
	PixelBuffer screen(kWidth, kHeight, 0xffffff);
	Painter painter(&screen);
	painter.SetPenSize(2);
	for (auto _ : state) {
		painter.FillEllipse(BRect(100, 100, 299, 249));
		painter.StrokeRoundRect(BRect(320, 100, 519, 249), 8, 8);
		BPoint points[] = {BPoint(600, 100), BPoint(800, 180), BPoint(650, 300)};
		painter.FillPolygon(points, 3);
		painter.StrokeLine(BPoint(0, 0), BPoint(1023, 767));
		benchmark::DoNotOptimize(screen.Bits());
	}
}
BENCHMARK(BM_Shapes)->Unit(benchmark::kMicrosecond);

void BM_DrawIcon(benchmark::State& state)
{
	BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
	std::vector<uint8> indexes(32 * 32);
	// Every seventh pixel is transparent, which B_OP_OVER leaves undrawn; the others stay in 0 to
	// 199, clear of the transparent index.
	for (size_t i = 0; i < indexes.size(); i++)
		indexes[i] = (i % 7 == 0) ? B_TRANSPARENT_MAGIC_CMAP8 : (uint8)(i % 200);
	icon.SetBits(indexes.data(), (int32)indexes.size(), 0, B_CMAP8);
	PixelBuffer screen(kWidth, kHeight, 0xd8d8d8);
	Painter painter(&screen);
	painter.SetDrawingMode(B_OP_OVER);
	for (auto _ : state) {
		painter.DrawBitmap(&icon, BPoint(20, 20));
		benchmark::DoNotOptimize(screen.Bits());
	}
}
BENCHMARK(BM_DrawIcon);

// A clip region for a window below twenty others.
void BM_RegionStacking(benchmark::State& state)
{
	for (auto _ : state) {
		BRegion region(BRect(0, 0, kWidth - 1, kHeight - 1));
		// Each 301 x 201 rectangle is shifted by 45 and 33 and so overlaps the one before, which
		// splits the region into steps. The last starts at 855, 627 and runs past the region's
		// right and bottom edges, where there is nothing to exclude.
		for (int32 i = 0; i < 20; i++)
			region.Exclude(BRect(i * 45, i * 33, i * 45 + 300, i * 33 + 200));
		benchmark::DoNotOptimize(region.CountRects());
	}
}
BENCHMARK(BM_RegionStacking)->Unit(benchmark::kMicrosecond);

}  // namespace
