#pragma once
#include <Rect.h>

#include <vector>

// An inclusive integer rect, as regions keep them: left..right covers right - left + 1 pixels.
struct B_EXPORT clipping_rect {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;
};

// A set of whole pixels, kept as non-overlapping rects in y-x bands: sorted by top, then left;
// rects of one band share top and bottom, and neighbouring bands with the same columns are merged.
// A BRect becomes pixels by rounding outward: left and top with floor, right and bottom with ceil,
// so BRect(0, 0, 9, 9) is 10 x 10 pixels and an invalid rect is no pixels at all.
class B_EXPORT BRegion {
public:
	BRegion();
	BRegion(const BRegion& other);
	explicit BRegion(BRect rect);
	explicit BRegion(clipping_rect rect);
	~BRegion();

	BRegion& operator=(const BRegion& other);
	bool operator==(const BRegion& other) const;
	bool operator!=(const BRegion& other) const { return !(*this == other); }

	void Set(BRect rect);
	void Set(clipping_rect rect);
	void MakeEmpty();

	void Include(BRect rect);
	void Include(clipping_rect rect);
	void Include(const BRegion* region);
	void Exclude(BRect rect);
	void Exclude(clipping_rect rect);
	void Exclude(const BRegion* region);
	void IntersectWith(const BRegion* region);

	// Point tests compare like BRect::Contains against the pixel rects' edges.
	bool Contains(BPoint point) const;
	bool Contains(int32 x, int32 y) const;
	bool Intersects(BRect rect) const;
	bool Intersects(clipping_rect rect) const;

	// The bounding rect; invalid (0, 0, -1, -1) when the region is empty.
	BRect Frame() const;
	clipping_rect FrameInt() const;
	int32 CountRects() const;
	BRect RectAt(int32 index) const;
	clipping_rect RectAtInt(int32 index) const;
	// All rects in band order, for code that walks them in bulk.
	const clipping_rect* Rects() const { return fRects.data(); }

	void OffsetBy(int32 dx, int32 dy);
	void OffsetBy(BPoint delta) { OffsetBy((int32)delta.x, (int32)delta.y); }

	void PrintToStream() const;

private:
	enum class Op { Union, Intersect, Subtract };
	void Combine(const std::vector<clipping_rect>& other, Op op);
	void UpdateFrame();

	std::vector<clipping_rect> fRects;
	clipping_rect fFrame;
};
