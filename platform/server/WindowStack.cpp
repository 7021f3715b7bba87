/*
 * Owns the windows by id and keeps those on the screen in a second list, front to back, which
 * decides hits, raising and who is active next. Showing, hiding and minimising go through
 * PutOnScreen and TakeOffScreen, which keep that list, the active window and the areas to repaint
 * in step. Changes that the window list may show end in UpdateWindowList. Events for windows and
 * areas to composite are handed to fChanges.
 */
#include "WindowStack.h"

#include <AppDefs.h>

#include "ServerEvents.h"

#include <algorithm>

namespace BPrivate {

int32 WindowStack::Add(std::unique_ptr<ServerWindow> window)
{
	window->id = fNextId++;
	int32 id = window->id;
	fWindows[id] = std::move(window);
	return id;
}

// Destroys the window, so it must have left fOrder and fActive before, as Hide makes it do; both
// hold plain pointers.
void WindowStack::Remove(int32 id)
{
	fWindows.erase(id);
}

ServerWindow* WindowStack::Find(int32 id)
{
	auto it = fWindows.find(id);
	return it != fWindows.end() ? it->second.get() : nullptr;
}

void WindowStack::Show(ServerWindow* window)
{
	if (window->shown)
		return;
	// Placed before it joins the order, so that PutOnScreen invalidates the final frame.
	window->SetFrame(TabInReach(*window));
	window->shown = true;
	if (!window->minimized)
		PutOnScreen(window);
	UpdateWindowList();
}

void WindowStack::Hide(ServerWindow* window)
{
	if (!window->shown)
		return;
	if (window->OnScreen())
		TakeOffScreen(window);
	window->shown = false;
	UpdateWindowList();
}

void WindowStack::Minimize(ServerWindow* window, bool minimize)
{
	if (window->minimized == minimize)
		return;
	// OnScreen() reads the minimized flag, so the window has to leave the screen before the flag
	// changes.
	if (minimize && window->OnScreen())
		TakeOffScreen(window);
	window->minimized = minimize;
	if (!minimize && window->shown)
		PutOnScreen(window);
	UpdateWindowList();
}

void WindowStack::SetTitle(ServerWindow* window, const char* title)
{
	Reshape(window, [&] {
		window->title = title != nullptr ? title : "";
		window->Relayout();
	});
	UpdateWindowList();
}

void WindowStack::SetLook(ServerWindow* window, window_look look, window_feel feel, uint32 flags)
{
	Reshape(window, [&] {
		window->look = look;
		window->feel = feel;
		window->flags = flags;
		window->Relayout();
	});
	// A new feel may put it in another layer, and in the window list or out of it.
	if (window->OnScreen())
		Raise(window);
	UpdateWindowList();
}

void WindowStack::MoveResize(ServerWindow* window, BRect frame, bool notify)
{
	// Rounded before comparing, as the stored frame was rounded by SetFrame too; otherwise a
	// fraction would look like a change.
	frame = whole_pixel_frame(frame);
	BRect old = window->layout.content;
	if (frame == old)
		return;
	Reshape(window, [&] { window->SetFrame(frame); });
	if (!notify)
		return;
	// Dragging a left edge from 100 to 90 with the right one fixed changes both corner and width,
	// so both events are sent.
	if (frame.LeftTop() != old.LeftTop()) {
		MovedEvent moved;
		moved.when = system_time();
		moved.where = frame.LeftTop();
		fChanges.Post(window->messenger, moved.Encode());
	}
	if (frame.Width() != old.Width() || frame.Height() != old.Height()) {
		ResizedEvent resized;
		resized.when = system_time();
		resized.width = frame.Width();
		resized.height = frame.Height();
		fChanges.Post(window->messenger, resized.Encode());
	}
}

void WindowStack::InvalidateWindow(const ServerWindow* window)
{
	fChanges.Invalidate(window->layout.Shape());
}

ServerWindow* WindowStack::WindowAt(BPoint point) const
{
	// The window list lies above every window.
	if (fWindowList.Frame().Contains(point))
		return nullptr;
	for (ServerWindow* window : fOrder) {
		const DecorLayout& layout = window->layout;
		if (layout.body.Contains(point) || (layout.tab.IsValid() && layout.tab.Contains(point)))
			return window;
	}
	return nullptr;
}

ServerWindow* WindowStack::BlockingModal(const ServerWindow* window) const
{
	// Every window on this screen is the application's, so a modal one blocks them all.
	int32 layer = window != nullptr ? window->Layer() : -1;
	for (ServerWindow* front : fOrder) {
		bool modal = front->feel == B_MODAL_APP_WINDOW_FEEL
			|| front->feel == B_MODAL_ALL_WINDOW_FEEL;
		// Modal windows share one layer, so they don't block each other. A null window counts as
		// layer -1, which any of these modal windows blocks.
		if (modal && front->Layer() > layer)
			return front;
	}
	return nullptr;
}

void WindowStack::Raise(ServerWindow* window)
{
	auto it = std::find(fOrder.begin(), fOrder.end(), window);
	if (it == fOrder.end())
		return;
	size_t oldIndex = it - fOrder.begin();
	fOrder.erase(it);
	// Goes in front of the first window of its own layer or a lower one: with layers 2, 1, 0, 0,
	// raising the last window moves it from index 3 to 2.
	auto at = std::find_if(fOrder.begin(), fOrder.end(),
		[&](const ServerWindow* other) { return other->Layer() <= window->Layer(); });
	size_t newIndex = at - fOrder.begin();
	fOrder.insert(at, window);
	if (newIndex != oldIndex)
		InvalidateWindow(window);
}

void WindowStack::Activate(ServerWindow* window)
{
	// A modal window keeps the keyboard until it goes.
	if (ServerWindow* modal = BlockingModal(window))
		window = modal;
	// Null is allowed: Raise finds nothing to move, and SetActive leaves no window active.
	Raise(window);
	SetActive(window);
}

// Passes by the modal check in Activate, so that even a modal window gives up the keyboard.
void WindowStack::Deactivate()
{
	SetActive(nullptr);
}

void WindowStack::SetActive(ServerWindow* window)
{
	if (fActive == window)
		return;
	ServerWindow* old = fActive;
	fActive = window;
	if (old != nullptr) {
		fChanges.Post(old->messenger, ActivationEvent{false}.Encode());
		InvalidateWindow(old);
	}
	if (window != nullptr) {
		fChanges.Post(window->messenger, ActivationEvent{true}.Encode());
		InvalidateWindow(window);
	}
}

// Only sends the request; the state changes when Minimize is called.
void WindowStack::PostMinimize(const ServerWindow* window, bool minimize)
{
	fChanges.Post(window->messenger, MinimizeEvent{system_time(), minimize}.Encode());
}

void WindowStack::PutOnScreen(ServerWindow* window)
{
	fOrder.insert(fOrder.begin(), window);
	Raise(window);
	// Needed besides Raise, which invalidates nothing when the window stays at the front where it
	// was just inserted.
	InvalidateWindow(window);
	if ((window->flags & B_AVOID_FOCUS) == 0)
		Activate(window);
}

void WindowStack::TakeOffScreen(ServerWindow* window)
{
	InvalidateWindow(window);
	fOrder.erase(std::find(fOrder.begin(), fOrder.end(), window));
	if (fActive == window) {
		fChanges.Post(window->messenger, ActivationEvent{false}.Encode());
		// Cleared before the next window is chosen, or SetActive would send this one a second
		// deactivation.
		fActive = nullptr;
		ActivateFront();
	}
}

BRect WindowStack::TabInReach(const ServerWindow& window) const
{
	// Only as far as needed: the rest of the window may stay off the screen.
	BRect content = window.layout.content;
	BRect grip = Decorator::Grip(window.layout);
	if (!grip.IsValid())
		return content;
	BRect reach = Reach();
	float dx = 0, dy = 0;
	// With a reach of 0 to 799, a grip from 780 to 840 gives dx = 799 - 840 = -41, and its right
	// edge ends at 799.
	if (grip.left < reach.left)
		dx = reach.left - grip.left;
	else if (grip.right > reach.right)
		dx = reach.right - grip.right;
	if (grip.top < reach.top)
		dy = reach.top - grip.top;
	else if (grip.bottom > reach.bottom)
		dy = reach.bottom - grip.bottom;
	return content.OffsetByCopy(dx, dy);
}

void WindowStack::SetScreen(BRect screen)
{
	fScreen = screen;
	BringAllInReach();
}

void WindowStack::SetReach(BRect reach)
{
	fReach = reach;
	BringAllInReach();
}

void WindowStack::BringAllInReach()
{
	// Hidden windows are brought in reach when they are shown again.
	for (auto& [id, window] : fWindows) {
		// MoveResize returns early for an unchanged frame, so windows already in reach get no
		// event.
		if (window->shown)
			MoveResize(window.get(), TabInReach(*window), true);
	}
	UpdateWindowList();
}

void WindowStack::ShowWindowList(bool show)
{
	fListShown = show;
	UpdateWindowList();
}

void WindowStack::ActivateFront()
{
	for (ServerWindow* window : fOrder) {
		if ((window->flags & B_AVOID_FOCUS) == 0) {
			Activate(window);
			return;
		}
	}
	Activate(nullptr);
}

void WindowStack::UpdateWindowList()
{
	BRegion changed;
	static const std::map<int32, std::unique_ptr<ServerWindow>> kNone;
	// With the list switched off, the empty map leaves it no rows, and the area it covered comes
	// back in changed.
	fWindowList.Update(fListShown ? fWindows : kNone, fScreen, &changed);
	fChanges.Invalidate(changed);
}

}  // namespace BPrivate
