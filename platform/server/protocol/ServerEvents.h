#pragma once
// What the window server tells a window, declared as its requests are (ServerLink.h). Each
// event has one encoding into the BMessage the window receives, which is what CurrentMessage()
// shows while the window handles it, and one decoding back; the field names are this pair's
// alone. Decode returns false for a message that is not that event or lacks what it needs.
#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Point.h>

#include <string>

namespace BPrivate {

// What a window receives when something is dropped on it.
constexpr uint32 kDropEnvelope = '_DRP';

// B_MOUSE_DOWN, B_MOUSE_UP and B_MOUSE_MOVED, for the window the pointer is over or captured by.
struct MouseEvent {
	uint32 what = B_MOUSE_MOVED;
	bigtime_t when = 0;
	BPoint where;  // window coordinates
	BPoint screenWhere;
	uint32 buttons = 0;  // every button down after the event
	uint32 modifiers = 0;
	int32 clicks = 1;  // B_MOUSE_DOWN only: 2 for the second press of a double click
	// B_MOUSE_MOVED only: what a drag carries over the window; not decoded (FindDragged).
	const BMessage* dragged = nullptr;

	BMessage Encode() const;
	static bool Decode(const BMessage& message, MouseEvent* event);
	static bool FindDragged(const BMessage& message, BMessage* dragged);
	// A window shows a mouse message to each view with "where" in that view's coordinates;
	// the window's own point stays in the message, for WindowWhere.
	static void ShowInView(BMessage* message, BPoint viewWhere);
	static BPoint WindowWhere(const BMessage& message);
};

// B_KEY_DOWN and B_KEY_UP, for the active window.
struct KeyEvent {
	uint32 what = B_KEY_DOWN;
	bigtime_t when = 0;
	int32 key = 0;  // Be key code
	int32 repeats = 0;  // B_KEY_DOWN of a held key: how many times it repeated so far
	uint32 modifiers = 0;
	int32 rawChar = 0;
	std::string bytes;  // UTF-8 of the key; may be empty

	BMessage Encode() const;
	static bool Decode(const BMessage& message, KeyEvent* event);
};

// The modifier keys held for a mouse or key message; false for any other.
bool find_event_modifiers(const BMessage& message, uint32* modifiers);

// B_WINDOW_ACTIVATED.
struct ActivationEvent {
	bool active = false;

	BMessage Encode() const;
	static bool Decode(const BMessage& message, ActivationEvent* event);
};

// B_WINDOW_MOVED: from the server when a user moved the window, or posted by the window to
// itself (local) when its program did, which the server knows already.
struct MovedEvent {
	bigtime_t when = 0;
	BPoint where;  // the frame's new left top, screen coordinates
	bool local = false;

	BMessage Encode() const;
	static bool Decode(const BMessage& message, MovedEvent* event);
};

// B_WINDOW_RESIZED, from the server or, local, from the window itself as for MovedEvent.
struct ResizedEvent {
	bigtime_t when = 0;
	float width = 0;
	float height = 0;
	bool local = false;

	BMessage Encode() const;
	static bool Decode(const BMessage& message, ResizedEvent* event);
};

// B_MINIMIZE: a double click on the tab, or a click on a minimised window's row in the window
// list. A program's own B_MINIMIZE without the field asks to minimise.
struct MinimizeEvent {
	bigtime_t when = 0;
	bool minimize = true;

	BMessage Encode() const;
	static bool Decode(const BMessage& message, MinimizeEvent* event);
};

// kDropEnvelope: the end of a drag over the window's content.
struct DropEvent {
	BMessage dropped;
	BPoint point;  // screen coordinates
	BPoint offset;  // of the pointer in the dragged rectangle
	BMessenger replyTo;

	BMessage Encode() const;
	static bool Decode(const BMessage& message, DropEvent* event);
};

}  // namespace BPrivate
