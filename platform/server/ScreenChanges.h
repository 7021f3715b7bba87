#pragma once
// What the window stack and the input router change beyond themselves: parts of the screen to
// composite again, messages for windows and the application. The desktop takes them, with its
// lock held, and composites and sends them in its own time.
#include <Message.h>
#include <Messenger.h>
#include <Region.h>

namespace BPrivate {

class ScreenChanges {
public:
	// Screen coordinates; whatever lies off the screen is dropped.
	virtual void Invalidate(const BRegion& screen) = 0;
	virtual void Post(const BMessenger& target, BMessage message) = 0;
	// A quit from outside the program (QuitRequest.h), asked once the lock is released.
	virtual void PostQuitToApplication() = 0;
	// The screen takes this size, as the window that shows it did.
	virtual void ResizeScreen(int32 width, int32 height) = 0;
	// Hands a press on a window's tab (edges 0) or border to whatever moves windows outside
	// the server; false when the server is to move or resize it itself.
	virtual bool MoveResizeElsewhere(int32 id, uint32 edges) = 0;

protected:
	~ScreenChanges() = default;
};

}  // namespace BPrivate
