#pragma once
// What a driver of the screen asks of the server, the headless host's test driver alone:
// input from outside the server thread, waiting until what is pending is handled or a
// condition holds, and a look at what the screen shows, under the desktop's lock.
#include <GraphicsDefs.h>

#include "Host.h"
#include "PixelBuffer.h"

#include <functional>
#include <memory>

namespace BPrivate {

class WindowStack;

// The screen as it is while the desktop's lock is held: good only during the call it is
// handed to.
struct ScreenView {
	const PixelBuffer* pixels;  // null until the screen has first been composited
	const WindowStack& stack;
	uint64 compositeCount;      // since the screen started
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

	enum class Pixels { ANY, COMPOSED };
	// Calls look with the screen under the desktop's lock; with COMPOSED, once the first
	// composite is done (or the screen has stopped, its pixels then null).
	virtual void Inspect(Pixels pixels, const std::function<void(const ScreenView&)>& look) = 0;
};

}  // namespace BPrivate
