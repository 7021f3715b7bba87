/*
 * Draws and operates a scroll bar whose arrow, track and thumb rectangles are computed from the
 * bounds, range, value and proportion at each use, so painting and hit testing agree. MouseDown
 * records the pressed part in fTracking; Draw reads it for the pushed-in look, MouseMoved for
 * dragging, and MouseUp clears it. Clicks, drags and range changes go through SetValue, which
 * stores the value, repaints and then calls ValueChanged to scroll the target. Positions are taken
 * along one axis, so the same arithmetic serves both orientations.
 */
#include <ScrollBar.h>

#include "Bevel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinThumb = 14;

}  // namespace

// A max below min is raised to min, which leaves an empty range and so no thumb. The value starts
// at min without scrolling the target.
BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	orientation direction)
	: BView(frame, name,
		direction == B_VERTICAL ? B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM
								: B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
		B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE),
	  fTarget(target),
	  fOrientation(direction),
	  fMin(min),
	  fMax(std::max(min, max)),
	  fValue(min)
{}

BScrollBar::~BScrollBar() {}

void BScrollBar::AttachedToWindow()
{
	SetViewColor(tint_color(BPrivate::panel_color(), B_DARKEN_1_TINT));
}

float BScrollBar::Along(BPoint point) const
{
	return fOrientation == B_VERTICAL ? point.y : point.x;
}

BRect BScrollBar::Span(float from, float to) const
{
	BRect bounds = Bounds();
	if (fOrientation == B_VERTICAL)
		return BRect(bounds.left, from, bounds.right, to);
	return BRect(from, bounds.top, to, bounds.bottom);
}

// Lengths here are last minus first coordinate. For a vertical bar with bounds 0,0 to 14,99 the
// arrows span 0 to 14 and 85 to 99. For one ending at 19, length is min(14, 20 / 2 - 1) = 9, so
// they span 0 to 9 and 10 to 19 and the track, 10 to 9, is invalid.
BRect BScrollBar::ArrowRect(bool decrement) const
{
	BRect bounds = Bounds();
	float start = Along(bounds.LeftTop());
	float end = Along(bounds.RightBottom());
	float breadth = fOrientation == B_VERTICAL ? bounds.Width() : bounds.Height();
	// Arrows are square while the bar is long enough, and share it when it is not.
	float length = std::min(breadth, std::floor((end - start + 1) / 2) - 1);
	return decrement ? Span(start, start + length) : Span(end - length, end);
}

BRect BScrollBar::TrackRect() const
{
	return Span(Along(ArrowRect(true).RightBottom()) + 1, Along(ArrowRect(false).LeftTop()) - 1);
}

// An empty range or an invalid track gives an invalid rectangle, which callers take as "no thumb".
// With a track from 15 to 84 (70 pixels), proportion 0.25 and value 50 in 0 to 100, the thumb is
// round(17.5) = 18 long, its offset is 52 * 50 / 100 = 26, and it spans 41 to 58.
BRect BScrollBar::ThumbRect() const
{
	BRect track = TrackRect();
	if (fMax <= fMin || !track.IsValid())
		return BRect();
	float start = Along(track.LeftTop());
	float length = Along(track.RightBottom()) - start + 1;
	// The lower limit shrinks with a track shorter than kMinThumb, because std::clamp needs its
	// low bound no greater than its high one.
	float thumb = std::clamp(std::round(length * fProportion), std::min(kMinThumb, length), length);
	float offset = std::round((length - thumb) * (fValue - fMin) / (fMax - fMin));
	return Span(start + offset, start + offset + thumb - 1);
}

BScrollBar::Part BScrollBar::PartAt(BPoint where) const
{
	if (ArrowRect(true).Contains(where))
		return Part::DECREMENT;
	if (ArrowRect(false).Contains(where))
		return Part::INCREMENT;
	BRect thumb = ThumbRect();
	if (!thumb.IsValid())
		return Part::NONE;
	if (thumb.Contains(where))
		return Part::THUMB;
	// The thumb does not contain the point here, so comparing with its start is enough to tell the
	// two sides apart.
	return Along(where) < Along(thumb.LeftTop()) ? Part::PAGE_UP : Part::PAGE_DOWN;
}

void BScrollBar::Draw(BRect)
{
	BRect bounds = Bounds();
	rgb_color panel = BPrivate::panel_color();
	SetHighColor(tint_color(panel, B_DARKEN_2_TINT));
	StrokeRect(bounds);

	DrawArrow(ArrowRect(true), true, fTracking == Part::DECREMENT);
	DrawArrow(ArrowRect(false), false, fTracking == Part::INCREMENT);

	BRect thumb = ThumbRect();
	if (!thumb.IsValid())
		return;
	SetHighColor(tint_color(panel, B_DARKEN_3_TINT));
	StrokeRect(thumb);
	thumb.InsetBy(1, 1);
	BPrivate::stroke_bevel(this, thumb, tint_color(panel, B_LIGHTEN_MAX_TINT),
		tint_color(panel, B_DARKEN_2_TINT));
	SetHighColor(panel);
	FillRect(thumb.InsetByCopy(1, 1));
}

void BScrollBar::DrawArrow(BRect box, bool decrement, bool pressed)
{
	if (!box.IsValid())
		return;
	rgb_color panel = BPrivate::panel_color();
	SetHighColor(tint_color(panel, B_DARKEN_3_TINT));
	StrokeRect(box);
	BRect inside = box.InsetByCopy(1, 1);
	BPrivate::stroke_bevel(this, inside,
		tint_color(panel, pressed ? B_DARKEN_2_TINT : B_LIGHTEN_MAX_TINT),
		tint_color(panel, pressed ? B_LIGHTEN_MAX_TINT : B_DARKEN_2_TINT));
	SetHighColor(pressed ? tint_color(panel, B_DARKEN_1_TINT) : panel);
	FillRect(inside.InsetByCopy(1, 1));

	// On a very small arrow this inset leaves nothing, and the button is drawn without its
	// triangle.
	BRect r = box.InsetByCopy(4, 4);
	if (!r.IsValid())
		return;
	BPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
	BPoint a, b, c;
	// Point a is the tip, b and c the base. A vertical decrement box from 0,0 to 14,14 gives r
	// from 4 to 10, the tip at 7,5 and the base at 4,9 and 10,9.
	if (fOrientation == B_VERTICAL) {
		a = decrement ? BPoint(middle.x, r.top + 1) : BPoint(middle.x, r.bottom - 1);
		b = decrement ? r.LeftBottom() - BPoint(0, 1) : r.LeftTop() + BPoint(0, 1);
		c = decrement ? r.RightBottom() - BPoint(0, 1) : r.RightTop() + BPoint(0, 1);
	} else {
		a = decrement ? BPoint(r.left + 1, middle.y) : BPoint(r.right - 1, middle.y);
		b = decrement ? r.RightTop() - BPoint(1, 0) : r.LeftTop() + BPoint(1, 0);
		c = decrement ? r.RightBottom() - BPoint(1, 0) : r.LeftBottom() + BPoint(1, 0);
	}
	SetHighColor(fMax > fMin ? ui_color(B_CONTROL_TEXT_COLOR) : tint_color(panel, B_DARKEN_2_TINT));
	FillTriangle(a, b, c);
}

void BScrollBar::MouseDown(BPoint where)
{
	fTracking = PartAt(where);
	switch (fTracking) {
		case Part::DECREMENT: SetValue(fValue - fSmallStep); break;
		case Part::INCREMENT: SetValue(fValue + fSmallStep); break;
		case Part::PAGE_UP: SetValue(fValue - fLargeStep); break;
		case Part::PAGE_DOWN: SetValue(fValue + fLargeStep); break;
		case Part::THUMB: fGrabOffset = Along(where) - Along(ThumbRect().LeftTop()); break;
		case Part::NONE: return;
	}
	SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
	// SetValue repaints only when the value changes, so this is what shows an arrow as pressed
	// when the value is already at its limit.
	Invalidate();
}

void BScrollBar::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (fTracking != Part::THUMB)
		return;
	BRect track = TrackRect();
	BRect thumb = ThumbRect();
	// The distance the thumb can travel, which ThumbRect computes as length minus thumb. It is
	// zero when the thumb fills the track, and the division below must not run then.
	float room = (Along(track.RightBottom()) - Along(track.LeftTop()))
		- (Along(thumb.RightBottom()) - Along(thumb.LeftTop()));
	if (room <= 0)
		return;
	// Inverts ThumbRect: with the thumb at 41 to 58 and grabbed at 45, fGrabOffset is 4, so an
	// unmoved pointer gives 45 - 4 - 15 = 26, and 26 / 52 * 100 is the value 50 again. Drags past
	// the track's ends are left to SetValue to clamp.
	float start = Along(where) - fGrabOffset - Along(track.LeftTop());
	SetValue(fMin + start / room * (fMax - fMin));
}

void BScrollBar::MouseUp(BPoint)
{
	if (fTracking == Part::NONE)
		return;
	fTracking = Part::NONE;
	Invalidate();
}

void BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == NULL)
		return;
	BRect bounds = fTarget->Bounds();
	if (fOrientation == B_VERTICAL)
		fTarget->ScrollTo(bounds.left, newValue);
	else
		fTarget->ScrollTo(newValue, bounds.top);
}

void BScrollBar::SetValue(float value)
{
	value = std::round(std::clamp(value, fMin, fMax));
	if (value == fValue)
		return;
	// Stored before ValueChanged runs, so a nested SetValue with the same value ends at the test
	// above instead of recursing.
	fValue = value;
	Invalidate();
	ValueChanged(value);
}

float BScrollBar::Value() const
{
	return fValue;
}

void BScrollBar::SetProportion(float proportion)
{
	proportion = std::clamp(proportion, 0.0f, 1.0f);
	if (proportion == fProportion)
		return;
	// Proportion and range show only through the thumb: a change that leaves it where it
	// was draws nothing new, as with each item a long listing adds.
	BRect thumb = ThumbRect();
	fProportion = proportion;
	if (ThumbRect() != thumb)
		Invalidate();
}

float BScrollBar::Proportion() const
{
	return fProportion;
}

void BScrollBar::SetRange(float min, float max)
{
	BRect thumb = ThumbRect();
	fMin = min;
	fMax = std::max(min, max);
	if (ThumbRect() != thumb)
		Invalidate();
	// Brings the old value into the new range: 80 becomes 60 when 0 to 100 shrinks to 0 to 60, and
	// the target scrolls along. A value still inside changes nothing.
	SetValue(fValue);
}

void BScrollBar::GetRange(float* min, float* max) const
{
	if (min != NULL)
		*min = fMin;
	if (max != NULL)
		*max = fMax;
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = smallStep;
	fLargeStep = largeStep;
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep != NULL)
		*smallStep = fSmallStep;
	if (largeStep != NULL)
		*largeStep = fLargeStep;
}

void BScrollBar::SetTarget(BView* target)
{
	fTarget = target;
}

BView* BScrollBar::Target() const
{
	return fTarget;
}

orientation BScrollBar::Orientation() const
{
	return fOrientation;
}

void BScrollBar::GetPreferredSize(float* width, float* height)
{
	// The fixed breadth is in the same measure as Width() and Height(), last minus first
	// coordinate, so 14 covers 15 pixels.
	BRect bounds = Bounds();
	if (width != NULL)
		*width = fOrientation == B_VERTICAL ? B_V_SCROLL_BAR_WIDTH : bounds.Width();
	if (height != NULL)
		*height = fOrientation == B_VERTICAL ? bounds.Height() : B_H_SCROLL_BAR_HEIGHT;
}

namespace BPrivate {

// The view must not be null. The first matching sibling in child order wins.
BScrollBar* find_scroll_bar(const BView* view, orientation direction)
{
	BView* parent = view->Parent();
	if (parent == NULL)
		return NULL;
	for (int32 i = 0; i < parent->CountChildren(); i++) {
		BScrollBar* bar = dynamic_cast<BScrollBar*>(parent->ChildAt(i));
		if (bar != NULL && bar->Target() == view && bar->Orientation() == direction)
			return bar;
	}
	return NULL;
}

}  // namespace BPrivate
