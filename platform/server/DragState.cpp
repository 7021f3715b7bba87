/*
 * Holds the dragged message and its outline, stored relative to the pointer, from Start to Finish;
 * the held message is what marks a drag as active, so Finish must not be called without one.
 */
#include "DragState.h"

#include "ServerEvents.h"

namespace BPrivate {

void DragState::Start(const BMessage& message, BRect screenRect, BPoint pointer, BMessenger replyTo)
{
	fMessage = std::make_unique<BMessage>(message);
	fRect = screenRect.OffsetByCopy(-pointer.x, -pointer.y);
	fReplyTo = replyTo;
}

BMessage DragState::Finish(BPoint pointer)
{
	DropEvent drop;
	drop.dropped = *fMessage;
	drop.point = pointer;
	drop.offset = BPoint(-fRect.left, -fRect.top);
	drop.replyTo = fReplyTo;
	fMessage.reset();
	return drop.Encode();
}

BRect DragState::Outline(BPoint pointer) const
{
	return fRect.OffsetByCopy(pointer.x, pointer.y);
}

BRegion DragState::OutlineRegion(BPoint pointer) const
{
	BRect r = Outline(pointer);
	BRegion region(r);
	if (r.Width() > 2 && r.Height() > 2) {
		// A rectangle from 0 to 10 loses 1 to 9, which leaves a ring one pixel wide.
		BRect inner = r.InsetByCopy(1, 1);
		region.Exclude(inner);
	}
	return region;
}

}  // namespace BPrivate
