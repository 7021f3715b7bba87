#pragma once
// Shows the screen in one X window titled "Be screen", with real pointer and keyboard. The
// screen takes the window's size when it is resized or maximised; on a high-density display
// each of its pixels is a block of display pixels (ScreenScale.h). When the display goes away,
// or another client destroys the window, the application is asked to quit and the screen goes
// on in memory until it has. Drags cross its edge both ways (X11Dnd).
#include "Connection.h"
#include "Host.h"
#include "X11Dnd.h"
#include "XImageBuffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace BPrivate::x11 {

class X11Host : public Host {
public:
	// Null when no display opens, or it cannot show true colour. The screen is width x height
	// to start with, at the scale BE_SCALE or the display's resources ask for.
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
	PixelBuffer* Frame() override { return fImage.Valid() ? &fFrame : nullptr; }
	void Present(const BRegion& changed) override;
	// With shared memory the X server reads the image after the put returns; it says so
	// with a completion event.
	void WaitUntilPresented() override;
	// A new image of the new size; the window has that size already.
	void Resize(int32 width, int32 height) override;
	void Raise() override;
	// Offered to other programs once the pointer leaves the window.
	void DragStarted(const BMessage& message) override;

private:
	X11Host(std::unique_ptr<Connection> connection, int32 width, int32 height, int32 scale);
	void SetSizeHints(Display* display);
	void CreateImage();
	// Reports the size the window last made room for, once.
	void ReportRoom(std::vector<InputEvent>* events);
	void Translate(const XEvent& event, std::vector<InputEvent>* events);
	// Whether the screen is still shown; once not, says why on standard error, once.
	bool Showing();

	std::unique_ptr<Connection> fConnection;
	// For what sends the server nothing (macros, images in memory); every request goes through
	// fConnection.
	Display* fDisplay;
	Window fWindow = 0;
	GC fGC = 0;
	Atom fDeleteWindow = 0;
	int32 fWidth;  // the screen's, in its own pixels
	int32 fHeight;
	int32 fScale;  // display pixels each way for one of the screen's
	// The screen's size that the window's last change of size makes room for; 0 when none is
	// waiting to be reported. The desktop passes over a size that is the screen's already.
	int32 fRoomWidth = 0;
	int32 fRoomHeight = 0;
	XImageBuffer fImage;  // the window's size
	int fCompletionType = -1;
	bool fPresenting = false;  // a shared image put whose completion has not come yet
	bool fWindowDestroyed = false;  // by another client
	bool fGoneSaid = false;
	bool fCloseDue = false;  // gone, and the close not yet reported
	// The screen's pixels: the image's own at scale 1, else pixels of their own that are put
	// into fImagePixels in blocks.
	PixelBuffer fFrame;
	PixelBuffer fImagePixels;
	uint32 fButtons = 0;
	std::unique_ptr<X11Dnd> fDnd;  // once the window is made
};

}  // namespace BPrivate::x11
