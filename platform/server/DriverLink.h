#pragma once
// What a driver of the screen asks of the server, the headless host's test driver alone:
// input from outside the server thread, waiting until what is pending is handled or a
// condition holds, and what the screen shows.
#include <GraphicsDefs.h>

#include "Decorator.h"
#include "Host.h"
#include "WindowList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

struct WindowSnapshot {
	int32 id;
	std::string title;
	DecorLayout layout;
	bool active;
	bool shown;  // on the screen
	bool minimized;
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

	virtual rgb_color Pixel(int32 x, int32 y) = 0;
	virtual status_t SavePng(const char* path) = 0;
	virtual uint64 CompositeCount() = 0;
	virtual std::vector<WindowSnapshot> Windows() = 0;  // front to back
	virtual WindowList ListedWindows() = 0;
};

}  // namespace BPrivate
