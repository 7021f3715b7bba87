#pragma once
#include <Point.h>

// A layout view's size preferences: five floats, in this order, minimum width,
// minimum height, maximum width, maximum height and weight.
//
// Sizes count pixels: a view 16 wide covers 16 columns, so its frame's Width()
// is 15. The weight is a view's share of its group's length (see MGroup.h);
// 0 never grows past the minimum.
//
// Defaults: no minimum (0, 0), a maximum of 100000 on both axes (as good as
// unlimited) and weight 1.0. Views that take a minimax from the user read a
// negative field as "not set" and put their own value there (MButton.h).
struct B_EXPORT minimax {
	minimax(int minx = 0, int miny = 0, int maxx = 100000, int maxy = 100000, float weight = 1.0);

	BPoint mini;
	BPoint maxi;
	float weight;
};
