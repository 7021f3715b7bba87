#pragma once
// How the window server hands its messages to the loopers: it never waits.
#include <Message.h>
#include <Messenger.h>

namespace BPrivate {

// Queues a copy at once, over the queue's capacity if need be. In a full queue a
// B_MOUSE_MOVED takes the place of the moves right before it; every other message is kept.
status_t deliver_event(const BMessenger& target, const BMessage& message);

}  // namespace BPrivate
