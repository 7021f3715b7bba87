/*
 * Checks BRegion as a set of pixels held in a list of rects whose edges are inclusive. Some tests
 * compare a few fixed shapes with numbers worked out by hand. The random test applies the same
 * operations to a region and to a bitset of 48 by 48 pixels, then turns the region back into
 * pixels with pixels_of and compares the two. It also passes the region to expect_banded, because
 * the right pixels could still be cut into the wrong rects.
 */
#include <Region.h>

#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <vector>

namespace {

constexpr int32 kSide = 48;
using PixelSet = std::bitset<kSide * kSide>;

void set_rect(PixelSet& set, clipping_rect r, bool on)
{
	// Both edges are inclusive, and the loops are cut to the grid because a bitset index outside
	// it is undefined. A rect with right below left sets nothing.
	for (int32 y = std::max(r.top, 0); y <= std::min(r.bottom, kSide - 1); y++)
		for (int32 x = std::max(r.left, 0); x <= std::min(r.right, kSide - 1); x++)
			set[y * kSide + x] = on;
}

// The pixels of a region by walking its rects, failing on any overlap.
PixelSet pixels_of(const BRegion& region)
{
	PixelSet set;
	for (int32 i = 0; i < region.CountRects(); i++) {
		clipping_rect r = region.RectAtInt(i);
		PixelSet one;
		set_rect(one, r, true);
		// Overlap has to be tested before the merge below, which would hide it. EXPECT is used
		// since ASSERT can't return from a function with a result.
		EXPECT_TRUE((set & one).none()) << "rect " << i << " overlaps an earlier one";
		set |= one;
	}
	return set;
}

// Sorted y-x bands, rects of a band share top and bottom and do not touch, and no band could
// be merged with the one right above it.
void expect_banded(const BRegion& region)
{
	std::vector<std::vector<clipping_rect>> bands;
	for (int32 i = 0; i < region.CountRects(); i++) {
		clipping_rect r = region.RectAtInt(i);
		ASSERT_LE(r.left, r.right);
		ASSERT_LE(r.top, r.bottom);
		// A new top starts a new band; a rect with the same top must continue the current one.
		if (bands.empty() || bands.back().front().top != r.top) {
			if (!bands.empty()) {
				ASSERT_LT(bands.back().front().bottom, r.top) << "bands overlap or are unsorted";
			}
			bands.emplace_back();
		} else {
			ASSERT_EQ(bands.back().back().bottom, r.bottom);
			// Edges are inclusive, so after a rect ending at 4 the next may start at 6 but not at
			// 5, where the two would be one rect.
			ASSERT_LT(bands.back().back().right + 1, r.left) << "touching rects in one band";
		}
		bands.back().push_back(r);
	}
	for (size_t b = 1; b < bands.size(); b++) {
		const auto& above = bands[b - 1];
		const auto& here = bands[b];
		// Bands with a gap between them, or with different numbers of rects, can't be merged.
		// Bottom 4 and top 5 are adjacent.
		if (above.front().bottom + 1 != here.front().top || above.size() != here.size())
			continue;
		bool same = true;
		for (size_t k = 0; k < here.size(); k++)
			same = same && above[k].left == here[k].left && above[k].right == here[k].right;
		EXPECT_FALSE(same) << "bands at " << above.front().top << " and " << here.front().top
						   << " not merged";
	}
}

clipping_rect random_rect(std::mt19937& random)
{
	std::uniform_int_distribution<int32> coord(0, kSide - 1);
	int32 a = coord(random), b = coord(random), c = coord(random), d = coord(random);
	// Sorting the coordinates keeps the rect from being empty; equal ones give a single row or
	// column.
	return clipping_rect{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
}

TEST(Region, RectsBecomeWholePixelsRoundedOutward)
{
	struct Case {
		BRect rect;
		clipping_rect pixels;
	};
	// Left and top round down, right and bottom round up, also below zero: -1.5 becomes -2 on the
	// left, while -0.5 becomes 0 on the right.
	const Case cases[] = {
		{BRect(0, 0, 9, 9), {0, 0, 9, 9}},
		{BRect(0.2f, 0.7f, 9.1f, 9.9f), {0, 0, 10, 10}},
		{BRect(-1.5f, -0.5f, -0.5f, 0), {-2, -1, 0, 0}},
		{BRect(3, 4, 3, 4), {3, 4, 3, 4}},
	};
	for (const Case& c : cases) {
		BRegion region(c.rect);
		ASSERT_EQ(region.CountRects(), 1);
		clipping_rect r = region.RectAtInt(0);
		EXPECT_EQ(r.left, c.pixels.left);
		EXPECT_EQ(r.top, c.pixels.top);
		EXPECT_EQ(r.right, c.pixels.right);
		EXPECT_EQ(r.bottom, c.pixels.bottom);
		EXPECT_EQ(region.Frame(),
			BRect(c.pixels.left, c.pixels.top, c.pixels.right, c.pixels.bottom));
	}

	// Right is less than left, so nothing is included; the NAN rect below must add nothing either.
	BRegion empty(BRect(5, 5, 4, 9));
	EXPECT_EQ(empty.CountRects(), 0);
	EXPECT_FALSE(empty.Frame().IsValid());
	empty.Include(BRect(NAN, 0, 4, 4));
	EXPECT_EQ(empty.CountRects(), 0);
}

TEST(Region, HoleLeavesFourBandedRects)
{
	BRegion region(BRect(0, 0, 19, 19));
	region.Exclude(BRect(5, 5, 14, 14));
	ASSERT_EQ(region.CountRects(), 4);
	EXPECT_EQ(region.RectAt(0), BRect(0, 0, 19, 4));
	EXPECT_EQ(region.RectAt(1), BRect(0, 5, 4, 14));
	EXPECT_EQ(region.RectAt(2), BRect(15, 5, 19, 14));
	EXPECT_EQ(region.RectAt(3), BRect(0, 15, 19, 19));
	EXPECT_EQ(region.Frame(), BRect(0, 0, 19, 19));

	EXPECT_TRUE(region.Contains(BPoint(4, 10)));
	EXPECT_FALSE(region.Contains(BPoint(5, 10)));
	// The band's left rect ends at 4, so a point at 4.5 is already past it.
	EXPECT_FALSE(region.Contains(BPoint(4.5f, 10)));
	EXPECT_TRUE(region.Contains(19, 19));
	EXPECT_FALSE(region.Contains(20, 19));
	EXPECT_FALSE(region.Intersects(BRect(6, 6, 13, 13)));
	// Reaches column 15, the first one right of the hole; the rect before it lay wholly in the
	// hole.
	EXPECT_TRUE(region.Intersects(BRect(6, 6, 15, 13)));
	EXPECT_FALSE(region.Intersects(BRect(20, 0, 30, 30)));

	// Filling the hole again gives back the single rect.
	region.Include(BRect(5, 5, 14, 14));
	// One rect comes back only if the three bands, 0 to 4, 5 to 14 and 15 to 19, are merged again.
	ASSERT_EQ(region.CountRects(), 1);
	EXPECT_EQ(region, BRegion(BRect(0, 0, 19, 19)));
}

// Random sequences of every operation, checked pixel by pixel against a plain bitmap.
TEST(Region, OperationsMatchAPixelModel)
{
	// The fixed seed makes a failing round and step repeatable.
	std::mt19937 random(20240611);
	for (int32 round = 0; round < 200; round++) {
		BRegion region;
		PixelSet model;
		for (int32 step = 0; step < 12; step++) {
			clipping_rect r = random_rect(random);
			int32 op = random() % 4;
			if (op == 0) {
				region.Include(r);
				set_rect(model, r, true);
			} else if (op == 1) {
				region.Exclude(r);
				set_rect(model, r, false);
			} else if (op == 2) {
				// Intersect with another random region, made of two rects.
				BRegion other(r);
				clipping_rect r2 = random_rect(random);
				other.Include(r2);
				PixelSet otherModel;
				set_rect(otherModel, r, true);
				set_rect(otherModel, r2, true);
				region.IntersectWith(&other);
				model &= otherModel;
			} else {
				BRegion other(r);
				other.Exclude(random_rect(random));
				// This model is read from the region itself, so it relies on Exclude, which the
				// branch for op 1 checks against the bitmap.
				PixelSet otherModel = pixels_of(other);
				if (random() % 2) {
					region.Include(&other);
					model |= otherModel;
				} else {
					region.Exclude(&other);
					model &= ~otherModel;
				}
			}
			SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
			ASSERT_EQ(pixels_of(region), model);
			expect_banded(region);
		}
		// Frame is the bounding box of the pixels.
		if (model.none()) {
			// With no pixels the scan below would keep its reversed starting values, so the frame
			// is only checked for being invalid.
			EXPECT_FALSE(region.Frame().IsValid());
			continue;
		}
		int32 left = kSide, top = kSide, right = -1, bottom = -1;
		for (int32 i = 0; i < kSide * kSide; i++) {
			// Index i is row i / 48, column i % 48: pixel 100 is x 4, y 2.
			if (model[i]) {
				left = std::min(left, i % kSide);
				right = std::max(right, i % kSide);
				top = std::min(top, i / kSide);
				bottom = std::max(bottom, i / kSide);
			}
		}
		EXPECT_EQ(region.Frame(), BRect(left, top, right, bottom));
	}
}

TEST(Region, SameSetGivesEqualRegionsWhateverTheOrder)
{
	// The first two rects overlap and the last crosses the third, so the order of adding changes
	// how they are split on the way.
	const clipping_rect rects[] = {{0, 0, 9, 9}, {5, 5, 19, 12}, {30, 0, 31, 40}, {0, 20, 40, 21}};
	BRegion forward, backward;
	for (int32 i = 0; i < 4; i++) {
		forward.Include(rects[i]);
		backward.Include(rects[3 - i]);
	}
	EXPECT_EQ(forward, backward);
	EXPECT_EQ(forward.CountRects(), backward.CountRects());
	// Inclusive edges make this one pixel, the corner at 0, 0, enough to make the regions differ.
	backward.Exclude(clipping_rect{0, 0, 0, 0});
	EXPECT_NE(forward, backward);
}

TEST(Region, CopyOffsetAndEmpty)
{
	BRegion original(BRect(0, 0, 9, 9));
	original.Exclude(BRect(3, 3, 6, 6));
	BRegion copy(original);
	BRegion assigned;
	assigned = original;
	// Moved only after both copies were taken, so rects shared with them would show up in the
	// checks below.
	original.OffsetBy(100, -50);

	EXPECT_EQ(copy, assigned);
	EXPECT_EQ(copy.Frame(), BRect(0, 0, 9, 9));
	EXPECT_EQ(original.Frame(), BRect(100, -50, 109, -41));
	EXPECT_TRUE(original.Contains(BPoint(100, -50)));
	// This is 4, 4 before the move, inside the hole from 3 to 6, so the hole must have moved too.
	EXPECT_FALSE(original.Contains(BPoint(104, -46)));
	original.OffsetBy(-100, 50);
	EXPECT_EQ(original, copy);

	copy.MakeEmpty();
	EXPECT_EQ(copy.CountRects(), 0);
	EXPECT_FALSE(copy.Contains(BPoint(0, 0)));
	copy.IntersectWith(&original);
	EXPECT_EQ(copy.CountRects(), 0);
	// The region is its own argument here, so the operation must not spoil its input while writing
	// the result: intersecting changes nothing, excluding leaves nothing.
	original.IntersectWith(&original);
	EXPECT_EQ(original, assigned);
	original.Exclude(&original);
	EXPECT_EQ(original.CountRects(), 0);
}

}  // namespace
