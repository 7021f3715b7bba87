/*
 * Combines a view's own preferred size with the given minimax into complete preferences.
 */
#include "PreferredSize.h"

#include <algorithm>
#include <cmath>

namespace BPrivate::layout {

minimax prefs_from_preferred(BView* view, const minimax& given, bool atLeastPreferred)
{
	float width = 0, height = 0;
	view->GetPreferredSize(&width, &height);
	// GetPreferredSize gives the frame's Width() and Height(); one pixel more each.
	BPoint preferred(std::ceil(width) + 1, std::ceil(height) + 1);

	auto resolve = [](float field, float own) { return field < 0 ? own : field; };
	minimax prefs = given;
	// The minimum is settled first because the maximum is raised to it. A preferred width of 74.2
	// counts 76 pixels, which replaces -1 but replaces 0 only with atLeastPreferred.
	prefs.mini.Set(resolve(given.mini.x, preferred.x), resolve(given.mini.y, preferred.y));
	if (atLeastPreferred)
		prefs.mini.Set(std::max(prefs.mini.x, preferred.x), std::max(prefs.mini.y, preferred.y));
	prefs.maxi.Set(std::max(resolve(given.maxi.x, preferred.x), prefs.mini.x),
		std::max(resolve(given.maxi.y, preferred.y), prefs.mini.y));
	return prefs;
}

}  // namespace BPrivate::layout
