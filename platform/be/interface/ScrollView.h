#pragma once
#include <ScrollBar.h>
#include <View.h>

// Frames a target view with a border and scroll bars. The scroll view takes the target's
// frame grown by the border and the bars (a vertical bar at the right, a horizontal one at the
// bottom); the target is placed inside and follows all sides, so it keeps filling the scroll
// view when that is resized. The bars start with an empty range: the target sets them.
class B_EXPORT BScrollView : public BView {
public:
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = 0, bool horizontal = false, bool vertical = false,
		border_style border = B_FANCY_BORDER);
	virtual ~BScrollView();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);

	BScrollBar* ScrollBar(orientation direction) const;
	BView* Target() const;
	border_style Border() const;
	// Marks the target's focus on the border, in the navigation colour.
	void SetBorderHighlighted(bool highlighted);
	bool IsBorderHighlighted() const;

private:
	static float BorderWidth(border_style border);
	static BRect FrameFor(BView* target, bool horizontal, bool vertical, border_style border);

	BView* fTarget;
	BScrollBar* fHorizontal = NULL;
	BScrollBar* fVertical = NULL;
	border_style fBorder;
	bool fHighlighted = false;
};
