/*
 * Defines the shared drawing constants and the arithmetic of points and rectangles. InsetBy,
 * OffsetBy and OffsetTo change the rectangle and return it for chaining, while the ByCopy and
 * ToCopy forms apply them to a local copy.
 */
#include <GraphicsDefs.h>
#include <Rect.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

const BPoint B_ORIGIN(0, 0);
const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};
const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};

void BPoint::ConstrainTo(BRect r)
{
	// std::clamp needs its lower bound not above the upper; for a rectangle with right < left, the
	// max makes both bounds left.
	x = std::clamp(x, r.left, std::max(r.left, r.right));
	y = std::clamp(y, r.top, std::max(r.top, r.bottom));
}

void BPoint::PrintToStream() const
{
	std::printf("BPoint(x:%.0f, y:%.0f)\n", x, y);
}

void BRect::PrintToStream() const
{
	std::printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right, bottom);
}

int32 BRect::IntegerWidth() const
{
	// This is the distance between the edges, not a count of pixels: 0 to 9 gives 9, and 0 to 9.2
	// gives 10.
	return (int32)std::ceil(right - left);
}
int32 BRect::IntegerHeight() const
{
	return (int32)std::ceil(bottom - top);
}

bool BRect::Intersects(BRect r) const
{
	if (!IsValid() || !r.IsValid())
		return false;
	// Edges belong to the rectangle, so one ending at 10 meets one starting at 10.
	return std::max(left, r.left) <= std::min(right, r.right)
		&& std::max(top, r.top) <= std::min(bottom, r.bottom);
}

BRect& BRect::InsetBy(float dx, float dy)
{
	left += dx;
	right -= dx;
	top += dy;
	bottom -= dy;
	return *this;
}

BRect& BRect::OffsetBy(float dx, float dy)
{
	left += dx;
	right += dx;
	top += dy;
	bottom += dy;
	return *this;
}

BRect& BRect::OffsetTo(float x, float y)
{
	// The far edges are worked out first, while left and top still hold the old position.
	right = x + (right - left);
	bottom = y + (bottom - top);
	left = x;
	top = y;
	return *this;
}

BRect BRect::InsetByCopy(float dx, float dy) const
{
	BRect r = *this;
	return r.InsetBy(dx, dy);
}
BRect BRect::OffsetByCopy(float dx, float dy) const
{
	BRect r = *this;
	return r.OffsetBy(dx, dy);
}
BRect BRect::OffsetToCopy(float x, float y) const
{
	BRect r = *this;
	return r.OffsetTo(x, y);
}

BRect BRect::operator&(BRect r) const
{
	// Rectangles that do not meet give crossed edges: 0 to 4 and 6 to 9 yield left 6, right 4.
	return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
		std::min(bottom, r.bottom));
}

BRect BRect::operator|(BRect r) const
{
	return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
		std::max(bottom, r.bottom));
}
