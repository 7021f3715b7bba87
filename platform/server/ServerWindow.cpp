/*
 * Small calculations on a window's frame, feel and flags; none of them changes the window.
 */
#include "ServerWindow.h"

#include "WindowList.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

BRect whole_pixel_frame(BRect frame)
{
	float left = std::round(frame.left), top = std::round(frame.top);
	// Rounding the width and not the right edge keeps the size steady as a window moves: 10.5 to
	// 110.25 becomes 11 to 111.
	return BRect(left, top, left + std::round(frame.Width()), top + std::round(frame.Height()));
}

int32 ServerWindow::Layer() const
{
	switch (feel) {
		case B_MODAL_APP_WINDOW_FEEL:
		case B_MODAL_SUBSET_WINDOW_FEEL:
		case B_MODAL_ALL_WINDOW_FEEL:
			return 2;
		case B_FLOATING_APP_WINDOW_FEEL:
		case B_FLOATING_SUBSET_WINDOW_FEEL:
		case B_FLOATING_ALL_WINDOW_FEEL:
			return 1;
		default:
			return 0;
	}
}

bool ServerWindow::Minimizable() const
{
	return (flags & B_NOT_MINIMIZABLE) == 0 && WindowList::Names(feel);
}

BRect ServerWindow::ConstrainedSize(BRect frame) const
{
	// A maximum below the minimum gives way to it, as std::clamp needs its bounds in order.
	float width = std::clamp(std::round(frame.Width()), minWidth, std::max(minWidth, maxWidth));
	float height = std::clamp(std::round(frame.Height()), minHeight,
		std::max(minHeight, maxHeight));
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	return frame;
}

}  // namespace BPrivate
