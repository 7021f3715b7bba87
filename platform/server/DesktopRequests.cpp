// What the kits ask of the screen, from their own threads: each request takes the desktop's
// lock for the window stack, and sends what the change means for windows once it is released.
#include "Desktop.h"

#include "InputRouter.h"

namespace BPrivate {

int32 Desktop::AddWindow(BMessenger messenger, BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, std::shared_ptr<WindowBuffer> buffer)
{
	// Built before the lock is taken, since no other thread can reach the window until Add() puts
	// it in the stack.
	auto window = std::make_unique<ServerWindow>();
	window->messenger = messenger;
	window->buffer = std::move(buffer);
	window->title = title != nullptr ? title : "";
	window->look = look;
	window->feel = feel;
	window->flags = flags;
	window->SetFrame(frame);
	std::lock_guard<std::mutex> lock(fLock);
	return fStack.Add(std::move(window));
}

void Desktop::RemoveWindow(int32 id)
{
	// HideWindow() takes fLock itself, and the mutex isn't recursive, so this call must come
	// before the lock below. The lock is free in between, so the id is looked up afresh.
	HideWindow(id);
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = fStack.Find(id)) {
		// The router is told first, while the pointer it gets still belongs to a window in the
		// stack.
		fRouter->WindowRemoved(window);
		fStack.Remove(id);
	}
}

BRect Desktop::ShowWindow(int32 id)
{
	BRect frame;
	{
		std::lock_guard<std::mutex> lock(fLock);
		ServerWindow* window = fStack.Find(id);
		if (window == nullptr)
			return frame;
		fStack.Show(window);
		// Copied under the lock, because another thread may move or remove the window once it is
		// released. An unknown id gives back the default, invalid rectangle.
		frame = window->layout.content;
	}
	// Called outside the block because FlushOutbox() takes fSendLock and then fLock; with fLock
	// still held it would deadlock.
	FlushOutbox();
	return frame;
}

void Desktop::HideWindow(int32 id)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (ServerWindow* window = fStack.Find(id))
			fStack.Hide(window);
	}
	FlushOutbox();
}

void Desktop::MinimizeWindow(int32 id, bool minimize)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (ServerWindow* window = fStack.Find(id))
			fStack.Minimize(window, minimize);
	}
	FlushOutbox();
}

void Desktop::SetWindowFrame(int32 id, BRect frame)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = fStack.Find(id))
		fStack.MoveResize(window, frame, false);
}

void Desktop::SetWindowTitle(int32 id, const char* title)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = fStack.Find(id))
		fStack.SetTitle(window, title);
}

void Desktop::SetWindowLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = fStack.Find(id))
		fStack.SetLook(window, look, feel, flags);
}

void Desktop::SetSizeLimits(int32 id, float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = fStack.Find(id)) {
		// Only stored here: the window keeps its present size. HostedWindows() reads a maximum
		// below the minimum as the minimum, so 200 and 100 give 200 for both.
		window->minWidth = minWidth;
		window->maxWidth = maxWidth;
		window->minHeight = minHeight;
		window->maxHeight = maxHeight;
	}
}

void Desktop::ActivateWindow(int32 id, bool active)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		ServerWindow* window = fStack.Find(id);
		if (window == nullptr || !window->OnScreen())
			return;
		// Deactivating a window that isn't the active one leaves the active one alone.
		if (active)
			fStack.Activate(window);
		else if (fStack.Active() == window)
			fStack.Activate(nullptr);
	}
	FlushOutbox();
}

void Desktop::BringToFront()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fStack.ActivateFront();
		// Set before Wake(), so the round it starts finds the flag and calls the host's Raise()
		// after releasing fLock.
		fRaisePending = true;
	}
	Wake();
	FlushOutbox();
}

bool Desktop::IsFront(int32 id)
{
	std::lock_guard<std::mutex> lock(fLock);
	return !fStack.Order().empty() && fStack.Order().front()->id == id;
}

void Desktop::ContentChanged(int32 id, const BRegion& changed)
{
	std::lock_guard<std::mutex> lock(fLock);
	ServerWindow* window = fStack.Find(id);
	if (window == nullptr || !window->OnScreen())
		return;
	BRegion region(changed);
	// From the window's coordinates to the screen's: with the content at (100, 50), a change of
	// (0, 0, 9, 9) becomes (100, 50, 109, 59). Clipping to the content then keeps a larger region
	// from dirtying the decorations or other windows.
	region.OffsetBy((int32)window->layout.content.left, (int32)window->layout.content.top);
	BRegion content(window->layout.content);
	region.IntersectWith(&content);
	Invalidate(region);
}

void Desktop::StartDrag(const BMessage& message, BRect screenRect, BMessenger replyTo)
{
	std::lock_guard<std::mutex> lock(fLock);
	// A drag needs a button held; one that comes after the release drops nothing.
	if (fRouter->Buttons() == 0)
		return;
	// A new drag replaces a running one, whose outline must be invalidated before Start()
	// overwrites the state it is computed from.
	if (fDrag.Active())
		Invalidate(fDrag.OutlineRegion(fRouter->Pointer()));
	fDrag.Start(message, screenRect, fRouter->Pointer(), replyTo);
	// A copy for the server's loop, which passes it to the host without fLock.
	fDragForHost = std::make_unique<BMessage>(message);
	Invalidate(fDrag.OutlineRegion(fRouter->Pointer()));
}

void Desktop::GetPointer(BPoint* where, uint32* buttons)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (where != nullptr)
		*where = fRouter->Pointer();
	if (buttons != nullptr)
		*buttons = fRouter->Buttons();
}

uint32 Desktop::Modifiers()
{
	std::lock_guard<std::mutex> lock(fLock);
	return fRouter->Modifiers();
}

}  // namespace BPrivate
