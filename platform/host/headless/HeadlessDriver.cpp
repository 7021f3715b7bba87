/*
 * Lets a test play the part of a screen's user: it keeps the request for the next screen, sends
 * made-up input events and reads back what a windows host recorded. Input calls build an
 * InputEvent and pass it to Send, which stamps it and queues it on the current desktop, or drops
 * it when there is none. Pointer events take their buttons and modifiers from state kept here, so
 * press, release and hold_modifiers build on earlier calls.
 */
#include "HeadlessDriver.h"

#include <Activity.h>
#include <InterfaceDefs.h>

#include "DriverLink.h"
#include "HeadlessHost.h"
#include "HeadlessWindowsHost.h"
#include "KeyMap.h"

#include <mutex>

namespace BPrivate::headless {

namespace {

std::mutex sRequestLock;
screen_request sRequest;

// Where the driver has put the pointer and what it holds down; the screen may not have
// taken the last events in yet.
uint32 sButtons = 0;
BPoint sPointer;
uint32 sModifiers = 0;

void Send(InputEvent event)
{
	std::shared_ptr<DriverLink> desktop = DriverLink::Current();
	if (!desktop)
		return;
	event.when = system_time();
	desktop->QueueInput(event);
}

InputEvent PointerEvent(InputEvent::Kind kind, BPoint where, uint32 buttons)
{
	InputEvent event;
	event.kind = kind;
	event.where = where;
	event.buttons = buttons;
	event.modifiers = sModifiers;
	return event;
}

}  // namespace

screen_request current_request()
{
	std::lock_guard<std::mutex> lock(sRequestLock);
	return sRequest;
}

void request(int32 width, int32 height, bool noScreen)
{
	std::lock_guard<std::mutex> lock(sRequestLock);
	// The fields not listed, windows and windowManager, go back to false, so a plain request
	// undoes an earlier request_windows.
	sRequest = {true, width, height, noScreen};
	// A new screen starts with the pointer at its origin and nothing held.
	sButtons = 0;
	sPointer = BPoint();
	sModifiers = 0;
}

void request_windows(int32 width, int32 height, bool windowManager)
{
	// request takes sRequestLock itself and lets go of it before returning; calling it with the
	// lock held would deadlock, as std::mutex is not recursive.
	request(width, height, false);
	std::lock_guard<std::mutex> lock(sRequestLock);
	sRequest.windows = true;
	sRequest.windowManager = windowManager;
}

void clear_request()
{
	std::lock_guard<std::mutex> lock(sRequestLock);
	sRequest = screen_request();
}

// The position the desktop has reached, not sPointer, which may be ahead of it while events are
// queued.
BPoint pointer()
{
	std::shared_ptr<DriverLink> desktop = DriverLink::Current();
	return desktop ? desktop->Snapshot().pointer : BPoint();
}

void hold_modifiers(uint32 modifiers)
{
	sModifiers = modifiers;
}

void move_pointer(BPoint where)
{
	sPointer = where;
	Send(PointerEvent(InputEvent::POINTER_MOVED, where, sButtons));
}

void press(uint32 buttons)
{
	// Buttons add up, and the event carries the whole set: press(1) then press(2) sends 1, then 3.
	sButtons |= buttons;
	Send(PointerEvent(InputEvent::BUTTONS_CHANGED, sPointer, sButtons));
}

void release(uint32 buttons)
{
	sButtons &= ~buttons;
	Send(PointerEvent(InputEvent::BUTTONS_CHANGED, sPointer, sButtons));
}

// Two clicks make five events: a move, then down, up, down, up, without waiting in between.
void click(BPoint where, uint32 buttons, int32 clicks)
{
	move_pointer(where);
	for (int32 i = 0; i < clicks; i++) {
		press(buttons);
		release(buttons);
	}
}

void drag(BPoint from, BPoint to, int32 steps, uint32 buttons)
{
	steps = max_c<int32>(steps, 1);
	move_pointer(from);
	wait_until_idle();
	press(buttons);
	wait_until_idle();
	for (int32 i = 1; i <= steps; i++) {
		// Steps count from 1, so the last one ends at to: from x 0 to 80 in 8 steps gives 10, 20
		// and so on to 80.
		BPoint at(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
		move_pointer(at);
		wait_until_idle();
	}
	release(buttons);
	wait_until_idle();
}

void close_screen()
{
	InputEvent event;
	event.kind = InputEvent::CLOSE_SCREEN;
	Send(event);
}

void resize_screen(int32 width, int32 height)
{
	InputEvent event;
	event.kind = InputEvent::SCREEN_RESIZED;
	event.width = width;
	event.height = height;
	Send(event);
}

void key(const char* bytes, int32 keyCode, uint32 modifiers)
{
	InputEvent event;
	event.kind = InputEvent::KEY_DOWN;
	event.bytes = bytes;
	event.key = keyCode;
	event.modifiers = modifiers;
	// Unsigned, so that a UTF-8 lead byte such as 0xc3 becomes 195 and not a negative number.
	event.rawChar = (uint8)bytes[0];
	Send(event);
	// Send took a copy, so the same event serves for the release and gets a time of its own.
	event.kind = InputEvent::KEY_UP;
	Send(event);
}

void type_text(const char* utf8)
{
	// Taken in a run at a time, as typing by hand is: a window's queue holds a run whole,
	// where a longer text sent at once could overflow it, and the server would drop keys.
	constexpr int32 kRun = 64;
	int32 typed = 0;
	for (const char* p = utf8; *p != '\0'; typed++) {
		if (typed % kRun == 0)
			wait_until_idle();
		int32 length = 1;
		uint8 lead = (uint8)*p;
		if (lead >= 0xf0)
			length = 4;
		else if (lead >= 0xe0)
			length = 3;
		else if (lead >= 0xc0)
			length = 2;
		std::string bytes(p, length);
		uint32 modifiers = 0;
		// Only single bytes are looked up; longer characters go out with key code 0 and their
		// bytes.
		int32 code = length == 1 ? key_for_char(*p, &modifiers) : 0;
		key(bytes.c_str(), code, modifiers);
		p += length;
	}
}

bool wait_until_idle(bigtime_t timeout)
{
	std::shared_ptr<DriverLink> desktop = DriverLink::Current();
	// The server first takes in what reached its descriptors, such as a refresh request.
	if (desktop)
		desktop->Sync();
	// Qualified, because the plain name would call this function again.
	return BPrivate::wait_until_idle(timeout);
}

bool wait_for(const std::function<bool()>& condition, bigtime_t timeout)
{
	// Without a desktop there is nothing to wait on, so condition is tried once and timeout plays
	// no part.
	std::shared_ptr<DriverLink> desktop = DriverLink::Current();
	if (!desktop)
		return condition();
	return desktop->WaitFor(condition, timeout);
}

std::vector<HostedWindow> hosted_windows()
{
	std::shared_ptr<HostedRecord> record = current_hosted_record();
	if (!record)
		return {};
	std::lock_guard<std::mutex> lock(record->lock);
	return record->windows;
}

rgb_color hosted_pixel(int32 id, int32 x, int32 y)
{
	std::shared_ptr<HostedRecord> record = current_hosted_record();
	if (!record)
		return rgb_color{};
	std::lock_guard<std::mutex> lock(record->lock);
	auto it = record->shown.find(id);
	if (it == record->shown.end() || !it->second.Contains(x, y))
		return rgb_color{};
	return it->second.ColorAt(x, y);
}

BRect hosted_drag_outline()
{
	std::shared_ptr<HostedRecord> record = current_hosted_record();
	if (!record)
		return BRect();
	std::lock_guard<std::mutex> lock(record->lock);
	return record->dragOutline;
}

std::vector<std::pair<int32, uint32>> hosted_move_resizes()
{
	std::shared_ptr<HostedRecord> record = current_hosted_record();
	if (!record)
		return {};
	std::lock_guard<std::mutex> lock(record->lock);
	return record->moveResizes;
}

void host_event(InputEvent event)
{
	Send(event);
}

void invalidate_screen()
{
	if (std::shared_ptr<DriverLink> desktop = DriverLink::Current())
		desktop->InvalidateScreen();
}

}  // namespace BPrivate::headless
