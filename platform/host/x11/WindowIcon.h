#pragma once
// The icon a window manager shows for a program's windows (_NET_WM_ICON), made from the
// program's own icons: the 32 x 32 'ICON' and the 16 x 16 'MICN' resources, 8-bit pixels in
// the system colour map.
#include "ResourceBlock.h"

#include <vector>

namespace BPrivate::x11 {

// Each icon the resources carry, large first: its width, its height, then its pixels row by
// row as 0xAARRGGBB, each in a long, as a 32-bit property is handed to Xlib. Empty when they
// carry none.
std::vector<long> net_wm_icon(const std::vector<Resource>& resources);

}  // namespace BPrivate::x11
