#pragma once
// Shows the screen in one X window titled "Be screen", with real pointer and keyboard.
#include "Host.h"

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

private:
	X11Host(Display* display, int32 width, int32 height);
	void CreateImage();
	void AttachFrame();
	void Translate(const XEvent& event, std::vector<InputEvent>* events);
	void TranslateKey(const XKeyEvent& event, std::vector<InputEvent>* events);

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
	PixelBuffer fFrame;
	uint32 fButtons = 0;
};

}  // namespace BPrivate::x11
