// What tests read of the screen: each answer from one look the desktop takes under its lock.
#include "HeadlessDriver.h"

#include "DriverLink.h"

namespace BPrivate::headless {

namespace {

// What the screen of the running application shows; empty when it has none.
ScreenSnapshot Snapshot()
{
	std::shared_ptr<DriverLink> desktop = DriverLink::Current();
	return desktop ? desktop->Snapshot() : ScreenSnapshot();
}

}  // namespace

rgb_color pixel(int32 x, int32 y)
{
	rgb_color color = make_color(0, 0, 0, 0);
	if (std::shared_ptr<DriverLink> desktop = DriverLink::Current()) {
		desktop->ReadPixels([&](const PixelBuffer* pixels) {
			if (pixels != nullptr && pixels->Contains(x, y))
				color = pixels->ColorAt(x, y);
		});
	}
	return color;
}

uint64 composite_count()
{
	return Snapshot().compositeCount;
}

std::vector<window_info> windows()
{
	return Snapshot().windows;
}

bool find_window(const char* title, window_info* info)
{
	for (const window_info& window : windows()) {
		if (window.title == title) {
			*info = window;
			return true;
		}
	}
	return false;
}

BRect window_list_frame()
{
	return Snapshot().windowListFrame;
}

std::vector<window_list_row> window_list()
{
	return Snapshot().windowList;
}

}  // namespace BPrivate::headless
