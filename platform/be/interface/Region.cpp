/*
 * Does set arithmetic on pixel areas stored as sorted bands of rects. Float rects are first
 * rounded to integer ones; including, excluding and intersecting then all end in Combine(), which
 * builds a new rect list from the two operands. The cached frame has to match the list after each
 * change, because Combine() uses it to skip work. The point and rect tests rely on the sort order
 * to stop early, so code that writes the list must keep that order.
 */
#include <Region.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr clipping_rect kEmptyFrame = {0, 0, -1, -1};

bool is_valid(const clipping_rect& r)
{
	return r.left <= r.right && r.top <= r.bottom;
}

// Far beyond any screen, and far enough from INT32_MAX that right + 1 never overflows.
constexpr float kLimit = 1 << 29;

// The comparisons are negated so that NaN, which fails both, takes the first return instead of
// reaching the cast, where a value out of int32 range would be undefined behaviour.
int32 to_pixel(float v, bool up)
{
	if (!(v > -kLimit))
		return -(int32)kLimit;
	if (!(v < kLimit))
		return (int32)kLimit;
	return (int32)(up ? std::ceil(v) : std::floor(v));
}

// Outward: the pixels the rect touches.
clipping_rect to_clipping(BRect r)
{
	// Rounding would lose invalidity: right = -0.5 with left = 0 would round up to 0 and become a
	// pixel column.
	if (!r.IsValid())
		return kEmptyFrame;
	// For example, left 0.5 and right 9.2 become columns 0 to 10.
	return clipping_rect{to_pixel(r.left, false), to_pixel(r.top, false), to_pixel(r.right, true),
		to_pixel(r.bottom, true)};
}

// The rects of the band that covers row y, from the first rect whose band might; advances
// cursor past bands that end above y. Rects of a band are consecutive and share top and bottom.
void band_at(const std::vector<clipping_rect>& rects, size_t& cursor, int32 y, size_t& first,
	size_t& count)
{
	// The cursor only moves forward, so calls for one sweep must pass rising y values. Rects of a
	// band share their bottom, so the loop skips whole bands and stops at a band's first rect.
	while (cursor < rects.size() && rects[cursor].bottom < y)
		cursor++;
	first = cursor;
	count = 0;
	// Row y lies in a gap between bands or below the last one: count stays 0.
	if (cursor >= rects.size() || rects[cursor].top > y)
		return;
	while (first + count < rects.size() && rects[first + count].top == rects[first].top)
		count++;
}

// Appends the band edges of a region's rects (each band's top and the row below it), which
// come out in order since the bands do.
void append_band_edges(const std::vector<clipping_rect>& rects, std::vector<int32>& edges)
{
	for (size_t i = 0; i < rects.size(); i++) {
		if (i > 0 && rects[i].top == rects[i - 1].top)
			continue;
		// A band that starts right below the previous one shares its edge: rows 0..4 and 5..9 give
		// 0, 5, 10, not 0, 5, 5, 10.
		if (edges.empty() || edges.back() != rects[i].top)
			edges.push_back(rects[i].top);
		edges.push_back(rects[i].bottom + 1);
	}
}

clipping_rect frame_of(const std::vector<clipping_rect>& rects)
{
	if (rects.empty())
		return kEmptyFrame;
	// Bands are sorted, so the first rect has the top and the last the bottom; only left and right
	// need a scan.
	clipping_rect frame{INT32_MAX, rects.front().top, INT32_MIN, rects.back().bottom};
	for (const clipping_rect& r : rects) {
		frame.left = std::min(frame.left, r.left);
		frame.right = std::max(frame.right, r.right);
	}
	return frame;
}

bool overlap(const clipping_rect& a, const clipping_rect& b)
{
	return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool contains(const clipping_rect& outer, const clipping_rect& inner)
{
	return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
		&& outer.bottom >= inner.bottom;
}

}  // namespace

BRegion::BRegion()
	: fFrame(kEmptyFrame)
{}
BRegion::BRegion(const BRegion& other) = default;
BRegion::BRegion(BRect rect)
	: fFrame(kEmptyFrame)
{
	Set(rect);
}
BRegion::BRegion(clipping_rect rect)
	: fFrame(kEmptyFrame)
{
	Set(rect);
}
BRegion::~BRegion() = default;

BRegion& BRegion::operator=(const BRegion& other) = default;

bool BRegion::operator==(const BRegion& other) const
{
	// The banded form is unique, so equal sets have equal rect lists.
	return std::equal(fRects.begin(), fRects.end(), other.fRects.begin(), other.fRects.end(),
		[](const clipping_rect& a, const clipping_rect& b) {
			return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
		});
}

void BRegion::Set(BRect rect)
{
	Set(to_clipping(rect));
}

void BRegion::Set(clipping_rect rect)
{
	// An invalid rect leaves the region empty rather than keeping the old contents.
	fRects.clear();
	if (is_valid(rect))
		fRects.push_back(rect);
	UpdateFrame();
}

void BRegion::MakeEmpty()
{
	fRects.clear();
	fFrame = kEmptyFrame;
}

void BRegion::Include(BRect rect)
{
	Include(to_clipping(rect));
}
void BRegion::Exclude(BRect rect)
{
	Exclude(to_clipping(rect));
}

void BRegion::Include(clipping_rect rect)
{
	if (is_valid(rect))
		Combine({rect}, Op::Union);
}

void BRegion::Exclude(clipping_rect rect)
{
	if (is_valid(rect))
		Combine({rect}, Op::Subtract);
}

void BRegion::Include(const BRegion* region)
{
	if (region != nullptr)
		Combine(region->fRects, Op::Union);
}

void BRegion::Exclude(const BRegion* region)
{
	if (region != nullptr)
		Combine(region->fRects, Op::Subtract);
}

// A null region empties this one, whereas Include() and Exclude() ignore null.
void BRegion::IntersectWith(const BRegion* region)
{
	if (region == nullptr)
		MakeEmpty();
	else
		Combine(region->fRects, Op::Intersect);
}

// Sweeps both band lists from top to bottom. Between consecutive band edges neither operand
// changes, so each such stretch is one result band whose columns come from merging the two
// operands' spans; a band equal to the one right above it is merged into it.
void BRegion::Combine(const std::vector<clipping_rect>& other, Op op)
{
	// Operands apart, or one a rect around the other, give the result without a sweep.
	clipping_rect otherFrame = frame_of(other);
	// Tests only the frames, so it may be false for operands that share no pixel; the sweep then
	// still gives the right result.
	bool apart = fRects.empty() || other.empty() || !overlap(fFrame, otherFrame);
	switch (op) {
		case Op::Intersect:
			if (apart) {
				MakeEmpty();
				return;
			}
			// This region lies wholly inside the other's single rect, so it is already the
			// intersection.
			if (other.size() == 1 && contains(other[0], fFrame))
				return;
			if (fRects.size() == 1 && contains(fRects[0], otherFrame)) {
				fRects = other;
				fFrame = otherFrame;
				return;
			}
			break;
		case Op::Subtract:
			if (apart)
				return;
			break;
		case Op::Union:
			if (other.empty())
				return;
			if (fRects.empty()) {
				fRects = other;
				fFrame = otherFrame;
				return;
			}
			// Even when the operands are apart a union needs the sweep: their bands may share rows
			// and must be interleaved to stay sorted.
			break;
	}

	const std::vector<clipping_rect>& mine = fRects;
	std::vector<int32> mineEdges, otherEdges, edges;
	mineEdges.reserve(mine.size() * 2);
	otherEdges.reserve(other.size() * 2);
	append_band_edges(mine, mineEdges);
	append_band_edges(other, otherEdges);
	// std::merge writes through a plain iterator, so the room must exist beforehand.
	edges.resize(mineEdges.size() + otherEdges.size());
	std::merge(mineEdges.begin(), mineEdges.end(), otherEdges.begin(), otherEdges.end(),
		edges.begin());
	// An edge present in both operands would otherwise give a stretch of no rows, with bottom at
	// top - 1.
	edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

	// The result is built apart from the operands, since both are read until the sweep ends and
	// other may be this region's own list.
	std::vector<clipping_rect> result;
	std::vector<clipping_rect> spans;
	size_t previousFirst = 0, previousCount = 0;
	size_t cursorA = 0, cursorB = 0;
	for (size_t e = 0; e + 1 < edges.size(); e++) {
		int32 top = edges[e], bottom = edges[e + 1] - 1;
		size_t firstA, countA, firstB, countB;
		// Testing the top row is enough, as neither operand changes before the next edge.
		band_at(mine, cursorA, top, firstA, countA);
		band_at(other, cursorB, top, firstB, countB);

		// Walk the span edges of both bands in order; inside toggles at each.
		spans.clear();
		size_t ia = 0, ib = 0;
		bool inA = false, inB = false, inResult = false;
		int32 start = 0;
		// Edge k of the band: even k is a rect's left, odd k the column after its right. Columns
		// 0..9 give 0 and 10.
		auto edgeA = [&](size_t k) {
			const clipping_rect& r = mine[firstA + k / 2];
			return k % 2 == 0 ? r.left : r.right + 1;
		};
		auto edgeB = [&](size_t k) {
			const clipping_rect& r = other[firstB + k / 2];
			return k % 2 == 0 ? r.left : r.right + 1;
		};
		while (ia < countA * 2 || ib < countB * 2) {
			// INT32_MAX stands in for an operand that has run out of edges, so the other one's
			// edge is taken.
			int32 x = std::min(ia < countA * 2 ? edgeA(ia) : INT32_MAX,
				ib < countB * 2 ? edgeB(ib) : INT32_MAX);
			// All edges at x are consumed before the result is judged. In a union of columns 0..4
			// and 5..9, one operand ends and the other starts at 5, so the span runs on as 0..9.
			while (ia < countA * 2 && edgeA(ia) == x) {
				inA = !inA;
				ia++;
			}
			while (ib < countB * 2 && edgeB(ib) == x) {
				inB = !inB;
				ib++;
			}
			bool in = op == Op::Union ? (inA || inB)
				: op == Op::Intersect ? (inA && inB)
									  : (inA && !inB);
			// A span opens or closes only when the result flips. Subtracting columns 3..5 from
			// 0..9 visits 0, 3, 6 and 10: it opens at 0, closes as 0..2, opens at 6 and closes as
			// 6..9.
			if (in != inResult) {
				if (in)
					start = x;
				else
					spans.push_back(clipping_rect{start, top, x - 1, bottom});
				inResult = in;
			}
		}
		if (spans.empty())
			continue;

		// The count is compared first: spans is not empty here and previousCount starts at 0, so
		// result is not indexed while still empty. The bottom test rejects a band separated by a
		// gap.
		bool sameAsAbove = previousCount == spans.size() && result[previousFirst].bottom == top - 1;
		for (size_t i = 0; sameAsAbove && i < spans.size(); i++) {
			sameAsAbove = result[previousFirst + i].left == spans[i].left
				&& result[previousFirst + i].right == spans[i].right;
		}
		if (sameAsAbove) {
			// Growing the band above keeps the form unique, which operator== depends on. Rows 0..4
			// and 5..9 with equal columns become 0..9.
			for (size_t i = 0; i < spans.size(); i++)
				result[previousFirst + i].bottom = bottom;
		} else {
			previousFirst = result.size();
			previousCount = spans.size();
			result.insert(result.end(), spans.begin(), spans.end());
		}
	}
	fRects.swap(result);
	UpdateFrame();
}

void BRegion::UpdateFrame()
{
	// front() and back() need at least one rect.
	if (fRects.empty()) {
		fFrame = kEmptyFrame;
		return;
	}
	fFrame = clipping_rect{INT32_MAX, fRects.front().top, INT32_MIN, fRects.back().bottom};
	for (const clipping_rect& r : fRects) {
		fFrame.left = std::min(fFrame.left, r.left);
		fFrame.right = std::max(fFrame.right, r.right);
	}
}

bool BRegion::Contains(BPoint point) const
{
	for (const clipping_rect& r : fRects) {
		// Rects are sorted by top, so the ones after this start below the point too.
		if (r.top > point.y)
			break;
		if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
			return true;
	}
	return false;
}

bool BRegion::Contains(int32 x, int32 y) const
{
	return Contains(BPoint(x, y));
}

bool BRegion::Intersects(BRect rect) const
{
	return Intersects(to_clipping(rect));
}

bool BRegion::Intersects(clipping_rect rect) const
{
	if (!is_valid(rect))
		return false;
	for (const clipping_rect& r : fRects) {
		if (r.top > rect.bottom)
			break;
		if (r.left <= rect.right && r.right >= rect.left && r.bottom >= rect.top)
			return true;
	}
	return false;
}

BRect BRegion::Frame() const
{
	return BRect(fFrame.left, fFrame.top, fFrame.right, fFrame.bottom);
}

clipping_rect BRegion::FrameInt() const
{
	return fFrame;
}

int32 BRegion::CountRects() const
{
	return (int32)fRects.size();
}

BRect BRegion::RectAt(int32 index) const
{
	clipping_rect r = RectAtInt(index);
	return BRect(r.left, r.top, r.right, r.bottom);
}

clipping_rect BRegion::RectAtInt(int32 index) const
{
	// An index out of range gives the invalid empty frame; RectAt() inherits this.
	if (index < 0 || index >= CountRects())
		return kEmptyFrame;
	return fRects[index];
}

void BRegion::OffsetBy(int32 dx, int32 dy)
{
	// Moving all rects by the same amount keeps their order and bands, so only the frame has to be
	// recomputed.
	for (clipping_rect& r : fRects) {
		r.left += dx;
		r.right += dx;
		r.top += dy;
		r.bottom += dy;
	}
	UpdateFrame();
}

void BRegion::PrintToStream() const
{
	std::printf("BRegion(frame: %d, %d, %d, %d; %d rects)\n", fFrame.left, fFrame.top, fFrame.right,
		fFrame.bottom, CountRects());
	for (const clipping_rect& r : fRects)
		std::printf("  (%d, %d, %d, %d)\n", r.left, r.top, r.right, r.bottom);
}
