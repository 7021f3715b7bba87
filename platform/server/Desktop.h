#pragma once
// The window server's loop: one screen, the locks that guard it, what is to be composited
// again and the messages waiting to be sent. The windows and their order are the window
// stack's, input is the input router's; the desktop composites what they change. It runs in
// a thread of its own that sleeps in poll() until a window asks for something, the host has
// input, or a refresh request arrives.
#include <Activity.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Region.h>

#include "DecoratorColors.h"
#include "DragState.h"
#include "DriverLink.h"
#include "Host.h"
#include "PixelBuffer.h"
#include "ServerLink.h"
#include "ScreenChanges.h"
#include "WindowStack.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace BPrivate {

class InputRouter;
class RefreshListener;

// The kits reach it as their ServerLink, the headless driver as its DriverLink.
class Desktop final : public ServerLink, public DriverLink, private ScreenChanges {
public:
	Desktop(std::unique_ptr<Host> host, int32 width, int32 height);
	~Desktop() override;
	void Start();
	void Stop();  // ends the thread; later requests change state but composite nothing

	// ServerLink
	BRect ScreenFrame() const override;
	rgb_color DesktopColor() const override { return fDesktopColor; }
	BRect ZoomRoom() const override;
	int32 AddWindow(BMessenger messenger, BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, std::shared_ptr<WindowBuffer> buffer) override;
	void RemoveWindow(int32 id) override;
	BRect ShowWindow(int32 id) override;
	void HideWindow(int32 id) override;
	void MinimizeWindow(int32 id, bool minimize) override;
	void SetWindowFrame(int32 id, BRect frame) override;
	void SetWindowTitle(int32 id, const char* title) override;
	void SetWindowLook(int32 id, window_look look, window_feel feel, uint32 flags) override;
	void SetSizeLimits(int32 id, float minWidth, float maxWidth, float minHeight,
		float maxHeight) override;
	void ActivateWindow(int32 id, bool active) override;
	void BringToFront() override;
	bool IsFront(int32 id) override;
	void ContentChanged(int32 id, const BRegion& changed) override;
	void StartDrag(const BMessage& message, BRect screenRect, BMessenger replyTo) override;
	void GetPointer(BPoint* where, uint32* buttons) override;
	uint32 Modifiers() override;

	// DriverLink
	void QueueInput(const InputEvent& event) override;
	void Sync() override;
	void InvalidateScreen() override;
	bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout) override;
	ScreenSnapshot Snapshot() override;
	void ReadPixels(const std::function<void(const PixelBuffer* pixels)>& read) override;

private:
	void SetUpScreen();
	// fScreen: the host's frame, or pixels of the desktop's own the screen's size.
	void SetScreenPixels();
	void Run();
	void ReloadColors();
	// Composites the dirty region and hands it back, to be presented without the lock.
	BRegion Compose();
	// For a host that shows each window on its own: tells it of the windows as they are now,
	// composites each window's dirty part into its pixels and hands those parts back, in the
	// windows' coordinates, to be presented without the lock.
	std::vector<std::pair<int32, BRegion>> ComposeWindows();
	std::vector<HostedWindow> HostedWindows() const;
	void Wake();
	void FlushOutbox();

	// ScreenChanges, with fLock held.
	void Invalidate(const BRegion& screen) override;
	void Post(const BMessenger& target, BMessage message) override;
	void PostQuitToApplication() override;
	void ResizeScreen(int32 width, int32 height) override;
	bool MoveResizeElsewhere(int32 id, uint32 edges) override;

	mutable std::mutex fLock;
	std::mutex fSendLock;  // keeps the order of messages sent from different threads
	std::condition_variable fComposited;
	std::unique_ptr<Host> fHost;
	const bool fHostShowsWindows;
	std::unique_ptr<RefreshListener> fRefresh;
	PixelBuffer fOwnScreen;
	// The host's frame, or fOwnScreen; null until the server's thread has set it up.
	PixelBuffer* fScreen = nullptr;
	rgb_color fDesktopColor;
	DecoratorColors fColors;

	// Its screen is the screen's frame, which the host may change.
	WindowStack fStack;
	DragState fDrag;
	std::unique_ptr<InputRouter> fRouter;

	BRegion fDirty;
	std::vector<HostedWindow> fHosted;  // as the host was told last
	BRect fOutlineShown;  // the drag outline the host shows
	// Each piece of pending work holds its count until the server's round that does it is over.
	Activity fCompositePending;
	uint64 fCompositeCount = 0;
	struct QueuedInput {
		InputEvent event;
		Activity pending;
	};
	std::vector<QueuedInput> fQueuedInput;
	std::vector<std::pair<BMessenger, BMessage>> fOutbox;
	bool fQuitPending = false;  // the screen's close button, asked after the outbox
	uint64 fSyncRequested = 0;
	std::deque<Activity> fSyncPending;  // one for each Sync not yet answered
	uint64 SyncsDone() const { return fSyncRequested - fSyncPending.size(); }

	int fWakeFd = -1;
	bool fRunning = false;
	bool fStopping = false;
	bool fRaisePending = false;  // the host is to show the screen in front, in the loop
	std::unique_ptr<BMessage> fDragForHost;  // a drag the host is to hear of, in the loop
	std::thread fThread;
};

}  // namespace BPrivate
