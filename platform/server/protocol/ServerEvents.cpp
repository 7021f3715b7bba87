/*
 * Turns what the server has to tell a window into BMessages and reads them back. Each Encode
 * builds a new message under the event's own what code; the matching Decode tests that code before
 * it reads a field, so a receiver can offer it a message of another kind and get false. The key
 * names below are shared by both directions and have to change for both at once. Between the two,
 * ShowInView may rewrite a mouse message's point for a view, and WindowWhere still finds the
 * window's own.
 */
#include "ServerEvents.h"

namespace BPrivate {

namespace {

constexpr const char* kWhen = "when";
constexpr const char* kWhere = "where";  // window coordinates; a moved window's left top
constexpr const char* kScreenWhere = "screen_where";
constexpr const char* kButtons = "buttons";
constexpr const char* kModifiers = "modifiers";
constexpr const char* kClicks = "clicks";
constexpr const char* kDragMessage = "be:drag_message";
// A mouse message's window point, once "where" is a view's.
constexpr const char* kWindowWhere = "be:window_where";
constexpr const char* kKey = "key";
constexpr const char* kKeyRepeat = "be:key_repeat";
constexpr const char* kRawChar = "raw_char";
constexpr const char* kByte = "byte";
constexpr const char* kBytes = "bytes";
constexpr const char* kActive = "active";
constexpr const char* kLocal = "be:local";
constexpr const char* kWidth = "width";
constexpr const char* kHeight = "height";
constexpr const char* kMinimize = "minimize";
constexpr const char* kDrop = "be:drop";
constexpr const char* kDropPoint = "be:drop_point";
constexpr const char* kDropOffset = "be:drop_offset";
constexpr const char* kReplyTo = "be:reply_to";

bool IsMouse(uint32 what)
{
	return what == B_MOUSE_DOWN || what == B_MOUSE_UP || what == B_MOUSE_MOVED;
}

bool IsKey(uint32 what)
{
	return what == B_KEY_DOWN || what == B_KEY_UP;
}

}  // namespace

BMessage MouseEvent::Encode() const
{
	BMessage message(what);
	message.AddInt64(kWhen, when);
	message.AddPoint(kWhere, where);
	message.AddPoint(kScreenWhere, screenWhere);
	// BMessage has signed 32-bit fields here, so the bit masks are cast on the way in and cast
	// back in Decode; no bit is lost.
	message.AddInt32(kButtons, (int32)buttons);
	message.AddInt32(kModifiers, (int32)modifiers);
	if (what == B_MOUSE_DOWN)
		message.AddInt32(kClicks, clicks);
	// AddMessage stores a copy, so dragged needs to live only until Encode returns.
	if (what == B_MOUSE_MOVED && dragged != nullptr)
		message.AddMessage(kDragMessage, dragged);
	return message;
}

bool MouseEvent::Decode(const BMessage& message, MouseEvent* event)
{
	if (!IsMouse(message.what))
		return false;
	int32 buttons = 0, modifiers = 0;
	event->what = message.what;
	message.FindInt64(kWhen, &event->when);
	// Goes through WindowWhere because a view's point may already have replaced "where".
	event->where = WindowWhere(message);
	message.FindPoint(kScreenWhere, &event->screenWhere);
	message.FindInt32(kButtons, &buttons);
	message.FindInt32(kModifiers, &modifiers);
	event->buttons = (uint32)buttons;
	event->modifiers = (uint32)modifiers;
	// A move, a release or a press without the field counts as one click, whatever the event held
	// before.
	if (message.what != B_MOUSE_DOWN || message.FindInt32(kClicks, &event->clicks) != B_OK)
		event->clicks = 1;
	// The event has no storage for a dragged message, only a pointer, so a caller that wants it
	// copies it out with FindDragged.
	event->dragged = nullptr;
	return true;
}

bool MouseEvent::FindDragged(const BMessage& message, BMessage* dragged)
{
	return message.FindMessage(kDragMessage, dragged) == B_OK;
}

void MouseEvent::ShowInView(BMessage* message, BPoint viewWhere)
{
	// Only the first call saves the window's point; on later calls "where" already holds some
	// view's. With a window point of (50, 40), views at (20, 10) and (50, 40) are shown (30, 30)
	// and then (0, 0), while the saved point stays (50, 40).
	if (!message->HasPoint(kWindowWhere)) {
		BPoint windowWhere;
		message->FindPoint(kWhere, &windowWhere);
		message->AddPoint(kWindowWhere, windowWhere);
	}
	message->ReplacePoint(kWhere, viewWhere);
}

BPoint MouseEvent::WindowWhere(const BMessage& message)
{
	BPoint where;
	// Until ShowInView has run there is no saved point, and "where" is still the window's.
	if (message.FindPoint(kWindowWhere, &where) != B_OK)
		message.FindPoint(kWhere, &where);
	return where;
}

BMessage KeyEvent::Encode() const
{
	BMessage message(what);
	message.AddInt64(kWhen, when);
	message.AddInt32(kKey, key);
	if (repeats > 0)
		message.AddInt32(kKeyRepeat, repeats);
	message.AddInt32(kModifiers, (int32)modifiers);
	message.AddInt32(kRawChar, rawChar);
	// Adding under one name repeatedly makes an array, one entry for each UTF-8 byte: a two-byte
	// character gives two. An empty string gives none, yet the string field below is still added,
	// as Decode requires it.
	for (char byte : bytes)
		message.AddInt8(kByte, (int8)byte);
	message.AddString(kBytes, bytes.c_str());
	return message;
}

bool KeyEvent::Decode(const BMessage& message, KeyEvent* event)
{
	const char* bytes = nullptr;
	// Checked before event is touched, so a refused message leaves it as it was.
	if (!IsKey(message.what) || message.FindString(kBytes, &bytes) != B_OK || bytes == nullptr)
		return false;
	int32 modifiers = 0;
	event->what = message.what;
	message.FindInt64(kWhen, &event->when);
	message.FindInt32(kKey, &event->key);
	if (message.FindInt32(kKeyRepeat, &event->repeats) != B_OK)
		event->repeats = 0;
	message.FindInt32(kModifiers, &modifiers);
	event->modifiers = (uint32)modifiers;
	message.FindInt32(kRawChar, &event->rawChar);
	// Copies the text, since the pointer found above belongs to the message.
	event->bytes = bytes;
	return true;
}

bool find_event_modifiers(const BMessage& message, uint32* modifiers)
{
	int32 held;
	// Returns before held is read if the field is missing; modifiers is written only on success.
	if ((!IsMouse(message.what) && !IsKey(message.what))
		|| message.FindInt32(kModifiers, &held) != B_OK)
		return false;
	*modifiers = (uint32)held;
	return true;
}

BMessage ActivationEvent::Encode() const
{
	BMessage message(B_WINDOW_ACTIVATED);
	message.AddBool(kActive, active);
	return message;
}

bool ActivationEvent::Decode(const BMessage& message, ActivationEvent* event)
{
	if (message.what != B_WINDOW_ACTIVATED)
		return false;
	event->active = false;
	message.FindBool(kActive, &event->active);
	return true;
}

BMessage MovedEvent::Encode() const
{
	BMessage message(B_WINDOW_MOVED);
	message.AddInt64(kWhen, when);
	message.AddPoint(kWhere, where);
	// The field's presence is the flag: Decode asks HasBool and ignores the value, so adding false
	// would decode as local.
	if (local)
		message.AddBool(kLocal, true);
	return message;
}

bool MovedEvent::Decode(const BMessage& message, MovedEvent* event)
{
	if (message.what != B_WINDOW_MOVED || message.FindPoint(kWhere, &event->where) != B_OK)
		return false;
	message.FindInt64(kWhen, &event->when);
	event->local = message.HasBool(kLocal);
	return true;
}

BMessage ResizedEvent::Encode() const
{
	BMessage message(B_WINDOW_RESIZED);
	message.AddInt64(kWhen, when);
	message.AddFloat(kWidth, width);
	message.AddFloat(kHeight, height);
	if (local)
		message.AddBool(kLocal, true);
	return message;
}

bool ResizedEvent::Decode(const BMessage& message, ResizedEvent* event)
{
	// Width is stored before height is looked for, so event is to be used only when this returns
	// true.
	if (message.what != B_WINDOW_RESIZED || message.FindFloat(kWidth, &event->width) != B_OK
		|| message.FindFloat(kHeight, &event->height) != B_OK)
		return false;
	message.FindInt64(kWhen, &event->when);
	event->local = message.HasBool(kLocal);
	return true;
}

BMessage MinimizeEvent::Encode() const
{
	BMessage message(B_MINIMIZE);
	message.AddInt64(kWhen, when);
	message.AddBool(kMinimize, minimize);
	return message;
}

bool MinimizeEvent::Decode(const BMessage& message, MinimizeEvent* event)
{
	if (message.what != B_MINIMIZE)
		return false;
	message.FindInt64(kWhen, &event->when);
	if (message.FindBool(kMinimize, &event->minimize) != B_OK)
		event->minimize = true;
	return true;
}

BMessage DropEvent::Encode() const
{
	BMessage envelope(kDropEnvelope);
	// Nested whole, so the dropped message keeps its own what code and its field names cannot
	// clash with the envelope's.
	envelope.AddMessage(kDrop, &dropped);
	envelope.AddPoint(kDropPoint, point);
	envelope.AddPoint(kDropOffset, offset);
	envelope.AddMessenger(kReplyTo, replyTo);
	return envelope;
}

bool DropEvent::Decode(const BMessage& message, DropEvent* event)
{
	// Only the dropped message is required; the points and the reply target may be missing without
	// the drop being refused.
	if (message.what != kDropEnvelope || message.FindMessage(kDrop, &event->dropped) != B_OK)
		return false;
	message.FindPoint(kDropPoint, &event->point);
	message.FindPoint(kDropOffset, &event->offset);
	message.FindMessenger(kReplyTo, &event->replyTo);
	return true;
}

}  // namespace BPrivate
