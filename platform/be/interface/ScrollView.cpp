/*
 * Wraps a target view in a border with optional scroll bars, sizing itself from the target's frame
 * before adopting it as a child. After that it only paints the border; each bar holds the target
 * directly and scrolls it without passing through here.
 */
#include <ScrollView.h>

#include "Bevel.h"

// FrameFor runs before the target is moved, so it reads the frame in the old parent's coordinates.
// A target at 10,10 to 109,59 with a fancy border and a vertical bar gives a frame of 8,8 to
// 126,61. Inside, the target lies at 2,2 to 101,51 and the bar spans 102 to 116, leaving 117 and
// 118 for the border.
BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
	bool horizontal, bool vertical, border_style border)
	: BView(FrameFor(target, horizontal, vertical, border), name, resizingMode,
		flags | B_WILL_DRAW | B_FULL_UPDATE_ON_RESIZE),
	  fTarget(target),
	  fBorder(border)
{
	float inset = BorderWidth(border);
	target->MoveTo(inset, inset);
	target->SetResizingMode(B_FOLLOW_ALL_SIDES);
	AddChild(target);
	BRect inner = target->Frame();
	if (vertical) {
		fVertical = new BScrollBar(BRect(inner.right + 1, inner.top,
									   inner.right + 1 + B_V_SCROLL_BAR_WIDTH, inner.bottom),
			"_VSB_", target, 0, 0, B_VERTICAL);
		AddChild(fVertical);
	}
	if (horizontal) {
		fHorizontal = new BScrollBar(BRect(inner.left, inner.bottom + 1, inner.right,
										 inner.bottom + 1 + B_H_SCROLL_BAR_HEIGHT),
			"_HSB_", target, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontal);
	}
}

BScrollView::~BScrollView() {}

float BScrollView::BorderWidth(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER: return 2;
		case B_PLAIN_BORDER: return 1;
		case B_NO_BORDER: break;
	}
	return 0;
}

BRect BScrollView::FrameFor(BView* target, bool horizontal, bool vertical, border_style border)
{
	float inset = BorderWidth(border);
	BRect frame = target->Frame().InsetByCopy(-inset, -inset);
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH + 1;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT + 1;
	return frame;
}

void BScrollView::AttachedToWindow()
{
	// The corner between two bars shows the panel the scroll view sits on.
	SetViewColor(Parent() != NULL ? Parent()->ViewColor() : BPrivate::panel_color());
}

void BScrollView::Draw(BRect)
{
	BRect bounds = Bounds();
	switch (fBorder) {
		case B_FANCY_BORDER: BPrivate::draw_sunken_frame(this, bounds, fHighlighted); break;
		case B_PLAIN_BORDER:
			if (fHighlighted) {
				BPrivate::draw_focus_ring(this, bounds);
			} else {
				SetHighColor(tint_color(BPrivate::panel_color(), B_DARKEN_4_TINT));
				StrokeRect(bounds);
			}
			break;
		case B_NO_BORDER: break;
	}
}

// Null for a direction that was not requested at construction.
BScrollBar* BScrollView::ScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVertical : fHorizontal;
}

BView* BScrollView::Target() const
{
	return fTarget;
}

border_style BScrollView::Border() const
{
	return fBorder;
}

// With B_NO_BORDER the flag is kept, but Draw shows nothing for it.
void BScrollView::SetBorderHighlighted(bool highlighted)
{
	if (highlighted == fHighlighted)
		return;
	fHighlighted = highlighted;
	Invalidate();
}

bool BScrollView::IsBorderHighlighted() const
{
	return fHighlighted;
}
