#pragma once
// Be thread priorities on Linux's fair scheduler, where a thread without privileges can ask
// for no more than a shorter time slice. A display priority asks for the shortest: woken for
// input or a redraw, the thread then takes a busy CPU at once (from the Tintmark that has just
// asked for a refresh, say, or the X server that has just sent an event) instead of waiting
// until that sleeps or ends its slice, and its share of the CPU stays what it was.
#include <SupportDefs.h>

namespace BPrivate {

// For the calling thread. Threads and processes it starts get the default again, and below
// B_DISPLAY_PRIORITY nothing changes. A kernel without such slices (before Linux 6.12) takes
// the request and ignores it; one that refuses it leaves the thread as it was.
void apply_thread_priority(int32 priority);

}  // namespace BPrivate
