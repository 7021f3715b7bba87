#pragma once
// The window server as the display connection starts it: one screen for the running
// application, shown by the host it is given.
#include <SupportDefs.h>

#include "Host.h"

#include <memory>

namespace BPrivate {

// True while the application has a screen.
bool screen_server_running();
// Starts the server's thread on host with a screen of this size and makes it the
// application's screen; throws std::system_error when the thread cannot be made.
void start_screen_server(std::unique_ptr<Host> host, int32 width, int32 height);
// Takes the application's screen away and stops it; nothing when it has none.
void stop_screen_server();

}  // namespace BPrivate
