#pragma once
#include <View.h>

#define B_V_SCROLL_BAR_WIDTH 14.0f
#define B_H_SCROLL_BAR_HEIGHT 14.0f

// A scroll bar: an arrow at each end, a track, and a thumb whose length shows the proportion
// of the target that is visible. A click on an arrow steps by the small step, a click in the
// track pages by the large step, and the thumb can be dragged. Every change of the value
// scrolls the target so that its bounds start at the value.
class B_EXPORT BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
		orientation direction);
	virtual ~BScrollBar();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	// Called after the value changed; scrolls the target along the bar's direction.
	virtual void ValueChanged(float newValue);

	// Kept within the range and rounded to whole pixels.
	void SetValue(float value);
	float Value() const;
	// The visible part of the target, 0 to 1; the thumb is drawn that long.
	void SetProportion(float proportion);
	float Proportion() const;
	// A value outside the new range is brought inside it, scrolling the target.
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	BView* Target() const;
	orientation Orientation() const;

	// B_V_SCROLL_BAR_WIDTH across (B_H_SCROLL_BAR_HEIGHT for a horizontal bar); along, the
	// length it has.
	virtual void GetPreferredSize(float* width, float* height);

private:
	enum class Part { NONE, DECREMENT, INCREMENT, PAGE_UP, PAGE_DOWN, THUMB };

	float Along(BPoint point) const;
	BRect Span(float from, float to) const;  // the bar's breadth between two positions along
	BRect ArrowRect(bool decrement) const;
	BRect TrackRect() const;
	BRect ThumbRect() const;
	Part PartAt(BPoint where) const;
	void DrawArrow(BRect box, bool decrement, bool pressed);

	BView* fTarget;
	orientation fOrientation;
	float fMin;
	float fMax;
	float fValue;
	float fProportion = 0;
	float fSmallStep = 1;
	float fLargeStep = 10;
	Part fTracking = Part::NONE;
	float fGrabOffset = 0;  // where along the thumb it was grabbed
};

namespace BPrivate {

// The scroll bar of this direction that targets view and is its sibling, as a scroll view
// places them; null when there is none.
BScrollBar* find_scroll_bar(const BView* view, orientation direction);

}  // namespace BPrivate
