#pragma once
// What a driver of the screen asks of the server, the headless host's test driver alone:
// input from outside the server thread, waiting until what is pending is handled or a
// condition holds, and what the screen shows, each look taken under the desktop's lock.
#include <GraphicsDefs.h>
#include <Rect.h>

#include "Host.h"
#include "PixelBuffer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

// One window as the screen shows it, screen coordinates throughout.
struct WindowSnapshot {
	std::string title;
	BRect frame;  // content
	BRect decorated_frame;  // with border and tab
	BRect tab;  // invalid for windows without a tab
	BRect close_box;  // invalid without one
	BRect zoom_box;  // invalid without one
	bool active;
	bool hidden;  // not on the screen
	bool minimized;  // off the screen, named in the window list
};

// A row of the window list in the screen's corner.
struct WindowListRowSnapshot {
	std::string title;
	BRect frame;  // a click here brings the window back
	bool minimized;
};

struct ScreenSnapshot {
	// The windows on the screen from front to back, then the others in the order made.
	std::vector<WindowSnapshot> windows;
	BRect windowListFrame;  // invalid while the list names no window
	std::vector<WindowListRowSnapshot> windowList;  // top to bottom
	BPoint pointer;
	uint64 compositeCount = 0;  // since the screen started
};

class DriverLink {
public:
	// The screen of the running application, or null when it has none.
	static std::shared_ptr<DriverLink> Current();

	virtual ~DriverLink() = default;

	// Input routed like the host's.
	virtual void QueueInput(const InputEvent& event) = 0;
	// Returns once the server has handled everything that was pending at the call.
	virtual void Sync() = 0;
	// Marks the whole screen for compositing again, as benchmarks of the compositor need.
	virtual void InvalidateScreen() = 0;
	// Waits until condition holds, checking it after each composite; false on timeout.
	virtual bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout) = 0;

	virtual ScreenSnapshot Snapshot() = 0;
	// Calls read with the screen's pixels under the desktop's lock, once the first composite is
	// done; with null when the screen stopped before it.
	virtual void ReadPixels(const std::function<void(const PixelBuffer* pixels)>& read) = 0;
};

}  // namespace BPrivate
