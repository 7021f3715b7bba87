#include "MGroup.h"

#include <algorithm>
#include <cmath>

namespace {

// One child's preferences along one axis, in whole pixels.
struct AxisPrefs {
	int32 minimum;
	int32 maximum;  // never below minimum
	float weight;
};

AxisPrefs axis_prefs(const minimax& prefs, orientation axis)
{
	float minimum = axis == B_HORIZONTAL ? prefs.mini.x : prefs.mini.y;
	float maximum = axis == B_HORIZONTAL ? prefs.maxi.x : prefs.maxi.y;
	AxisPrefs result;
	result.minimum = (int32)std::ceil(std::max(minimum, 0.0f));
	result.maximum = std::max(result.minimum, (int32)std::floor(std::min(maximum, 1e9f)));
	result.weight = prefs.weight;
	return result;
}

struct Span {
	int32 start;
	int32 size;
};

// Places children along the main axis of a group total pixels long (MGroup.h, steps 1 to 5).
std::vector<Span> share_main_axis(const std::vector<AxisPrefs>& children, int32 total)
{
	size_t count = children.size();
	std::vector<double> size(count);
	double minima = 0, maxima = 0;
	for (const AxisPrefs& child : children) {
		minima += child.minimum;
		maxima += child.weight > 0 ? child.maximum : child.minimum;
	}

	if (minima >= total || maxima <= total) {
		// Nothing to share: everybody at the minimum, or at the maximum.
		for (size_t i = 0; i < count; i++) {
			bool grows = maxima <= total && children[i].weight > 0;
			size[i] = grows ? children[i].maximum : children[i].minimum;
		}
	} else {
		std::vector<bool> settled(count);
		for (size_t i = 0; i < count; i++) {
			settled[i] = children[i].weight <= 0;
			if (settled[i])
				size[i] = children[i].minimum;
		}
		// Settling every clamped child at once can overshoot: a child held at
		// its minimum takes length from the others, whose shares then shrink
		// below a maximum that was hit a round earlier. So each round settles
		// only the side that outweighs: the minima when clamping added length,
		// the maxima when it took length away, all of them when it evens out.
		for (;;) {
			double left = total, weights = 0;
			for (size_t i = 0; i < count; i++) {
				if (settled[i])
					left -= size[i];
				else
					weights += children[i].weight;
			}
			if (weights <= 0)
				break;
			double change = 0;
			for (size_t i = 0; i < count; i++) {
				if (settled[i])
					continue;
				double share = left * children[i].weight / weights;
				size[i] = std::clamp(share, (double)children[i].minimum,
					(double)children[i].maximum);
				change += size[i] - share;
			}
			bool settledAny = false;
			for (size_t i = 0; i < count; i++) {
				if (settled[i])
					continue;
				bool atMinimum = size[i] == children[i].minimum;
				bool atMaximum = size[i] == children[i].maximum;
				if (std::abs(change) < 1e-6 || (change > 0 ? atMinimum : atMaximum)) {
					settled[i] = true;
					settledAny = true;
				}
			}
			if (!settledAny || std::abs(change) < 1e-6)
				break;
		}
	}

	// Sizes are whole numbers unless they fill the group exactly: centre the
	// row when space is left over.
	double extra = total;
	for (double one : size)
		extra -= one;
	bool filled = std::abs(extra) < 0.5;
	int32 origin = extra >= 0.5 ? (int32)std::floor(extra / 2) : 0;
	std::vector<Span> spans(count);
	double running = 0;
	int32 previousEnd = 0;
	for (size_t i = 0; i < count; i++) {
		running += size[i];
		int32 end = (int32)std::lround(running);
		if (i + 1 == count && filled)
			end = total;
		spans[i].start = origin + previousEnd;
		spans[i].size = end - previousEnd;
		previousEnd = end;
	}
	return spans;
}

// Across: the whole size up to the child's maximum, centred when smaller (step 6).
Span share_cross_axis(const AxisPrefs& child, int32 total)
{
	Span span;
	span.size = std::clamp(total, child.minimum, child.maximum);
	span.start = span.size < total ? (total - span.size) / 2 : 0;
	return span;
}

int32 pixels(float width)
{
	return (int32)std::lround(width) + 1;
}

}  // namespace

MGroup::MGroup(orientation axis)
	: MView(),
	  BView(BRect(0, 0, 0, 0), NULL, B_FOLLOW_NONE, 0),
	  fAxis(axis)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	SetLowColor(ViewColor());
}

MGroup::~MGroup() = default;

void MGroup::AddLayoutChildren(MView* first, va_list list)
{
	for (MView* child = first; child != NULL; child = va_arg(list, MView*)) {
		if (BView* view = dynamic_cast<BView*>(child))
			AddChild(view);
	}
}

std::vector<MView*> MGroup::LayoutChildren() const
{
	std::vector<MView*> children;
	for (int32 i = 0; i < CountChildren(); i++) {
		if (MView* child = dynamic_cast<MView*>(ChildAt(i)))
			children.push_back(child);
	}
	return children;
}

minimax MGroup::layoutprefs()
{
	fChildPrefs.clear();
	float mainMin = 0, mainMax = 0, crossMin = 0, crossMax = 1e9f, weight = 0;
	for (MView* child : LayoutChildren()) {
		minimax prefs = child->layoutprefs();
		fChildPrefs.push_back(prefs);
		AxisPrefs along = axis_prefs(prefs, fAxis);
		AxisPrefs across = axis_prefs(prefs, fAxis == B_HORIZONTAL ? B_VERTICAL : B_HORIZONTAL);
		mainMin += along.minimum;
		mainMax += along.weight > 0 ? along.maximum : along.minimum;
		crossMin = std::max(crossMin, (float)across.minimum);
		crossMax = std::min(crossMax, (float)across.maximum);
		weight += std::max(prefs.weight, 0.0f);
	}
	if (fChildPrefs.empty())
		crossMax = 0;
	crossMax = std::max(crossMax, crossMin);

	if (fAxis == B_HORIZONTAL) {
		ct_mpm.mini.Set(mainMin, crossMin);
		ct_mpm.maxi.Set(mainMax, crossMax);
	} else {
		ct_mpm.mini.Set(crossMin, mainMin);
		ct_mpm.maxi.Set(crossMax, mainMax);
	}
	ct_mpm.weight = weight;
	return ct_mpm;
}

BRect MGroup::layout(BRect rect)
{
	std::vector<MView*> children = LayoutChildren();
	if (fChildPrefs.size() != children.size())
		layoutprefs();
	PlaceView(rect);

	bool horizontal = fAxis == B_HORIZONTAL;
	int32 mainTotal = pixels(horizontal ? rect.Width() : rect.Height());
	int32 crossTotal = pixels(horizontal ? rect.Height() : rect.Width());
	orientation crossAxis = horizontal ? B_VERTICAL : B_HORIZONTAL;

	std::vector<AxisPrefs> along;
	for (const minimax& prefs : fChildPrefs)
		along.push_back(axis_prefs(prefs, fAxis));
	std::vector<Span> spans = share_main_axis(along, mainTotal);

	for (size_t i = 0; i < children.size(); i++) {
		Span main = spans[i];
		Span cross = share_cross_axis(axis_prefs(fChildPrefs[i], crossAxis), crossTotal);
		BRect frame = horizontal ? BRect(main.start, cross.start, main.start + main.size - 1,
						  cross.start + cross.size - 1)
								 : BRect(cross.start, main.start, cross.start + cross.size - 1,
									 main.start + main.size - 1);
		children[i]->layout(frame);
	}
	return rect;
}
