// Lock order, outermost first:
//   a looper's lock (a window thread handling a message, or a thread that locked it)
//   -> Desktop::fSendLock -> Desktop::fLock -> WindowBuffer::lock -> the font engine's lock.
// The server thread never takes a looper's lock and never waits for room in a queue
// (deliver_event). Messages the server produces under fLock wait in the outbox and are sent
// after fLock is released, so posting never happens with fLock held. A window thread draws
// into its buffer under WindowBuffer::lock alone and only then tells the desktop.
#include "Desktop.h"

#include <Activity.h>
#include <EventDelivery.h>
#include <QuitRequest.h>
#include <ThreadPriority.h>

#include "Compositor.h"
#include "InputRouter.h"
#include "RefreshChannel.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>

namespace BPrivate {

Desktop::Desktop(std::unique_ptr<Host> host, int32 width, int32 height)
	: fHost(std::move(host)),
	  fHostShowsWindows(fHost->ShowsWindows()),
	  fRefresh(std::make_unique<RefreshListener>()),
	  fDesktopColor(make_color(51, 102, 152)),
	  fStack(*this, BRect(0, 0, width - 1, height - 1)),
	  fRouter(std::make_unique<InputRouter>(fStack, fDrag, static_cast<ScreenChanges&>(*this)))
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
		Invalidate(BRegion(fStack.Screen()));
	}
	fThread = std::thread([this] {
		apply_thread_priority(B_URGENT_DISPLAY_PRIORITY);
		Run();
	});
	pthread_setname_np(fThread.native_handle(), "app_server");
}

// The server's loop sleeps in poll(); this has it look again.
void Desktop::Wake()
{
	uint64 one = 1;
	(void)!write(fWakeFd, &one, sizeof(one));
}

void Desktop::Stop()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (!fRunning)
			return;
		fStopping = true;
	}
	Wake();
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
	// On a desktop, the part of it that windows are placed in, its panels aside.
	std::lock_guard<std::mutex> lock(fLock);
	return fStack.Reach();
}

void Desktop::SetUpScreen()
{
	// The host's window and image and the screen's pixels are made here, beside the program's
	// own start-up. Nothing needs filling: the first round composites the whole screen.
	fHost->Prepare();
	std::lock_guard<std::mutex> lock(fLock);
	SetScreenPixels();
}

void Desktop::SetScreenPixels()
{
	// Each window is composited into pixels of the host's, and the screen has none.
	if (fHostShowsWindows)
		return;
	fScreen = fHost->Frame();
	if (fScreen == nullptr) {
		BRect frame = fStack.Screen();
		fOwnScreen.Resize(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
		fScreen = &fOwnScreen;
	}
}

void Desktop::ResizeScreen(int32 width, int32 height)
{
	BRect frame(0, 0, std::max<int32>(width, 1) - 1, std::max<int32>(height, 1) - 1);
	if (frame == fStack.Screen())
		return;
	fHost->Resize(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
	fStack.SetScreen(frame);
	SetScreenPixels();
	// What was due on the old screen may lie off the new one; all of it is drawn again.
	fDirty.MakeEmpty();
	Invalidate(BRegion(frame));
}

bool Desktop::MoveResizeElsewhere(int32 id, uint32 edges)
{
	return fHost->BeginMoveResize(id, edges);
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
		std::vector<std::pair<int32, BRegion>> presentedWindows;
		bool raise;
		std::unique_ptr<BMessage> dragStarted;
		{
			std::lock_guard<std::mutex> lock(fLock);
			if (fStopping)
				return;
			raise = std::exchange(fRaisePending, false);
			dragStarted = std::move(fDragForHost);
			for (QueuedInput& input : fQueuedInput) {
				events.push_back(input.event);
				done.push_back(std::move(input.pending));
			}
			fQueuedInput.clear();
			for (const InputEvent& event : events)
				fRouter->Handle(event);
			if (fHostShowsWindows)
				presentedWindows = ComposeWindows();
			else if (fDirty.CountRects() > 0)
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
		for (const auto& [id, changed] : presentedWindows)
			fHost->PresentWindow(id, changed);
		if (raise)
			fHost->Raise();
		if (dragStarted != nullptr)
			fHost->DragStarted(*dragStarted);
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
	for (const ServerWindow* window : fStack.Order()) {
		if (repaint & (window == fStack.Active() ? kActiveDecorations : kInactiveDecorations))
			Invalidate(window->layout.Decorations());
	}
}

BRegion Desktop::Compose()
{
	CompositeScene scene;
	scene.frontToBack.assign(fStack.Order().begin(), fStack.Order().end());
	scene.active = fStack.Active();
	scene.colors = fColors;
	scene.desktop = fDesktopColor;
	scene.drag = &fDrag;
	scene.windowList = &fStack.List();
	scene.pointer = fRouter->Pointer();
	Compositor::Compose(*fScreen, BPoint(0, 0), fDirty, scene);
	BRegion composited(fDirty);
	fDirty.MakeEmpty();
	fCompositeCount++;
	return composited;
}

std::vector<HostedWindow> Desktop::HostedWindows() const
{
	// A floating or modal window belongs to the program's frontmost ordinary window.
	int32 owner = 0;
	for (const ServerWindow* window : fStack.Order()) {
		if (window->feel == B_NORMAL_WINDOW_FEEL) {
			owner = window->id;
			break;
		}
	}
	std::vector<HostedWindow> hosted;
	auto add = [&](const ServerWindow& window) {
		const DecorLayout& layout = window.layout;
		HostedWindow entry;
		entry.id = window.id;
		int32 layer = window.Layer();
		entry.role = layer == 2 ? HostedWindow::MODAL
			: layer == 1        ? HostedWindow::FLOATING
								: HostedWindow::NORMAL;
		entry.transientFor = layer > 0 && owner != window.id ? owner : 0;
		entry.title = window.title;
		entry.frame = layout.Bounds();
		entry.shape = layout.Shape();
		entry.shape.OffsetBy(-(int32)entry.frame.left, -(int32)entry.frame.top);
		// Limits of the content, as sizes of the frame around it.
		float extraWidth = entry.frame.Width() - layout.content.Width();
		float extraHeight = entry.frame.Height() - layout.content.Height();
		entry.resizable = layout.resizable;
		entry.minWidth = window.minWidth + extraWidth;
		entry.maxWidth = std::max(window.minWidth, window.maxWidth) + extraWidth;
		entry.minHeight = window.minHeight + extraHeight;
		entry.maxHeight = std::max(window.minHeight, window.maxHeight) + extraHeight;
		entry.active = &window == fStack.Active();
		entry.minimized = window.minimized;
		hosted.push_back(std::move(entry));
	};
	for (const ServerWindow* window : fStack.Order())
		add(*window);
	for (const auto& [id, window] : fStack.All()) {
		if (window->shown && window->minimized)
			add(*window);
	}
	if (fStack.List().Frame().IsValid()) {
		HostedWindow list;
		list.id = HostedWindow::kWindowListId;
		list.role = HostedWindow::WINDOW_LIST;
		list.title = "Windows";
		list.frame = fStack.List().Frame();
		list.shape = BRegion(list.frame.OffsetToCopy(0, 0));
		list.minWidth = list.maxWidth = list.frame.Width();
		list.minHeight = list.maxHeight = list.frame.Height();
		hosted.insert(hosted.begin(), std::move(list));
	}
	return hosted;
}

std::vector<std::pair<int32, BRegion>> Desktop::ComposeWindows()
{
	// What the host had before: a window new to it, or of another size, has new pixels.
	std::map<int32, BRect> before;
	for (const HostedWindow& window : fHosted)
		before[window.id] = window.frame;
	// A window manager that came or went keeps the minimised windows, or leaves them again.
	if (fStack.WindowListShown() == fHost->KeepsMinimized())
		fStack.ShowWindowList(!fHost->KeepsMinimized());
	std::vector<HostedWindow> windows = HostedWindows();
	if (windows != fHosted) {
		fHost->SetWindows(windows);
		fHosted = std::move(windows);
	}
	BRect outline = fDrag.Active() ? fDrag.Outline(fRouter->Pointer()) : BRect();
	if (outline != fOutlineShown) {
		fHost->ShowDragOutline(outline);
		fOutlineShown = outline;
	}

	std::vector<std::pair<int32, BRegion>> presented;
	for (const HostedWindow& hosted : fHosted) {
		PixelBuffer* pixels = hosted.minimized ? nullptr : fHost->WindowPixels(hosted.id);
		if (pixels == nullptr)
			continue;
		auto old = before.find(hosted.id);
		bool fresh = old == before.end() || old->second.Width() != hosted.frame.Width()
			|| old->second.Height() != hosted.frame.Height();
		BRegion changed(hosted.frame);
		if (!fresh)
			changed.IntersectWith(&fDirty);
		if (changed.CountRects() == 0)
			continue;
		CompositeScene scene;
		if (hosted.id == HostedWindow::kWindowListId)
			scene.windowList = &fStack.List();
		else
			scene.frontToBack.push_back(fStack.Find(hosted.id));
		scene.active = fStack.Active();
		scene.colors = fColors;
		scene.desktop = fDesktopColor;
		Compositor::Compose(*pixels, hosted.frame.LeftTop(), changed, scene);
		changed.OffsetBy(-(int32)hosted.frame.left, -(int32)hosted.frame.top);
		presented.emplace_back(hosted.id, std::move(changed));
	}
	if (fDirty.CountRects() > 0 || !presented.empty())
		fCompositeCount++;
	fDirty.MakeEmpty();
	return presented;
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

void Desktop::Invalidate(const BRegion& screen)
{
	BRegion region(screen);
	// A window of the host's own may reach past the screen's edge.
	if (!fHostShowsWindows) {
		BRegion bounds(fStack.Screen());
		region.IntersectWith(&bounds);
	}
	if (region.CountRects() == 0)
		return;
	fDirty.Include(&region);
	if (!fCompositePending.IsHeld() && fRunning && !fStopping) {
		fCompositePending = Activity::Begin();
		Wake();
	}
}

void Desktop::QueueInput(const InputEvent& event)
{
	std::lock_guard<std::mutex> lock(fLock);
	if (!fRunning || fStopping)
		return;
	fQueuedInput.push_back({event, Activity::Begin()});
	Wake();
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
	Wake();
	fComposited.wait(lock, [&] { return SyncsDone() >= ticket || !fRunning; });
}

void Desktop::InvalidateScreen()
{
	std::lock_guard<std::mutex> lock(fLock);
	Invalidate(BRegion(fStack.Screen()));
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

ScreenSnapshot Desktop::Snapshot()
{
	auto window = [](const ServerWindow& window, bool active) {
		const DecorLayout& layout = window.layout;
		return WindowSnapshot{window.title, layout.content, layout.Bounds(), layout.tab,
			layout.closeBox, layout.zoomBox, active, !window.OnScreen(), window.minimized};
	};
	ScreenSnapshot snapshot;
	std::lock_guard<std::mutex> lock(fLock);
	for (const ServerWindow* shown : fStack.Order())
		snapshot.windows.push_back(window(*shown, shown == fStack.Active()));
	for (const auto& [id, other] : fStack.All()) {
		if (!other->OnScreen())
			snapshot.windows.push_back(window(*other, false));
	}
	snapshot.windowListFrame = fStack.List().Frame();
	for (const WindowList::Row& row : fStack.List().Rows())
		snapshot.windowList.push_back({row.title, row.frame, row.minimized});
	snapshot.pointer = fRouter->Pointer();
	snapshot.compositeCount = fCompositeCount;
	return snapshot;
}

void Desktop::ReadPixels(const std::function<void(const PixelBuffer* pixels)>& read)
{
	std::unique_lock<std::mutex> lock(fLock);
	// The screen's pixels are set up in the server's thread, and show the desktop only once
	// the first round has composited them.
	fComposited.wait(lock, [&] { return fCompositeCount > 0 || !fRunning; });
	read(fCompositeCount > 0 ? fScreen : nullptr);
}

}  // namespace BPrivate
