#include <Bitmap.h>
#include <Region.h>

#include "Painter.h"
#include "PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include "Environment.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Environment.h"

using BPrivate::Painter;
using BPrivate::PixelBuffer;
using BPrivate::PngChannels;
using BPrivate::read_png;
using BPrivate::write_png;

namespace {

constexpr uint32 kWhite = 0xffffff;
constexpr uint32 kBlack = 0x000000;
using Pixels = std::set<std::pair<int32, int32>>;  // (x, y)

struct Canvas {
	PixelBuffer buffer;
	Painter painter;

	explicit Canvas(int32 width = 48, int32 height = 48)
		: buffer(width, height, kWhite),
		  painter(&buffer)
	{
		painter.SetHighColor(make_color(0, 0, 0));
		painter.SetLowColor(make_color(255, 255, 255));
	}

	Pixels Changed(uint32 background = kWhite) const
	{
		Pixels set;
		for (int32 y = 0; y < buffer.Height(); y++)
			for (int32 x = 0; x < buffer.Width(); x++)
				if (buffer.PixelAt(x, y) != background)
					set.insert({x, y});
		return set;
	}
};

Pixels rect_pixels(int32 left, int32 top, int32 right, int32 bottom)
{
	Pixels set;
	for (int32 y = top; y <= bottom; y++)
		for (int32 x = left; x <= right; x++)
			set.insert({x, y});
	return set;
}

struct Box {
	int32 left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
};

Box bounds_of(const Pixels& set)
{
	Box box;
	for (auto [x, y] : set) {
		box.left = std::min(box.left, x);
		box.right = std::max(box.right, x);
		box.top = std::min(box.top, y);
		box.bottom = std::max(box.bottom, y);
	}
	return box;
}

// Mirrored left to right and top to bottom about the centre of the rect.
void expect_symmetric(const Pixels& set, BRect rect)
{
	int32 sumX = (int32)(rect.left + rect.right), sumY = (int32)(rect.top + rect.bottom);
	for (auto [x, y] : set) {
		EXPECT_TRUE(set.count({sumX - x, y})) << "no mirror of (" << x << ", " << y << ")";
		EXPECT_TRUE(set.count({x, sumY - y})) << "no mirror of (" << x << ", " << y << ")";
	}
}

void expect_bounds(const Pixels& set, BRect rect)
{
	ASSERT_FALSE(set.empty());
	Box box = bounds_of(set);
	EXPECT_EQ(box.left, rect.left);
	EXPECT_EQ(box.top, rect.top);
	EXPECT_EQ(box.right, rect.right);
	EXPECT_EQ(box.bottom, rect.bottom);
}

TEST(Painter, LinesSetBothEndsAndNothingElse)
{
	struct Case {
		const char* name;
		BPoint a, b;
		Pixels expected;
	};
	Pixels diagonal;
	for (int32 i = 0; i <= 9; i++)
		diagonal.insert({i, i});
	const Case cases[] = {
		{"horizontal", BPoint(0, 5), BPoint(9, 5), rect_pixels(0, 5, 9, 5)},
		{"horizontal backwards", BPoint(9, 5), BPoint(0, 5), rect_pixels(0, 5, 9, 5)},
		{"vertical", BPoint(3, 1), BPoint(3, 7), rect_pixels(3, 1, 3, 7)},
		{"diagonal", BPoint(0, 0), BPoint(9, 9), diagonal},
		{"diagonal backwards", BPoint(9, 9), BPoint(0, 0), diagonal},
		{"point", BPoint(4, 4), BPoint(4, 4), rect_pixels(4, 4, 4, 4)},
		{"fractions round to the nearest centre", BPoint(0.4f, 5.4f), BPoint(8.6f, 4.6f),
			rect_pixels(0, 5, 9, 5)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Canvas canvas;
		canvas.painter.StrokeLine(c.a, c.b);
		EXPECT_EQ(canvas.Changed(), c.expected);
	}

	// A steep line takes one pixel per row and stays within its ends' box.
	Canvas canvas;
	canvas.painter.StrokeLine(BPoint(2, 10), BPoint(6, 18));
	Pixels set = canvas.Changed();
	EXPECT_EQ(set.size(), 9u);
	Box box = bounds_of(set);
	EXPECT_EQ(box.left, 2);
	EXPECT_EQ(box.right, 6);
	EXPECT_EQ(box.top, 10);
	EXPECT_EQ(box.bottom, 18);
	EXPECT_TRUE(set.count({2, 10}) && set.count({6, 18}));
}

TEST(Painter, RectsIncludeTheirEdges)
{
	Canvas canvas;
	canvas.painter.FillRect(BRect(0, 0, 9, 9));
	EXPECT_EQ(canvas.Changed(), rect_pixels(0, 0, 9, 9));

	Canvas stroked;
	stroked.painter.StrokeRect(BRect(2, 2, 11, 7));
	Pixels expected = rect_pixels(2, 2, 11, 7);
	for (auto p : rect_pixels(3, 3, 10, 6))
		expected.erase(p);
	EXPECT_EQ(stroked.Changed(), expected);

	// Nearest centre for fractions; an invalid rect draws nothing.
	Canvas fractional;
	fractional.painter.FillRect(BRect(0.4f, 0.6f, 9.4f, 9.5f));
	fractional.painter.FillRect(BRect(30, 30, 29, 40));
	EXPECT_EQ(fractional.Changed(), rect_pixels(0, 1, 9, 10));

	// Through the origin.
	Canvas moved;
	moved.painter.SetOrigin(BPoint(10, 20));
	moved.painter.FillRect(BRect(0, 0, 4, 4));
	EXPECT_EQ(moved.Changed(), rect_pixels(10, 20, 14, 24));
}

TEST(Painter, WidePensCoverHalfTheWidthOnEachSide)
{
	struct Case {
		float pen;
		int32 above;  // rows above the line's own
		int32 below;
	};
	const Case cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 1}, {4, 2, 1}, {5, 2, 2}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "pen " << c.pen);
		Canvas horizontal;
		horizontal.painter.SetPenSize(c.pen);
		horizontal.painter.StrokeLine(BPoint(5, 20), BPoint(30, 20));
		EXPECT_EQ(horizontal.Changed(), rect_pixels(5, 20 - c.above, 30, 20 + c.below));

		Canvas vertical;
		vertical.painter.SetPenSize(c.pen);
		vertical.painter.StrokeLine(BPoint(20, 30), BPoint(20, 5));
		EXPECT_EQ(vertical.Changed(), rect_pixels(20 - c.above, 5, 20 + c.below, 30));

		// A rect's edges are strokes like these, its corners filled square.
		Canvas rect;
		rect.painter.SetPenSize(c.pen);
		rect.painter.StrokeRect(BRect(10, 10, 29, 29));
		Pixels expected = rect_pixels(10 - c.above, 10 - c.above, 29 + c.below, 29 + c.below);
		for (auto p : rect_pixels(11 + c.below, 11 + c.below, 28 - c.above, 28 - c.above))
			expected.erase(p);
		EXPECT_EQ(rect.Changed(), expected);
	}

	// A wide diagonal line is a band about the line, as thick as the pen across it.
	Canvas diagonal(64, 64);
	diagonal.painter.SetPenSize(6);
	diagonal.painter.StrokeLine(BPoint(10, 10), BPoint(50, 50));
	Pixels set = diagonal.Changed();
	for (auto [x, y] : set)
		EXPECT_LE(std::fabs(x - y) / std::sqrt(2.0), 3.01) << x << ", " << y;
	for (int32 i = 12; i <= 48; i++) {
		EXPECT_TRUE(set.count({i, i}));
		EXPECT_TRUE(set.count({i + 2, i}) && set.count({i, i + 2}));
	}
}

// Rect outlines and straight lines are filled directly; they must set exactly what the
// general strokes set: a round rect of radius 0 and a two-point open polygon. Inverting
// shows any pixel set twice; the clip has a hole and the shapes cross the buffer's edges.
TEST(Painter, DirectOutlinesAndLinesMatchTheGeneralStrokes)
{
	BRegion clip(BRect(0, 0, 47, 47));
	clip.Exclude(BRect(20, 20, 27, 27));
	auto drawn = [&](float pen, const std::function<void(Painter&)>& draw) {
		Canvas canvas;
		canvas.buffer.Fill(0x123456);
		canvas.painter.SetClipping(clip);
		canvas.painter.SetOrigin(BPoint(0.4f, -0.3f));
		canvas.painter.SetDrawingMode(B_OP_INVERT);
		canvas.painter.SetPenSize(pen);
		draw(canvas.painter);
		return canvas.Changed(0x123456);
	};
	const BRect rects[] = {BRect(4, 5, 30, 40), BRect(10, 10, 10, 30), BRect(5, 12, 40, 12),
		BRect(8, 8, 8, 8), BRect(9, 9, 10, 10), BRect(-6, 30, 60, 55),
		BRect(2.6f, 3.5f, 17.4f, 9.5f), BRect(15, 15, 20, 17)};
	for (float pen : {1.0f, 2.0f, 3.0f, 5.0f}) {
		for (BRect r : rects) {
			SCOPED_TRACE(testing::Message() << "pen " << pen << ", rect " << r.left << ", " << r.top
											<< ", " << r.right << ", " << r.bottom);
			EXPECT_EQ(drawn(pen, [&](Painter& p) { p.StrokeRect(r); }),
				drawn(pen, [&](Painter& p) { p.StrokeRoundRect(r, 0, 0); }));
		}
	}
	const std::pair<BPoint, BPoint> lines[] = {{BPoint(3, 7), BPoint(44, 7)},
		{BPoint(44, 30), BPoint(3, 30)}, {BPoint(24, -5), BPoint(24, 60)},
		{BPoint(6, 6), BPoint(6, 6)}, {BPoint(-1e7f, 22), BPoint(1e7f, 22)},
		{BPoint(10.2f, 4.4f), BPoint(30.4f, 4.6f)}};
	for (const auto& line : lines) {
		// Named copies, not a structured binding: clang 14 cannot capture one in a lambda.
		const BPoint a = line.first, b = line.second;
		SCOPED_TRACE(
			testing::Message() << "line " << a.x << ", " << a.y << " to " << b.x << ", " << b.y);
		BPoint points[] = {a, b};
		EXPECT_EQ(drawn(1, [&](Painter& p) { p.StrokeLine(a, b); }),
			drawn(1, [&](Painter& p) { p.StrokePolygon(points, 2, false); }));
	}
}

TEST(Painter, EllipsesAndRoundRectsAreSymmetricAndTouchTheirRect)
{
	const BRect rects[] = {BRect(0, 0, 9, 9), BRect(3, 4, 30, 12), BRect(5, 5, 6, 20),
		BRect(10, 10, 10, 10), BRect(2, 2, 40, 41)};
	using Draw = std::function<void(Painter&, BRect)>;
	struct Shape {
		const char* name;
		Draw fill;
		Draw stroke;
	};
	const Shape shapes[] = {
		{"ellipse", [](Painter& p, BRect r) { p.FillEllipse(r); },
			[](Painter& p, BRect r) { p.StrokeEllipse(r); }},
		{"round rect", [](Painter& p, BRect r) { p.FillRoundRect(r, 4, 3); },
			[](Painter& p, BRect r) { p.StrokeRoundRect(r, 4, 3); }},
	};
	for (const Shape& shape : shapes) {
		for (BRect rect : rects) {
			SCOPED_TRACE(testing::Message() << shape.name << " in " << rect.left << ", " << rect.top
											<< ", " << rect.right << ", " << rect.bottom);
			Canvas filled;
			shape.fill(filled.painter, rect);
			Pixels fill = filled.Changed();
			expect_bounds(fill, rect);
			expect_symmetric(fill, rect);
			// Convex: one run per row, every row of the rect present.
			for (int32 y = (int32)rect.top; y <= (int32)rect.bottom; y++) {
				int32 first = -1, last = -1, count = 0;
				for (auto [x, py] : fill) {
					if (py != y)
						continue;
					if (first < 0)
						first = x;
					last = x;
					count++;
				}
				EXPECT_EQ(count, last - first + 1) << "row " << y;
				EXPECT_GT(count, 0) << "row " << y;
			}

			Canvas stroked;
			shape.stroke(stroked.painter, rect);
			Pixels stroke = stroked.Changed();
			expect_bounds(stroke, rect);
			expect_symmetric(stroke, rect);
			for (auto p : stroke)
				EXPECT_TRUE(fill.count(p)) << "stroke outside the fill";
			// Every pixel at the edge of the fill is on the stroke.
			for (auto [x, y] : fill) {
				bool edge = !fill.count({x - 1, y}) || !fill.count({x + 1, y})
					|| !fill.count({x, y - 1}) || !fill.count({x, y + 1});
				if (edge) {
					EXPECT_TRUE(stroke.count({x, y})) << x << ", " << y;
				}
			}
		}
	}

	// Corners are cut by the radius; a zero radius is the plain rect.
	Canvas round;
	round.painter.FillRoundRect(BRect(0, 0, 19, 9), 5, 5);
	Pixels set = round.Changed();
	EXPECT_FALSE(
		set.count({0, 0}) || set.count({19, 0}) || set.count({0, 9}) || set.count({19, 9}));
	EXPECT_TRUE(set.count({0, 5}) && set.count({10, 0}) && set.count({19, 4}) && set.count({9, 9}));
	Canvas square;
	square.painter.FillRoundRect(BRect(0, 0, 19, 9), 0, 0);
	EXPECT_EQ(square.Changed(), rect_pixels(0, 0, 19, 9));

	// A big circle: every pixel whose centre is well inside is filled, none well outside.
	Canvas circle(64, 64);
	circle.painter.FillEllipse(BRect(2, 2, 61, 61));
	for (int32 y = 0; y < 64; y++) {
		for (int32 x = 0; x < 64; x++) {
			double d = std::hypot(x - 31.5, y - 31.5);
			bool on = circle.buffer.PixelAt(x, y) == kBlack;
			if (d < 29.5) {
				EXPECT_TRUE(on) << x << ", " << y;
			} else if (d > 30.5) {
				EXPECT_FALSE(on) << x << ", " << y;
			}
		}
	}
}

TEST(Painter, ArcsKeepToTheirAngles)
{
	Canvas whole;
	whole.painter.FillEllipse(BRect(0, 0, 40, 40));
	Pixels disc = whole.Changed();

	// The top right quarter: 0 degrees at three o'clock, counting towards twelve.
	Canvas quarter;
	quarter.painter.FillArc(BRect(0, 0, 40, 40), 0, 90);
	Pixels pie = quarter.Changed();
	for (auto [x, y] : disc) {
		bool inQuarter = x >= 20 && y <= 20;
		EXPECT_EQ(pie.count({x, y}) == 1, inQuarter) << x << ", " << y;
	}

	// The same quarter from the other end with a negative sweep.
	Canvas negative;
	negative.painter.FillArc(BRect(0, 0, 40, 40), 90, -90);
	EXPECT_EQ(negative.Changed(), pie);

	Canvas ring;
	ring.painter.StrokeEllipse(BRect(0, 0, 40, 40));
	Canvas arc;
	arc.painter.StrokeArc(BRect(0, 0, 40, 40), 180, 180);
	Pixels bottom = arc.Changed();
	EXPECT_FALSE(bottom.empty());
	for (auto [x, y] : bottom) {
		EXPECT_TRUE(ring.Changed().count({x, y}));
		EXPECT_GE(y, 20);
	}
	EXPECT_TRUE(bottom.count({20, 40}));
}

TEST(Painter, PolygonsFillTheirOutlineAndTheirInside)
{
	Canvas square;
	BPoint corners[] = {BPoint(0, 0), BPoint(9, 0), BPoint(9, 9), BPoint(0, 9)};
	square.painter.FillPolygon(corners, 4);
	EXPECT_EQ(square.Changed(), rect_pixels(0, 0, 9, 9));

	Canvas triangle;
	triangle.painter.FillTriangle(BPoint(0, 0), BPoint(9, 0), BPoint(0, 9));
	Pixels expected;
	for (int32 y = 0; y <= 9; y++)
		for (int32 x = 0; x + y <= 9; x++)
			expected.insert({x, y});
	EXPECT_EQ(triangle.Changed(), expected);

	// The outline stroked with pen 1 lies on the filled shape and has every corner.
	Canvas outline;
	outline.painter.StrokeTriangle(BPoint(0, 0), BPoint(9, 0), BPoint(0, 9));
	Pixels edges = outline.Changed();
	for (auto p : edges)
		EXPECT_TRUE(expected.count(p));
	EXPECT_TRUE(edges.count({0, 0}) && edges.count({9, 0}) && edges.count({0, 9}));
	EXPECT_FALSE(edges.count({2, 2}));

	// Even-odd: the middle of a pentagram is outside, its points inside.
	Canvas star(64, 64);
	BPoint points[5];
	for (int32 i = 0; i < 5; i++) {
		double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
		points[i] = BPoint(32 + 28 * std::cos(angle), 32 + 28 * std::sin(angle));
	}
	star.painter.FillPolygon(points, 5);
	EXPECT_EQ(star.buffer.PixelAt(32, 33), kWhite);
	EXPECT_EQ(star.buffer.PixelAt(32, 8), kBlack);
	EXPECT_EQ(star.buffer.PixelAt(10, 25), kBlack);

	// An open polyline leaves its closing edge out.
	Canvas open;
	BPoint zigzag[] = {BPoint(0, 0), BPoint(9, 0), BPoint(9, 9)};
	open.painter.StrokePolygon(zigzag, 3, false);
	Pixels expectedOpen = rect_pixels(0, 0, 9, 0);
	for (auto p : rect_pixels(9, 0, 9, 9))
		expectedOpen.insert(p);
	EXPECT_EQ(open.Changed(), expectedOpen);
}

TEST(Painter, ClipRegionWithAHoleStopsEveryKindOfDrawing)
{
	BRegion clip(BRect(4, 4, 43, 43));
	clip.Exclude(BRect(14, 14, 33, 33));
	BBitmap bitmap(BRect(0, 0, 47, 47), B_RGB32);
	std::memset(bitmap.Bits(), 0, bitmap.BitsLength());

	using Draw = std::function<void(Painter&)>;
	const std::pair<const char*, Draw> draws[] = {
		{"rect", [](Painter& p) { p.FillRect(BRect(0, 0, 47, 47)); }},
		{"ellipse", [](Painter& p) { p.FillEllipse(BRect(0, 0, 47, 47)); }},
		{"wide line",
			[](Painter& p) {
				p.SetPenSize(9);
				p.StrokeLine(BPoint(0, 0), BPoint(47, 47));
			}},
		{"polygon",
			[](Painter& p) {
				BPoint pts[] = {BPoint(0, 0), BPoint(47, 10), BPoint(20, 47)};
				p.FillPolygon(pts, 3);
			}},
		{"bitmap", [&bitmap](Painter& p) { p.DrawBitmap(&bitmap, BPoint(0, 0)); }},
		{"buffer",
			[](Painter& p) {
				PixelBuffer black(48, 48, kBlack);
				p.DrawBuffer(black, black.Bounds(), BPoint(0, 0));
			}},
	};
	for (const auto& [name, draw] : draws) {
		SCOPED_TRACE(name);
		Canvas canvas;
		canvas.painter.SetClipping(clip);
		draw(canvas.painter);
		Pixels set = canvas.Changed();
		EXPECT_FALSE(set.empty());
		for (auto [x, y] : set)
			EXPECT_TRUE(clip.Contains(BPoint(x, y))) << x << ", " << y;
	}

	// The whole clip gets painted by a rect that covers it.
	Canvas canvas;
	canvas.painter.SetClipping(clip);
	canvas.painter.FillRect(BRect(-100, -100, 100, 100));
	for (int32 y = 0; y < 48; y++)
		for (int32 x = 0; x < 48; x++)
			EXPECT_EQ(canvas.buffer.PixelAt(x, y) == kBlack, clip.Contains(BPoint(x, y)));
}

// Far outside the buffer, huge, or with a wide pen: drawn in the buffer only (the ASan build
// catches a stray write), and still right where they cross it.
TEST(Painter, ShapesFarOutsideStayInTheBuffer)
{
	Canvas canvas(32, 24);
	Painter& p = canvas.painter;
	p.StrokeLine(BPoint(-1e7f, -1e7f), BPoint(1e7f, 1e7f));
	EXPECT_EQ(canvas.buffer.PixelAt(10, 10), kBlack);
	EXPECT_EQ(canvas.buffer.PixelAt(11, 10), kWhite);

	p.SetPenSize(40);
	p.StrokeLine(BPoint(-50, 12), BPoint(80, 12));
	p.StrokeRect(BRect(-5, -5, 40, 30));
	p.SetPenSize(1);
	p.FillEllipse(BRect(-1e6f, -1e6f, 1e6f, 1e6f));
	p.StrokeEllipse(BRect(-30, -30, 60, 60));
	BPoint far[] = {BPoint(-1e8f, 5), BPoint(1e8f, 5), BPoint(0, 1e8f)};
	p.FillPolygon(far, 3);
	p.StrokePolygon(far, 3);
	p.FillRect(BRect(NAN, 0, 5, 5));
	p.CopyBits(BRect(-10, -10, 50, 50), BRect(5, 5, 100, 100));
	p.DrawString("clipped text", BPoint(-20, 30), *be_plain_font);

	// A buffer that shrank since the clip was set is still respected.
	BRegion wide(BRect(0, 0, 31, 23));
	p.SetClipping(wide);
	canvas.buffer.Resize(8, 8);
	p.FillRect(BRect(0, 0, 31, 23));
	EXPECT_EQ(canvas.buffer.PixelAt(7, 7), kBlack);

	// Without a buffer every call is harmless.
	Painter none(nullptr);
	EXPECT_EQ(none.Buffer(), nullptr);
	none.SetClipping(wide);
	none.FillRect(BRect(0, 0, 10, 10));
	none.StrokeEllipse(BRect(0, 0, 10, 10));
	none.CopyBits(BRect(0, 0, 5, 5), BRect(2, 2, 7, 7));
	EXPECT_GT(none.DrawString("text", BPoint(0, 10), *be_plain_font), 0);
	none.SetBuffer(&canvas.buffer);
	EXPECT_EQ(none.Buffer(), &canvas.buffer);
}

TEST(Painter, DrawingModesTreatHighAndLowPixels)
{
	const rgb_color red = make_color(255, 0, 0), blue = make_color(0, 0, 255);
	const uint32 grey = 0x808080;
	struct Case {
		drawing_mode mode;
		pattern pat;
		// What the pixel becomes where the pattern is high and where it is low.
		uint32 whereHigh;
		uint32 whereLow;
	};
	const Case cases[] = {
		{B_OP_COPY, B_MIXED_COLORS, 0xff0000, 0x0000ff},
		{B_OP_COPY, B_SOLID_LOW, 0x0000ff, 0x0000ff},
		{B_OP_OVER, B_MIXED_COLORS, 0xff0000, grey},
		{B_OP_ERASE, B_MIXED_COLORS, 0x0000ff, grey},
		{B_OP_INVERT, B_MIXED_COLORS, 0x7f7f7f, grey},
		{B_OP_ADD, B_SOLID_HIGH, 0xff8080, 0xff8080},
		{B_OP_SUBTRACT, B_SOLID_HIGH, 0x008080, 0x008080},
		{B_OP_MIN, B_SOLID_HIGH, 0x800000, 0x800000},
		{B_OP_MAX, B_SOLID_HIGH, 0xff8080, 0xff8080},
		{B_OP_BLEND, B_SOLID_HIGH, 0xbf4040, 0xbf4040},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode);
		Canvas canvas(16, 16);
		canvas.buffer.Fill(grey);
		canvas.painter.SetHighColor(red);
		canvas.painter.SetLowColor(blue);
		canvas.painter.SetDrawingMode(c.mode);
		canvas.painter.FillRect(BRect(0, 0, 15, 15), c.pat);
		for (int32 y = 0; y < 16; y++) {
			for (int32 x = 0; x < 16; x++) {
				bool high = (c.pat.data[y & 7] >> (7 - (x & 7))) & 1;
				ASSERT_EQ(canvas.buffer.PixelAt(x, y), high ? c.whereHigh : c.whereLow)
					<< x << ", " << y;
			}
		}
	}

	// Select swaps pixels of the high and low colours and leaves the rest.
	Canvas select(3, 1);
	select.buffer.SetPixel(0, 0, 0xff0000);
	select.buffer.SetPixel(1, 0, 0x0000ff);
	select.buffer.SetPixel(2, 0, grey);
	select.painter.SetHighColor(red);
	select.painter.SetLowColor(blue);
	select.painter.SetDrawingMode(B_OP_SELECT);
	select.painter.FillRect(BRect(0, 0, 2, 0));
	EXPECT_EQ(select.buffer.PixelAt(0, 0), 0x0000ffu);
	EXPECT_EQ(select.buffer.PixelAt(1, 0), 0xff0000u);
	EXPECT_EQ(select.buffer.PixelAt(2, 0), grey);

	// Alpha blends by the high colour's alpha.
	Canvas alpha(4, 1);
	alpha.painter.SetDrawingMode(B_OP_ALPHA);
	alpha.painter.SetHighColor(make_color(0, 0, 0, 128));
	alpha.painter.FillRect(BRect(0, 0, 1, 0));
	alpha.painter.SetHighColor(make_color(0, 0, 0, 0));
	alpha.painter.FillRect(BRect(2, 0, 3, 0));
	EXPECT_EQ(alpha.buffer.PixelAt(0, 0), 0x7f7f7fu);
	EXPECT_EQ(alpha.buffer.PixelAt(3, 0), kWhite);
}

// Shapes whose parts overlap (polygon corners, a wide pen's joins) still touch each pixel
// once: inverting inverts everything the shape covers.
TEST(Painter, InvertTouchesEachPixelOnce)
{
	using Draw = std::function<void(Painter&)>;
	BPoint star[] = {BPoint(5, 5), BPoint(40, 10), BPoint(10, 40), BPoint(35, 38), BPoint(20, 2)};
	const std::pair<const char*, Draw> draws[] = {
		{"polygon outline", [&](Painter& p) { p.StrokePolygon(star, 5); }},
		{"wide polygon outline",
			[&](Painter& p) {
				p.SetPenSize(5);
				p.StrokePolygon(star, 5);
			}},
		{"filled self-crossing polygon", [&](Painter& p) { p.FillPolygon(star, 5); }},
		{"wide ellipse",
			[](Painter& p) {
				p.SetPenSize(4);
				p.StrokeEllipse(BRect(4, 4, 40, 30));
			}},
		{"round rect",
			[](Painter& p) {
				p.SetPenSize(3);
				p.StrokeRoundRect(BRect(4, 4, 40, 30), 8, 8);
			}},
	};
	for (const auto& [name, draw] : draws) {
		SCOPED_TRACE(name);
		Canvas copy, inverted;
		draw(copy.painter);
		inverted.painter.SetDrawingMode(B_OP_INVERT);
		draw(inverted.painter);
		// Inverted white is black: the same pixels as drawing in black.
		EXPECT_EQ(inverted.Changed(), copy.Changed());
		EXPECT_FALSE(copy.Changed().empty());
	}
}

TEST(Painter, CopyBitsMovesOverlappingAndScaledRects)
{
	Canvas canvas(32, 32);
	std::mt19937 random(7);
	for (int32 y = 0; y < 32; y++)
		for (int32 x = 0; x < 32; x++)
			canvas.buffer.SetPixel(x, y, random() & 0xffffff);
	PixelBuffer before = canvas.buffer;

	// Down and right by 3, overlapping itself.
	canvas.painter.CopyBits(BRect(2, 2, 21, 21), BRect(5, 5, 24, 24));
	for (int32 y = 0; y < 32; y++) {
		for (int32 x = 0; x < 32; x++) {
			bool inside = x >= 5 && x <= 24 && y >= 5 && y <= 24;
			ASSERT_EQ(canvas.buffer.PixelAt(x, y),
				inside ? before.PixelAt(x - 3, y - 3) : before.PixelAt(x, y));
		}
	}

	// Twice the size: each source pixel becomes a 2 x 2 block.
	canvas.buffer = before;
	canvas.painter.CopyBits(BRect(0, 0, 7, 7), BRect(16, 16, 31, 31));
	for (int32 y = 16; y < 32; y++)
		for (int32 x = 16; x < 32; x++)
			ASSERT_EQ(canvas.buffer.PixelAt(x, y), before.PixelAt((x - 16) / 2, (y - 16) / 2));

	// Source partly outside the buffer: those targets keep their pixels.
	canvas.buffer = before;
	canvas.painter.CopyBits(BRect(-4, 0, 3, 0), BRect(10, 10, 17, 10));
	for (int32 x = 10; x < 14; x++)
		EXPECT_EQ(canvas.buffer.PixelAt(x, 10), before.PixelAt(x, 10));
	for (int32 x = 14; x < 18; x++)
		EXPECT_EQ(canvas.buffer.PixelAt(x, 10), before.PixelAt(x - 14, 0));
}

TEST(Painter, BuffersGoOntoTheBufferAtTheirPlace)
{
	PixelBuffer window(10, 6, 0x123456);
	window.SetPixel(0, 0, 0xabcdef);
	Canvas screen(40, 30);
	screen.painter.SetOrigin(BPoint(1, 1));
	screen.painter.DrawBuffer(window, BRect(0, 0, 9, 5), BPoint(20, 10));
	EXPECT_EQ(screen.Changed(), rect_pixels(21, 11, 30, 16));
	EXPECT_EQ(screen.buffer.PixelAt(21, 11), 0xabcdefu);

	// Part of the source, and a source rect reaching past its buffer.
	Canvas part(40, 30);
	part.painter.DrawBuffer(window, BRect(5, 3, 20, 20), BPoint(0, 0));
	EXPECT_EQ(part.Changed(), rect_pixels(0, 0, 4, 2));
}

// The screen can be drawn straight into memory shared with the X server: an attached buffer
// paints there, honouring its stride; a copy has pixels of its own, a moved buffer keeps
// painting into the memory.
TEST(Painter, AttachedBuffersPaintIntoTheirMemory)
{
	std::vector<uint32> memory(12 * 4, kWhite);  // 10 x 4 pixels, rows 12 apart
	PixelBuffer attached;
	attached.Attach(memory.data(), 10, 4, 12);
	Painter painter(&attached);
	painter.FillRect(BRect(0, 0, 9, 3));
	for (int32 y = 0; y < 4; y++) {
		for (int32 x = 0; x < 12; x++)
			EXPECT_EQ(memory[y * 12 + x], x < 10 ? kBlack : kWhite) << x << ", " << y;
	}
	PixelBuffer copy(attached);
	copy.SetPixel(0, 0, 0x123456);
	EXPECT_EQ(memory[0], kBlack);
	EXPECT_EQ(copy.PixelAt(9, 3), kBlack);
	PixelBuffer moved(std::move(attached));
	moved.SetPixel(1, 1, 0x123456);
	EXPECT_EQ(memory[13], 0x123456u);
}

TEST(PngFiles, RoundTripKeepsEveryPixel)
{
	tmtest::TempFolder folder("painter_test");
	const std::string& directory = folder.Path();
	std::string whole = directory + "/whole.png";
	std::string part = directory + "/part.png";
	std::string junk = directory + "/junk.png";

	PixelBuffer image(37, 23);
	std::mt19937 random(99);
	for (int32 y = 0; y < image.Height(); y++)
		for (int32 x = 0; x < image.Width(); x++)
			image.SetPixel(x, y, random() & 0xffffff);

	ASSERT_EQ(write_png(image, whole.c_str()), B_OK);
	PixelBuffer read;
	ASSERT_EQ(read_png(whole.c_str(), &read), B_OK);
	ASSERT_EQ(read.Width(), 37);
	ASSERT_EQ(read.Height(), 23);
	for (int32 y = 0; y < 23; y++)
		for (int32 x = 0; x < 37; x++)
			ASSERT_EQ(read.PixelAt(x, y), image.PixelAt(x, y));

	// A rect of the buffer, reaching past its edge: the part inside is written.
	ASSERT_EQ(write_png(image, BRect(30, 20, 50, 50), part.c_str()), B_OK);
	ASSERT_EQ(read_png(part.c_str(), &read), B_OK);
	ASSERT_EQ(read.Width(), 7);
	ASSERT_EQ(read.Height(), 3);
	EXPECT_EQ(read.PixelAt(0, 0), image.PixelAt(30, 20));
	EXPECT_EQ(read.PixelAt(6, 2), image.PixelAt(36, 22));

	FILE* file = std::fopen(junk.c_str(), "wb");
	std::fputs("\x89PNG\r\n\x1a\n but not really", file);
	std::fclose(file);
	EXPECT_EQ(read_png(junk.c_str(), &read), B_BAD_DATA);
	EXPECT_EQ(read.Width(), 7);  // untouched on failure
	EXPECT_EQ(read_png((directory + "/missing.png").c_str(), &read), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(write_png(image, BRect(50, 50, 60, 60), part.c_str()), B_BAD_VALUE);
}

// An icon's transparency: each pixel's top byte is its opacity in the file.
TEST(PngFiles, AlphaKeepsEachPixelsOpacity)
{
	tmtest::TempFolder folder("painter_test");
	std::string path = folder.Path() + "/icon.png";
	PixelBuffer image(3, 2);
	const uint32 pixels[] = {0xff102030, 0x00405060, 0x80708090, 0xffffffff, 0x00000000,
		0x7f010203};
	for (int32 i = 0; i < 6; i++)
		image.SetPixel(i % 3, i / 3, pixels[i]);
	ASSERT_EQ(write_png(image, path.c_str(), PngChannels::ALPHA), B_OK);

	png_image read = {};
	read.version = PNG_IMAGE_VERSION;
	ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
	EXPECT_EQ(read.format & PNG_FORMAT_FLAG_ALPHA, (png_uint_32)PNG_FORMAT_FLAG_ALPHA);
	read.format = PNG_FORMAT_RGBA;
	std::vector<png_byte> rgba(PNG_IMAGE_SIZE(read));
	ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgba.data(), 0, nullptr));
	for (int32 i = 0; i < 6; i++) {
		uint32 got = (uint32)rgba[i * 4 + 3] << 24 | (uint32)rgba[i * 4] << 16
			| (uint32)rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2];
		EXPECT_EQ(got, pixels[i]) << "pixel " << i;
	}
}

}  // namespace
