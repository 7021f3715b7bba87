// What tests read of the screen, each answer taken under the desktop's lock.
#include "HeadlessDriver.h"

#include "DriverLink.h"
#include "WindowStack.h"

namespace BPrivate::headless {

namespace {

// Runs look on the screen of the running application; false when there is none.
bool Inspect(DriverLink::Pixels pixels, const std::function<void(const ScreenView&)>& look)
{
	std::shared_ptr<DriverLink> desktop = DriverLink::Current();
	if (!desktop)
		return false;
	desktop->Inspect(pixels, look);
	return true;
}

window_info Info(const ServerWindow& window, bool active)
{
	const DecorLayout& layout = window.layout;
	return {window.title, layout.content, layout.Bounds(), layout.tab, layout.closeBox,
		layout.zoomBox, active, !window.OnScreen(), window.minimized};
}

}  // namespace

rgb_color pixel(int32 x, int32 y)
{
	rgb_color color = make_color(0, 0, 0, 0);
	Inspect(DriverLink::Pixels::COMPOSED, [&](const ScreenView& screen) {
		if (screen.pixels != nullptr && screen.pixels->Contains(x, y))
			color = screen.pixels->ColorAt(x, y);
	});
	return color;
}

uint64 composite_count()
{
	uint64 count = 0;
	Inspect(DriverLink::Pixels::ANY,
		[&](const ScreenView& screen) { count = screen.compositeCount; });
	return count;
}

std::vector<window_info> windows()
{
	std::vector<window_info> list;
	Inspect(DriverLink::Pixels::ANY, [&](const ScreenView& screen) {
		const WindowStack& stack = screen.stack;
		for (const ServerWindow* window : stack.Order())
			list.push_back(Info(*window, window == stack.Active()));
		for (const auto& [id, window] : stack.All()) {
			if (!window->OnScreen())
				list.push_back(Info(*window, false));
		}
	});
	return list;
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
	BRect frame;
	Inspect(DriverLink::Pixels::ANY,
		[&](const ScreenView& screen) { frame = screen.stack.List().Frame(); });
	return frame;
}

std::vector<window_list_row> window_list()
{
	std::vector<window_list_row> rows;
	Inspect(DriverLink::Pixels::ANY, [&](const ScreenView& screen) {
		for (const WindowList::Row& row : screen.stack.List().Rows())
			rows.push_back({row.title, row.frame, row.minimized});
	});
	return rows;
}

}  // namespace BPrivate::headless
