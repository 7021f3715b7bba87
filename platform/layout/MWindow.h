#pragma once
#include <Window.h>

class MView;

// A window that lays out its layout tree: the first of its top views that is an
// MView. The tree is asked for its preferences and laid out over the whole
// window on every Show() and after every resize.
//
// Show() also fits the window to the tree: the window keeps its left-top
// corner, grows to the tree's minimum or shrinks to its maximum where its frame
// is outside them (an empty frame such as (0, 0, -1, -1) thus gets the minimum
// size), and its size limits become the tree's minimum and maximum. As
// everywhere in the layout library, sizes count pixels: a minimum width of 100
// gives a window whose Bounds().Width() is 99, and size limits of 99.
class B_EXPORT MWindow : public BWindow {
public:
	MWindow(BRect frame, const char* title, window_type type, uint32 flags,
		uint32 workspaces = B_CURRENT_WORKSPACE);
	virtual ~MWindow();

	virtual void Show();
	virtual void FrameResized(float width, float height);

private:
	MView* LayoutRoot() const;
};
