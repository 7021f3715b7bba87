#pragma once
// What window managers and desktops read of an X window that shows Be windows.
#include <X11/Xlib.h>

namespace BPrivate::x11 {

// WM_NAME for the old window managers, _NET_WM_NAME in UTF-8.
void set_window_title(Display* display, Window window, const char* title);
// Whose window this is: WM_CLASS, instance and class both the executable's name (what a
// desktop entry's StartupWMClass names), the program's own icon, the host and the process.
void set_owner_properties(Display* display, Window window);

}  // namespace BPrivate::x11
