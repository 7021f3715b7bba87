/*
 * Draws lines, shapes, text and bitmaps into a PixelBuffer in software. Most outlines and curved
 * or slanted shapes are first gathered as horizontal spans, which PaintSpans sorts and joins
 * before FillPixelRect paints them; rects and regions go to FillPixelRect directly. ForEachClipped
 * is the gate to the pixels: it cuts a rect to the buffer and the clip and hands over row pieces
 * that can be written without further checks. PaintSpan then applies the pattern and drawing mode,
 * while text and bitmaps write their row pieces themselves. The clip is kept in buffer coordinates
 * with an index of its bands, and UpdateBands must follow each change to it. Shape coordinates are
 * moved by fOrigin before they are rounded to pixels.
 */
#include "Painter.h"

#include <Bitmap.h>

#include "FontEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace BPrivate {

namespace {

// Coordinates are clamped to this before any integer conversion; far beyond any buffer.
constexpr double kLimit = 1 << 28;
// A high colour or a bitmap pixel with this RGB leaves the destination as it is under B_OP_OVER.
constexpr uint32 kTransparentRGB = 0x777477;

int32 floor_int(double v)
{
	// Both tests are written negated so that a NaN, which fails every comparison, returns here
	// instead of reaching an undefined integer conversion.
	if (!(v > -kLimit))
		return -(int32)kLimit;
	if (!(v < kLimit))
		return (int32)kLimit;
	return (int32)std::floor(v);
}

int32 ceil_int(double v)
{
	// Going through floor_int keeps the clamping in one place: 2.3 becomes -2.3, floors to -3 and
	// comes back as 3.
	return -floor_int(-v);
}

int32 nearest(double v)
{
	// Halves go up, towards positive: 2.5 gives 3 and -2.5 gives -2.
	return floor_int(v + 0.5);
}

bool is_valid(const clipping_rect& r)
{
	// Edges are inclusive, so left == right is one pixel wide, and an empty rect needs right below
	// left, as in {0, 0, -1, -1}.
	return r.left <= r.right && r.top <= r.bottom;
}

clipping_rect intersection(const clipping_rect& a, const clipping_rect& b)
{
	// Rects that do not meet give an invalid result, not an empty marker, so test it with
	// is_valid() before using it.
	return clipping_rect{std::max(a.left, b.left), std::max(a.top, b.top),
		std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// src over dst by a of 255, rounded. Red and blue go together in one word, green alone; no
// channel's sum reaches the next.
uint32 blend(uint32 dst, uint32 src, uint32 a)
{
	if (a == 0)
		return dst;
	if (a >= 255)
		return src & 0xffffff;
	// Each channel's sum is at most 255 * 255 + 128 = 65153, which fits the 16 bits it has before
	// the next channel begins.
	uint32 rb = (src & 0xff00ff) * a + (dst & 0xff00ff) * (255 - a) + 0x800080;
	uint32 g = (src & 0xff00) * a + (dst & 0xff00) * (255 - a) + 0x8000;
	// With 128 already added, (v + (v >> 8)) >> 8 is v / 255 rounded, without a division. White
	// over black at 128: 32640 + 128 = 32768, plus 128 is 32896, and the shift gives 128.
	rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
	g = ((g + ((g >> 8) & 0xff00)) >> 8) & 0xff00;
	return rb | g;
}

// blend() over a run of pixels with one colour, its share worked out once.
void blend_run(uint32* pixels, int32 count, uint32 src, uint32 a)
{
	if (a == 0)
		return;
	if (a >= 255) {
		fill_pixels(pixels, count, src & 0xffffff);
		return;
	}
	// The rounding term is folded into the source's share, so each pixel only adds its own part
	// and the results equal those of blend().
	uint32 rbSource = (src & 0xff00ff) * a + 0x800080, gSource = (src & 0xff00) * a + 0x8000;
	uint32 keep = 255 - a;
	for (int32 i = 0; i < count; i++) {
		uint32 dst = pixels[i];
		uint32 rb = rbSource + (dst & 0xff00ff) * keep;
		uint32 g = gSource + (dst & 0xff00) * keep;
		rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
		g = ((g + ((g >> 8) & 0xff00)) >> 8) & 0xff00;
		pixels[i] = rb | g;
	}
}

template <typename F>
uint32 per_channel(uint32 d, uint32 s, F f)
{
	// f gets the destination channel first and the source second. Its result is not masked, so it
	// must stay within 0 to 255 or it spills into the neighbouring channel.
	return ((uint32)f((int32)(d >> 16) & 0xff, (int32)(s >> 16) & 0xff) << 16)
		| ((uint32)f((int32)(d >> 8) & 0xff, (int32)(s >> 8) & 0xff) << 8)
		| (uint32)f((int32)d & 0xff, (int32)s & 0xff);
}

uint32 arithmetic(drawing_mode mode, uint32 d, uint32 s)
{
	// a is the destination, so B_OP_SUBTRACT takes the source away from what is there. B_OP_BLEND
	// truncates: 255 and 0 give 127. A mode without a case here yields the plain source.
	switch (mode) {
		case B_OP_ADD:
			return per_channel(d, s, [](int32 a, int32 b) { return std::min(a + b, 255); });
		case B_OP_SUBTRACT:
			return per_channel(d, s, [](int32 a, int32 b) { return std::max(a - b, 0); });
		case B_OP_BLEND: return per_channel(d, s, [](int32 a, int32 b) { return (a + b) / 2; });
		case B_OP_MIN: return per_channel(d, s, [](int32 a, int32 b) { return std::min(a, b); });
		case B_OP_MAX: return per_channel(d, s, [](int32 a, int32 b) { return std::max(a, b); });
		default: return s;
	}
}

bool is_high(uint8 bits, int32 x)
{
	// The top bit is the leftmost pixel: x = 0 reads bit 7, x = 10 reads bit 5. As x is a buffer
	// column, the pattern is anchored to the buffer, and adjacent shapes continue it without a
	// seam.
	return (bits >> (7 - (x & 7))) & 1;
}

// Calls f(pixel) for the pixels of a row where the pattern row is high.
template <typename F>
void for_high(uint32* row, int32 left, int32 right, uint8 bits, F f)
{
	// Solid rows skip the bit test for each pixel, and rows with no high bit do nothing.
	if (bits == 0xff) {
		for (int32 x = left; x <= right; x++)
			f(row[x]);
	} else if (bits != 0) {
		for (int32 x = left; x <= right; x++) {
			if (is_high(bits, x))
				f(row[x]);
		}
	}
}

// Nearest-neighbour source index for destination offset i of n, over a source of m.
int32 scaled(int32 i, int32 n, int32 m)
{
	// This is (i + 0.5) * m / n in integers, sampling at pixel centres: a source of 2 over 4
	// pixels gives 0, 0, 1, 1. The product is 64-bit so that large sizes do not overflow; n must
	// not be zero.
	return (int32)(((int64)(2 * i + 1) * m) / (2 * (int64)n));
}

// The row span of a rect with rounded corners (radii clamped to half its size; at half it is
// an ellipse) at row y, sampled at pixel centres. Mirrored about the centre, so shapes come
// out symmetric. The middle row reaches both sides and every row keeps its middle pixel, so
// even a thin ellipse touches all four sides of its rect.
bool round_row_span(const clipping_rect& r, double xRadius, double yRadius, int32 y, int32& left,
	int32& right)
{
	// On false, left and right are left untouched, so the caller must have set them to an empty
	// span beforehand.
	if (!is_valid(r) || y < r.top || y > r.bottom)
		return false;
	double width = r.right - r.left + 1.0, height = r.bottom - r.top + 1.0;
	double rx = std::clamp(xRadius, 0.0, width / 2), ry = std::clamp(yRadius, 0.0, height / 2);
	double fromCentre = std::fabs(y - (r.top + r.bottom) / 2.0);
	// Positive only for rows within a corner's height; rows between the corners keep the full
	// width.
	double intoCorner = fromCentre - (height / 2 - ry);
	double inset = 0;
	// The test on fromCentre keeps the middle row, or both middle rows of an even height, at full
	// width.
	if (intoCorner > 0 && ry > 0 && fromCentre > 0.5) {
		double t = std::min(intoCorner / ry, 1.0);
		// The circle equation scaled to the two radii. For a 10 by 10 circle, 0 to 9, row 0 has t
		// = 4.5 / 5 = 0.9 and an inset of about 2.82, so right is floor(6.68) = 6 and left mirrors
		// it to 3.
		inset = rx * (1 - std::sqrt(1 - t * t));
	}
	right = floor_int(r.right + 0.5 - inset);
	left = r.left + r.right - right;
	// The inset ate the whole row: fall back to the middle pixel, or the middle two when the width
	// is even.
	if (left > right) {
		right = floor_int((r.left + r.right + 1) / 2.0);
		left = r.left + r.right - right;
	}
	return true;
}

// Stands in for a missing buffer: nothing lies in it, so nothing is ever written to it.
PixelBuffer* no_buffer()
{
	// One shared object, so its address can serve as the mark for "no buffer" and fBuffer is never
	// null.
	static PixelBuffer empty;
	return &empty;
}

}  // namespace

Painter::Painter(PixelBuffer* buffer)
{
	SetBuffer(buffer);
}

void Painter::SetBuffer(PixelBuffer* buffer)
{
	fBuffer = buffer != nullptr ? buffer : no_buffer();
	// The old clip was cut to the old buffer's size, so it is dropped; a caller that wants one
	// must set it again after changing buffers.
	ClearClipping();
}

PixelBuffer* Painter::Buffer() const
{
	return fBuffer == no_buffer() ? nullptr : fBuffer;
}

void Painter::SetClipping(const BRegion& clip)
{
	fClip = clip;
	BRegion bounds(clipping_rect{0, 0, fBuffer->Width() - 1, fBuffer->Height() - 1});
	// The clip is taken in buffer coordinates: fOrigin is not added to it, unlike the shapes drawn
	// through it.
	fClip.IntersectWith(&bounds);
	UpdateBands();
}

void Painter::ClearClipping()
{
	fClip.Set(clipping_rect{0, 0, fBuffer->Width() - 1, fBuffer->Height() - 1});
	UpdateBands();
}

void Painter::UpdateBands()
{
	// Bands hold indices into fClip.Rects(), so they are stale as soon as fClip changes. Rects
	// with the same top are neighbours in a region and form one band: tops 0, 0, 5 give a band of
	// two starting at 0 and a band of one starting at 2.
	fBands.clear();
	const clipping_rect* rects = fClip.Rects();
	for (int32 i = 0; i < fClip.CountRects(); i++) {
		if (fBands.empty() || fBands.back().top != rects[i].top)
			fBands.push_back(Band{rects[i].top, rects[i].bottom, i, 0});
		fBands.back().count++;
	}
}

clipping_rect Painter::ToPixels(BRect rect) const
{
	// An invalid rect becomes one that stays empty whatever the origin, which ForEachClipped
	// drops.
	if (!rect.IsValid())
		return clipping_rect{0, 0, -1, -1};
	// The origin is added before rounding: 0.25 with an origin of 0.25 lands on pixel 1, where
	// rounding each first would give 0.
	return clipping_rect{nearest(rect.left + fOrigin.x), nearest(rect.top + fOrigin.y),
		nearest(rect.right + fOrigin.x), nearest(rect.bottom + fOrigin.y)};
}

Painter::Vertex Painter::ToBuffer(BPoint point) const
{
	// Fractions are kept, because polygon edges and thick lines are scanned at their exact
	// positions.
	return Vertex{(double)point.x + fOrigin.x, (double)point.y + fOrigin.y};
}

int32 Painter::PenWidth() const
{
	// A pen is at least one pixel wide: size 0 draws as 1, and 2.5 as 3.
	return std::max<int32>(1, nearest(fPenSize));
}

// Calls f(y, left, right), edges inclusive, for the parts of rect inside both buffer and clip.
// Region rects do not overlap, so a pixel is visited once, but f can run several times for one row
// where the clip splits it.
template <typename F>
void Painter::ForEachClipped(clipping_rect rect, F&& f) const
{
	// The buffer may have shrunk since the clip was set.
	rect = intersection(rect, clipping_rect{0, 0, fBuffer->Width() - 1, fBuffer->Height() - 1});
	if (!is_valid(rect))
		return;
	// The first band that does not end above rect, found by binary search, which relies on the
	// bands being in order from top to bottom.
	auto band = std::lower_bound(fBands.begin(), fBands.end(), rect.top,
		[](const Band& b, int32 top) { return b.bottom < top; });
	const clipping_rect* rects = fClip.Rects();
	for (; band != fBands.end() && band->top <= rect.bottom; ++band) {
		int32 top = std::max(band->top, rect.top), bottom = std::min(band->bottom, rect.bottom);
		for (int32 i = band->first; i < band->first + band->count; i++) {
			// Within a band the rects run from left to right, so those before rect are skipped and
			// the first one past it ends the search.
			if (rects[i].right < rect.left)
				continue;
			if (rects[i].left > rect.right)
				break;
			int32 left = std::max(rects[i].left, rect.left);
			int32 right = std::min(rects[i].right, rect.right);
			for (int32 y = top; y <= bottom; y++)
				f(y, left, right);
		}
	}
}

void Painter::PaintSpan(int32 y, int32 left, int32 right, const pattern& p)
{
	// The span must already be clipped: nothing below checks y, left or right against the buffer.
	uint32* row = fBuffer->Row(y);
	uint8 bits = p.data[y & 7];
	uint32 high = PixelBuffer::Pack(fHigh), low = PixelBuffer::Pack(fLow);
	// B_OP_COPY, B_OP_ALPHA and the arithmetic modes paint the low pixels of the pattern too;
	// B_OP_OVER, B_OP_ERASE, B_OP_INVERT and B_OP_SELECT touch only the high ones.
	switch (fMode) {
		case B_OP_COPY:
			if (bits == 0xff || bits == 0) {
				fill_pixels(row + left, right - left + 1, bits ? high : low);
			} else {
				for (int32 x = left; x <= right; x++)
					row[x] = is_high(bits, x) ? high : low;
			}
			break;
		case B_OP_OVER:
			if (high != kTransparentRGB)
				for_high(row, left, right, bits, [high](uint32& px) { px = high; });
			break;
		case B_OP_ERASE: for_high(row, left, right, bits, [low](uint32& px) { px = low; }); break;
		case B_OP_INVERT:
			for_high(row, left, right, bits, [](uint32& px) { px = ~px & 0xffffff; });
			break;
		case B_OP_SELECT:
			for_high(row, left, right, bits, [high, low](uint32& px) {
				// Swaps the two colours and leaves other pixels alone, so selecting twice restores
				// the first state.
				px = px == high ? low : px == low ? high : px;
			});
			break;
		case B_OP_ALPHA:
			if (bits == 0xff || bits == 0) {
				// Each pattern colour brings its own alpha, so high and low pixels can differ in
				// opacity.
				const rgb_color& c = bits ? fHigh : fLow;
				blend_run(row + left, right - left + 1, bits ? high : low, c.alpha);
			} else {
				for (int32 x = left; x <= right; x++) {
					bool h = is_high(bits, x);
					row[x] = blend(row[x], h ? high : low, h ? fHigh.alpha : fLow.alpha);
				}
			}
			break;
		default:
			for (int32 x = left; x <= right; x++)
				row[x] = arithmetic(fMode, row[x], is_high(bits, x) ? high : low);
			break;
	}
}

void Painter::FillPixelRect(clipping_rect rect, const pattern& p)
{
	// One colour copied is the common case (decorations, backgrounds): no per-row mode and
	// pattern work, which a one-pixel column would pay on every pixel.
	bool high = p.data[0] == 0xff, low = p.data[0] == 0;
	for (int32 i = 1; i < 8; i++) {
		high = high && p.data[i] == 0xff;
		low = low && p.data[i] == 0;
	}
	// The shortcut holds only for B_OP_COPY, as the other modes depend on more than the one
	// colour, such as the pixels already there.
	if (fMode == B_OP_COPY && (high || low)) {
		uint32 value = PixelBuffer::Pack(high ? fHigh : fLow);
		ForEachClipped(rect, [&](int32 y, int32 left, int32 right) {
			fill_pixels(fBuffer->Row(y) + left, right - left + 1, value);
		});
		return;
	}
	ForEachClipped(rect, [&](int32 y, int32 left, int32 right) { PaintSpan(y, left, right, p); });
}

void Painter::PaintSpans(std::vector<Span>& spans, const pattern& p)
{
	// Spans from several lines may overlap, and a mode such as B_OP_INVERT or B_OP_ADD would act
	// twice on the shared pixels. Sorting by row and left edge lets one pass join them. The
	// caller's vector is reordered and shortened.
	std::sort(spans.begin(), spans.end(),
		[](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.left < b.left; });
	// Both the number of spans kept and the next slot to write; it never passes i, so the joining
	// can be done in place. On one row, 2..5, 4..8 and 9..10 end as 2..10.
	size_t merged = 0;
	for (size_t i = 0; i < spans.size(); i++) {
		if (merged > 0 && spans[merged - 1].y == spans[i].y
			&& spans[i].left <= spans[merged - 1].right + 1) {
			// The maximum matters when the next span lies wholly inside this one: 0..9 followed by
			// 2..3 must stay 0..9.
			spans[merged - 1].right = std::max(spans[merged - 1].right, spans[i].right);
		} else {
			spans[merged++] = spans[i];
		}
	}
	spans.resize(merged);
	for (const Span& s : spans)
		FillPixelRect(clipping_rect{s.left, s.y, s.right, s.y}, p);
}

void Painter::StrokeLine(BPoint a, BPoint b, const pattern& p)
{
	if (PenWidth() == 1) {
		Vertex from = ToBuffer(a), to = ToBuffer(b);
		int32 x0 = nearest(from.x), y0 = nearest(from.y), x1 = nearest(to.x), y1 = nearest(to.y);
		// A row or a column is a rect one pixel thick: no spans to gather and sort.
		if (x0 == x1 || y0 == y1) {
			FillPixelRect(clipping_rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
							  std::max(y0, y1)},
				p);
			return;
		}
	}
	std::vector<Span> spans;
	// Without square caps, a thick line ends half a pixel past its end points, just covering their
	// pixels.
	LineSpans(a, b, PenWidth(), false, spans);
	PaintSpans(spans, p);
}

void Painter::LineSpans(BPoint a, BPoint b, int32 width, bool squareCaps,
	std::vector<Span>& spans) const
{
	// Spans are appended and may overlap those already there; PaintSpans sorts that out.
	Vertex from = ToBuffer(a), to = ToBuffer(b);
	if (width > 1) {
		double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
		// A line of no length has no direction, so it is taken as horizontal; with square caps it
		// becomes a square of the pen's size.
		double ux = 1, uy = 0;
		if (length > 0) {
			ux = dx / length;
			uy = dy / length;
		}
		// Square caps reach half a pen past the ends, which fills the notch where two segments of
		// a polygon meet at a corner.
		double half = width / 2.0, cap = squareCaps ? half : 0.5;
		double nx = -uy * half, ny = ux * half;
		Vertex start{from.x - ux * cap, from.y - uy * cap}, end{to.x + ux * cap, to.y + uy * cap};
		// Half-open intervals make the thickness exact. From (2, 5) to (10, 5) with pen 4, the
		// quad spans y 3 to 7 and x 1.5 to 10.5, giving rows 3 to 6 and columns 2 to 10.
		ScanPolygon({{start.x + nx, start.y + ny}, {end.x + nx, end.y + ny},
						{end.x - nx, end.y - ny}, {start.x - nx, start.y - ny}},
			false, spans);
		return;
	}

	// Pull far-away ends in to just outside the buffer first (Liang-Barsky), so a huge line
	// costs no more than one across the buffer.
	double lo[2] = {-2.0, -2.0}, hi[2] = {fBuffer->Width() + 1.0, fBuffer->Height() + 1.0};
	// Lines that stay near the buffer are not cut, since moving an end to another rounded point
	// can change which pixels the line picks.
	bool far = std::min(from.x, to.x) < -1024 || std::min(from.y, to.y) < -1024
		|| std::max(from.x, to.x) > hi[0] + 1024 || std::max(from.y, to.y) > hi[1] + 1024;
	if (far) {
		double t0 = 0, t1 = 1, d[2] = {to.x - from.x, to.y - from.y}, o[2] = {from.x, from.y};
		for (int axis = 0; axis < 2; axis++) {
			// Parallel to these two bounds: the line is either between them for its whole length
			// or never, and there is nothing to divide by.
			if (d[axis] == 0) {
				if (o[axis] < lo[axis] || o[axis] > hi[axis])
					return;
				continue;
			}
			// ta and tb come in either order depending on the line's direction, hence the min and
			// max below.
			double ta = (lo[axis] - o[axis]) / d[axis], tb = (hi[axis] - o[axis]) / d[axis];
			t0 = std::max(t0, std::min(ta, tb));
			t1 = std::min(t1, std::max(ta, tb));
		}
		if (!(t0 <= t1))
			return;
		// o and d still hold the uncut line, so replacing one end does not disturb the other.
		to = Vertex{o[0] + d[0] * t1, o[1] + d[1] * t1};
		from = Vertex{o[0] + d[0] * t0, o[1] + d[1] * t0};
	}

	int32 x0 = nearest(from.x), y0 = nearest(from.y), x1 = nearest(to.x), y1 = nearest(to.y);
	// dy is kept negative, so one error term serves all directions (Bresenham).
	int32 dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
	int32 sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
	int32 error = dx + dy;
	for (;;) {
		// Only steps to the right extend the last span; a line running left adds single pixels,
		// which PaintSpans joins later.
		if (!spans.empty() && spans.back().y == y0 && spans.back().right + 1 == x0)
			spans.back().right = x0;
		else
			spans.push_back(Span{y0, x0, x0});
		// Tested after the pixel is added, so the end point is included and a line of no length
		// gives one pixel.
		if (x0 == x1 && y0 == y1)
			break;
		// Both steps may happen in one turn, which is a diagonal move. From (0, 0) to (3, 1) the
		// error starts at 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
		int32 e2 = 2 * error;
		if (e2 >= dy) {
			error += dy;
			x0 += sx;
		}
		if (e2 <= dx) {
			error += dx;
			y0 += sy;
		}
	}
}

void Painter::ScanPolygon(const std::vector<Vertex>& vertices, bool closedIntervals,
	std::vector<Span>& spans) const
{
	size_t n = vertices.size();
	if (n < 3)
		return;
	double top = vertices[0].y, bottom = vertices[0].y;
	for (const Vertex& v : vertices) {
		top = std::min(top, v.y);
		bottom = std::max(bottom, v.y);
	}
	// Only rows are cut to the buffer here; columns may lie outside it and are cut by
	// ForEachClipped.
	int32 first = std::max(ceil_int(top), 0);
	int32 last = std::min(closedIntervals ? floor_int(bottom) : ceil_int(bottom) - 1,
		fBuffer->Height() - 1);
	std::vector<double> crossings;
	for (int32 y = first; y <= last; y++) {
		crossings.clear();
		for (size_t i = 0; i < n; i++) {
			const Vertex& a = vertices[i];
			// The last vertex joins the first. A horizontal edge passes neither half of the test
			// below, so the division never meets a zero height.
			const Vertex& b = vertices[(i + 1) % n];
			// Each edge owns its upper end, so a vertex between two edges counts once.
			if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
				crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
		}
		std::sort(crossings.begin(), crossings.end());
		// Crossings are taken in pairs, inside between the first and second, outside up to the
		// third, so areas covered twice by a self-crossing outline stay empty.
		for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
			// Crossings at 2.0 and 6.0 give 2..6 when closed and 2..5 when half-open.
			int32 left = ceil_int(crossings[k]);
			int32 right = closedIntervals ? floor_int(crossings[k + 1])
										  : ceil_int(crossings[k + 1]) - 1;
			if (left <= right)
				spans.push_back(Span{y, left, right});
		}
	}
}

void Painter::StrokeRect(BRect rect, const pattern& p)
{
	// The rect grown by the pen, less what lies a pen's width inside it: four bands, filled
	// as rects, the same pixels as the general stroke of a shape gives.
	clipping_rect r = ToPixels(rect);
	if (!is_valid(r))
		return;
	// An even pen cannot be centred, so the extra pixel goes to the top and left: pen 4 has 2
	// before and 1 after. Edges at 10 and 20 then give outer edges 8 and 21 and inner edges 12 and
	// 17.
	int32 width = PenWidth(), before = width / 2, after = width - 1 - before;
	clipping_rect outer{r.left - before, r.top - before, r.right + after, r.bottom + after};
	clipping_rect inner{outer.left + width, outer.top + width, outer.right - width,
		outer.bottom - width};
	// The pen meets itself in the middle, leaving no hole; the four bands would overlap here.
	if (!is_valid(inner)) {
		FillPixelRect(outer, p);
		return;
	}
	// The side bands stop short of the top and bottom ones, so corners are painted once, which
	// B_OP_INVERT and B_OP_ALPHA depend on.
	FillPixelRect(clipping_rect{outer.left, outer.top, outer.right, inner.top - 1}, p);
	FillPixelRect(clipping_rect{outer.left, inner.top, inner.left - 1, inner.bottom}, p);
	FillPixelRect(clipping_rect{inner.right + 1, inner.top, outer.right, inner.bottom}, p);
	FillPixelRect(clipping_rect{outer.left, inner.bottom + 1, outer.right, outer.bottom}, p);
}

void Painter::FillRect(BRect rect, const pattern& p)
{
	FillPixelRect(ToPixels(rect), p);
}

void Painter::FillRegion(const BRegion& region, const pattern& p)
{
	// The origin is rounded once for the whole region, so its rects all move by the same amount
	// and no gaps or overlaps open between them.
	int32 dx = nearest(fOrigin.x), dy = nearest(fOrigin.y);
	const clipping_rect* rects = region.Rects();
	for (int32 i = 0; i < region.CountRects(); i++) {
		const clipping_rect& r = rects[i];
		FillPixelRect(clipping_rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, p);
	}
}

// A stroke is the shape grown by the pen around the outline, less the pixels that lie
// width pixels deep inside it in all four directions: for pen 1, exactly the pixels of the
// fill with a neighbour outside it, so the outline has no gaps.
void Painter::RoundShapeSpans(clipping_rect rect, float xRadius, float yRadius, bool stroke,
	std::vector<Span>& spans) const
{
	if (!is_valid(rect))
		return;
	int32 width = stroke ? PenWidth() : 0, before = width / 2, after = width - 1 - before;
	clipping_rect shape = rect;
	double rx = xRadius, ry = yRadius;
	if (stroke) {
		// The grown shape has the same outer edges as StrokeRect, with the radii enlarged to
		// follow.
		shape = clipping_rect{rect.left - before, rect.top - before, rect.right + after,
			rect.bottom + after};
		// Square corners stay square.
		if (rx > 0)
			rx += before;
		if (ry > 0)
			ry += before;
	}
	// The rows in the buffer, and for a stroke the rows its erosion looks at.
	int32 first = std::max(shape.top, -width);
	// Cutting to the buffer plus a pen's width bounds the work for a huge shape, yet keeps the
	// neighbours that the visible rows need.
	int32 last = std::min(shape.bottom, fBuffer->Height() - 1 + width);
	if (first > last)
		return;
	// Rows start as the empty span 1..0, which stays if round_row_span finds nothing.
	std::vector<std::pair<int32, int32>> rows(last - first + 1, {1, 0});
	for (int32 y = first; y <= last; y++)
		round_row_span(shape, rx, ry, y, rows[y - first].first, rows[y - first].second);

	for (int32 y = std::max(first, 0); y <= std::min(last, fBuffer->Height() - 1); y++) {
		auto [left, right] = rows[y - first];
		if (left > right)
			continue;
		if (!stroke) {
			spans.push_back(Span{y, left, right});
			continue;
		}
		// Start from what lies deep enough sideways, then narrow it by the rows up to a pen's
		// width above and below.
		int32 innerLeft = left + width, innerRight = right - width;
		for (int32 k = 1; k <= width && innerLeft <= innerRight; k++) {
			for (int32 row : {y - k, y + k}) {
				// A visible row's neighbours always fall within the kept range unless the shape
				// itself ends, so leaving it means this row is too near the top or bottom to have
				// a hole.
				if (row < first || row > last) {
					innerLeft = innerRight + 1;
					break;
				}
				innerLeft = std::max(innerLeft, rows[row - first].first);
				innerRight = std::min(innerRight, rows[row - first].second);
			}
		}
		// For a square 0 to 4 with pen 1, row 0 has no hole and is painted whole, while row 2 has
		// the hole 1..3 and leaves 0..0 and 4..4.
		if (innerLeft > innerRight) {
			spans.push_back(Span{y, left, right});
		} else {
			if (left < innerLeft)
				spans.push_back(Span{y, left, innerLeft - 1});
			if (innerRight < right)
				spans.push_back(Span{y, innerRight + 1, right});
		}
	}
}

void Painter::StrokeRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
	std::vector<Span> spans;
	RoundShapeSpans(ToPixels(rect), xRadius, yRadius, true, spans);
	PaintSpans(spans, p);
}

void Painter::FillRoundRect(BRect rect, float xRadius, float yRadius, const pattern& p)
{
	std::vector<Span> spans;
	RoundShapeSpans(ToPixels(rect), xRadius, yRadius, false, spans);
	PaintSpans(spans, p);
}

// Radii beyond any rect: clamped to half its size, which makes the ellipse.
constexpr float kEllipseRadius = 1e9f;

void Painter::StrokeEllipse(BRect rect, const pattern& p)
{
	StrokeRoundRect(rect, kEllipseRadius, kEllipseRadius, p);
}

void Painter::FillEllipse(BRect rect, const pattern& p)
{
	FillRoundRect(rect, kEllipseRadius, kEllipseRadius, p);
}

void Painter::ArcSpans(BRect rect, float startAngle, float arcAngle, bool stroke,
	std::vector<Span>& spans) const
{
	clipping_rect r = ToPixels(rect);
	std::vector<Span> whole;
	// The whole ellipse comes first and is then filtered by angle, so an arc covers exactly the
	// pixels the full ellipse has there.
	RoundShapeSpans(r, kEllipseRadius, kEllipseRadius, stroke, whole);
	if (std::fabs(arcAngle) >= 360) {
		spans.insert(spans.end(), whole.begin(), whole.end());
		return;
	}
	double start = startAngle, sweep = arcAngle;
	// A negative sweep is turned round: start 90 with sweep -30 becomes start 60 with sweep 30.
	if (sweep < 0) {
		start += sweep;
		sweep = -sweep;
	}
	// fmod keeps the sign, so 360 is added and reduced again: -90 becomes 270, and 30 stays 30.
	start = std::fmod(std::fmod(start, 360.0) + 360.0, 360.0);
	double centreX = (r.left + r.right) / 2.0, centreY = (r.top + r.bottom) / 2.0;
	for (const Span& s : whole) {
		int32 runStart = 0;
		bool inRun = false;
		// Runs one column past the span, where inside stays false, so that a run still open is
		// closed.
		for (int32 x = s.left; x <= s.right + 1; x++) {
			bool inside = false;
			if (x <= s.right) {
				// Rows grow downwards but angles run counterclockwise from the right, so dy is
				// flipped.
				double dx = x - centreX, dy = centreY - s.y;
				// The centre has no angle; it belongs to a filled wedge but not to an outline.
				if (dx == 0 && dy == 0) {
					inside = !stroke;
				} else {
					double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
					// The distance counterclockwise from start. Adding 720 keeps it from going
					// negative: start 350, sweep 20 and angle 5 give 375, which reduces to 15 and
					// is inside.
					inside = std::fmod(angle - start + 720.0, 360.0) <= sweep;
				}
			}
			if (inside && !inRun)
				runStart = x;
			else if (!inside && inRun)
				spans.push_back(Span{s.y, runStart, x - 1});
			inRun = inside;
		}
	}
}

void Painter::StrokeArc(BRect rect, float startAngle, float arcAngle, const pattern& p)
{
	std::vector<Span> spans;
	ArcSpans(rect, startAngle, arcAngle, true, spans);
	PaintSpans(spans, p);
}

void Painter::FillArc(BRect rect, float startAngle, float arcAngle, const pattern& p)
{
	std::vector<Span> spans;
	ArcSpans(rect, startAngle, arcAngle, false, spans);
	PaintSpans(spans, p);
}

void Painter::StrokeTriangle(BPoint a, BPoint b, BPoint c, const pattern& p)
{
	BPoint points[3] = {a, b, c};
	StrokePolygon(points, 3, true, p);
}

void Painter::FillTriangle(BPoint a, BPoint b, BPoint c, const pattern& p)
{
	BPoint points[3] = {a, b, c};
	FillPolygon(points, 3, p);
}

void Painter::StrokePolygon(const BPoint* points, int32 count, bool closed, const pattern& p)
{
	if (points == nullptr || count <= 0)
		return;
	// All segments go into one list, so the corners they share are painted once.
	std::vector<Span> spans;
	int32 width = PenWidth();
	if (count == 1)
		LineSpans(points[0], points[0], width, true, spans);
	for (int32 i = 0; i + 1 < count; i++)
		LineSpans(points[i], points[i + 1], width, true, spans);
	// With two points, the closing line would only retrace the first.
	if (closed && count > 2)
		LineSpans(points[count - 1], points[0], width, true, spans);
	PaintSpans(spans, p);
}

void Painter::FillPolygon(const BPoint* points, int32 count, const pattern& p)
{
	if (points == nullptr || count <= 0)
		return;
	std::vector<Vertex> vertices;
	vertices.reserve(count);
	for (int32 i = 0; i < count; i++)
		vertices.push_back(ToBuffer(points[i]));
	std::vector<Span> spans;
	// Closed intervals keep crossings that fall exactly on the right or bottom edge. Slivers that
	// pass between pixel centres give no span here and come from the outline below.
	ScanPolygon(vertices, true, spans);
	// The outline too, so that edges and corners belong to the shape as a rect's do.
	for (int32 i = 0; i < count; i++)
		LineSpans(points[i], points[(i + 1) % count], 1, false, spans);
	PaintSpans(spans, p);
}

float Painter::DrawString(const char* text, BPoint baseline, const BFont& font)
{
	return DrawString(text, baseline, Typeface{font.FaceID(), font.Size()});
}

float Painter::DrawString(const char* text, int32 length, BPoint baseline, const BFont& font)
{
	return DrawString(text, length, baseline, Typeface{font.FaceID(), font.Size()});
}

float Painter::DrawString(const char* text, BPoint baseline, const Typeface& face)
{
	return DrawString(text, text != nullptr ? (int32)std::strlen(text) : 0, baseline, face);
}

float Painter::DrawString(const char* text, int32 length, BPoint baseline, const Typeface& face)
{
	// run must outlive the loop: its keepAlive holds the glyph images that the placed pointers
	// refer to.
	TextRun run = FontEngine::Default().Layout(face.face, face.size, text, length);
	double penX = (double)baseline.x + fOrigin.x;
	// The baseline is rounded once, so all glyphs share a row. Columns are rounded per glyph from
	// the fractional pen position, so rounding errors do not add up along the string.
	int32 baselineRow = nearest((double)baseline.y + fOrigin.y);
	rgb_color ink = fMode == B_OP_ERASE ? fLow : fHigh;
	uint32 color = PixelBuffer::Pack(ink);
	// Colour alpha counts only in B_OP_ALPHA; the other modes except B_OP_INVERT blend the ink by
	// coverage alone.
	uint32 alpha = fMode == B_OP_ALPHA ? ink.alpha : 255;
	bool invert = fMode == B_OP_INVERT;
	for (const TextRun::Placed& placed : run.glyphs) {
		const GlyphImage& glyph = *placed.glyph;
		int32 left = nearest(penX + placed.x) + glyph.left;
		// glyph.top counts upwards with the baseline row as 1: baseline row 20 and top 9 put the
		// first row at 12.
		int32 top = baselineRow - glyph.top + 1;
		clipping_rect box{left, top, left + glyph.width - 1, top + glyph.height - 1};
		ForEachClipped(box, [&](int32 y, int32 from, int32 to) {
			uint32* row = fBuffer->Row(y);
			// Offsets are taken from the uncut box, so a glyph cut by the clip still reads the
			// matching coverage.
			const uint8* coverage = glyph.coverage.data() + (size_t)(y - top) * glyph.width;
			for (int32 x = from; x <= to; x++) {
				uint32 c = coverage[x - left];
				if (invert) {
					// Inverting has no partial form, so pixels at least about half covered are
					// inverted and the rest left alone.
					if (c >= 128)
						row[x] = ~row[x] & 0xffffff;
				} else {
					// Coverage and alpha multiply, rounded: 128 with 128 gives (16384 + 127) / 255
					// = 64.
					row[x] = blend(row[x], color, (c * alpha + 127) / 255);
				}
			}
		});
	}
	return run.width;
}

void Painter::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap == nullptr || !bitmap->IsValid() || !source.IsValid())
		return;
	// The source rect is in the bitmap's own coordinates, so fOrigin moves only the destination.
	clipping_rect from{nearest(source.left), nearest(source.top), nearest(source.right),
		nearest(source.bottom)};
	clipping_rect to = ToPixels(destination);
	if (!is_valid(to))
		return;
	int32 sourceWidth = from.right - from.left + 1, sourceHeight = from.bottom - from.top + 1;
	int32 width = to.right - to.left + 1, height = to.bottom - to.top + 1;
	int32 bitmapWidth = bitmap->Bounds().IntegerWidth() + 1;
	int32 bitmapHeight = bitmap->Bounds().IntegerHeight() + 1;
	const uint8* bits = static_cast<const uint8*>(bitmap->Bits());
	int32 bytesPerRow = bitmap->BytesPerRow();
	color_space space = bitmap->ColorSpace();

	ForEachClipped(to, [&](int32 y, int32 left, int32 right) {
		// Works back from each destination row to its source row, relative to the uncut rect, so
		// clipping does not shift the scaled picture.
		int32 sy = from.top + scaled(y - to.top, height, sourceHeight);
		// The source rect may reach past the bitmap; destination pixels with no source there are
		// left as they are.
		if (sy < 0 || sy >= bitmapHeight)
			return;
		const uint8* sourceRow = bits + (size_t)sy * bytesPerRow;
		uint32* row = fBuffer->Row(y);
		for (int32 x = left; x <= right; x++) {
			int32 sx = from.left + scaled(x - to.left, width, sourceWidth);
			if (sx < 0 || sx >= bitmapWidth)
				continue;
			uint32 pixel = read_space_pixel(space, sourceRow, sx);
			// B_OP_OVER skips pixels whose top byte is zero or whose colour is the transparent
			// one, B_OP_ALPHA blends by the top byte, and the remaining modes simply copy.
			if (fMode == B_OP_OVER) {
				if ((pixel >> 24) != 0 && (pixel & 0xffffff) != kTransparentRGB)
					row[x] = pixel & 0xffffff;
			} else if (fMode == B_OP_ALPHA) {
				row[x] = blend(row[x], pixel, pixel >> 24);
			} else {
				row[x] = pixel & 0xffffff;
			}
		}
	});
}

void Painter::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap != nullptr)
		DrawBitmap(bitmap, bitmap->Bounds(), bitmap->Bounds().OffsetToCopy(where));
}

void Painter::DrawBuffer(const PixelBuffer& source, BRect sourceRect, BPoint where)
{
	if (!sourceRect.IsValid())
		return;
	clipping_rect from{nearest(sourceRect.left), nearest(sourceRect.top), nearest(sourceRect.right),
		nearest(sourceRect.bottom)};
	// The shift is fixed before the source is cut to its buffer, so pixels cut from the left or
	// top do not move the rest.
	int32 dx = nearest(where.x + fOrigin.x) - from.left;
	int32 dy = nearest(where.y + fOrigin.y) - from.top;
	from = intersection(from, clipping_rect{0, 0, source.Width() - 1, source.Height() - 1});
	if (!is_valid(from))
		return;
	clipping_rect to{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
	ForEachClipped(to, [&](int32 y, int32 left, int32 right) {
		// Pixels are copied whatever the drawing mode. memmove allows for source and destination
		// overlapping within a row.
		std::memmove(fBuffer->Row(y) + left, source.Row(y - dy) + (left - dx),
			(size_t)(right - left + 1) * sizeof(uint32));
	});
}

void Painter::CopyBits(BRect source, BRect destination)
{
	clipping_rect from = ToPixels(source), to = ToPixels(destination);
	if (!is_valid(from) || !is_valid(to))
		return;
	// Only the part of the source inside the buffer can be read, but scaling below still uses the
	// full rect, so the picture keeps its place.
	clipping_rect available = intersection(from,
		clipping_rect{0, 0, fBuffer->Width() - 1, fBuffer->Height() - 1});
	if (!is_valid(available))
		return;
	// A copy of the source first, so that overlapping rects read what was there before.
	PixelBuffer copy(available.right - available.left + 1, available.bottom - available.top + 1);
	for (int32 y = available.top; y <= available.bottom; y++) {
		std::memcpy(copy.Row(y - available.top), fBuffer->Row(y) + available.left,
			copy.Width() * sizeof(uint32));
	}

	int32 sourceWidth = from.right - from.left + 1, sourceHeight = from.bottom - from.top + 1;
	int32 width = to.right - to.left + 1, height = to.bottom - to.top + 1;
	ForEachClipped(to, [&](int32 y, int32 left, int32 right) {
		int32 sy = from.top + scaled(y - to.top, height, sourceHeight);
		// Rows whose source lay outside the buffer keep their old pixels.
		if (sy < available.top || sy > available.bottom)
			return;
		const uint32* sourceRow = copy.Row(sy - available.top);
		uint32* row = fBuffer->Row(y);
		// At equal widths scaled() returns its index unchanged, so the row is one block shifted
		// sideways. With from.left 10 and to.left 30 the shift is -20, and column 35 reads column
		// 15.
		if (sourceWidth == width) {
			int32 shift = from.left - to.left;
			// Cut to the columns that were saved, as the slower loop below does pixel by pixel.
			left = std::max(left, available.left - shift);
			right = std::min(right, available.right - shift);
			if (left <= right) {
				std::memcpy(row + left, sourceRow + (left + shift - available.left),
					(right - left + 1) * sizeof(uint32));
			}
			return;
		}
		for (int32 x = left; x <= right; x++) {
			int32 sx = from.left + scaled(x - to.left, width, sourceWidth);
			if (sx >= available.left && sx <= available.right)
				row[x] = sourceRow[sx - available.left];
		}
	});
}

}  // namespace BPrivate
