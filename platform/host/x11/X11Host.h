#pragma once
// Shows the screen in one X window titled "Be screen", with real pointer and keyboard. When the
// display goes away, or another client destroys the window, the application is asked to quit
// and the screen goes on in memory until it has. Drags cross its edge both ways (X11Dnd).
#include "Connection.h"
#include "Host.h"
#include "X11Dnd.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace BPrivate::x11 {

class X11Host : public Host {
public:
	// Null when no display opens, or it cannot show true colour.
	static std::unique_ptr<X11Host> Open(int32 width, int32 height);
	~X11Host() override;

	// The window and its image.
	void Prepare() override;
	// -1 once the screen is no longer shown.
	int FileDescriptor() const override;
	void ReadEvents(std::vector<InputEvent>* events) override;
	bool HasQueuedEvents() override;
	// The screen is composited straight into the image that is put on the window; null when
	// no image could be made.
	PixelBuffer* Frame() override { return fImage != nullptr ? &fFrame : nullptr; }
	void Present(const BRegion& changed) override;
	// With shared memory the X server reads the image after the put returns; it says so
	// with a completion event.
	void WaitUntilPresented() override;
	void Raise() override;
	// Offered to other programs once the pointer leaves the window.
	void DragStarted(const BMessage& message) override;

private:
	X11Host(std::unique_ptr<Connection> connection, int32 width, int32 height);
	void CreateImage();
	bool CreateSharedImage(Visual* visual, int depth);
	void AttachFrame();
	void Translate(const XEvent& event, std::vector<InputEvent>* events);
	void TranslateKey(const XKeyEvent& event, std::vector<InputEvent>* events);
	// Whether the screen is still shown; once not, says why on standard error, once.
	bool Showing();

	std::unique_ptr<Connection> fConnection;
	// For what sends the server nothing (macros, images in memory); every request goes through
	// fConnection.
	Display* fDisplay;
	Window fWindow = 0;
	GC fGC = 0;
	Atom fDeleteWindow = 0;
	int32 fWidth;
	int32 fHeight;
	XImage* fImage = nullptr;
	XShmSegmentInfo fShm{};
	bool fUseShm = false;
	int fCompletionType = -1;
	bool fPresenting = false;  // a shared image put whose completion has not come yet
	bool fWindowDestroyed = false;  // by another client
	bool fGoneSaid = false;
	bool fCloseDue = false;  // gone, and the close not yet reported
	PixelBuffer fFrame;
	uint32 fButtons = 0;
	std::unique_ptr<X11Dnd> fDnd;  // once the window is made
};

}  // namespace BPrivate::x11
