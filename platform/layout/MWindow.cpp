/*
 * Fits a window to the layout tree among its top views and keeps the tree filling it. Both paths
 * look the root up afresh, ask for its preferences and only then place it, because a group lays
 * out from what its last layoutprefs() found. With no layout view inside, it behaves as a plain
 * BWindow.
 */
#include "MWindow.h"

#include <View.h>

#include <algorithm>
#include <cmath>

#include "MView.h"

MWindow::MWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspaces)
	: BWindow(frame, title, type, flags, workspaces)
{}

MWindow::~MWindow() = default;

MView* MWindow::LayoutRoot() const
{
	for (int32 i = 0; i < CountChildren(); i++) {
		if (MView* root = dynamic_cast<MView*>(ChildAt(i)))
			return root;
	}
	return NULL;
}

void MWindow::Show()
{
	// Locked throughout: the first Show() starts the window's thread, which must not
	// draw the tree before it is laid out.
	if (!Lock())
		return;
	if (MView* root = LayoutRoot()) {
		minimax prefs = root->layoutprefs();
		float minWidth = std::ceil(prefs.mini.x), minHeight = std::ceil(prefs.mini.y);
		// Held at or above the minimum, since std::clamp below needs ordered bounds: a minimum of
		// 80.2 and a maximum of 80.6 both become 81.
		float maxWidth = std::max(minWidth, std::floor(prefs.maxi.x));
		float maxHeight = std::max(minHeight, std::floor(prefs.maxi.y));

		BRect bounds = Bounds();
		float width = std::clamp((float)std::lround(bounds.Width()) + 1, minWidth, maxWidth);
		float height = std::clamp((float)std::lround(bounds.Height()) + 1, minHeight, maxHeight);
		SetSizeLimits(minWidth - 1, maxWidth - 1, minHeight - 1, maxHeight - 1);
		if (width - 1 != bounds.Width() || height - 1 != bounds.Height())
			ResizeTo(width - 1, height - 1);
		root->layout(BRect(0, 0, width - 1, height - 1));
	}
	BWindow::Show();
	Unlock();
}

void MWindow::FrameResized(float width, float height)
{
	BWindow::FrameResized(width, height);
	if (MView* root = LayoutRoot()) {
		root->layoutprefs();
		root->layout(BRect(0, 0, width, height));
	}
}
