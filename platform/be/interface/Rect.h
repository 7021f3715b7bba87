/*
 * Describes a rectangle by its four float edges, which are public and can be set in any order.
 * Nothing keeps them sorted, so IsValid() is the test for a usable rect, and the overloads taking
 * a BPoint forward to those taking two floats.
 */
#pragma once
#include <Point.h>

// Be rects are inclusive: a rect from 0 to 9 is ten pixels wide but Width() is 9.
class B_EXPORT BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// The default rect has right and bottom below left and top, so IsValid() is false until edges
	// are set.
	constexpr BRect()
		: left(0),
		  top(0),
		  right(-1),
		  bottom(-1)
	{}
	constexpr BRect(float l, float t, float r, float b)
		: left(l),
		  top(t),
		  right(r),
		  bottom(b)
	{}
	constexpr BRect(BPoint lt, BPoint rb)
		: left(lt.x),
		  top(lt.y),
		  right(rb.x),
		  bottom(rb.y)
	{}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}
	void PrintToStream() const;

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }
	// Moves only this corner: right and bottom stay, so the size changes.
	void SetLeftTop(BPoint p)
	{
		left = p.x;
		top = p.y;
	}
	void SetRightBottom(BPoint p)
	{
		right = p.x;
		bottom = p.y;
	}

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	int32 IntegerWidth() const;
	int32 IntegerHeight() const;

	// NaN compares false, so a rect with a NaN edge is not valid.
	bool IsValid() const { return left <= right && top <= bottom; }

	// All four edges belong to the rect: (9, 9) is inside a rect from 0 to 9.
	bool Contains(BPoint p) const
	{
		return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
	}
	// Compares edges only and does not test r for validity: the default (0, 0, -1, -1) counts as
	// inside (-5, -5, 5, 5).
	bool Contains(BRect r) const
	{
		return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
	}
	bool Intersects(BRect r) const;

	BRect& InsetBy(float dx, float dy);
	BRect& InsetBy(BPoint p) { return InsetBy(p.x, p.y); }
	BRect& OffsetBy(float dx, float dy);
	BRect& OffsetBy(BPoint p) { return OffsetBy(p.x, p.y); }
	BRect& OffsetTo(float x, float y);
	BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
	BRect InsetByCopy(float dx, float dy) const;
	BRect OffsetByCopy(float dx, float dy) const;
	BRect OffsetToCopy(float x, float y) const;
	BRect OffsetToCopy(BPoint p) const { return OffsetToCopy(p.x, p.y); }

	BRect operator&(BRect r) const;  // intersection
	BRect operator|(BRect r) const;  // union
	bool operator==(BRect r) const
	{
		return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
	}
	bool operator!=(BRect r) const { return !(*this == r); }
};
