/*
 * Takes up room in a layout without drawing. The given preferences stay untouched in mpm; each
 * query derives a usable copy in ct_mpm.
 */
#include "Space.h"

#include <algorithm>

Space::Space()
	: Space(minimax())
{}

Space::Space(minimax prefs)
	: MView(),
	  BView(BRect(0, 0, 0, 0), NULL, B_FOLLOW_NONE, 0)
{
	mpm = prefs;
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}

Space::~Space() = default;

minimax Space::layoutprefs()
{
	ct_mpm = mpm;
	ct_mpm.mini.Set(std::max(mpm.mini.x, 0.0f), std::max(mpm.mini.y, 0.0f));
	// Compares with the minimum just raised: minimum 20 and maximum -1 give 20.
	ct_mpm.maxi.Set(std::max(mpm.maxi.x, ct_mpm.mini.x), std::max(mpm.maxi.y, ct_mpm.mini.y));
	ct_mpm.weight = std::max(mpm.weight, 0.0f);
	return ct_mpm;
}

BRect Space::layout(BRect rect)
{
	PlaceView(rect);
	return rect;
}
