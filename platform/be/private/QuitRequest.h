#pragma once
// A quit asked of the program from outside its windows: SIGINT, SIGTERM or SIGHUP, the close
// button of the window the screen is shown in, or that window or its display going away.
// Nothing may hold it up: an alert that a thread waits for would (the application's thread, in
// the middle of start-up or of a dispatch, or a window ending, which the application waits
// for), so every such alert is answered as its Escape key would answer it, now and for the
// rest of the application object's life.
#include <SupportDefs.h>

namespace BPrivate {

// Answers the alerts and posts B_QUIT_REQUESTED to the application. Never waits.
void request_quit_from_outside();
// Whether the running application object has been asked so.
bool quit_requested_from_outside();
// Answers every alert a thread waits for (the interface kit's alerts).
void dismiss_waited_alerts();

}  // namespace BPrivate
