#pragma once
// A drag under way: the message that will be dropped and the outline that follows the
// pointer, kept at the same offset from it as when the drag started.
#include <Message.h>
#include <Messenger.h>
#include <Rect.h>
#include <Region.h>

#include <memory>

namespace BPrivate {

class DragState {
public:
	bool Active() const { return fMessage != nullptr; }
	void Start(const BMessage& message, BRect screenRect, BPoint pointer, BMessenger replyTo);
	// Ends the drag: the drop for the window under the pointer (ServerEvents.h).
	BMessage Finish(BPoint pointer);

	const BMessage* Message() const { return fMessage.get(); }
	BRect Outline(BPoint pointer) const;
	// The pixels the outline covers, to be composited again when it moves.
	BRegion OutlineRegion(BPoint pointer) const;

private:
	std::unique_ptr<BMessage> fMessage;
	BRect fRect;  // relative to the pointer
	BMessenger fReplyTo;
};

}  // namespace BPrivate
