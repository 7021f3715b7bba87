#pragma once
#include <SupportDefs.h>

namespace BPrivate {

// The window server registers these when it is part of the process; an
// application then connects to its screen when it is constructed.
struct display_hooks {
	status_t (*connect)();  // fails with a one-line message on stderr when no screen can be shown
	void (*disconnect)();
};

void set_display_hooks(const display_hooks& hooks);
status_t connect_display();  // B_OK when no server is registered
void disconnect_display();

}  // namespace BPrivate
