/*
 * Answers questions about one window from its feel, flags and size limits, without changing the
 * window.
 */
#include "ServerWindow.h"

#include "WindowRules.h"

#include <algorithm>
#include <cmath>

namespace BPrivate {

int32 ServerWindow::Layer() const
{
	switch (feel) {
		case B_MODAL_APP_WINDOW_FEEL:
		case B_MODAL_SUBSET_WINDOW_FEEL:
		case B_MODAL_ALL_WINDOW_FEEL: return 2;
		case B_FLOATING_APP_WINDOW_FEEL:
		case B_FLOATING_SUBSET_WINDOW_FEEL:
		case B_FLOATING_ALL_WINDOW_FEEL: return 1;
		default: return 0;
	}
}

bool ServerWindow::Minimizable() const
{
	return (flags & B_NOT_MINIMIZABLE) == 0 && window_list_names(feel);
}

BRect ServerWindow::ConstrainedSize(BRect frame) const
{
	// The inner max keeps the upper bound from falling below the lower, which std::clamp requires:
	// a minimum of 200 with a maximum of 100 gives 200.
	float width = std::clamp(std::round(frame.Width()), minWidth, std::max(minWidth, maxWidth));
	float height = std::clamp(std::round(frame.Height()), minHeight,
		std::max(minHeight, maxHeight));
	frame.right = frame.left + width;
	frame.bottom = frame.top + height;
	return frame;
}

}  // namespace BPrivate
