#pragma once
// What the kits and the server agree on about a window, each side holding it for its own copy
// of the window.
#include <Rect.h>
#include <Window.h>

#include <cmath>

namespace BPrivate {

// Frames on the screen are whole pixels: the position and the size are each rounded half
// away from zero, so a frame keeps its size wherever it lands.
inline BRect whole_pixel_frame(BRect frame)
{
	float left = std::round(frame.left), top = std::round(frame.top);
	return BRect(left, top, left + std::round(frame.Width()), top + std::round(frame.Height()));
}

// The windows the window list names, and so the only ones that can be minimised, so that none
// is lost: the program's ordinary windows, not its alerts or floating panels.
inline bool window_list_names(window_feel feel)
{
	return feel == B_NORMAL_WINDOW_FEEL;
}

}  // namespace BPrivate
