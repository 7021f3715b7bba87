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

// The edges of a window a drag of its border moves.
enum { EDGE_LEFT = 0x1, EDGE_TOP = 0x2, EDGE_RIGHT = 0x4, EDGE_BOTTOM = 0x8 };

struct InputEvent {
	enum Kind {
		POINTER_MOVED,
		BUTTONS_CHANGED,
		KEY_DOWN,
		KEY_UP,
		CLOSE_SCREEN,
		EXPOSED,
		SCREEN_RESIZED,  // the window that shows the screen has room for width x height now
		DROPPED,
		// A host that shows each window on its own (ShowsWindows()):
		WORK_AREA,  // windows are to be placed in where, width x height, from now on
		WINDOW_CONFIGURED,  // window's frame, decorations included, is where, width x height
		WINDOW_CLOSE,  // window is asked to quit, as its close box does
		WINDOW_FOCUSED,  // window has the keyboard; 0: no window of the program has
		WINDOW_MINIMIZED,  // window was minimised (minimized) or brought back from outside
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
	// SCREEN_RESIZED: the screen's new size; WORK_AREA, WINDOW_CONFIGURED: the area's size.
	int32 width = 0;
	int32 height = 0;
	// The window the event is about, or for pointer events came in on; 0: none, or not known.
	int32 window = 0;
	bool minimized = false;
};

// One window as a host that shows each window on its own sees it.
struct HostedWindow {
	enum Role { NORMAL, FLOATING, MODAL, WINDOW_LIST };
	static constexpr int32 kWindowListId = -1;

	int32 id = 0;
	Role role = NORMAL;
	std::string title;
	BRect frame;  // decorations included, screen coordinates
	BRegion shape;  // the part of frame it covers, in frame's coordinates
	// Content limits as decorated frame sizes, and whether the user may resize it at all.
	float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
	bool resizable = false;
	int32 transientFor = 0;  // the window a floating or modal one belongs to; 0: none
	bool active = false;
	bool minimized = false;

	bool operator==(const HostedWindow&) const = default;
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

	// A host that shows each window as one of its own, with its decorations, rather than one
	// screen: the desktop then composites each window alone and tells the host of them all.
	virtual bool ShowsWindows() const { return false; }
	// Whether a window manager keeps the minimised windows; without one the desktop's window
	// list does, shown as a window of its own.
	virtual bool KeepsMinimized() const { return false; }
	// The windows now shown, the minimised ones too, front first. Called with the desktop's
	// lock held, before their pixels are asked for.
	virtual void SetWindows(const std::vector<HostedWindow>& /*windows*/) {}
	// The pixels of a window set last, its frame's size, to composite it into; null when
	// there are none.
	virtual PixelBuffer* WindowPixels(int32 /*id*/) { return nullptr; }
	// Shows the changed part of a window's pixels, in its frame's coordinates.
	virtual void PresentWindow(int32 /*id*/, const BRegion& /*changed*/) {}
	// A drag's outline above every window, screen coordinates; invalid when there is none.
	virtual void ShowDragOutline(BRect /*outline*/) {}
	// Hands a press on the window's tab (edges 0) or border (the edges it moves) to the
	// window manager, to move or resize it; false when there is none to take it.
	virtual bool BeginMoveResize(int32 /*id*/, uint32 /*edges*/) { return false; }
};

}  // namespace BPrivate
