#pragma once
// The window server: one screen, the windows on it in stacking order, their decorations,
// input routing and drag and drop. It runs in a thread of its own that sleeps in poll()
// until a window asks for something, the host has input, or a refresh request arrives.
#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Region.h>
#include <Window.h>

#include "DecoratorColors.h"
#include "DragState.h"
#include "Host.h"
#include "PixelBuffer.h"
#include "ServerWindow.h"
#include "WindowBuffer.h"
#include "WindowList.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RefreshListener;

namespace BPrivate {

class InputRouter;

struct WindowSnapshot {
	int32 id;
	std::string title;
	DecorLayout layout;
	bool active;
	bool shown;  // on the screen
	bool minimized;
};

class Desktop {
public:
	// The screen of the running application, or null when it has none.
	static std::shared_ptr<Desktop> Current();
	static void SetCurrent(std::shared_ptr<Desktop> desktop);

	Desktop(std::unique_ptr<Host> host, int32 width, int32 height);
	~Desktop();
	void Start();
	void Stop();  // ends the thread; later requests change state but composite nothing

	BRect ScreenFrame() const;
	rgb_color DesktopColor() const { return fDesktopColor; }

	// Requests from windows, from any thread. None takes a looper's lock.
	int32 AddWindow(BMessenger messenger, BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, std::shared_ptr<WindowBuffer> buffer);
	void RemoveWindow(int32 id);
	// Returns the frame, moved only when the window's tab would be out of reach.
	BRect ShowWindow(int32 id);
	void HideWindow(int32 id);
	// A minimised window stays named in the window list; shown again, it is activated.
	void MinimizeWindow(int32 id, bool minimize);
	void SetWindowFrame(int32 id, BRect frame);
	void SetWindowTitle(int32 id, const char* title);
	void SetWindowLook(int32 id, window_look look, window_feel feel, uint32 flags);
	void SetSizeLimits(int32 id, float minWidth, float maxWidth, float minHeight, float maxHeight);
	void ActivateWindow(int32 id, bool active);
	bool IsFront(int32 id);
	// The window has drawn this part of its content (window coordinates).
	void ContentChanged(int32 id, const BRegion& changed);
	void StartDrag(const BMessage& message, BRect screenRect, BMessenger replyTo);
	void GetPointer(BPoint* where, uint32* buttons);
	uint32 Modifiers();

	// Input from outside the server thread, routed like the host's.
	void QueueInput(const InputEvent& event);
	// Returns once the server has handled everything that was pending at the call.
	void Sync();
	// Marks the whole screen for compositing again, as benchmarks of the compositor need.
	void InvalidateScreen();
	// Waits until condition holds, checking it after each composite; false on timeout.
	bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout);

	rgb_color Pixel(int32 x, int32 y);
	status_t SavePng(const char* path);
	uint64 CompositeCount();
	std::vector<WindowSnapshot> Windows();  // front to back
	WindowList ListedWindows();

private:
	friend class InputRouter;

	void SetUpScreen();
	void Run();
	void ReloadColors();
	// Composites the dirty region and hands it back, to be presented without the lock.
	BRegion Compose();
	void FlushOutbox();
	// The screen once the server has composited it, waiting for that; null when it never was.
	const PixelBuffer* ComposedScreen(std::unique_lock<std::mutex>& lock);

	// Everything below runs with fLock held.
	ServerWindow* Find(int32 id);
	ServerWindow* WindowAt(BPoint point);
	void Invalidate(const BRegion& screen);
	void InvalidateWindow(const ServerWindow* window);
	void UpdateWindowList();
	// Changes a window's shape: where it was and where it is now get redrawn.
	template <typename Change>
	void Reshape(ServerWindow* window, Change change)
	{
		if (window->OnScreen())
			InvalidateWindow(window);
		change();
		if (window->OnScreen())
			InvalidateWindow(window);
	}
	void PutOnScreen(ServerWindow* window);
	void TakeOffScreen(ServerWindow* window);
	void BringTabInReach(ServerWindow* window);
	void PostMinimize(const ServerWindow* window, bool minimize);
	// A press on the window list, handled there; false when it is elsewhere.
	bool WindowListPressed(BPoint where, uint32 buttons);
	void Raise(ServerWindow* window);
	// The shown modal window in front that keeps window (or, for null, any window) from being
	// active or getting clicks; null when there is none.
	ServerWindow* BlockingModal(const ServerWindow* window) const;
	void Activate(ServerWindow* window);
	void ActivateFront();
	void MoveResize(ServerWindow* window, BRect frame, bool notify);
	void Post(const BMessenger& target, BMessage message);
	// A quit from outside the program (QuitRequest.h), asked once fLock is released.
	void PostQuitToApplication();

	mutable std::mutex fLock;
	std::mutex fSendLock;  // keeps the order of messages sent from different threads
	std::condition_variable fComposited;
	std::unique_ptr<Host> fHost;
	std::unique_ptr<RefreshListener> fRefresh;
	std::unique_ptr<InputRouter> fRouter;
	int32 fWidth;
	int32 fHeight;
	PixelBuffer fOwnScreen;
	// The host's frame, or fOwnScreen; null until the server's thread has set it up.
	PixelBuffer* fScreen = nullptr;
	rgb_color fDesktopColor;
	DecoratorColors fColors;

	std::map<int32, std::unique_ptr<ServerWindow>> fWindows;
	std::vector<ServerWindow*> fOrder;  // windows on the screen, front first
	WindowList fWindowList;
	ServerWindow* fActive = nullptr;
	int32 fNextId = 1;
	DragState fDrag;

	BRegion fDirty;
	bool fCompositePending = false;
	uint64 fCompositeCount = 0;
	std::vector<InputEvent> fQueuedInput;
	std::vector<std::pair<BMessenger, BMessage>> fOutbox;
	bool fQuitPending = false;  // the screen's close button, asked after the outbox
	uint64 fSyncRequested = 0;
	uint64 fSyncDone = 0;

	int fWakeFd = -1;
	bool fRunning = false;
	bool fStopping = false;
	std::thread fThread;
};

}  // namespace BPrivate
