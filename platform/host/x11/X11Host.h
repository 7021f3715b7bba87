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
	// Null when no display opens.
	static std::unique_ptr<X11Host> Open(int32 width, int32 height);
	~X11Host() override;

	int FileDescriptor() const override;
	void ReadEvents(std::vector<InputEvent>* events) override;
	bool HasQueuedEvents() override;
	void Present(const PixelBuffer& screen, const BRegion& changed) override;

private:
	X11Host(Display* display, int32 width, int32 height);
	bool CreateImage();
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
	uint32 fButtons = 0;
};

}  // namespace BPrivate::x11
