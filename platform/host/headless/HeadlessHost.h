#pragma once
// The in-memory screen: nothing is shown, input comes from the test driver.
#include "Host.h"

namespace BPrivate::headless {

struct screen_request {
	bool requested = false;
	int32 width = 1024;
	int32 height = 768;
	bool noScreen = false;
	// Each window a window of the host's own, with a window manager or without.
	bool windows = false;
	bool windowManager = false;
};

// What the driver asked for; the display connection reads it.
screen_request current_request();

class HeadlessHost : public Host {
public:
	int FileDescriptor() const override { return -1; }
	void ReadEvents(std::vector<InputEvent>*) override {}
	void Present(const BRegion&) override {}
};

}  // namespace BPrivate::headless
