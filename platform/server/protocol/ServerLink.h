#pragma once
// The window server as the kits see it: every request a window, a view or a screen object
// makes of it. Requests come from any thread and none takes a looper's lock; what the server
// has to say back arrives as messages (ServerEvents.h).
#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Rect.h>
#include <Region.h>
#include <Window.h>

#include "PixelBuffer.h"

#include <memory>
#include <mutex>

namespace BPrivate {

// A window's content pixels: drawn by the window's thread, read by the server
// when it composites, each under the mutex. The mutex is the innermost lock of the screen.
struct WindowBuffer {
	std::mutex lock;
	PixelBuffer pixels;
};

class ServerLink {
public:
	// The screen of the running application, or null when it has none.
	static std::shared_ptr<ServerLink> Current();

	virtual ~ServerLink() = default;

	virtual BRect ScreenFrame() const = 0;
	virtual rgb_color DesktopColor() const = 0;
	// The room a zoomed window fills: the screen less its border on every side and its tab
	// above.
	virtual BRect ZoomRoom() const = 0;

	virtual int32 AddWindow(BMessenger messenger, BRect frame, const char* title, window_look look,
		window_feel feel, uint32 flags, std::shared_ptr<WindowBuffer> buffer) = 0;
	virtual void RemoveWindow(int32 id) = 0;
	// Returns the frame, moved only when the window's tab would be out of reach.
	virtual BRect ShowWindow(int32 id) = 0;
	virtual void HideWindow(int32 id) = 0;
	// A minimised window stays named in the window list; shown again, it is activated.
	virtual void MinimizeWindow(int32 id, bool minimize) = 0;
	virtual void SetWindowFrame(int32 id, BRect frame) = 0;
	virtual void SetWindowTitle(int32 id, const char* title) = 0;
	virtual void SetWindowLook(int32 id, window_look look, window_feel feel, uint32 flags) = 0;
	virtual void SetSizeLimits(int32 id, float minWidth, float maxWidth, float minHeight,
		float maxHeight) = 0;
	virtual void ActivateWindow(int32 id, bool active) = 0;
	// The application comes to the front, as when the user starts it again: its front
	// window is activated, and the host shows the screen above other programs' windows.
	virtual void BringToFront() = 0;
	virtual bool IsFront(int32 id) = 0;
	// The window has drawn this part of its content (window coordinates).
	virtual void ContentChanged(int32 id, const BRegion& changed) = 0;
	virtual void StartDrag(const BMessage& message, BRect screenRect, BMessenger replyTo) = 0;
	virtual void GetPointer(BPoint* where, uint32* buttons) = 0;
	virtual uint32 Modifiers() = 0;
};

}  // namespace BPrivate
