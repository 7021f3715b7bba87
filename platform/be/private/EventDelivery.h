#pragma once
// How the window server hands its messages to the loopers: it never waits.
#include <Message.h>
#include <Messenger.h>

namespace BPrivate {

// How many of the server's messages a queue takes past its capacity before it drops new
// presses.
inline constexpr int32 kServerOverflow = 256;

// Queues a copy at once, over the queue's capacity if need be. So that a window that cannot
// keep up holds a bounded queue, the input it gets in a full queue is thinned, newest state
// first, presses and releases in order:
// - a B_MOUSE_MOVED takes the place of the moves right before it;
// - a B_WINDOW_MOVED, B_WINDOW_RESIZED or B_WINDOW_ACTIVATED takes the place of the last of
//   its kind queued past the capacity;
// - a key press repeated while held ("be:key_repeat") is dropped;
// and once kServerOverflow messages lie past the capacity, a new key press is dropped with
// its release, and a new click (a press while no button the window saw pressed is held)
// with every press and release up to the release of the last button. The releases of
// presses that went in, and every other message, are kept.
status_t deliver_event(const BMessenger& target, const BMessage& message);

}  // namespace BPrivate
