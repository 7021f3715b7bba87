#pragma once
// Where the screen is shown. A host is used from the server's thread only, after it is made.
#include <Message.h>
#include <Point.h>
#include <Region.h>
#include <SupportDefs.h>

#include "PixelBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace BPrivate {

struct InputEvent {
	enum Kind {
		POINTER_MOVED,
		BUTTONS_CHANGED,
		KEY_DOWN,
		KEY_UP,
		CLOSE_SCREEN,
		EXPOSED,
		SCREEN_RESIZED,  // the window that shows the screen has room for width x height now
		DROPPED
	};
	Kind kind = POINTER_MOVED;
	BPoint where;  // screen coordinates
	uint32 buttons = 0;  // all buttons down after the event
	std::string bytes;  // UTF-8 of a key
	int32 key = 0;  // Be key code
	int32 rawChar = 0;
	uint32 modifiers = 0;
	bigtime_t when = 0;
	// DROPPED: what another program dropped at where.
	std::shared_ptr<const BMessage> dropped;
	// SCREEN_RESIZED: the screen's new size.
	int32 width = 0;
	int32 height = 0;
};

class Host {
public:
	virtual ~Host() = default;
	// Makes ready what showing the screen needs (an X window and its image). Called once, in
	// the server's thread before anything else of the host's, so that it runs beside the
	// program's own start-up.
	virtual void Prepare() {}
	// Readable when ReadEvents has something; -1 when events only come from elsewhere.
	virtual int FileDescriptor() const = 0;
	// Takes every pending event without waiting.
	virtual void ReadEvents(std::vector<InputEvent>* events) = 0;
	// Events already read from the descriptor but not yet taken.
	virtual bool HasQueuedEvents() { return false; }
	// The pixels to composite the screen into, when the host shows them from memory of its
	// own; null when the desktop keeps the screen's pixels itself.
	virtual PixelBuffer* Frame() { return nullptr; }
	// Shows the changed part of the screen (the host's frame, when it has one).
	virtual void Present(const BRegion& changed) = 0;
	// Returns once what was presented last has been taken, so that the pixels may change
	// again. The desktop calls it without its lock.
	virtual void WaitUntilPresented() {}
	// The screen has a new size (width, height) from now on: Frame(), when the host has one,
	// has that size after the call. Called with the desktop's lock held, once what was
	// presented has been taken.
	virtual void Resize(int32 /*width*/, int32 /*height*/) {}
	// Shows the screen above the windows of other programs, where there are any.
	virtual void Raise() {}
	// A drag began on the screen; the host may take its message on past the screen's
	// edge, to other programs.
	virtual void DragStarted(const BMessage&) {}
};

}  // namespace BPrivate
