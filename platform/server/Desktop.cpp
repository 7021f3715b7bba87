// Lock order, outermost first:
//   a looper's lock (a window thread handling a message, or a thread that locked it)
//   -> Desktop::fSendLock -> Desktop::fLock -> WindowBuffer::lock -> the font engine's lock.
// The server thread never takes a looper's lock and never waits for room in a queue
// (deliver_event). Messages the server produces under fLock wait in the outbox and are sent
// after fLock is released, so posting never happens with fLock held. A window thread draws
// into its buffer under WindowBuffer::lock alone and only then tells the desktop.
#include "Desktop.h"

#include <Activity.h>
#include <AppDefs.h>
#include <EventDelivery.h>
#include <QuitRequest.h>
#include <ThreadPriority.h>

#include "Compositor.h"
#include "InputRouter.h"
#include "PngWriter.h"
#include "RefreshChannel.h"
#include "Typeface.h"
#include "ServerProtocol.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace BPrivate {

namespace {

std::mutex sCurrentLock;
std::shared_ptr<Desktop> sCurrent;

}  // namespace

std::shared_ptr<Desktop> Desktop::Current()
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	return sCurrent;
}

std::shared_ptr<ServerLink> ServerLink::Current()
{
	return Desktop::Current();
}

std::shared_ptr<DriverLink> DriverLink::Current()
{
	return Desktop::Current();
}

void Desktop::SetCurrent(std::shared_ptr<Desktop> desktop)
{
	std::lock_guard<std::mutex> lock(sCurrentLock);
	sCurrent = std::move(desktop);
}

Desktop::Desktop(std::unique_ptr<Host> host, int32 width, int32 height)
	:
	fHost(std::move(host)),
	fRefresh(std::make_unique<RefreshListener>()),
	fRouter(std::make_unique<InputRouter>(*this)),
	fWidth(width),
	fHeight(height),
	fDesktopColor(make_color(51, 102, 152))
{
	// The screen still runs, but a colour change would pass it by unseen: say so.
	if (fRefresh->InitCheck() != B_OK) {
		fprintf(stderr, "Be screen: Tintmark can't reach this screen: %s\n",
			fRefresh->Why().c_str());
	}
	load_decorator_colors(&fColors);
	fWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Desktop::~Desktop()
{
	Stop();
	if (fWakeFd >= 0)
		close(fWakeFd);
}

void Desktop::Start()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fRunning = true;
		Invalidate(BRegion(ScreenFrame()));
	}
	fThread = std::thread([this] {
		apply_thread_priority(B_URGENT_DISPLAY_PRIORITY);
		Run();
	});
	pthread_setname_np(fThread.native_handle(), "app_server");
}

void Desktop::Stop()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (!fRunning)
			return;
		fStopping = true;
	}
	uint64 one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
	fThread.join();
	std::lock_guard<std::mutex> lock(fLock);
	fRunning = false;
	// Work that was counted but will never be done no longer holds anyone waiting.
	fQueuedInput.clear();
	fCompositePending.End();
	fSyncPending.clear();
	fComposited.notify_all();
}

BRect Desktop::ScreenFrame() const
{
	return BRect(0, 0, fWidth - 1, fHeight - 1);
}

void Desktop::SetUpScreen()
{
	// The host's window and image and the screen's pixels are made here, beside the program's
	// own start-up. Nothing needs filling: the first round composites the whole screen.
	fHost->Prepare();
	PixelBuffer* screen = fHost->Frame();
	if (screen == nullptr) {
		fOwnScreen.Resize(fWidth, fHeight);
		screen = &fOwnScreen;
	}
	std::lock_guard<std::mutex> lock(fLock);
	fScreen = screen;
}

BRect Desktop::ZoomRoom() const
{
	float border = Decorator::kBorderWidth;
	BRect room = ScreenFrame();
	room.left += border;
	room.right -= border;
	room.top += Decorator::TabHeight() + border;
	room.bottom -= border;
	return room;
}

bool ServerLink::CanMinimize(window_feel feel)
{
	return WindowList::Names(feel);
}

void Desktop::Run()
{
	SetUpScreen();
	// Stop() wakes the poll; the round then sees fStopping.
	for (;;) {
		// The counts of what this round does, ended last, so that whoever waits for quiet
		// finds this thread about to sleep.
		std::vector<Activity> done;
		pollfd fds[3] = {
			{fWakeFd, POLLIN, 0},
			{fHost->FileDescriptor(), POLLIN, 0},
			{fRefresh->FileDescriptor(), POLLIN, 0},
		};
		if (poll(fds, 3, fHost->HasQueuedEvents() ? 0 : -1) < 0)
			continue;
		if (fds[0].revents & POLLIN) {
			uint64 count;
			(void)!read(fWakeFd, &count, sizeof(count));
		}
		// Taken after the wake-up is read: every Sync whose wake-up that read took is answered
		// by this round, and a later one wakes the next poll.
		uint64 syncTicket;
		{
			std::lock_guard<std::mutex> lock(fLock);
			syncTicket = fSyncRequested;
		}
		// Looked at again, so that what reached them before those Syncs were asked for is seen.
		poll(fds + 1, 2, 0);
		if ((fds[2].revents & POLLIN) && fRefresh->Drain())
			ReloadColors();
		std::vector<InputEvent> events;
		fHost->ReadEvents(&events);
		// The screen's pixels may be in the host's hands still; they change only below.
		fHost->WaitUntilPresented();

		BRegion presented;
		bool raise;
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (fStopping)
				return;
			raise = std::exchange(fRaisePending, false);
			for (QueuedInput& input : fQueuedInput) {
				events.push_back(input.event);
				done.push_back(std::move(input.pending));
			}
			fQueuedInput.clear();
			for (const InputEvent& event : events)
				fRouter->Handle(event);
			if (fDirty.CountRects() > 0)
				presented = Compose();
			if (fCompositePending.IsHeld())
				done.push_back(std::move(fCompositePending));
			while (SyncsDone() < syncTicket) {
				done.push_back(std::move(fSyncPending.front()));
				fSyncPending.pop_front();
			}
		}
		// Only this thread changes the screen's pixels, so they can be read without the lock.
		if (presented.CountRects() > 0)
			fHost->Present(presented);
		if (raise)
			fHost->Raise();
		FlushOutbox();
		fComposited.notify_all();
	}
}

void Desktop::ReloadColors()
{
	DecoratorColors colors;
	load_decorator_colors(&colors);
	std::lock_guard<std::mutex> lock(fLock);
	if (colors == fColors)
		return;
	// The colours paint only decorations, each on the active window's, the others' or both.
	uint32 repaint = decorations_to_repaint(fColors, colors);
	fColors = colors;
	for (const ServerWindow* window : fOrder) {
		if (repaint & (window == fActive ? kActiveDecorations : kInactiveDecorations))
			Invalidate(window->layout.Decorations());
	}
}

BRegion Desktop::Compose()
{
	CompositeScene scene;
	scene.frontToBack.assign(fOrder.begin(), fOrder.end());
	scene.active = fActive;
	scene.colors = fColors;
	scene.desktop = fDesktopColor;
	scene.drag = &fDrag;
	scene.windowList = &fWindowList;
	scene.pointer = fRouter->Pointer();
	Compositor::Compose(*fScreen, fDirty, scene);
	BRegion composited(fDirty);
	fDirty.MakeEmpty();
	fCompositeCount++;
	return composited;
}

void Desktop::FlushOutbox()
{
	std::lock_guard<std::mutex> sendLock(fSendLock);
	std::vector<std::pair<BMessenger, BMessage>> outbox;
	bool quit;
	{
		std::lock_guard<std::mutex> lock(fLock);
		outbox.swap(fOutbox);
		quit = std::exchange(fQuitPending, false);
	}
	for (auto& [target, message] : outbox)
		deliver_event(target, message);
	if (quit)
		request_quit_from_outside();
}

void Desktop::Post(const BMessenger& target, BMessage message)
{
	fOutbox.emplace_back(target, std::move(message));
}

void Desktop::PostQuitToApplication()
{
	fQuitPending = true;
}

ServerWindow* Desktop::Find(int32 id)
{
	auto it = fWindows.find(id);
	return it != fWindows.end() ? it->second.get() : nullptr;
}

ServerWindow* Desktop::WindowAt(BPoint point)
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

void Desktop::Invalidate(const BRegion& screen)
{
	BRegion region(screen);
	BRegion bounds(ScreenFrame());
	region.IntersectWith(&bounds);
	if (region.CountRects() == 0)
		return;
	fDirty.Include(&region);
	if (!fCompositePending.IsHeld() && fRunning && !fStopping) {
		fCompositePending = Activity::Begin();
		uint64 one = 1;
		(void)!write(fWakeFd, &one, sizeof(one));
	}
}

void Desktop::InvalidateWindow(const ServerWindow* window)
{
	Invalidate(window->layout.Shape());
}

void Desktop::UpdateWindowList()
{
	BRegion changed;
	fWindowList.Update(fWindows, ScreenFrame(), &changed);
	Invalidate(changed);
}

void Desktop::PutOnScreen(ServerWindow* window)
{
	fOrder.insert(fOrder.begin(), window);
	Raise(window);
	InvalidateWindow(window);
	if ((window->flags & B_AVOID_FOCUS) == 0)
		Activate(window);
}

void Desktop::TakeOffScreen(ServerWindow* window)
{
	InvalidateWindow(window);
	fOrder.erase(std::find(fOrder.begin(), fOrder.end(), window));
	if (fActive == window) {
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddBool(field::kActive, false);
		Post(window->messenger, std::move(message));
		fActive = nullptr;
		ActivateFront();
	}
}

void Desktop::BringTabInReach(ServerWindow* window)
{
	// Only as far as needed: the rest of the window may stay off the screen.
	BRect grip = Decorator::Grip(window->layout);
	if (!grip.IsValid())
		return;
	BRect screen = ScreenFrame();
	float dx = 0, dy = 0;
	if (grip.left < screen.left)
		dx = screen.left - grip.left;
	else if (grip.right > screen.right)
		dx = screen.right - grip.right;
	if (grip.top < screen.top)
		dy = screen.top - grip.top;
	else if (grip.bottom > screen.bottom)
		dy = screen.bottom - grip.bottom;
	if (dx != 0 || dy != 0)
		window->SetFrame(window->layout.content.OffsetByCopy(dx, dy));
}

void Desktop::PostMinimize(const ServerWindow* window, bool minimize)
{
	BMessage message(B_MINIMIZE);
	message.AddInt64(field::kWhen, system_time());
	message.AddBool(field::kMinimize, minimize);
	Post(window->messenger, std::move(message));
}

bool Desktop::WindowListPressed(BPoint where, uint32 buttons)
{
	if (!fWindowList.Frame().Contains(where))
		return false;
	const WindowList::Row* row = fWindowList.RowAt(where);
	ServerWindow* window = row != nullptr ? Find(row->id) : nullptr;
	if (window == nullptr || buttons != B_PRIMARY_MOUSE_BUTTON)
		return true;
	// A minimised window comes back through its own hook, which then activates it.
	if (window->minimized)
		PostMinimize(window, false);
	else if ((window->flags & B_AVOID_FOCUS) == 0)
		Activate(window);
	else
		Raise(window);
	return true;
}

void Desktop::Raise(ServerWindow* window)
{
	auto it = std::find(fOrder.begin(), fOrder.end(), window);
	if (it == fOrder.end())
		return;
	size_t oldIndex = it - fOrder.begin();
	fOrder.erase(it);
	auto at = std::find_if(fOrder.begin(), fOrder.end(),
		[&](const ServerWindow* other) { return other->Layer() <= window->Layer(); });
	size_t newIndex = at - fOrder.begin();
	fOrder.insert(at, window);
	if (newIndex != oldIndex)
		InvalidateWindow(window);
}

ServerWindow* Desktop::BlockingModal(const ServerWindow* window) const
{
	// Every window on this screen is the application's, so a modal one blocks them all.
	int32 layer = window != nullptr ? window->Layer() : -1;
	for (ServerWindow* front : fOrder) {
		bool modal = front->feel == B_MODAL_APP_WINDOW_FEEL
			|| front->feel == B_MODAL_ALL_WINDOW_FEEL;
		if (modal && front->Layer() > layer)
			return front;
	}
	return nullptr;
}

void Desktop::Activate(ServerWindow* window)
{
	// A modal window keeps the keyboard until it goes.
	if (ServerWindow* modal = BlockingModal(window))
		window = modal;
	Raise(window);
	if (fActive == window)
		return;
	ServerWindow* old = fActive;
	fActive = window;
	if (old != nullptr) {
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddBool(field::kActive, false);
		Post(old->messenger, std::move(message));
		InvalidateWindow(old);
	}
	if (window != nullptr) {
		BMessage message(B_WINDOW_ACTIVATED);
		message.AddBool(field::kActive, true);
		Post(window->messenger, std::move(message));
		InvalidateWindow(window);
	}
}

void Desktop::ActivateFront()
{
	for (ServerWindow* window : fOrder) {
		if ((window->flags & B_AVOID_FOCUS) == 0) {
			Activate(window);
			return;
		}
	}
	Activate(nullptr);
}

void Desktop::MoveResize(ServerWindow* window, BRect frame, bool notify)
{
	frame = whole_pixel_frame(frame);
	BRect old = window->layout.content;
	if (frame == old)
		return;
	Reshape(window, [&] { window->SetFrame(frame); });
	if (!notify)
		return;
	if (frame.LeftTop() != old.LeftTop()) {
		BMessage moved(B_WINDOW_MOVED);
		moved.AddInt64(field::kWhen, system_time());
		moved.AddPoint(field::kWhere, frame.LeftTop());
		Post(window->messenger, std::move(moved));
	}
	if (frame.Width() != old.Width() || frame.Height() != old.Height()) {
		BMessage resized(B_WINDOW_RESIZED);
		resized.AddInt64(field::kWhen, system_time());
		resized.AddFloat(field::kWidth, frame.Width());
		resized.AddFloat(field::kHeight, frame.Height());
		Post(window->messenger, std::move(resized));
	}
}

int32 Desktop::AddWindow(BMessenger messenger, BRect frame, const char* title,
	window_look look, window_feel feel, uint32 flags, std::shared_ptr<WindowBuffer> buffer)
{
	auto window = std::make_unique<ServerWindow>();
	window->messenger = messenger;
	window->buffer = std::move(buffer);
	window->title = title != nullptr ? title : "";
	window->look = look;
	window->feel = feel;
	window->flags = flags;
	window->SetFrame(frame);
	std::lock_guard<std::mutex> lock(fLock);
	window->id = fNextId++;
	int32 id = window->id;
	fWindows[id] = std::move(window);
	return id;
}

void Desktop::RemoveWindow(int32 id)
{
	HideWindow(id);
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = Find(id)) {
		fRouter->WindowRemoved(window);
		fWindows.erase(id);
	}
}

BRect Desktop::ShowWindow(int32 id)
{
	BRect frame;
	{
		std::lock_guard<std::mutex> lock(fLock);
		ServerWindow* window = Find(id);
		if (window == nullptr)
			return frame;
		if (!window->shown) {
			BringTabInReach(window);
			window->shown = true;
			if (!window->minimized)
				PutOnScreen(window);
			UpdateWindowList();
		}
		frame = window->layout.content;
	}
	FlushOutbox();
	return frame;
}

void Desktop::HideWindow(int32 id)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		ServerWindow* window = Find(id);
		if (window == nullptr || !window->shown)
			return;
		if (window->OnScreen())
			TakeOffScreen(window);
		window->shown = false;
		UpdateWindowList();
	}
	FlushOutbox();
}

void Desktop::MinimizeWindow(int32 id, bool minimize)
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		ServerWindow* window = Find(id);
		if (window == nullptr || window->minimized == minimize)
			return;
		if (minimize && window->OnScreen())
			TakeOffScreen(window);
		window->minimized = minimize;
		if (!minimize && window->shown)
			PutOnScreen(window);
		UpdateWindowList();
	}
	FlushOutbox();
}

void Desktop::SetWindowFrame(int32 id, BRect frame)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = Find(id))
		MoveResize(window, frame, false);
}

void Desktop::SetWindowTitle(int32 id, const char* title)
{
	std::lock_guard<std::mutex> lock(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	Reshape(window, [&] {
		window->title = title != nullptr ? title : "";
		window->Relayout();
	});
	UpdateWindowList();
}

void Desktop::SetWindowLook(int32 id, window_look look, window_feel feel, uint32 flags)
{
	std::lock_guard<std::mutex> lock(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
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

void Desktop::SetSizeLimits(int32 id, float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (ServerWindow* window = Find(id)) {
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
		ServerWindow* window = Find(id);
		if (window == nullptr || !window->OnScreen())
			return;
		if (active)
			Activate(window);
		else if (fActive == window)
			Activate(nullptr);
	}
	FlushOutbox();
}

void Desktop::BringToFront()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		ActivateFront();
		fRaisePending = true;
	}
	uint64 one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
	FlushOutbox();
}

bool Desktop::IsFront(int32 id)
{
	std::lock_guard<std::mutex> lock(fLock);
	return !fOrder.empty() && fOrder.front()->id == id;
}

void Desktop::ContentChanged(int32 id, const BRegion& changed)
{
	std::lock_guard<std::mutex> lock(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr || !window->OnScreen())
		return;
	BRegion region(changed);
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
	if (fDrag.Active())
		Invalidate(fDrag.OutlineRegion(fRouter->Pointer()));
	fDrag.Start(message, screenRect, fRouter->Pointer(), replyTo);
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

void Desktop::QueueInput(const InputEvent& event)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (!fRunning || fStopping)
		return;
	fQueuedInput.push_back({event, Activity::Begin()});
	uint64 one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
}

void Desktop::Sync()
{
	std::unique_lock<std::mutex> lock(fLock);
	if (!fRunning || fStopping)
		return;
	// Counted until the server's round that answers it is over, so that waiting for quiet
	// after a Sync also waits for the server to go back to sleep.
	fSyncPending.push_back(Activity::Begin());
	uint64 ticket = ++fSyncRequested;
	uint64 one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
	fComposited.wait(lock, [&] { return SyncsDone() >= ticket || !fRunning; });
}

void Desktop::InvalidateScreen()
{
	std::lock_guard<std::mutex> lock(fLock);
	Invalidate(BRegion(ScreenFrame()));
}

bool Desktop::WaitFor(const std::function<bool()>& condition, bigtime_t timeout)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
	for (;;) {
		uint64 seen;
		{
			std::lock_guard<std::mutex> lock(fLock);
			seen = fCompositeCount;
		}
		if (condition())
			return true;
		std::unique_lock<std::mutex> lock(fLock);
		if (!fComposited.wait_until(lock, deadline,
				[&] { return fCompositeCount != seen || !fRunning; }))
			return false;
		if (!fRunning)
			return false;
	}
}

const PixelBuffer* Desktop::ComposedScreen(std::unique_lock<std::mutex>& lock)
{
	// The screen's pixels are set up in the server's thread, and show the desktop only once
	// the first round has composited them.
	fComposited.wait(lock, [&] { return fCompositeCount > 0 || !fRunning; });
	return fCompositeCount > 0 ? fScreen : nullptr;
}

rgb_color Desktop::Pixel(int32 x, int32 y)
{
	std::unique_lock<std::mutex> lock(fLock);
	const PixelBuffer* screen = ComposedScreen(lock);
	if (screen == nullptr || !screen->Contains(x, y))
		return make_color(0, 0, 0, 0);
	return screen->ColorAt(x, y);
}

status_t Desktop::SavePng(const char* path)
{
	std::unique_lock<std::mutex> lock(fLock);
	const PixelBuffer* screen = ComposedScreen(lock);
	return screen != nullptr ? write_png(*screen, path) : B_NO_INIT;
}

uint64 Desktop::CompositeCount()
{
	std::lock_guard<std::mutex> lock(fLock);
	return fCompositeCount;
}

std::vector<WindowSnapshot> Desktop::Windows()
{
	std::lock_guard<std::mutex> lock(fLock);
	std::vector<WindowSnapshot> list;
	for (const ServerWindow* window : fOrder)
		list.push_back({window->id, window->title, window->layout, window == fActive, true,
			false});
	for (const auto& [id, window] : fWindows) {
		if (!window->OnScreen())
			list.push_back({id, window->title, window->layout, false, false, window->minimized});
	}
	return list;
}

WindowList Desktop::ListedWindows()
{
	std::lock_guard<std::mutex> lock(fLock);
	return fWindowList;
}

}  // namespace BPrivate
