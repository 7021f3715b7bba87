/*
 * Holds an x and y pair of floats as a plain value; arithmetic returns new points, while the
 * compound operators change this one and return it.
 */
#pragma once
#include <SupportDefs.h>

/* A declaration is enough for ConstrainTo's by-value parameter, and Rect.h itself needs this
   header first. */
class BRect;

class B_EXPORT BPoint {
public:
	float x;
	float y;

	constexpr BPoint()
		: x(0),
		  y(0)
	{}
	constexpr BPoint(float X, float Y)
		: x(X),
		  y(Y)
	{}

	void Set(float X, float Y)
	{
		x = X;
		y = Y;
	}
	void ConstrainTo(BRect rect);
	void PrintToStream() const;

	BPoint operator+(const BPoint& p) const { return BPoint(x + p.x, y + p.y); }
	BPoint operator-(const BPoint& p) const { return BPoint(x - p.x, y - p.y); }
	BPoint operator-() const { return BPoint(-x, -y); }
	BPoint& operator+=(const BPoint& p)
	{
		x += p.x;
		y += p.y;
		return *this;
	}
	BPoint& operator-=(const BPoint& p)
	{
		x -= p.x;
		y -= p.y;
		return *this;
	}
	/* Exact float comparison without tolerance; a NaN coordinate makes a point unequal even to
	   itself. */
	bool operator==(const BPoint& p) const { return x == p.x && y == p.y; }
	bool operator!=(const BPoint& p) const { return !(*this == p); }
};

B_EXPORT extern const BPoint B_ORIGIN;
