/*
 * Takes each input event through Handle, which records the modifiers and passes the event to the
 * handler for its kind. A press chooses a mode and a captured window, and later moves and releases
 * act on those two until the last button is up. Pointer and button state is stored before messages
 * are built from it, so the order of steps inside the handlers matters. Windows are remembered by
 * id and looked up again at each use, since one may go between two events. Effects leave through
 * the window stack or as calls on the ScreenChanges.
 */
#include "InputRouter.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include "DragState.h"
#include "ServerEvents.h"
#include "WindowStack.h"

#include <cmath>
#include <utility>

namespace BPrivate {

namespace {

// In microseconds: half a second at most from one press to the next of a multiple click.
constexpr bigtime_t kClickSpeed = 500000;
constexpr float kClickSlop = 4;

}  // namespace

void InputRouter::Handle(const InputEvent& event)
{
	fModifiers = event.modifiers;
	switch (event.kind) {
		case InputEvent::POINTER_MOVED: PointerMoved(event.where, event.when); break;
		case InputEvent::BUTTONS_CHANGED:
			// The host's windows are stacked by its window manager: one pressed is in front.
			if ((event.buttons & ~fButtons) != 0 && event.window != 0) {
				// fButtons still holds the state before this event, so the test above picks out
				// newly pressed buttons; a release raises nothing.
				if (ServerWindow* window = fStack.Find(event.window))
					fStack.Raise(window);
			}
			// The pointer moves first, under the old buttons and mode, so that the press or
			// release is then judged at the place where it happened.
			if (event.where != fPointer)
				PointerMoved(event.where, event.when);
			ButtonsChanged(event.buttons, event.when);
			break;
		case InputEvent::KEY_DOWN:
		case InputEvent::KEY_UP: Key(event); break;
		case InputEvent::CLOSE_SCREEN: fChanges.PostQuitToApplication(); break;
		case InputEvent::EXPOSED: fChanges.Invalidate(BRegion(fStack.Screen())); break;
		case InputEvent::DROPPED: {
			DropEvent drop;
			// A drop from outside has no outline and no sender to answer, so offset and replyTo
			// keep their defaults. The event must carry a message.
			drop.dropped = *event.dropped;
			drop.point = event.where;
			Drop(drop.Encode(), event.where);
			break;
		}
		case InputEvent::SCREEN_RESIZED: fChanges.ResizeScreen(event.width, event.height); break;
		case InputEvent::WORK_AREA:
			// BRect edges are inclusive, hence the minus one: an area 800 wide at x 0 runs from 0
			// to 799.
			fStack.SetReach(BRect(event.where.x, event.where.y, event.where.x + event.width - 1,
				event.where.y + event.height - 1));
			break;
		case InputEvent::WINDOW_CONFIGURED:
		case InputEvent::WINDOW_CLOSE:
		case InputEvent::WINDOW_FOCUSED:
		case InputEvent::WINDOW_MINIMIZED: HostWindowEvent(event); break;
	}
}

void InputRouter::HostWindowEvent(const InputEvent& event)
{
	ServerWindow* window = fStack.Find(event.window);
	// Focus comes before the check for a missing window, because here a missing window has a
	// meaning of its own.
	if (event.kind == InputEvent::WINDOW_FOCUSED) {
		// Another program's window took the keyboard.
		if (window == nullptr)
			fStack.Deactivate();
		else if (window->OnScreen() && (window->flags & B_AVOID_FOCUS) == 0)
			fStack.Activate(window);
		return;
	}
	if (window == nullptr || !window->shown)
		return;
	switch (event.kind) {
		case InputEvent::WINDOW_CONFIGURED: {
			// The host's frame holds the decorations around the content.
			BRect bounds = window->layout.Bounds();
			BRect content = window->layout.content;
			BPoint offset = content.LeftTop() - bounds.LeftTop();
			// With 110 pixels of bounds around 100 of content, the widths differ by 10; a host
			// width of 210 then gives 210 - 1 - 10 = 199, a content of 200 pixels.
			BRect frame(event.where + offset,
				event.where + offset
					+ BPoint(event.width - 1 - (bounds.Width() - content.Width()),
						event.height - 1 - (bounds.Height() - content.Height())));
			fStack.MoveResize(window, window->ConstrainedSize(frame), true);
			break;
		}
		case InputEvent::WINDOW_CLOSE:
			fChanges.Post(window->messenger, BMessage(B_QUIT_REQUESTED));
			break;
		case InputEvent::WINDOW_MINIMIZED:
			// One that may not be minimised is brought back by the host, as the stack keeps it.
			if (window->minimized != event.minimized && (!event.minimized || window->Minimizable()))
				fStack.PostMinimize(window, event.minimized);
			break;
		default: break;
	}
}

// Without this, a held button would keep moves and presses tied to an id that finds no window, and
// other windows would get none until its release.
void InputRouter::WindowRemoved(const ServerWindow* window)
{
	if (window->id == fCaptured) {
		fCaptured = 0;
		fMode = Mode::NONE;
	}
	if (window->id == fLastUnder)
		fLastUnder = 0;
}

// Looks at the frontmost window alone: a point on its decorations gives null, even with another
// window's content behind.
ServerWindow* InputRouter::ContentWindowAt(BPoint where)
{
	ServerWindow* window = fStack.WindowAt(where);
	if (window != nullptr && window->layout.content.Contains(where))
		return window;
	return nullptr;
}

// Reads position, buttons and modifiers from the fields, so callers update those first. With the
// content at (100, 60), a pointer at (130, 90) is sent as (30, 30).
void InputRouter::PostMouse(ServerWindow* window, uint32 what, bigtime_t when, int32 clicks)
{
	MouseEvent event;
	event.what = what;
	event.when = when;
	event.where = fPointer - window->layout.content.LeftTop();
	event.screenWhere = fPointer;
	event.buttons = fButtons;
	event.modifiers = fModifiers;
	event.clicks = clicks;
	event.dragged = fDrag.Message();
	fChanges.Post(window->messenger, event.Encode());
}

// Must run while fPointer still holds the old position, or the old outline would stay on the
// screen.
void InputRouter::DragTo(BPoint where)
{
	fChanges.Invalidate(fDrag.OutlineRegion(fPointer));
	fChanges.Invalidate(fDrag.OutlineRegion(where));
}

bool InputRouter::WindowListPressed(BPoint where, uint32 buttons)
{
	const WindowList& list = fStack.List();
	if (!list.Frame().Contains(where))
		return false;
	const WindowList::Row* row = list.RowAt(where);
	ServerWindow* window = row != nullptr ? fStack.Find(row->id) : nullptr;
	// The press is used up anywhere on the list, also between rows or with another button, so that
	// it doesn't reach a window behind.
	if (window == nullptr || buttons != B_PRIMARY_MOUSE_BUTTON)
		return true;
	// A minimised window comes back through its own hook, which then activates it.
	if (window->minimized)
		fStack.PostMinimize(window, false);
	else if ((window->flags & B_AVOID_FOCUS) == 0)
		fStack.Activate(window);
	else
		fStack.Raise(window);
	return true;
}

void InputRouter::PointerMoved(BPoint where, bigtime_t when)
{
	where = BPoint(std::round(where.x), std::round(where.y));
	// After rounding, a move within the same pixel, such as from 10 to 10.3, ends here and sends
	// nothing.
	if (where == fPointer)
		return;
	if (fDrag.Active())
		DragTo(where);
	fPointer = where;

	switch (fMode) {
		case Mode::MOVE:
		case Mode::RESIZE: {
			ServerWindow* window = fStack.Find(fCaptured);
			if (window == nullptr)
				return;
			// The exchange clears the flag, so one press makes one offer. If it is taken, the
			// capture ends and later moves no longer touch the window from here.
			if (std::exchange(fMayHandOver, false)
				&& fChanges.MoveResizeElsewhere(window->id, fMode == Mode::RESIZE ? fEdges : 0)) {
				fMode = Mode::NONE;
				fCaptured = 0;
				return;
			}
			// Measured from the press and not from the last move, so that a size stopped at its
			// limit follows the pointer again as soon as it comes back.
			BPoint delta = where - fGrab;
			BRect frame = fGrabFrame;
			if (fMode == Mode::MOVE) {
				frame.OffsetBy(delta);
			} else {
				if (fEdges & EDGE_LEFT)
					frame.left += delta.x;
				if (fEdges & EDGE_RIGHT)
					frame.right += delta.x;
				if (fEdges & EDGE_TOP)
					frame.top += delta.y;
				if (fEdges & EDGE_BOTTOM)
					frame.bottom += delta.y;
				// Limits apply to the size; a moved left or top edge keeps the other fixed.
				BRect sized = window->ConstrainedSize(frame);
				// Example: the left edge of 100 to 200 is dragged to 180 with a minimum width of
				// 50. ConstrainedSize gives 180 to 230, and the shift by 200 - 230 makes it 150 to
				// 200.
				if (fEdges & EDGE_LEFT)
					sized.OffsetBy(frame.right - sized.right, 0);
				if (fEdges & EDGE_TOP)
					sized.OffsetBy(0, frame.bottom - sized.bottom);
				frame = sized;
			}
			fStack.MoveResize(window, frame, true);
			return;
		}
		// Moves don't matter to a pressed box; the hit test at the release decides.
		case Mode::CLOSE_BOX:
		case Mode::ZOOM_BOX: return;
		case Mode::CONTENT:
			// The captured window gets moves even outside its content. During a drag, the window
			// under the pointer gets them instead.
			if (!fDrag.Active()) {
				if (ServerWindow* window = fStack.Find(fCaptured))
					PostMouse(window, B_MOUSE_MOVED, when);
				return;
			}
			break;
		case Mode::NONE: break;
	}

	ServerWindow* under = ContentWindowAt(where);
	int32 underId = under != nullptr ? under->id : 0;
	if (fLastUnder != 0 && fLastUnder != underId) {
		// The window the pointer left hears of it, so that its views see the exit.
		if (ServerWindow* left = fStack.Find(fLastUnder))
			PostMouse(left, B_MOUSE_MOVED, when);
	}
	fLastUnder = underId;
	if (under != nullptr)
		PostMouse(under, B_MOUSE_MOVED, when);
}

void InputRouter::ButtonsChanged(uint32 buttons, bigtime_t when)
{
	// Going from buttons 1 to 3 gives pressed 2 and released 0. The new state is stored before the
	// handlers run, as they and PostMouse read it.
	uint32 pressed = buttons & ~fButtons;
	uint32 released = fButtons & ~buttons;
	fButtons = buttons;
	if (pressed != 0)
		Pressed(pressed, when);
	else if (released != 0)
		Released(released, when);
}

void InputRouter::Pressed(uint32 pressed, bigtime_t when)
{
	if (fMode == Mode::CONTENT) {
		// Another button while one is held goes to the same window.
		if (ServerWindow* window = fStack.Find(fCaptured))
			PostMouse(window, B_MOUSE_DOWN, when, 1);
		return;
	}
	// A further button during a move, a resize or a press on a box changes nothing.
	if (fMode != Mode::NONE)
		return;

	bool near = std::fabs(fPointer.x - fLastClickWhere.x) <= kClickSlop
		&& std::fabs(fPointer.y - fLastClickWhere.y) <= kClickSlop;
	// Time and place are compared with the previous press, not the first: presses at 0, 400 and
	// 800 ms on one spot count 1, 2, 3.
	if (near && pressed == fLastClickButtons && when - fLastClickTime <= kClickSpeed)
		fClicks++;
	else
		fClicks = 1;
	fLastClickTime = when;
	fLastClickWhere = fPointer;
	fLastClickButtons = pressed;
	// Kept before the reset, so that a press anywhere else in between breaks the double click on a
	// tab.
	int32 tabPressedBefore = fTabPressed;
	fTabPressed = 0;

	if (WindowListPressed(fPointer, pressed))
		return;
	ServerWindow* window = fStack.WindowAt(fPointer);
	if (window == nullptr)
		return;
	// A click on a window that a modal one blocks only brings the modal one forward.
	if (ServerWindow* modal = fStack.BlockingModal(window)) {
		fStack.Activate(modal);
		return;
	}
	if (window != fStack.Active() && (window->flags & B_AVOID_FOCUS) == 0)
		fStack.Activate(window);
	else
		fStack.Raise(window);

	uint32 edges = 0;
	fCaptured = window->id;
	fGrab = fPointer;
	fGrabFrame = window->layout.content;
	switch (Decorator::HitTest(window->layout, fPointer, &edges)) {
		case DecorPart::CONTENT:
			fMode = Mode::CONTENT;
			// Captured moves leave fLastUnder alone. Set here, it lets the first move after the
			// release tell this window that the pointer has left.
			fLastUnder = window->id;
			PostMouse(window, B_MOUSE_DOWN, when, fClicks);
			break;
		case DecorPart::TAB:
			fTabPressed = window->id;
			// The second press of a double click on the tab minimises, as on BeOS.
			if (fClicks == 2 && tabPressedBefore == window->id && pressed == B_PRIMARY_MOUSE_BUTTON
				&& window->Minimizable()) {
				fStack.PostMinimize(window, true);
				fMode = Mode::NONE;
				break;
			}
			fMode = (window->flags & B_NOT_MOVABLE) ? Mode::NONE : Mode::MOVE;
			fEdges = 0;
			break;
		case DecorPart::CLOSE_BOX: fMode = Mode::CLOSE_BOX; break;
		case DecorPart::ZOOM_BOX: fMode = Mode::ZOOM_BOX; break;
		case DecorPart::BORDER:
			// A fixed direction loses its edges: a corner may still resize the other way, and a
			// border with no edge left moves the window instead.
			if (window->flags & B_NOT_H_RESIZABLE)
				edges &= ~(EDGE_LEFT | EDGE_RIGHT);
			if (window->flags & B_NOT_V_RESIZABLE)
				edges &= ~(EDGE_TOP | EDGE_BOTTOM);
			fEdges = edges;
			if (window->layout.resizable && edges != 0)
				fMode = Mode::RESIZE;
			else
				fMode = (window->flags & B_NOT_MOVABLE) ? Mode::NONE : Mode::MOVE;
			break;
		case DecorPart::NONE: fMode = Mode::NONE; break;
	}
	if (fMode == Mode::NONE)
		fCaptured = 0;
	// Handed on at the first move with the button held, so that a click (or the first of a
	// double click) stays a click.
	fMayHandOver = fMode == Mode::MOVE || fMode == Mode::RESIZE;
}

void InputRouter::Released(uint32, bigtime_t when)
{
	// Runs for each release that comes without a new press, so the window hears of a button going
	// up while others are still held.
	ServerWindow* window = fStack.Find(fCaptured);
	if (window != nullptr) {
		uint32 edges;
		DecorPart part = Decorator::HitTest(window->layout, fPointer, &edges);
		switch (fMode) {
			case Mode::CONTENT: PostMouse(window, B_MOUSE_UP, when); break;
			case Mode::CLOSE_BOX:
				// Sliding off the box before letting go cancels the press.
				if (part == DecorPart::CLOSE_BOX && fButtons == 0)
					fChanges.Post(window->messenger, BMessage(B_QUIT_REQUESTED));
				break;
			case Mode::ZOOM_BOX:
				if (part == DecorPart::ZOOM_BOX && fButtons == 0)
					fChanges.Post(window->messenger, BMessage(B_ZOOM));
				break;
			default: break;
		}
	}
	if (fButtons != 0)
		return;
	fMode = Mode::NONE;
	fCaptured = 0;
	if (fDrag.Active()) {
		fChanges.Invalidate(fDrag.OutlineRegion(fPointer));
		// The mouse-up above was sent while the drag was active and so carried its message; Finish
		// clears that message now.
		Drop(fDrag.Finish(fPointer), fPointer);
	}
}

void InputRouter::Drop(BMessage drop, BPoint where)
{
	if (ServerWindow* target = ContentWindowAt(where))
		fChanges.Post(target->messenger, std::move(drop));
}

void InputRouter::Key(const InputEvent& event)
{
	const bool down = event.kind == InputEvent::KEY_DOWN;
	int32 repeats = 0;
	// Keys outside the table are still sent on, with no repeats counted. Counting comes before the
	// check for an active window, so it stays right while there is none.
	if (event.key >= 0 && size_t(event.key) < fKeyPresses.size()) {
		int32& presses = fKeyPresses[event.key];
		presses = down ? presses + 1 : 0;
		// Three downs in a row give repeats 0, 1 and 2; an up sets the count back to 0.
		repeats = down ? presses - 1 : 0;
	}
	ServerWindow* window = fStack.Active();
	if (window == nullptr)
		return;
	KeyEvent key;
	key.what = down ? B_KEY_DOWN : B_KEY_UP;
	key.when = event.when;
	key.key = event.key;
	key.repeats = repeats;
	key.modifiers = event.modifiers;
	key.rawChar = event.rawChar;
	key.bytes = event.bytes;
	fChanges.Post(window->messenger, key.Encode());
}

}  // namespace BPrivate
