#pragma once
#include <InterfaceDefs.h>
#include <View.h>

#include <cstdarg>
#include <vector>

#include "MView.h"

// What HGroup and VGroup share: a view without drawing of its own, in the panel
// colour, whose children are placed one after the other along one axis (the
// main axis: x for HGroup, y for VGroup) and fill the other (the cross axis).
// Every child must be a BView as well as an MView; it becomes a child view.
//
// Preferences (layoutprefs):
//   main axis   minimum = sum of the children's minima; maximum = sum of the
//               children's maxima, where a child of weight 0 counts its minimum
//               (it never grows)
//   cross axis  minimum = the largest minimum; maximum = the smallest maximum,
//               but never below the minimum
//   weight      the sum of the children's weights
//
// Layout (layout), in whole pixels (sizes count pixels, see Minimax.h):
//   1. A child of weight 0 gets its minimum, rounded up, and never grows.
//   2. The rest of the length is shared whole by weight: each child's share is
//      length * weight / total weight, clamped to its [minimum, maximum].
//      Clamped children keep that size and what is left is shared again among
//      the others by weight, until nobody is clamped. Each round settles only
//      the clamps that outweigh: those at a minimum when clamping took more
//      than the shares, those at a maximum when it took less.
//      Children of equal weight thus get equal sizes while their minima fit:
//      rows of the same length whose labels differ in width keep what follows
//      the labels lined up.
//   3. Positions are the running sums rounded to whole pixels, so there are no
//      gaps or overlaps, and the last child ends on the group's last pixel.
//   4. Space that nobody can take (every child at its maximum, or only children
//      of weight 0) is split evenly before and after the row of children.
//   5. A group smaller than its minimum gives every child its minimum anyway;
//      the last children then reach past the group's edge.
//   6. Across, a child takes the group's whole size up to its maximum (and at
//      least its minimum); a smaller child is centred.
class B_EXPORT MGroup : public MView, public BView {
public:
	explicit MGroup(orientation axis);
	virtual ~MGroup();

	virtual minimax layoutprefs();
	virtual BRect layout(BRect rect);

protected:
	// Adds first and the views after it in list, up to a NULL.
	void AddLayoutChildren(MView* first, va_list list);

private:
	// The child views that are layout views, in order.
	std::vector<MView*> LayoutChildren() const;

	orientation fAxis;
	std::vector<minimax> fChildPrefs;  // as the last layoutprefs() found them
};
